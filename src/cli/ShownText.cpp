#include "cli/ShownText.h"

#include "text/Cp1252.h"

namespace kelvor::cli {

namespace {

// The escape of one character that needsEscape.
void appendEscaped(std::string& out, char32_t c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    switch (c) {
        case '\\':
            out += "\\\\";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\0':
            out += "\\0";
            return;
        default:
            out += "\\x";
            out += kHex[(c >> 4) & 0xF];
            out += kHex[c & 0xF];
    }
}

bool needsEscape(char32_t c) {
    return c < 0x20 || c == 0x7F || c == '\\';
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

void appendShownCp1252(std::string& out, std::string_view bytes) {
    for (const char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        if (byte < 0x80) {
            if (needsEscape(byte)) {
                appendEscaped(out, byte);
            } else {
                out += b;
            }
            continue;
        }
        const char32_t c = cp1252ToCodePoint(byte);
        // The bytes the code page leaves undefined decode to C1 controls.
        if (c >= 0x80 && c <= 0x9F) {
            appendEscaped(out, c);
        } else {
            appendUtf8(out, c);
        }
    }
}

void appendRowLine(std::string& out, const PlaylistTable& table, std::int64_t row) {
    appendShown(out, table.cell(row, kCategory));
    out += '\t';
    appendShownCp1252(out, table.cell(row, kArtist));
    out += '\t';
    appendShownCp1252(out, table.cell(row, kTitle));
    out += '\t';
    appendShown(out, table.cell(row, kFilePath));
    out += '\n';
}

}  // namespace kelvor::cli
