#include "settings/INIT.h"

#include "settings/ProfileString.h"

namespace kelvor {

namespace {

// One slot for the terminator, as the profile-string buffer had.
constexpr std::size_t kBufferSize = kSettingMaxLength + 1;

}  // namespace

std::string ReadStyleSetting(const std::string& section, const std::string& key,
                             const std::string& folder) {
    return ReadProfileString(styleSettingsPath(folder), section, key, "", kBufferSize);
}

std::string ReadCueSetting(const std::string& section, const std::string& key,
                           const std::string& folder) {
    return ReadProfileString(cueSettingsPath(folder), section, key, "", kBufferSize);
}

ProfileSection readCueSection(const std::string& section, const std::string& folder) {
    return ReadProfileSection(cueSettingsPath(folder), section);
}

}  // namespace kelvor
