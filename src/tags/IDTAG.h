#pragma once

#include <string>
#include <string_view>

#include "platform/Paths.h"
#include "tags/ByteSource.h"
#include "tags/FormatHelpers.h"
#include "tags/TrackInfo.h"

namespace kelvor {

// The two track readers. Classic: an ID3v2.3 tag read byte for byte (Windows-1252),
// the first 0xFF after it taken for the frame header, a Xing header 36 bytes on, and
// ID3v1 kept apart. Full: ID3v2.2, 2.3 and 2.4 with every text encoding decoded to
// UTF-8, ID3v1 where ID3v2 has no artist or title, a frame header confirmed by the
// next one, Xing/Info and VBRI headers where the stream puts them.
enum class ReaderKind { Full, Classic };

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

// The same calls with the reader chosen: ReadTrackInfo is readTrackInfo with
// ReaderKind::Classic. The full reader's empty record (anything but a file) has Utf8
// set like every record it gives.
TrackInfo readTrackInfo(ReaderKind kind, const std::string& path, EntryKind* found = nullptr);
TrackInfo readTrackInfo(ReaderKind kind, const std::string& path, const VisibleEntry& entry);
TrackInfo readTrackInfo(ReaderKind kind, const std::string& path, OpenedEntry& opened);
TrackInfo readTrackInfo(ReaderKind kind, ByteSource& source, std::string_view decimalSeparator);
TrackInfo readTrackInfo(ReaderKind kind, ByteSource& source);

}  // namespace kelvor
