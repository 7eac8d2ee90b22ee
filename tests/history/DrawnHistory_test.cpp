#include "history/DrawnHistory.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "history/HistoryFile.h"
#include "platform/BusyPointer.h"
#include "platform/RandomSource.h"
#include "playlist/Generation.h"
#include "playlist/KILLTWIN.h"
#include "support/FailingFileWriter.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

using PathSet = std::set<std::string>;

// A scanned library: slot 0 "Rock" with `rock` songs, slot 1 "Jazz" with `jazz`, the
// songs named by number under /lib/<slot>/.
Library scannedLibrary(int rock, int jazz, const std::set<int>& rockGone = {}) {
    Library library;
    const auto fillSlot = [&library](std::size_t s, const std::string& name, int songs,
                                     const std::set<int>& gone) {
        CategorySlot& slot = library.slot[s];
        slot.name = name;
        slot.hasFolderValue = true;
        for (int k = 0; k < songs; ++k)
            if (gone.count(k) == 0)
                slot.list.append(std::to_string(k) + ".mp3", "/lib/" + name + "/");
        slot.countText = std::to_string(slot.list.count());
    };
    fillSlot(0, "Rock", rock, rockGone);
    fillSlot(1, "Jazz", jazz, {});
    return library;
}

std::string rock(int k) {
    return "/lib/Rock/" + std::to_string(k) + ".mp3";
}

PathSet pathsOf(const Playlist& playlist, const std::string& category) {
    PathSet out;
    for (std::int64_t r = 0; r < playlist.table.rowCount(); ++r)
        if (playlist.table.cell(r, kCategory) == category)
            out.emplace(playlist.table.cell(r, kFilePath));
    return out;
}

PathSet historyAt(const std::string& path) {
    const HistoryRead read = readHistoryFile(path);
    EXPECT_TRUE(read.ok) << read.message;
    const std::vector<std::string> paths = read.paths.strings();
    return {paths.begin(), paths.end()};
}

PathSet withCategory(const PathSet& paths, const std::string& category) {
    PathSet out;
    for (const std::string& p : paths)
        if (p.rfind("/lib/" + category + "/", 0) == 0) out.insert(p);
    return out;
}

bool disjoint(const PathSet& a, const PathSet& b) {
    return std::none_of(a.begin(), a.end(), [&b](const std::string& p) { return b.count(p) != 0; });
}

void takeAll(DrawnHistory& history, const std::vector<std::string>& paths) {
    for (const std::string& p : paths) history.take(p);
}

TrackInfo artistFromPath(const std::string& path, OpenedEntry*) {
    TrackInfo info;
    info.Artist = path;
    info.Title = "t";
    return info;
}

// One `kelvor make` with the history: a fresh scan, quotas Rock 4 and Jazz 1, a build.
Playlist makeWithHistory(const std::string& historyPath, std::uint64_t seed) {
    Library library = scannedLibrary(10, 6);
    Playlist playlist;
    std::array<std::int64_t, kSlotCount> quotas{};
    quotas[0] = 4;
    quotas[1] = 1;
    ScriptedPrompts prompts;
    MersenneRandom random(seed);
    NullBusyPointer busy;
    const HistoryOutcome outcome = buildWithHistory(historyPath, library, [&] {
        cmdMAKEPL_Click(playlist, library,
                        {quotas, prompts, random, busy, TwinsBy::FilePath, artistFromPath, true});
    });
    EXPECT_TRUE(outcome.ok) << outcome.message;
    return playlist;
}

