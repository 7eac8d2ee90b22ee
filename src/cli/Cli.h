#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace kelvor::cli {

// Runs the subcommand that argv names and returns its exit code; nullopt when argv
// names none, so the caller starts the window.
std::optional<int> run(int argc, char** argv, std::ostream& out, std::ostream& err);

// The subcommands, each given the arguments after its name.
int runScan(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The scan with the settings of `programFolder` instead of the executable's folder.
int runScanWithFolder(const std::vector<std::string>& args, const std::string& programFolder,
                      std::ostream& out, std::ostream& err);
int runInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// Reads the playlist file IN and writes its songs to OUT, each file in the format its
// extension names; a line naming no existing file is reported and left out. 0, 1 when
// a file cannot be read or written, 2 on a usage error.
int runConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kelvor::cli
