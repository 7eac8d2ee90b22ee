#include <gtest/gtest.h>

#include "tags/TagsTestUtil.h"

namespace kelvor::test {
namespace {

// A tag of the given frames followed by a CBR header: the header search finds it where
// the tag ends, whatever the scan position.
Bytes withAudio(const Bytes& tag) {
    return Mp3Builder().add(tag).add(cbr128Header()).fill(2000).bytes();
}

struct FrameCase {
    const char* name;
    std::vector<Bytes> frames;
    std::string TrackInfo::*field;
    std::string expected;
};

TEST(TagStage, StoresEachFrameTextAsTheStepsGiveIt) {
    const FrameCase cases[] = {
        {"latin1", {textFrame("TIT2", "Hello")}, &TrackInfo::Title, "Hello"},
        {"spaces trimmed", {textFrame("TPE1", "  Hello  ")}, &TrackInfo::Artist, "Hello"},
        {"only the space is trimmed", {textFrame("TALB", "\tA\t")}, &TrackInfo::Album, "\tA\t"},
        {"NULs removed anywhere",
         {frame("TYER", bytesOf(std::string("\0 19\0"
                                            "99\0",
                                            8)))},
         &TrackInfo::Year,
         "1999"},
        {"utf16 with BOM", {utf16Frame("TIT2", u"Hello")}, &TrackInfo::Title, "\xFF\xFEHello"},
        {"utf16 above U+00FF",
         {utf16Frame("TIT2", u"A\u20ACB")},
         &TrackInfo::Title,
         "\xFF\xFE"
         "A\xAC B"},
        {"TRCK", {textFrame("TRCK", "7/12")}, &TrackInfo::Track, "7/12"},
        {"TCOM", {textFrame("TCOM", "Comp")}, &TrackInfo::Composer, "Comp"},
        {"TOPE", {textFrame("TOPE", "Orig")}, &TrackInfo::OriginalArtist, "Orig"},
        {"TCOP", {textFrame("TCOP", "(c)")}, &TrackInfo::Copyright, "(c)"},
        {"TENC", {textFrame("TENC", "Enc")}, &TrackInfo::EncodedBy, "Enc"},
        {"WXXX description and address",
         {textFrame("WXXX", std::string("d\0http://x", 10))},
         &TrackInfo::Url,
         "dhttp://x"},
        {"TCON (17)Rock", {textFrame("TCON", "(17)Rock")}, &TrackInfo::Genre, "Rock"},
        {"TCON (17)", {textFrame("TCON", "(17)")}, &TrackInfo::Genre, ""},
        {"TCON Rock", {textFrame("TCON", "Rock")}, &TrackInfo::Genre, "Rock"},
        {"TCON Rock (live)", {textFrame("TCON", "Rock (live)")}, &TrackInfo::Genre, ""},
        {"TCON (17)(18)Pop", {textFrame("TCON", "(17)(18)Pop")}, &TrackInfo::Genre, "(18)Pop"},
        {"TCON not trimmed after the bracket",
         {textFrame("TCON", "(1) Pop")},
         &TrackInfo::Genre,
         " Pop"},
        {"COMM", {commFrame("eng", "", "Nice")}, &TrackInfo::Comment, "Nice"},
        {"COMM after the last NUL",
         {commFrame("eng", "desc", std::string("a\0 Nice ", 8))},
         &TrackInfo::Comment,
         "Nice"},
        {"COMM ending in NUL",
         {commFrame("eng", "", std::string("Nice\0", 5))},
         &TrackInfo::Comment,
         ""},
        {"COMM utf16, last char below U+0100",
         {frame("COMM", Bytes{1, 'e', 'n', 'g', 0xFF, 0xFE, 0, 0, 0xFF, 0xFE, 'N', 0, 'i', 0})},
         &TrackInfo::Comment,
         ""},
        {"later frame wins",
         {textFrame("TIT2", "One"), textFrame("TIT2", "Two")},
         &TrackInfo::Title,
         "Two"},
        {"ids are case-sensitive", {textFrame("tit2", "x")}, &TrackInfo::Title, ""},
        {"other ids dropped",
         {textFrame("TIT1", "x"), textFrame("TIT2", "y")},
         &TrackInfo::Title,
         "y"},
        {"frame of size 1", {frame("TIT2", Bytes{0})}, &TrackInfo::Title, ""},
    };
    for (const FrameCase& c : cases) {
        const TrackInfo info = readBytes(withAudio(id3v2Tag(c.frames, 20)));
        EXPECT_TRUE(info.HasV2) << c.name;
        EXPECT_EQ(info.*c.field, c.expected) << c.name;
    }
}

TEST(TagStage, ReadsTheSizeAsFourGroupsOfSevenBits) {
    // 00 00 20 00 is 4096: the frame at the tag's far end is read.
    Bytes tag = id3v2HeaderRaw(3, 0x00, 0x00, 0x20, 0x00);
    const Bytes first = textFrame("TIT2", "First");
    const Bytes last = textFrame("TPE1", "Last");
    Mp3Builder b;
    // The padding walk from 27 lands on 4007.
    b.add(tag).add(first).fill(3980).add(last);
    b.fill(10 + 4096 - b.size());
    const TrackInfo info = readBytes(b.add(cbr128Header()).fill(1000).bytes());
    EXPECT_TRUE(info.HasV2);
    EXPECT_EQ(info.Title, "First");
    EXPECT_EQ(info.Artist, "Last");

    // 00 01 00 05 is 16389; the top bit of each size byte is ignored (80 81 80 85 too).
    for (const Bytes& header :
         {id3v2HeaderRaw(3, 0x00, 0x01, 0x00, 0x05), id3v2HeaderRaw(3, 0x80, 0x81, 0x80, 0x85)}) {
        Mp3Builder big;
        big.add(header).fill(16370).add(textFrame("TALB", "Deep"));
        const TrackInfo deep = readBytes(big.fill(100).bytes());
        EXPECT_EQ(deep.Album, "Deep");
        EXPECT_TRUE(deep.HasV2);
    }
}

TEST(TagStage, ReadsOnlyMajorVersionThree) {
    // Bytes that look like a header inside the frames: seen only when the tag is not read.
    const std::vector<Bytes> frames = {textFrame("TIT2", "\xFF\xFB\x90\x64")};
    for (std::uint8_t major : {2, 4}) {
        Bytes file = withAudio(id3v2Tag(frames, 0, major));
        const TrackInfo info = readBytes(file);
        EXPECT_FALSE(info.HasV2) << int(major);
        EXPECT_EQ(info.Title, "") << int(major);
        EXPECT_EQ(info.HeaderPos, 22) << int(major);  // 10 + 10 + encoding byte + 1
    }
    const TrackInfo v3 = readBytes(withAudio(id3v2Tag(frames, 0, 3)));
    EXPECT_EQ(v3.HeaderPos, 26);
    EXPECT_EQ(v3.Title, "\xFF\xFB\x90\x64");

    EXPECT_FALSE(readBytes(withAudio(bytesOf(std::string("id3\x03\0\0\0\0\0\x10", 10)))).HasV2);
}

TEST(TagStage, StopsAtABadFrameKeepingWhatCameBefore) {
    const Bytes title = textFrame("TIT2", "Kept");
    const Bytes after = textFrame("TPE1", "Never");
    const struct {
        const char* name;
        Bytes bad;
        std::int64_t headerPos;  // 0: the header after the tag
    } cases[] = {
        {"size 0", frameWithSize("TALB", 0, {}), 0},
        {"size 2^31", frameWithSize("TALB", 0x80000000u, bytesOf("-x")), 0},
        // The search starts at the bad frame (26) and takes its size bytes FF FF.
        {"size 2^32 - 1", frameWithSize("TALB", 0xFFFFFFFFu, bytesOf("-x")), 30},
        {"size 2^31 in a padding slot", frameWithSize(std::string(4, '\0'), 0x80000000u, {}), 0},
        {"COMM without NUL", frame("COMM", bytesOf(std::string("\0engNice", 8))), 0},
    };
    for (const auto& c : cases) {
        Bytes tag = id3v2Tag({title, c.bad, after}, 50);
        const TrackInfo info = readBytes(withAudio(tag));
        EXPECT_FALSE(info.HasV2) << c.name;
        EXPECT_EQ(info.Title, "Kept") << c.name;
        EXPECT_EQ(info.Artist, "") << c.name;
        EXPECT_EQ(info.Album, "") << c.name;
        EXPECT_EQ(info.Comment, "") << c.name;
        // The header stage still runs, from where the scan stopped.
        EXPECT_TRUE(info.HasHeader) << c.name;
        EXPECT_EQ(info.HeaderPos,
                  c.headerPos != 0 ? c.headerPos : static_cast<std::int64_t>(tag.size()) + 1)
            << c.name;
    }
}

TEST(TagStage, WalksPaddingTenBytesAtATime) {
    // S = 35: frames end at 31, the walk goes 31 -> 41 and stops. A header inside the
    // padding at 36 is skipped; one at 41 is found.
    Mp3Builder b;
    b.add(id3v2Header(35)).add(textFrame("TIT2", "Padding12"));  // frame: 11..30
    ASSERT_EQ(b.size(), 30u);
    b.fill(5).add(mpegHeader(0xFB, 0x90, 0x64)).fill(1).add(cbr128Header()).fill(1000);
    const TrackInfo info = readBytes(b.bytes());
    EXPECT_TRUE(info.HasV2);
    EXPECT_EQ(info.Title, "Padding12");
    EXPECT_EQ(info.HeaderPos, 41);
}

TEST(TagStage, AFrameRunningPastTheTagOrTheFileReadsZerosThere) {
    // TIT2 claims 1000 bytes: the scan jumps past S, and the text is what the file holds.
    Bytes shortFile = Mp3Builder()
                          .add(id3v2Header(100))
                          .add(frameWithSize("TIT2", 1000, bytesOf(std::string("\0Hello ", 7))))
                          .bytes();
    TrackInfo info = readBytes(shortFile);
    EXPECT_TRUE(info.HasV2);
    EXPECT_EQ(info.Title, "Hello");
    EXPECT_EQ(info.HeaderPos, 11 + 10 + 1000);  // scan position, beyond the file

    // A COMM cut off by the end of the file: what follows its last NUL is past the end.
    shortFile = Mp3Builder()
                    .add(id3v2Header(100))
                    .add(frameWithSize("COMM", 500, bytesOf(std::string("\0eng\0Nice", 9))))
                    .bytes();
    info = readBytes(shortFile);
    EXPECT_TRUE(info.HasV2);
    EXPECT_EQ(info.Comment, "");

    // A frame header cut by the end of the file: the size reads as 0.
    shortFile = Mp3Builder().add(id3v2Header(100)).add(bytesOf("TIT2")).bytes();
    info = readBytes(shortFile);
    EXPECT_FALSE(info.HasV2);
    EXPECT_EQ(info.HeaderPos, 21);  // the data position of the failed frame, beyond L
}

TEST(TagStage, ATagSizeBeyondTheFileEndsWhereTheTenByteWalkWouldEnd) {
    for (const std::int64_t S : {0, 5, 11, 12, 21, 22, 95, 1000, 1001, 123457, 268435455}) {
        for (const std::size_t after : {0u, 7u, 100u}) {
            const Bytes file =
                Mp3Builder().add(id3v2Header(static_cast<std::uint32_t>(S))).fill(after).bytes();
            std::int64_t p = 11;  // every slot reads as ten zeros: padding
            while (p < S) p += 10;
            const auto L = static_cast<std::int64_t>(file.size());
            const TrackInfo info = readBytes(file);
            EXPECT_TRUE(info.HasV2) << S << " " << after;
            // The search from p runs to L when p lies before it.
            EXPECT_EQ(info.HeaderPos, std::max(p, L)) << S << " " << after;
            EXPECT_FALSE(info.HasHeader);
        }
    }
}

TEST(TagStage, ScansFramesAfterALargeDroppedFrame) {
    // A picture-sized frame of another id is stepped over.
    Bytes picture(70000, 0xFF);
    Bytes tag =
        id3v2Tag({textFrame("TIT2", "T"), frame("APIC", picture), textFrame("TPE1", "A")}, 100);
    const TrackInfo info = readBytes(withAudio(tag));
    EXPECT_TRUE(info.HasV2);
    EXPECT_EQ(info.Title, "T");
    EXPECT_EQ(info.Artist, "A");
    EXPECT_EQ(info.HeaderPos, static_cast<std::int64_t>(tag.size()) + 1);
}

}  // namespace
}  // namespace kelvor::test
