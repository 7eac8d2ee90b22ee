#pragma once

#include <functional>
#include <string>

#include "platform/Paths.h"
#include "tags/TrackInfo.h"

namespace kelvor {

// Reads what a song's audio file at `path` says about itself; `entry` is what the
// existence check (visibleEntry) found there, so the reader asks the file system no
// second time. The build and the load take one of these, readTrackFromFile unless a
// test gives another. A reader may throw: the build catches it per song.
using TrackReader = std::function<TrackInfo(const std::string& path, const VisibleEntry& entry)>;

// ReadTrackInfo on the file at `path`: anything but a file gives the empty record.
TrackInfo readTrackFromFile(const std::string& path, const VisibleEntry& entry);

}  // namespace kelvor
