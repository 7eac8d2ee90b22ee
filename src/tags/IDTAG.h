#pragma once

#include <string>
#include <string_view>

#include "platform/Paths.h"
#include "tags/ByteSource.h"
#include "tags/FormatHelpers.h"
#include "tags/TrackInfo.h"

namespace kelvor {

// Reads what the audio file at path says about itself: its ID3v2.3 tag, its first MPEG
// audio frame header and its ID3v1 tag. Always returns a record: a missing, hidden or
// system file (and a folder) gives the empty record, unopened; anything else gives what
// the three stages could read, each going on after the failure of one before. The
// file is closed before the call returns. FileSize uses the C locale's decimal
// separator. The path is resolved once: the open gives the existence answer (see
// openVisibleEntry). `found`, when given, receives what was at the path.
TrackInfo ReadTrackInfo(const std::string& path, EntryKind* found = nullptr);

// The same for a path whose existence check the caller has made already: `entry` is
// what visibleEntry(path) gave.
TrackInfo ReadTrackInfo(const std::string& path, const VisibleEntry& entry);
// The same after openVisibleEntry(path) gave `opened`: its open file is read (and
// taken) when it has one, so the path is resolved no second time.
TrackInfo ReadTrackInfo(const std::string& path, OpenedEntry& opened);

// The three stages over the bytes of a source.
TrackInfo ReadTrackInfo(ByteSource& source, std::string_view decimalSeparator);
TrackInfo ReadTrackInfo(ByteSource& source);  // with localeDecimalSeparator()

}  // namespace kelvor
