#include "playlistfile/M3uFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playlistfile/PlaylistCodec.h"
#include "playlistfile/PlaylistOracles.h"
#include "text/Utf8.h"

namespace kelvor::test {
namespace {

using Kind = LineReading::Kind;

TEST(M3uFormat, WritesAHeaderThenTimeLabelAndPathPerRow) {
    const std::vector<SavedRow> rows = {
        {"/m/Rock/a.mp3", "ABBA", "Waterloo", 165},
        {"/m/Rock/b.mp3", "", "Only a title", 7},
        {"/m/Rock/c d.mp3", "", "", -1},  // no tags: the file name
        {"/m/Caf\xC3\xA9/\xC3\xA9t\xC3\xA9.mp3", "Caf\u00E9", "\u00C9t\u00E9", 0},
        {"/m/Rock/g.mp3", "\u65E5\u672C", "\u0411\u0430\u043D\u0434\u0430", 4},
        {"/m/Rock/e.mp3", "Line\r\nbreak", "x\ny", 3},
        {"/m/Rock/f.mp3", "An artist named at length", "A title long enough\nto wrap \u00E9", 9},
        {"/m/Rock/h.mp3", "Caf\xE9", "", 2},  // a stray byte: the file stays UTF-8
    };
    const PlaylistBytes file = m3u8Codec().write(rows);
    EXPECT_TRUE(file.skipped.empty());
    EXPECT_EQ(file.bytes,
              "#EXTM3U\n"
              "#EXTINF:165,ABBA - Waterloo\n/m/Rock/a.mp3\n"
              "#EXTINF:7,Only a title\n/m/Rock/b.mp3\n"
              "#EXTINF:-1,c d.mp3\n/m/Rock/c d.mp3\n"
              "#EXTINF:0,Caf\xC3\xA9 - \xC3\x89t\xC3\xA9\n/m/Caf\xC3\xA9/\xC3\xA9t\xC3\xA9.mp3\n"
              "#EXTINF:4,\u65E5\u672C - \u0411\u0430\u043D\u0434\u0430\n/m/Rock/g.mp3\n"
              "#EXTINF:3,Line  break - x y\n/m/Rock/e.mp3\n"
              "#EXTINF:9,An artist named at length - A title long enough to wrap \xC3\xA9\n"
              "/m/Rock/f.mp3\n"
              "#EXTINF:2,Caf\uFFFD - \n/m/Rock/h.mp3\n");
    EXPECT_TRUE(m3u8Codec().writesTrackInfo());
}

TEST(M3uFormat, APathThatIsNoUtf8LineBecomesAFileUri) {
    const std::vector<SavedRow> rows = {
        {"/m/caf\xE9 #1%.mp3", "", "", -1},
        {"/m/two\nlines.mp3", "", "t", 1},
    };
    const PlaylistBytes file = m3u8Codec().write(rows);
    EXPECT_TRUE(file.skipped.empty());
    EXPECT_EQ(file.bytes,
              "#EXTM3U\n"
              "#EXTINF:-1,caf\xC3\xA9 #1%.mp3\nfile:///m/caf%E9%20%231%25.mp3\n"
              "#EXTINF:1,t\nfile:///m/two%0Alines.mp3\n");
}

TEST(M3uFormat, ReadsEachKindOfLine) {
    struct Case {
        const char* line;
        std::size_t index;
        Kind kind;
        std::string path;
    };
    const std::string folder = "/lists";
    const Case cases[] = {
        {"#EXTM3U", 0, Kind::Skipped, ""},
        {"#EXTINF:12,A - B", 1, Kind::Skipped, ""},
        {"", 1, Kind::Skipped, ""},
        {" \t ", 1, Kind::Skipped, ""},
        {"\xEF\xBB\xBF#EXTM3U", 0, Kind::Skipped, ""},
        {"\xEF\xBB\xBF/m/a.mp3", 0, Kind::Path, "/m/a.mp3"},
        {"\xEF\xBB\xBF/m/a.mp3", 3, Kind::Path, "/lists/\xEF\xBB\xBF/m/a.mp3"},  // not at the start
        {"/m/a.mp3", 2, Kind::Path, "/m/a.mp3"},
        {"Rock/a b.mp3", 2, Kind::Path, "/lists/Rock/a b.mp3"},
        {"../up.mp3", 2, Kind::Path, "/lists/../up.mp3"},
        {"file:///m/caf%C3%A9%20x.mp3", 2, Kind::Path, "/m/caf\xC3\xA9 x.mp3"},
        {"FILE://localhost/m/a%2", 2, Kind::Path, "/m/a%2"},
        {"file:/m/a.mp3", 2, Kind::Path, "/m/a.mp3"},
        {"file:///m/a%E9.mp3", 2, Kind::Path, "/m/a\xE9.mp3"},
        {"file://server/m/a.mp3", 2, Kind::NotAFile, ""},
        {"file:///m/a%00.mp3", 2, Kind::NotAFile, ""},
        {"http://radio.example/stream", 2, Kind::NotAFile, ""},
        {"smb://nas/share/a.mp3", 2, Kind::NotAFile, ""},
        {"Rock:/a.mp3", 2, Kind::Path, "/lists/Rock:/a.mp3"},
    };
    for (const Case& c : cases) {
        const LineReading r = m3u8Codec().read(c.line, c.index, folder);
        EXPECT_EQ(r.kind, c.kind) << c.line;
        EXPECT_EQ(r.path, c.path) << c.line;
        EXPECT_FALSE(r.fallback.has_value()) << c.line;
    }
}

TEST(M3uFormat, OnlyAnM3uLineThatIsNoUtf8IsAlsoTriedAsWindows1252) {
    const LineReading m3u = m3uCodec().read("Caf\xE9/\xE9t\xE9.mp3", 1, "/l");
    EXPECT_EQ(m3u.path, "/l/Caf\xE9/\xE9t\xE9.mp3");
    EXPECT_EQ(m3u.fallback, "/l/Caf\xC3\xA9/\xC3\xA9t\xC3\xA9.mp3");
    EXPECT_FALSE(m3uCodec().read("/Caf\xC3\xA9.mp3", 1, "/l").fallback.has_value());
    EXPECT_FALSE(m3u8Codec().read("/Caf\xE9.mp3", 1, "/l").fallback.has_value());
}

TEST(M3uFormat, EveryWrittenPathReadsBackAsItWas) {
    const std::vector<std::string> paths = {
        "/m/plain.mp3",      "/m/Caf\xC3\xA9/\xE2\x82\xAC.mp3",
        "/m/latin\xE9.mp3",  "/m/%41 #?&+.mp3",
        "/m/cr\rlf\n.mp3",   "/m/\xFF\xFE",
        "/m/ leading space", "/m/#not a comment",
    };
    std::vector<SavedRow> rows;
    for (const std::string& p : paths) rows.push_back({p, "", "", -1});
    const std::string bytes = m3u8Codec().write(rows).bytes;
    std::vector<std::string> read;
    const std::vector<std::string_view> lines = splitPlaylistLines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(isValidUtf8(lines[i])) << i;
        const LineReading r = m3u8Codec().read(lines[i], i, "/elsewhere");
        if (r.kind == Kind::Path) read.push_back(r.path);
    }
    EXPECT_EQ(read, paths);
}

}  // namespace
}  // namespace kelvor::test
