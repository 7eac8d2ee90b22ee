#pragma once

#include "playlist/Playlist.h"

namespace kelvor {

// The sort buttons: 0 "A" and 1 "Z" on Category, 2 "A" and 3 "Z" on Artist, 4 "NO ORDER"
// back to the table's own order (with RENUM). Afterwards the row of the selected song
// is found and highlighted. Nothing for an unknown index. On an empty table A and Z
// change nothing, and NO ORDER only leaves the sorted state (PlaylistSorted clear, no
// red button, UP and DOWN enabled).
void cmdPL_Click(Playlist& playlist, const SlotNames& slotNames, int index);

}  // namespace kelvor
