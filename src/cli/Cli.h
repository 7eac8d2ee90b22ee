#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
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

// The subcommands, each given the arguments after its name.
int runScan(const std::vector<std::string>& args, const Console& console);
int runMake(const std::vector<std::string>& args, const Console& console);
int runLoad(const std::vector<std::string>& args, const Console& console);
int runInfo(const std::vector<std::string>& args, const Console& console);

// The scan with the settings of `programFolder` instead of the running program's.
int runScanWithFolder(const std::vector<std::string>& args, const std::string& programFolder,
                      std::ostream& out, std::ostream& err);
// Reads the playlist file IN and writes its songs to OUT, each file in the format its
// extension names; a line naming no existing file is reported and written as its path.
// 0, 1 when a file cannot be read or written whole (or holds no song), 2 on a usage
// error.
int runConvert(const std::vector<std::string>& args, const Console& console);
// Reads the playlist file IN as the load does, puts its rows in spread order and writes
// them to OUT in the format its extension names, every song kept as convert keeps it;
// the line that says what the order keeps goes to standard error. 0, 1 when a file
// cannot be read or written whole (or holds no song), 2 on a usage error.
int runSpread(const std::vector<std::string>& args, const Console& console);

}  // namespace kelvor::cli
