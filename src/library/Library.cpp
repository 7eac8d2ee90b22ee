#include "library/Library.h"

namespace kelvor {

void CategoryList::append(std::string_view name, std::string_view folder) {
    // The finder delivers a folder's entries together, so comparing with the last
    // folder is enough to share it.
    if (folders_.empty() || folders_.back() != folder) folders_.emplace_back(folder);
    names_.append(name);
    items_.push_back({names_.size(), static_cast<std::uint32_t>(folders_.size() - 1)});
    marks_.push_back(false);
}

void CategoryList::clear() {
    // A rescan refills the list to about its old size, so the storage is kept.
    names_.clear();
    folders_.clear();
    items_.clear();
    marks_.clear();
    current_ = -1;
}

void RESETZIKLIST(Library& library) {
    for (CategorySlot& slot : library.slot) {
        CategoryList& list = slot.list;
        for (std::int64_t j = 0; j < list.count(); ++j) list.setMarked(j, false);
        if (list.count() > 0) list.setCurrent(list.count() - 1);
    }
}

}  // namespace kelvor
