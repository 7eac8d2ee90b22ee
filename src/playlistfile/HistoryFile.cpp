/*
 * Turns a list of paths into the text of a history file and back, and reads or replaces that file
 * on disk. Writing copies plain paths and escapes the rest; reading checks the first line, then
 * undoes the escapes line by line and gives up at the first bad one. The two directions must stay
 * inverse: an escape added to appendEscaped needs its case in decodeLine.
 */
#include "playlistfile/HistoryFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <algorithm>

#include "text/Utf8.h"

namespace kelvor {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Whether a line or a path holds only ASCII bytes other than a backslash, CR and LF,
// eight bytes at a time: then it stands in the file as it is.
bool plainAscii(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    // The XOR turns a byte equal to b into 0, and subtracting 1 from that byte sets its high bit,
    // which ~x keeps because the byte was 0. The result is nonzero exactly when some byte of w is
    // b.
    const auto hasByte = [](std::uint64_t w, unsigned char b) {
        const std::uint64_t x = w ^ (kOnes * b);
        return ((x - kOnes) & ~x & kHigh) != 0;
    };
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        if ((w & kHigh) != 0 || hasByte(w, '\\') || hasByte(w, '\n') || hasByte(w, '\r'))
            return false;
    }
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80 || c == '\\' || c == '\n' || c == '\r') return false;
    }
    return true;
}

bool plain(std::string_view path) {
    if (plainAscii(path)) return true;
    if (path.find_first_of("\\\n\r") != std::string_view::npos) return false;
    return isValidUtf8(path);
}

// Escapes one byte at a time but copies a valid character whole. A byte 0xE9 that belongs to no
// UTF-8 sequence gives the four characters \xE9, its halves 14 and 9 picking E and 9.
void appendEscaped(std::string& out, std::string_view path) {
    for (std::size_t i = 0; i < path.size();) {
        const Utf8Char c = decodeUtf8At(path, i);
        if (c.value >= kInvalidByteBase) {
            const auto byte = static_cast<unsigned char>(path[i]);
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else if (path[i] == '\\') {
            out += "\\\\";
        } else if (path[i] == '\n') {
            out += "\\n";
        } else if (path[i] == '\r') {
            out += "\\r";
        } else {
            out.append(path.substr(i, c.length));
        }
        i += c.length;
    }
}

// Lower-case digits are taken too, though appendEscaped writes upper-case ones; -1 marks any other
// character.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// One line's path, or the reason it is none.
bool decodeLine(std::string_view line, std::string& path, std::string& reason) {
    if (line.empty()) {
        reason = "an empty line";
        return false;
    }
    if (plainAscii(line)) {
        path.assign(line);
        return true;
    }
    // The caller moves from this string after each line, so its content is unspecified until it is
    // cleared here or assigned above.
    path.clear();
    if (line.find('\r') != std::string_view::npos) {
        reason = "a CR in a path (\\r for one)";
        return false;
    }
    if (!isValidUtf8(line)) {
        reason = "not UTF-8 (\\xHH for such a byte)";
        return false;
    }
    // Text before `from` is already decoded. Moving it past the whole escape keeps the second
    // backslash of a pair from starting another one.
    std::size_t from = 0;
    for (std::size_t at = line.find('\\'); at != std::string_view::npos;
         at = line.find('\\', from)) {
        path.append(line.substr(from, at - from));
        const char kind = at + 1 < line.size() ? line[at + 1] : '\0';
        if (kind == '\\' || kind == 'n' || kind == 'r') {
            path += kind == '\\' ? '\\' : kind == 'n' ? '\n' : '\r';
            from = at + 2;
            continue;
        }
        // The bound covers both digits, so a line ending in \x4 is refused; the low digit is read
        // only once the high one is valid.
        const int high = kind == 'x' && at + 3 < line.size() ? hexValue(line[at + 2]) : -1;
        const int low = high >= 0 ? hexValue(line[at + 3]) : -1;
        if (low < 0) {
            reason = "a backslash that starts no \\\\, \\n, \\r or \\xHH";
            return false;
        }
        path += static_cast<char>(high * 16 + low);
        from = at + 4;
    }
    path.append(line.substr(from));
    return true;
}

}  // namespace

std::string encodeHistory(const std::vector<std::string>& paths) {
    std::size_t size = kHistoryFirstLine.size() + 1;
    for (const std::string& p : paths) size += p.size() + 1;
    std::string out;
    out.reserve(size);
    out.append(kHistoryFirstLine);
    out += '\n';
    for (const std::string& p : paths) {
        if (plain(p))
            out.append(p);
        else
            appendEscaped(out, p);
        out += '\n';
    }
    return out;
}

DecodedHistory decodeHistory(std::string_view bytes) {
    DecodedHistory out;
    std::size_t nl = bytes.find('\n');
    if (bytes.substr(0, nl) != kHistoryFirstLine) {
        out.damage = {1, "not a drawn history (its first line is not \"" +
                             std::string(kHistoryFirstLine) + "\")"};
        return out;
    }
    // The count includes the first line's LF, and the 1 added covers a last line without one, so
    // the reserve is never too small.
    out.paths.reserve(static_cast<std::size_t>(std::count(
                          bytes.begin() + static_cast<std::ptrdiff_t>(std::min(nl, bytes.size())),
                          bytes.end(), '\n')) +
                      1);
    std::string path;
    std::int64_t number = 1;
    // A first line with no LF after it starts the loop at the end, giving an empty history that is
    // still ok.
    for (std::size_t from = nl == std::string_view::npos ? bytes.size() : nl + 1;
         from < bytes.size(); from = nl + 1) {
        ++number;
        nl = bytes.find('\n', from);
        if (nl == std::string_view::npos) nl = bytes.size();
        if (!decodeLine(bytes.substr(from, nl - from), path, out.damage.reason)) {
            // Paths decoded before the damage are dropped, so a caller never gets part of a
            // history.
            out.paths.clear();
            out.damage.line = number;
            return out;
        }
        out.paths.push_back(std::move(path));
    }
    out.ok = true;
    return out;
}

HistoryRead readHistoryFile(const std::string& path) {
    HistoryRead out;
    const FileResult<std::string> bytes = readRegularFile(path);
    if (!bytes) {
        // Only a missing file counts as empty. Any other error leaves ok false, and
        // buildWithHistory then returns before it builds or writes over the file.
        if (bytes.error().error == ENOENT) {
            out.ok = true;  // no history yet
            return out;
        }
        out.message = bytes.error().message();
        return out;
    }
    DecodedHistory decoded = decodeHistory(*bytes);
    if (!decoded.ok) {
        out.message =
            path + ": line " + std::to_string(decoded.damage.line) + ": " + decoded.damage.reason;
        return out;
    }
    out.ok = true;
    out.paths = std::move(decoded.paths);
    return out;
}

FileStatus writeHistoryFile(const std::string& path, const std::vector<std::string>& paths,
                            const ReplaceOptions& options, FileWriter& writer) {
    return replaceFile(path, encodeHistory(paths), options, writer);
}

}  // namespace kelvor
