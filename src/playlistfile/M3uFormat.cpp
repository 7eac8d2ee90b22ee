#include "playlistfile/M3uFormat.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/Paths.h"
#include "playlistfile/PlaylistCodec.h"
#include "tags/Id3Text.h"
#include "text/AsciiWord.h"
#include "text/Blanks.h"
#include "text/Cp1252.h"
#include "text/NumberText.h"
#include "text/Utf8.h"

namespace kelvor {

namespace {

constexpr std::string_view kHeader = "#EXTM3U\n";
constexpr std::string_view kInfoTag = "#EXTINF:";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only `text` is lowered, so `prefix` must be given in lower case or its letters never match.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (asciiLower(text[i]) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

std::string percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: "%41" becomes "A", while "%4" at the end falls
        // through and is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hexDigitValue(text[i + 1]);
            const int lo = hexDigitValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

namespace {

// A CR or LF in a tag or a name would end the #EXTINF line early: each becomes a space.
// A byte that is not UTF-8 (no row should hold one, but a file of M3U8 must stay UTF-8
// whatever a row holds) becomes U+FFFD.
void appendOnOneLine(std::string& out, std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Char c = decodeUtf8At(utf8, i);
        if (c.value >= kInvalidByteBase) {
            out += "\xEF\xBF\xBD";
        } else if (utf8[i] == '\r' || utf8[i] == '\n') {
            out += ' ';
        } else {
            out.append(utf8.substr(i, c.length));
        }
        i += c.length;
    }
}

// Whether the 8 bytes at p are all ASCII and none is a CR or an LF: one test for the
// plain bytes that nearly every path and tag is made of.
bool plainAsciiWord(const char* p) {
    const std::uint64_t word = asciiWordAt(p);
    return isAsciiWord(word) && !asciiWordHolds(word, '\r') && !asciiWordHolds(word, '\n');
}

// Whether a path can be a line as it stands: valid UTF-8 without a line break, in one
// pass that takes plain ASCII a byte at a time.
bool isUtf8Line(std::string_view path) {
    std::size_t i = 0;
    while (i < path.size()) {
        if (i + 8 <= path.size() && plainAsciiWord(path.data() + i)) {
            i += 8;
            continue;
        }
        // Fewer than 8 bytes are left, or the next 8 hold something special: go on by one
        // character, then try the fast test again.
        const auto c = static_cast<unsigned char>(path[i]);
        if (c < 0x80) {
            if (c == '\r' || c == '\n') return false;
            ++i;
            continue;
        }
        const Utf8Char ch = decodeUtf8At(path, i);
        if (ch.value >= kInvalidByteBase) return false;
        i += ch.length;
    }
    return true;
}

}  // namespace

void appendSongLabel(std::string& out, const SavedRow& row) {
    if (row.artist.empty() && row.title.empty()) {
        const std::size_t slash = row.path.rfind(kPathSeparator);
        const std::string_view name =
            slash == std::string_view::npos ? row.path : row.path.substr(slash + 1);
        appendOnOneLine(out, displayTextOfLine(name));
        return;
    }
    if (!row.artist.empty()) {
        appendOnOneLine(out, row.artist);
        out += " - ";
    }
    appendOnOneLine(out, row.title);
}

namespace {

// Whether a line in `folder` may name the same file with backslashes as separators, as
// a playlist made on Windows writes it: a relative line; a drive letter ("C:") or a
// line from the root of a drive or a share ("\\server") names nothing here.
bool mayHaveWindowsSeparators(std::string_view line) {
    if (line.find('\\') == std::string_view::npos || line.front() == '\\') return false;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return !(line.size() >= 2 && letter(line[0]) && line[1] == ':');
}

// Kept lines of another player's file, as UTF-8, each on a line of its own.
void appendKeptLines(std::string& out, std::span<const std::string> lines) {
    for (const std::string& line : lines) {
        appendOnOneLine(out, displayTextOfLine(line));
        out += '\n';
    }
}

class M3uCodec final : public PlaylistCodec {
  public:
    bool writesTrackInfo() const override { return true; }

    PlaylistBytes write(const std::vector<SavedRow>& rows, WrittenPlace place) const override {
        PlaylistBytes out;
        std::size_t total = kHeader.size();
        for (const SavedRow& row : rows)
            total += 2 * row.path.size() + row.artist.size() + row.title.size() + 32;
        out.bytes.reserve(total);
        out.bytes.append(kHeader);
        for (const SavedRow& row : rows) {
            appendKeptLines(out.bytes, row.linesBefore);
            out.bytes.append(kInfoTag);
            char seconds[24];
            const auto end =
                std::to_chars(seconds, seconds + sizeof seconds, row.seconds < 0 ? -1 : row.seconds)
                    .ptr;
            out.bytes.append(seconds, end);
            out.bytes += ',';
            appendSongLabel(out.bytes, row);
            out.bytes += '\n';
            appendKeptLines(out.bytes, row.linesAfterInfo);
            out.bytes.append(playerLineOf(row.path, place));
            out.bytes += '\n';
        }
        appendKeptLines(out.bytes, place.lastLines);
        return out;
    }

    LineReading read(std::string_view line, std::size_t index,
                     std::string_view folder) const override {
        if (index == 0 && line.starts_with(kByteOrderMark))
            line.remove_prefix(kByteOrderMark.size());
        return readPlayerLine(line, folder);
    }

