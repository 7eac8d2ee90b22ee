#pragma once

// Every text that the playlist commands show: their questions and messages with their
// titles, the texts of the labels over the table, and the pieces of the window caption.

namespace kelvor {

// The window caption: the program's name, then " - " and the library's song count,
// then " - " and what the playlist is.
inline constexpr const char* kProgramCaption = "Kelvor PLAY LIST MAKER";
inline constexpr const char* kCaptionSeparator = " - ";
inline constexpr const char* kCaptionSongsSuffix = " song(s)";
inline constexpr const char* kNoPlayList = "no play list";

inline constexpr const char* kAreYouSure = "Are you sure ?";
inline constexpr const char* kClearQuestionTitle = "Clear this PLAYSLIST";
inline constexpr const char* kShakeQuestionTitle = "Shake this PLAYSLIST";

// The title of the error message for a drawn song that could not be read or added.
inline constexpr const char* kBuildErrorTitle = "Error ! Check this file...";

// lblGRID: the table's row count after this text, or the text of an emptied table.
inline constexpr const char* kSongsInPlaylist = "Song(s) in this PLAYLIST : ";
inline constexpr const char* kEmptyPlaylist = "Empty Playlist";

// lblCAT: the category's name, " : ", its row count, " song(s)".
inline constexpr const char* kCategoryCountSeparator = " : ";
inline constexpr const char* kCategorySongsSuffix = " song(s)";

}  // namespace kelvor
