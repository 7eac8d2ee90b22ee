#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "library/Library.h"
#include "library/Scan.h"

namespace kelvor::cli {

class Progress;
struct CommandSpec;
struct Console;
struct ParsedArgs;

// The subcommands' handlers, which the table of commands names: each given its own row
// and its arguments as the shared parser read them.
int runScan(const CommandSpec& command, const ParsedArgs& parsed, const Console& console);
int runMake(const CommandSpec& command, const ParsedArgs& parsed, const Console& console);
int runLoad(const CommandSpec& command, const ParsedArgs& parsed, const Console& console);
int runInfo(const CommandSpec& command, const ParsedArgs& parsed, const Console& console);
// IN read through the load and written to OUT, each file in the format its extension
// names; a line naming no existing file is reported and written as its path. 0, 1 when
// a file cannot be read or written whole (or holds no song), 2 on a usage error.
int runConvert(const CommandSpec& command, const ParsedArgs& parsed, const Console& console);
// IN read as the load does, its rows put in spread order and written to OUT in the
// format its extension names, every song kept as convert keeps it; the line that says
// what the order keeps goes to standard error. Statuses as for convert.
int runSpread(const CommandSpec& command, const ParsedArgs& parsed, const Console& console);

// The history of drawn songs in FILE over the scanned library: per category its songs,
// the songs drawn in its round so far and its rounds completed, as TAB-separated lines
// or with --json one object; --reset[=N] starts category N (or every one) on a new round
// first, writing FILE back atomically.
int runHistory(const CommandSpec& command, const ParsedArgs& parsed, const Console& console);

// The slot (0 to 19) whose name, as the scan shows it, has the sort key of `name` (case
// and accents aside). A name that fits none or several is a usage error, on one line
// that begins with `what` (the option as given) and lists the names; nullopt.
std::optional<int> namedCategory(const CommandSpec& command, const Library& library,
                                 const std::string& what, std::string_view name, std::ostream& err);

// The window's scan without a window: the busy pointer and the event pump do nothing
// but count the finder's entries as the progress of the category being searched.
// Returns the library total, which it also keeps in library.LibraryTotal. A category
// with songs whose paths are too long to open gets a line on `err`, under the name of
// `command`, saying how many were left out.
std::int64_t scanLibrary(Library& library, const ScanRequest& request, Progress& progress,
                         std::string_view command, std::ostream& err);

}  // namespace kelvor::cli
