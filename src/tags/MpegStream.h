#pragma once

#include <cstdint>
#include <string_view>

#include "tags/ByteWindow.h"
#include "tags/TrackInfo.h"

namespace kelvor {

// The first MPEG audio frame of a stream, as the full reader finds it.
struct MpegStreamStart {
    bool found = false;
    std::int64_t offset = 0;  // of the frame header, from 0
    std::int32_t sampleRate = 0;
    std::int32_t samplesPerFrame = 0;
    std::int16_t bitrate = 0;  // of the first frame, kbit/s
    // From a Xing, "Info" or VBRI header in the first frame; 0 when it gives none.
    std::uint32_t frameCount = 0;
    std::uint32_t byteCount = 0;
    bool variable = false;   // a Xing or VBRI header: the rate varies
    bool described = false;  // the first frame holds a Xing, Info or VBRI header
    // No such header gives a frame count, and the first frames' rates differ: the time
    // takes a count of the frames.
    bool unevenWithoutCount = false;
};

// Finds the first frame header at or after `from` (an offset from 0) whose frame is
// followed by another header of the same stream where its length says, or by the end
// of the file, so a stray sync in junk or in a tag is passed over; a header with a
// reserved version, layer or rate, a free-format or forbidden bit rate is none. Reads
// the Xing or "Info" header at the distance the version and channel mode give (after
// the side information) and a VBRI header 32 bytes after the frame header. Sets the
// header fields of info (as UTF-8) but Duration and, for a variable rate, Bitrate:
// finishMpegStream works them out once the end of the audio is known.
MpegStreamStart findMpegStream(ByteWindow& window, std::int64_t from,
                               std::string_view decimalSeparator, TrackInfo& info);

// The playing time, to the nearest second, of the stream that starts as `start` says
// and whose audio ends at offset audioEnd: frames x samples per frame / sample rate
// with a frame count (counted along the stream where its rate varies and no header
// gives the count), else the bytes over the first frame's bit rate. For a variable
// rate, Bitrate becomes the mean rate. HasHeader is set.
void finishMpegStream(ByteWindow& window, MpegStreamStart start, std::int64_t audioEnd,
                      TrackInfo& info);

}  // namespace kelvor
