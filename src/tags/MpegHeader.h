#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "tags/ByteWindow.h"
#include "tags/TrackInfo.h"

namespace kelvor {

// Bit rates in kbit/s by row (version index + layer code - 3: MPEG-1 Layer III,
// MPEG-2/2.5 Layer III, MPEG-1 Layer II, MPEG-2/2.5 Layer II, MPEG-1 Layer I,
// MPEG-2/2.5 Layer I) and by the header's bit-rate index.
extern const std::int16_t BitrateTable[6][16];

// The header fields of the four header bytes h, as display texts (Windows-1252).
void decodeHeaderFields(const std::array<std::uint8_t, 4>& h, TrackInfo& info);

// The header stage: finds the first MPEG audio frame header from scanPosition (1 when
// that is 0), decodes it into the header fields of info and works out the playing
// time, from the file's length or from a Xing header 36 bytes after the frame header.
// On a failure it stops; the fields set so far stay and HasHeader stays false.
void readMpegHeader(ByteWindow& window, std::int64_t scanPosition,
                    std::string_view decimalSeparator, TrackInfo& info);

}  // namespace kelvor
