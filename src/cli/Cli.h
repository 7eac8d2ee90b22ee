#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvor::cli {

// A steady clock, given as a function so that what depends on time can be shown with
// another in tests.
using Clock = std::function<std::chrono::steady_clock::time_point()>;
std::chrono::steady_clock::time_point steadyNow();

// Where a subcommand reads and writes, and what it knows of its surroundings.
struct Console {
    std::ostream& out;
    std::ostream& err;
    std::string programFolder;   // the settings folder: where autodj.ini and CUE/cue.ini are read
    bool errIsTerminal = false;  // progress is shown only on a terminal
    Clock clock = steadyNow;
    std::size_t columns = 80;  // the terminal's width
};

// Runs the subcommand that argv names and returns its exit status (0 success, 1 a file
// that cannot be read or written, 2 a usage error); nullopt when argv names none (no
// word at all, or only the window toolkit's options), so the caller starts the window.
std::optional<int> run(int argc, char** argv, const Console& console);
// The same with the settings folder of the running program (settings/SettingsFolder.h)
// and no progress.
std::optional<int> run(int argc, char** argv, std::ostream& out, std::ostream& err);

// The subcommand called `name`, given the arguments after it, as run() runs it: its
// exit status; 2 after one line on standard error when no command has that name.
int runCommand(std::string_view name, const std::vector<std::string>& args, const Console& console);

}  // namespace kelvor::cli
