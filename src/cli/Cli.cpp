#include "cli/Cli.h"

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
    {"convert", runConvert},
};

constexpr const char* kUsage =
    "usage: kelvor                  start the window (Qt options such as -style are passed on)\n"
    "       kelvor scan [--filter TEXT] [--only-cue] [--list]\n"
    "       kelvor info [--json] FILE...\n"
    "       kelvor convert IN OUT       (.kvl, .m3u, .m3u8: each format by its extension)\n";

}  // namespace

std::optional<int> run(int argc, char** argv, std::ostream& out, std::ostream& err) {
    if (argc < 2) return std::nullopt;
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        out << kUsage;
        return 0;
    }
    // Options before any command belong to the window's toolkit.
    if (name.front() == '-') return std::nullopt;
    std::vector<std::string> args(argv + 2, argv + argc);
    for (const auto& sub : kSubcommands) {
        if (name == sub.name) return sub.handler(args, out, err);
    }
    err << "kelvor: unknown command '" << name << "' (use: scan, info)\n";
    return 2;
}

}  // namespace kelvor::cli
