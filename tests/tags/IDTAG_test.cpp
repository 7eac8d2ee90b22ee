#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "tags/TagsTestUtil.h"

namespace kelvor::test {
namespace {

Bytes taggedSong() {
    return Mp3Builder()
        .add(id3v2Tag({textFrame("TIT2", "Song"), textFrame("TPE1", "Band")}, 30))
        .add(cbr128Header())
        .fill(200000)
        .add(id3v1(Id3v1Fields{.title = "Old", .genre = 9}))
        .bytes();
}

TEST(ReadTrackInfo, AnythingButAVisibleRegularFileGivesTheEmptyRecord) {
    TempDir dir;
    writeFile(dir.file("song.mp3"), taggedSong());
    writeFile(dir.file(".hidden.mp3"), taggedSong());
    ASSERT_EQ(::mkdir(dir.file("folder.mp3").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo.mp3").c_str(), 0644), 0);  // opening it would block
    ASSERT_EQ(::symlink(dir.file("gone.mp3").c_str(), dir.file("dangling.mp3").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("song.mp3").c_str(), dir.file("link.mp3").c_str()), 0);

    for (const char* name :
         {"missing.mp3", ".hidden.mp3", "folder.mp3", "fifo.mp3", "dangling.mp3", ""}) {
        EXPECT_EQ(ReadTrackInfo(dir.file(name)), TrackInfo{}) << name;
    }
    EXPECT_EQ(ReadTrackInfo(std::string()), TrackInfo{});

    const TrackInfo song = ReadTrackInfo(dir.file("song.mp3"));
    EXPECT_EQ(song.Title, "Song");
    EXPECT_EQ(song.Artist, "Band");
    EXPECT_TRUE(song.HasHeader);
    EXPECT_EQ(song.V1Genre, 9);
    EXPECT_EQ(ReadTrackInfo(dir.file("link.mp3")), song);  // links are followed
    MemoryByteSource memory(taggedSong());
    EXPECT_EQ(ReadTrackInfo(memory, "."), song);
}

TEST(ReadTrackInfo, SmallFilesFromDisk) {
    TempDir dir;
    for (const std::size_t size : {0u, 1u, 3u, 10u, 127u, 128u, 129u}) {
        Bytes bytes(size, 0xFF);  // every byte a possible sync byte
        const std::string path = dir.file("small" + std::to_string(size) + ".mp3");
        writeFile(path, bytes);
        const TrackInfo info = ReadTrackInfo(path);
        EXPECT_EQ(info, readBytes(bytes)) << size;
        EXPECT_EQ(info.HasHeader, size >= 2) << size;
        EXPECT_EQ(info.HeaderPos, 1) << size;
        EXPECT_EQ(info.V1Genre, -1) << size;
    }
}

TEST(ReadTrackInfo, AFileThatCannotBeOpenedFailsEveryStage) {
    FailingByteSource unopened;
    TrackInfo expected;
    expected.V1Genre = -1;
    EXPECT_EQ(ReadTrackInfo(unopened, "."), expected);

    // Known length, failing reads: the header search fails at its first read too.
    FailingByteSource unreadable(100000);
    EXPECT_EQ(ReadTrackInfo(unreadable, "."), expected);

    EXPECT_FALSE(FileByteSource("/nonexistent/kelvor/file.mp3").isOpen());
    EXPECT_LT(FileByteSource("/nonexistent/kelvor/file.mp3").length(), 0);
}

TEST(ReadTrackInfo, EachStageRunsAfterTheFailureOfAnEarlierOne) {
    // Tag: TIT2, a large frame of another id, TPE1 at offset 70035; audio; ID3v1.
    const Bytes tag = id3v2Tag(
        {textFrame("TIT2", "Kept"), frame("APIC", Bytes(70000, 1)), textFrame("TPE1", "Lost")}, 10);
    const Bytes file = Mp3Builder()
                           .add(tag)
                           .add(cbr128Header())
                           .fill(300000)
                           .add(id3v1(Id3v1Fields{.title = "V1", .genre = 4}))
                           .bytes();
    const auto L = static_cast<std::int64_t>(file.size());

    // Reads around TPE1 fail: the tag stage stops after TIT2, the header search fails
    // where it starts (TPE1's first byte), and the trailer still reads ID3v1.
    RecordingSource tagFails(file, 70030, 70040);
    TrackInfo info = ReadTrackInfo(tagFails, ".");
    EXPECT_EQ(info.Title, "Kept");
    EXPECT_EQ(info.Artist, "");
    EXPECT_FALSE(info.HasV2);
    EXPECT_EQ(info.HeaderPos, 0);
    EXPECT_FALSE(info.HasHeader);
    EXPECT_TRUE(info.HasV1);
    EXPECT_EQ(info.V1Genre, 4);

    // The last 128 bytes cannot be read: the header fields stay.
    RecordingSource tailFails(file, L - 128, L);
    info = ReadTrackInfo(tailFails, ".");
    EXPECT_TRUE(info.HasV2);
    EXPECT_EQ(info.Artist, "Lost");
    EXPECT_TRUE(info.HasHeader);
    EXPECT_EQ(info.HeaderPos, static_cast<std::int64_t>(tag.size()) + 1);
    EXPECT_FALSE(info.HasV1);
    EXPECT_EQ(info.V1Genre, -1);
    EXPECT_EQ(info.V1Title, "");
}

TEST(ReadTrackInfo, SparseFileOfThreeGiB) {
    TempDir dir;
    const std::string path = dir.file("big.mp3");
    const std::int64_t size = std::int64_t{3} << 30;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const Bytes head = cbr128Header();
    const Bytes tail = id3v1(Id3v1Fields{.title = "Far", .track = 2, .genre = 1});
    const bool made = ::ftruncate(fd, size) == 0 &&
                      ::pwrite(fd, head.data(), head.size(), 0) == 4 &&
                      ::pwrite(fd, tail.data(), tail.size(), size - 128) == 128;
    ::close(fd);
    if (!made)
        GTEST_SKIP() << "the file system refuses a sparse file of 3 GiB";

    const TrackInfo info = ReadTrackInfo(path);
    EXPECT_EQ(info.HeaderPos, 1);
    EXPECT_EQ(info.FileSize, "3.00Go");
    EXPECT_EQ(info.Bitrate, 128);
    EXPECT_EQ(info.Version, "1.0");
    EXPECT_EQ(info.Duration, "");  // the bit count does not fit 32 bits
    EXPECT_FALSE(info.HasHeader);
    EXPECT_TRUE(info.HasV1);
    EXPECT_EQ(info.V1Title.substr(0, 3), "Far");
    EXPECT_EQ(info.V1Track, 2);
    EXPECT_EQ(info.V1Genre, 1);
}

}  // namespace
}  // namespace kelvor::test
