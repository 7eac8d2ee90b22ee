#include <gtest/gtest.h>

#include <functional>

#include "tags/TagsTestUtil.h"

namespace kelvor::test {
namespace {

std::string fixture(const char* name) {
    return std::string(KELVOR_FIXTURES_DIR) + "/" + name;
}

std::string nulPadded(const std::string& text, std::size_t width) {
    std::string out = text;
    out.resize(width, '\0');
    return out;
}

// The header fields of a file of L bytes whose frame header FF FB 90 64 is at pos,
// with no Xing header: 521 kbit at 128 kbit/s are 4 s in every one of these files.
TrackInfo cbr128At(std::int64_t pos, const char* fileSize) {
    TrackInfo t;
    t.V1Genre = -1;
    t.HasHeader = true;
    t.HeaderPos = pos;
    setCbr128Fields(t);
    t.FileSize = fileSize;
    t.Duration = "04";
    t.Seconds = 4;
    t.Vbr = "Faux";
    return t;
}

struct FixtureCase {
    const char* file;
    std::function<TrackInfo()> expected;
};

const FixtureCase kCases[] = {
    {"lame-cbr128-notag.mp3", [] { return cbr128At(1, "63.67Ko"); }},
    {"lame-vbr-xing-notag.mp3",
     [] {
         TrackInfo t = cbr128At(1, "26.26Ko");
         t.Vbr = "Avec";
         t.Duration = "03";  // 155 frames / 38 = 4, less 1
         t.Seconds = 3;
         t.Bitrate = 71;  // 215.104 kbit / 3 s
         return t;
     }},
    {"lame-mpeg2-mono-cbr64.mp3",
     [] {
         TrackInfo t = cbr128At(1, "24.08Ko");
         t.Version = "2.0";
         t.Bitrate = 64;
         t.SampleRate = 22050;
         t.ChannelMode = "Mono";
         t.ModeExtension = "Stereo : OFF - MS Stereo : OFF";
         t.Duration = "03";  // 197 kbit / 64
         t.Seconds = 3;
         return t;
     }},
    {"id3v2-latin1.mp3",
     [] {
         // Tag size 326; the frame scan ends in the padding at 335.
         TrackInfo t = cbr128At(337, "64.00Ko");
         t.HasV2 = true;
         t.Artist = "The Artist";
         t.Title = "A Title";
         t.Album = "An Album";
         t.Year = "1999";
         t.Track = "7";
         t.Genre = "";  // "(17)"
         t.Comment = "A comment";
         return t;
     }},
    {"id3v1-only.mp3",
     [] {
         TrackInfo t = cbr128At(1, "63.80Ko");
         t.HasV1 = true;
         t.V1Title = nulPadded("V1 Title", 30);
         t.V1Artist = nulPadded("V1 Artist", 30);
         t.V1Album = nulPadded("V1 Album", 30);
         t.V1Year = "2001";
         t.V1Comment = nulPadded("", 28);
         t.V1Track = 3;
         t.V1Genre = 13;
         return t;
     }},
    {"mutagen-v23-utf16.mp3",
     [] {
         TrackInfo t = cbr128At(1236, "64.88Ko");
         t.HasV2 = true;
         t.Title = "\xFF\xFEHello";
         t.Artist =
             "\xFF\xFE"
             "Band";
         t.Album = "\xFF\xFERecord";
         t.Genre = "Rock";  // "ÿþ(17)Rock" after the first ")"
         t.Comment = "";    // the text ends with its NUL terminator
         return t;
     }},
    {"mutagen-v24.mp3",
     [] {
         // The v2.4 tag is not read; the search from 1 finds the header after it.
         return cbr128At(1143, "64.79Ko");
     }},
    {"ffmpeg-v23-v1-cbr192.mp3",
     [] {
         TrackInfo t = cbr128At(107, "95.74Ko");
         t.HasV2 = true;
         t.Title = "FF Title";
         t.Artist = "FF Artist";
         t.Album = "FF Album";
         t.Bitrate = 192;
         t.ChannelMode = "Stereo";
         t.ModeExtension = "Stereo : OFF - MS Stereo : OFF";
         t.OriginalBit = "Non";
         t.Duration = "04";  // 783 kbit / 192
         t.Seconds = 4;
         t.HasV1 = true;
         t.V1Title = nulPadded("FF Title", 30);
         t.V1Artist = nulPadded("FF Artist", 30);
         t.V1Album = nulPadded("FF Album", 30);
         t.V1Year = nulPadded("", 4);
         t.V1Comment = nulPadded("", 28);
         t.V1Track = 0;
         t.V1Genre = -1;  // genre byte 255
         return t;
     }},
};

TEST(Fixtures, EachFieldIsWhatTheStepsGiveForTheEncoderMadeFiles) {
    for (const FixtureCase& c : kCases) {
        EXPECT_EQ(ReadTrackInfo(fixture(c.file)), c.expected()) << c.file;
    }
}

}  // namespace
}  // namespace kelvor::test
