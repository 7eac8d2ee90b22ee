#include "tags/MpegStream.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <span>

#include "tags/ByteOrder.h"
#include "tags/FormatHelpers.h"
#include "tags/MpegHeader.h"
#include "text/Cp1252.h"

namespace kelvor {

namespace {

// What one frame header says of its frame; length 0 for a header that is none.
struct FrameShape {
    std::uint8_t versionBits = 0;
    std::uint8_t layerBits = 0;
    std::int32_t sampleRate = 0;
    std::int16_t bitrate = 0;
    std::int32_t length = 0;
    std::int32_t samples = 0;
};

constexpr std::array<std::int32_t, 4> kBaseRates = {11025, 12000, 8000, 0};

// The frames after the first whose rates tell a constant rate from a variable one.
constexpr int kFramesCompared = 8;

// The bytes of a first frame that its Xing, Info or VBRI fields lie in.
constexpr std::size_t kFrameHead = 64;

FrameShape shapeOf(const std::uint8_t* h) {
    FrameShape shape;
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return shape;
    const int versionBits = (h[1] >> 3) & 3;
    const int layerBits = (h[1] >> 1) & 3;
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3)
        return shape;
    const bool mpeg1 = versionBits == 3;
    const int versionIndex = mpeg1 ? 1 : 2;
    const int layerCode = layerBits * 2;  // III 2, II 4, I 6
    const int multiplier = versionBits == 3 ? 4 : versionBits == 2 ? 2 : 1;
    shape.sampleRate = kBaseRates[rateIndex] * multiplier;
    shape.bitrate = BitrateTable[versionIndex + layerCode - 3][bitrateIndex];
    const int padding = (h[2] >> 1) & 1;
    const std::int64_t bps = std::int64_t{shape.bitrate} * 1000;
    if (layerBits == 3) {  // Layer I: slots of four bytes
        shape.samples = 384;
        shape.length = static_cast<std::int32_t>((12 * bps / shape.sampleRate + padding) * 4);
    } else if (layerBits == 2 || mpeg1) {  // Layer II, and Layer III of MPEG-1
        shape.samples = 1152;
        shape.length = static_cast<std::int32_t>(144 * bps / shape.sampleRate + padding);
    } else {  // Layer III at the lower rates
        shape.samples = 576;
        shape.length = static_cast<std::int32_t>(72 * bps / shape.sampleRate + padding);
    }
    shape.versionBits = static_cast<std::uint8_t>(versionBits);
    shape.layerBits = static_cast<std::uint8_t>(layerBits);
    return shape;
}

bool sameStream(const FrameShape& a, const FrameShape& b) {
    return b.length > 0 && a.versionBits == b.versionBits && a.layerBits == b.layerBits &&
           a.sampleRate == b.sampleRate;
}

// The bytes of side information after the header (and its CRC) in a Layer III frame.
std::int64_t sideInformationSize(const std::uint8_t* h) {
    const bool mpeg1 = ((h[1] >> 3) & 3) == 3;
    const bool mono = (h[3] >> 6) == 3;
    if (mpeg1) return mono ? 17 : 32;
    return mono ? 9 : 17;
}

// The Xing or "Info" header `at` bytes into the frame's first bytes, when it is there.
bool readXing(std::span<const std::uint8_t> head, std::size_t at, MpegStreamStart& start) {
    if (at + 16 > head.size()) return false;
    const std::uint8_t* x = head.data() + at;
    const bool xing = std::memcmp(x, "Xing", 4) == 0;
    if (!xing && std::memcmp(x, "Info", 4) != 0) return false;
    const std::uint32_t flags = bigEndian32(x + 4);
    std::size_t field = 8;
    if ((flags & 1) != 0) {
        start.frameCount = bigEndian32(x + field);
        field += 4;
    }
    if ((flags & 2) != 0) start.byteCount = bigEndian32(x + field);
    start.variable = xing;
    return true;
}

// A VBRI header 32 bytes after the frame header: "VBRI", version, delay, quality, the
// byte count and the frame count.
bool readVbri(std::span<const std::uint8_t> head, MpegStreamStart& start) {
    constexpr std::size_t kAt = 36;
    static_assert(kAt + 18 <= kFrameHead);
    const std::uint8_t* v = head.data() + kAt;
    if (std::memcmp(v, "VBRI", 4) != 0) return false;
    start.byteCount = bigEndian32(v + 10);
    start.frameCount = bigEndian32(v + 14);
    start.variable = true;
    return true;
}

// The frames of a stream whose rate varies, walked header to header from its first;
// where the walk meets something else before audioEnd, the rest is counted at the
// walked frames' mean size.
std::uint32_t countFrames(ByteWindow& window, const MpegStreamStart& start, std::int64_t audioEnd) {
    std::int64_t at = start.offset;
    std::int64_t count = 0;
    const std::uint8_t* first = window.peek(at, 4);
    if (first == nullptr) return 0;
    const FrameShape shape = shapeOf(first);
    while (at + 4 <= audioEnd) {
        const std::uint8_t* h = window.peek(at, 4);
        if (h == nullptr) break;
        const FrameShape frame = shapeOf(h);
        if (!sameStream(shape, frame)) break;
        ++count;
        at += frame.length;
    }
    const std::int64_t walked = at - start.offset;
    if (at < audioEnd && count > 0 && walked > 0) count += (audioEnd - at) * count / walked;
    return static_cast<std::uint32_t>(
        std::min<std::int64_t>(count, std::numeric_limits<std::uint32_t>::max()));
}

// The Xing or Info header of a Layer III frame (after the side information, and the
// CRC where a writer counted it), else a VBRI header, in the frame's first bytes.
bool readFirstFrameHeader(const std::uint8_t* h, const FrameShape& shape,
                          std::span<const std::uint8_t> head, MpegStreamStart& start) {
    if (shape.layerBits == 1) {
        const auto at = static_cast<std::size_t>(4 + sideInformationSize(h));
        if (readXing(head, at, start) || ((h[1] & 1) == 0 && readXing(head, at + 2, start)))
            return start.described = true;
    }
    return start.described = readVbri(head, start);
}

}  // namespace

