#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The M3U playlist formats that media players share.
//
// Written (M3U8): UTF-8 without a byte-order mark, LF after every line, "#EXTM3U"
// first, then per song "#EXTINF:<seconds>,<Artist> - <Title>" and the song's absolute
// path. A path that is not valid UTF-8, or that holds a line break, is written as a
// file:// URI with its bytes percent-encoded, so every line is valid UTF-8 and no path
// is lost.
//
// Read (M3U and M3U8): CR LF, a lone CR and a lone LF end lines; a UTF-8 byte-order
// mark at the start is skipped; lines starting with "#" and blank lines name no song;
// a relative path is taken from the playlist's own folder; a file:// URI is decoded;
// any other URL names no local file. In an .m3u, a line that is not valid UTF-8 is
// Windows-1252 text (its own bytes are still tried first, as for a .kvl line).

namespace kelvor {

class PlaylistCodec;

// Reads .m3u files.
const PlaylistCodec& m3uCodec();
// Reads and writes .m3u8 files.
const PlaylistCodec& m3u8Codec();

// "file://" and the path with every byte but the unreserved ones (letters, digits,
// "-", ".", "_", "~") and "/" as %XX (upper-case hex).
std::string fileUriOf(std::string_view path);

// The path a file: URI names: "file:///p", "file://localhost/p" and "file:/p" give
// "/p", percent escapes decoded (a "%" without two hex digits stays as it is). nullopt
// for another host, or for a text that is no file: URI.
std::optional<std::string> pathOfFileUri(std::string_view uri);

// Whether `line` starts with a URL scheme and "://" ("http://", "smb://").
bool startsWithUrlScheme(std::string_view line);

}  // namespace kelvor
