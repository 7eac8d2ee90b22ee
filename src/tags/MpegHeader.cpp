#include "tags/MpegHeader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "tags/FormatHelpers.h"
#include "tags/IntMath.h"

namespace kelvor {

// Entries 1-14 are ISO/IEC 11172-3 (MPEG-1) and ISO/IEC 13818-3 (the lower sampling
// rates of MPEG-2, also used by MPEG-2.5), which give Layers II and III one table.
// Index 0 (free format) gives no rate to compute with and index 15 is forbidden: both
// are 0, so no playing time is made up from them.
const std::int16_t BitrateTable[6][16] = {
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
};

namespace {

// Display texts are Windows-1252, like every text of the record.
constexpr const char* kReserved = "R\xE9serv\xE9";

struct VersionInfo {
    const char* text;
    int index;
    int multiplier;
};
constexpr std::array<VersionInfo, 4> kVersions = {{
    {"2.5", 2, 1},
    {kReserved, 0, 0},
    {"2.0", 2, 2},
    {"1.0", 1, 4},
}};

struct LayerInfo {
    const char* text;
    int code;
    int extensionKind;
};
constexpr std::array<LayerInfo, 4> kLayers = {{
    {kReserved, 0, 0},
    {"III", 2, 1},
    {"II", 4, 2},
    {"I", 6, 2},
}};

constexpr std::array<std::int32_t, 4> kBaseRates = {11025, 12000, 8000, 0};
constexpr std::array<const char*, 4> kChannelModes = {"Stereo", "Joint St", "Double Ch", "Mono"};
constexpr std::array<const char*, 4> kStereoExtensions = {
    "Stereo : OFF - MS Stereo : OFF",
    "Stereo : ON - MS Stereo : OFF",
    "Stereo : OFF - MS Stereo : ON",
    "Stereo : ON - MS Stereo : ON",
};
constexpr std::array<const char*, 4> kEmphases = {"Sans", "50/15 ms", kReserved, "CCITT j. 17"};

const char* yesNo(bool yes) {
    return yes ? "Oui" : "Non";
}

// a / b to the nearest whole number, a half to the even neighbour (a >= 0, b > 0).
std::int64_t roundHalfEven(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    const std::int64_t twice = 2 * (a % b);
    if (twice > b || (twice == b && q % 2 != 0)) return q + 1;
    return q;
}

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

struct HeaderSearch {
    std::int64_t position;  // of the 0xFF, from 1; past the last byte when not found
    bool found;
};

// The first 0xFF followed by a nonzero byte at positions from `from` up to length - 1;
// nullopt when the bytes cannot be read.
std::optional<HeaderSearch> findFrameHeader(ByteWindow& window, std::int64_t from,
                                            std::int64_t length) {
    std::int64_t p = from;
    while (p <= length - 1) {
        // Positions count from 1, the window's offsets from 0.
        const auto hit = window.find(0xFF, p - 1, length - 1);
        if (!hit) return std::nullopt;
        p = *hit + 1;
        if (p > length - 1) break;
        const std::uint8_t* next = window.peek(p, 3);
        if (next == nullptr) return std::nullopt;
        if (next[0] != 0) return HeaderSearch{p, true};
        ++p;
    }
    return HeaderSearch{p, false};
}

// The Xing test on the twelve bytes 36 after the frame header, for a stream of `bits`
// bits from the header on: without "Xing" there, Vbr is "Faux"; with it, Vbr is
// "Avec", the playing time is the frame count (its last three bytes) at 38 frames a
// second, less one, and the bit rate is the bits over that time. False where the
// stage stops without a header: a time of 0 seconds, a bit count beyond 32 bits, or a
// rate beyond 16 bits (the time stays set).
bool applyXingHeader(const std::array<std::uint8_t, 12>& xing, std::int64_t bits, TrackInfo& info,
                     std::int64_t& shownSeconds) {
    info.Vbr = "Faux";
    if (std::memcmp(xing.data(), "Xing", 4) != 0) return true;
    info.Vbr = "Avec";
    const std::int32_t frames = xing[9] * 65536 + xing[10] * 256 + xing[11];
    const std::int32_t seconds = frames / 38 - 1;
    info.Duration = FormatDuration(seconds);
    shownSeconds = seconds;
    if (seconds == 0 || bits > kInt32Max) return false;
    const std::int64_t rate = floorDiv(bits, std::int64_t{1000} * seconds);
    if (rate < std::numeric_limits<std::int16_t>::min() ||
        rate > std::numeric_limits<std::int16_t>::max()) {
        return false;
    }
    info.Bitrate = static_cast<std::int16_t>(rate);
    return true;
}

}  // namespace

void decodeHeaderFields(const std::array<std::uint8_t, 4>& h, TrackInfo& info) {
    const VersionInfo& version = kVersions[(h[1] >> 3) & 3];
    info.Version = version.text;
    const LayerInfo& layer = kLayers[(h[1] >> 1) & 3];
    info.Layer = layer.text;
    info.Protection = yesNo((h[1] & 0x01) == 0);
    if (version.index == 0 || layer.code == 0) {
        info.Bitrate = 999;
    } else {
        info.Bitrate = BitrateTable[version.index + layer.code - 3][(h[2] & 0xF0) / 16];
    }
    info.SampleRate = kBaseRates[(h[2] >> 2) & 3] * version.multiplier;
    info.Padding = yesNo((h[2] & 0x02) != 0);
    info.PrivateBit = yesNo((h[2] & 0x01) != 0);
    info.ChannelMode = kChannelModes[h[3] >> 6];
    const int extension = (h[3] >> 4) & 3;
    switch (layer.extensionKind) {
        case 0:
            info.ModeExtension = "Erreur";
            break;
        case 1:
            info.ModeExtension = kStereoExtensions[extension];
            break;
        default:
            info.ModeExtension = "Bandes " + std::to_string(4 * (extension + 1)) + " \xE0 31";
            break;
    }
    info.Copyrighted = yesNo((h[3] & 0x08) != 0);
    info.OriginalBit = yesNo((h[3] & 0x04) != 0);
    info.Emphasis = kEmphases[h[3] & 3];
}

void readMpegHeader(ByteWindow& window, std::int64_t scanPosition,
                    std::string_view decimalSeparator, TrackInfo& info) {
    const std::int64_t L = window.length();
    if (L < 0) return;

    const auto search = findFrameHeader(window, scanPosition == 0 ? 1 : scanPosition, L);
    if (!search) return;
    const std::int64_t p = search->position;
    info.HeaderPos = p;
    if (!search->found) return;

    // The header and the bytes of the Xing test, positions p + 36 to p + 47.
    std::array<std::uint8_t, 4> h{};
    std::array<std::uint8_t, 12> xing{};
    const std::uint8_t* bytes = window.peek(p - 1, h.size());
    if (bytes == nullptr) return;
    std::memcpy(h.data(), bytes, h.size());
    bytes = window.peek(p + 35, xing.size());
    if (bytes == nullptr) return;
    std::memcpy(xing.data(), bytes, xing.size());

    info.FileSize = FormatFileSize(L, decimalSeparator);
    decodeHeaderFields(h, info);

    // Constant rate: the bits from the header on, over the bit rate. The bit count
    // must fit 32 bits.
    const std::int64_t bits = (L - p) * 8;
    std::int64_t shownSeconds = -1;  // what Duration shows
    if (info.Bitrate != 0) {
        if (bits > kInt32Max) return;
        const std::int64_t seconds = roundHalfEven(bits / 1000, info.Bitrate);
        info.Duration = FormatDuration(static_cast<std::int32_t>(seconds));
        shownSeconds = seconds;
    }

    if (!applyXingHeader(xing, bits, info, shownSeconds)) return;
    // A Xing count below 38 frames shows a time below zero: none.
    info.Seconds = std::max<std::int64_t>(shownSeconds, -1);
    info.HasHeader = true;
}

}  // namespace kelvor
