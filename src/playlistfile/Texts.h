#pragma once

#include <cstddef>
#include <string>

#include "playlist/Texts.h"

// Every text that the playlist file commands show: the dialogs' titles and filter, the
// questions and messages, and the caption's mark of a loaded file.

namespace kelvor {

inline constexpr const char* kLoadDialogTitle = "KELVOR - Load a Playlist";
inline constexpr const char* kSaveDialogTitle = "KELVOR - Save this Playlist";
inline constexpr const char* kPlaylistFilter = "PlayList files (*.kvl)";
inline constexpr const char* kM3u8Filter = "M3U8 playlists (*.m3u8)";
// The filters of the two dialogs, the default first, as Prompts takes them.
inline constexpr const char* kSaveFilters =
    "PlayList files (*.kvl);;M3U8 playlists (*.m3u8);;PLS and XSPF playlists (*.pls *.xspf)";
inline constexpr const char* kLoadFilters =
    "PlayList files (*.kvl);;M3U, PLS and XSPF playlists (*.m3u *.m3u8 *.pls *.xspf)";
inline constexpr const char* kMissingFileTitle = "Error !!! This file do not exist...";
inline constexpr const char* kSaveQuestion = kAreYouSure;
inline constexpr const char* kSaveQuestionTitle = "Save this PLAYSLIST";
inline constexpr const char* kImportedMarker = "*imported";

// The message for line `lineNumber` (from 1) of the playlist file `path`, shown as
// `lineText`, that holds no path separator.
inline std::string noSeparatorMessage(const std::string& path, std::size_t lineNumber,
                                      const std::string& lineText) {
    return path + ": line " + std::to_string(lineNumber) + " (" + lineText +
           ") holds no path separator; the load stops there";
}

// The message for line `lineNumber` of the playlist file `path`, shown as `lineText`,
// that is too long to be kept whole, where the load has to keep every song.
inline std::string uncutLineMessage(const std::string& path, std::size_t lineNumber,
                                    const std::string& lineText) {
    return path + ": line " + std::to_string(lineNumber) + " (" + lineText +
           ") is too long to be a path and cannot be kept; the load stops there";
}

// The message for a line of the playlist file `path` that names no existing file and
// is kept as the path `kept`.
inline std::string keptMissingMessage(const std::string& path, std::size_t lineNumber,
                                      const std::string& kept) {
    return path + ": line " + std::to_string(lineNumber) + ": kept as its path: " + kept;
}

// The first line of the message of a save that has to write every song and cannot.
inline std::string notEverySongMessage(const std::string& path) {
    return "Nothing was saved to " + path +
           ": every song has to be kept, and the path of these holds a line break.";
}

// The first line of the message of a save that would have written no song at all.
inline std::string nothingSavedMessage(const std::string& path) {
    return "Nothing was saved to " + path + ": the path of every song holds a line break.";
}

// The first line of the message that lists the songs a save left out.
inline constexpr const char* kUnsavedSongsHeading =
    "These songs were not saved: their path holds a line break.";

}  // namespace kelvor
