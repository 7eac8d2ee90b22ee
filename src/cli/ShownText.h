#pragma once

#include <cstddef>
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

// The same for a tag text in UTF-8 (a row's Artist and Title, a full record's field),
// as the window shows it: the C1 control characters too as "\xHH" (their code point),
// and a byte that is not UTF-8 as "\xHH" (the byte).
void appendShownText(std::string& out, std::string_view utf8);

// The character of such a text that starts at `pos` as appendShownText shows it, written
// at w (at most four bytes); returns the end and moves pos past the character.
char* putShownUtf8(char* w, std::string_view utf8, std::size_t& pos);

// One byte of a Windows-1252 text (a classic record's field) as the same character in
// UTF-8 is shown, written at w (at most four bytes); returns the end.
char* putShownCp1252(char* w, unsigned char byte);

// A playlist row as the command line prints it: Category, Artist, Title and FilePath,
// TAB-separated, then a line end.
void appendRowLine(std::string& out, const PlaylistTable& table, std::int64_t row);

}  // namespace kelvor::cli
