#pragma once

#include <cstdint>

#include "tags/ByteWindow.h"
#include "tags/TrackInfo.h"

namespace kelvor {

// The tag stage: an ID3v2.3 tag at the start of the file (a 10-byte header: "ID3",
// major version 3, the tag size in four 7-bit groups), then its frames (a 4-byte id, a
// plain 32-bit big-endian size, two flag bytes, the data), from position 11 while the
// position is below the tag size. Stores the texts of the frames it knows into info
// and sets HasV2 when the scan reaches its end. Positions count from 1; returns the
// scan position, 0 without an ID3v2.3 tag. Bytes past the end of the file read as
// zero. On a failure it stops and returns the position it had reached.
std::int64_t readId3v2(ByteWindow& window, TrackInfo& info);

}  // namespace kelvor
