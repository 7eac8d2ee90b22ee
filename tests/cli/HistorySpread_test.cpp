/*
 * Runs the real program against a generated library to check two promises: builds that share a
 * history repeat no song until its category's round is used up, and spreading puts an artist's
 * songs as far apart as the list allows. Helpers turn printed rows into artists and paths and work
 * out the best possible distance independently of the program. Further tests disturb the history
 * with unreadable files, a held lock, two makes at once, failed writes and killed writers, then
 * look at what is left on disk. The last one measures how evenly categories are mixed.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iostream>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/ProgramCopy.h"
#include "history/HistoryFile.h"
#include "history/HistoryLock.h"
#include "platform/File.h"
#include "support/FailingFileWriter.h"
#include "support/Mp3Builder.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

// The FilePath and Artist fields of printed rows, in order.
struct Printed {
    // Both lists have one entry per row, so the same index in each means the same song.
    std::vector<std::string> paths;
    std::vector<std::string> artists;
};

Printed printedRows(const std::string& out) {
    Printed rows;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        // The artist is the second field, between the first two tabs; the path is everything after
        // the third, so it is taken whole to the end of the line.
        const auto first = line.find('\t');
        const auto second = line.find('\t', first + 1);
        const auto third = line.find('\t', second + 1);
        rows.artists.push_back(line.substr(first + 1, second - first - 1));
        rows.paths.push_back(line.substr(third + 1));
    }
    return rows;
}

// The smallest distance between two rows of one artist, counted pair by pair; 0 when no
// artist has two rows.
std::int64_t smallestDistance(const std::vector<std::string>& artists) {
    // 0 also stands for "no pair found yet", which is why the first pair is taken whatever its
    // distance. Two rows of one artist are at least 1 apart, so a real result is never 0.
    std::int64_t smallest = 0;
    for (std::size_t i = 0; i < artists.size(); ++i)
        for (std::size_t j = i + 1; j < artists.size(); ++j)
            if (!artists[i].empty() && artists[i] == artists[j]) {
                const auto d = static_cast<std::int64_t>(j - i);
                if (smallest == 0 || d < smallest) smallest = d;
            }
    return smallest;
}

// floor((n - t) / (m - 1)) from the artists' counts.
std::int64_t boundOf(const std::vector<std::string>& artists) {
    // The m songs of the busiest artist have m - 1 gaps between them, and each of the t artists
    // tied at m needs a row in the last group, so a distance d needs (m - 1) * d + t rows at
    // least. Solved for d, 22 rows with m = 6 and t = 1 give 21 / 5 = 4.
    std::map<std::string, std::int64_t> count;
    for (const auto& a : artists) ++count[a];
    std::int64_t m = 0, t = 0;
    for (const auto& [a, c] : count) {
        // A new highest count starts the tie over; the check after it then counts this artist as
        // the first of the tie.
        if (c > m) {
            m = c;
            t = 0;
        }
        if (c == m) ++t;
    }
    // With no artist twice there is no gap to bound, and m - 1 would be a division by zero.
    if (m < 2) return 0;
    return (static_cast<std::int64_t>(artists.size()) - t) / (m - 1);
}

// The real program beside a library of its own: "Ten" holds ten songs by ten artists;
// "Mixed" holds twelve songs, six of them by one artist, three by another.
class HistoryAndSpread : public ::testing::Test {
  protected:
    // The settings come last and name just the two top folders, Ten as category 1 and Mixed as 2,
    // so --quota 1=4 below draws from ten songs.
    HistoryAndSpread() : program(dir, "prog") {
        for (int k = 0; k < 10; ++k)
            add("Ten", "ten" + std::to_string(k), "Solo " + std::to_string(k));
        const char* mixed[] = {"Busy", "Busy", "Busy", "Busy", "Busy", "Busy",
                               "Pair", "Pair", "Pair", "One",  "Two",  "Three"};
        for (int k = 0; k < 12; ++k) add("Mixed", "mixed" + std::to_string(k), mixed[k]);
        dir.write("prog/autodj.ini",
                  "[style]\n1=" + dir.file("music/Ten") + "\n2=" + dir.file("music/Mixed") + "\n");
    }

    // Writes a small MP3 file with tags and notes its path under the category and its artist under
    // the path, so that tests can look up what the program ought to print. The category may be a
    // nested folder, as in Rock/Album 1, and is then a key of its own in songs.
    void add(const std::string& category, const std::string& name, const std::string& artist) {
        dir.folder("music/" + category);
        const std::string path = dir.file("music/" + category + "/" + name + ".mp3");
        writeFile(path, Mp3Builder()
                            .add(id3v2Tag({textFrame("TPE1", artist), textFrame("TIT2", name)}))
                            .add(cbr128Frames(2))
                            .bytes());
        songs[category].push_back(path);
        artistOf[path] = artist;
    }

    // Must be declared before program, which is built from it.
    TempDir dir;
    ProgramCopy program;
    std::map<std::string, std::vector<std::string>> songs;
    std::map<std::string, std::string> artistOf;
};

TEST_F(HistoryAndSpread, BuildsInARowDrawNewSongsUntilTheCategoryStartsANewRound) {
    const std::string history = dir.file("drawn.txt");
    std::set<std::string> drawn;
    // Both builds use one history and differ in seed. Four and four of ten songs must be eight
    // different ones, since the round is not used up yet.
    for (const char* seed : {"1", "2"}) {
        SCOPED_TRACE(seed);
        const auto r =
            program.run({"make", "--quota", "1=4", "--history", history, "--seed", seed});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto paths = printedRows(r.out).paths;
        ASSERT_EQ(paths.size(), 4u);
        // insert reports false for a path already in the set, which catches a repeat within one
        // build as well as across the two.
        for (const auto& p : paths) EXPECT_TRUE(drawn.insert(p).second) << p << " drawn again";
    }
    const std::vector<std::string>& ten = songs["Ten"];
    std::set<std::string> left;
    for (const auto& p : ten)
        if (!drawn.count(p)) left.insert(p);
    ASSERT_EQ(left.size(), 2u);
    {
        // Each song by its category and its path within the category's folder, then its
        // full path.
        const std::string file = contentOf(history);
        EXPECT_EQ(file.substr(0, file.find('\n')), "kelvor drawn history 2");
        // The slash at the end belongs to the length cut off, so what remains is the path within
        // the category, such as ten3.mp3.
        const std::string folder = dir.file("music/Ten/");
        for (const auto& p : drawn)
            EXPECT_NE(file.find("\nTen\t" + p.substr(folder.size()) + "\t" + p + "\n"),
                      std::string::npos)
                << p << "\n"
                << file;
    }

    // Asks for four songs when two are left, so the round has to end in the middle of this build
    // and a new one supply the other two.
    const auto third = program.run({"make", "--quota", "1=4", "--history", history, "--seed", "3"});
    ASSERT_EQ(third.status, 0) << third.err;
    const auto paths = printedRows(third.out).paths;
    ASSERT_EQ(paths.size(), 4u);
    std::set<std::string> fromLeft, fromNewRound;
    for (const auto& p : paths) (left.count(p) ? fromLeft : fromNewRound).insert(p);
    EXPECT_EQ(fromLeft, left) << "the last two undrawn songs come first";
    EXPECT_EQ(fromNewRound.size(), 2u) << "two songs of the new round, each once";
    // With the two leftovers used, the songs of the new round can only be among the eight drawn
    // before.
    for (const auto& p : fromNewRound) EXPECT_TRUE(drawn.count(p)) << p;
}

TEST_F(HistoryAndSpread, AHistoryThatCannotBeReadStopsEverythingAndIsLeftAsItWas) {
    const std::string folder = dir.folder("a folder");
    struct Case {
        std::string name;
        std::string bytes;  // none: the path is a folder
        std::string reason;
    };
    // Each reason is a part of the message: a first line that is no history header, a byte
    // sequence that is not UTF-8, a version the program does not know, and a folder where a file
    // is expected.
    const Case cases[] = {
        {"other.txt", "some list\n/music/a.mp3\n", "line 1"},
        {"latin1.txt", "kelvor drawn history 1\n/music/caf\xE9.mp3\n", "line 2"},
        {"newer.txt", "kelvor drawn history 9\n/music/a.mp3\n",
         "line 1: a drawn history of version 9"},
        {"", "", "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty name selects the folder case, where nothing is written beforehand and there are
        // no bytes to compare afterwards.
        const std::string path = c.name.empty() ? folder : dir.write(c.name, c.bytes);
        const std::string out = dir.file("out-" + c.name + ".kvl");
        const auto r = program.run({"make", "--all", "3", "--history", path, "-o", out});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        // rfind from position 0 can match only at the start, so this checks that the message opens
        // with the command and the path.
        EXPECT_EQ(r.err.rfind("kelvor make: " + path + ": ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        if (!c.name.empty()) {
            EXPECT_EQ(contentOf(path), c.bytes);
        }
        EXPECT_FALSE(std::filesystem::exists(out)) << "nothing written";
    }
}

TEST_F(HistoryAndSpread, AMakeWaitsForTheHistorysLockAndGivesUpWithAClearLine) {
    const std::string history = dir.file("drawn.txt");
    const std::string out = dir.file("week.m3u8");
    {
        // The test process itself holds the lock while the program runs as another process. The
        // block ends its life, and the same command must then succeed without waiting.
        const HistoryLock held = HistoryLock::take(history, 0);
        ASSERT_TRUE(held.lock) << held.message;
        const auto r =
            program.run({"make", "--all", "2", "--history", history, "--wait", "0", "-o", out});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "kelvor make: " + history +
                             ": another make still holds the history's "
                             "lock (" +
                             history + ".lock) after 0 s of waiting\n");
        EXPECT_FALSE(std::filesystem::exists(out)) << "nothing built or written";
        // The failed make does not even create an empty history.
        EXPECT_FALSE(std::filesystem::exists(history));
    }
    const auto r =
        program.run({"make", "--all", "2", "--history", history, "--wait", "0", "-o", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(history));
    // A wait that is no number is a fault in the arguments, hence 2 and not the 1 of a lock that
    // stays held.
    EXPECT_EQ(program.run({"make", "--all", "2", "--wait", "x"}).status, 2);
}

TEST_F(HistoryAndSpread, SpreadKeepsArtistsAsFarApartAsTheListAllowsAndRepeatsWithASeed) {
    // 99 is more than either category holds, so the build takes the whole library: ten songs and
    // twelve.
    const std::vector<std::string> make = {"make", "--all", "99", "--spread", "--seed", "11"};
    const auto r = program.run(make);
    ASSERT_EQ(r.status, 0) << r.err;
    const Printed rows = printedRows(r.out);
    ASSERT_EQ(rows.paths.size(), 22u);
    // 22 rows, six by one artist: floor((22 - 1) / 5) = 4.
    const std::int64_t bound = boundOf(rows.artists);
    EXPECT_EQ(bound, 4);
    // Equality is meant: a smaller distance would break the promise, and a larger one would show
    // that the bound is wrong.
    EXPECT_EQ(smallestDistance(rows.artists), bound);
    EXPECT_EQ(r.err, "kelvor make: artists at least 4 songs apart (the most this list allows)\n");
    std::set<std::string> all(rows.paths.begin(), rows.paths.end());
    // Spreading may only reorder. 22 different paths in 22 rows mean that no song was lost or
    // doubled.
    EXPECT_EQ(all.size(), 22u);
    EXPECT_EQ(program.run(make).out, r.out);
}

TEST_F(HistoryAndSpread, SpreadCommandOrdersAPlaylistFileAndWritesItByItsExtension) {
    // The file lists the songs in clumps: every song of one artist after another.
    std::vector<std::string> clumped = songs["Mixed"];
    std::string kvl;
    for (const auto& p : clumped) kvl += p + "\r\n";
    kvl += dir.file("music/Mixed/gone.mp3") + "\r\n";
    const std::string in = dir.write("party.kvl", kvl);
    // Shows that the input has two songs of one artist side by side, so the distance of 2 found
    // later is the command's doing.
    ASSERT_EQ(smallestDistance([&] {
                  std::vector<std::string> a;
                  for (const auto& p : clumped) a.push_back(artistOf[p]);
                  return a;
              }()),
              1);

    const std::string out = dir.file("party.m3u8");
    const auto r = program.run({"spread", "--seed", "5", in, out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("gone.mp3"), std::string::npos) << "the missing song is named";
    EXPECT_NE(r.err.find("kelvor spread: artists at least 2 songs apart (the most this list "
                         "allows)\n"),
              std::string::npos)
        << r.err;
    // The output's extension chose this format: the input was a .kvl file without such a header.
    EXPECT_EQ(contentOf(out).rfind("#EXTM3U", 0), 0u);
    EXPECT_EQ(contentOf(in), kvl) << "IN is only read";

    // Every song of IN, the missing one too (kept as its path, with no artist).
    Printed rows;
    std::istringstream written(contentOf(out));
    for (std::string line; std::getline(written, line);) {
        if (line.starts_with("#")) continue;
        // Written relative to the playlist's folder, which the songs are under.
        rows.paths.push_back(dir.file(line));
        // For the missing song the lookup adds an empty artist, which smallestDistance passes
        // over.
        rows.artists.push_back(artistOf[rows.paths.back()]);
    }
    // Sorting both sides takes the order out of the comparison: the same songs must be there, each
    // as often as before.
    std::vector<std::string> sortedIn = clumped, sortedOut = rows.paths;
    sortedIn.push_back(dir.file("music/Mixed/gone.mp3"));
    std::sort(sortedIn.begin(), sortedIn.end());
    std::sort(sortedOut.begin(), sortedOut.end());
    EXPECT_EQ(sortedOut, sortedIn);
    // 13 rows, six by one artist: floor((13 - 1) / 5) = 2.
    EXPECT_EQ(boundOf(rows.artists), 2);
    EXPECT_EQ(smallestDistance(rows.artists), 2);
    const std::string again = dir.file("again.m3u8");
    ASSERT_EQ(program.run({"spread", "--seed", "5", in, again}).status, 0);
    // Both outputs lie in the same folder, so their relative paths agree and one seed must give
    // identical bytes.
    EXPECT_EQ(contentOf(again), contentOf(out));
}

// The full paths a history file names, one per song line.
std::set<std::string> pathsInHistory(const std::string& file) {
    // The first line is the header and is skipped. The path is what follows the last tab; on a
    // line without a tab rfind gives npos, npos + 1 is 0, and the whole line is taken. A line that
    // counts rounds would be cut the same way, so use this only where no category has finished a
    // round.
    std::set<std::string> paths;
    std::istringstream in(contentOf(file));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line))
        if (!line.empty()) paths.insert(line.substr(line.rfind('\t') + 1));
    return paths;
}

// Lists the direct entries by name, hidden ones too, without going into subfolders.
std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename());
    return names;
}

TEST_F(HistoryAndSpread, TwoMakesAtOnceOnOneHistoryKeepBothDraws) {
    // Each pair gets a fresh history, so six of ten songs never use up the round and any repeat
    // comes from the two runs overlapping. Many pairs are run because a clash depends on timing.
    for (int pair = 0; pair < 20; ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair));
        const std::string history = dir.file("drawn-" + std::to_string(pair) + ".txt");
        const auto make = [&](const std::string& seed) {
            return std::vector<std::string>{"make",  "--quota", "1=3", "--history",
                                            history, "--seed",  seed};
        };
        const auto runs = program.runTogether({make("1"), make("2")});
        std::set<std::string> drawn;
        for (const auto& r : runs) {
            ASSERT_EQ(r.status, 0) << r.err;
            const auto paths = printedRows(r.out).paths;
            ASSERT_EQ(paths.size(), 3u);
            for (const auto& p : paths)
                EXPECT_TRUE(drawn.insert(p).second) << p << ": the later make drew it again";
        }
        // Equal sets catch a lost update too: if the later write had replaced the earlier one,
        // three of the six paths would be absent.
        EXPECT_EQ(pathsInHistory(history), drawn) << contentOf(history);
    }
}

TEST_F(HistoryAndSpread, AFailedHistoryWriteSaysSoAndTheListIsWrittenAll) {
    // Paths of files beside the library: kept in the history while they are there, so
    // the history written is longer than the playlist.
    std::string old(kHistoryFirstLine);
    old += "\n";
    // The files must really exist for their entries to be kept. A hundred paths take the history
    // past the size limit, while a playlist of one song stays below it.
    for (int k = 0; k < 100; ++k) old += dir.write("elsewhere/kept" + std::to_string(k)) + "\n";
    struct Case {
        const char* name;
        std::string before;  // shell commands before the program
        std::string reason;
    };
    const Case cases[] = {
        // A link into a folder that is gone: read as an empty history, not writable.
        {"dangling", "", "No such file or directory"},
        // Past the largest file the process may write (2 blocks of 512 or 1024 bytes, as
        // the shell counts them), as a full disk part way; the signal that would end it
        // is ignored, so the write fails.
        {"limited", "trap '' XFSZ; ulimit -f 2;", "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string history = dir.file(std::string(c.name) + ".txt");
        // The case without shell commands is the dangling link; the other one starts from the long
        // history.
        if (c.before.empty()) {
            std::filesystem::create_symlink(dir.file("gone/drawn.txt"), history);
        } else {
            dir.write(std::string(c.name) + ".txt", old);
        }
        const std::string out = dir.file(std::string(c.name) + ".m3u8");
        // --absolute puts full paths into the playlist, which the search for the Ten folder below
        // depends on.
        const auto r = program.run(
            {"make", "--quota", "1=1", "--history", history, "--absolute", "-o", out}, c.before);
        EXPECT_EQ(r.status, 1);
        // The status is 1 although the playlist exists, so a script learns that these draws were
        // not recorded.
        EXPECT_EQ(r.err, "kelvor make: could not write the history " + history + ": " + c.reason +
                             "; the playlist was written to " + out + "\n");
        EXPECT_NE(contentOf(out).find(dir.file("music/Ten/")), std::string::npos) << contentOf(out);
        if (!c.before.empty()) {
            EXPECT_EQ(contentOf(history), old) << "the old history stays";
        }
    }
    // Writing through the dangling link must not create the folder it points to.
    EXPECT_FALSE(std::filesystem::exists(dir.file("gone")));
    // Neither failure may leave its half-written temporary file behind.
    for (const auto& name : namesIn(dir.path()))
        EXPECT_EQ(name.find(".new-"), std::string::npos) << name << " left behind";
}

TEST_F(HistoryAndSpread, WritesKilledPartWayLeaveNoFileAfterTheNextMake) {
    const std::string lists = dir.folder("lists");
    const std::string kept = dir.folder("kept");
    const std::string history = dir.write("kept/drawn.txt", std::string(kHistoryFirstLine) + "\n");
    const std::string out = dir.write("lists/week.m3u8", "#EXTM3U\n");
    // The playlist is listed twice so that two leftovers pile up beside it, and the history once
    // for its own folder.
    for (const std::string& target : {history, out, out}) {
        FailingFileWriter writer;
        writer.realKill = true;
        writer.crashAfterBytes = 4;
        // The write runs in a child because the writer ends its process for real after 4 of 4096
        // bytes, which would take the test down with it.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child should die inside this call. If it returns, _exit ends the child without
            // running the test's destructors, and the parent sees a normal exit and fails.
            replaceFile(target, std::string(4096, 'x'), {}, writer);
            ::_exit(0);
        }
        int wstatus = 0;
        // Waiting also removes the dead child from the process table, so its number no longer
        // belongs to a process when the next make runs.
        ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
        ASSERT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGKILL);
    }
    // What a live process is writing stays: this one's.
    const std::string live = ".week.m3u8.new-" + std::to_string(::getpid()) + "-0";
    // Named like a leftover but carrying the number of this running process, so it must outlast
    // the cleaning that removes the dead children's files.
    dir.write("lists/" + live, "live");
    // The playlist, two leftovers and the live file; the folder of the history has the history and
    // one leftover.
    ASSERT_EQ(namesIn(lists).size(), 4u);
    ASSERT_EQ(namesIn(kept).size(), 2u);

    const auto r = program.run({"make", "--quota", "1=2", "--history", history, "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(namesIn(lists), (std::set<std::string>{"week.m3u8", live}));
    // The lock file stays after the run and is no leftover.
    EXPECT_EQ(namesIn(kept), (std::set<std::string>{"drawn.txt", "drawn.txt.lock"}));
    // The history held only its header before, so two paths are exactly this make's draws.
    EXPECT_EQ(pathsInHistory(history).size(), 2u);
}

// The widest gap of any category measured against its even spacing, over rows given by
// their categories in order: for k rows of n, the distances between consecutive rows,
// the rows before the first and from the last to the end, the largest against n / k.
// 1 (or a little less) for an even spread, k for a block.
double widestGap(const std::vector<std::string>& categories) {
    // In A A B B, category A has rows 0 and 1. Its gaps are 1 before, 1 between and 4 - 1 = 3 to
    // the end, so the measure is 3 * 2 / 4 = 1.5. In A B A B the widest gap of either category is
    // 2, which gives 1.
    std::map<std::string, std::vector<std::size_t>> rowsOf;
    for (std::size_t i = 0; i < categories.size(); ++i) rowsOf[categories[i]].push_back(i);
    const double n = static_cast<double>(categories.size());
    double widest = 0;
    for (const auto& [category, rows] : rowsOf) {
        // A single row has no spacing to judge.
        if (rows.size() < 2) continue;
        // The stretches before the first row and after the last count as gaps, otherwise a block
        // at one end of the list would pass as evenly spread.
        std::size_t gap = std::max(rows.front() + 1, categories.size() - rows.back());
        for (std::size_t j = 1; j < rows.size(); ++j) gap = std::max(gap, rows[j] - rows[j - 1]);
        // Multiplying by k / n is the same as dividing by the even gap n / k, which makes large
        // and small categories comparable.
        widest = std::max(widest, static_cast<double>(gap) * static_cast<double>(rows.size()) / n);
    }
    return widest;
}

TEST_F(HistoryAndSpread, SpreadCommandKeepsTheLibrarysCategoriesApartNotTheirAlbums) {
    // Rock's songs lie in four album folders, Jazz's in two; Ten's all in its own.
    for (int album = 1; album <= 4; ++album)
        for (int k = 0; k < 3; ++k)
            add("Rock/Album " + std::to_string(album), "r" + std::to_string(album * 10 + k),
                "Rocker " + std::to_string(album * 10 + k));
    for (int album = 1; album <= 2; ++album)
        for (int k = 0; k < 3; ++k)
            add("Jazz/Album " + std::to_string(album), "j" + std::to_string(album * 10 + k),
                "Player " + std::to_string(album * 10 + k));
    // Replaces the fixture's settings: Mixed drops out of the library though its files remain, and
    // ten, twelve and six songs make the 28 counted below.
    dir.write("prog/autodj.ini", "[style]\n1=" + dir.file("music/Ten") +
                                     "\n2=" + dir.file("music/Rock") +
                                     "\n3=" + dir.file("music/Jazz") + "\n");
    // Takes the first folder below music, so a song in Rock/Album 2 counts as Rock whatever its
    // album.
    const auto categoryOf = [&](const std::string& path) {
        const std::string within = path.substr(dir.file("music/").size());
        return within.substr(0, within.find('/'));
    };

    // The same songs, one category after another, album by album.
    std::string kvl;
    // The map is sorted by key, which puts Jazz's albums first, then Rock's, then Ten. Mixed is
    // left out so that both commands order the same songs.
    for (const auto& [folder, paths] : songs)
        if (folder != "Mixed")
            for (const auto& p : paths) kvl += p + "\r\n";
    const std::string in = dir.write("clumped.kvl", kvl);
    const std::string out = dir.file("spread.kvl");

    double madeSum = 0, spreadSum = 0;
    // Single orders vary with the seed, so each one gets a loose limit and the close comparison is
    // made on the mean of eight.
    for (const std::string seed : {"1", "2", "3", "4", "5", "6", "7", "8"}) {
        SCOPED_TRACE(seed);
        const auto made = program.run({"make", "--all", "99", "--spread", "--seed", seed});
        ASSERT_EQ(made.status, 0) << made.err;
        std::vector<std::string> madeCategories;
        for (const auto& p : printedRows(made.out).paths) madeCategories.push_back(categoryOf(p));
        ASSERT_EQ(madeCategories.size(), 28u);

        const auto spread = program.run({"spread", "--seed", seed, in, out});
        ASSERT_EQ(spread.status, 0) << spread.err;
        std::vector<std::string> spreadCategories;
        std::istringstream written(contentOf(out));
        // Lines of a .kvl file end in CR LF; getline removes only the LF, so the CR is cut off
        // here.
        for (std::string line; std::getline(written, line);)
            spreadCategories.push_back(categoryOf(line.substr(0, line.find('\r'))));
        ASSERT_EQ(spreadCategories.size(), 28u);
        // As albums, the categories came out 1.7 to 2.8 times their even gap apart.
        EXPECT_LE(widestGap(spreadCategories), 1.5);
        madeSum += widestGap(madeCategories);
        spreadSum += widestGap(spreadCategories);
    }
    std::cout << "[ figures  ] widest category gap against the even one, the mean of eight "
                 "seeds: make --spread "
              << madeSum / 8 << ", spread " << spreadSum / 8 << "\n";
    // The allowance of 0.1 leaves room for chance between two different random orders.
    EXPECT_LE(spreadSum / 8, madeSum / 8 + 0.1) << "as even as a make's spread";
}

}  // namespace
}  // namespace kelvor::test
