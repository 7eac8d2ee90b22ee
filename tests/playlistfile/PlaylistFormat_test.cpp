/*
 * Checks how playlist bytes become lines and paths become bytes, using tables of exact inputs and
 * outputs. Writing ends a path with CR LF, while reading also takes a lone CR or LF. Paths go out
 * in Windows-1252 where that works, and a line read back is tried as it stands before it is
 * decoded. Nothing here touches the disk: the existence check is a lambda over a set in memory.
 */
#include "playlistfile/PlaylistFormat.h"

#include "playlistfile/PlaylistCodec.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kelvor::test {
namespace {

using Lines = std::vector<std::string>;

// Copies the views into strings, so the result stays valid when the bytes were a temporary, as in
// the megabyte test.
Lines split(std::string_view bytes) {
    Lines lines;
    for (const std::string_view line : splitPlaylistLines(bytes)) lines.emplace_back(line);
    return lines;
}

TEST(PlaylistFormat, EndsALineAtCrLfALoneCrOrALoneLfAndKeepsEverythingElse) {
    // A line end closes a line and does not open one, so "/a\n/b\n" is two lines, not three. The
    // last case gives std::string a length of 10 because a bare literal would stop at the NUL.
    const struct {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"/a\r\n/b\r\n", {"/a", "/b"}},
        {"/a\r/b\r", {"/a", "/b"}},  // CR only
        {"/a\n/b\n", {"/a", "/b"}},  // LF only
        {"/a\r\n/b", {"/a", "/b"}},  // no end after the last line
        {"\r\n", {""}},              // one blank line
        {"/a\r\n\r\n\r\n/b\r\n", {"/a", "", "", "/b"}},
        {"/a\r\r\n/b", {"/a", "", "/b"}},  // CR, then CR LF
        {"/a\n\r/b", {"/a", "", "/b"}},    // LF CR is two ends
        {"  /a b \t\r\n; not a comment\r\n", {"  /a b \t", "; not a comment"}},
        {std::string("/a\0b\r\n\xFF\xFE\r\n", 10), {std::string("/a\0b", 4), "\xFF\xFE"}},
    };
    for (const auto& c : cases) EXPECT_EQ(split(c.bytes), c.lines) << c.bytes;
}

TEST(PlaylistFormat, ReadsALineOfAMegabyte) {
    const std::string huge(1 << 20, 'x');
    EXPECT_EQ(split(huge + "\r\n/b"), (Lines{huge, "/b"}));
}

TEST(PlaylistFormat, WritesEveryPathFollowedByCrLfAndNothingElse) {
    const std::vector<std::string_view> paths = {"/music/Rock/a.mp3", "/music/Pop/b c.mp3",
                                                 "/d.mp3"};
    const PlaylistBytes file = writePlaylistBytes(paths);
    EXPECT_EQ(file.bytes, "/music/Rock/a.mp3\r\n/music/Pop/b c.mp3\r\n/d.mp3\r\n");
    EXPECT_TRUE(file.skipped.empty());
}

TEST(PlaylistFormat, WritesWindows1252WhereItCanAndTheBytesWhereItCannot) {
    const std::vector<std::string_view> paths = {
        "/m/Caf\u00E9 \u20AC.mp3",  // every character in the code page: encoded
        "/m/\u2603.mp3",            // a snowman: UTF-8 as it stands
        "/m/\xE9t\xE9.mp3",         // not UTF-8 at all: the bytes as they stand
    };
    // The encoding is chosen path by path: the euro sign shrinks to the byte 0x80, while the
    // snowman has no Windows-1252 code and leaves its whole path in UTF-8.
    EXPECT_EQ(writePlaylistBytes(paths).bytes,
              "/m/Caf\xE9 \x80.mp3\r\n/m/\u2603.mp3\r\n/m/\xE9t\xE9.mp3\r\n");
}

TEST(PlaylistFormat, LeavesOutAPathWithALineBreakAndSaysWhich) {
    const std::vector<std::string_view> paths = {"/a.mp3", "/b\nc.mp3", "/d\r.mp3", "/e.mp3"};
    const PlaylistBytes file = writePlaylistBytes(paths);
    EXPECT_EQ(file.bytes, "/a.mp3\r\n/e.mp3\r\n");
    // Skipped paths are reported by their zero-based place in the input, so "/b\nc.mp3" is 1 and
    // "/d\r.mp3" is 2. Written out, either would read back as two lines.
    EXPECT_EQ(file.skipped, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(split(file.bytes).size(), 2u);
}

TEST(PlaylistFormat, ResolvesALineAsItStandsFirstThenDecoded) {
    const std::set<std::string> onDisk = {"/m/\u2603.mp3", "/m/Caf\u00E9.mp3", "/m/\xE9t\xE9.mp3",
                                          "/m/a.mp3"};
    int tests = 0;
    const auto exists = [&](const std::string& p) {
        ++tests;
        return onDisk.count(p) > 0;
    };
    // The tests column fixes how many existence checks a line may cost. "/m/Caf\xE9.mp3" fails as
    // it stands and is found decoded, so it costs 2. An ASCII line decodes to itself and needs no
    // second check, and a line with a NUL is turned down without any. When both forms are missing,
    // the decoded path is returned.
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
        tests = 0;
        const auto resolved = resolvePlaylistLine(c.line, exists);
        EXPECT_EQ(resolved.path, c.path) << c.line;
        EXPECT_EQ(resolved.exists(), c.exists) << c.line;
        EXPECT_EQ(tests, c.tests) << c.line;
    }
}

TEST(PlaylistFormat, ShowsALineAsUtf8) {
    EXPECT_EQ(displayTextOfLine("/m/\u2603.mp3"), "/m/\u2603.mp3");
    EXPECT_EQ(displayTextOfLine("/m/Caf\xE9.mp3"), "/m/Caf\u00E9.mp3");
}

TEST(PlaylistFormat, TheCategoryIsTheFolderThatHoldsTheFile) {
    // The category is the text between the last two slashes, so a path ending in a slash gives
    // "Rock" from "/music/Rock/". A slash with nothing before it gives an empty category, which
    // differs from nullopt, the answer for a path without a slash.
    const struct {
        std::string path;
        std::optional<std::string> category;
    } cases[] = {
        {"/music/Rock/a.mp3", "Rock"},
        {"/music/Rock/Live/a.mp3", "Live"},
        {"Rock/a.mp3", "Rock"},
        {"D:/a.mp3", "D:"},
        {"/a.mp3", ""},
        {"/music//a.mp3", ""},
        {"/music/Rock/", "Rock"},
        {"a.mp3", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto category = categoryOfPath(c.path);
        EXPECT_EQ(category ? std::optional<std::string>(*category) : std::nullopt, c.category)
            << c.path;
    }
}

}  // namespace
}  // namespace kelvor::test
