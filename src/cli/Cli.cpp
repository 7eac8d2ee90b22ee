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
    // The environment's settings file has the name a settings file has, as --settings's.
    const auto environment = surroundingsOf(console.programFolder).settingsFile;
    if (environment && !environment->empty() && !hasSettingsFileName(*environment)) {
        writeMessage(console.err, "",
                     "KELVOR_SETTINGS='" + *environment + "': a settings file is named " +
                         kSettingsFileName + " (its CUE/cue.ini beside it)");
        return 2;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == kShortHelp || name == "help") {
        return printText(console.out, programHelp(), console.err, "");
    }
    if (name == "--version") {
        // kelvor --version [--settings FILE]: the file that FILE names.
        if (argc == 2) return printText(console.out, versionLines(console), console.err, "");
        if (argc != 4 || std::string_view(argv[2]) != "--settings") {
            writeMessage(console.err, "",
                         "--version takes only --settings FILE (see kelvor --help)");
            return 2;
        }
        int status = 0;
        const auto folder = namedSettingsFolder(argv[3], console.err, "", status);
        if (!folder) return status;
        Console named = console;
        named.programFolder = *folder;
        return printText(console.out, versionLines(named), console.err, "");
    }
    // Options before any command belong to the window's toolkit.
    if (!name.empty() && name.front() == '-') return std::nullopt;
    if (namesOnlyPlaylists(argc, argv)) return std::nullopt;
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
    return run(argc, argv, Console{out, err, settingsFolder().folder});
}

}  // namespace kelvor::cli
