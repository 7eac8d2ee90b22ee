/*
 * Small files are built from a few header bytes and a tail of zeros, read through the real reader,
 * and checked field by field or as a whole TrackInfo. The cases cover the sync search, the
 * decoding of the header bits, the bit rate table, and the duration and bit rate worked out from
 * file length or a Xing frame count. Many expected values depend on the exact file size, because
 * bits are counted as (L - p) x 8 with p starting at 1. Changing a size therefore changes
 * durations and rates, and can move a case across a rounding or overflow limit.
 */
#include <gtest/gtest.h>

#include "tags/MpegHeader.h"
#include "tags/TagsTestUtil.h"

namespace kelvor::test {
namespace {

// A file of `size` bytes whose first bytes are `head`, the rest NULs.
Bytes fileOf(const Bytes& head, std::size_t size) {
    // A size smaller than the head cuts the head short, which the duration cases use to get files
    // of 1 and 2 bytes.
    Bytes out = head;
    out.resize(size, 0);
    return out;
}

TEST(HeaderStage, Cbr128AtTheFirstByte) {
    const TrackInfo info = readBytes(fileOf(cbr128Header(), 4000000));
    TrackInfo expected;
    // Set even with no trailer in the file, so the expected value must carry it.
    expected.V1Genre = -1;
    expected.HasHeader = true;
    expected.HeaderPos = 1;
    setCbr128Fields(expected);
    expected.FileSize = "3.81Mo";
    expected.Duration = "04:10";  // 31999 kbit / 128 = 249.99
    expected.Seconds = 250;
    expected.Vbr = "Faux";
    // Comparing the whole struct also catches a field that should have stayed at its default.
    EXPECT_EQ(info, expected);
}

// Seconds are frames / 38 - 1 in whole numbers, so 38 to 75 frames give 0 and fewer than 38 give
// -1. The bit rate is then bits / (1000 x seconds), rounded down, and must fit 16 bits. Rows that
// fail keep the header's 128 but still show the Xing duration, which is stored before the rate is
// tried.
TEST(HeaderStage, XingFrameCount) {
    const struct {
        std::uint32_t frames;
        std::size_t size;
        const char* duration;
        std::int16_t bitrate;
        bool hasHeader;
    } cases[] = {
        {3838, 4000000, "01:40", 319, true},  // 100 s; 31999.992 / 100
        {50, 4000000, "00", 128, false},      // 0 s: the bit rate cannot be had
        {38, 4000000, "00", 128, false},
        {75, 4000000, "00", 128, false},
        {76, 4000000, "01", 31999, true},
        {37, 4000000, "59:59", -32000, true},  // -1 s
        {0, 4000000, "59:59", -32000, true},
        {16777215, 4000000, "122:38:24", 0, true},  // 441504 s
        {76, 5000000, "01", 128, false},            // 39999 kbit/s does not fit 16 bits
        {37, 4096001, "59:59", -32768, true},       // -32768.0 fits
        {37, 4096002, "59:59", 128, false},         // -32768.008 rounds down past it
    };
    for (const auto& c : cases) {
        const TrackInfo info = readBytes(fileOf(xingFrame(cbr128Header(), c.frames), c.size));
        EXPECT_EQ(info.Vbr, "Avec") << c.frames;
        EXPECT_EQ(info.Duration, c.duration) << c.frames;
        EXPECT_EQ(info.Bitrate, c.bitrate) << c.frames;
        EXPECT_EQ(info.HasHeader, c.hasHeader) << c.frames;
        // Position and version are decoded before the Xing step, so they hold in the failing rows
        // as well.
        EXPECT_EQ(info.HeaderPos, 1);
        EXPECT_EQ(info.Version, "1.0");
    }
}

TEST(HeaderStage, XingIsOnlySeenAt36AfterTheHeader) {
    Bytes frame = xingFrame(cbr128Header(), 3838);
    Bytes shifted = frame;
    // Inserted after the four header bytes, so the header itself still decodes the same and only
    // the marker moves.
    shifted.insert(shifted.begin() + 4, 0);  // "Xing" now at + 37
    Bytes lower = frame;
    // The marker is matched case-sensitively, unlike the trailer's "TAG".
    lower[36] = 'x';
    for (const Bytes& head : {shifted, lower}) {
        const TrackInfo info = readBytes(fileOf(head, 4000000));
        EXPECT_EQ(info.Vbr, "Faux");
        // With no marker seen, the duration falls back to file length over the header's rate:
        // 31999 / 128, rounded to 250 seconds.
        EXPECT_EQ(info.Duration, "04:10");
        EXPECT_EQ(info.Bitrate, 128);
    }
    // The byte at + 44 is not part of the count.
    frame[44] = 0x7F;
    // Counting that byte would add 0x7F x 2^24 frames; only the three bytes after it are used, so
    // the result is still 100 seconds.
    EXPECT_EQ(readBytes(fileOf(frame, 4000000)).Duration, "01:40");
}

TEST(HeaderStage, DecodesEachField) {
    const struct {
        Bytes header;
        const char *version, *layer, *protection;
        std::int16_t bitrate;
        std::int32_t sampleRate;
        const char *padding, *privateBit, *channelMode, *modeExtension, *copyrighted, *originalBit,
            *emphasis;
    } cases[] = {
        {mpegHeader(0x01, 0x00, 0x00), "2.5", "R\xE9serv\xE9", "Non", 999, 11025, "Non", "Non",
         "Stereo", "Erreur", "Non", "Non", "Sans"},
        {mpegHeader(0xEB, 0x90, 0x00), "R\xE9serv\xE9", "III", "Non", 999, 0, "Non", "Non",
         "Stereo", "Stereo : OFF - MS Stereo : OFF", "Non", "Non", "Sans"},
        {mpegHeader(0xFE, 0x96, 0x6D), "1.0", "I", "Oui", 288, 48000, "Oui", "Non", "Joint St",
         "Bandes 12 \xE0 31", "Oui", "Oui", "50/15 ms"},
        {mpegHeader(0xFD, 0xA3, 0x9A), "1.0", "II", "Non", 192, 44100, "Oui", "Oui", "Double Ch",
         "Bandes 8 \xE0 31", "Oui", "Non", "R\xE9serv\xE9"},
        {mpegHeader(0xF4, 0x44, 0xC7), "2.0", "II", "Oui", 32, 24000, "Non", "Non", "Mono",
         "Bandes 4 \xE0 31", "Non", "Oui", "CCITT j. 17"},
        {mpegHeader(0xF7, 0xE8, 0x30), "2.0", "I", "Non", 256, 16000, "Non", "Non", "Stereo",
         "Bandes 16 \xE0 31", "Non", "Non", "Sans"},
        {mpegHeader(0xE3, 0x94, 0x70), "2.5", "III", "Non", 80, 12000, "Non", "Non", "Joint St",
         "Stereo : ON - MS Stereo : ON", "Non", "Non", "Sans"},
        {mpegHeader(0xF3, 0x58, 0x50), "2.0", "III", "Non", 40, 16000, "Non", "Non", "Joint St",
         "Stereo : ON - MS Stereo : OFF", "Non", "Non", "Sans"},
        {mpegHeader(0xE7, 0x08, 0x00), "2.5", "I", "Non", 0, 8000, "Non", "Non", "Stereo",
         "Bandes 4 \xE0 31", "Non", "Non", "Sans"},
    };
    for (const auto& c : cases) {
        const TrackInfo info = readBytes(fileOf(c.header, 10000));
        // Names the failing row by its three header bytes in decimal, since the expected texts
        // repeat between rows.
        const std::string id = std::to_string(c.header[1]) + "/" + std::to_string(c.header[2]) +
                               "/" + std::to_string(c.header[3]);
        // A rate of 0 or 999 does not fail the stage: at 10000 bytes the bit count is far below
        // its limit, and a zero rate merely skips the duration.
        EXPECT_TRUE(info.HasHeader) << id;
        EXPECT_EQ(info.Version, c.version) << id;
        EXPECT_EQ(info.Layer, c.layer) << id;
        EXPECT_EQ(info.Protection, c.protection) << id;
        EXPECT_EQ(info.Bitrate, c.bitrate) << id;
        EXPECT_EQ(info.SampleRate, c.sampleRate) << id;
        EXPECT_EQ(info.Padding, c.padding) << id;
        EXPECT_EQ(info.PrivateBit, c.privateBit) << id;
        EXPECT_EQ(info.ChannelMode, c.channelMode) << id;
        EXPECT_EQ(info.ModeExtension, c.modeExtension) << id;
        EXPECT_EQ(info.Copyrighted, c.copyrighted) << id;
        EXPECT_EQ(info.OriginalBit, c.originalBit) << id;
        EXPECT_EQ(info.Emphasis, c.emphasis) << id;
    }
}

TEST(HeaderStage, BitrateTableHoldsThePublishedRates) {
    // Rows pair up by layer, III then II then I, with version 1.0 first and 2.0 and 2.5 sharing
    // the second: row 0 is 1.0 layer III, row 5 is 2.x layer I.
    EXPECT_EQ(BitrateTable[0][9], 128);
    EXPECT_EQ(BitrateTable[1][9], 80);
    EXPECT_EQ(BitrateTable[0][14], 320);
    EXPECT_EQ(BitrateTable[2][14], 384);
    EXPECT_EQ(BitrateTable[4][14], 448);
    EXPECT_EQ(BitrateTable[5][14], 256);
    EXPECT_EQ(BitrateTable[1][14], 160);
    EXPECT_EQ(BitrateTable[3][14], 160);
    for (const auto& row : BitrateTable) {
        EXPECT_EQ(row[0], 0);   // free format
        EXPECT_EQ(row[15], 0);  // forbidden
        // Starts at 2 so that indexes 1 to 14 are compared with each other; a mistyped or swapped
        // entry would usually break the strict rise.
        for (int i = 2; i < 15; ++i) EXPECT_LT(row[i - 1], row[i]);
    }
}

TEST(HeaderStage, DurationRoundsHalfToEvenAndSkipsAZeroRate) {
    // Sizes are one byte more than the audio counted, as the header sits at position 1: 40001
    // bytes give 40000 x 8 = 320000 bits, or 320 kbit.
    const struct {
        Bytes header;
        std::size_t size;
        const char* duration;
    } cases[] = {
        {cbr128Header(), 40001, "02"},                  // 320 kbit / 128 = 2.5
        {cbr128Header(), 56001, "04"},                  // 448 / 128 = 3.5
        {cbr128Header(), 40126, "03"},                  // 321 / 128 = 2.508
        {cbr128Header(), 1, ""},                        // no room for the header: none found
        {cbr128Header(), 2, ""},                        // bytes 3 and 4 past the end: rate index 0
        {cbr128Header(), 4, "00"},                      // 0 kbit
        {mpegHeader(0xFB, 0x00, 0x64), 40001, ""},      // free format: rate 0
        {mpegHeader(0xFB, 0xF0, 0x64), 40001, ""},      // forbidden index: rate 0
        {mpegHeader(0xEB, 0x90, 0x64), 4000000, "32"},  // reserved version: 31999 / 999
    };
    for (const auto& c : cases) {
        const TrackInfo info = readBytes(fileOf(c.header, c.size));
        EXPECT_EQ(info.Duration, c.duration) << c.size;
        // An empty duration does not mean a missing header: the rows with rate 0 still finish the
        // stage. Only the one-byte file has no room for a sync.
        EXPECT_EQ(info.HasHeader, c.size > 1) << c.size;
    }
}

TEST(HeaderStage, SearchTakesFFThenAnyNonzeroByte) {
    // Any nonzero second byte is accepted, so FF FF is a sync at its first byte, while FF 00 is
    // passed over. When nothing matches, the position is the file's length.
    const struct {
        Bytes file;
        std::int64_t headerPos;
        bool hasHeader;
    } cases[] = {
        {{0x00, 0xFF, 0x00, 0xFF, 0x01, 0x00, 0x00, 0x00}, 4, true},
        {{0xFF, 0xFF, 0x00, 0x00}, 1, true},
        {{0x00, 0x00, 0x00, 0xFF, 0x01}, 4, true},  // bytes 3 and 4 past the end
        {{0x00, 0x00, 0xFF, 0xFF}, 3, true},
        {{0x00, 0x00, 0x00, 0xFF}, 4, false},  // the last byte is never tested
        {{0x12, 0x34, 0xFF, 0x00}, 4, false},
        {Bytes(1000, 0), 1000, false},
    };
    for (const auto& c : cases) {
        const TrackInfo info = readBytes(c.file);
        EXPECT_EQ(info.HeaderPos, c.headerPos) << c.file.size();
        EXPECT_EQ(info.HasHeader, c.hasHeader) << c.file.size();
        if (!c.hasHeader) {
            // Nothing else of the header is set, not even the size.
            TrackInfo expected;
            // These two fields are the only ones that differ from a default TrackInfo when the
            // search fails.
            expected.V1Genre = -1;
            expected.HeaderPos = c.headerPos;
            EXPECT_EQ(info, expected);
        }
    }
    // The FF 01 header: reserved layer, no CRC.
    const TrackInfo info = readBytes({0x00, 0xFF, 0x00, 0xFF, 0x01, 0x00, 0x00, 0x00});
    EXPECT_EQ(info.Version, "2.5");
    EXPECT_EQ(info.Layer, "R\xE9serv\xE9");
    EXPECT_EQ(info.Protection, "Non");
    EXPECT_EQ(info.Bitrate, 999);
    EXPECT_EQ(info.ModeExtension, "Erreur");
    // The size is that of the whole file, including the three bytes before the header.
    EXPECT_EQ(info.FileSize, "8.00O");
    // Four bytes follow position 4, so 32 bits make 0 kbit, and 0 / 999 is 0 seconds.
    EXPECT_EQ(info.Duration, "00");
}

TEST(HeaderStage, BitCountBeyond32BitsFails) {
    // (L - p) x 8 = 2^31 - 8 still fits; 2^31 does not.
    const std::int64_t fits = 268435455 + 1;
    // The header is at position 1, so this length leaves 268435455 x 8 = 2147483640 bits, the
    // largest multiple of 8 that fits a signed 32-bit number.
    ZeroTailSource ok(cbr128Header(), fits);
    TrackInfo info = ReadTrackInfo(ok, ".");
    EXPECT_TRUE(info.HasHeader);
    EXPECT_EQ(info.Duration, "04:39:37");  // 2147483 kbit / 128 = 16777.2 s
    EXPECT_EQ(info.FileSize, "256.00Mo");

    ZeroTailSource tooLong(cbr128Header(), fits + 1);
    info = ReadTrackInfo(tooLong, ".");
    EXPECT_FALSE(info.HasHeader);
    // Bit rate and file size are stored before the bit count is checked, so they survive the
    // failure; the duration and Vbr come after it and stay empty.
    EXPECT_EQ(info.Bitrate, 128);
    EXPECT_EQ(info.FileSize, "256.00Mo");
    EXPECT_EQ(info.Duration, "");
    EXPECT_EQ(info.Vbr, "");

    // With a Xing header the count step fails the same way, after the duration.
    ZeroTailSource xing(xingFrame(cbr128Header(), 3838), fits + 1);
    info = ReadTrackInfo(xing, ".");
    EXPECT_FALSE(info.HasHeader);
    // The bit count is checked before the marker is looked for, so Vbr is neither "Avec" nor
    // "Faux".
    EXPECT_EQ(info.Vbr, "");  // step 17 failed first
}

}  // namespace
}  // namespace kelvor::test
