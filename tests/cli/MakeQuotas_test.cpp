/*
 * Runs kelvor make through cli::run in this process and checks how quotas by name, count and
 * playing time, the draw history and the artist gap shape the playlist. Tests write small MP3
 * files with chosen artists and playing times, list their folders as slots in an autodj.ini, and
 * pass that settings folder to each run. The printed rows are then counted by category or matched
 * by path with the known times. Nothing stays in memory between runs, so the history test depends
 * on the file it passes each time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "support/Mp3Builder.h"
#include "support/TempDir.h"
#include "support/TestDoubles.h"

namespace kelvor::test {
namespace {

// 44100 / 1152 frames a second: 1225 frames play for exactly 32 seconds.
constexpr std::uint32_t kFramesPer32Seconds = 1225;

// A song whose Xing frame gives the full reader a playing time of `seconds` (a multiple
// of 32), or none when `seconds` is -1 (a tag and no audio).
Bytes songOf(const std::string& artist, const std::string& title, int seconds) {
    // The time comes from the frame count written in the Xing frame, not from the audio, which is
    // two frames long whatever the time. For 192 seconds the count is 6 * 1225 = 7350. The
    // division drops any remainder, so 40 would be written as 32 and no longer match the caller's
    // table.
    Mp3Builder song;
    song.add(id3v2Tag({textFrame("TPE1", artist), textFrame("TIT2", title)}));
    if (seconds >= 0) {
        song.add(xingFrame(cbr128Header(),
                           static_cast<std::uint32_t>(seconds / 32) * kFramesPer32Seconds))
            .add(cbr128Frames(2));
    }
    return song.bytes();
}

// A library in a TempDir whose categories are given as folder (relative to the
// TempDir) and the playing times of its songs, in the order of their slots; the
// autodj.ini is written in `settings`.
class TimedLibrary {
  public:
    struct Category {
        std::string folder;
        std::vector<int> seconds;
    };
    // Writes the songs and the settings at once; the object itself is needed afterwards only for
    // secondsOf. Slots are numbered from 1 in the order of the list, and the category is later
    // shown by the last part of its folder, so music/Rock prints as Rock.
    TimedLibrary(const TempDir& dir, const std::string& settings,
                 const std::vector<Category>& categories) {
        std::string ini = "[style]\n";
        int slot = 0;
        for (const Category& category : categories) {
            ++slot;
            const std::string folder = dir.folder(category.folder);
            int k = 0;
            for (const int seconds : category.seconds) {
                ++k;
                const std::string n = std::to_string(k);
                // Numbers below ten get a leading zero, so that sorting the names as text keeps
                // the order of the list: s02 before s10.
                const std::string path = folder + "/s" + (k < 10 ? "0" + n : n) + ".mp3";
                // The song's number is part of the artist, so no two songs of a library share one
                // and artist rules cannot affect these tests.
                writeFile(path, songOf(category.folder + " artist " + n, "Title " + n, seconds));
                secondsOf[path] = seconds;
            }
            ini += std::to_string(slot) + "=" + folder + "\n";
        }
        // settings is a full path inside dir, while write takes a path relative to dir. Cutting
        // the length of dir.path() plus one for the slash leaves "settings"; a folder outside dir
        // would give a wrong name.
        dir.write(settings.substr(dir.path().size() + 1) + "/autodj.ini", ini);
    }
    // Holds -1 for a song without audio. The keys must be spelled exactly as the program prints
    // its paths, since timesOf looks rows up with at().
    std::map<std::string, int> secondsOf;  // by path
};

struct Row {
    std::string category;
    std::string path;
};

// Keeps the text before the first TAB and after the last, so the fields between them do not matter
// here. A line with no TAB gives the whole line for both.
std::vector<Row> rowsOf(const std::string& printed) {
    std::vector<Row> rows;
    std::istringstream in(printed);
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find('\t');
        rows.push_back({line.substr(0, first), line.substr(line.rfind('\t') + 1)});
    }
    return rows;
}

// A category without rows has no entry, so comparing the whole map also proves that no other
// category gave a song.
std::map<std::string, int> countsOf(const std::vector<Row>& rows) {
    std::map<std::string, int> counts;
    for (const Row& row : rows) ++counts[row.category];
    return counts;
}

// `kelvor make` through the entry point with the settings of a folder in a TempDir.
class MakeQuotas : public ::testing::Test {
  protected:
    // Takes the words by value because argv points into them. The two leading words must go in
    // before the pointers are taken, since an insert can move the strings.
    CliOutcome<std::optional<int>> make(std::vector<std::string> words) const {
        words.insert(words.begin(), {"kelvor", "make"});
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        return captureCli([&](std::ostream& out, std::ostream& err) {
            return cli::run(static_cast<int>(argv.size()), argv.data(),
                            cli::Console{out, err, settings});
        });
    }

    TempDir dir;
    // Created from dir, so it has to be declared after it.
    std::string settings = dir.folder("settings");
};

TEST_F(MakeQuotas, ACategoryIsNamedByItsFolderWithoutRegardToCaseOrAccents) {
    // The object is dropped at once, as this test needs just the files it leaves in dir. Names are
    // matched without case or accents, so CAFE NOIR finds the folder with the accented e.
    TimedLibrary(dir, settings,
                 {{"music/Rock", {32, 32, 32, 32}},
                  {"music/Caf\xC3\xA9 Noir", {32, 32, 32}},
                  {"music/80s", {32, 32}}});
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, int> counts;
    };
    const Case cases[] = {
        {{"--quota", "rock=3", "--quota", "CAFE NOIR=2"}, {{"Rock", 3}, {"Caf\xC3\xA9 Noir", 2}}},
        {{"--quota", "Caf\xC3\x89 noir=1", "--quota", "80S=2"},
         {{"Caf\xC3\xA9 Noir", 1}, {"80s", 2}}},
        // A name wins over --all, and over a number given for the same slot.
        {{"--all", "1", "--quota", "1=4", "--quota", "ROCK=2"},
         {{"Rock", 2}, {"Caf\xC3\xA9 Noir", 1}, {"80s", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // A fixed seed is added to a copy, because the cases are const. The seed decides which
        // songs come, but the counts checked here do not depend on it.
        auto args = c.args;
        args.insert(args.end(), {"--seed", "5"});
        const auto run = make(args);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(countsOf(rowsOf(run.out)), c.counts);
    }
}

TEST_F(MakeQuotas, AnUnknownOrAmbiguousNameIsAUsageErrorThatListsTheNames) {
    // Rock and its accented form become the same name once case and accents are ignored, which
    // makes rock ambiguous. The literal is split before CK because C is a hexadecimal digit and
    // would otherwise be read as part of the escape \xB6.
    TimedLibrary(dir, settings,
                 {{"a/Rock", {32}},
                  {"b/Jazz", {32}},
                  {"b/R\xC3\xB6"
                   "CK",
                   {32}}});
    struct Case {
        std::string quota;
        std::string line;
    };
    const Case cases[] = {
        {"Blues=2",
         "kelvor make: --quota 'Blues=2': no category is named 'Blues' (categories: 1 Rock, 2 "
         "Jazz, 3 R\xC3\xB6"
         "CK) (see kelvor make --help)\n"},
        {"rock=2",
         "kelvor make: --quota 'rock=2': 'rock' names categories 1 Rock, 3 R\xC3\xB6"
         "CK; give "
         "its number (see kelvor make --help)\n"},
        // A sign before digits is neither a number nor a name.
        {"+1=3", "kelvor make: --quota '+1=3' is not N=Q (see kelvor make --help)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quota);
        const auto run = make({"--quota", c.quota});
        // Status 2 is a usage error, and nothing may have been printed as a playlist by then.
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err, c.line);
        EXPECT_EQ(run.out, "");
    }
    // The number still names the slot whatever the names are.
    const auto run = make({"--quota", "3=1", "--seed", "1"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(countsOf(rowsOf(run.out)), (std::map<std::string, int>{{"R\xC3\xB6"
                                                                      "CK",
                                                                      1}}));
}

// Writes a time as the program's summary does, the hours without padding: 3690 seconds gives
// 1:01:30 and 288 gives 0:04:48.
std::string clock(int seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

// Per category of the rows, the playing time that the library's own table gives them.
std::map<std::string, int> timesOf(const std::vector<Row>& rows, const TimedLibrary& library) {
    // Each category starts at 0 and adds up its rows. A path missing from the library makes at()
    // throw, so an unexpected row fails the test instead of counting as no time.
    std::map<std::string, int> times;
    for (const Row& row : rows) times[row.category] += library.secondsOf.at(row.path);
    return times;
}

TEST_F(MakeQuotas, AQuotaInTimeStopsWhereTheTotalIsNearestItsTarget) {
    // Every song 192 s: 3 songs 576 s, 4 songs 768 s. The fourth crosses each target and
    // is kept only where it brings the total nearer; a tie stays below.
    TimedLibrary(dir, settings, {{"Even", std::vector<int>(8, 192)}});
    struct Case {
        std::string quota;
        int songs;
    };
    // For 11m, 660 seconds, three songs miss by 84 and four by 108, so three are kept. 672s and
    // 96s are exact ties and stay below, while 577s and 97s lie just past a total or a tie. The
    // category's 1536 seconds cannot reach 1h, so all eight songs come.
    const Case cases[] = {{"10m", 3},  {"11m", 3},  {"672s", 3}, {"12m", 4}, {"1h", 8},
                          {"576s", 3}, {"577s", 3}, {"1s", 0},   {"96s", 0}, {"97s", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quota);
        const auto run = make({"--quota", "1=" + c.quota, "--seed", "2"});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(rowsOf(run.out).size(), static_cast<std::size_t>(c.songs));
        const std::string total = clock(192 * c.songs) + " in " + std::to_string(c.songs) +
                                  (c.songs == 1 ? " song" : " songs");
        // Only the end is compared, as the line with the total comes last and others may stand
        // before it.
        EXPECT_TRUE(run.err.ends_with("kelvor make: " + total + "\n")) << run.err;
    }
}

// Each build takes three songs, 576 seconds being the nearest to 600. Three builds make nine draws
// from eight songs, so the third takes the last two of the first round and one of the next.
TEST_F(MakeQuotas, AQuotaInTimeWithAHistoryGoesRoundByRound) {
    TimedLibrary(dir, settings, {{"Even", std::vector<int>(8, 192)}});
    const std::string history = dir.file("drawn.txt");
    std::set<std::string> round;
    for (const char* seed : {"1", "2", "3"}) {
        SCOPED_TRACE(seed);
        const auto run = make({"--quota", "even=10m", "--history", history, "--seed", seed});
        ASSERT_EQ(run.code, 0) << run.err;
        const auto rows = rowsOf(run.out);
        ASSERT_EQ(rows.size(), 3u);
        // Catches a repeat inside one build, which round alone would miss in the third build,
        // where it is cleared halfway.
        std::set<std::string> here;
        for (const Row& row : rows) {
            EXPECT_TRUE(here.insert(row.path).second) << row.path;
            // No song again before every song of the round has come.
            if (round.size() == 8) round.clear();
            EXPECT_TRUE(round.insert(row.path).second) << row.path;
        }
    }
    // The third build closed the round of eight and began the next.
    const std::string file = contentOf(history);
    EXPECT_NE(file.find("\nEven\trounds 1\n"), std::string::npos) << file;
}

TEST_F(MakeQuotas, TimesAndCountsMixAndEachTimedCategoryEndsWithinHalfASongOfItsTarget) {
    // Each timed category holds more than its target: Rock 3968 seconds for 2700, Jazz 5600 for
    // 3690, Talk 640 for 300. The bound of half a song needs this, since a category that runs out
    // could end far below its target.
    const TimedLibrary library(
        dir, settings,
        {{"Rock", {160, 192, 224, 256, 288, 320, 352, 160, 192, 224, 256, 288, 320, 352, 384}},
         {"Jazz", {416, 448, 480, 512, 544, 576, 608, 640, 672, 704}},
         {"Pop", {128, 160, 192, 224, 256, 288}},
         {"Talk", {64, -1, 96, -1, 128, 160, -1, 192}}});
    for (const char* seed : {"1", "2", "3", "4", "5", "6", "7", "8"}) {
        SCOPED_TRACE(seed);
        // Mixes a quota by name, one by number and a plain count. Rock, Jazz and Pop have their
        // own, so the 5m of --all is left for Talk.
        const auto run = make({"--quota", "rock=45m", "--quota", "2=1h1m30s", "--quota", "pop=2",
                               "--all", "5m", "--seed", seed});
        ASSERT_EQ(run.code, 0) << run.err;
        const auto rows = rowsOf(run.out);
        const auto times = timesOf(rows, library);
        const auto counts = countsOf(rows);
        EXPECT_EQ(counts.at("Pop"), 2);
        // The largest song of each timed category, halved: the rule's bound.
        EXPECT_LE(std::abs(times.at("Rock") - 2700), 192);
        // Half of the longest song in Jazz, 704 / 2; for Rock it is 384 / 2 and for Talk 192 / 2.
        EXPECT_LE(std::abs(times.at("Jazz") - 3690), 352);
        EXPECT_LE(std::abs(times.at("Talk") - 300), 96);
        for (const Row& row : rows) {
            if (row.category == "Talk") {
                EXPECT_GE(library.secondsOf.at(row.path), 0);
            }
        }
        // Standard error ends with each category's time and songs, then the total; Talk
        // says how many of its songs were passed over, if any were drawn.
        std::vector<std::string> lines;
        std::istringstream err(run.err);
        for (std::string line; std::getline(err, line);) lines.push_back(line);
        ASSERT_GE(lines.size(), 5u);
        // Keeps the last five lines, four categories and the total. The size check above must stay
        // fatal, or a shorter output would move the iterator before the beginning.
        lines.erase(lines.begin(), lines.end() - 5);
        int all = 0;
        const char* names[] = {"Rock", "Jazz", "Pop", "Talk"};
        for (std::size_t k = 0; k < 4; ++k) {
            all += times.at(names[k]);
            // The plural is right for each category: Pop has two songs, and even Talk, at 204
            // seconds or more with no song above 192, needs at least two.
            const std::string line = "kelvor make: " + std::string(names[k]) + ": " +
                                     clock(times.at(names[k])) + " in " +
                                     std::to_string(counts.at(names[k])) + " songs";
            if (k < 3) {
                EXPECT_EQ(lines[k], line);
            } else {
                // Whether a song without a time was drawn before the target was reached depends on
                // the seed, so both forms of the line are accepted.
                EXPECT_TRUE(lines[k] == line ||
                            lines[k].starts_with(line + "; passed over for want of a playing "
                                                        "time: "))
                    << lines[k];
            }
        }
        EXPECT_EQ(lines[4],
                  "kelvor make: " + clock(all) + " in " + std::to_string(rows.size()) + " songs");
    }
}

TEST_F(MakeQuotas, ACategoryShorterThanItsTargetGivesEverySongWithATimeOnce) {
    // The three timed songs add up to 64 + 96 + 128 = 288 seconds, far below 2h, so the draw goes
    // through the whole category and must report both songs without a time.
    const TimedLibrary library(dir, settings, {{"Talk", {64, -1, 96, -1, 128}}});
    const auto run = make({"--all", "2h", "--seed", "9"});
    EXPECT_EQ(run.code, 0) << run.err;
    const auto rows = rowsOf(run.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(timesOf(rows, library).at("Talk"), 288);
    EXPECT_EQ(run.err,
              "kelvor make: Talk: 0:04:48 in 3 songs; passed over for want of a playing time: 2 "
              "songs\n"
              "kelvor make: 0:04:48 in 3 songs\n");
}

TEST_F(MakeQuotas, ATimeIsHoursMinutesAndSecondsInThatOrder) {
    TimedLibrary(dir, settings, {{"Rock", {32}}});
    // Each text breaks one rule: a number without its unit, units out of order, a fraction, no
    // digits, a doubled unit, a sign, a space, a capital. A minus is refused here although a plain
    // negative count is accepted.
    for (const std::string quota : {"1m30", "30m1h", "1.5h", "h", "1hh", "-5m", "1 m", "5M"}) {
        SCOPED_TRACE(quota);
        const auto run = make({"--quota", "1=" + quota});
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err, "kelvor make: --quota '1=" + quota + "': '" + quota +
                               "' is neither a number nor a time such as 45m or 1h30m (see "
                               "kelvor make --help)\n");
    }
    const auto all = make({"--all", "2x"});
    EXPECT_EQ(all.err,
              "kelvor make: --all '2x' is neither a number nor a time such as 45m or 1h30m (see "
              "kelvor make --help)\n");
}

// Ten songs: A three times, B and D twice, so n = 10, m = 3, t = 1 and the most the
// list allows is (10 - 1) / 2 = 4 songs apart.
class SpreadGap : public MakeQuotas {
  protected:
    // Six songs in Rock and four in Jazz, so --all=10 takes all ten whatever the seed. Artists are
    // single letters, which lets the gap test read one from a row as one character. The ini goes
    // to the folder that the inherited settings member names.
    SpreadGap() {
        const std::vector<std::pair<std::string, std::vector<std::string>>> categories = {
            {"Rock", {"A", "A", "A", "B", "B", "C"}}, {"Jazz", {"D", "D", "E", "F"}}};
        std::string ini = "[style]\n";
        int slot = 0;
        for (const auto& [name, artists] : categories) {
            const std::string folder = dir.folder("music/" + name);
            for (std::size_t k = 0; k < artists.size(); ++k)
                writeFile(folder + "/" + std::to_string(k) + ".mp3",
                          songOf(artists[k], "T" + std::to_string(k), 32));
            ini += std::to_string(++slot) + "=" + folder + "\n";
        }
        dir.write("settings/autodj.ini", ini);
    }
};

TEST_F(SpreadGap, TheGapAskedIsKeptAndOneBeyondTheListIsAUsageErrorThatSaysTheMost) {
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    // The bare --spread takes the largest gap, and a value must be joined with =. In the last case
    // the 5 is therefore a stray argument and not the gap.
    const Case cases[] = {
        {{"--all=10", "--spread"}, 0, "artists at least 4 songs apart (the most this list allows)"},
        {{"--all=10", "--spread=4"},
         0,
         "artists at least 4 songs apart (the most this list allows)"},
        {{"--all=10", "--spread=2"},
         0,
         "artists at least 2 songs apart (as asked; this list allows 4)"},
        {{"--all=10", "--spread=1"},
         0,
         "artists at least 1 song apart (as asked; this list allows 4)"},
        {{"--all=10", "--spread=5"},
         2,
         "--spread=5: this list allows artists at most 4 songs apart (see kelvor make --help)"},
        {{"--all=10", "--spread=0"},
         2,
         "--spread='0': the gap is a whole number of songs from 1 (see kelvor make --help)"},
        {{"--all=10", "--spread=x"},
         2,
         "--spread='x': the gap is a whole number of songs from 1 (see kelvor make --help)"},
        {{"--all=10", "--shake=1"},
         2,
         "--shake takes no value ('--shake=1') (see kelvor make --help)"},
        {{"--all=10", "--spread", "5"}, 2, "unexpected argument '5' (see kelvor make --help)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        auto args = c.args;
        args.insert(args.end(), {"--seed", "4"});
        const auto run = make(args);
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(run.err, "kelvor make: " + c.err + "\n");
        if (c.code != 0) continue;
        // The gap by a count of its own over the rows printed.
        std::map<std::string, std::size_t> last;
        // 99 is larger than any distance within ten rows, so it stands for no repeat seen yet.
        std::size_t smallest = 99, row = 0;
        std::istringstream in(run.out);
        for (std::string line; std::getline(in, line); ++row) {
            const std::string artist = line.substr(line.find('\t') + 1, 1);
            // Measures from the artist's previous row: A in rows 0, 4 and 8 gives 4 twice. The row
            // is stored after the comparison, or each distance would be 0.
            if (last.count(artist) != 0) smallest = std::min(smallest, row - last[artist]);
            last[artist] = row;
        }
        EXPECT_EQ(row, 10u);
        // "artists at least " is 17 characters long, so index 17 is the digit of the promised gap.
        // This works for gaps of one digit and breaks if the wording changes.
        EXPECT_GE(smallest, static_cast<std::size_t>(c.err[17] - '0'));
    }
}

TEST_F(SpreadGap, AGapRefusedWithAHistoryLeavesTheHistoryWithoutThisBuild) {
    const std::string history = dir.file("drawn.txt");
    ASSERT_EQ(make({"--quota", "rock=2", "--history", history, "--seed", "1"}).code, 0);
    // Taken after a build that succeeded, so the comparison is with a history that already holds
    // draws. The gap of 9 is beyond the 4 that the ten songs allow, and the file must stay the
    // same to the byte.
    const std::string before = contentOf(history);
    const auto refused = make({"--all", "10", "--spread=9", "--history", history});
    EXPECT_EQ(refused.code, 2);
    EXPECT_EQ(contentOf(history), before);
}

}  // namespace
}  // namespace kelvor::test
