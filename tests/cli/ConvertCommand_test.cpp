#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "support/Mp3Builder.h"
#include "support/TempDir.h"
#include "support/TestDoubles.h"

namespace kelvor::test {
namespace {

using Outcome = CliOutcome<std::optional<int>>;

class ConvertTest : public ::testing::Test {
  protected:
    // "kelvor convert ARGS..." through the command line's entry point.
    static Outcome convert(std::vector<std::string> args) {
        args.insert(args.begin(), {"kelvor", "convert"});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        return captureCli([&](std::ostream& out, std::ostream& err) {
            return cli::run(static_cast<int>(argv.size()), argv.data(), out, err);
        });
    }

    // A tagged song of 300 frames at 128 kbit/s: 8 seconds.
    std::string song(const std::string& name, const std::string& artist,
                     const std::string& title) const {
        const std::string path = dir.file(name);
        dir.write(name);
        Mp3Builder b;
        b.add(id3v2Tag({textFrame("TPE1", artist), textFrame("TIT2", title)}));
        b.add(cbr128Frames(300));
        writeFile(path, b.bytes());
        return path;
    }

    TempDir dir;
};

// A song that cannot be found is written as its path, in either direction, and told
// on standard error: a conversion changes the form, never the list.
TEST_F(ConvertTest, KvlToM3u8AndBackKeepsEverySongFoundOrNot) {
    const std::string a = song("Rock/a.mp3", "ABBA", "Waterloo");
    const std::string b = song("Caf\xC3\xA9/b.mp3", "", "B\xE9");  // a Windows-1252 tag
    const std::string gone = dir.file("Rock/gone.mp3");
    const std::string kvl =
        dir.write("in.kvl", a + "\r\n" + gone + "\r\n" + dir.path() + "/Caf\xE9/b.mp3\r\n");
    const std::string missing = ": Error !!! This file do not exist...: ";

    const Outcome there = convert({kvl, dir.file("out.m3u8")});
    EXPECT_EQ(there.code, 0);
    EXPECT_TRUE(there.out.empty());
    EXPECT_EQ(there.err,
              "kelvor convert" + missing + kvl + ": line 2: kept as its path: " + gone + "\n");
    // The songs are under the playlist's folder: relative paths, a full path with
    // --absolute.
    EXPECT_EQ(contentOf(dir.file("out.m3u8")),
              "#EXTM3U\n#EXTINF:8,ABBA - Waterloo\nRock/a.mp3\n#EXTINF:-1,gone.mp3\nRock/gone.mp3"
              "\n#EXTINF:8,B\xC3\xA9\nCaf\xC3\xA9/b.mp3\n");
    EXPECT_EQ(convert({"--absolute", kvl, dir.file("full.m3u8")}).code, 0);
    EXPECT_EQ(contentOf(dir.file("full.m3u8")), "#EXTM3U\n#EXTINF:8,ABBA - Waterloo\n" + a +
                                                    "\n#EXTINF:-1,gone.mp3\n" + gone +
                                                    "\n#EXTINF:8,B\xC3\xA9\n" + b + "\n");

    const Outcome back = convert({dir.file("out.m3u8"), dir.file("back.kvl")});
    EXPECT_EQ(back.code, 0);
    EXPECT_EQ(back.err, "kelvor convert" + missing + dir.file("out.m3u8") +
                            ": line 5: kept as its path: " + gone + "\n");
    EXPECT_EQ(contentOf(dir.file("back.kvl")), contentOf(kvl));
}

// The library unmounted: every line names a missing file. Converting a file onto
// itself keeps it line for line; spread keeps every song too.
TEST_F(ConvertTest, AListWhoseSongsAreAllMissingIsWrittenWhole) {
    std::string lines;
    for (int i = 0; i < 25; ++i) lines += "/mnt/gone/Rock/song" + std::to_string(i) + ".mp3\r\n";
    const std::string kvl = dir.write("a.kvl", lines);
    const Outcome same = convert({kvl, kvl});
    EXPECT_EQ(same.code, 0) << same.err;
    EXPECT_EQ(contentOf(kvl), lines);
    EXPECT_EQ(std::count(same.err.begin(), same.err.end(), '\n'), 25);

    const Outcome m3u = convert({kvl, dir.file("a.m3u")});
    EXPECT_EQ(m3u.code, 0) << m3u.err;
    const Outcome again = convert({dir.file("a.m3u"), dir.file("again.kvl")});
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(contentOf(dir.file("again.kvl")), lines);

    std::vector<std::string> args = {"kelvor", "spread", "--seed", "1", kvl, dir.file("e.kvl")};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    const Outcome spread = captureCli([&](std::ostream& out, std::ostream& err) {
        return cli::run(static_cast<int>(argv.size()), argv.data(), out, err);
    });
    EXPECT_EQ(spread.code, 0) << spread.err;
    const std::string spreadLines = contentOf(dir.file("e.kvl"));
    EXPECT_EQ(std::count(spreadLines.begin(), spreadLines.end(), '\n'), 25) << spreadLines;
}

// What would make OUT hold fewer songs than IN writes nothing and fails: an IN with no
// song, a song line too long to be kept, a path the format cannot carry. An OUT that is
// there keeps its bytes.
TEST_F(ConvertTest, WhatCannotBeWrittenWholeIsNotWrittenAtAll) {
    const std::string a = song("Rock/a.mp3", "A", "T");
    struct Case {
        const char* what;
        std::string name;
        std::string bytes;
        const char* out;
        const char* said;
    };
    const Case cases[] = {
        {"an empty file", "empty.kvl", "", "old.kvl", "the playlist is empty"},
        {"only comments", "comments.m3u8", "#EXTM3U\n# nothing\n\n", "old.kvl",
         "the playlist is empty"},
        {"a song line too long to be a path", "long.kvl",
         a + "\r\n/" + std::string(70000, 'x') + "\r\n", "old.m3u8", "too long to be a path"},
        {"a path with a line break", "break.m3u8",
         "file://" + dir.path() + "/a%0Ab.mp3\n" + a + "\n", "old.kvl", "holds a line break"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string in = dir.write(c.name, c.bytes);
        const std::string out = dir.write(c.out, "old bytes\n");
        const Outcome o = convert({in, out});
        EXPECT_EQ(o.code, 1);
        EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
        EXPECT_EQ(contentOf(out), "old bytes\n");
    }
}

// A song that is no local file (a stream) is kept as the line it came in.
TEST_F(ConvertTest, AStreamsUrlIsKeptAsItStands) {
    const std::string a = song("Rock/a.mp3", "A", "T");
    const std::string url = "http://radio.example/live.mp3";
    const std::string in = dir.write("in.m3u8", "#EXTM3U\n" + url + "\n" + a + "\n");
    ASSERT_EQ(convert({in, dir.file("out.kvl")}).code, 0);
    EXPECT_EQ(contentOf(dir.file("out.kvl")), url + "\r\n" + a + "\r\n");
    ASSERT_EQ(convert({dir.file("out.kvl"), dir.file("back.m3u8")}).code, 0);
    EXPECT_EQ(contentOf(dir.file("back.m3u8")),
              "#EXTM3U\n#EXTINF:-1,live.mp3\n" + url + "\n#EXTINF:8,A - T\nRock/a.mp3\n");
}

// From one M3U file to another, what names no song (another player's directives and
// comments) stays where it stood, around the #EXTINF line as it was; a song whose tags
// give neither artist nor title, and a stream, keep the #EXTINF title they came with.
// Into a .kvl none of it goes.
TEST_F(ConvertTest, AnM3uToAnM3uKeepsWhatItCannotLoadInItsPlace) {
    song("Rock/a.mp3", "", "");
    song("Rock/b.mp3", "B", "Tagged");
    const std::string in = dir.write("in.m3u",
                                     "\xEF\xBB\xBF#EXTM3U url-tvg=\"x\"\r\n"
                                     "#PLAYLIST:Mine\r\n"
                                     "#EXTINF:12,Other - From the player\r\n"
                                     "#EXTVLCOPT:start-time=3\r\n"
                                     "Rock/a.mp3\r\n"
                                     "\r\n"
                                     "#EXTINF:-1 tvg-name=\"x,y\",Radio One\r\n"
                                     "http://radio.example/live\r\n"
                                     "# a comment\r\n"
                                     "#EXTINF:5,Not - These\r\n"
                                     "Rock/b.mp3\r\n"
                                     "#EXTINF:5,\r\n"
                                     "Rock\r\n"
                                     "#EXTGRP:after a folder\r\n"
                                     "#EXTINF:-1,Gone\r\n"
                                     "Rock/gone.mp3\r\n"
                                     "#EXT-X-ENDLIST\r\n");
    const Outcome o = convert({in, dir.file("out.m3u8")});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(contentOf(dir.file("out.m3u8")),
              "#EXTM3U\n"
              "#PLAYLIST:Mine\n"
              "#EXTINF:8,Other - From the player\n"  // the title as it stood
              "#EXTVLCOPT:start-time=3\n"
              "Rock/a.mp3\n"
              "#EXTINF:-1,Radio One\n"
              "http://radio.example/live\n"
              "# a comment\n"
              "#EXTINF:8,B - Tagged\n"
              "Rock/b.mp3\n"
              "#EXTGRP:after a folder\n"
              "#EXTINF:-1,Gone\n"
              "Rock/gone.mp3\n"
              "#EXT-X-ENDLIST\n");
    ASSERT_EQ(convert({in, dir.file("out.kvl")}).code, 0);
    EXPECT_EQ(contentOf(dir.file("out.kvl")),
              dir.file("Rock/a.mp3") + "\r\nhttp://radio.example/live\r\n" +
                  dir.file("Rock/b.mp3") + "\r\n" + dir.file("Rock/gone.mp3") + "\r\n");
    // A directive first in the file comes without the file's byte-order mark.
    dir.write("mark.m3u8", "\xEF\xBB\xBF#PLAYLIST:Mine\nRock/a.mp3\n");
    ASSERT_EQ(convert({dir.file("mark.m3u8"), dir.file("mark.m3u")}).code, 0);
    EXPECT_EQ(contentOf(dir.file("mark.m3u")),
              "#EXTM3U\n#PLAYLIST:Mine\n#EXTINF:8,a.mp3\nRock/a.mp3\n");
}

TEST_F(ConvertTest, ExitCodes) {
    const std::string a = song("Rock/a.mp3", "A", "T");
    const std::string in = dir.write("in.m3u8", a + "\n");
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    const Case cases[] = {
        {{}, 2},
        {{in}, 2},
        {{in, dir.file("x.kvl"), dir.file("y.kvl")}, 2},
        {{"--bogus", in, dir.file("x.kvl")}, 2},
        {{"--help", dir.file("x.kvl")}, 0},
        {{dir.file("nothere.m3u"), dir.file("x.kvl")}, 1},
        {{dir.path(), dir.file("x.kvl")}, 1},         // a folder is no playlist
        {{in, dir.file("no/such/folder/x.kvl")}, 1},  // nowhere to write
        {{in, dir.path()}, 1},                        // a folder cannot be replaced
        {{in, dir.file("x.kvl")}, 0},
    };
    for (const Case& c : cases) {
        const Outcome o = convert(c.args);
        std::string shown;
        for (const std::string& a : c.args) shown += " " + a;
        EXPECT_EQ(o.code, c.code) << shown << "\n" << o.err;
        // Error text must be present exactly when the code is not 0, so --help has to leave this
        // stream empty too.
        EXPECT_EQ(o.err.empty(), c.code == 0) << shown;
        if (c.code != 0) {
            EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "one line: " << o.err;
        }
    }
    // The last row of the table converts to x.kvl, and this is its result.
    EXPECT_EQ(contentOf(dir.file("x.kvl")), a + "\r\n");
}

}  // namespace
}  // namespace kelvor::test
