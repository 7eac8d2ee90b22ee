#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/TextIndex.h"

namespace kelvor {

// INI lookup with the rules of the Windows profile-string service, on a file's bytes.
//
// - A line "[" name "]" starts a section; blanks inside the brackets do not count and
//   text after the "]" is ignored. A line starting with "[" that has no "]" is not a
//   header: the section before it goes on and the line is read as any other line.
// - Only the first section of a name is read; a later one of the same name adds nothing.
//   Lines before the first header belong to no section.
// - In the section, a line key "=" value defines a key; the first matching key wins.
//   A line without "=" defines nothing; a line whose first non-blank is ";" is a comment.
// - Section and key names are compared without regard to case, after trimming the
//   blanks (space, tab) around them. They fold as file names do (equalsFolded in
//   text/CaseFold.h): ASCII and the accented letters of UTF-8 names alike, so a key
//   "äRA" is the name "Ära"; a byte that is not UTF-8 only equals itself.
// - CR LF, LF or a lone CR ends a line; the last line needs no end. A UTF-8
//   byte-order mark at the very start is skipped.
// - The value is the text after the first "=", up to a NUL if there is one, with blanks
//   trimmed at both ends and then one pair of matching single or double quotes around
//   the whole value removed. Bytes are kept as they are (values are paths).
//
// Returns at most bufferSize - 1 characters of the value (nothing when bufferSize is 0),
// or of defaultValue when the section or the key is not there.
std::string ProfileLookup(std::string_view contents, std::string_view section, std::string_view key,
                          std::string_view defaultValue, std::size_t bufferSize);

// The same lookup on the file at filePath, read whole at every call and never written.
// Anything but a readable regular file there (missing, a folder, a FIFO, a read error)
// gives the default, cut the same way.
std::string ReadProfileString(const std::string& filePath, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              std::size_t bufferSize);

// One section of a file's bytes, read once for many lookups with the rules above: for
// every key, value(key, defaultValue, bufferSize) gives what ProfileLookup(contents,
// section, key, defaultValue, bufferSize) gives. A lookup costs the same however many
// keys the section holds: the names in their folded form are numbered by a TextIndex.
class ProfileSection {
  public:
    // No section at all: every lookup gives the default.
    ProfileSection() = default;
    ProfileSection(std::string_view contents, std::string_view section);

    std::string value(std::string_view key, std::string_view defaultValue,
                      std::size_t bufferSize) const;

    // True when the key is there with a non-empty value, that is when a lookup with the
    // empty default gives a non-empty text.
    bool hasValue(std::string_view key) const;

    // For each key, whether hasValue(key) holds, into out (as many as there are keys).
    // The keys are looked up in blocks whose slots and names are asked of memory
    // together, so the cache misses of a long list of lookups overlap.
    void hasValues(std::span<const std::string_view> keys, std::vector<std::uint8_t>& out) const;

    // The number of different key names in the section.
    std::size_t keyCount() const { return recordOf_.size(); }

  private:
    // A key's record in text_: its folded name's length and its value's length (eight
    // bytes each), the folded name, the value with its quotes removed.
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

    // The offset of the record of the first key of the name, or kNotFound.
    std::size_t find(std::string_view key) const;
    std::size_t lengthAt(std::size_t offset) const;
    std::string_view nameAt(std::size_t record) const;
    std::string_view valueAt(std::size_t record) const;

    std::vector<char> text_;             // the records, one after another
    TextIndex names_;                    // the folded names, views of text_ or copies
    std::vector<std::size_t> recordOf_;  // by name's number: its first key's record
    // By name's number: whether its value is not empty, which a scan's batch asks of
    // every song without reading the record (BM_ProfileSectionHasValues).
    std::vector<std::uint8_t> hasValue_;
};

// The section of the file at filePath, read once. Anything but a readable regular file
// there gives an empty section, as ReadProfileString gives the default.
ProfileSection ReadProfileSection(const std::string& filePath, std::string_view section);

}  // namespace kelvor
