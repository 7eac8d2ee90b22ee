#pragma once

// The steps of spreadOrder (Spread.h), in the order it takes them, and the proof that
// their order reaches the bound. The letters are the proof's throughout:
//   n  the rows;
//   m  the most rows one artist has, t the artists with m rows;
//   d  the distance reached, floor((n - t) / (m - 1));
//   q, s  n = q * d + s with 0 <= s < d: the grid's height and its tall columns;
//   H  a column's height (q + 1 or q), c a unit's rows;
//   r  the row where a unit crossing between two columns is cut (Claim 4).
//
// Claim 1 (no better order). The t artists of m rows have their first rows at t
// different places, so the one that starts last starts at row t - 1 or later. Its m
// rows stand at least (m - 1) times its distance apart, and its last row is at most
// n - 1, so its distance is at most (n - t) / (m - 1).
//
// Claim 2 (the grid). The playlist is read as rounds of d places: place p is row p / d
// and column p % d of a grid whose columns 0 .. s - 1 are "tall" (q + 1 rows) and the
// others "short" (q rows). Two places of one column are a multiple of d apart; two
// places two grid rows apart or more are more than d apart.
//
// Claim 3 (the fill). The grid is filled column by column in "fill order", one unit
// after another, a unit being an artist's rows (or one row held apart from nothing). A
// unit of c rows that starts in a column of height H and goes on in the next has
// c <= H - 1: from (m - 1) * d + t <= n, q >= m - 1, and q = m - 1 only with s >= t, so
// only artists of q + 1 rows and of q rows could break it. The artists of q + 1 rows go
// first and fill tall columns 0 .. t - 1 exactly (s >= t); the artists of q rows go
// last, so they fill the last columns from the end exactly (short ones, q rows each)
// and, past those, only ever cross out of a tall column (q + 1 > q rows).
//
// What may move without bringing two rows of an artist nearer than d:
// Claim 4 (within a column). Its rows may be dealt among its units in any order, as
//   long as a unit that crosses from column A (a rows) into column B (b rows) keeps its
//   rows in A at grid rows r and below and its rows in B above r - 1, for some r with
//   b + 1 <= r <= H - a (there is one, as a + b <= H - 1 by Claim 3): its two parts then
//   stand two grid rows apart or more (Claim 2).
// Claim 5 (the columns). The columns may then change places, tall ones among the tall
//   places and short ones among the short places: no two rows of an artist share a grid
//   row, and rows of a crossing unit are two grid rows apart (Claims 2 and 4).
// Claim 6 (an artist's places). Which of an artist's rows takes which of its places is
//   free.
//
// All three are used for the categories: the free units go in blocks of one category
// (each category with its share of the tall columns), so most columns hold one
// category (fillOrder); each column deals its rows category by category, evenly, so a
// category that fills part of a column is spread over the whole of it (dealRows); the
// columns of one category are spread evenly over the places of a round (placeColumns);
// each artist spreads its rows of one category evenly over its places (placeRows); and
// last the widest gaps left are narrowed by two rows trading places: two rows of one
// artist, or two rows held apart from nothing (GapMender).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/RandomSource.h"
#include "playlist/Spread.h"

