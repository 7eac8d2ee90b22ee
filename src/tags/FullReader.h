#pragma once

#include <string_view>

#include "tags/ByteSource.h"
#include "tags/TrackInfo.h"

namespace kelvor {

// The full reader over the bytes of a source; every text of the record is UTF-8.
TrackInfo readFullTrackInfo(ByteSource& source, std::string_view decimalSeparator);

}  // namespace kelvor
