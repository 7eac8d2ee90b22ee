#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/Layout.h"

namespace kelvor {

// The variables the window keeps for as long as it is open. Counts and row indexes
// are wider than 16 bits so that large libraries and playlists count correctly.
struct WindowState {
    bool PlaylistSorted = false;
    std::int64_t SelectedRow = 0;  // -1 when no row is chosen
    std::array<std::int64_t, kSlotCount> CategoryRowCount{};
};

}  // namespace kelvor
