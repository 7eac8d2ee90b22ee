#include "settings/SettingsFolder.h"

#include <cstdlib>

#include "platform/Paths.h"

namespace kelvor {

namespace {

std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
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
    return folder + kPathSeparator + "autodj.ini";
}

std::string cueSettingsPath(const std::string& folder) {
    return folder + kPathSeparator + "CUE" + kPathSeparator + "cue.ini";
}

SettingsFolder settingsFolderIn(const SettingsSurroundings& surroundings) {
    using Source = SettingsFolder::Source;
    const std::string& program = surroundings.programFolder;
    if (visibleEntryKind(styleSettingsPath(program)) == EntryKind::File)
        return {program, Source::BesideProgram};
    std::optional<std::string> configHome;
    if (isAbsolute(surroundings.xdgConfigHome)) {
        configHome = surroundings.xdgConfigHome;
    } else if (isAbsolute(surroundings.home)) {
        configHome = withoutTrailingSeparators(*surroundings.home) + kPathSeparator + ".config";
    }
    if (!configHome) return {program, Source::BesideProgram};
    return {withoutTrailingSeparators(*configHome) + kPathSeparator + "kelvor", Source::UserConfig};
}

SettingsSurroundings surroundingsOf(const std::string& programFolder) {
    return {programFolder, environmentValue("XDG_CONFIG_HOME"), environmentValue("HOME")};
}

SettingsFolder settingsFolder() {
    return settingsFolderIn(surroundingsOf(programFolder()));
}

}  // namespace kelvor
