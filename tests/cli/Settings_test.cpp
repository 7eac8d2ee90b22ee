/*
 * Runs the real program and checks which settings file it takes, how relative folders in that file
 * are resolved, and what it says when a name is refused. The fixture writes three songs and a
 * station's settings into a temporary folder. Each test then calls run, which lends
 * KELVOR_SETTINGS to a single run and gives back the exit status and both output streams. Expected
 * paths are built from the same temporary folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli/ProgramCopy.h"
#include "support/Mp3Builder.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

// The real program with no settings of its own, and a station's settings in another
// folder whose category folders are relative, with "." and ".." in them.
class NamedSettings : public ::testing::Test {
  protected:
    NamedSettings() : program(dir, "prog") {
        for (const char* song : {"music/Rock/r1.mp3", "music/Rock/r2.mp3", "music/Jazz/j1.mp3"}) {
            dir.folder(std::string(song).substr(0, std::string(song).rfind('/')));
            writeFile(
                dir.file(song),
                Mp3Builder().add(id3v2Tag({textFrame("TPE1", song)})).add(cbr128Frames(3)).bytes());
        }
        // Taken from radio/station, the first value climbs two folders and comes down to
        // music/Rock; the second climbs the same two, enters music/Jazz, leaves it and enters it
        // again. Both must reach the folders in rock and jazz.
        dir.write("radio/station/autodj.ini",
                  "[style]\n1=../../music/./Rock/\n2=.././../music/Jazz/../Jazz\n");
        dir.write("radio/station/CUE/cue.ini", "[cue]\nj1=intro\n");
    }

    // Runs with KELVOR_SETTINGS set to `environment` (unset when empty).
    ProgramCopy::Run run(const std::vector<std::string>& args,
                         const std::string& environment = {}) const {
        // An empty string means unset here, so a variable set to nothing cannot be tried. The
        // variable belongs to this whole process, so it is removed before returning, or the next
        // run would inherit it.
        if (!environment.empty()) ::setenv("KELVOR_SETTINGS", environment.c_str(), 1);
        auto result = program.run(args);
        ::unsetenv("KELVOR_SETTINGS");
        return result;
    }

    // Stays first: members are initialised in this order, and the three below are built from it.
    TempDir dir;
    ProgramCopy program;
    const std::string rock = dir.file("music/Rock");
    const std::string jazz = dir.file("music/Jazz");
};

TEST_F(NamedSettings, ARelativeFolderIsTakenAgainstTheSettingsFileAndNoPathHoldsDots) {
    // The program runs from the TempDir: the named file is relative to it.
    const auto named = run({"scan", "--list", "--settings", "radio/station/autodj.ini"});
    EXPECT_EQ(named.status, 0) << named.err;
    for (const std::string line : {"1\tRock\t2\n", "2\tJazz\t1\n", "\ntotal\t3\n"})
        EXPECT_NE(named.out.find(line), std::string::npos) << line << named.out;
    for (const std::string& path : {rock + "/r1.mp3", rock + "/r2.mp3", jazz + "/j1.mp3"})
        EXPECT_NE(named.out.find("\n" + path + "\n"), std::string::npos) << path << named.out;
    // Looks for both /./ and /../ at once, which needs a temporary folder whose own path has no
    // part beginning with a dot.
    EXPECT_EQ(named.out.find("/."), std::string::npos) << named.out;
    // KELVOR_SETTINGS names it the same way, and --settings wins over it.
    EXPECT_EQ(run({"scan", "--list"}, "./radio/x/../station/autodj.ini").out, named.out);
    // The variable names a file with no categories at all, so equal output shows that it was
    // passed over.
    EXPECT_EQ(run({"scan", "--list", "--settings", "radio/station/autodj.ini"},
                  dir.write("other/autodj.ini", "[style]\n"))
                  .out,
              named.out);
    // The cue file is the one beside it.
    const auto cue =
        run({"scan", "--only-cue", "--settings", dir.file("radio/station/autodj.ini")});
    EXPECT_EQ(cue.out.substr(0, 18), "1\tRock\t0\n2\tJazz\t1\n");

    // Jazz holds one song, so a quota of one leaves no choice and j1.mp3 must be in the list
    // whatever the draw.
    const auto made = run({"make", "--settings", "radio/station/autodj.ini", "--quota", "jazz=1",
                           "-o", "week.m3u8", "--absolute"});
    EXPECT_EQ(made.status, 0) << made.err;
    const std::string written = contentOf(dir.file("week.m3u8"));
    EXPECT_NE(written.find(jazz + "/j1.mp3"), std::string::npos) << written;
    EXPECT_EQ(written.find("/."), std::string::npos) << written;
}

TEST_F(NamedSettings, TheVersionNamesTheFileAndABadNameIsTold) {
    const std::string file = dir.file("radio/station/autodj.ini");
    EXPECT_NE(run({"--version"}, "radio/station/autodj.ini").out.find("Settings: " + file + "\n"),
              std::string::npos);
    EXPECT_NE(run({"--version", "--settings", "radio/station/../station/autodj.ini"})
                  .out.find("Settings: " + file + "\n"),
              std::string::npos);
    struct Case {
        std::vector<std::string> args;
        std::string environment;
        int status;
        std::string err;
    };
    // Status 2 goes with a name or option refused as given, the name echoed as typed; status 1
    // with a well-named file that is absent, told by its full path.
    const Case cases[] = {
        {{"scan", "--settings", "radio/station/station.ini"},
         "",
         2,
         "kelvor scan: --settings 'radio/station/station.ini': a settings file is named "
         "autodj.ini (its CUE/cue.ini beside it)\n"},
        {{"load", "--settings", "nowhere/autodj.ini", "x.kvl"},
         "",
         1,
         "kelvor load: cannot read the settings file " + dir.file("nowhere/autodj.ini") +
             ": no such file\n"},
        {{"scan"},
         "radio/station.ini",
         2,
         "kelvor: KELVOR_SETTINGS='radio/station.ini': a settings file is named autodj.ini (its "
         "CUE/cue.ini beside it)\n"},
        {{"--version", "--json"},
         "",
         2,
         "kelvor: --version takes only --settings FILE (see kelvor --help)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const auto result = run(c.args, c.environment);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "");
    }
}

}  // namespace
}  // namespace kelvor::test