TEST(DrawnHistory, BuildsTakeEverySongOfACategoryOnceBeforeANewRound) {
    TempDir dir;
    const std::string history = dir.file("drawn.txt");
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        std::remove(history.c_str());
        const Playlist first = makeWithHistory(history, seed * 10 + 1);
        const PathSet one = pathsOf(first, "Rock");
        ASSERT_EQ(one.size(), 4u);
        EXPECT_EQ(withCategory(historyAt(history), "Rock"), one);

        const Playlist second = makeWithHistory(history, seed * 10 + 2);
        const PathSet two = pathsOf(second, "Rock");
        ASSERT_EQ(two.size(), 4u);
        EXPECT_TRUE(disjoint(one, two));

        // The two left, then two of a new round, none of them twice.
        const Playlist third = makeWithHistory(history, seed * 10 + 3);
        const PathSet three = pathsOf(third, "Rock");
        ASSERT_EQ(third.table.rowCount(), 5);
        ASSERT_EQ(three.size(), 4u);
        PathSet left;
        for (int k = 0; k < 10; ++k)
            if (one.count(rock(k)) == 0 && two.count(rock(k)) == 0) left.insert(rock(k));
        ASSERT_EQ(left.size(), 2u);
        EXPECT_TRUE(std::includes(three.begin(), three.end(), left.begin(), left.end()));
        // The new round holds what the third build drew for it, none of the songs that
        // closed the old one.
        PathSet newRound;
        std::set_difference(three.begin(), three.end(), left.begin(), left.end(),
                            std::inserter(newRound, newRound.end()));
        EXPECT_EQ(withCategory(historyAt(history), "Rock"), newRound);

        // Jazz went on with its own round: three builds, three songs, no repeat.
        PathSet jazz = pathsOf(first, "Jazz");
        for (const Playlist* p : {&second, &third}) {
            const PathSet j = pathsOf(*p, "Jazz");
            EXPECT_TRUE(disjoint(jazz, j));
            jazz.insert(j.begin(), j.end());
        }
        EXPECT_EQ(jazz.size(), 3u);
        EXPECT_EQ(withCategory(historyAt(history), "Jazz"), jazz);
    }
}

TEST(DrawnHistory, MarksWhatItHoldsAndStartsANewRoundWhereAllIsDrawn) {
    Library library = scannedLibrary(3, 4);
    const auto allThere = [](const std::vector<std::string_view>& asked) {
        EXPECT_EQ(asked, std::vector<std::string_view>{"/elsewhere/x.mp3"});
        return std::vector<bool>(asked.size(), true);
    };
    DrawnHistory history(library, allThere);
    takeAll(history,
            {rock(0), rock(1), rock(2), "/lib/Jazz/1.mp3", "/lib/Jazz/3.mp3", "/elsewhere/x.mp3"});
    history.markDrawn(library);
    EXPECT_EQ(library.slot[0].list.markedCount(), 0);  // every Rock song drawn: a new round
    const CategoryList& jazz = library.slot[1].list;
    EXPECT_EQ(jazz.markedCount(), 2);
    EXPECT_TRUE(jazz.marked(1));
    EXPECT_TRUE(jazz.marked(3));
    // The finished round leaves the history; the path outside the library stays while
    // its file is there.
    EXPECT_EQ(history.afterBuild(library).strings(),
              (std::vector<std::string>{"/lib/Jazz/1.mp3", "/lib/Jazz/3.mp3", "/elsewhere/x.mp3"}));
}

// A path lasts only for its call to take: the reader hands each one from its buffer, and
// the next may come in the same bytes.
TEST(DrawnHistory, APathIsTakenAsItsOwnWhateverItsBytesHeldBefore) {
    Library library = scannedLibrary(3, 3);
    DrawnHistory history(library, [](const std::vector<std::string_view>& asked) {
        return std::vector<bool>(asked.size(), false);
    });
    std::string bytes = rock(0);
    history.take(bytes);
    bytes.replace(0, bytes.size(), "/lib/Jazz/1.mp3");  // the same length, in place
    history.take(bytes);
    history.markDrawn(library);
    EXPECT_EQ(history.afterBuild(library).strings(),
              (std::vector<std::string>{rock(0), "/lib/Jazz/1.mp3"}));
}

// A song is found by its whole path, however the list splits it into folder and name.
TEST(DrawnHistory, FindsASongByItsWholePathWhereverTheListSplitsIt) {
    Library library = scannedLibrary(2, 0);
    CategoryList& list = library.slot[0].list;
    list.append("a.mp3", "/lib/Odd");   // "/lib/Odda.mp3"
    list.append("sub/b.mp3", "/lib/");  // "/lib/sub/b.mp3"
    list.append("c.mp3", "/lib/sub/");  // "/lib/sub/c.mp3"
    list.append("/lib/top.mp3", "");    // "/lib/top.mp3"
    library.slot[0].countText = "6";
    const auto noneThere = [](const std::vector<std::string_view>& asked) {
        EXPECT_EQ(asked, (std::vector<std::string_view>{"/lib/Odd/a.mp3", "/lib/Rock/1.mp3/"}));
        return std::vector<bool>(asked.size(), false);
    };
    DrawnHistory history(library, noneThere);
    takeAll(history, {"/lib/sub/b.mp3", "/lib/Odda.mp3", "/lib/sub/c.mp3", "/lib/Odd/a.mp3",
                      "/lib/top.mp3", rock(1), "/lib/Rock/1.mp3/"});
    history.markDrawn(library);
    EXPECT_FALSE(list.marked(0));
    for (std::int64_t j = 1; j < 6; ++j) EXPECT_TRUE(list.marked(j)) << j;
    EXPECT_EQ(history.afterBuild(library).strings(),
              (std::vector<std::string>{rock(1), "/lib/Odda.mp3", "/lib/sub/b.mp3",
                                        "/lib/sub/c.mp3", "/lib/top.mp3"}));
}

