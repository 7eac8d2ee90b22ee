/*
 * Checks the .kvl playlist format, which holds bare paths ended by CR LF, in Windows-1252 where a
 * path fits that code page and as raw bytes where it does not. The first tests call the writing
 * and line-resolving functions directly; the last goes through the codec object that shares its
 * interface with the other playlist formats. Because a line does not say which encoding it is in,
 * reading tries the bytes as they stand before the decoded form, and the tests fix that order.
 */
#include "playlistfile/KvlFormat.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "playlistfile/PlaylistOracles.h"

namespace kelvor::test {
namespace {

using Kind = LineReading::Kind;
using Lines = std::vector<std::string>;

Lines split(std::string_view bytes) {
    Lines lines;
    // Copies each line into a string of its own, so the result does not depend on the lifetime of
    // the bytes passed in.
    for (const std::string_view line : splitPlaylistLines(bytes)) lines.emplace_back(line);
    return lines;
}

TEST(KvlFormat, WritesEveryPathFollowedByCrLfAndNothingElse) {
    const std::vector<std::string_view> paths = {"/music/Rock/a.mp3", "/music/Pop/b c.mp3",
                                                 "/d.mp3"};
    const PlaylistBytes file = writePlaylistBytes(paths);
    EXPECT_EQ(file.bytes, "/music/Rock/a.mp3\r\n/music/Pop/b c.mp3\r\n/d.mp3\r\n");
    EXPECT_TRUE(file.skipped.empty());
}

TEST(KvlFormat, WritesWindows1252WhereItCanAndTheBytesWhereItCannot) {
    const std::vector<std::string_view> paths = {
        "/m/Caf\u00E9 \u20AC.mp3",  // every character in the code page: encoded
        "/m/\u2603.mp3",            // a snowman: UTF-8 as it stands
        "/m/\xE9t\xE9.mp3",         // not UTF-8 at all: the bytes as they stand
    };
    // The choice is made path by path, so one file can mix encodings: the euro sign becomes the
    // single byte 80, while the snowman keeps its three UTF-8 bytes.
    EXPECT_EQ(writePlaylistBytes(paths).bytes,
              "/m/Caf\xE9 \x80.mp3\r\n/m/\u2603.mp3\r\n/m/\xE9t\xE9.mp3\r\n");
}

TEST(KvlFormat, LeavesOutAPathWithALineBreakAndSaysWhich) {
    const std::vector<std::string_view> paths = {"/a.mp3", "/b\nc.mp3", "/d\r.mp3", "/e.mp3"};
    const PlaylistBytes file = writePlaylistBytes(paths);
    EXPECT_EQ(file.bytes, "/a.mp3\r\n/e.mp3\r\n");
    // Indexes into the paths given, from 0, so a caller can name the songs left out; they are not
    // line numbers of the file written.
    EXPECT_EQ(file.skipped, (std::vector<std::size_t>{1, 2}));
    // Two paths give two lines: the CR LF at the end closes the last line and does not open an
    // empty third one.
    EXPECT_EQ(split(file.bytes).size(), 2u);
}

TEST(KvlFormat, ResolvesALineAsItStandsFirstThenDecoded) {
    const std::set<std::string> onDisk = {"/m/\u2603.mp3", "/m/Caf\u00E9.mp3", "/m/\xE9t\xE9.mp3",
                                          "/m/a.mp3"};
    // Counts the disk lookups, since the number of tries is part of what is checked.
    int tests = 0;
    const auto exists = [&](const std::string& p) {
        ++tests;
        return onDisk.count(p) > 0;
    };
    // A second lookup is made only if the first fails and decoding changes the text. For
    // "/m/gon\xE9.mp3" both fail, and the decoded form is the path reported. A line with a NUL
    // gets no lookup at all, as no file name can hold one.
    const struct {
        std::string line;
        std::string path;
        bool exists;
        int tests;
    } cases[] = {
        {"/m/a.mp3", "/m/a.mp3", true, 1},
        {"/m/\u2603.mp3", "/m/\u2603.mp3", true, 1},        // UTF-8 bytes as they stand
        {"/m/\xE9t\xE9.mp3", "/m/\xE9t\xE9.mp3", true, 1},  // a name in the old code page
        {"/m/Caf\xE9.mp3", "/m/Caf\u00E9.mp3", true, 2},    // decoded from Windows-1252
        {"/m/gone.mp3", "/m/gone.mp3", false, 1},           // ASCII: one test is enough
        {"/m/gon\xE9.mp3", "/m/gon\u00E9.mp3", false, 2},
        {std::string("/m/a.mp3\0", 9), std::string("/m/a.mp3\0", 9), false, 0},
    };
    for (const auto& c : cases) {
        // The counter is shared by the cases through the lambda's reference, so it starts again at
        // 0 for each.
        tests = 0;
        const auto resolved = resolvePlaylistLine(c.line, exists);
        EXPECT_EQ(resolved.path, c.path) << c.line;
        EXPECT_EQ(resolved.exists(), c.exists) << c.line;
        EXPECT_EQ(tests, c.tests) << c.line;
    }
}

TEST(KvlFormat, TheCodecWritesPathsOnlyAndReadsEveryLineAsAPath) {
    const std::vector<SavedRow> rows = {
        {"/m/Rock/a.mp3", "Artist", "Title", 100},
        {"/m/Caf\xC3\xA9/b.mp3", "", "", -1},
        {"/m/\xE2\x82\xAC\xE2\x84\xA2/c.mp3", "", "", -1},  // both in Windows-1252
        {"/m/\xE4\xB8\xAD.mp3", "", "", -1},                // not: kept as its bytes
        {"/m/a\nb.mp3", "", "", -1},
    };
    // Artist, title and seconds of the first row appear nowhere in the bytes, in keeping with
    // writesTrackInfo() being false. The row at index 4 has a line break in its path and is
    // reported as skipped.
    const PlaylistBytes file = kvlCodec().write(rows);
    EXPECT_EQ(file.bytes,
              "/m/Rock/a.mp3\r\n/m/Caf\xE9/b.mp3\r\n/m/\x80\x99/c.mp3\r\n/m/\xE4\xB8\xAD.mp3\r\n");
    EXPECT_EQ(file.skipped, std::vector<std::size_t>{4});
    EXPECT_FALSE(kvlCodec().writesTrackInfo());

    // A .kvl line is never skipped or taken from a folder.
    const LineReading blank = kvlCodec().read("", 0, "/l");
    EXPECT_EQ(blank.kind, Kind::Path);
    EXPECT_EQ(blank.path, "");
    const LineReading hash = kvlCodec().read("#x/y", 0, "/l");
    EXPECT_EQ(hash.kind, Kind::Path);
    EXPECT_EQ(hash.path, "#x/y");
    // The codec does not touch the disk: it returns the raw path first and the Windows-1252
    // reading as a fallback for the caller to try.
    EXPECT_EQ(kvlCodec().read("/m/Caf\xE9", 0, "/l").fallbacks,
              std::vector<std::string>{"/m/Caf\xC3\xA9"});
    // The length is given because the literal holds a NUL; without it the view would end at "/m/a"
    // and be an ordinary path.
    EXPECT_EQ(kvlCodec().read(std::string_view("/m/a\0b", 6), 0, "/l").kind, Kind::NotAFile);
}

}  // namespace
}  // namespace kelvor::test
