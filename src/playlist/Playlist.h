#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "library/Library.h"
#include "playlist/PlaylistTable.h"
#include "playlist/SlotNames.h"
#include "playlist/Texts.h"
#include "tags/TrackInfo.h"

namespace kelvor {

// The sort buttons cmdPL(0..4).
inline constexpr int kSortButtonCount = 5;
inline constexpr int kNoOrderButton = 4;

// The playlist as the window shows it: the table and the state kept beside it.
struct Playlist {
    PlaylistTable table;
    // The OrderNumber minus 1 of the row the user last entered; -1 for none.
    std::int64_t SelectedRow = 0;
    // Set while an A or Z sort shows the table out of its own order.
    bool PlaylistSorted = false;
    // Per slot, the rows whose Category equals the slot's name, as the last RENUM counted.
    std::array<std::int64_t, kSlotCount> CategoryRowCount{};

    std::string lblGRIDText;    // the song-count label
    bool lblGRIDRed = false;    // set when duplicates were removed, cleared by clearing
    std::string lblCATText;     // the entered row's category and count
    int redSortButton = -1;     // the sort button shown red, -1 for none
    bool upDownEnabled = true;  // cmdMOVE(0) and cmdMOVE(1)
    // Artist and Title left, vertically centred, once a build (both) or a load (Artist)
    // has set them; until then the grid's default alignment.
    bool artistLeftAligned = false;
    bool titleLeftAligned = false;
};

// Artist and Title as a row holds them, UTF-8, whichever reader made the record: from a
// classic record (Utf8 unset) one leading "\xFF\xFE" (ÿþ in Windows-1252, the
// byte-order mark of a UTF-16 tag text) is dropped from each, and the bytes are then
// decoded from Windows-1252; a full record's texts are UTF-8 already and stay as they
// are. The build and the load both make their rows' texts with it.
void makeRowTexts(TrackInfo& info);

// The window's captions: "Kelvor PLAY LIST MAKER - no play list" when it opens,
// "Kelvor PLAY LIST MAKER - " n " song(s)" after a scan, and that, " - " and `what` once
// a playlist is loaded, saved or cleared.
std::string startCaption();
std::string libraryCaption(std::int64_t libraryTotal);
std::string playlistCaption(std::int64_t libraryTotal, const std::string& what);

}  // namespace kelvor
