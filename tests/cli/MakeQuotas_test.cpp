#include <gtest/gtest.h>

#include <map>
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
                writeFile(folder + "/s" + (k < 10 ? "0" + n : n) + ".mp3",
                          songOf(category.folder + " artist " + n, "Title " + n, seconds));
            }
            ini += std::to_string(slot) + "=" + folder + "\n";
        }
        dir.write(settings.substr(dir.path().size() + 1) + "/autodj.ini", ini);
    }
};

struct Row {
    std::string category;
    std::string path;
};

std::vector<Row> rowsOf(const std::string& printed) {
    std::vector<Row> rows;
    std::istringstream in(printed);
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find('\t');
        rows.push_back({line.substr(0, first), line.substr(line.rfind('\t') + 1)});
    }
    return rows;
}

std::map<std::string, int> countsOf(const std::vector<Row>& rows) {
    std::map<std::string, int> counts;
    for (const Row& row : rows) ++counts[row.category];
    return counts;
}

// `kelvor make` through the entry point with the settings of a folder in a TempDir.
class MakeQuotas : public ::testing::Test {
  protected:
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
    std::string settings = dir.folder("settings");
};

TEST_F(MakeQuotas, ACategoryIsNamedByItsFolderWithoutRegardToCaseOrAccents) {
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
        auto args = c.args;
        args.insert(args.end(), {"--seed", "5"});
        const auto run = make(args);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(countsOf(rowsOf(run.out)), c.counts);
    }
}

TEST_F(MakeQuotas, AnUnknownOrAmbiguousNameIsAUsageErrorThatListsTheNames) {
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

}  // namespace
}  // namespace kelvor::test
