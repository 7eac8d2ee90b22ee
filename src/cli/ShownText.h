#pragma once

#include <string>
#include <string_view>

#include "playlist/PlaylistTable.h"

namespace kelvor::cli {

// A field as one piece of a TAB-separated line: backslash, TAB, CR, LF and NUL as
// "\\", "\t", "\r", "\n", "\0", and the other control characters (which a terminal would
// obey) as "\xHH", so a field never splits a line and never drives the terminal. Other
// bytes pass as they are: a path keeps the bytes of its name.
void appendShown(std::string& out, std::string_view bytes);
std::string shown(std::string_view bytes);

// The same for a tag text, which is Windows-1252: decoded to UTF-8 first, as the window
// shows it.
void appendShownCp1252(std::string& out, std::string_view bytes);

// One byte of such a tag text as appendShownCp1252 shows it, written at w (at most four
// bytes); returns the end.
char* putShownCp1252(char* w, unsigned char byte);

// A playlist row as the command line prints it: Category, Artist, Title and FilePath,
// TAB-separated, then a line end.
void appendRowLine(std::string& out, const PlaylistTable& table, std::int64_t row);

}  // namespace kelvor::cli
