#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "library/Library.h"
#include "library/Scan.h"

namespace kelvor::cli {

class Progress;

// The window's scan without a window: the busy pointer and the event pump do nothing
// but count the finder's entries as the progress of the category being searched.
// Returns the library total, which it also keeps in library.LibraryTotal. A category
// with songs whose paths are too long to open gets a line on `err`, under the name of
// `command`, saying how many were left out.
std::int64_t scanLibrary(Library& library, const ScanRequest& request, Progress& progress,
                         std::string_view command, std::ostream& err);

}  // namespace kelvor::cli
