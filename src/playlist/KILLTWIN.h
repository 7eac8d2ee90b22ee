#pragma once

#include "playlist/Playlist.h"

namespace kelvor {

// What makes two rows twins: the same FilePath, or (with "NO Dupes") the same Artist.
// The values are chkDUPES's (0 unchecked, 1 checked); any other value compares nothing.
enum class TwinsBy : int { FilePath = 0, Artist = 1 };

// The column whose cells two rows share when they are twins; -1 for none.
inline constexpr int twinKeyColumn(TwinsBy twins) {
    switch (twins) {
        case TwinsBy::FilePath:
            return kFilePath;
        case TwinsBy::Artist:
            return kArtist;
    }
    return -1;
}

// Removes every row whose key cell (the `twins` column) holds the same text (exact,
// case-sensitive) as an earlier row's, so the topmost row of each group stays and the
// rest keep their order; turns lblGRID red when a row goes (it stays red until
// clearing), then RENUM and the song-count label. Nothing at all on an empty table.
// Expects the table's own order.
void KILLTWIN(Playlist& playlist, const SlotNames& slotNames, TwinsBy twins);

}  // namespace kelvor
