#include "settings/ProfileString.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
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

namespace {

// The folded form of a key, on the stack when it is short (names of songs are).
class FoldedKey {
  public:
    explicit FoldedKey(std::string_view key) {
        char* out = small_;
        if (key.size() > sizeof small_) {
            large_.resize(key.size());
            out = large_.data();
        }
        text_ = std::string_view(out, foldText(key, out));
    }
    std::string_view text() const { return text_; }

  private:
    char small_[256];
    std::string large_;
    std::string_view text_;
};

}  // namespace

ProfileSection::ProfileSection(std::string_view contents, std::string_view section) {
    std::vector<std::size_t> records;  // every key line's, in file order
    forEachKeyOfSection(contents, section, [&](std::string_view name, std::string_view raw) {
        const FoldedKey folded(name);
        const std::string_view value = valueOf(raw);
        records.push_back(text_.size());
        const std::uint64_t lengths[2] = {folded.text().size(), value.size()};
        const auto* const lengthBytes = reinterpret_cast<const char*>(lengths);
        text_.insert(text_.end(), lengthBytes, lengthBytes + sizeof lengths);
        text_.insert(text_.end(), folded.text().begin(), folded.text().end());
        text_.insert(text_.end(), value.begin(), value.end());
        return false;
    });
    // The names are added once text_ holds them all, so the views of it hold (a vector
    // keeps its bytes where they are when the section is moved).
    for (const std::size_t record : records)
        // The first key of a name wins: a later one of the same folded name adds nothing.
        if (names_.add(nameAt(record)).isNew) {
            recordOf_.push_back(record);
            hasValue_.push_back(lengthAt(record + 8) != 0);
        }
}

std::size_t ProfileSection::lengthAt(std::size_t offset) const {
    std::uint64_t length;
    std::memcpy(&length, text_.data() + offset, sizeof length);
    return static_cast<std::size_t>(length);
}

std::string_view ProfileSection::nameAt(std::size_t record) const {
    return {text_.data() + record + 16, lengthAt(record)};
}

std::string_view ProfileSection::valueAt(std::size_t record) const {
    return {text_.data() + record + 16 + lengthAt(record), lengthAt(record + 8)};
}

std::size_t ProfileSection::find(std::string_view key) const {
    if (recordOf_.empty()) return kNotFound;
    const FoldedKey folded(trimBlanks(key));
    const std::int64_t number = names_.find(folded.text());
    return number < 0 ? kNotFound : recordOf_[static_cast<std::size_t>(number)];
}

std::string ProfileSection::value(std::string_view key, std::string_view defaultValue,
                                  std::size_t bufferSize) const {
    const std::size_t found = find(key);
    return cut(found != kNotFound ? valueAt(found) : defaultValue, bufferSize);
}

bool ProfileSection::hasValue(std::string_view key) const {
    const std::size_t found = find(key);
    return found != kNotFound && lengthAt(found + 8) != 0;
}

void ProfileSection::hasValues(std::span<const std::string_view> keys,
                               std::vector<std::uint8_t>& out) const {
    out.assign(keys.size(), 0);
    if (recordOf_.empty()) return;
    // The keys folded side by side, a block at a time, and looked up together.
    constexpr std::size_t kBlock = 256;
    std::string folded;
    std::vector<std::string_view> block;
    std::vector<std::int64_t> numbers;
    for (std::size_t first = 0; first < keys.size(); first += kBlock) {
        const std::size_t n = std::min(kBlock, keys.size() - first);
        std::size_t room = 0;
        for (std::size_t i = 0; i < n; ++i) room += keys[first + i].size();
        folded.resize(room);  // folding never lengthens a text
        block.clear();
        for (std::size_t i = 0, end = 0; i < n; ++i) {
            const std::size_t length = foldText(trimBlanks(keys[first + i]), folded.data() + end);
            block.emplace_back(folded.data() + end, length);
            end += length;
        }
        names_.findAll(block, numbers);
        for (std::size_t i = 0; i < n; ++i)
            out[first + i] = numbers[i] >= 0 && hasValue_[static_cast<std::size_t>(numbers[i])];
    }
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
