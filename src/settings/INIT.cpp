/*
 * Reads settings from autodj.ini in the program folder and from cue.ini in its CUE subfolder.
 * Single values come back cut to 254 bytes, the buffer size of 255 less one for the terminator.
 */
#include "settings/INIT.h"

#include "settings/ProfileString.h"

namespace kelvor {

namespace {

// One slot for the terminator, as the profile-string buffer had.
constexpr std::size_t kBufferSize = kSettingMaxLength + 1;

std::string cuePath(const std::string& programFolder) {
    return programFolder + kPathSeparator + "CUE" + kPathSeparator + "cue.ini";
}

}  // namespace

std::string ReadStyleSetting(const std::string& section, const std::string& key,
                             const std::string& programFolder) {
    const std::string path = programFolder + kPathSeparator + "autodj.ini";
    return ReadProfileString(path, section, key, "", kBufferSize);
}

std::string ReadCueSetting(const std::string& section, const std::string& key,
                           const std::string& programFolder) {
    return ReadProfileString(cuePath(programFolder), section, key, "", kBufferSize);
}

ProfileSection readCueSection(const std::string& section, const std::string& programFolder) {
    // The section holds its own copy of the names and values, so its lookups do not touch the file
    // again.
    return ReadProfileSection(cuePath(programFolder), section);
}

}  // namespace kelvor
