#include "settings/ProfileString.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/File.h"
#include "text/Blanks.h"
#include "text/CaseFold.h"

namespace kelvor {
namespace {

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

// Calls onKey(name, rawValue) for each key line of the first section named `section`,
// in file order, until onKey returns true: the name trimmed of blanks, the value as it
// stands after the "=" (valueOf makes the value of it). One walk for the single lookup
// and for the whole-section table, so both keep the same rules.
template <typename OnKey>
void forEachKeyOfSection(std::string_view contents, std::string_view section, OnKey onKey) {
    const std::string_view wantedSection = trimBlanks(section);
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
                if (inSection) return;
                inSection = equalsFolded(trimBlanks(text.substr(1, close - 1)), wantedSection);
                continue;
            }
        }
        if (!inSection) continue;
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        if (onKey(trimBlanks(text.substr(0, equals)), text.substr(equals + 1))) return;
    }
}

}  // namespace

std::string ProfileLookup(std::string_view contents, std::string_view section, std::string_view key,
                          std::string_view defaultValue, std::size_t bufferSize) {
    const std::string_view wantedKey = trimBlanks(key);
    std::optional<std::string_view> found;
    forEachKeyOfSection(contents, section, [&](std::string_view name, std::string_view raw) {
        if (!equalsFolded(name, wantedKey)) return false;
        found = valueOf(raw);
        return true;
    });
    return cut(found ? *found : defaultValue, bufferSize);
}

ProfileSection::ProfileSection(std::string_view contents, std::string_view section) {
    forEachKeyOfSection(contents, section, [this](std::string_view name, std::string_view raw) {
        // The first key of a name wins: a later one of the same folded name adds nothing.
        values_.try_emplace(foldedText(name), valueOf(raw));
        return false;
    });
}

const std::string* ProfileSection::find(std::string_view key) const {
    if (values_.empty()) return nullptr;
    key = trimBlanks(key);
    // The folded form is never longer than the name: names of songs fit on the stack.
    char small[256];
    std::string large;
    char* out = small;
    if (key.size() > sizeof small) {
        large.resize(key.size());
        out = large.data();
    }
    const auto it = values_.find(std::string_view(out, foldText(key, out)));
    return it == values_.end() ? nullptr : &it->second;
}

std::string ProfileSection::value(std::string_view key, std::string_view defaultValue,
                                  std::size_t bufferSize) const {
    const std::string* found = find(key);
    return cut(found ? std::string_view(*found) : defaultValue, bufferSize);
}

bool ProfileSection::hasValue(std::string_view key) const {
    const std::string* found = find(key);
    return found && !found->empty();
}

std::string ReadProfileString(const std::string& filePath, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              std::size_t bufferSize) {
    const FileResult<std::string> contents = readRegularFile(filePath);
    if (!contents) return cut(defaultValue, bufferSize);
    return ProfileLookup(*contents, section, key, defaultValue, bufferSize);
}

ProfileSection ReadProfileSection(const std::string& filePath, std::string_view section) {
    const FileResult<std::string> contents = readRegularFile(filePath);
    if (!contents) return {};
    return ProfileSection(*contents, section);
}

}  // namespace kelvor
