#pragma once

#include <cstdint>

#include "tags/ByteWindow.h"
#include "tags/TrackInfo.h"

namespace kelvor {

// An ID3v2 tag of version 2.2, 2.3 or 2.4 at the start of the file, read into the tag
// fields of info as UTF-8: three-letter frames with six-byte headers (2.2), plain
// 32-bit frame sizes (2.3) or sync-safe ones (2.4, with the plain form some writers put
// there recognised by where the next frame stands), the extended header skipped by its
// size, a footer, unsynchronisation of the whole tag (2.2, 2.3) or of a frame (2.4,
// with its data length indicator), compressed or encrypted frames skipped. The first
// frame of an id gives its field, except that a comment without a description wins
// over one with. Year is TYER, else the year of TDRC. HasV2 is set for a tag whose
// header holds. Returns the offset (from 0) just past the tag and any tag that directly
// follows it: where the audio may start; 0 without a tag.
std::int64_t readId3v2Full(ByteWindow& window, TrackInfo& info);

}  // namespace kelvor
