// kelvor-demo: writes the demo library of the first start and the settings that name it,
// where the program reads them. Never replaces an autodj.ini that is there already.
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "demo/DemoLibrary.h"
#include "platform/Paths.h"
#include "settings/SettingsFolder.h"

namespace {

constexpr std::string_view kUsage =
    "usage: kelvor-demo [--library FOLDER] [--program-folder FOLDER | --settings-folder FOLDER]\n"
    "Writes a demo music library (default $XDG_DATA_HOME/kelvor/demo, or\n"
    "~/.local/share/kelvor/demo) and an autodj.ini naming its categories with a\n"
    "CUE/cue.ini naming a few songs, where the program in --program-folder (default:\n"
    "the folder of this program) reads them: beside it when an autodj.ini is there,\n"
    "else in $XDG_CONFIG_HOME/kelvor (~/.config/kelvor). --settings-folder names the\n"
    "folder itself. Writes nothing when an autodj.ini is there already.\n";

}  // namespace

// Settles the two folders from the arguments, the environment and the program's own rule, then
// hands the plan to writeDemo. The exit status is 0 when the demo was written or help was asked
// for, 1 when settings exist already, and 2 for bad arguments or a failure.
int main(int argc, char** argv) {
    std::optional<std::string> library;
    std::string programFolder = kelvor::programFolder();
    std::optional<std::string> settingsFolder;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Arguments are read from left to right, so an unknown one before --help still ends the
        // run with an error.
        if (arg == "--help") {
            std::cout << kUsage;
            return 0;
        }
        // An option in last place has no value, fails this test and ends up as an unknown
        // argument. When an option is repeated, the last value counts.
        if (arg == "--library" && i + 1 < argc) {
            library = argv[++i];
            continue;
        }
        if (arg == "--program-folder" && i + 1 < argc) {
            programFolder = argv[++i];
            continue;
        }
        if (arg == "--settings-folder" && i + 1 < argc) {
            settingsFolder = argv[++i];
            continue;
        }
        std::cerr << "kelvor-demo: unknown argument " << arg << "\n" << kUsage;
        return 2;
    }
    // The environment is asked only when --library was not given.
    if (!library) library = kelvor::demo::defaultLibraryRoot();
    if (!library) {
        std::cerr << "kelvor-demo: neither XDG_DATA_HOME nor HOME is set; give --library\n";
        return 2;
    }
    // The program's own rule, so the demo lands where the program looks first.
    if (!settingsFolder) {
        // Reached only without --settings-folder, which therefore wins when both folder options
        // are given.
        settingsFolder = kelvor::settingsFolderIn(kelvor::surroundingsOf(programFolder)).folder;
    }
    const auto outcome =
        kelvor::demo::writeDemo(kelvor::demo::demoPlan(), *library, *settingsFolder);
    using Kind = kelvor::demo::DemoOutcome::Kind;
    (outcome.kind == Kind::Written ? std::cout : std::cerr)
        << "kelvor-demo: " << outcome.message << "\n";
    switch (outcome.kind) {
        case Kind::Written:
            return 0;
        case Kind::SettingsExist:
            return 1;
        case Kind::Failed:
            break;
    }
    // Reached only by Kind::Failed, which leaves the switch through its break.
    return 2;
}
