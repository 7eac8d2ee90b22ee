#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "library/Library.h"
#include "platform/Prompts.h"
#include "playlist/Playlist.h"

namespace kelvor {

// Empties the playlist after the user confirms (the Click of cmdCLEAR): the table back
// in its own order first when sorted, every row gone, "Empty Playlist" in white,
// SelectedRow -1, every drawn mark cleared (RESETZIKLIST), lblCAT empty. Returns the
// window caption to show, or nothing when the user says No (then nothing changed).
// CategoryRowCount keeps its values until the next RENUM.
std::optional<std::string> cmdCLEAR_Click(Playlist& playlist, Library& library,
                                          std::int64_t LibraryTotal, Prompts& prompts);

}  // namespace kelvor
