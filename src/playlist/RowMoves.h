#pragma once

#include "playlist/Playlist.h"

namespace kelvor {

// The row buttons, on the table's current row: 0 "UP", 1 "DOWN", 2 "CUT", 3 "1" (to the
// top). Nothing at all while SelectedRow is -1 or for an unknown index, nor for UP,
// DOWN and "1" on an empty table.
void cmdMOVE_Click(Playlist& playlist, const SlotNames& slotNames, int index);

}  // namespace kelvor
