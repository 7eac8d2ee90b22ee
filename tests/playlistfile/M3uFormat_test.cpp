/*
 * Checks how M3U playlists are written and read, with the .m3u and .m3u8 codecs held to the same
 * reading rules. Writing puts out a header, then an info line and a path line per row, and turns a
 * path that cannot stand as one UTF-8 line into a file URI. Reading takes one line with its index
 * and the playlist's folder, and gives a kind, a path and an ordered list of fallbacks. The last
 * two tests join both directions, and the final one also runs the PLS and XSPF codecs, so a change
 * to shared path handling shows up there.
 */
#include "playlistfile/M3uFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playlistfile/PlaylistCodec.h"
#include "playlistfile/PlaylistFiles.h"
#include "playlistfile/PlaylistOracles.h"
#include "playlistfile/PlsFormat.h"
#include "playlistfile/XspfFormat.h"
#include "text/Utf8.h"

namespace kelvor::test {
namespace {

using Kind = LineReading::Kind;

TEST(M3uFormat, WritesAHeaderThenTimeLabelAndPathPerRow) {
    // The label is "artist - title", the title alone if the artist is empty, and the file name if
    // both are. An artist without a title keeps the separator, as in the last row. Unknown length
    // stays -1, while 0 is written as a real length.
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
    // Each CR or LF in a tag becomes one space, so "Line\r\nbreak" gets two. Left in, a break
    // would end the info line early and the rest would be read as a path. A stray byte in a tag
    // becomes U+FFFD.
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
    // Unlike .kvl, this format leaves out no row for a line break, since the URI can carry it as
    // %0A.
    const PlaylistBytes file = m3u8Codec().write(rows);
    EXPECT_TRUE(file.skipped.empty());
    // "#" and "%" are escaped as well, as %23 and %25, or the URI would be cut at a fragment or
    // decoded wrongly. The label, taken from the file name, shows the byte E9 as é, read as
    // Windows-1252.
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
    // The index matters for the byte-order mark: it is dropped at index 0 and part of a relative
    // name anywhere else. In a URI the scheme ignores case, "localhost" counts as this machine,
    // and an incomplete escape such as "%2" stays as text. Another host, another scheme followed
    // by "//", or an encoded NUL gives NotAFile, while "Rock:/a.mp3" has a single slash and is a
    // folder name.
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
        // No second guess for any of these, not even for the byte E9 decoded from a URI: its
        // escapes already state the exact bytes.
        EXPECT_TRUE(r.fallbacks.empty()) << c.line;
    }
}

// The forms a line is tried in after itself, in order: what other players and other
// systems write for the same file.
TEST(M3uFormat, ALineIsAlsoTriedAsOtherPlayersAndSystemsMeanIt) {
    struct Case {
        const char* line;
        std::string path;
        std::vector<std::string> fallbacks;
    };
    // With both a foreign byte and backslashes, the order is: the line itself, the line decoded,
    // the separators changed, then both, so the reading that alters least is tried first. Lines
    // that begin with a drive letter, two backslashes or one backslash are not relative, and their
    // separators are left alone. Blanks around a URI are dropped at once, with no fallback.
    const Case cases[] = {
        // Windows-1252, in an .m3u8 as in an .m3u.
        {"Caf\xE9/\xE9t\xE9.mp3",
         "/l/Caf\xE9/\xE9t\xE9.mp3",
         {"/l/Caf\xC3\xA9/\xC3\xA9t\xC3\xA9.mp3"}},
        {"/Caf\xC3\xA9.mp3", "/Caf\xC3\xA9.mp3", {}},
        // Blanks around the line: the line itself first, a name may hold them.
        {"  /m/a.mp3\t", "/l/  /m/a.mp3\t", {"/m/a.mp3"}},
        {" Rock/a.mp3 ", "/l/ Rock/a.mp3 ", {"/l/Rock/a.mp3"}},
        {"\tfile:///m/a%20b.mp3 ", "/m/a b.mp3", {}},
        // Windows separators in a relative line.
        {"Rock\\a.mp3", "/l/Rock\\a.mp3", {"/l/Rock/a.mp3"}},
        {".\\Rock\\a.mp3", "/l/.\\Rock\\a.mp3", {"/l/Rock/a.mp3"}},
        {"..\\Music\\Caf\xE9.mp3",
         "/l/..\\Music\\Caf\xE9.mp3",
         {"/l/..\\Music\\Caf\xC3\xA9.mp3", "/l/../Music/Caf\xE9.mp3",
          "/l/../Music/Caf\xC3\xA9.mp3"}},
        {"C:\\Music\\a.mp3", "/l/C:\\Music\\a.mp3", {}},
        {"\\\\server\\share\\a.mp3", "/l/\\\\server\\share\\a.mp3", {}},
        {"\\Music\\a.mp3", "/l/\\Music\\a.mp3", {}},
        // "." components say nothing: the row's category is the folder before the name.
        {"./Rock/./a.mp3", "/l/Rock/a.mp3", {}},
    };
    // Index 1 keeps the lines clear of the special treatment at the start of a file, and both
    // codecs must give identical answers.
    for (const PlaylistCodec* codec : {&m3uCodec(), &m3u8Codec()}) {
        for (const Case& c : cases) {
            const LineReading r = codec->read(c.line, 1, "/l");
            EXPECT_EQ(r.kind, Kind::Path) << c.line;
            EXPECT_EQ(r.path, c.path) << c.line;
            EXPECT_EQ(r.fallbacks, c.fallbacks) << c.line;
        }
    }
}

TEST(M3uFormat, AFileInUtf16IsTakenWhole) {
    // The lengths, 16 and 8 bytes, are spelled out because every ASCII character in UTF-16 brings
    // a NUL that would end a plain literal.
    const std::string le("\xFF\xFE#\0E\0\n\0/\0\xE9\0\r\0\n\0", 16);
    const std::string be("\xFE\xFF\0/\0\xE9\0\n", 8);
    ASSERT_TRUE(m3u8Codec().readsWholeFile(le));
    ASSERT_TRUE(m3uCodec().readsWholeFile(be));
    EXPECT_FALSE(m3u8Codec().readsWholeFile("#EXTM3U\n"));
    // The result is UTF-8 without the byte-order mark, in which E9 has become C3 A9. Line ends
    // stay as they were, CR included, so the text can go on to the ordinary line splitting.
    EXPECT_EQ(m3u8Codec().linesOfWholeFile(le), "#E\n/\xC3\xA9\r\n");
    EXPECT_EQ(m3u8Codec().linesOfWholeFile(be), "/\xC3\xA9\n");
}

TEST(M3uFormat, EveryWrittenPathReadsBackAsItWas) {
    // Names that would go wrong if read by the wrong rule: "%41" must not turn into "A", a "#"
    // after the folder starts no comment, and FF FE inside a path is no byte-order mark. The blank
    // and the "#" do no harm because an absolute line begins with "/".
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
        // Holds even for names that are not UTF-8, as their bytes go into the file as percent
        // escapes.
        EXPECT_TRUE(isValidUtf8(lines[i])) << i;
        // A folder unrelated to the songs: the rows were written without a place, so their paths
        // are absolute and must not be joined to it.
        const LineReading r = m3u8Codec().read(lines[i], i, "/elsewhere");
        // Passes over the header and info lines. A path misread as another kind would be missing
        // from the list and fail the comparison below.
        if (r.kind == Kind::Path) read.push_back(r.path);
    }
    EXPECT_EQ(read, paths);
}

