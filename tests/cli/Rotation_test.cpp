#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/ProgramCopy.h"
#include "support/Mp3Builder.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

// What the week's event is in a scenario.
enum class Week { Plain, Unmounted, Moved };

struct Scenario {
    const char* name;
    std::vector<std::string> quota;  // the make's quota options
    bool noDupes = false;
    int unmountedWeek = -1;  // "Ten"'s folder emptied for that week only
    int movedWeek = -1;      // from that week on the library lies in another folder
};

// Thirty weekly makes with one history through the real program, over "Ten" (ten songs;
// with repeats, seven artists) and "Seven" (seven songs, a quota that never divides it).
// Each week's rows are checked against the rounds: no song before its category's round is
// done, every round all of its category, and the history exactly the round's songs so far.
class Rotation : public ::testing::TestWithParam<Scenario> {
  protected:
    Rotation() : program(dir, "prog") {
        const char* tenArtists[] = {"A", "A", "B", "B", "C", "C", "D", "E", "F", "G"};
        for (int k = 0; k < 10; ++k) add("Ten", "t" + std::to_string(k), tenArtists[k]);
        for (int k = 0; k < 7; ++k) add("Seven", "s" + std::to_string(k), "S" + std::to_string(k));
        point("music");
    }

    void add(const std::string& category, const std::string& name, const std::string& artist) {
        dir.folder("music/" + category);
        writeFile(dir.file("music/" + category + "/" + name + ".mp3"),
                  Mp3Builder()
                      .add(id3v2Tag({textFrame("TPE1", artist), textFrame("TIT2", name)}))
                      .add(cbr128Frames(2))
                      .bytes());
        songs[category].insert(name + ".mp3");
    }

    void point(const std::string& root) {
        dir.write("prog/autodj.ini", "[style]\n1=" + dir.file(root + "/Ten") +
                                         "\n2=" + dir.file(root + "/Seven") + "\n");
    }

    TempDir dir;
    ProgramCopy program;
    std::map<std::string, std::set<std::string>> songs;  // names per category
};

TEST_P(Rotation, ThirtyWeeksKeepEveryRoundWholeAndNoSongEarly) {
    const Scenario& s = GetParam();
    const std::string history = dir.file("drawn.txt");
    std::string root = "music";
    std::map<std::string, std::set<std::string>> round;  // played in the round so far
    std::map<std::string, int> rounds, played;
    int shortWeeks = 0;
    for (int week = 1; week <= 30; ++week) {
        SCOPED_TRACE("week " + std::to_string(week));
        if (week == s.movedWeek) {
            std::filesystem::rename(dir.file("music"), dir.file("moved"));
            root = "moved";
            point(root);
        }
        const std::string ten = dir.file(root + "/Ten");
        if (week == s.unmountedWeek) {
            std::filesystem::rename(ten, dir.file("away"));
            dir.folder(root + "/Ten");  // an empty mount point
        }
        std::vector<std::string> args = {"make", "--history", history, "--seed",
                                         std::to_string(week)};
        args.insert(args.end(), s.quota.begin(), s.quota.end());
        if (s.noDupes) args.push_back("--no-dupes");
        const auto r = program.run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        if (week == s.unmountedWeek) {
            EXPECT_NE(r.err.find("kelvor make: Ten: its folder is missing or holds no song; its "
                                 "history is kept as it is\n"),
                      std::string::npos)
                << r.err;
            std::filesystem::remove(ten);
            std::filesystem::rename(dir.file("away"), ten);
        }
        if (r.err.find("only") != std::string::npos) ++shortWeeks;

        std::map<std::string, bool> closedAtEnd;
        std::istringstream rows(r.out);
        for (std::string line; std::getline(rows, line);) {
            const std::string category = line.substr(0, line.find('\t'));
            const std::string path = line.substr(line.rfind('\t') + 1);
            const std::string name = path.substr(path.rfind('/') + 1);
            ASSERT_TRUE(songs[category].count(name)) << line;
            EXPECT_TRUE(round[category].insert(name).second)
                << name << " again before " << category << "'s round is done";
            ++played[category];
            closedAtEnd[category] = round[category] == songs[category];
            if (closedAtEnd[category]) {
                ++rounds[category];
                round[category].clear();
            }
        }
        // The history holds the round so far, by category and path within its folder.
        std::map<std::string, std::set<std::string>> held;
        std::istringstream file(contentOf(history));
        std::string first;
        std::getline(file, first);
        EXPECT_EQ(first, "kelvor drawn history 2");
        std::map<std::string, int> roundsHeld;  // a category's "rounds N" line
        for (std::string line; std::getline(file, line);) {
            const auto tab = line.find('\t');
            const std::string second = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
            if (second.starts_with("rounds ")) {
                roundsHeld[line.substr(0, tab)] = std::stoi(second.substr(7));
                continue;
            }
            held[line.substr(0, tab)].insert(second);
        }
        // The rounds completed: each one closed, but for one closed by the week's last
        // song, whose new round the next make starts.
        for (const auto& [category, names] : songs) {
            const bool pending = closedAtEnd[category] && !held[category].empty();
            EXPECT_EQ(roundsHeld[category], rounds[category] - (pending ? 1 : 0)) << category;
        }
        // A round its week's last song closed is written whole (the next make clears it),
        // or empty where a later draw of the week, a repeat, began the next round.
        for (const auto& [category, names] : songs) {
            if (closedAtEnd[category] && held[category].empty()) continue;
            EXPECT_EQ(held[category], closedAtEnd[category] ? names : round[category]) << category;
        }
    }
    std::cout << "[ rotation ] " << s.name << ": 30 weeks, Ten " << played["Ten"] << " songs in "
              << rounds["Ten"] << " whole rounds, Seven " << played["Seven"] << " songs in "
              << rounds["Seven"] << " whole rounds, " << shortWeeks
              << " weeks with a category short, no song early\n";
    EXPECT_GE(rounds["Ten"], 5);
    EXPECT_GE(rounds["Seven"], 5);
}

INSTANTIATE_TEST_SUITE_P(
    Weeks, Rotation,
    ::testing::Values(Scenario{"Quota4", {"--quota", "1=4", "--quota", "2=3"}},
                      Scenario{"Quota3", {"--quota", "1=3", "--quota", "2=3"}},
                      Scenario{"Quota4NoDupes", {"--quota", "1=4", "--quota", "2=3"}, true},
                      Scenario{"Quota3NoDupes", {"--quota", "1=3", "--quota", "2=3"}, true},
                      Scenario{"Unmounted", {"--quota", "1=4", "--quota", "2=3"}, true, 9},
                      Scenario{"Moved", {"--quota", "1=3", "--quota", "2=3"}, true, -1, 12}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvor::test
