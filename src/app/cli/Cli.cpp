/*
 * Picks a subcommand's handler from a table by the first argument and returns its exit status,
 * nullopt when there is no argument, or 2 for an unknown name.
 */
#include "app/cli/Cli.h"

#include <ostream>

namespace kelvor::cli {

namespace {

struct Subcommand {
    const char* name;
    int (*handler)(const std::vector<std::string>&, std::ostream&, std::ostream&);
};

constexpr Subcommand kSubcommands[] = {
    {"scan", runScan},
    {"info", runInfo},
};

}  // namespace

std::optional<int> run(int argc, char** argv, std::ostream& out, std::ostream& err) {
    if (argc < 2) return std::nullopt;
    const std::string name = argv[1];
    // argc is at least 2 here, so the range is valid, and empty when only a name was given.
    std::vector<std::string> args(argv + 2, argv + argc);
    for (const auto& sub : kSubcommands) {
        if (name == sub.name) return sub.handler(args, out, err);
    }
    err << "kelvor: unknown command '" << name << "' (use: scan, info)\n";
    return 2;
}

}  // namespace kelvor::cli
