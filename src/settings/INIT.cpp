/*
 * Answers settings lookups by turning a folder into the path of its style or cue file and passing
 * that to the profile-string readers, with the empty text as default, so a missing key and an
 * empty value look the same.
 */
#include "settings/INIT.h"

#include <algorithm>

#include "settings/ProfileString.h"
#include "text/Blanks.h"

namespace kelvor {

namespace {

// One slot for the terminator, as the profile-string buffer had.
constexpr std::size_t kBufferSize = kSettingMaxLength + 1;

}  // namespace

std::string ReadStyleSetting(const std::string& section, const std::string& key,
                             const std::string& folder) {
    // A 300-byte value comes back as its first 254 bytes.
    return ReadProfileString(styleSettingsPath(folder), section, key, "", kBufferSize);
}

bool styleSettingIs(const std::string& section, const std::string& key, std::string_view word,
                    const std::string& folder) {
    const std::string value = ReadStyleSetting(section, key, folder);
    const auto sameLetter = [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    };
    // Only the value's letters are lowered, so "ON" matches "on", but no value matches a word
    // holding a capital.
    return std::ranges::equal(trimBlanks(value), word, sameLetter);
}

std::string ReadCueSetting(const std::string& section, const std::string& key,
                           const std::string& folder) {
    return ReadProfileString(cueSettingsPath(folder), section, key, "", kBufferSize);
}

ProfileSection readCueSection(const std::string& section, const std::string& folder) {
    return ReadProfileSection(cueSettingsPath(folder), section);
}

}  // namespace kelvor
