#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "settings/ProfileString.h"
#include "settings/SettingsFolder.h"

namespace kelvor {

// Longest value the settings readers return.
inline constexpr std::size_t kSettingMaxLength = 254;

// The value of key in section of autodj.ini in `folder` (by default the settings folder that
// settingsFolder() finds), or the empty text when the
// file, the section or the key is not there. The file is read afresh at every call.
std::string ReadStyleSetting(const std::string& section, const std::string& key,
                             const std::string& folder = kelvor::settingsFolder().folder);

// Whether the value of key in section of autodj.ini in `folder` is `word` (in lower
// case), ASCII letters in any case, blanks around it aside: a switch of [kelvor].
bool styleSettingIs(const std::string& section, const std::string& key, std::string_view word,
                    const std::string& folder);

// The same for CUE/cue.ini in folder.
std::string ReadCueSetting(const std::string& section, const std::string& key,
                           const std::string& folder = kelvor::settingsFolder().folder);

// Section `section` of CUE/cue.ini in folder, read once, for a scan that looks up
// every song: readCueSection(s, folder).hasValue(key) is !ReadCueSetting(s, key,
// folder).empty(), and an edit to the file shows in the next section read.
ProfileSection readCueSection(const std::string& section,
                              const std::string& folder = kelvor::settingsFolder().folder);

}  // namespace kelvor
