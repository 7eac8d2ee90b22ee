#include "cli/Cli.h"

#include <ostream>
#include <string_view>

#include "cli/Options.h"
#include "cli/ShownText.h"
#include "cli/StandardOutput.h"
#include "platform/Paths.h"
#include "playlistfile/PlaylistCodec.h"
#include "settings/SettingsFolder.h"

namespace kelvor::cli {

namespace {

// The licence's SPDX identifier, which the package's copyright file and the metainfo
// give too.
constexpr std::string_view kLicence = KELVOR_LICENSE;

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

// The version, the licence and the settings file this program reads.
std::string versionLines(const Console& console) {
    const std::string settings = styleSettingsPath(console.programFolder);
    return versionText() + "\nLicence " + std::string(kLicence) +
           ": GNU General Public License, version 3 or any later version.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n"
           "Settings: " +
           shown(settings) +
           (visibleEntryKind(settings) == EntryKind::File ? "" : " (not there yet)") + "\n";
}

// Only playlist files, one or more: the window opens them.
bool namesOnlyPlaylists(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (!hasPlaylistExtension(argv[i])) return false;
    }
    return argc > 1;
}

}  // namespace

std::optional<int> run(int argc, char** argv, const Console& console) {
    if (argc < 2) return std::nullopt;
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        return printText(console.out, programHelp(), console.err, "");
    }
    if (name == "--version") {
        return printText(console.out, versionLines(console), console.err, "");
    }
    // Options before any command belong to the window's toolkit.
    if (!name.empty() && name.front() == '-') return std::nullopt;
    if (namesOnlyPlaylists(argc, argv)) return std::nullopt;
    std::vector<std::string> args(argv + 2, argv + argc);
    for (const auto& sub : kSubcommands) {
        if (name == sub.name) return sub.handler(args, console);
    }
    std::string known;
    for (const CommandSpec& command : commandSpecs()) {
        if (!known.empty()) known += ", ";
        known += command.name;
    }
    if (hasPlaylistExtension(name)) {
        // A playlist first: the rest must be playlists as well.
        for (int i = 2; i < argc; ++i) {
            if (hasPlaylistExtension(argv[i])) continue;
            writeMessage(console.err, "",
                         "'" + std::string(argv[i]) + "' is no playlist file (" +
                             playlistExtensionList() + "); the window opens only those (see " +
                             "kelvor --help)");
            return 2;
        }
    }
    writeMessage(console.err, "",
                 "unknown command '" + name + "' (use: " + known + "; see kelvor --help)");
    return 2;
}

std::optional<int> run(int argc, char** argv, std::ostream& out, std::ostream& err) {
    return run(argc, argv, Console{out, err, settingsFolder().folder});
}

}  // namespace kelvor::cli
