#pragma once

#include <optional>
#include <string>

namespace kelvor {

// The folder whose autodj.ini and CUE/cue.ini the window and every command read, and
// why it was chosen.
struct SettingsFolder {
    enum class Source {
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
};

// The settings folder in these surroundings, in this order:
//   1. the program's folder, when an autodj.ini is there (a regular file, by the
//      visible-entry rule: a hidden or system entry is not there);
//   2. $XDG_CONFIG_HOME/kelvor when XDG_CONFIG_HOME is an absolute path (a relative or
//      empty one is ignored, as the XDG rules ask), else $HOME/.config/kelvor, whether
//      or not the file is there yet: that is where a user writes it;
//   3. the program's folder when neither variable gives a folder.
// A settings file named on the command line would come before all three; the callers
// that take one pass it by themselves and never ask here.
SettingsFolder settingsFolderIn(const SettingsSurroundings& surroundings);

// The surroundings of a program in `programFolder` in this process's environment.
SettingsSurroundings surroundingsOf(const std::string& programFolder);

// The settings folder of the running program in this process's environment.
SettingsFolder settingsFolder();

// The settings file in `folder`: folder/autodj.ini.
std::string styleSettingsPath(const std::string& folder);
// The cue file in `folder`: folder/CUE/cue.ini.
std::string cueSettingsPath(const std::string& folder);

}  // namespace kelvor
