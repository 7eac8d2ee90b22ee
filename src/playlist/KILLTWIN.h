#pragma once

#include "playlist/Playlist.h"

namespace kelvor {

// The values of `mode`: twins share a FilePath, or (with "NO Dupes") an Artist; any
// other value compares nothing.
inline constexpr int kTwinsByFilePath = 0;
inline constexpr int kTwinsByArtist = 1;

// The column whose cells two rows share when they are twins in `mode`; -1 for none.
inline constexpr int twinKeyColumn(int mode) {
    return mode == kTwinsByFilePath ? kFilePath : mode == kTwinsByArtist ? kArtist : -1;
}

// Removes every row whose key cell holds the same text (exact, case-sensitive) as an
// earlier row's, so the topmost row of each group stays and the rest keep their order;
// turns lblGRID red when a row goes (it stays red until clearing), then RENUM and the
// song-count label. Nothing at all on an empty table. Expects the table's own order.
void KILLTWIN(Playlist& playlist, const SlotNames& slotNames, int mode);

}  // namespace kelvor
