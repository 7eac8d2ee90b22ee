#include "playlistfile/M3uFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playlistfile/PlaylistCodec.h"
#include "text/Utf8.h"

namespace kelvor::test {
namespace {

using Kind = LineReading::Kind;

TEST(M3uFormat, TheExtensionChoosesTheFormat) {
    struct Case {
        const char* path;
        const PlaylistCodec* read;
        const PlaylistCodec* saved;
    };
    const Case cases[] = {
        {"/a/list.kvl", &kvlCodec(), &kvlCodec()},    {"/a/list.KVL", &kvlCodec(), &kvlCodec()},
        {"/a/list.m3u8", &m3u8Codec(), &m3u8Codec()}, {"/a/List.M3U8", &m3u8Codec(), &m3u8Codec()},
        {"/a/list.m3u", &m3uCodec(), &kvlCodec()},  // the save writes M3U8 for .m3u8 only
        {"/a/list.txt", &kvlCodec(), &kvlCodec()},    {"/a/list", &kvlCodec(), &kvlCodec()},
        {"/a/m3u8", &kvlCodec(), &kvlCodec()},        {"/a.m3u8/list", &kvlCodec(), &kvlCodec()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(&codecForPath(c.path), c.read) << c.path;
        EXPECT_EQ(&codecForSaving(c.path), c.saved) << c.path;
    }
}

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

TEST(M3uFormat, TheKvlFormatWritesAsItAlwaysHas) {
    const std::vector<SavedRow> rows = {
        {"/m/Rock/a.mp3", "Artist", "Title", 100},
        {"/m/Caf\xC3\xA9/b.mp3", "", "", -1},
        {"/m/\xE2\x82\xAC\xE2\x84\xA2/c.mp3", "", "", -1},  // both in Windows-1252
        {"/m/\xE4\xB8\xAD.mp3", "", "", -1},                // not: kept as its bytes
        {"/m/a\nb.mp3", "", "", -1},
    };
    const PlaylistBytes file = kvlCodec().write(rows);
    EXPECT_EQ(file.bytes,
              "/m/Rock/a.mp3\r\n/m/Caf\xE9/b.mp3\r\n/m/\x80\x99/c.mp3\r\n/m/\xE4\xB8\xAD.mp3\r\n");
    EXPECT_EQ(file.skipped, std::vector<std::size_t>{4});
    EXPECT_FALSE(kvlCodec().writesTrackInfo());
    EXPECT_TRUE(m3u8Codec().writesTrackInfo());

    // A .kvl line is never skipped or taken from a folder.
    const LineReading blank = kvlCodec().read("", 0, "/l");
    EXPECT_EQ(blank.kind, Kind::Path);
    EXPECT_EQ(blank.path, "");
    const LineReading hash = kvlCodec().read("#x/y", 0, "/l");
    EXPECT_EQ(hash.kind, Kind::Path);
    EXPECT_EQ(hash.path, "#x/y");
    EXPECT_EQ(kvlCodec().read("/m/Caf\xE9", 0, "/l").fallback, "/m/Caf\xC3\xA9");
    EXPECT_EQ(kvlCodec().read(std::string_view("/m/a\0b", 6), 0, "/l").kind, Kind::NotAFile);
}

TEST(M3uFormat, PlayingTimeTexts) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> seconds;
    };
    const Case cases[] = {
        {"00", 0},
        {"05", 5},
        {"04:10", 250},
        {"59:59", 3599},
        {"01:00:05", 3605},
        {"100:00:00", 360000},
        {"", std::nullopt},
        {":10", std::nullopt},
        {"1:2:3:4", std::nullopt},
        {"4,10", std::nullopt},
        {"04:", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(secondsOfDuration(c.text), c.seconds) << c.text;
}

TEST(M3uFormat, TheFolderOfAPath) {
    EXPECT_EQ(folderOfPath("/a/b/list.m3u"), "/a/b");
    EXPECT_EQ(folderOfPath("/list.m3u"), "/");
    EXPECT_EQ(folderOfPath("list.m3u"), "");
    EXPECT_EQ(m3u8Codec().read("a.mp3", 1, "/").path, "/a.mp3");
    EXPECT_EQ(m3u8Codec().read("a.mp3", 1, "").path, "a.mp3");
}

}  // namespace
}  // namespace kelvor::test