// Written relative to the playlist's folder, a name that starts like a URI ("file:",
// "http://") and a path the save was given with an empty component ("//", which the
// kernel reads as one separator) still read back, in every player's format, as the song
// itself rather than a stream or a file from the root (findings of the PLS and XSPF
// fuzz targets).
TEST(M3uFormat, ARelativeLineNeverReadsAsAnotherSong) {
    const std::string folder = "/m/lists";
    const std::vector<std::string> given = {"/m/lists/file:a.mp3", "/m/lists/http://b.mp3",
                                            "/m/lists//Jazz/c.mp3", "/m//lists/d.mp3"};
    const std::vector<std::string> songs = {"/m/lists/file:a.mp3", "/m/lists/http:/b.mp3",
                                            "/m/lists/Jazz/c.mp3", "/m/lists/d.mp3"};
    std::vector<std::string> paths;
    std::vector<SavedRow> rows;
    // Folding the empty components has to come before writing. Taking "/m/lists/" off
    // "/m/lists//Jazz/c.mp3" would leave "/Jazz/c.mp3", an absolute path to another file; folded
    // first, it leaves "Jazz/c.mp3".
    for (const std::string& p : given) paths.push_back(kernelPathOf(p, "/"));
    EXPECT_EQ(paths, songs);
    for (const std::string& p : paths) rows.push_back({p, "", "", -1});
    for (const PlaylistCodec* codec : {&m3u8Codec(), &plsCodec(), &xspfCodec()}) {
        // The folder given here must be the one passed to read() below, since relative lines mean
        // nothing without it.
        std::string bytes = codec->write(rows, WrittenPlace{folder}).bytes;
        // A format that is not read line by line is first turned into lines, after which the same
        // loop serves all three codecs.
        if (codec->readsWholeFile(bytes)) bytes = codec->linesOfWholeFile(bytes);
        std::vector<std::string> read;
        const std::vector<std::string_view> lines = splitPlaylistLines(bytes);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const LineReading r = codec->read(lines[i], i, folder);
            // Lines of kind NotAFile are kept on purpose: a song mistaken for a stream then shows
            // up in the comparison as a wrong entry.
            if (r.kind != Kind::Skipped) read.push_back(r.path);
        }
        EXPECT_EQ(read, songs) << bytes;
    }
}

}  // namespace
}  // namespace kelvor::test
