#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/File.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "playlist/Playlist.h"
#include "playlist/TrackReader.h"

namespace kelvor {

inline constexpr const char* kLoadDialogTitle = "KELVOR - Load a Playlist";
inline constexpr const char* kSaveDialogTitle = "KELVOR - Save this Playlist";
inline constexpr const char* kPlaylistFilter = "PlayList files (*.kvl)";
inline constexpr const char* kMissingFileTitle = "Error !!! This file do not exist...";
inline constexpr const char* kSaveQuestion = "Are you sure ?";
inline constexpr const char* kSaveQuestionTitle = "Save this PLAYSLIST";
inline constexpr const char* kImportedMarker = "*imported";

// What the two file commands keep between clicks.
struct PlaylistFileState {
    // The path last chosen in the open or the save dialog: proposed by the next one of
    // either. Empty before any choice, when the dialogs open in the program's folder.
    std::string lastChosenPath;
};

// What the commands need from around them.
struct PlaylistFileContext {
    Prompts& prompts;
    const SlotNames& slotNames;
    std::int64_t LibraryTotal = 0;
    std::string programFolder = {};             // where the dialogs open before any choice
    TrackReader readTrack = readTrackFromFile;  // given the load's own existence check
    FileWriter* writer = nullptr;               // nullptr: the POSIX calls
    ReplaceOptions replace{};
};

// What the window shows after a command, beside the playlist state.
struct FileCommandOutcome {
    // The new window caption, when the command set one.
    std::optional<std::string> caption;
};

// The Click of cmdOPEN ("LOAD"): asks for a playlist file and appends one row per line
// that names an existing file (one message per line that does not). Cancel changes
// nothing. A file that cannot be read, or a line that names a file but holds no path
// separator, ends the load with one message giving the path and the reason; rows
// appended before it stay and are renumbered, and the caption is left as it was.
FileCommandOutcome cmdOPEN_Click(Playlist& playlist, PlaylistFileState& state,
                                 const PlaylistFileContext& context);

// The Click of cmdSAVE ("SAVE"): after "Are you sure ?", puts a sorted table back in
// its own order, asks for a file and replaces it by the FilePath of every row, one per
// line. A path holding a line break is left out and named in one message. The old
// file is lost only to a complete new one; a failure shows the path and the reason and
// leaves the caption as it was.
FileCommandOutcome cmdSAVE_Click(Playlist& playlist, PlaylistFileState& state,
                                 const PlaylistFileContext& context);

}  // namespace kelvor
