#pragma once

#include "tags/ByteWindow.h"
#include "tags/TrackInfo.h"

namespace kelvor {

// The trailer stage: an ID3v1 tag in the last 128 bytes of the file ("TAG" in any
// case, title 30, artist 30, album 30, year 4, comment 28, one dropped byte, the track
// byte, the genre byte). The texts are kept as stored, padding included.
void readId3v1(ByteWindow& window, TrackInfo& info);

}  // namespace kelvor
