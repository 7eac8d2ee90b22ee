#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "playlistfile/PlaylistCodec.h"

// The .kvl playlist file: one full path per line, in playlist order, CR LF after every
// line (the last one included), no header, no byte-order mark, Windows-1252. Pure over
// bytes: the file steps are the caller's.

namespace kelvor {

// The .kvl format, whatever the name.
const PlaylistCodec& kvlCodec();

// A path with a CR or an LF in it cannot be one line of the file.
bool fitsOnALine(std::string_view path);

// The bytes one path is written as: Windows-1252 when the path is valid UTF-8 whose
// every character the code page has, the path's own bytes otherwise (so nothing of a
// name the code page cannot carry is lost).
std::string encodePlaylistPath(std::string_view path);

// The whole file for these paths, in order. A path that does not fit on a line is
// left out and its index is given in `skipped`.
PlaylistBytes writePlaylistBytes(const std::vector<std::string_view>& paths);

// A line's bytes decoded from Windows-1252 to UTF-8: the form a line is tried in when
// its own bytes name nothing.
std::string decodePlaylistLine(std::string_view line);

}  // namespace kelvor
