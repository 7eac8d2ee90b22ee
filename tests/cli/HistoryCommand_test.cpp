/*
 * Runs the real program to see how its history command counts, shows and resets the songs drawn so
 * far. The fixture lays out two small categories and their settings. In the first test the make
 * runs fill one history file, and each step starts from the counts the steps before it left, so
 * their order matters. The second test needs no draws: it passes bad arguments and a damaged file
 * and compares status, error text and output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/ProgramCopy.h"
#include "support/Mp3Builder.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

// The real program beside its settings: Rock of four songs, Jazz of three.
class HistoryCommand : public ::testing::Test {
  protected:
    // Slots follow the order of the pair list: Rock becomes 1 and Jazz 2, the numbers that --quota
    // 1=2 and --reset=2 rely on below.
    HistoryCommand() : program(dir, "prog") {
        std::string ini = "[style]\n";
        int slot = 0;
        for (const auto& [name, songs] : {std::pair{"Rock", 4}, std::pair{"Jazz", 3}}) {
            const std::string folder = dir.folder(std::string("music/") + name);
            for (int k = 0; k < songs; ++k)
                writeFile(folder + "/" + std::to_string(k) + ".mp3",
                          Mp3Builder()
                              .add(id3v2Tag({textFrame("TPE1", name + std::to_string(k))}))
                              .add(cbr128Frames(3))
                              .bytes());
            ini += std::to_string(++slot) + "=" + folder + "\n";
        }
        dir.write("prog/autodj.ini", ini);
    }

    // The columns are number, name, songs, drawn and rounds: table(3, 0, 1, 0) says that three of
    // Rock's four songs and one of Jazz's three are drawn, with no round finished.
    std::string table(int rockDrawn, int rockRounds, int jazzDrawn, int jazzRounds) const {
        return "1\tRock\t4\t" + std::to_string(rockDrawn) + "\t" + std::to_string(rockRounds) +
               "\n2\tJazz\t3\t" + std::to_string(jazzDrawn) + "\t" + std::to_string(jazzRounds) +
               "\n";
    }

    // dir has to stay above program and history: members are built in the order they are declared,
    // and both of these take their paths from it.
    TempDir dir;
    ProgramCopy program;
    const std::string history = dir.file("drawn.txt");
};

TEST_F(HistoryCommand, ShowsEachCategorysDrawnSongsAndRoundsAndResetsThem) {
    EXPECT_EQ(program.run({"history", history}).out, table(0, 0, 0, 0));
    ASSERT_EQ(program
                  .run({"make", "--quota", "rock=3", "--quota", "jazz=1", "--history", history,
                        "--seed", "1"})
                  .status,
              0);
    EXPECT_EQ(program.run({"history", history}).out, table(3, 0, 1, 0));
    // Two more from Rock: its last song closes the round, and the new round holds the
    // other one only.
    ASSERT_EQ(program.run({"make", "--quota", "1=2", "--history", history, "--seed", "2"}).status,
              0);
    const std::string file = contentOf(history);
    // The first line is 23 characters with its newline, so a search from 23 finds the end of the
    // second line and the cut keeps exactly two lines.
    EXPECT_EQ(file.substr(0, file.find('\n', 23) + 1), "kelvor drawn history 2\nRock\trounds 1\n");
    const auto shown = program.run({"history", history});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, table(1, 1, 1, 0));
    EXPECT_EQ(program.run({"history", "--json", history}).out,
              "{\"history\":\"" + history +
                  "\",\"categories\":[{\"number\":1,\"name\":\"Rock\",\"songs\":4,\"drawn\":1,"
                  "\"rounds\":1},{\"number\":2,\"name\":\"Jazz\",\"songs\":3,\"drawn\":1,"
                  "\"rounds\":0}]}\n");
    // A make reads the rounds back and keeps them.
    ASSERT_EQ(program.run({"make", "--quota", "2=1", "--history", history, "--seed", "3"}).status,
              0);
    EXPECT_EQ(program.run({"history", history}).out, table(1, 1, 2, 0));

    const auto rock = program.run({"history", "--reset=ROCK", history});
    EXPECT_EQ(rock.status, 0) << rock.err;
    // A reset clears the drawn songs of the named category, matched without regard to case, but
    // keeps its finished rounds. Jazz's two drawn songs stay.
    EXPECT_EQ(rock.out, table(0, 1, 2, 0));
    EXPECT_EQ(contentOf(history).find("music/Rock/"), std::string::npos);
    EXPECT_EQ(program.run({"history", "--reset=2", history}).out, table(0, 1, 0, 0));
    ASSERT_EQ(program.run({"make", "--all", "1", "--history", history, "--seed", "4"}).status, 0);
    EXPECT_EQ(program.run({"history", "--reset", history}).out, table(0, 1, 0, 0));
    // Rock's finished round outlives even the reset of all categories; Jazz has finished none and
    // so has no line.
    EXPECT_EQ(contentOf(history), "kelvor drawn history 2\nRock\trounds 1\n");
}

TEST_F(HistoryCommand, ErrorsAreOneLineWithTheirStatus) {
    // A line of two fields that is no round line.
    dir.write("damaged.txt", "kelvor drawn history 2\nRock\trounds x\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // Faults in the arguments end with status 2, a history that cannot be read with status 1.
    const Case cases[] = {
        {{"history"}, 2, "kelvor history: no file given (see kelvor history --help)\n"},
        {{"history", "a", "b"},
         2,
         "kelvor history: needs one FILE, the history (see kelvor history --help)\n"},
        {{"history", "--reset=Blues", history},
         2,
         "kelvor history: --reset='Blues': no category is named 'Blues' (categories: 1 Rock, 2 "
         "Jazz) (see kelvor history --help)\n"},
        {{"history", "--reset=21", history},
         2,
         "kelvor history: --reset='21': category 21 is outside 1 to 20 (see kelvor history "
         "--help)\n"},
        {{"history", dir.file("damaged.txt")},
         1,
         "kelvor history: " + dir.file("damaged.txt") +
             ": line 2: neither a full path nor CATEGORY, PATH and FULL PATH with a TAB between "
             "(\\\\t for a TAB in a path)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const auto run = program.run(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    // A failed read leaves the file byte for byte as it was.
    EXPECT_EQ(contentOf(dir.file("damaged.txt")), "kelvor drawn history 2\nRock\trounds x\n");
}

}  // namespace
}  // namespace kelvor::test
