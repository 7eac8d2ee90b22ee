#pragma once

#include <optional>
#include <string>

namespace kelvor {

// The folder whose autodj.ini and CUE/cue.ini the window and every command read, and
// why it was chosen.
struct SettingsFolder {
    enum class Source {
        Named,          // a settings file was named: --settings FILE, or $KELVOR_SETTINGS
        BesideProgram,  // autodj.ini is in the program's own folder
        UserConfig,     // $XDG_CONFIG_HOME/kelvor, or ~/.config/kelvor
    };
    std::string folder;  // without a trailing separator
    Source source = Source::BesideProgram;
};

// What the choice depends on: the program's folder and the two environment variables,
// each nullopt when it is not set.
struct SettingsSurroundings {
    std::string programFolder;
    std::optional<std::string> xdgConfigHome;
    std::optional<std::string> home;
    // The settings file named for this run (--settings FILE, else $KELVOR_SETTINGS);
    // nullopt or empty for none.
    std::optional<std::string> settingsFile = {};
    // The folder a relative settings file is taken against.
    std::string currentFolder = {};
};

// The name every settings file has: a named one must have it too, since its cue file
// and the window's reads are found by the folder.
inline constexpr const char* kSettingsFileName = "autodj.ini";

// The folder of a named settings file: its parent, taken against `currentFolder` when
// relative, with no "." or ".." component (platform/Paths.h lexicallyNormal).
std::string folderOfSettingsFile(const std::string& file, const std::string& currentFolder);
// Whether the last component of `file` is kSettingsFileName.
bool hasSettingsFileName(const std::string& file);

// The settings folder in these surroundings, in this order:
//   0. the folder of the named settings file, when one is named (folderOfSettingsFile);
//   1. the program's folder, when an autodj.ini is there (a regular file, by the
//      visible-entry rule: a hidden or system entry is not there);
//   2. $XDG_CONFIG_HOME/kelvor when XDG_CONFIG_HOME is an absolute path (a relative or
//      empty one is ignored, as the XDG rules ask), else $HOME/.config/kelvor, whether
//      or not the file is there yet: that is where a user writes it;
//   3. the program's folder when neither variable gives a folder.
SettingsFolder settingsFolderIn(const SettingsSurroundings& surroundings);

// The surroundings of a program in `programFolder` in this process's environment
// (XDG_CONFIG_HOME, HOME, KELVOR_SETTINGS and the current folder).
SettingsSurroundings surroundingsOf(const std::string& programFolder);

// The settings folder of the running program in this process's environment.
SettingsFolder settingsFolder();

// The settings file in `folder`: folder/autodj.ini.
std::string styleSettingsPath(const std::string& folder);
// The cue file in `folder`: folder/CUE/cue.ini.
std::string cueSettingsPath(const std::string& folder);

}  // namespace kelvor
