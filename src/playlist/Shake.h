#pragma once

#include "platform/BusyPointer.h"
#include "platform/Prompts.h"
#include "platform/RandomSource.h"
#include "playlist/Playlist.h"

namespace kelvor {

// Shuffles the rows after the user confirms: one pass per row swapping it with a row
// drawn from the whole table, every row back to the normal colours, RENUM. A sorted
// table goes back to its own order first. Nothing with fewer than two rows.
void cmdSHAKE_Click(Playlist& playlist, const SlotNames& slotNames, Prompts& prompts,
                    RandomSource& random, BusyPointer& busy);

}  // namespace kelvor
