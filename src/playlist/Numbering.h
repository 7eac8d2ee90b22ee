#pragma once

#include <cstdint>

#include "playlist/Playlist.h"

namespace kelvor {

// The table's own numbering: OrderNumber i + 1 into row i, the per-slot counts against
// `slotNames` (slots that show the same name count the same rows), and the song-count
// label. SelectedRow, the highlight and the label's colour stay as they are.
void RENUM(Playlist& playlist, const SlotNames& slotNames);

// The numeric value of a row's OrderNumber cell; 0 when it holds no whole number.
std::int64_t orderNumberValue(const PlaylistTable& table, std::int64_t row);

}  // namespace kelvor
