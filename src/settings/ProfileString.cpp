#include "settings/ProfileString.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/File.h"
#include "text/Blanks.h"

namespace kelvor {
namespace {

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    }
    return true;
}

std::string cut(std::string_view text, std::size_t bufferSize) {
    if (bufferSize == 0) return {};
    return std::string(text.substr(0, bufferSize - 1));
}

// Hands out the file's lines one by one, without their ends. The next CR and the next
// LF are each searched once and kept, so a file with only one kind of line end is not
// searched again from every line.
class LineReader {
  public:
    explicit LineReader(std::string_view contents) : data_(contents) {
        if (data_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        nextCr_ = find('\r');
        nextLf_ = find('\n');
    }

    bool next(std::string_view& line) {
        if (pos_ >= data_.size()) return false;
        if (nextCr_ < pos_) nextCr_ = find('\r');
        if (nextLf_ < pos_) nextLf_ = find('\n');
        const std::size_t end = std::min(nextCr_, nextLf_);
        line = data_.substr(pos_, end - pos_);
        pos_ = end + 1;
        if (end == nextCr_ && nextLf_ == end + 1) pos_ = end + 2;
        return true;
    }

  private:
    std::size_t find(char c) const {
        if (pos_ >= data_.size()) return data_.size();
        const void* hit = std::memchr(data_.data() + pos_, c, data_.size() - pos_);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data_.data())
                   : data_.size();
    }

    std::string_view data_;
    std::size_t pos_ = 0;
    std::size_t nextCr_;
    std::size_t nextLf_;
};

std::string_view valueOf(std::string_view raw) {
    const std::size_t nul = raw.find('\0');
    if (nul != std::string_view::npos) raw = raw.substr(0, nul);
    raw = trimBlanks(raw);
    if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') &&
        raw.back() == raw.front()) {
        raw = raw.substr(1, raw.size() - 2);
    }
    return raw;
}

}  // namespace

std::string ProfileLookup(std::string_view contents, std::string_view section, std::string_view key,
                          std::string_view defaultValue, std::size_t bufferSize) {
    const std::string_view wantedSection = trimBlanks(section);
    const std::string_view wantedKey = trimBlanks(key);
    LineReader lines(contents);
    std::string_view line;
    bool inSection = false;
    while (lines.next(line)) {
        const std::string_view text = trimBlanks(line);
        if (text.empty() || text.front() == ';') continue;
        if (text.front() == '[') {
            const std::size_t close = text.find(']');
            if (close != std::string_view::npos) {
                // Only the first section of that name is read.
                if (inSection) break;
                inSection =
                    equalsIgnoringCase(trimBlanks(text.substr(1, close - 1)), wantedSection);
                continue;
            }
        }
        if (!inSection) continue;
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        if (equalsIgnoringCase(trimBlanks(text.substr(0, equals)), wantedKey)) {
            return cut(valueOf(text.substr(equals + 1)), bufferSize);
        }
    }
    return cut(defaultValue, bufferSize);
}

std::string ReadProfileString(const std::string& filePath, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              std::size_t bufferSize) {
    const FileResult<std::string> contents = readRegularFile(filePath);
    if (!contents) return cut(defaultValue, bufferSize);
    return ProfileLookup(*contents, section, key, defaultValue, bufferSize);
}

}  // namespace kelvor