    // A file in UTF-16 starts with its byte-order mark.
    bool readsWholeFile(std::string_view start) const override {
        return start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF");
    }
    std::string linesOfWholeFile(std::string_view bytes) const override {
        return decodeId3String(bytes, Id3Encoding::Utf16);
    }
};

}  // namespace

const PlaylistCodec& m3uCodec() {
    static const M3uCodec codec;
    return codec;
}

const PlaylistCodec& m3u8Codec() {
    return m3uCodec();
}

bool needsFileUri(std::string_view line) {
    if (line.empty()) return false;
    if (isBlank(line.front()) || isBlank(line.back())) return true;
    if (line.find_first_of("#?%\r\n") != std::string_view::npos) return true;
    // A relative line that starts like a URI is read as one.
    if (startsWithNoCase(line, "file:") || startsWithUrlScheme(line)) return true;
    return !isUtf8Line(line);
}

std::string playerLineOf(std::string_view path, WrittenPlace place) {
    // A song that is no local file (a stream's URL, which a conversion keeps) goes out
    // as it came in.
    if (startsWithUrlScheme(path) && path.find_first_of("\r\n") == std::string_view::npos)
        return std::string(path);
    const std::optional<std::string_view> relative = pathUnderFolder(path, place.folder);
    const std::string_view plain = relative ? *relative : path;
    if (!needsFileUri(plain)) return std::string(plain);
    return fileUriOf(path);
}

LineReading readPlayerLine(std::string_view line, std::string_view folder) {
    LineReading reading;
    const std::string_view trimmed = trimBlanks(line);
    if (trimmed.empty() || trimmed.front() == '#') return reading;
    if (!canNameAFile(line)) {
        reading.kind = LineReading::Kind::NotAFile;
        return reading;
    }
    if (startsWithNoCase(trimmed, "file:")) {
        std::optional<std::string> path = pathOfFileUri(trimmed);
        if (!path || !canNameAFile(*path)) {
            reading.kind = LineReading::Kind::NotAFile;
            return reading;
        }
        reading.kind = LineReading::Kind::Path;
        reading.path = withoutDotComponents(*path);
        return reading;
    }
    if (startsWithUrlScheme(trimmed)) {
        reading.kind = LineReading::Kind::NotAFile;
        return reading;
    }
    reading.kind = LineReading::Kind::Path;
    // The line as it stands, then its Windows-1252 decoding when it is no UTF-8, each
    // also without the blanks around it, then with backslashes as separators.
    std::vector<std::string> forms;
    const auto add = [&](std::string_view form) {
        std::string path = pathFromFolder(folder, form);
        if (path != reading.path && std::find(forms.begin(), forms.end(), path) == forms.end())
            forms.push_back(std::move(path));
        if (!isValidUtf8(form)) {
            path = pathFromFolder(folder, cp1252ToUtf8(form));
            if (std::find(forms.begin(), forms.end(), path) == forms.end())
                forms.push_back(std::move(path));
        }
    };
    reading.path = pathFromFolder(folder, line);
    add(line);
    if (trimmed.size() != line.size()) add(trimmed);
    if (mayHaveWindowsSeparators(trimmed)) {
        std::string slashed(trimmed);
        std::replace(slashed.begin(), slashed.end(), '\\', kPathSeparator);
        add(slashed);
    }
    reading.fallbacks = std::move(forms);
    return reading;
}

std::string fileUriOf(std::string_view path) {
    return "file://" + percentEncodedPath(path);
}

std::string percentEncodedPath(std::string_view path) {
    std::string out;
    out.reserve(3 * path.size());
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c) || c == '/') {
            out += ch;
        } else {
            out += '%';
            out += kUpperHexDigits[c >> 4];
            out += kUpperHexDigits[c & 0x0F];
        }
    }
    return out;
}

std::optional<std::string> pathOfFileUri(std::string_view uri) {
    if (!startsWithNoCase(uri, "file:")) return std::nullopt;
    std::string_view rest = uri.substr(5);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        // The length is compared too, because the prefix test alone would accept a longer host
        // that begins with "localhost".
        if (!host.empty() && !(host.size() == 9 && startsWithNoCase(host, "localhost")))
            return std::nullopt;
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with('/')) return std::nullopt;
    return percentDecoded(rest);
}

bool startsWithUrlScheme(std::string_view line) {
    std::size_t i = 0;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (line.empty() || !letter(line[0])) return false;
    while (i < line.size() && (letter(line[i]) || (line[i] >= '0' && line[i] <= '9') ||
                               line[i] == '+' || line[i] == '-' || line[i] == '.'))
        ++i;
    // The scheme's characters must run right up to "://". "C:/a.mp3" stops at ":/a" and stays a
    // path, as does a plain "a.mp3".
    return line.substr(i).starts_with("://");
}

bool isKeptM3uLine(std::string_view line, std::size_t index) {
    if (index == 0 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    const std::string_view text = trimBlanks(line);
    if (text.empty() || startsWithNoCase(text, "#extinf:")) return false;
    // The header, with whatever attributes it has: the writer writes its own.
    return !(startsWithNoCase(text, "#extm3u") && (text.size() == 7 || isBlank(text[7])));
}

std::optional<std::string> infoTitleOf(std::string_view line) {
    std::string_view text = trimBlanks(line);
    if (!startsWithNoCase(text, "#extinf:")) return std::nullopt;
    // The title follows the first comma outside the attributes' quotes.
    bool quoted = false;
    std::size_t comma = std::string_view::npos;
    for (std::size_t i = kInfoTag.size(); i < text.size() && comma == std::string_view::npos; ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (text[i] == ',' && !quoted) comma = i;
    }
    if (comma == std::string_view::npos) return std::string();
    return displayTextOfLine(trimBlanks(text.substr(comma + 1)));
}

}  // namespace kelvor
