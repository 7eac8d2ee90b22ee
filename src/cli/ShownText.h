#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "playlist/PlaylistTable.h"

namespace kelvor::cli {

// The one escape rule for every byte the command line prints, on standard output or
// standard error, so that a text never splits a line and never drives the terminal:
//
//   backslash, TAB, CR, LF                 "\\", "\t", "\r", "\n"
//   other C0 controls (NUL too), DEL       "\xHH" (the code point: "\x1B", "\x00")
//   a byte that is not UTF-8               "\xHH" (the byte: a raw 0x9B is "\x9B")
//   C1 controls U+0080 to U+009F           "\u{HHHH}" ("\u{009B}")
//   bidi controls U+202A to U+202E and
//   U+2066 to U+2069                       "\u{HHHH}" ("\u{202E}")
//   every other character                  as it is, in UTF-8
//
// A text is UTF-8 (a tag text, a message) or the bytes of a path, which are shown as
// UTF-8 as far as they are UTF-8; a Windows-1252 text is shown as the characters it
// decodes to (the bytes the code page leaves undefined decode to C1 controls).

// Whether character c is shown as an escape; the JSON writer escapes the same ones in
// its own syntax.
bool isEscapedWhenShown(char32_t c);

// The most bytes that one character, or one byte that is not UTF-8, takes when shown.
inline constexpr std::size_t kLongestShownCharacter = 8;

// `text` as shown, appended to out.
void appendShown(std::string& out, std::string_view text);
// A UTF-8 text as a JSON string, quotes included, escaped as info --json escapes it.
void appendJsonText(std::string& out, const std::string& utf8);
std::string shown(std::string_view text);

// The character of `text` that starts at `pos` (or the byte there, when it starts no
// UTF-8 character) as shown, written at w; returns the end and moves pos past it.
char* putShown(char* w, std::string_view text, std::size_t& pos);

// One byte of a Windows-1252 text shown as the character it decodes to, written at w;
// returns the end.
char* putShownCp1252(char* w, unsigned char byte);

// A message line on `err`: "kelvor COMMAND: TEXT", the text shown by the rule above,
// then a line end; flushed, so it stands after what standard output printed before it.
void writeMessage(std::ostream& err, std::string_view command, std::string_view text);

// A playlist row as the command line prints it: Category, Artist, Title and FilePath,
// TAB-separated, then a line end.
void appendRowLine(std::string& out, const PlaylistTable& table, std::int64_t row);

}  // namespace kelvor::cli
