#include "cli/Cli.h"

#include <ostream>

#include "cli/Options.h"
#include "cli/ShownText.h"
#include "cli/StandardOutput.h"
#include "platform/Paths.h"

namespace kelvor::cli {

std::optional<int> run(int argc, char** argv, const Console& console) {
    if (argc < 2) return std::nullopt;
    const std::string name = argv[1];
    if (name == "--help" || name == kShortHelp || name == "help") {
        return printText(console.out, programHelp(), console.err, "");
    }
    if (name == "--version") {
        return printText(console.out, versionText() + "\n", console.err, "");
    }
    // Options before any command belong to the window's toolkit.
    if (!name.empty() && name.front() == '-') return std::nullopt;
    return runCommand(name, std::vector<std::string>(argv + 2, argv + argc), console);
}

int runCommand(std::string_view name, const std::vector<std::string>& args,
               const Console& console) {
    if (const CommandSpec* command = findCommand(name)) return runCommand(*command, args, console);
    std::string known;
    for (const CommandSpec& command : commandSpecs()) {
        if (!known.empty()) known += ", ";
        known += command.name;
    }
    writeMessage(
        console.err, "",
        "unknown command '" + std::string(name) + "' (use: " + known + "; see kelvor --help)");
    return 2;
}

std::optional<int> run(int argc, char** argv, std::ostream& out, std::ostream& err) {
    return run(argc, argv, Console{out, err, programFolder()});
}

}  // namespace kelvor::cli