namespace kelvor::spread {

inline std::size_t at(std::int64_t i) {
    return static_cast<std::size_t>(i);
}

// Categories as numbers 0 .. count - 1, in the order they first come, and the rows
// of each.
struct Categories {
    std::vector<std::uint32_t> of;   // per row
    std::vector<std::int64_t> size;  // per category
    std::size_t count() const { return size.size(); }
};

// Each row's category, from numbers given per row (rows of one category share one),
// renumbered in the order they first come, so the order does not hang on how they were
// numbered.
Categories numberCategories(const std::vector<std::uint32_t>& given);
// The same from the categories' texts: equal texts share a number.
Categories numberCategories(const std::vector<std::string_view>& categories);

// The artists: per row, a number for its artist (-1 for a row without one) and whether
// it is held apart (its artist has two rows or more), and the rows of artist k at
// rows[start[k]] .. rows[start[k + 1]], with each one's category beside it (so the steps
// that go through an artist's rows read them in order rather than all over the
// playlist). An artist's rows stand by category (when the categories are given): its
// categories in the order its rows first come, and the rows of each in playlist order.
// Rows are 32-bit numbers, as the table numbers its rows.
struct Artists {
    std::vector<std::int32_t> of;
    std::vector<std::int64_t> start;
    std::vector<std::uint32_t> rows;
    std::vector<std::uint32_t> category;  // per entry of rows
    std::vector<std::uint8_t> held;       // per row: its artist has two rows or more
    std::size_t count() const { return start.size() - 1; }
    std::int64_t rowsOf(std::size_t k) const { return start[k + 1] - start[k]; }
    bool heldApart(std::size_t row) const { return held[row] != 0; }
};

// `rowCategories` gives each row's category (none when only the counts are wanted).
Artists groupArtists(const std::vector<std::string_view>& artists, const Categories& rowCategories);

// n, m, t and d of the rows grouped (Claim 1 for why d is the most).
SpreadBound boundOf(std::int64_t n, const Artists& a);

// A drawn order of v: each of its orders as likely, one draw per item.
template <class T>
void shuffle(std::vector<T>& v, RandomSource& random) {
    for (std::size_t i = v.size(); i > 1; --i)
        std::swap(v[i - 1], v[at(drawIndex(static_cast<std::int64_t>(i), random.next()))]);
}

// The grid of Claim 2: d columns, the first s of them one row taller.
struct Grid {
    std::int64_t n = 0, d = 1, q = 0, s = 0;
    std::int64_t height(std::int64_t column) const { return q + (column < s ? 1 : 0); }
};

// The units in fill order: an artist of two rows or more (k >= 0), or a row held apart
// from nothing (-1 - row), with where each ends in fill order and the category most of
// its rows have.
struct Fill {
    std::vector<std::int64_t> unit;
    std::vector<std::int64_t> end;
    std::vector<std::int64_t> category;
    std::int64_t begin(std::size_t w) const { return w == 0 ? 0 : end[w - 1]; }
    std::int64_t size(std::size_t w) const { return end[w] - begin(w); }
};

// The units in fill order (Claim 3): the artists of q + 1 rows first, those of q rows
// last, the others and the rows held apart from nothing between, in blocks of one
// category.
Fill fillOrder(const Artists& a, const Categories& k, const Grid& g, RandomSource& random);

// Per cell in fill order, its grid row: each column's rows dealt among its units
// (Claim 4).
std::vector<std::uint32_t> dealRows(const Fill& f, const Grid& g, std::size_t categoryCount,
                                    RandomSource& random);

// Per column (fill order), its place in each round (Claim 5).
std::vector<std::int64_t> placeColumns(const Fill& f, const Grid& g, std::size_t categoryCount,
                                       RandomSource& random);

// Each unit's rows to its places (Claim 6), given each cell's place: new row i is old
// row [i].
std::vector<std::uint32_t> placeRows(const Artists& a, const Fill& f,
                                     std::vector<std::uint32_t> places, RandomSource& random);

// An order whose rows of one artist stand at least `gap` apart (1 <= gap, at most the
// bound), laid place by place so that each category's rows come as evenly spaced as the
// gap leaves room for (SpreadGap.cpp); nullopt where the laying finds no row for a
// place, and the caller falls back to the order of the bound.
std::optional<std::vector<std::uint32_t>> gapOrder(const Artists& a, const Categories& k,
                                                   std::int64_t gap, RandomSource& random);

// Narrows the widest gaps of the categories in the order newToOld (GapMender.cpp).
void mendGaps(std::vector<std::uint32_t>& newToOld, const Artists& a, const Categories& k,
              RandomSource& random);

}  // namespace kelvor::spread
