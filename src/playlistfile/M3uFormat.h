#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The M3U playlist formats that media players share.
//
// Written (.m3u and .m3u8 alike): UTF-8 without a byte-order mark, LF after every line,
// "#EXTM3U" first, then per song "#EXTINF:<seconds>,<Artist> - <Title>" and the song's
// line as playerLineOf() gives it.
//
// Read: CR LF, a lone CR and a lone LF end lines; a UTF-8 byte-order mark at the start
// is skipped, and a file that starts with a UTF-16 mark is read as UTF-16; lines that
// start with "#" (after blanks) and blank lines name no song; each other line is taken
// as readPlayerLine() says.

namespace kelvor {

class PlaylistCodec;
struct LineReading;
struct SavedRow;
struct WrittenPlace;

// Reads and writes .m3u files.
const PlaylistCodec& m3uCodec();
// Reads and writes .m3u8 files: the same rules.
const PlaylistCodec& m3u8Codec();

// The song's label on one line of UTF-8 (what follows "#EXTINF:<seconds>,"): "Artist -
// Title", the title alone without an artist, the file's name without either; a line
// break becomes a space.
void appendSongLabel(std::string& out, const SavedRow& row);

// Whether a common player would misread `line` as a plain path: blanks at either end
// (trimmed), "#" (a comment, or a fragment), "?" (a query), "%" (an escape), a line
// break, bytes that are not UTF-8, or a start that reads as a URI ("file:", "http://").
bool needsFileUri(std::string_view line);

// The line that names the song at `path` (a full path without "." or ".." components)
// in a playlist at `place`: relative to the playlist's folder for a song under it, the
// full path otherwise; the file:// URI of the full path where the plain text would be
// misread (needsFileUri). A URL goes out as it is.
std::string playerLineOf(std::string_view path, WrittenPlace place);

// What a line of a player's playlist in `folder` names: a file:// URI is decoded, any
// other URL names no local file; a relative path is taken from the folder. The forms
// tried after the line as it is: its Windows-1252 decoding when it is not UTF-8, the
// line without the blanks around it, and a relative line with backslashes read as
// separators (".\a.mp3", "..\b\c.mp3"; a drive letter or "\\server" names
// nothing here). "." components are left out.
LineReading readPlayerLine(std::string_view line, std::string_view folder);

// The path with every byte but the unreserved ones (letters, digits, "-", ".", "_",
// "~") and "/" as %XX (upper-case hex): a URI's path, or a relative reference.
std::string percentEncodedPath(std::string_view path);

// Every "%XX" of `text` as the byte it stands for; a "%" without two hex digits stays.
std::string percentDecoded(std::string_view text);

// "file://" and the path with every byte but the unreserved ones (letters, digits,
// "-", ".", "_", "~") and "/" as %XX (upper-case hex).
std::string fileUriOf(std::string_view path);

// The path a file: URI names: "file:///p", "file://localhost/p" and "file:/p" give
// "/p", percent escapes decoded (a "%" without two hex digits stays as it is). nullopt
// for another host, or for a text that is no file: URI.
std::optional<std::string> pathOfFileUri(std::string_view uri);

// What a conversion between M3U files keeps of a line that names no song: the line,
// when it is another player's directive or comment, neither the "#EXTM3U" header (with
// any attributes) nor an
// "#EXTINF:" line (whose title goes to the row) nor a blank line. `index` counts from 0.
bool isKeptM3uLine(std::string_view line, std::size_t index);

// The title of an "#EXTINF:<seconds>[ attributes],<title>" line as UTF-8, without the
// blanks around it (empty when it has none); nullopt for any other line.
std::optional<std::string> infoTitleOf(std::string_view line);

// Whether `line` starts with a URL scheme and "://" ("http://", "smb://").
bool startsWithUrlScheme(std::string_view line);

}  // namespace kelvor