TEST(DrawnHistory, ASongInTwoSlotsIsWrittenOnce) {
    Library library = scannedLibrary(2, 2);
    library.slot[1].list.append("0.mp3", "/lib/Rock/");  // the Rock folder inside Jazz's
    library.slot[1].countText = "3";
    DrawnHistory history(library);
    history.take(rock(0));
    history.markDrawn(library);
    EXPECT_TRUE(library.slot[0].list.marked(0));
    library.slot[1].list.setMarked(2, true);  // a build drew it from Jazz as well
    EXPECT_EQ(history.afterBuild(library).strings(), std::vector<std::string>{rock(0)});
}

// A long history is checked many paths at a time: each path once, in its order, and
// the answers go with the right paths.
TEST(DrawnHistory, EveryPathOutsideTheLibraryIsAskedAboutOnceInItsOrder) {
    Library library = scannedLibrary(3, 0);
    std::vector<std::string> paths, expected{rock(1)};
    std::vector<std::string> asked;
    const auto evenThere = [&asked](const std::vector<std::string_view>& batch) {
        std::vector<bool> there;
        for (std::string_view p : batch) {
            asked.emplace_back(p);
            there.push_back(p.back() % 2 == 0);
        }
        return there;
    };
    for (int k = 0; k < 10000; ++k) {
        paths.push_back("/elsewhere/" + std::to_string(k / 7) + "/" + std::to_string(k));
        if (k == 5000) paths.push_back(rock(1));
    }
    DrawnHistory history(library, evenThere);
    takeAll(history, paths);
    history.markDrawn(library);
    paths.erase(paths.begin() + 5001);
    EXPECT_EQ(asked, paths);
    for (const std::string& p : paths)
        if (p.back() % 2 == 0) expected.push_back(p);
    EXPECT_EQ(history.afterBuild(library).strings(), expected);
}

// However the history's paths are ordered against the lists (as a make writes them, shuffled,
// reversed through one large folder), each marks the song it names and only that one, and
// what is not a song stays or goes as the checker says.
TEST(DrawnHistory, EveryOrderOfTheHistoryMarksTheSongsItNames) {
    std::mt19937 random(16);
    for (int round = 0; round < 40; ++round) {
        Library library;
        std::vector<std::string> songPaths, others;
        for (std::size_t s = 0; s < 3; ++s) {
            CategorySlot& slot = library.slot[s];
            slot.name = "S" + std::to_string(s);
            slot.hasFolderValue = true;
            // The last round has one folder of 3,000 songs.
            const int folders = round == 39 ? 1 : 1 + static_cast<int>(random() % 6);
            for (int f = 0; f < folders; ++f) {
                const std::string folder = "/lib/" + slot.name + "/F" + std::to_string(f) + "/";
                const int songs = round == 39 ? 3000 : static_cast<int>(random() % 9);
                for (int k = 0; k < songs; ++k) {
                    const std::string name =
                        std::to_string(random() % 1000) + "-" + std::to_string(k) + ".mp3";
                    slot.list.append(name, folder);
                    songPaths.push_back(folder + name);
                }
                others.push_back(folder + "not a song.mp3");  // a folder of the library
            }
            slot.countText = std::to_string(slot.list.count());
            others.push_back("/gone/" + slot.name + "/x.mp3");
        }
        // Each song in the history or not, one in three left out, then in list order, in
        // another order, or backwards; the paths of no song among them.
        std::vector<std::string> history;
        std::set<std::string> named;
        for (const std::string& p : songPaths)
            if (random() % 3 != 0) {
                history.push_back(p);
                named.insert(p);
            }
        const int order = round % 3;
        if (order == 1) std::shuffle(history.begin(), history.end(), random);
        if (order == 2 || round == 39) std::reverse(history.begin(), history.end());
        for (const std::string& p : others)
            history.insert(
                history.begin() + static_cast<std::ptrdiff_t>(random() % (history.size() + 1)), p);
        const auto oddThere = [](const std::vector<std::string_view>& asked) {
            std::vector<bool> there;
            for (std::string_view p : asked)
                there.push_back(p.find("/gone/") == std::string_view::npos);
            return there;
        };
        DrawnHistory drawn(library, oddThere);
        takeAll(drawn, history);
        drawn.markDrawn(library);

        std::vector<std::string> expected;
        for (const CategorySlot& slot : library.slot) {
            std::int64_t marks = 0;
            for (std::int64_t j = 0; j < slot.list.count(); ++j)
                marks += named.count(slot.list.item(j).fullPath());
            const bool newRound = marks > 0 && marks == slot.list.count();
            for (std::int64_t j = 0; j < slot.list.count(); ++j) {
                const bool mark = !newRound && named.count(slot.list.item(j).fullPath()) != 0;
                ASSERT_EQ(slot.list.marked(j), mark)
                    << round << " " << slot.list.item(j).fullPath();
                if (mark) expected.push_back(slot.list.item(j).fullPath());
            }
        }
        for (const std::string& p : history)
            if (named.count(p) == 0 && p.find("/gone/") == std::string::npos) expected.push_back(p);
        EXPECT_EQ(drawn.afterBuild(library).strings(), expected) << round;
    }
}

