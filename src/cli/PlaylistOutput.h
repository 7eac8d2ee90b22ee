#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "cli/Cli.h"
#include "cli/Options.h"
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
// one message. A playing time that no one read yet is read by `reader`. With
// `keepEverySong`, a playlist the format cannot carry whole writes nothing; with
// `fullPaths` (--absolute), a player's format holds every song as a full path; with
// `keptLines`, an M3U file gets the lines a load kept back in their place.
struct WriteChoices {
    bool keepEverySong = false;
    bool fullPaths = false;
    KeptM3uLines* keptLines = nullptr;
};
bool writePlaylist(Playlist& playlist, const SlotNames& slotNames, std::int64_t libraryTotal,
                   const std::string& path, ReaderKind reader, StreamPrompts& prompts,
                   WriteChoices choices = {});

// Whether --absolute was given.
bool fullPathsAsked(const ParsedArgs& parsed);

// What convert and spread share, which change a playlist's form, never its list: IN
// read through the load button with every song kept (a song that cannot be found is a
// row of its path, and one message), `reorder` given the rows (nothing for an empty
// function), then written to OUT through the save button with every song kept. Songs'
// tags are read only where the order or OUT's format uses them. 0; 1 when IN cannot
// be read whole, or OUT not written whole (an IN without a song writes nothing).
// `fullPaths` as for writePlaylist. From one M3U file to another, with no reorder, what
// names no song (other players' directives and comments) is kept in its place, and a
// song whose tags give neither artist nor title keeps its #EXTINF title.
using Reorder = std::function<void(Playlist&, const SlotNames&)>;
int rewritePlaylist(const std::string& command, const std::string& in, const std::string& to,
                    const Console& console, const Reorder& reorder, bool fullPaths);

// Prints every row, in table order, as appendRowLine does.
void printRows(const PlaylistTable& table, StandardOutput& out);

}  // namespace kelvor::cli
