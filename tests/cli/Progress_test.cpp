/*
 * Drives cli::Progress with a clock moved by hand, so its time limits are checked to the
 * millisecond without waiting, and then runs whole commands with a clock that advances at each
 * reading. The progress line is compared as raw bytes: a carriage return, the text, and the escape
 * that erases the rest of the line. Both parts also check that nothing is shown when there is no
 * terminal.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/GeneratedLibrary.h"
#include "cli/Progress.h"
#include "support/TempDir.h"
#include "support/TestDoubles.h"

namespace kelvor::test {
namespace {

using namespace std::chrono_literals;
using TimePoint = std::chrono::steady_clock::time_point;

// A clock that reads `now`, moved by the test.
struct ManualClock {
    TimePoint now{};
    cli::Clock function() {
        // The function keeps a pointer to this object, so the ManualClock must outlive the
        // Progress that reads it; a later change of `now` is seen at the next reading.
        return [this] { return now; };
    }
};

TEST(Progress, ShowsAfterASecondAtMostTenTimesASecondAndClearsItsLine) {
    ManualClock clock;
    std::ostringstream err;
    {
        cli::Progress progress(err, true, clock.function(), 80);
        progress.phase("building 3 songs", "read");
        progress.step();
        clock.now += 999ms;
        progress.step();
        EXPECT_EQ(err.str(), "") << "nothing within the first second";

        clock.now += 1ms;
        progress.step();
        // Steps count even while nothing is shown: the two in the first second and this one make
        // 3.
        EXPECT_EQ(err.str(), "\rbuilding 3 songs, 3 read\x1b[K");
        clock.now += 99ms;
        progress.step();
        EXPECT_EQ(err.str(), "\rbuilding 3 songs, 3 read\x1b[K") << "not again within 100 ms";
        clock.now += 1ms;
        progress.phase("scanning category 2 (Jazz)", "files seen");
        EXPECT_EQ(
            err.str(),
            "\rbuilding 3 songs, 3 read\x1b[K\rscanning category 2 (Jazz), 0 files seen\x1b[K");
        err.str("");
        progress.clear();
        EXPECT_EQ(err.str(), "\r\x1b[K");
        progress.clear();
        EXPECT_EQ(err.str(), "\r\x1b[K") << "a line already cleared is left alone";
        err.str("");
        progress.step();
        // The clock has not moved since the last drawing, so the 100 ms limit does not hold back a
        // line that was cleared.
        EXPECT_EQ(err.str(), "\rscanning category 2 (Jazz), 1 files seen\x1b[K")
            << "back at the next step";
        err.str("");
    }
    // The stream was emptied just before the block closed, so this text comes from the destructor.
    EXPECT_EQ(err.str(), "\r\x1b[K") << "gone when the work is done";
}

TEST(Progress, TheLineNeverWrapsAndANonTerminalGetsNothing) {
    ManualClock clock;
    std::ostringstream err;
    {
        cli::Progress progress(err, true, clock.function(), 12);
        clock.now += 2s;
        // A width of 12 leaves 11 columns: nine for "scanning ", then é and t. The é takes two
        // bytes, so a limit counted in bytes would lose the t.
        progress.phase("scanning \xC3\xA9t\xC3\xA9 songs");
    }
    // Eleven characters, the é's whole.
    EXPECT_EQ(err.str(), "\rscanning \xC3\xA9t\x1b[K\r\x1b[K");

    std::ostringstream silent;
    {
        cli::Progress progress(silent, false, clock.function(), 80);
        for (int i = 0; i < 50; ++i) {
            clock.now += 1s;
            progress.phase("scanning");
            progress.step();
        }
        progress.clear();
    }
    EXPECT_EQ(silent.str(), "");
}

// The commands through the seam: a clock that jumps 400 ms at every reading.
class CommandProgress : public ::testing::Test {
  protected:
    CommandProgress() : prog(dir.folder("prog")), library(dir, prog) {}

    CliOutcome<std::optional<int>> call(std::vector<std::string> words, bool terminal) {
        words.insert(words.begin(), "kelvor");
        std::vector<char*> argv;
        // The pointers lead into the strings of `words`, so they are taken after the insertion and
        // the vector lives until the run ends.
        for (auto& w : words) argv.push_back(w.data());
        TimePoint now{};
        // Three readings pass the first second and each later one passes the 100 ms limit, so what
        // is shown does not depend on the machine's speed.
        auto clock = [&now] { return now += 400ms; };
        return captureCli([&](std::ostream& out, std::ostream& err) {
            return cli::run(static_cast<int>(argv.size()), argv.data(),
                            cli::Console{out, err, prog, terminal, clock});
        });
    }

    TempDir dir;
    std::string prog;
    GeneratedLibrary library;
};

TEST_F(CommandProgress, OnATerminalOnlyAndNeverInTheOutput) {
    const std::vector<std::string> make = {"make", "--all",          "2", "--seed", "9",
                                           "-o",   dir.file("a.kvl")};
    const auto quiet = call(make, false);
    EXPECT_EQ(quiet.code, 0);
    EXPECT_EQ(quiet.err, "");

    const auto shown = call(make, true);
    EXPECT_EQ(shown.code, 0);
    EXPECT_EQ(shown.out, quiet.out);
    EXPECT_NE(shown.err.find("\rscanning category 1 (Rock), "), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find("\rscanning category 4 (Pop), "), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find("\rbuilding 6 songs, "), std::string::npos) << shown.err;
    EXPECT_EQ(shown.err.find('\n'), std::string::npos) << "one line, rewritten";
    EXPECT_TRUE(shown.err.ends_with("\r\x1b[K")) << shown.err;

    const auto loaded = call({"load", dir.file("a.kvl"), dir.file("none.kvl")}, true);
    EXPECT_NE(loaded.err.find("\rloading " + dir.file("a.kvl") + ", "), std::string::npos)
        << loaded.err;
    // A message takes the progress line away first, so it starts a line of its own.
    EXPECT_NE(loaded.err.find("\r\x1b[Kkelvor load: KELVOR - Load a Playlist: " +
                              dir.file("none.kvl") + ": No such file or directory\n"),
              std::string::npos)
        << loaded.err;
    // Loading the good file alone, without a terminal, gives the same output, so neither the
    // progress nor the missing file left anything there.
    EXPECT_EQ(call({"load", dir.file("a.kvl")}, false).out, loaded.out);
}

}  // namespace
}  // namespace kelvor::test
