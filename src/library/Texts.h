#pragma once

// Every text that the library shows: the name of a category without a folder and the
// make button's caption after the quota total.

namespace kelvor {

inline constexpr const char* kNoFolderCategoryName = "?";
inline constexpr const char* kMakeButtonSuffix = " song(s) to ADD";

}  // namespace kelvor
