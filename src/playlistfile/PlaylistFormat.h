#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The .kvl playlist file: one full path per line, in playlist order, CR LF after every
// line (the last one included), no header, no byte-order mark, Windows-1252. Pure over
// bytes: the file steps are the caller's.

namespace kelvor {

// The lines of a playlist file, without their ends, as views into `bytes`. CR LF, a
// lone CR and a lone LF each end a line; a last line without an end is read all the
// same. Nothing is trimmed and nothing is skipped: a blank line is an empty line.
// An empty file has no lines.
std::vector<std::string_view> splitPlaylistLines(std::string_view bytes);

// A path with a CR or an LF in it cannot be one line of the file.
bool fitsOnALine(std::string_view path);

// A NUL cannot be part of a path, so a line holding one names no file.
bool canNameAFile(std::string_view line);

// The bytes one path is written as: Windows-1252 when the path is valid UTF-8 whose
// every character the code page has, the path's own bytes otherwise (so nothing of a
// name the code page cannot carry is lost).
std::string encodePlaylistPath(std::string_view path);

// The whole file for these paths, in order. A path that does not fit on a line is
// left out and its index is given in `skipped`.
struct PlaylistBytes {
    std::string bytes;
    std::vector<std::size_t> skipped;
};
PlaylistBytes writePlaylistBytes(const std::vector<std::string_view>& paths);

// The line as a text to show: itself when it is valid UTF-8, else its Windows-1252
// decoding.
std::string displayTextOfLine(std::string_view line);

// The Category cell of a row loaded from `path`: the name of the folder that holds the
// file, that is the text between the last separator and the one before it (or the
// start). "/music/Rock/a.mp3" gives "Rock", "/a.mp3" the empty name. nullopt when the
// path holds no separator at all.
std::optional<std::string_view> categoryOfPath(std::string_view path);

// A line's bytes decoded from Windows-1252 to UTF-8.
std::string decodePlaylistLine(std::string_view line);

}  // namespace kelvor
