#pragma once

#include <cstddef>
#include <string>

#include "platform/Paths.h"

namespace kelvor {

// Longest value the settings readers return.
inline constexpr std::size_t kSettingMaxLength = 254;

// The value of key in section of autodj.ini in programFolder, or the empty text when the
// file, the section or the key is not there. The file is read afresh at every call.
std::string ReadStyleSetting(const std::string& section, const std::string& key,
                             const std::string& programFolder = kelvor::programFolder());

// The same for CUE/cue.ini in programFolder.
std::string ReadCueSetting(const std::string& section, const std::string& key,
                           const std::string& programFolder = kelvor::programFolder());

}  // namespace kelvor
