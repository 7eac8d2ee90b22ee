#pragma once

#include <cstdint>

#include "library/Library.h"
#include "library/Scan.h"

namespace kelvor::cli {

class Progress;

// The window's scan without a window: the busy pointer and the event pump do nothing
// but count the finder's entries as the progress of the category being searched.
// Returns the library total, which it also keeps in library.LibraryTotal.
std::int64_t scanLibrary(Library& library, const ScanRequest& request, Progress& progress);

}  // namespace kelvor::cli
