#include "settings/INIT.h"

#include "settings/ProfileString.h"

namespace kelvor {

namespace {

// One slot for the terminator, as the profile-string buffer had.
constexpr std::size_t kBufferSize = kSettingMaxLength + 1;

}  // namespace

std::string ReadStyleSetting(const std::string& section, const std::string& key,
                             const std::string& programFolder) {
    const std::string path = programFolder + kPathSeparator + "autodj.ini";
    return ReadProfileString(path, section, key, "", kBufferSize);
}

std::string ReadCueSetting(const std::string& section, const std::string& key,
                           const std::string& programFolder) {
    const std::string path = programFolder + kPathSeparator + "CUE" + kPathSeparator + "cue.ini";
    return ReadProfileString(path, section, key, "", kBufferSize);
}

}  // namespace kelvor
