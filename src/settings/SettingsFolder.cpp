/*
 * Decides which folder the settings are read from and builds the paths of the files in it.
 * settingsFolder() gathers the program's folder, the environment and the current folder through
 * surroundingsOf(), then leaves the choice to settingsFolderIn(), which takes the environment only
 * from its argument but does look on disk for the program's own settings file.
 */
#include "settings/SettingsFolder.h"

#include <cstdlib>

#include "platform/Paths.h"

namespace kelvor {

namespace {

std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    // Copied, since a later change to the environment may invalidate the pointer getenv() gave.
    return std::string(value);
}

bool isAbsolute(const std::optional<std::string>& path) {
    return path && !path->empty() && path->front() == kPathSeparator;
}

// "/" becomes the empty text, so that joining a name to it gives "/name".
std::string withoutTrailingSeparators(std::string path) {
    while (!path.empty() && path.back() == kPathSeparator) path.pop_back();
    return path;
}

}  // namespace

std::string styleSettingsPath(const std::string& folder) {
    return folder + kPathSeparator + kSettingsFileName;
}

std::string cueSettingsPath(const std::string& folder) {
    return folder + kPathSeparator + "CUE" + kPathSeparator + "cue.ini";
}

std::string folderOfSettingsFile(const std::string& file, const std::string& currentFolder) {
    // The ".." cancels the file's own name: "sets/autodj.ini" against "/home" gives "/home/sets".
    return absoluteNormal(file + kPathSeparator + "..", currentFolder);
}

bool hasSettingsFileName(const std::string& file) {
    const std::string normal = lexicallyNormal(file);
    const auto cut = normal.find_last_of(kPathSeparator);
    return normal.substr(cut == std::string::npos ? 0 : cut + 1) == kSettingsFileName;
}

SettingsFolder settingsFolderIn(const SettingsSurroundings& surroundings) {
    using Source = SettingsFolder::Source;
    // A named file wins without a test that it exists or has the expected name;
    // hasSettingsFileName() is there for callers to ask.
    if (surroundings.settingsFile && !surroundings.settingsFile->empty())
        return {folderOfSettingsFile(*surroundings.settingsFile, surroundings.currentFolder),
                Source::Named};
    const std::string& program = surroundings.programFolder;
    if (visibleEntryKind(styleSettingsPath(program)) == EntryKind::File)
        return {program, Source::BesideProgram};
    std::optional<std::string> configHome;
    if (isAbsolute(surroundings.xdgConfigHome)) {
        configHome = surroundings.xdgConfigHome;
    } else if (isAbsolute(surroundings.home)) {
        // A HOME of "/" is stripped to the empty text, which gives "/.config" and not "//.config".
        configHome = withoutTrailingSeparators(*surroundings.home) + kPathSeparator + ".config";
    }
    // BesideProgram is therefore no proof that the program's folder holds a settings file.
    if (!configHome) return {program, Source::BesideProgram};
    return {withoutTrailingSeparators(*configHome) + kPathSeparator + "kelvor", Source::UserConfig};
}

SettingsSurroundings surroundingsOf(const std::string& programFolder) {
    const std::string current = currentFolder();
    return {programFolder, environmentValue("XDG_CONFIG_HOME"), environmentValue("HOME"),
            environmentValue("KELVOR_SETTINGS"),
            current.empty() ? std::string(1, kPathSeparator) : current};
}

SettingsFolder settingsFolder() {
    return settingsFolderIn(surroundingsOf(programFolder()));
}

}  // namespace kelvor
