#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RandomSource.h"
#include "playlist/Playlist.h"

namespace kelvor {

// The largest smallest distance between two rows of one artist that any order of a
// playlist allows. With n rows, m the most rows one artist has and t the number of
// artists with m rows: floor((n - t) / (m - 1)) when m >= 2; 0 when no artist has two
// rows. Artists are told apart as "NO Dupes" tells them apart; an empty artist names no
// one, so its rows never count.
struct SpreadBound {
    std::int64_t rows = 0;
    std::int64_t largestCount = 0;      // m (1 when every artist is alone, 0 without artists)
    std::int64_t artistsAtLargest = 0;  // t
    std::int64_t distance = 0;          // d
};
SpreadBound spreadBound(const std::vector<std::string_view>& artists);

// An order of the rows given by their artists and categories (one entry per row each):
// new row i is old row newToOld[i]. Two rows of one artist stand at least
// bound.distance rows apart; within that, the rows of each category are spread as
// evenly as the order finds room for (where each artist keeps to one category, nearly
// evenly). The random source picks among such orders, so a fixed seed repeats the order.
//
// With a `gap` from 1 to below bound.distance, two rows of one artist stand at least
// `gap` apart instead, and the room this leaves goes to spacing each category's rows
// evenly; `kept` says the distance the order keeps (the gap, or bound.distance where
// no gap was asked or the order for it could not be laid). A gap of 0 asks for the
// bound.
struct SpreadOrder {
    std::vector<std::int64_t> newToOld;
    SpreadBound bound;
    std::int64_t kept = 0;
};
SpreadOrder spreadOrder(const std::vector<std::string_view>& artists,
                        const std::vector<std::string_view>& categories, RandomSource& random,
                        std::int64_t gap = 0);
// The same order with each row's category given as a number (rows of one category share
// one), for a caller that has them numbered already.
SpreadOrder spreadOrder(const std::vector<std::string_view>& artists,
                        const std::vector<std::uint32_t>& categories, RandomSource& random,
                        std::int64_t gap = 0);

// How evenly the rows of each category stand in `categories` (one entry per row, in
// playlist order). For a category of k rows, its gaps are the distances between its
// consecutive rows plus the rows before its first and from its last to the end; the
// worst gap measured against the even spacing n / k gives 1 (or a little less) for an
// even spread and k for a category all in one block. Categories of one row are left
// out; with none left, both figures are 0.
struct CategorySpacing {
    double worst = 0;  // the largest ratio of any category
    double mean = 0;   // the ratio averaged over the categories, each counting once
};
CategorySpacing categorySpacing(const std::vector<std::string_view>& categories);

// Puts the playlist in spread order: a sorted table back in its own order first, then
// every row to its new place with its cells and colours (one reorder, as the window
// shows a shake), the current and the entered row following their songs, then RENUM.
// The random source is reseeded first, as a shake reseeds it. Returns the line that
// tells the user what the order keeps: "artists at least 62 songs apart (the most this
// list allows)", or with a gap below the most, "artists at least 30 songs apart (as
// asked; this list allows 62)". A gap above the most is the caller's to refuse
// (spreadBound tells the most).
std::string spreadPlaylist(Playlist& playlist, const SlotNames& slotNames, RandomSource& random,
                           std::int64_t gap = 0);

}  // namespace kelvor
