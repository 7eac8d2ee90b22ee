#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "playlist/Playlist.h"
#include "playlistfile/PlaylistFiles.h"

namespace kelvor::cli {

class Progress;
class StandardOutput;
class StreamPrompts;

// The load button's surroundings on the command line: no scan (a loaded row takes its
// category from its path, and the library total is that of no scan), the songs read by
// `reader` (what readerKindSetting gave for this run), and every song read counted on
// `progress`.
PlaylistFileContext loadContext(StreamPrompts& prompts, const SlotNames& noScanNames,
                                const std::string& programFolder, ReaderKind reader,
                                Progress& progress);

// Writes the playlist to `path` through the save button, in the format its extension
// names (.kvl; .m3u8 and .m3u for the players; any other name as .kvl), replacing an
// existing file only by a complete new one. A failure is one message through `prompts`;
// false then. An empty playlist writes nothing (it would empty the file): false, after
// one message. A playing time that no one read yet is read by `reader`.
bool writePlaylist(Playlist& playlist, const SlotNames& slotNames, std::int64_t libraryTotal,
                   const std::string& path, ReaderKind reader, StreamPrompts& prompts);

// Prints every row, in table order, as appendRowLine does.
void printRows(const PlaylistTable& table, StandardOutput& out);

}  // namespace kelvor::cli
