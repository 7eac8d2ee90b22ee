#include "cli/Cli.h"

#include <ostream>

#include "cli/Options.h"
#include "cli/ShownText.h"
#include "cli/StandardOutput.h"
#include "platform/Paths.h"

namespace kelvor::cli {

namespace {

int runInfoCommand(const std::vector<std::string>& args, const Console& console) {
    // info takes no option with an argument, so any --help before "--" asks for help.
    for (const std::string& arg : args) {
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") {
            return printText(console.out, commandHelp(*findCommand("info")), console.err, "info");
        }
    }
    return runInfo(args, console);
}

struct Subcommand {
    const char* name;
    int (*handler)(const std::vector<std::string>&, const Console&);
};

constexpr Subcommand kSubcommands[] = {
    {"scan", runScan},        {"make", runMake},       {"load", runLoad},
    {"info", runInfoCommand}, {"convert", runConvert}, {"spread", runSpread},
};

}  // namespace

std::optional<int> run(int argc, char** argv, const Console& console) {
    if (argc < 2) return std::nullopt;
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        return printText(console.out, programHelp(), console.err, "");
    }
    if (name == "--version") {
        return printText(console.out, versionText() + "\n", console.err, "");
    }
    // Options before any command belong to the window's toolkit.
    if (!name.empty() && name.front() == '-') return std::nullopt;
    std::vector<std::string> args(argv + 2, argv + argc);
    for (const auto& sub : kSubcommands) {
        if (name == sub.name) return sub.handler(args, console);
    }
    std::string known;
    for (const CommandSpec& command : commandSpecs()) {
        if (!known.empty()) known += ", ";
        known += command.name;
    }
    writeMessage(console.err, "",
                 "unknown command '" + name + "' (use: " + known + "; see kelvor --help)");
    return 2;
}

std::optional<int> run(int argc, char** argv, std::ostream& out, std::ostream& err) {
    return run(argc, argv, Console{out, err, programFolder()});
}

}  // namespace kelvor::cli
