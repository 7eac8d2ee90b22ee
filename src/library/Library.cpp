#include "library/Library.h"

#include <limits>

namespace kelvor {

void CategoryList::reserve(std::size_t songs, std::size_t nameBytes) {
    names_.reserve(names_.size() + nameBytes);
    items_.reserve(items_.size() + songs);
    marks_.reserve(marks_.size() + songs);
}

bool CategoryList::append(std::string_view name, std::string_view folder) {
    if (names_.size() + name.size() > std::numeric_limits<std::uint32_t>::max()) return false;
    // The finder delivers a folder's entries together, so comparing with the last
    // folder is enough to share it.
    if (folders_.empty() || folders_.back() != folder) folders_.emplace_back(folder);
    names_.append(name);
    items_.push_back({static_cast<std::uint32_t>(names_.size()),
                      static_cast<std::uint32_t>(folders_.size() - 1)});
    marks_.push_back(false);
    return true;
}

void CategoryList::clear() {
    // A rescan refills the list to about its old size, so the storage is kept.
    names_.clear();
    folders_.clear();
    items_.clear();
    marks_.clear();
    markedCount_ = 0;
    current_ = -1;
}

void RESETZIKLIST(Library& library) {
    for (CategorySlot& slot : library.slot) {
        CategoryList& list = slot.list;
        for (std::int64_t j = 0; j < list.count(); ++j) list.setMarked(j, false);
        if (list.count() > 0) list.setCurrent(list.count() - 1);
    }
}

int slotHolding(const Library& library, std::string_view path) {
    for (int i = 0; i < kSlotCount; ++i) {
        std::string_view folder = library.slot[static_cast<std::size_t>(i)].folderValue;
        if (folder.empty()) continue;
        if (folder.back() == '/') folder.remove_suffix(1);
        if (path.size() > folder.size() + 1 && path.starts_with(folder) &&
            path[folder.size()] == '/')
            return i;
    }
    return -1;
}

}  // namespace kelvor