// A history of many pieces goes to the file whole and in order, as it came in, also when
// a refused rename has it written a second time, in place.
TEST(DrawnHistory, ALongHistoryComesOutAsItWentIn) {
    TempDir dir;
    Library library;
    std::vector<std::string> paths;
    for (std::size_t s = 0; s < 3; ++s) {
        CategorySlot& slot = library.slot[s];
        slot.name = "S" + std::to_string(s);
        slot.hasFolderValue = true;
        for (int k = 0; k < 12000; ++k) {
            const std::string folder =
                "/lib/" + slot.name + "/Album " + std::to_string(k / 50) + "/";
            std::string name = "Song " + std::to_string(k) + " with a title of some length.mp3";
            if (k % 5000 == 7) name = "back\\slash \xE9 " + name;  // escaped in the file
            slot.list.append(name, folder);
            if (k != 11999) paths.push_back(folder + name);  // so no round ends
        }
        slot.countText = std::to_string(slot.list.count());
    }
    paths.push_back(dir.write("kept/outside the scan.mp3", "x"));
    const std::string bytes = encodeHistory(paths);
    ASSERT_GT(bytes.size(), std::size_t{2} << 20);  // several pieces
    for (const bool renameRefused : {false, true}) {
        const std::string history = dir.write("drawn.txt", bytes);
        FailingFileWriter writer;
        if (renameRefused) writer.renameError = EACCES;
        RESETZIKLIST(library);
        const HistoryOutcome outcome = buildWithHistory(
            history, library, [] {}, pathExistsByFolder(), {}, writer);
        ASSERT_TRUE(outcome.ok) << outcome.message;
        EXPECT_EQ(contentOf(history), bytes) << renameRefused;
        // In place: the refused file, then the old content kept aside, then the target.
        EXPECT_EQ(writer.bytesWritten, bytes.size() * (renameRefused ? 3 : 1));
    }
}

TEST(DrawnHistory, PathsOfSongsThatAreGoneDropOut) {
    TempDir dir;
    const std::string kept = dir.write("outside the scan.mp3", "x");  // a filter left it out
    const std::string history = dir.write(
        "drawn.txt", encodeHistory({rock(1), rock(2), rock(5), kept, dir.file("deleted.mp3")}));
    Library library = scannedLibrary(10, 0, {5});  // 5.mp3 was deleted since
    const HistoryOutcome outcome = buildWithHistory(history, library, [] {});
    ASSERT_TRUE(outcome.ok) << outcome.message;
    EXPECT_EQ(historyAt(history), (PathSet{rock(1), rock(2), kept}));
}

TEST(DrawnHistory, DamagedOrUnreadableHistoryStopsBeforeTheBuildAndStaysAsItWas) {
    TempDir dir;
    const std::string bytes = std::string(kHistoryFirstLine) + "\n" + rock(1) + "\n/m/\xE9\n";
    const std::string damaged = dir.write("drawn.txt", bytes);
    Library library = scannedLibrary(10, 0);
    bool built = false;
    HistoryOutcome outcome = buildWithHistory(damaged, library, [&built] { built = true; });
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, damaged + ": line 3: not UTF-8 (\\xHH for such a byte)");
    EXPECT_FALSE(built);
    EXPECT_EQ(contentOf(damaged), bytes);
    EXPECT_EQ(library.slot[0].list.markedCount(), 0);

    const std::string folder = dir.folder("history");
    outcome = buildWithHistory(folder, library, [&built] { built = true; });
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, folder + ": Is a directory");
    EXPECT_FALSE(built);
}

}  // namespace
}  // namespace kelvor::test
