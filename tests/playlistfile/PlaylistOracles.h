#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "playlistfile/KvlFormat.h"
#include "playlistfile/PlaylistCodec.h"

// Whole-buffer forms of what the load does line by line, as oracles for the tests, the
// fuzz targets and the benchmarks: the program itself reads playlists only through the
// streaming PlaylistLineReader.

namespace kelvor::test {

// The lines of a playlist file, without their ends, as views into `bytes`. CR LF, a
// lone CR and a lone LF each end a line; a last line without an end is read all the
// same. Nothing is trimmed and nothing is skipped: a blank line is an empty line.
// An empty file has no lines.
inline std::vector<std::string_view> splitPlaylistLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // The next CR or LF, whichever comes first.
        std::size_t end = pos;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        lines.push_back(bytes.substr(pos, end - pos));
        if (end == bytes.size()) break;
        pos = end + 1;
        if (bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
    }
    return lines;
}

// The path a .kvl line stands for: its bytes as they stand when they name something,
// else its Windows-1252 decoding when that does (see resolveReading).
template <class Exists>
auto resolvePlaylistLine(std::string_view line, Exists&& exists) {
    return resolveReading(kvlCodec().read(line, 0, {}), std::forward<Exists>(exists));
}

}  // namespace kelvor::test
