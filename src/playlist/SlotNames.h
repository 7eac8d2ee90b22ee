#pragma once

#include <array>
#include <string>

#include "library/Library.h"

namespace kelvor {

// The names the twenty `music` labels show, slot 0 first.
using SlotNames = std::array<std::string, kSlotCount>;

// The names the twenty slots show, as RENUM and the rows' Category cells use them.
inline SlotNames slotNamesOf(const Library& library) {
    SlotNames names;
    for (int i = 0; i < kSlotCount; ++i)
        names[static_cast<std::size_t>(i)] = library.slot[static_cast<std::size_t>(i)].name;
    return names;
}

}  // namespace kelvor
