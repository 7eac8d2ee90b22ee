/*
 * Turns text into its escaped, printable form. appendShown copies plain ASCII in runs and hands
 * whatever stops a run to putShown, which decodes one character and has it written as it is or as
 * an escape; messages and playlist rows are built on top of this. The put functions that take w
 * write there without a bounds check and return the new end, so the caller must provide the room.
 */
#include "cli/ShownText.h"

#include <ostream>

#include "text/Cp1252.h"
#include "text/NumberText.h"
#include "text/Utf8.h"

namespace kelvor::cli {

namespace {

// Writes the highest digit first: 0x9B with 4 digits uses shifts 12, 8, 4 and 0 and gives 009B.
// Bits above the asked digits are dropped.
char* putHex(char* w, char32_t value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        *w++ = kUpperHexDigits[(value >> shift) & 0xF];
    return w;
}

// A byte that starts no UTF-8 character, or a C0 control or DEL: "\xHH".
char* putByteEscape(char* w, unsigned char byte) {
    *w++ = '\\';
    *w++ = 'x';
    return putHex(w, byte, 2);
}

bool isC0OrDel(char32_t c) {
    return c < 0x20 || c == 0x7F;
}

char* putShownCharacter(char* w, char32_t c) {
    switch (c) {
        case '\\':
            *w++ = '\\';
            *w++ = '\\';
            return w;
        case '\t':
            *w++ = '\\';
            *w++ = 't';
            return w;
        case '\r':
            *w++ = '\\';
            *w++ = 'r';
            return w;
        case '\n':
            *w++ = '\\';
            *w++ = 'n';
            return w;
        default:
            break;
    }
    if (isC0OrDel(c)) return putByteEscape(w, static_cast<unsigned char>(c));
    if (isEscapedWhenShown(c)) {
        *w++ = '\\';
        *w++ = 'u';
        *w++ = '{';
        // Four digits suffice because the highest escaped code point is U+2069. The result takes 8
        // bytes, exactly kLongestShownCharacter, so escaping anything above U+FFFF would need both
        // enlarged.
        w = putHex(w, c, 4);
        *w++ = '}';
        return w;
    }
    return w + encodeUtf8(c, w);
}

// Whether an ASCII byte is shown as it is.
bool isPlainAscii(unsigned char byte) {
    return byte >= 0x20 && byte < 0x7F && byte != '\\';
}

}  // namespace

bool isEscapedWhenShown(char32_t c) {
    return isC0OrDel(c) || c == '\\' || (c >= 0x80 && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

char* putShown(char* w, std::string_view text, std::size_t& pos) {
    const Utf8Char ch = decodeUtf8At(text, pos);
    pos += ch.length;
    if (ch.value >= kInvalidByteBase)
        return putByteEscape(w, static_cast<unsigned char>(ch.value - kInvalidByteBase));
    return putShownCharacter(w, ch.value);
}

char* putShownCp1252(char* w, unsigned char byte) {
    return putShownCharacter(w, cp1252ToCodePoint(byte));
}

void appendShown(std::string& out, std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A run of plain ASCII, which nearly every path and tag is made of, in one piece.
        const std::size_t run = pos;
        while (pos < text.size() && isPlainAscii(static_cast<unsigned char>(text[pos]))) ++pos;
        out.append(text, run, pos - run);
        if (pos == text.size()) break;
        char shown[kLongestShownCharacter];
        out.append(shown, putShown(shown, text, pos));
    }
}

std::string shown(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendShown(out, text);
    return out;
}

void writeMessage(std::ostream& err, std::string_view command, std::string_view text) {
    // The line is built whole and sent in one insertion; an empty command, as startWindow passes,
    // gives "kelvor: TEXT".
    std::string line = "kelvor";
    if (!command.empty()) {
        line += ' ';
        appendShown(line, command);
    }
    line += ": ";
    appendShown(line, text);
    line += '\n';
    err << line << std::flush;
}

void appendRowLine(std::string& out, const PlaylistTable& table, std::int64_t row) {
    // Separators are added raw and cells escaped, so a TAB inside a cell cannot shift the columns.
    appendShown(out, table.cell(row, kCategory));
    out += '\t';
    appendShown(out, table.cell(row, kArtist));
    out += '\t';
    appendShown(out, table.cell(row, kTitle));
    out += '\t';
    appendShown(out, table.cell(row, kFilePath));
    out += '\n';
}

}  // namespace kelvor::cli
