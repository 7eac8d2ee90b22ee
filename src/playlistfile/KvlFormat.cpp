#include "playlistfile/KvlFormat.h"

#include "text/AsciiWord.h"
#include "text/Cp1252.h"
#include "text/Utf8.h"

namespace kelvor {

namespace {

// The .kvl file as the face of every format shows it.
class KvlCodec final : public PlaylistCodec {
  public:
    bool writesTrackInfo() const override { return false; }

    // Full paths, always: the place is not used.
    PlaylistBytes write(const std::vector<SavedRow>& rows, WrittenPlace) const override {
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
        if (decoded != reading.path) reading.fallbacks.push_back(std::move(decoded));
        return reading;
    }
};

}  // namespace

const PlaylistCodec& kvlCodec() {
    static const KvlCodec codec;
    return codec;
}

bool fitsOnALine(std::string_view path) {
    // A plain loop: find_first_of searches its set once per byte of the path.
    for (const char c : path) {
        if (c == '\r' || c == '\n') return false;
    }
    return true;
}

std::string encodePlaylistPath(std::string_view path) {
    if (isAscii(path)) return std::string(path);
    if (auto encoded = utf8ToCp1252(path)) return std::move(*encoded);
    return std::string(path);
}

PlaylistBytes writePlaylistBytes(const std::vector<std::string_view>& paths) {
    PlaylistBytes out;
    std::size_t total = 0;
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

}  // namespace kelvor
