#include "cli/ShownText.h"

#include "text/Cp1252.h"
#include "text/NumberText.h"
#include "text/Utf8.h"

namespace kelvor::cli {

namespace {

// The escape of one character that needsEscape (or a C1 control), written at w: at most
// four bytes.
char* putEscaped(char* w, char32_t c) {
    *w++ = '\\';
    switch (c) {
        case '\\':
            *w++ = '\\';
            break;
        case '\t':
            *w++ = 't';
            break;
        case '\r':
            *w++ = 'r';
            break;
        case '\n':
            *w++ = 'n';
            break;
        case '\0':
            *w++ = '0';
            break;
        default:
            *w++ = 'x';
            *w++ = kUpperHexDigits[(c >> 4) & 0xF];
            *w++ = kUpperHexDigits[c & 0xF];
    }
    return w;
}

void appendEscaped(std::string& out, char32_t c) {
    char escape[4];
    out.append(escape, putEscaped(escape, c));
}

bool needsEscape(char32_t c) {
    return c < 0x20 || c == 0x7F || c == '\\';
}

// A character of a tag text; the C1 controls, which a terminal may obey as well, are
// escaped with the rest.
char* putShownCharacter(char* w, char32_t c) {
    if (needsEscape(c) || (c >= 0x80 && c <= 0x9F)) return putEscaped(w, c);
    return w + encodeUtf8(c, w);
}

}  // namespace

void appendShown(std::string& out, std::string_view bytes) {
    for (const char b : bytes) {
        const auto c = static_cast<unsigned char>(b);
        if (needsEscape(c)) {
            appendEscaped(out, c);
        } else {
            out += b;
        }
    }
}

std::string shown(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    appendShown(out, bytes);
    return out;
}

char* putShownUtf8(char* w, std::string_view utf8, std::size_t& pos) {
    const Utf8Char ch = decodeUtf8At(utf8, pos);
    pos += ch.length;
    if (ch.value >= kInvalidByteBase) return putEscaped(w, ch.value - kInvalidByteBase);
    return putShownCharacter(w, ch.value);
}

void appendShownText(std::string& out, std::string_view utf8) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[pos]);
        if (byte < 0x80 && !needsEscape(byte)) {
            out += utf8[pos++];
            continue;
        }
        char shown[4];
        out.append(shown, putShownUtf8(shown, utf8, pos));
    }
}

char* putShownCp1252(char* w, unsigned char byte) {
    // The bytes the code page leaves undefined decode to C1 controls.
    return putShownCharacter(w, cp1252ToCodePoint(byte));
}

void appendRowLine(std::string& out, const PlaylistTable& table, std::int64_t row) {
    appendShown(out, table.cell(row, kCategory));
    out += '\t';
    appendShownText(out, table.cell(row, kArtist));
    out += '\t';
    appendShownText(out, table.cell(row, kTitle));
    out += '\t';
    appendShown(out, table.cell(row, kFilePath));
    out += '\n';
}

}  // namespace kelvor::cli
