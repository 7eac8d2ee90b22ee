#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/NumberText.h"

namespace kelvor {

inline constexpr int kSlotCount = 20;

// One song of a category list. The name and the folder stay two fields, since a file
// name here may hold any byte but "/" and NUL, "*" included.
struct SongEntry {
    std::string name;    // the file's name as the listing gave it
    std::string folder;  // the folder that holds it, ending with the separator

    // The joined form: name, "*", folder.
    std::string text() const { return name + '*' + folder; }
    std::string fullPath() const { return folder + name; }
    bool operator==(const SongEntry&) const = default;
};

// A category's song list: entries with a mark each (the song has been drawn), the
// number of marked entries, and a current entry (-1 for none). The names are kept back to back in
// one text and the entries of one folder share one copy of its text, so a list of many songs costs
// no allocation per song.
class CategoryList {
  public:
    std::int64_t count() const { return static_cast<std::int64_t>(items_.size()); }
    SongEntry item(std::int64_t j) const { return {std::string(name(j)), folder(j)}; }
    // Valid until the list changes.
    std::string_view name(std::int64_t j) const {
        const std::size_t begin = j == 0 ? 0 : at(j - 1).nameEnd;
        return std::string_view(names_).substr(begin, at(j).nameEnd - begin);
    }
    const std::string& folder(std::int64_t j) const { return folders_[at(j).folder]; }
    // The entries of one folder stand together: the folder's number changes where the
    // next folder begins (a folder the listing gave twice apart counts twice).
    std::size_t folderNumber(std::int64_t j) const { return at(j).folder; }
    // Every entry's name back to back. Valid until the list changes.
    std::string_view names() const { return names_; }
    bool marked(std::int64_t j) const { return marks_[static_cast<std::size_t>(j)]; }
    void setMarked(std::int64_t j, bool on) {
        std::vector<bool>::reference mark = marks_[static_cast<std::size_t>(j)];
        if (mark == on) return;
        mark = on;
        markedCount_ += on ? 1 : -1;
    }
    // How many entries are marked, kept as the marks change, so a draw that must know
    // whether an unmarked entry is left costs no count over the list.
    std::int64_t markedCount() const { return markedCount_; }
    std::int64_t current() const { return current_; }
    void setCurrent(std::int64_t j) { current_ = j; }

    // Makes room for `songs` more entries whose names take `nameBytes` in all.
    void reserve(std::size_t songs, std::size_t nameBytes);
    // Appends an entry; false, and nothing appended, when the list's names would pass
    // 4 GiB.
    bool append(std::string_view name, std::string_view folder);
    void clear();

  private:
    // Two 32-bit numbers a song rather than a string each: scan_bench's
    // BM_LibraryListMemory measures what the lists of a scan take.
    struct Item {
        std::uint32_t nameEnd;  // end of the entry's name in names_
        std::uint32_t folder;   // index in folders_
    };
    const Item& at(std::int64_t j) const { return items_[static_cast<std::size_t>(j)]; }

    std::string names_;
    std::vector<std::string> folders_;
    std::vector<Item> items_;
    std::vector<bool> marks_;
    std::int64_t markedCount_ = 0;
    std::int64_t current_ = -1;
};

// What the category band shows of one slot, and the slot's song list.
struct CategorySlot {
    std::string name;             // "?" when the folder value names nothing; empty before a scan
    std::string folderValue;      // the folder autodj.ini names for the slot at the last scan
    std::string countText;        // the list's size in decimal; empty without a folder value
    bool hasFolderValue = false;  // the quota controls are usable
    CategoryList list;
    std::int64_t tooLong = 0;  // songs the scan left out: their paths are too long to open
    // The command line's drawn history: the rounds the slot has completed, every song of
    // it drawn. A scan sets it to 0; the history sets it, and each new round adds one.
    std::int64_t rounds = 0;

    // The count the band shows, as a number; an empty count counts 0. While a rescan
    // refills the list, this is still the count of the last scan.
    std::int64_t count() const { return decimalCount(countText); }
};

// What each quota box shows, its scroll bar's value, and the total of the twenty.
struct Quotas {
    Quotas() { text.fill("0"); }
    std::array<std::string, kSlotCount> text;
    std::array<std::int64_t, kSlotCount> value{};
    std::int64_t total = 0;
};

struct Library {
    std::array<CategorySlot, kSlotCount> slot;
    Quotas quotas;
    std::int64_t LibraryTotal = 0;  // the songs the last scan found
    std::string FilterText;         // the text scanned names must hold; empty for none
};

// The first slot, in slot order, whose folder value holds the file at `path` (the value,
// with a separator after it, begins the path); -1 when none does.
int slotHolding(const Library& library, std::string_view path);

// Removes every drawn mark from all twenty lists, making each entry current in turn,
// so each non-empty list ends with its last entry current.
void RESETZIKLIST(Library& library);

}  // namespace kelvor
