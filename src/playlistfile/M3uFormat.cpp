#include "playlistfile/M3uFormat.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/Paths.h"
#include "playlistfile/PlaylistCodec.h"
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

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (asciiLower(text[i]) != prefix[i]) return false;
    }
    return true;
}

bool isBlank(std::string_view line) {
    for (const char c : line) {
        if (c != ' ' && c != '\t') return false;
    }
    return true;
}

std::string percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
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

// A CR or LF in a tag or a name would end the #EXTINF line early: each becomes a space.
void appendOnOneLine(std::string& out, std::string_view utf8) {
    for (const char c : utf8) out += (c == '\r' || c == '\n') ? ' ' : c;
}

// Whether the 8 bytes at p are all ASCII and none is a CR or an LF: one test for the
// plain bytes that nearly every path and tag is made of.
bool plainAsciiWord(const char* p) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    const auto holds = [word](unsigned char byte) {
        const std::uint64_t x = word ^ (kOnes * byte);
        return ((x - kOnes) & ~x & kHighs) != 0;  // some byte of x is zero
    };
    return (word & kHighs) == 0 && !holds('\r') && !holds('\n');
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

// What follows "#EXTINF:<seconds>," for a row.
void appendLabel(std::string& out, const SavedRow& row) {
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

bool isAbsolute(std::string_view path) {
    return !path.empty() && path.front() == kPathSeparator;
}

std::string currentFolder() {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    return error ? std::string() : here.native();
}

std::string joined(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (!out.empty() && out.back() != kPathSeparator) out += kPathSeparator;
    out += name;
    return out;
}

class M3uCodec final : public PlaylistCodec {
  public:
    explicit M3uCodec(bool linesMayBeCp1252) : linesMayBeCp1252_(linesMayBeCp1252) {}

    bool writesTrackInfo() const override { return true; }

    PlaylistBytes write(const std::vector<SavedRow>& rows) const override {
        PlaylistBytes out;
        std::size_t total = kHeader.size();
        for (const SavedRow& row : rows)
            total += 2 * row.path.size() + row.artist.size() + row.title.size() + 32;
        out.bytes.reserve(total);
        out.bytes.append(kHeader);
        std::string here;  // asked for once, and only for a relative path
        for (const SavedRow& row : rows) {
            out.bytes.append(kInfoTag);
            char seconds[24];
            const auto end =
                std::to_chars(seconds, seconds + sizeof seconds, row.seconds < 0 ? -1 : row.seconds)
                    .ptr;
            out.bytes.append(seconds, end);
            out.bytes += ',';
            appendLabel(out.bytes, row);
            out.bytes += '\n';

            std::string absolute;
            std::string_view path = row.path;
            // A song that is no local file (a stream's URL, which a conversion keeps)
            // goes out as it came in.
            const bool url =
                startsWithUrlScheme(path) && path.find_first_of("\r\n") == std::string_view::npos;
            if (!isAbsolute(path) && !url) {
                if (here.empty()) here = currentFolder();
                absolute = joined(here, path);
                path = absolute;
            }
            if (url || isUtf8Line(path)) {
                out.bytes.append(path);
            } else {
                out.bytes.append(fileUriOf(path));
            }
            out.bytes += '\n';
        }
        return out;
    }

    LineReading read(std::string_view line, std::size_t index,
                     std::string_view folder) const override {
        if (index == 0 && line.starts_with(kByteOrderMark))
            line.remove_prefix(kByteOrderMark.size());
        LineReading reading;
        if (isBlank(line) || line.front() == '#') return reading;
        if (!canNameAFile(line)) {
            reading.kind = LineReading::Kind::NotAFile;
            return reading;
        }
        if (startsWithNoCase(line, "file:")) {
            std::optional<std::string> path = pathOfFileUri(line);
            if (!path || !canNameAFile(*path)) {
                reading.kind = LineReading::Kind::NotAFile;
                return reading;
            }
            reading.kind = LineReading::Kind::Path;
            reading.path = std::move(*path);
            return reading;
        }
        if (startsWithUrlScheme(line)) {
            reading.kind = LineReading::Kind::NotAFile;
            return reading;
        }
        reading.kind = LineReading::Kind::Path;
        const auto fromFolder = [folder](std::string_view path) {
            return isAbsolute(path) || folder.empty() ? std::string(path) : joined(folder, path);
        };
        reading.path = fromFolder(line);
        if (linesMayBeCp1252_ && !isValidUtf8(line))
            reading.fallback = fromFolder(cp1252ToUtf8(line));
        return reading;
    }

  private:
    bool linesMayBeCp1252_;
};

}  // namespace

const PlaylistCodec& m3uCodec() {
    static const M3uCodec codec(true);
    return codec;
}

const PlaylistCodec& m3u8Codec() {
    static const M3uCodec codec(false);
    return codec;
}

std::string fileUriOf(std::string_view path) {
    std::string out = "file://";
    out.reserve(out.size() + 3 * path.size());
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
    return line.substr(i).starts_with("://");
}

}  // namespace kelvor
