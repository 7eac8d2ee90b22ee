#pragma once

#include "playlist/Playlist.h"

namespace kelvor {

// The sort buttons: 0 "A" and 1 "Z" on Category, 2 "A" and 3 "Z" on Artist, 4 "NO ORDER"
// back to the table's own order (with RENUM). Afterwards the row of the selected song
// is found and highlighted. Nothing on an empty table or an unknown index.
void cmdPL_Click(Playlist& playlist, const SlotNames& slotNames, int index);

}  // namespace kelvor
