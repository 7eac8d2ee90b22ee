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

// A hash of a short text, eight bytes at a time, each word multiplied in and the result
// mixed as splitmix64 finishes, so that every bit of the text reaches the low bits,
// which pick the slot.
std::uint64_t hashOf(std::string_view text) {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
    std::uint64_t h = text.size() * kMultiplier;
    std::size_t pos = 0;
    for (; pos + 8 <= text.size(); pos += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + pos, 8);
        h = (h ^ word) * kMultiplier;
        h ^= h >> 32;
    }
    if (pos < text.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + pos, text.size() - pos);
        h = (h ^ word) * kMultiplier;
    }
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBULL;
    return h ^ (h >> 31);
}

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
    std::vector<std::pair<std::size_t, std::uint64_t>> records;  // offset, hash
    forEachKeyOfSection(contents, section, [&](std::string_view name, std::string_view raw) {
        const FoldedKey folded(name);
        const std::string_view value = valueOf(raw);
        records.emplace_back(text_.size(), hashOf(folded.text()));
        const std::uint64_t lengths[2] = {folded.text().size(), value.size()};
        text_.append(reinterpret_cast<const char*>(lengths), sizeof lengths);
        text_.append(folded.text());
        text_.append(value);
        return false;
    });
    if (records.empty()) return;
    std::size_t size = 8;
    while (size < 2 * records.size()) size *= 2;
    slots_.resize(size);
    const std::size_t mask = size - 1;
    for (const auto& [record, hash] : records) {
        // The first key of a name wins: a later one of the same folded name adds nothing.
        if (findFolded(nameAt(record), hash) != kNotFound) continue;
        std::size_t at = hash & mask;
        while (slots_[at].record != 0) at = (at + 1) & mask;
        slots_[at] = Slot{hash, record + 1};
        ++keyCount_;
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

std::size_t ProfileSection::findFolded(std::string_view folded, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.record == 0) return kNotFound;
        if (slot.hash == hash && nameAt(slot.record - 1) == folded) return slot.record - 1;
    }
}

std::size_t ProfileSection::find(std::string_view key) const {
    if (keyCount_ == 0) return kNotFound;
    const FoldedKey folded(trimBlanks(key));
    return findFolded(folded.text(), hashOf(folded.text()));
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
    if (keyCount_ == 0) return;
    constexpr std::size_t kBlock = 16;
    const std::size_t mask = slots_.size() - 1;
    std::string folded;  // the block's folded keys, one after another
    std::array<std::size_t, kBlock + 1> ends{};
    std::array<std::uint64_t, kBlock> hashes{};
    for (std::size_t first = 0; first < keys.size(); first += kBlock) {
        const std::size_t n = std::min(kBlock, keys.size() - first);
        std::size_t room = 0;
        for (std::size_t i = 0; i < n; ++i) room += keys[first + i].size();
        folded.resize(room);  // folding never lengthens a text
        for (std::size_t i = 0; i < n; ++i) {
            const std::string_view key = trimBlanks(keys[first + i]);
            const std::size_t length = foldText(key, folded.data() + ends[i]);
            ends[i + 1] = ends[i] + length;
            hashes[i] = hashOf(std::string_view(folded.data() + ends[i], length));
            __builtin_prefetch(&slots_[hashes[i] & mask]);
        }
        for (std::size_t i = 0; i < n; ++i) {
            const Slot& slot = slots_[hashes[i] & mask];
            if (slot.record != 0) __builtin_prefetch(text_.data() + slot.record - 1);
        }
        for (std::size_t i = 0; i < n; ++i) {
            const std::string_view key(folded.data() + ends[i], ends[i + 1] - ends[i]);
            const std::size_t found = findFolded(key, hashes[i]);
            out[first + i] = found != kNotFound && lengthAt(found + 8) != 0;
        }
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
