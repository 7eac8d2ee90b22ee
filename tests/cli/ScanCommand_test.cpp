/*
 * Tests the `scan` subcommand against a small tree of songs, with the settings that assign folders
 * to numbered slots. Most tests write settings with style(), call run(), which executes the
 * command inside the test process, and compare the whole output with the text expected() builds.
 * Where the order of songs matters, a LibraryScan run directly over the same settings supplies it.
 * The last test starts a copy of the real binary through the shell instead, since only that shows
 * which folder its settings come from.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/ShownText.h"
#include "library/Scan.h"
#include "platform/BusyPointer.h"
#include "platform/EventPump.h"
#include "support/DeepTree.h"
#include "support/TempDir.h"
#include "support/TestDoubles.h"

namespace kelvor::test {
namespace {

namespace fs = std::filesystem;

using Result = CliOutcome<>;

class CliScanTest : public ::testing::Test {
  protected:
    CliScanTest() : prog(dir.folder("prog")) {
        for (const char* rel : {"Rock/ABBA - Waterloo.mp3", "Rock/Song.mp3", "Rock/live/Live.mp3",
                                "Jazz/Take Five.mp3", "Jazz/cover.jpg"})
            dir.write(rel, "x");
        dir.write("prog/CUE/cue.ini", "[cue]\nSong=1\nTake Five=1\n");
    }

    void style(const std::map<int, std::string>& values) const {
        std::string text = "[style]\n";
        for (const auto& [number, value] : values)
            text += std::to_string(number) + "=" + value + "\n";
        dir.write("prog/autodj.ini", text);
    }

    // The arguments reach the command as they are, with no shell between, so empty ones need no
    // quoting. `prog` stands for the program's folder, where style() puts the settings.
    Result run(const std::vector<std::string>& args) const {
        return captureCli([&](std::ostream& out, std::ostream& err) {
            return cli::runCommand("scan", args, cli::Console{out, err, prog});
        });
    }

    // The twenty slot lines and the total line for the given slot lines, all other
    // slots shown without a folder value.
    static std::string expected(const std::map<int, std::string>& lines, std::int64_t total) {
        std::string text;
        for (int n = 1; n <= kSlotCount; ++n) {
            const auto it = lines.find(n);
            // An unset slot ends after its second TAB with no count, unlike a slot whose folder is
            // missing, which shows 0. Given lines come without their line end, so one entry can
            // also carry the song paths below its slot line.
            text += it != lines.end() ? it->second : std::to_string(n) + "\t?\t";
            text += "\n";
        }
        return text + "total\t" + std::to_string(total) + "\n";
    }

    // Must stay ahead of `prog`, which the constructor initialises from it.
    test::TempDir dir;
    std::string prog;
};

TEST_F(CliScanTest, OneLinePerSlotInSlotOrderThenTheTotal) {
    // Slot 3 names a folder that does not exist, so it counts 0 and the total is 3 + 0 + 1 = 4.
    style({{1, dir.file("Rock")}, {3, dir.file("Missing")}, {5, dir.file("Jazz")}});
    const Result r = run({});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, expected({{1, "1\tRock\t3"}, {3, "3\t?\t0"}, {5, "5\tJazz\t1"}}, 4));
}

TEST_F(CliScanTest, SongsWhosePathsAreTooLongToOpenAreLeftOutAndCountedOnStandardError) {
    const std::string deep = dir.folder("Deep");
    test::DeepTree tree(deep, std::string(250, 'd'), 20);  // 5000 bytes and more
    // Each level adds 251 bytes, the name and its slash. One level stays well under the limit of
    // 4095, while 17 levels already make 4267 and 20 make 5020, so only near.mp3 can be listed.
    tree.put(1, "near.mp3");
    tree.put(17, "far.mp3");
    tree.put(20, "farther.mp3");
    style({{1, dir.file("Rock")}, {2, deep}});
    const Result r = run({"--list"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err,
              "kelvor scan: 2 songs of category 2 have paths too long to open (over 4095 bytes), "
              "left out\n");
    EXPECT_NE(r.out.find("2\tDeep\t1\n" + tree.folder(1) + "near.mp3\n"), std::string::npos);
    // Both names left out begin with "far", so one search covers them.
    EXPECT_EQ(r.out.find("far"), std::string::npos);
}

TEST_F(CliScanTest, NoSettingsFileGivesEmptyCounts) {
    const Result r = run({});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, expected({}, 0));
}

TEST_F(CliScanTest, ListPutsEachSongAfterItsCategoryLineInListOrder) {
    style({{2, dir.file("Rock")}, {4, dir.file("Jazz")}});
    Library library;
    LibraryScan scan;
    NullEventPump pump;
    NullBusyPointer busy;
    // This direct scan gives the reference order, so the test does not have to spell out how a
    // list is sorted.
    scan.run(library, {"", false, prog}, pump, busy);

    std::map<int, std::string> lines = {{2, "2\tRock\t3"}, {4, "4\tJazz\t1"}};
    for (int n : {2, 4}) {
        // Slots are numbered from 1 but stored from index 0.
        const CategoryList& list = library.slot[n - 1].list;
        for (std::int64_t j = 0; j < list.count(); ++j) lines[n] += "\n" + list.item(j).fullPath();
    }
    // Checks the reference itself: the song in the subfolder must be in it, or the comparison
    // below would prove less than it seems.
    EXPECT_NE(lines[2].find(dir.file("Rock/live/Live.mp3")), std::string::npos);

    const Result r = run({"--list"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, expected(lines, 4));
}

// File names that would drive the terminal or split the list: each path stays one
// escaped line; with --null (or -0) the paths are their bytes, each ended by a NUL, and
// nothing else is printed.
TEST_F(CliScanTest, HostileNamesStayOneLineAndNullGivesTheRawPaths) {
    // Two of the literals are split because a hex escape takes in every hex digit after it: "\xAE"
    // joined to "evil" would swallow the e.
    const std::string names[] = {
        "new\nline.mp3",
        "\x1B]0;owned\x07\x1B[2J.mp3",
        "back\x08\x7F.mp3",
        "\xE2\x80\xAE"
        "evil.mp3",
        "\xC2\x9B"
        "31m.mp3",
        "\x9B\xE9.mp3",
    };
    for (const std::string& name : names) dir.write("Hostile\x1B[7m/" + name, "x");
    style({{1, dir.file("Hostile\x1B[7m")}});
    Library library;
    LibraryScan scan;
    NullEventPump pump;
    NullBusyPointer busy;
    scan.run(library, {"", false, prog}, pump, busy);
    const CategoryList& list = library.slot[0].list;
    // All six must be in the reference list, or a lost name would go untested.
    ASSERT_EQ(list.count(), 6);

    const Result r = run({"--list"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    const std::string folder = cli::shown(dir.file("Hostile\x1B[7m/"));
    // The expected text is made with cli::shown itself, so one escape is checked here against a
    // fixed spelling.
    EXPECT_NE(folder.find("Hostile\\x1B[7m/"), std::string::npos) << folder;
    std::string slotLine = "1\tHostile\\x1B[7m\t6";
    std::string raw;
    for (std::int64_t j = 0; j < list.count(); ++j) {
        slotLine += "\n" + cli::shown(list.item(j).fullPath());
        // Appends the NUL as a char; as a string literal "\0" it would add nothing.
        raw += list.item(j).fullPath() + '\0';
    }
    EXPECT_EQ(r.out, expected({{1, slotLine}}, 6));
    // Nothing that a terminal obeys is left: no C0 but the line ends, no DEL, no C1 or
    // bidi control, nothing that is not UTF-8.
    for (const char c : r.out) {
        // Plain char may be signed, and then the bytes of valid UTF-8 from 0x80 up would be
        // negative and fail the comparison with 0x20.
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte >= 0x20 || c == '\n' || c == '\t') << static_cast<int>(byte);
        EXPECT_NE(byte, 0x7F);
    }
    EXPECT_EQ(r.out.find("\xC2\x9B"), std::string::npos);
    EXPECT_EQ(r.out.find("\xE2\x80\xAE"), std::string::npos);
    EXPECT_EQ(r.out.find("\x9B\xE9"), std::string::npos);
    EXPECT_NE(r.out.find("new\\nline.mp3\n"), std::string::npos);

    for (const char* null : {"--null", "-0"}) {
        SCOPED_TRACE(null);
        // Both spellings are tried with --list and alone, and each run must give the same bytes.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--list", null}, std::vector<std::string>{null}}) {
            const Result n = run(args);
            EXPECT_EQ(n.code, 0);
            EXPECT_EQ(n.err, "");
            EXPECT_EQ(n.out, raw);
        }
    }
}

// A category's name is printed by the rule of every other field: a TAB, a backslash or
// a control character in it cannot split the TAB-separated line or pass for an escape.
TEST_F(CliScanTest, ACategoryNameIsEscapedAsTheOtherFieldsAre) {
    // The settings line names the folder, so no line break.
    const std::string category = "Tab\there \\n\x01";
    dir.write(category + "/a.mp3", "x");
    style({{1, dir.file(category)}});
    const Result r = run({});
    EXPECT_EQ(r.code, 0);
    // The real TAB comes out as a backslash and t. The backslash already in the name is doubled,
    // so its \n prints as \\n and cannot be read as an escaped line break.
    EXPECT_EQ(r.out, expected({{1, "1\tTab\\there \\\\n\\x01\t1"}}, 1));
}

TEST_F(CliScanTest, FilterAndCueOptions) {
    style({{1, dir.file("Rock")}, {2, dir.file("Jazz")}});
    // `rock` and `jazz` are the whole slot lines expected for slots 1 and 2.
    struct Case {
        std::vector<std::string> args;
        std::string rock;
        std::string jazz;
        std::int64_t total;
    };
    // The filter ignores case and leading blanks, and an empty one keeps every song. Together with
    // --only-cue a song must pass both: "abba" finds a song without a cue entry, giving 0, while
    // "so" finds Song.mp3, which has one, giving 1.
    const Case cases[] = {
        {{"--filter", "abba"}, "1\tRock\t1", "2\tJazz\t0", 1},
        {{"--filter", "  ABBA"}, "1\tRock\t1", "2\tJazz\t0", 1},
        {{"--filter", ""}, "1\tRock\t3", "2\tJazz\t1", 4},
        {{"--filter", "five"}, "1\tRock\t0", "2\tJazz\t1", 1},
        {{"--only-cue"}, "1\tRock\t1", "2\tJazz\t1", 2},
        {{"--only-cue", "--filter", "abba"}, "1\tRock\t0", "2\tJazz\t0", 0},
        {{"--filter", "so", "--only-cue"}, "1\tRock\t1", "2\tJazz\t0", 1},
        // The text after --filter is taken as it is, even when it looks like an option.
        {{"--filter", "--list"}, "1\tRock\t0", "2\tJazz\t0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Result r = run(c.args);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, expected({{1, c.rock}, {2, c.jazz}}, c.total));
    }
}

TEST_F(CliScanTest, BadOptionsExitTwoWithOneLineOnStderr) {
    style({{1, dir.file("Rock")}});
    // Two cases end in --filter, with no text left for it to take; others hold a word that is no
    // option, or an empty one.
    const std::vector<std::string> cases[] = {
        {"--bogus"}, {"--filter"}, {"--list", "-l"}, {"--only-cue", "--filter"}, {"list"}, {""},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const Result r = run(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        ASSERT_FALSE(r.err.empty());
        // Exactly one line end, found at the very end of the text, means a single complete line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
        EXPECT_EQ(r.err.back(), '\n');
    }
}

// The real program: its settings are read beside the executable, not in the current
// directory it is started from.
TEST_F(CliScanTest, ProgramReadsTheSettingsBesideItself) {
    const std::string app = dir.folder("app");
    const std::string binary = app + "/kelvor";
    fs::copy_file(KELVOR_BINARY, binary);
    fs::permissions(binary, fs::perms::owner_all);
    dir.write("app/autodj.ini", "[style]\n1=" + dir.file("Rock") + "\n");
    const std::string cwd = dir.folder("elsewhere");
    // A decoy: read by mistake, it would show Jazz in slots 1 and 2 and a total of 2 instead of
    // Rock with 3.
    dir.write("elsewhere/autodj.ini",
              "[style]\n1=" + dir.file("Jazz") + "\n2=" + dir.file("Jazz") + "\n");

    // Standard error is joined to the output, so an unexpected message would also break the
    // comparison below.
    const std::string command = "cd '" + cwd + "' && '" + binary + "' scan 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    const int status = ::pclose(pipe);
    // The exit status is only meaningful if the process ended by exiting, not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(out, expected({{1, "1\tRock\t3"}}, 3));
}

}  // namespace
}  // namespace kelvor::test
