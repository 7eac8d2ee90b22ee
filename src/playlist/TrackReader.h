#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Paths.h"
#include "tags/IDTAG.h"
#include "tags/TrackInfo.h"

namespace kelvor {

// Reads what a song's audio file at `path` says about itself. `entry` is what the
// existence check (openVisibleEntry) has just found there, with the file open when it
// could be opened, so the reader asks the file system no second time and may take the
// open file; nullptr when no check was made (the build), and the reader's own open
// tells whether a file is there. The build and the load take one of these, the one
// trackReaderOf(readerKindSetting(folder)) gives unless a test gives another. A reader
// may throw: the build catches it per song.
using TrackReader = std::function<TrackInfo(const std::string& path, OpenedEntry* entry)>;

// The reader that autodj.ini in programFolder chooses: the classic one when section
// [kelvor], key reader, says "classic" (ASCII case aside, blanks around it trimmed);
// the full one for any other value, no value, or no file. Read afresh at every call,
// so the window and each command take the choice as it stands when they read songs.
ReaderKind readerKindSetting(const std::string& programFolder);

// readTrackInfo(kind) on the file at `path`: anything but a file gives the empty record.
TrackInfo readTrackFromFile(const std::string& path, OpenedEntry* entry, ReaderKind kind);

// readTrackFromFile with `kind` as a TrackReader.
TrackReader trackReaderOf(ReaderKind kind);

// The seconds of a track reader's playing-time text: "SS", "MM:SS" or "H:MM:SS" (each
// part decimal digits). nullopt for anything else, the empty text included.
std::optional<std::int64_t> secondsOfDuration(std::string_view duration);

// The playing time of a track in whole seconds, -1 when the reader found none.
std::int64_t secondsOfTrack(const TrackInfo& info);

}  // namespace kelvor
