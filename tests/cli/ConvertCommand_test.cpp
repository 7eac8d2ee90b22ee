/*
 * Writes small tagged songs and playlists into a temporary folder, converts the playlists through
 * the command line's entry point, and compares the resulting files byte for byte. One test goes
 * from kvl to m3u8 and back, so the second conversion reads what the first one wrote. The other
 * runs a table of argument lists and checks the exit code together with the error text.
 */
#include <gtest/gtest.h>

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

TEST_F(ConvertTest, KvlToM3u8AndBack) {
    const std::string a = song("Rock/a.mp3", "ABBA", "Waterloo");
    const std::string b = song("Caf\xC3\xA9/b.mp3", "", "B\xE9");  // a Windows-1252 tag
    const std::string gone = dir.file("Rock/gone.mp3");
    // The third entry spells the folder with the single byte E9, while on disk its name is the
    // UTF-8 pair C3 A9. The entry has to be decoded to find the song.
    const std::string kvl =
        dir.write("in.kvl", a + "\r\n" + gone + "\r\n" + dir.path() + "/Caf\xE9/b.mp3\r\n");

    const Outcome there = convert({kvl, dir.file("out.m3u8")});
    EXPECT_EQ(there.code, 0);
    EXPECT_TRUE(there.out.empty());
    EXPECT_EQ(there.err,
              "kelvor convert: " + kvl + ": line 2: no such file, left out: " + gone + "\n");
    // The second song has an empty artist, so its line shows the title alone, without " - ". Its
    // tag byte E9 comes out as C3 A9.
    EXPECT_EQ(contentOf(dir.file("out.m3u8")),
              "#EXTM3U\n#EXTINF:8,ABBA - Waterloo\n" + a + "\n#EXTINF:8,B\xC3\xA9\n" + b + "\n");

    const Outcome back = convert({dir.file("out.m3u8"), dir.file("back.kvl")});
    EXPECT_EQ(back.code, 0);
    EXPECT_TRUE(back.err.empty()) << back.err;
    // The path returns to the single byte E9 and to CRLF line ends. The missing song was dropped
    // on the way there, so nothing is reported now.
    EXPECT_EQ(contentOf(dir.file("back.kvl")), a + "\r\n" + dir.path() + "/Caf\xE9/b.mp3\r\n");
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
