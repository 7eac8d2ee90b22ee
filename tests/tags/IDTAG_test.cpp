#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "tags/KeptText.h"
#include "tags/TagsTestUtil.h"
#include "text/Utf8.h"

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

// The reader resolves a path once, by opening it; what it gives must be what the
// existence test (a stat of the path) followed by the open gives, for every kind of
// path, and the kind it reports must be the existence test's.
TEST(ReadTrackInfo, OpeningFirstGivesWhatTheExistenceTestGives) {
    TempDir dir;
    writeFile(dir.file("song.mp3"), taggedSong());
    writeFile(dir.file(".hidden.mp3"), taggedSong());
    ASSERT_EQ(::mkdir(dir.file("folder.mp3").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.file(".folder").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo.mp3").c_str(), 0644), 0);
    ASSERT_EQ(::symlink(dir.file("gone.mp3").c_str(), dir.file("dangling.mp3").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("song.mp3").c_str(), dir.file("link.mp3").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("folder.mp3").c_str(), dir.file("folderlink.mp3").c_str()), 0);
    ASSERT_EQ(::symlink("loop.mp3", dir.file("loop.mp3").c_str()), 0);

    std::vector<std::string> paths = {"song.mp3",         ".hidden.mp3", "folder.mp3",
                                      ".folder",          "folder.mp3/", "fifo.mp3",
                                      "dangling.mp3",     "link.mp3",    "folderlink.mp3",
                                      "loop.mp3",         "missing.mp3", "song.mp3/inside.mp3",
                                      "missing/song.mp3", "song.mp3/",   "folder.mp3/../song.mp3"};
    for (std::string& p : paths) p = dir.file(p);
    paths.push_back("");
    paths.push_back("/dev/null");                               // a device: a system entry
    paths.push_back(dir.file(std::string(300, 'x') + ".mp3"));  // a name too long

    for (const std::string& path : paths) {
        const VisibleEntry seen = visibleEntry(path);
        EntryKind found = EntryKind::File;
        const TrackInfo info = ReadTrackInfo(path, &found);
        EXPECT_EQ(found, seen.kind) << path;
        EXPECT_EQ(info, ReadTrackInfo(path, seen)) << path;
        OpenedEntry opened = openVisibleEntry(path);
        EXPECT_EQ(opened.entry.kind, seen.kind) << path;
        EXPECT_EQ(info, ReadTrackInfo(path, opened)) << path;
    }
    EXPECT_EQ(ReadTrackInfo(dir.file("link.mp3")), ReadTrackInfo(dir.file("song.mp3")));
}

// After the open-first existence test the reader reads the file that open found, so
// the path is not looked up again: a name gone in between still gives the song.
TEST(ReadTrackInfo, AnOpenedEntryIsReadThroughItsOpenFile) {
    TempDir dir;
    const std::string path = dir.file("song.mp3");
    writeFile(path, taggedSong());
    const TrackInfo expected = ReadTrackInfo(path);
    ASSERT_TRUE(expected.HasV2);
    OpenedEntry opened = openVisibleEntry(path);
    ASSERT_TRUE(opened.handle.valid());
    ASSERT_EQ(::unlink(path.c_str()), 0);
    EXPECT_EQ(ReadTrackInfo(path, opened), expected);
    EXPECT_FALSE(opened.handle.valid()) << "the reader takes the open file";
}

// A file there that may not be read: a File for the existence test, every stage
// failing. Root reads whatever the permission bits say.
TEST(ReadTrackInfo, AFileThatMayNotBeReadIsThereButGivesNothing) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its permission bits";
    TempDir dir;
    const std::string path = dir.file("locked.mp3");
    writeFile(path, taggedSong());
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    ASSERT_EQ(::mkdir(dir.file("shut").c_str(), 0), 0);
    EntryKind found = EntryKind::Missing;
    TrackInfo expected;
    expected.V1Genre = -1;
    EXPECT_EQ(ReadTrackInfo(path, &found), expected);
    EXPECT_EQ(found, EntryKind::File);
    // Behind a folder that may not be searched, nothing is there.
    EXPECT_EQ(ReadTrackInfo(dir.file("shut/song.mp3"), &found), TrackInfo{});
    EXPECT_EQ(found, EntryKind::Missing);
    ::chmod(dir.file("shut").c_str(), 0755);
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
    if (!made) GTEST_SKIP() << "the file system refuses a sparse file of 3 GiB";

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

// A title frame that claims almost 2 GiB of a sparse 3 GiB song: only the first 16 MiB
// of its text are read, and the scan goes on where the claimed size ends.
TEST(ReadTrackInfo, AFrameClaimingMoreThanTheCapGivesTheCappedText) {
    TempDir dir;
    const std::string path = dir.file("claims.mp3");
    const std::int64_t size = std::int64_t{3} << 30;
    constexpr std::uint32_t kClaimed = 0x7FFFFF00;  // the frame's size, almost 2 GiB
    // The tag header: size 2^28 - 1; the frame: id, size, flags, encoding byte, text.
    Bytes head = id3v2Header((1u << 28) - 1);
    const Bytes title = frameWithSize("TIT2", kClaimed, bytesOf(std::string(1, '\0') + "Capped"));
    head.insert(head.end(), title.begin(), title.end());
    // Text bytes of the frame start at offset 21; the cap falls 16 MiB after that.
    const std::int64_t textStart = 21;
    const std::int64_t capEnd = textStart + (std::int64_t{16} << 20);
    const Bytes straddle = bytesOf("ABCDEF");                        // three each side of the cap
    const std::int64_t frameEnd = 10 + 10 + std::int64_t{kClaimed};  // where the scan goes on
    const Bytes audio = cbr128Header();
    const Bytes tail = id3v1(Id3v1Fields{.title = "Far", .genre = 3});

    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    auto put = [fd](const Bytes& b, std::int64_t at) {
        return ::pwrite(fd, b.data(), b.size(), at) == static_cast<ssize_t>(b.size());
    };
    const bool made = ::ftruncate(fd, size) == 0 && put(head, 0) && put(straddle, capEnd - 3) &&
                      put(audio, frameEnd) && put(tail, size - 128);
    ::close(fd);
    if (!made) GTEST_SKIP() << "the file system refuses a sparse file of 3 GiB";

    const TrackInfo info = ReadTrackInfo(path);
    EXPECT_EQ(info.Title, "CappedABC");  // the NULs between go, the bytes past the cap stay out
    EXPECT_TRUE(info.HasV2);
    EXPECT_EQ(info.HeaderPos, frameEnd + 1);  // found right after the claimed frame
    EXPECT_EQ(info.Bitrate, 128);
    EXPECT_FALSE(info.HasHeader);  // a gigabyte of audio: its bit count does not fit 32 bits
    EXPECT_EQ(info.FileSize, "3.00Go");
    EXPECT_TRUE(info.HasV1);
    EXPECT_EQ(info.V1Genre, 3);
}

// Texts past the kept cap are cut, with an ellipsis to show it, by both readers: a
// character of UTF-8 is never cut in two.
TEST(ReadTrackInfo, ATextPastTheKeptCapIsCutWithAnEllipsis) {
    const std::string big(200000, 'a');
    std::string accents;
    for (int i = 0; i < 50000; ++i) accents += "\xC3\xA9";  // é, two bytes each
    const Bytes v23 =
        concat({id3v2Tag({textFrame("TPE1", big), textFrame("TIT2", "Short")}), cbr128Frames(3)});
    const Bytes v24 = concat({id3v2TagOf(4, 0,
                                         concat({frame24("TPE1", encodedText(3, "b" + accents)),
                                                 frame24("TIT2", encodedText(3, "Short"))})),
                              cbr128Frames(3)});
    for (const ReaderKind kind : {ReaderKind::Classic, ReaderKind::Full}) {
        SCOPED_TRACE(kind == ReaderKind::Full ? "full" : "classic");
        MemoryByteSource source(v23);
        TrackInfo info = readTrackInfo(kind, source, ".");
        EXPECT_EQ(info.Artist.size(), kKeptTextCap);
        EXPECT_TRUE(info.Artist.ends_with(kind == ReaderKind::Full ? "a\xE2\x80\xA6" : "a\x85"));
        EXPECT_EQ(info.Title, "Short");
    }
    MemoryByteSource source(v24);
    const TrackInfo info = readTrackInfo(ReaderKind::Full, source, ".");
    EXPECT_LE(info.Artist.size(), kKeptTextCap);
    EXPECT_TRUE(isValidUtf8(info.Artist));
    EXPECT_TRUE(info.Artist.ends_with("\xC3\xA9\xE2\x80\xA6"));
    EXPECT_EQ(info.Title, "Short");
}

// A tag of 2^28 - 1 bytes whose twelve text frames claim 22 MB each, in a sparse file:
// reading it costs each reader a bounded amount of memory, measured in a child so the
// peak is the read's own.
TEST(ReadTrackInfo, ACraftedTagOfHugeTextsCostsBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine, so the peak is its own";
#endif
    TempDir dir;
    const std::string path = dir.file("huge.mp3");
    constexpr std::uint32_t kFrame = 22'000'000;
    const char* const ids[] = {"TIT2", "TPE1", "TALB", "TYER", "TRCK", "TCON",
                               "TCOM", "TOPE", "TCOP", "TENC", "TIT2", "TPE1"};
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    bool made = ::ftruncate(fd, std::int64_t{1} << 29) == 0;
    const Bytes header = id3v2Header((1u << 28) - 1);
    made = made && ::pwrite(fd, header.data(), header.size(), 0) == 10;
    std::int64_t at = 10;
    for (const char* id : ids) {
        // Text all the way: the frame's bytes are 'x', written as a run at each end and
        // left sparse (NULs, dropped by the reader) between.
        const Bytes head = frameWithSize(id, kFrame, concat({{0}, Bytes(70000, 'x')}));
        const Bytes tail(70000, 'y');
        made = made &&
               ::pwrite(fd, head.data(), head.size(), at) == static_cast<ssize_t>(head.size()) &&
               ::pwrite(fd, tail.data(), tail.size(), at + 10 + kFrame - 70000) == 70000;
        at += 10 + kFrame;
    }
    ::close(fd);
    if (!made) GTEST_SKIP() << "the file system refuses a sparse file of 512 MiB";

    for (const ReaderKind kind : {ReaderKind::Classic, ReaderKind::Full}) {
        SCOPED_TRACE(kind == ReaderKind::Full ? "full" : "classic");
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            rusage before{};
            ::getrusage(RUSAGE_SELF, &before);
            const TrackInfo info = readTrackInfo(kind, path);
            rusage after{};
            ::getrusage(RUSAGE_SELF, &after);
            const long grown = (after.ru_maxrss - before.ru_maxrss) / 1024;  // MiB
            const long kept = static_cast<long>(info.Title.size() + info.Artist.size());
            const long out[2] = {grown, kept};
            (void)!::write(pipeFds[1], out, sizeof out);
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        long got[2] = {-1, -1};
        const bool read = ::read(pipeFds[0], got, sizeof got) == sizeof got;
        ::close(pipeFds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(read);
        // Twelve frames of 22 MB kept whole would be a quarter of a gigabyte; a frame's
        // text read up to its cap is 16 MiB at most at a time.
        EXPECT_LT(got[0], 40) << "MiB grown while reading";
        EXPECT_LE(got[1], static_cast<long>(2 * kKeptTextCap));
    }
}

// Memory that cannot be had while a song is read is that song's failure, never an
// abort: the record comes back with nothing read.
TEST(ReadTrackInfo, AnAllocationFailureIsTheSongsOwnFailure) {
    class OutOfMemory final : public ByteSource {
      public:
        std::int64_t length() const override { return 1 << 20; }
        std::int64_t read(std::int64_t, std::size_t, std::uint8_t*) override {
            throw std::bad_alloc();
        }
    };
    for (const ReaderKind kind : {ReaderKind::Classic, ReaderKind::Full}) {
        OutOfMemory source;
        const TrackInfo info = readTrackInfo(kind, source, ".");
        EXPECT_FALSE(info.HasV2);
        EXPECT_FALSE(info.HasHeader);
        EXPECT_EQ(info.V1Genre, -1);
        EXPECT_EQ(info.Utf8, kind == ReaderKind::Full);
    }
}

}  // namespace
}  // namespace kelvor::test
