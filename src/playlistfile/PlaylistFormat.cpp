/*
 * Turns song paths into the bytes of a .kvl file and its lines back into paths. Writing prefers
 * Windows-1252 and falls back to a path's own bytes, so a line does not tell which of the two it
 * holds; reading therefore offers the raw bytes first and the decoded text as fallback. KvlCodec
 * puts these free functions behind the PlaylistCodec interface, and none of them keeps state
 * between calls.
 */
#include "playlistfile/PlaylistFormat.h"

#include <cstring>

#include "platform/Paths.h"
#include "playlistfile/PlaylistCodec.h"
#include "text/Cp1252.h"
#include "text/Utf8.h"

namespace kelvor {

namespace {

bool isAscii(std::string_view text) {
    for (const char c : text) {
        // Without the cast, a platform where char is signed would see bytes from 0x80 up as
        // negative, and no byte would fail the test.
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// The .kvl file as the face of every format shows it.
class KvlCodec final : public PlaylistCodec {
  public:
    bool writesTrackInfo() const override { return false; }

    // One path is pushed per row, in order, so the indices in `skipped` are row indices as well.
    PlaylistBytes write(const std::vector<SavedRow>& rows) const override {
        std::vector<std::string_view> paths;
        paths.reserve(rows.size());
        for (const SavedRow& row : rows) paths.push_back(row.path);
        return writePlaylistBytes(paths);
    }

    // Every line stands for a path, blank lines included: a line names the file its
    // bytes name, else the file its Windows-1252 decoding names.
    LineReading read(std::string_view line, std::size_t, std::string_view) const override {
        LineReading reading;
        reading.path = std::string(line);
        if (!canNameAFile(line)) {
            reading.kind = LineReading::Kind::NotAFile;
            return reading;
        }
        reading.kind = LineReading::Kind::Path;
        std::string decoded = decodePlaylistLine(line);
        // An ASCII line decodes to itself and needs no second lookup. A lone byte E9 decodes to
        // the two bytes C3 A9, so that line gets a fallback.
        if (decoded != reading.path) reading.fallback = std::move(decoded);
        return reading;
    }
};

}  // namespace

const PlaylistCodec& kvlCodec() {
    // Built at the first call and shared by all callers, which works because the codec has no data
    // of its own.
    static const KvlCodec codec;
    return codec;
}

std::vector<std::string_view> splitPlaylistLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    // "a\r\n\nb" gives "a", "" and "b": the CR takes the LF after it along, and the second LF ends
    // an empty line. "a\r\n" gives "a" alone, since nothing follows the last end.
    while (pos < bytes.size()) {
        // The next CR or LF, whichever comes first.
        std::size_t end = pos;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        lines.push_back(bytes.substr(pos, end - pos));
        if (end == bytes.size()) break;
        pos = end + 1;
        if (bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
    }
    return lines;
}

bool fitsOnALine(std::string_view path) {
    // A plain loop: find_first_of searches its set once per byte of the path.
    for (const char c : path) {
        if (c == '\r' || c == '\n') return false;
    }
    return true;
}

bool canNameAFile(std::string_view line) {
    return line.find('\0') == std::string_view::npos;
}

std::string encodePlaylistPath(std::string_view path) {
    if (isAscii(path)) return std::string(path);
    if (auto encoded = utf8ToCp1252(path)) return std::move(*encoded);
    return std::string(path);
}

PlaylistBytes writePlaylistBytes(const std::vector<std::string_view>& paths) {
    PlaylistBytes out;
    std::size_t total = 0;
    // The 2 is for CR LF. The sum is an upper bound, as a character takes no more bytes in
    // Windows-1252 than in UTF-8, so the appends below do not reallocate.
    for (const std::string_view path : paths) total += path.size() + 2;
    out.bytes.reserve(total);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string_view path = paths[i];
        if (!fitsOnALine(path)) {
            out.skipped.push_back(i);
            continue;
        }
        if (isAscii(path)) {
            out.bytes.append(path);
        } else {
            out.bytes.append(encodePlaylistPath(path));
        }
        out.bytes.append("\r\n");
    }
    return out;
}

std::string decodePlaylistLine(std::string_view line) {
    return cp1252ToUtf8(line);
}

std::string displayTextOfLine(std::string_view line) {
    if (isValidUtf8(line)) return std::string(line);
    return cp1252ToUtf8(line);
}

std::optional<std::string_view> categoryOfPath(std::string_view path) {
    const std::size_t last = path.rfind(kPathSeparator);
    if (last == std::string_view::npos) return std::nullopt;
    // For "Rock/a.mp3" the last separator is at 4, `folder` is "Rock" and holds no other, so all
    // of it is returned. The result is a view into `path` and lives no longer than the text behind
    // it.
    const std::string_view folder = path.substr(0, last);
    const std::size_t before = folder.rfind(kPathSeparator);
    return before == std::string_view::npos ? folder : folder.substr(before + 1);
}

}  // namespace kelvor
