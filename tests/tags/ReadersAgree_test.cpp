#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tags/TagsTestUtil.h"
#include "text/Cp1252.h"

namespace kelvor::test {
namespace {

// The songs on which the classic and the full reader must give the same record: an
// ID3v2.3 tag whose text frames are in encoding 0 (printable Windows-1252, no NUL, no
// space at either end, no ")" in TCON, each id once, COMM and WXXX without a
// description), unknown frames now and then, maybe padding; right after it a constant
// rate stream of valid frames with no Xing, Info or VBRI header; no ID3v1 tag.
struct AgreeingSong {
    Bytes bytes;
    std::vector<std::pair<std::string TrackInfo::*, std::string>> texts;  // as written
};

struct TextFrameKind {
    const char* id;
    std::string TrackInfo::*field;
};

constexpr TextFrameKind kTextFrames[] = {
    {"TIT2", &TrackInfo::Title},
    {"TPE1", &TrackInfo::Artist},
    {"TALB", &TrackInfo::Album},
    {"TYER", &TrackInfo::Year},
    {"COMM", &TrackInfo::Comment},
    {"TRCK", &TrackInfo::Track},
    {"TCON", &TrackInfo::Genre},
    {"TCOM", &TrackInfo::Composer},
    {"TOPE", &TrackInfo::OriginalArtist},
    {"TCOP", &TrackInfo::Copyright},
    {"WXXX", &TrackInfo::Url},
    {"TENC", &TrackInfo::EncodedBy},
};

// The bit rate (kbit/s) that header h names.
int kbpsOf(const Bytes& h) {
    static constexpr int kBitrates[2][3][16] = {
        // MPEG-1: Layer III, II, I
        {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
         {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}},
        // MPEG-2 and 2.5: Layer III, II, I
        {{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}},
    };
    const bool mpeg1 = ((h[1] >> 3) & 3) == 3;
    const int layer = (h[1] >> 1) & 3;  // III 1, II 2, I 3
    return kBitrates[mpeg1 ? 0 : 1][layer - 1][h[2] >> 4];
}

// The length of the frame that header h starts, by the layer's formula: Layer I counts
// four-byte slots, Layer II and MPEG-1 Layer III 1152 samples, MPEG-2 and 2.5 Layer
// III 576.
std::size_t frameLength(const Bytes& h) {
    static constexpr int kRates[4][3] = {
        {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    const int version = (h[1] >> 3) & 3;
    const int layer = (h[1] >> 1) & 3;
    const std::int64_t bps = std::int64_t{1000} * kbpsOf(h);
    const int rate = kRates[version][(h[2] >> 2) & 3];
    const int padding = (h[2] >> 1) & 1;
    if (layer == 3) return static_cast<std::size_t>((12 * bps / rate + padding) * 4);
    const int perSample = layer == 2 || version == 3 ? 144 : 72;
    return static_cast<std::size_t>(perSample * bps / rate + padding);
}

// Both work the time out from the bytes over the bit rate: the full reader from the
// frame header on, rounding half up; the classic reader from the byte after it, in
// whole thousands of bits, rounding half to even. Their results differ only where the
// exact time, 8B / 1000r seconds for B bytes at r kbit/s, lies at a half second or up
// to 1,007 bits after one.
bool timesMayDiffer(std::int64_t bytes, std::int64_t kbps) {
    const std::int64_t rem = 8 * bytes % (1000 * kbps);
    return rem >= 500 * kbps && rem <= 500 * kbps + 1007;
}

AgreeingSong agreeingSong(std::mt19937& rng) {
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto chance = [&](int percent) { return pick(1, 100) <= percent; };
    auto byte = [&](int lo, int hi) { return static_cast<std::uint8_t>(pick(lo, hi)); };
    auto printable = [&](bool genre) {
        std::string text(static_cast<std::size_t>(chance(10) ? pick(100, 400) : pick(0, 30)), ' ');
        for (char& c : text) {
            for (;;) {
                const int b = chance(70) ? pick(0x20, 0x7E) : pick(0x80, 0xFF);
                if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) continue;
                if (genre && b == ')') continue;
                c = static_cast<char>(b);
                break;
            }
        }
        if (!text.empty() && text.front() == ' ') text.front() = 'a';
        if (!text.empty() && text.back() == ' ') text.back() = 'z';
        return text;
    };

    AgreeingSong song;
    std::vector<Bytes> frames;
    std::vector<TextFrameKind> kinds(std::begin(kTextFrames), std::end(kTextFrames));
    std::shuffle(kinds.begin(), kinds.end(), rng);
    kinds.resize(static_cast<std::size_t>(pick(0, static_cast<int>(kinds.size()))));
    for (const TextFrameKind& kind : kinds) {
        const std::string id = kind.id;
        const std::string text = printable(id == "TCON");
        if (id == "COMM") {
            const std::string language{static_cast<char>(pick('a', 'z')),
                                       static_cast<char>(pick('a', 'z')),
                                       static_cast<char>(pick('a', 'z'))};
            frames.push_back(commFrame(language, "", text));
        } else if (id == "WXXX") {
            frames.push_back(frame(id, encodedText(0, std::string(1, '\0') + text)));
        } else {
            frames.push_back(textFrame(id, text));
        }
        song.texts.emplace_back(kind.field, text);
        if (chance(15)) {
            // A frame both readers pass over, of any bytes.
            static const char* const kUnknown[] = {"APIC", "PRIV", "TXXX", "TPE2", "GEOB"};
            Bytes data(static_cast<std::size_t>(chance(20) ? pick(1000, 20000) : pick(1, 50)));
            for (auto& b : data) b = byte(0, 255);
            frames.push_back(frame(kUnknown[pick(0, 4)], data));
        }
    }
    Mp3Builder b;
    b.add(id3v2Tag(frames, static_cast<std::size_t>(chance(50) ? pick(0, 2000) : 0)));

    // A frame header of any valid fields: version 2.5, 2 or 1, any layer, a bit-rate
    // index 1 to 14, a rate index 0 to 2, the other bits as they come.
    static constexpr std::uint8_t kVersions[] = {0, 2, 3};
    const std::uint8_t versionBits = kVersions[pick(0, 2)];
    const std::uint8_t b1 =
        static_cast<std::uint8_t>(0xE0 | versionBits << 3 | byte(1, 3) << 1 | byte(0, 1));
    const std::uint8_t b2 =
        static_cast<std::uint8_t>(byte(1, 14) << 4 | byte(0, 2) << 2 | byte(0, 3));
    const std::uint8_t b3 = byte(0, 255);
    const Bytes first = mpegHeader(b1, b2, b3);
    // Frames up to the count drawn and until the last 400 bytes of the file are audio
    // (the full reader looks for trailing tags there), then on while the time is one
    // the two readers may round apart.
    std::int64_t audio = 0;
    const int fewest = pick(1, 40);
    Bytes header = first;
    for (int count = 0; count < fewest || audio < 400 || timesMayDiffer(audio, kbpsOf(first));
         ++count) {
        const std::size_t length = frameLength(header);
        b.add(header);
        b.fill(length - header.size());
        audio += static_cast<std::int64_t>(length);
        header = first;
        if (chance(50)) header[2] ^= 0x02;  // the padding bit may change from frame to frame
    }
    song.bytes = b.bytes();
    return song;
}

TEST(ReadersAgree, TheFullReaderGivesTheClassicRecordInUnicode) {
    std::mt19937 rng(20240624);
    constexpr std::string TrackInfo::*kTexts[] = {
        &TrackInfo::Title,         &TrackInfo::Artist,      &TrackInfo::Album,
        &TrackInfo::Year,          &TrackInfo::Comment,     &TrackInfo::Track,
        &TrackInfo::Genre,         &TrackInfo::Composer,    &TrackInfo::OriginalArtist,
        &TrackInfo::Copyright,     &TrackInfo::Url,         &TrackInfo::EncodedBy,
        &TrackInfo::Version,       &TrackInfo::Layer,       &TrackInfo::Protection,
        &TrackInfo::Padding,       &TrackInfo::PrivateBit,  &TrackInfo::ChannelMode,
        &TrackInfo::ModeExtension, &TrackInfo::Copyrighted, &TrackInfo::OriginalBit,
        &TrackInfo::Emphasis,      &TrackInfo::FileSize,    &TrackInfo::Duration,
        &TrackInfo::Vbr,
    };
    for (int i = 0; i < 3000; ++i) {
        const AgreeingSong song = agreeingSong(rng);
        MemoryByteSource classicSource(song.bytes);
        MemoryByteSource fullSource(song.bytes);
        const TrackInfo classic = readTrackInfo(ReaderKind::Classic, classicSource, ".");
        const TrackInfo full = readTrackInfo(ReaderKind::Full, fullSource, ".");
        SCOPED_TRACE("song " + std::to_string(i));
        ASSERT_TRUE(classic.HasV2 && classic.HasHeader) << ::testing::PrintToString(classic);
        EXPECT_TRUE(full.Utf8);
        EXPECT_EQ(full.HasV2, classic.HasV2);
        EXPECT_EQ(full.HasHeader, classic.HasHeader);
        EXPECT_EQ(full.HasV1, classic.HasV1);
        for (const auto text : kTexts) EXPECT_EQ(full.*text, cp1252ToUtf8(classic.*text));
        EXPECT_EQ(full.HeaderPos, classic.HeaderPos);
        EXPECT_EQ(full.Bitrate, classic.Bitrate);
        EXPECT_EQ(full.SampleRate, classic.SampleRate);
        // Not both empty: the texts are the ones written.
        for (const auto& [field, text] : song.texts) EXPECT_EQ(full.*field, cp1252ToUtf8(text));
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "classic:" << ::testing::PrintToString(classic)
                          << "\nfull:" << ::testing::PrintToString(full);
            break;
        }
    }
}

}  // namespace
}  // namespace kelvor::test
