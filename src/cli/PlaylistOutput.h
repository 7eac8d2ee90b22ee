#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "playlist/Playlist.h"

namespace kelvor::cli {

class StreamPrompts;

// The playlist formats the command line writes.
enum class PlaylistWriter {
    Kvl,  // the save button's writer: one path per line, Windows-1252, CR LF
};

// The writer for a file name, chosen by its extension. A name of any other extension is
// written as .kvl, as the window's save writes any name it is given.
PlaylistWriter writerForPath(std::string_view path);

// Writes the playlist to `path` with the writer its extension chooses, replacing an
// existing file only by a complete new one. A failure is one message through `prompts`;
// false then. An empty playlist writes nothing (it would empty the file): false, after
// one message.
bool writePlaylist(Playlist& playlist, const SlotNames& slotNames, std::int64_t libraryTotal,
                   const std::string& path, StreamPrompts& prompts);

// Prints every row, in table order, as appendRowLine does; false when the stream fails.
bool printRows(const PlaylistTable& table, std::ostream& out);

}  // namespace kelvor::cli
