/*
 * Runs ReadTrackInfo over songs built in memory and checks the reads it makes: how many, where
 * they start and how long they are. RecordingSource lists each read as an offset and a size, which
 * the helpers hold against the file's length or add up. Some tests also compare the fields with
 * those of LiteralReader, so that saving reads may not change the result. The last test drives
 * ByteWindow directly, past the end of its data and over a source that fails.
 */
#include <gtest/gtest.h>

#include "tags/ByteWindow.h"
#include "tags/LiteralReader.h"
#include "tags/TagsTestUtil.h"

namespace kelvor::test {
namespace {

// A read may end exactly at the file's length but not beyond it; a list without reads passes.
void expectReadsWithinTheFile(const RecordingSource& source) {
    for (const auto& [offset, n] : source.reads) {
        EXPECT_GE(offset, 0);
        EXPECT_LE(offset + static_cast<std::int64_t>(n), source.length()) << offset << " " << n;
    }
}

// Bytes fetched twice count twice, so a bound on this total also limits rereading.
std::size_t bytesRead(const RecordingSource& source) {
    std::size_t total = 0;
    for (const auto& read : source.reads) total += read.second;
    return total;
}

TEST(ReadPattern, ATypicalSongCostsTwoReads) {
    const Bytes file =
        Mp3Builder()
            .add(id3v2Tag({textFrame("TIT2", "Song"), textFrame("TPE1", "Band")}, 500))
            .add(xingFrame(cbr128Header(), 1000))
            .fill(500000)
            .add(id3v1(Id3v1Fields{}))
            .bytes();
    RecordingSource source(file);
    const TrackInfo info = ReadTrackInfo(source, ".");
    EXPECT_TRUE(info.HasHeader);
    EXPECT_EQ(info.Vbr, "Avec");
    // ASSERT stops the test here on a wrong count, since reads[1] is indexed next.
    ASSERT_EQ(source.reads.size(), 2u);  // the start, the last 128 bytes
    // An ID3v1 tag fills exactly the last 128 bytes of a file.
    EXPECT_EQ(source.reads[1].first, static_cast<std::int64_t>(file.size()) - 128);
    EXPECT_EQ(source.reads[1].second, 128u);
    expectReadsWithinTheFile(source);
}

TEST(ReadPattern, ALargeDroppedFrameIsNotRead) {
    const Bytes file =
        Mp3Builder()
            .add(id3v2Tag({textFrame("TIT2", "Song"), frame("APIC", Bytes(300000, 7)),
                           textFrame("TPE1", "Band")},
                          1000))
            .add(cbr128Header())
            .fill(100000)
            .bytes();
    RecordingSource source(file);
    const TrackInfo info = ReadTrackInfo(source, ".");
    // TPE1 stands behind the picture, so finding the artist shows that the scan stepped over the
    // picture and went on.
    EXPECT_EQ(info.Artist, "Band");
    EXPECT_TRUE(info.HasHeader);
    EXPECT_LE(source.reads.size(), 3u);
    // The picture alone has 300,000 bytes, so reading through it would go far past this bound.
    EXPECT_LT(bytesRead(source), 30000u);
    expectReadsWithinTheFile(source);
}

TEST(ReadPattern, APictureBeyondTheFirstReadCostsOneReadOfWhatFollowsIt) {
    // TIT2, a 20,000-byte picture, TPE1, 300 bytes of padding, then the audio with its
    // Xing frame, far from the end of the file.
    const Bytes tag = id3v2Tag(
        {textFrame("TIT2", "Song"), frame("APIC", Bytes(20000, 7)), textFrame("TPE1", "Band")},
        300);
    const Bytes file = Mp3Builder()
                           .add(tag)
                           .add(xingFrame(cbr128Header(), 1000))
                           .fill(500000)
                           .add(id3v1(Id3v1Fields{}))
                           .bytes();
    RecordingSource source(file);
    const TrackInfo info = ReadTrackInfo(source, ".");
    EXPECT_EQ(info, LiteralReader(file).read());
    EXPECT_EQ(info.Artist, "Band");
    EXPECT_EQ(info.Vbr, "Avec");
    ASSERT_EQ(source.reads.size(), 3u);  // the start, what follows the picture, the end
    // The second read starts at the frame after the picture and takes the rest of the
    // tag and the audio's first frame header with its Xing fields, not much more.
    const auto afterPicture =
        static_cast<std::int64_t>(10 + textFrame("TIT2", "Song").size() + 10 + 20000);
    // The offset adds up the tag's 10-byte header, the whole TIT2 frame, the picture's 10-byte
    // frame header and its 20,000 bytes.
    EXPECT_EQ(source.reads[1].first, afterPicture);
    EXPECT_GE(source.reads[1].first + static_cast<std::int64_t>(source.reads[1].second),
              static_cast<std::int64_t>(tag.size()) + 48);
    // The subtraction is unsigned, so it needs a tag that goes on after the picture; TPE1 and the
    // padding see to that here.
    EXPECT_LE(source.reads[1].second, tag.size() - afterPicture + 1024);
    EXPECT_EQ(source.reads[2].first, static_cast<std::int64_t>(file.size()) - 128);
}

TEST(ReadPattern, ASmallSongIsReadInOneOrTwoReads) {
    // Whole in the first read; then a tag just beyond it, where the rest of the file is
    // taken with the bytes after the tag instead of a read of its own for the ID3v1 tag.
    for (const std::size_t padding : {100u, 5000u}) {
        const Bytes file = Mp3Builder()
                               .add(id3v2Tag({textFrame("TIT2", "Song")}, padding))
                               .add(cbr128Header())
                               .fill(2000)
                               .add(id3v1(Id3v1Fields{.title = "Old"}))
                               .bytes();
        RecordingSource source(file);
        EXPECT_EQ(ReadTrackInfo(source, "."), LiteralReader(file).read()) << padding;
        // With 100 bytes of padding the file stays below 4096 bytes and one read takes it all;
        // 5000 bytes push it above, which costs the second read.
        EXPECT_EQ(source.reads.size(), file.size() <= 4096 ? 1u : 2u) << padding;
        expectReadsWithinTheFile(source);
    }
}

TEST(ReadPattern, SmallFilesAndHugeClaimsReadOnlyWhatIsThere) {
    // From no bytes at all to sizes far larger than the file. 0x7FFFFFFF is the largest signed
    // 32-bit value, so adding an offset to it in 32 bits would overflow.
    const std::vector<Bytes> files = {
        {},
        {0xFF},
        Mp3Builder().add(id3v2HeaderRaw(3, 0x7F, 0x7F, 0x7F, 0x7F)).fill(3).bytes(),
        Mp3Builder()
            .add(id3v2Header(1000))
            .add(frameWithSize("TIT2", 0x7FFFFFFF, {0, 'a'}))
            .bytes(),
        Mp3Builder().add(id3v2Header(1000)).add(frameWithSize("COMM", 0x7FFFFFFF, {0})).bytes(),
        Mp3Builder().add(cbr128Header()).add(Bytes(20, 0xFF)).bytes(),
    };
    for (const Bytes& file : files) {
        RecordingSource source(file);
        // The fields do not matter here, only the reads left in the source.
        ReadTrackInfo(source, ".");
        expectReadsWithinTheFile(source);
        // For the empty file the bound is 0, so no byte may be read at all.
        EXPECT_LE(bytesRead(source), 2 * file.size());
    }
}

TEST(ByteWindow, ZerosPastTheEndAndFailures) {
    MemoryByteSource source({1, 2, 3});
    ByteWindow window(source);
    // Offsets 1 and 2 hold 2 and 3; the other three bytes asked for lie past the end and come as
    // zeros.
    const std::uint8_t* p = window.peek(1, 5);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(p, p + 5), (std::vector<std::uint8_t>{2, 3, 0, 0, 0}));
    p = window.peek(1000000, 4);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(p, p + 4), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    // A negative offset gives null, unlike one past the end, which gives zeros.
    EXPECT_EQ(window.peek(-1, 1), nullptr);
    // At the exact end the span has a value but no bytes, which tells it apart from the failed
    // read below.
    EXPECT_EQ(window.span(3)->size(), 0u);
    std::string text;
    // One byte is left at offset 2, and only that one is appended: no zeros fill up the 100, as
    // peek would.
    EXPECT_TRUE(window.appendHeld(2, 100, text));
    EXPECT_EQ(text, "\x03");

    // A failing source must show as null, no value or false, never as the zeros of a file that has
    // ended.
    FailingByteSource failing(10);
    ByteWindow broken(failing);
    EXPECT_EQ(broken.peek(0, 4), nullptr);
    EXPECT_FALSE(broken.span(0).has_value());
    EXPECT_FALSE(broken.appendHeld(0, 4, text));
}

}  // namespace
}  // namespace kelvor::test