MpegStreamStart findMpegStream(ByteWindow& window, std::int64_t from,
                               std::string_view decimalSeparator, TrackInfo& info) {
    MpegStreamStart start;
    const std::int64_t L = window.length();
    std::int64_t p = std::max<std::int64_t>(from, 0);
    FrameShape shape;
    std::array<std::uint8_t, 4> h{};
    // The frame's first bytes, which hold its Xing, Info or VBRI fields: copied before
    // the next frame's header is read, which may move the window past them.
    std::array<std::uint8_t, kFrameHead> head{};
    while (p + 4 <= L) {
        const auto hit = window.find(0xFF, p, L - 3);
        if (!hit) return start;
        p = *hit;
        if (p + 4 > L) break;
        const std::uint8_t* bytes = window.peek(p, 4);
        if (bytes == nullptr) return start;
        std::memcpy(h.data(), bytes, 4);
        shape = shapeOf(h.data());
        if (shape.length > 0) {
            const std::uint8_t* frame = window.peek(p, head.size());
            if (frame == nullptr) return start;
            std::memcpy(head.data(), frame, head.size());
            const std::int64_t next = p + shape.length;
            // A frame that names itself the stream's first (Xing, Info, VBRI) needs no
            // second one to confirm it.
            if (readFirstFrameHeader(h.data(), shape, head, start)) break;
            if (next + 4 > L) {
                if (next <= L) break;  // the last frame of the file
            } else {
                const std::uint8_t* after = window.peek(next, 4);
                if (after == nullptr) return start;
                if (sameStream(shape, shapeOf(after))) break;
            }
        }
        ++p;
    }
    if (p + 4 > L) return start;

    start.found = true;
    start.offset = p;
    start.sampleRate = shape.sampleRate;
    start.samplesPerFrame = shape.samples;
    start.bitrate = shape.bitrate;

    info.HeaderPos = p + 1;
    info.FileSize = FormatFileSize(L, decimalSeparator);
    decodeHeaderFields(h, info);
    for (std::string* text : {&info.Version, &info.Layer, &info.ModeExtension, &info.Emphasis})
        if (std::any_of(text->begin(), text->end(), [](char c) { return c < 0; }))
            *text = cp1252ToUtf8(*text);

    if (!start.described) {
        // Without a count, a rate that changes over the first frames is a variable one.
        // The frame after the first has been read; those after it only while the window
        // holds them, so a constant-rate song costs no read for the look.
        std::int64_t at = p + shape.length;
        for (int k = 0;
             k < kFramesCompared && at + 4 <= L && (k == 0 || window.holdsAlready(at, 4)); ++k) {
            const std::uint8_t* next = window.peek(at, 4);
            if (next == nullptr) break;
            const FrameShape later = shapeOf(next);
            if (!sameStream(shape, later)) break;
            if (later.bitrate != shape.bitrate) {
                start.unevenWithoutCount = true;
                start.variable = true;
                break;
            }
            at += later.length;
        }
    }
    info.Vbr = start.variable ? "Avec" : "Faux";
    return start;
}

void finishMpegStream(ByteWindow& window, MpegStreamStart start, std::int64_t audioEnd,
                      TrackInfo& info) {
    if (!start.found) return;
    const std::int64_t bytes = std::max<std::int64_t>(audioEnd - start.offset, 0);
    if (start.unevenWithoutCount) start.frameCount = countFrames(window, start, audioEnd);
    std::int64_t seconds = 0;
    if (start.frameCount > 0 && start.sampleRate > 0) {
        const std::int64_t samples = std::int64_t{start.frameCount} * start.samplesPerFrame;
        seconds = (2 * samples + start.sampleRate) / (2 * std::int64_t{start.sampleRate});
        if (start.variable) {
            // The mean rate over the stream's bytes, as its header counts them.
            const std::int64_t streamBytes = start.byteCount > 0 ? start.byteCount : bytes;
            const std::int64_t rate =
                (streamBytes * 8 * start.sampleRate + 500 * samples) / (1000 * samples);
            info.Bitrate = static_cast<std::int16_t>(
                std::min<std::int64_t>(rate, std::numeric_limits<std::int16_t>::max()));
        }
    } else if (start.bitrate > 0) {
        const std::int64_t bps = std::int64_t{start.bitrate} * 1000;
        seconds = (2 * bytes * 8 + bps) / (2 * bps);
    }
    info.Duration = FormatDuration(static_cast<std::int32_t>(
        std::min<std::int64_t>(seconds, std::numeric_limits<std::int32_t>::max())));
    info.Seconds = std::min<std::int64_t>(seconds, std::numeric_limits<std::int32_t>::max());
    info.HasHeader = true;
}

}  // namespace kelvor
