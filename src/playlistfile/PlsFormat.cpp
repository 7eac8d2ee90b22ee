/*
 * Turns rows into the text of a PLS file and picks the songs out of such a file line by line.
 * Writing numbers the rows from 1 and leaves none out, so `skipped` stays empty. Reading keeps no
 * state between lines: the number in a key is checked for form but not used.
 */
#include "playlistfile/PlsFormat.h"

#include <string>
#include <string_view>
#include <vector>

#include "playlistfile/M3uFormat.h"
#include "playlistfile/PlaylistCodec.h"
#include "text/Blanks.h"

namespace kelvor {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whether `key` is "File" and digits, letters in any case.
bool isFileKey(std::string_view key) {
    // The shortest key is "file" and one digit: "File1" and "FILE12" pass, "File" and "File1a" do
    // not.
    if (key.size() < 5) return false;
    constexpr std::string_view kFile = "file";
    for (std::size_t i = 0; i < kFile.size(); ++i) {
        const char c = key[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != kFile[i]) return false;
    }
    for (std::size_t i = kFile.size(); i < key.size(); ++i) {
        if (key[i] < '0' || key[i] > '9') return false;
    }
    return true;
}

class PlsCodec final : public PlaylistCodec {
  public:
    bool writesTrackInfo() const override { return true; }

    PlaylistBytes write(const std::vector<SavedRow>& rows, WrittenPlace place) const override {
        PlaylistBytes out;
        out.bytes = "[playlist]\n";
        std::size_t number = 0;
        for (const SavedRow& row : rows) {
            const std::string n = std::to_string(++number);
            out.bytes += "File" + n + "=";
            out.bytes += playerLineOf(row.path, place);
            out.bytes += "\nTitle" + n + "=";
            appendSongLabel(out.bytes, row);
            // Any negative time is written as -1, the format's mark for an unknown length.
            out.bytes += "\nLength" + n + "=" + std::to_string(row.seconds < 0 ? -1 : row.seconds);
            out.bytes += '\n';
        }
        out.bytes += "NumberOfEntries=" + std::to_string(number) + "\nVersion=2\n";
        return out;
    }

    LineReading read(std::string_view line, std::size_t index,
                     std::string_view folder) const override {
        // Left in place, the mark would become part of the first line's key, and a song there
        // would be missed.
        if (index == 0 && line.starts_with(kByteOrderMark))
            line.remove_prefix(kByteOrderMark.size());
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || !isFileKey(trimBlanks(line.substr(0, equals))))
            return {};
        // Only the first "=" separates key and value, so a path may hold others: "File1=/a=b.mp3"
        // gives "/a=b.mp3".
        return readPlayerLine(line.substr(equals + 1), folder);
    }
};

}  // namespace

const PlaylistCodec& plsCodec() {
    static const PlsCodec codec;
    return codec;
}

}  // namespace kelvor
