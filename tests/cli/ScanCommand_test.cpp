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

    Result run(const std::vector<std::string>& args) const {
        return captureCli([&](std::ostream& out, std::ostream& err) {
            return cli::runScanWithFolder(args, prog, out, err);
        });
    }

    // The twenty slot lines and the total line for the given slot lines, all other
    // slots shown without a folder value.
    static std::string expected(const std::map<int, std::string>& lines, std::int64_t total) {
        std::string text;
        for (int n = 1; n <= kSlotCount; ++n) {
            const auto it = lines.find(n);
            text += it != lines.end() ? it->second : std::to_string(n) + "\t?\t";
            text += "\n";
        }
        return text + "total\t" + std::to_string(total) + "\n";
    }

    test::TempDir dir;
    std::string prog;
};

TEST_F(CliScanTest, OneLinePerSlotInSlotOrderThenTheTotal) {
    style({{1, dir.file("Rock")}, {3, dir.file("Missing")}, {5, dir.file("Jazz")}});
    const Result r = run({});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, expected({{1, "1\tRock\t3"}, {3, "3\t?\t0"}, {5, "5\tJazz\t1"}}, 4));
}

TEST_F(CliScanTest, SongsWhosePathsAreTooLongToOpenAreLeftOutAndCountedOnStandardError) {
    const std::string deep = dir.folder("Deep");
    test::DeepTree tree(deep, std::string(250, 'd'), 20);  // 5000 bytes and more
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
    scan.run(library, {"", false, prog}, pump, busy);

    std::map<int, std::string> lines = {{2, "2\tRock\t3"}, {4, "4\tJazz\t1"}};
    for (int n : {2, 4}) {
        const CategoryList& list = library.slot[n - 1].list;
        for (std::int64_t j = 0; j < list.count(); ++j) lines[n] += "\n" + list.item(j).fullPath();
    }
    EXPECT_NE(lines[2].find(dir.file("Rock/live/Live.mp3")), std::string::npos);

    const Result r = run({"--list"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, expected(lines, 4));
}

TEST_F(CliScanTest, FilterAndCueOptions) {
    style({{1, dir.file("Rock")}, {2, dir.file("Jazz")}});
    struct Case {
        std::vector<std::string> args;
        std::string rock;
        std::string jazz;
        std::int64_t total;
    };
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
    const std::vector<std::string> cases[] = {
        {"--bogus"}, {"--filter"}, {"--list", "-l"}, {"--only-cue", "--filter"}, {"list"}, {""},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const Result r = run(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        ASSERT_FALSE(r.err.empty());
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
    dir.write("elsewhere/autodj.ini",
              "[style]\n1=" + dir.file("Jazz") + "\n2=" + dir.file("Jazz") + "\n");

    const std::string command = "cd '" + cwd + "' && '" + binary + "' scan 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(out, expected({{1, "1\tRock\t3"}}, 3));
}

}  // namespace
}  // namespace kelvor::test
