/*
 * Runs a copy of the kelvor executable against a generated library and compares what it prints
 * with what the window's own command functions give in this process. The fixture builds the
 * folder, the program copy and the library; a test then runs make, load or convert and reads back
 * the exit status and both output streams. Printed rows are either compared as whole text or split
 * into fields and looked up by path in the library's song list. A fixed seed is what makes
 * separate runs comparable, so tests that compare two builds repeat the same arguments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/GeneratedLibrary.h"
#include "cli/ProgramCopy.h"
#include "cli/ShownText.h"
#include "library/Quotas.h"
#include "library/Scan.h"
#include "platform/BusyPointer.h"
#include "platform/EventPump.h"
#include "platform/RandomSource.h"
#include "playlist/Generation.h"
#include "playlist/Shake.h"
#include "playlist/SlotNames.h"
#include "playlistfile/PlaylistFiles.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

// One printed line, its four fields in the order they are printed. The path identifies the song;
// the other three are what is shown for it.
struct Row {
    std::string category, artist, title, path;
    bool operator==(const Row&) const = default;
};

// Splits printed rows at their TABs. A TAB inside a tag is printed as a backslash and a t, so it
// does not add a field: three real TABs give four fields. A line with another count is reported
// but does not stop the parse.
std::vector<Row> rowsOf(const std::string& printed) {
    std::vector<Row> rows;
    std::istringstream in(printed);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::size_t begin = 0;
        // Each pass takes the text up to the next TAB and moves begin past it. The last field has
        // no TAB after it, so it is pushed after the loop.
        for (std::size_t tab; (tab = line.find('\t', begin)) != std::string::npos; begin = tab + 1)
            f.push_back(line.substr(begin, tab - begin));
        f.push_back(line.substr(begin));
        EXPECT_EQ(f.size(), 4u) << line;
        // The check above is not fatal, so a short line still gets here; padding it to four keeps
        // f[3] in range.
        f.resize(4);
        rows.push_back({f[0], f[1], f[2], f[3]});
    }
    return rows;
}

// Turns a table built in this process into row lines, so that it can be compared as one string
// with the program's standard output.
std::string printed(const PlaylistTable& table) {
    std::string out;
    for (std::int64_t r = 0; r < table.rowCount(); ++r) cli::appendRowLine(out, table, r);
    return out;
}

// `kelvor make` and `kelvor load` as the real program, copied beside a generated
// library's settings.
class MakeAndLoad : public ::testing::Test {
  protected:
    // The order of the members matters: program needs dir, and library needs both dir and
    // program.folder(), where its settings go. Members are initialised in the order they are
    // declared, so dir must stay first and library last.
    MakeAndLoad() : program(dir, "prog"), library(dir, program.folder()) {}

    // Gives the artist the library lists for a path, or "?" for a path it does not hold, so that
    // an unexpected song shows up as a mismatch in the caller's comparison.
    std::string artistOf(const std::string& path) const {
        for (const auto& song : library.songs)
            if (song.path == path) return song.artist;
        return "?";
    }
    // Slots are numbered from 1, so 0 marks a path the library does not hold. In the quota test
    // such a row is counted under slot 0 and leaves a real slot short.
    int slotOf(const std::string& path) const {
        for (const auto& song : library.songs)
            if (song.path == path) return song.slot;
        return 0;
    }

    // What the window's own commands give for these quota texts and seed: the scan, the
    // quota boxes, the make button and, on request, SHAKE answered Yes.
    std::string windowBuild(const std::map<int, std::string>& quotas, std::uint64_t seed,
                            TwinsBy twins, bool shake) const {
        // The scan has to come before the quotas, because a quota is held to the number of songs
        // counted for its slot. The quota boxes are indexed from 0, hence slot - 1.
        Library lib;
        LibraryScan scan;
        NullEventPump pump;
        NullBusyPointer busy;
        lib.LibraryTotal = scan.run(lib, {"", false, program.folder()}, pump, busy);
        for (const auto& [slot, text] : quotas) changeQuotaText(lib, slot - 1, text);
        // One generator serves both the make and the shake, so the shake continues the sequence
        // where the make stopped. Seeding a second one would give another order than the program's
        // --shake.
        MersenneRandom random(seed);
        ScriptedPrompts prompts;
        prompts.yesNoAnswers = {true};
        Playlist playlist;
        cmdMAKEPL_Click(playlist, lib,
                        {lib.quotas.value, prompts, random, busy, twins,
                         trackReaderOf(readerKindSetting(program.folder()))});
        if (shake) cmdSHAKE_Click(playlist, slotNamesOf(lib), prompts, random, busy);
        return printed(playlist.table);
    }

    TempDir dir;
    ProgramCopy program;
    GeneratedLibrary library;
};

// Compares each argument list with a window build from the same quotas and seed, then runs it
// again. The expected quotas are given apart from the arguments, since --all has to be spelled out
// slot by slot for the window.
TEST_F(MakeAndLoad, ASeedGivesTheWindowsOwnBuildEveryTime) {
    struct Case {
        std::vector<std::string> args;
        std::map<int, std::string> quotas;  // as typed into the boxes
        std::uint64_t seed;
        TwinsBy twins;
        bool shake;
        std::string err = {};  // what standard error holds
    };
    // The first two cases hold the same options in a different order and share their expected
    // build, so the order of the options must not change the draw. The last uses the largest
    // 64-bit seed, which a signed parse would not hold.
    const Case cases[] = {
        {{"--quota", "1=4", "--quota", "2=3", "--seed", "11"},
         {{1, "4"}, {2, "3"}},
         11,
         TwinsBy::FilePath,
         false},
        {{"--seed", "11", "--quota", "2=3", "--quota", "1=4"},
         {{1, "4"}, {2, "3"}},
         11,
         TwinsBy::FilePath,
         false},
        // --all for every slot but those with their own quota, whatever the order.
        {{"--quota", "2=5", "--all", "2", "--seed", "3", "--no-dupes"},
         {{1, "2"}, {2, "5"}, {3, "2"}, {4, "2"}},
         3,
         TwinsBy::Artist,
         false,
         // Five songs by two artists give two rows.
         "kelvor make: Jazz: only 2 of 5 songs in the playlist\n"},
        // Held to the count, rounded, negative: as the boxes hold them.
        {{"--quota", "1=99", "--quota", "4=1.6", "--quota", "2=-3", "--seed",
          "18446744073709551615", "--shake"},
         {{1, "99"}, {2, "-3"}, {4, "1.6"}},
         18446744073709551615u,
         TwinsBy::FilePath,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::vector<std::string> args = {"make"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramCopy::Run first = program.run(args);
        EXPECT_EQ(first.status, 0);
        EXPECT_EQ(first.err, c.err);
        EXPECT_FALSE(first.out.empty());
        EXPECT_EQ(first.out, windowBuild(c.quotas, c.seed, c.twins, c.shake));
        EXPECT_EQ(program.run(args).out, first.out) << "the same seed, the same playlist";
    }
    // Nine is more than any category holds (6, 5 and 3 songs), so both runs take whole categories
    // and can differ only in the order of the songs.
    EXPECT_NE(program.run({"make", "--all", "9", "--seed", "1"}).out,
              program.run({"make", "--all", "9", "--seed", "2"}).out);
}

TEST_F(MakeAndLoad, OneBuildKeepsTheQuotasDrawsUndrawnSongsFirstAndDropsDupes) {
    // Rock holds 6 songs, Jazz 5 by two artists, Pop 3.
    const auto plain = rowsOf(
        program.run({"make", "--quota", "1=6", "--quota", "2=4", "--quota", "4=2", "--seed", "7"})
            .out);
    // 6 + 4 + 2 rows, one for each song asked for, as no quota exceeds its category.
    ASSERT_EQ(plain.size(), 12u);
    std::map<int, std::set<std::string>> drawn;
    int lastSlot = 0;
    for (const Row& row : plain) {
        // Without --shake the categories come out in slot order, so the slot may stay or grow from
        // row to row but never fall.
        const int slot = slotOf(row.path);
        EXPECT_GE(slot, lastSlot) << "slot order";
        lastSlot = slot;
        EXPECT_TRUE(drawn[slot].insert(row.path).second) << "drawn twice: " << row.path;
        EXPECT_EQ(row.artist, artistOf(row.path));
    }
    EXPECT_EQ(drawn[1].size(), 6u);
    EXPECT_EQ(drawn[2].size(), 4u);
    EXPECT_EQ(drawn[4].size(), 2u);

    const auto noDupes =
        rowsOf(program.run({"make", "--all", "5", "--no-dupes", "--seed", "7"}).out);
    // One set for the whole playlist, so an artist who appears in two different categories would
    // fail here too.
    std::set<std::string> artists;
    for (const Row& row : noDupes) EXPECT_TRUE(artists.insert(row.artist).second) << row.artist;
    // Five of Rock's six, both of Jazz's artists, all of Pop.
    EXPECT_EQ(artists.size(), 5u + 2u + 3u);
}

TEST_F(MakeAndLoad, RowsShowTheTagsAsTheWindowDoesOnOneLineEach) {
    const auto rows = rowsOf(program.run({"make", "--quota", "4=3", "--seed", "1"}).out);
    ASSERT_EQ(rows.size(), 3u);
    for (const Row& row : rows) {
        EXPECT_EQ(row.category, "Pop");
        // The UTF-16 mark dropped, é decoded from Windows-1252, TAB and ESC escaped.
        EXPECT_EQ(row.artist, artistOf(row.path));
        // Twelve characters as printed: a, the two of \t, b, the four of \x1B, then [31m, or 1 + 2
        // + 1 + 4 + 4.
        EXPECT_EQ(row.title.substr(0, 12), "a\\tb\\x1B[31m") << row.title;
    }
}

TEST_F(MakeAndLoad, TheWrittenFileLoadsBackToTheSameRowsInTheWindowAndInLoad) {
    const std::vector<std::string> make = {"make", "--all", "3", "--shake", "--seed", "5"};
    const std::string rows = program.run(make).out;
    ASSERT_FALSE(rows.empty());
    const std::string kvl = dir.file("out/week.kvl");
    // An older file is put at the target, so the run has to replace it; a line left over from it
    // would break the comparison of rows below.
    dir.write("out/week.kvl", "an older playlist\r\n");
    std::vector<std::string> toFile = make;
    toFile.insert(toFile.end(), {"-o", kvl});
    const ProgramCopy::Run written = program.run(toFile);
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(written.err, "");

    // The window's load button.
    Playlist playlist;
    // The load button asks for a file name and gets the scripted one. The track reader comes from
    // the program's own settings, because another reader could show the same tags differently.
    PlaylistFileState state;
    ScriptedPrompts prompts;
    prompts.fileAnswers = {kvl};
    const SlotNames names{};
    PlaylistFileContext context{prompts, names};
    context.readTrack = trackReaderOf(readerKindSetting(program.folder()));
    cmdOPEN_Click(playlist, state, context);
    // The one question is the file name itself; a message about a bad line or file would make it
    // two.
    EXPECT_TRUE(prompts.asked.size() == 1) << "no message";
    EXPECT_EQ(printed(playlist.table), rows);

    const ProgramCopy::Run loaded = program.run({"load", kvl});
    EXPECT_EQ(loaded.status, 0);
    EXPECT_EQ(loaded.err, "");
    EXPECT_EQ(loaded.out, rows);
    // Two files, one table: the rows of each in turn.
    EXPECT_EQ(program.run({"load", kvl, kvl}).out, rows + rows);
}

// Makes the playlist twice with one seed, first to standard output and then to a file, so the
// printed rows are the expected result of loading that file. The extension alone selects the
// format, and rfind at position 0 tests how the file begins.
TEST_F(MakeAndLoad, EachPlayersFormatIsWrittenByItsExtensionAndLoadsBack) {
    const std::vector<std::string> make = {"make", "--all", "2", "--seed", "9"};
    const std::string rows = program.run(make).out;
    ASSERT_FALSE(rows.empty());
    for (const char* name : {"week.m3u8", "week.m3u"}) {
        SCOPED_TRACE(name);
        const std::string file = dir.file(name);
        std::vector<std::string> toFile = make;
        toFile.insert(toFile.end(), {"-o", file});
        const ProgramCopy::Run written = program.run(toFile);
        EXPECT_EQ(written.status, 0) << written.err;
        EXPECT_EQ(contentOf(file).rfind("#EXTM3U\n#EXTINF:", 0), 0u) << contentOf(file);
        EXPECT_EQ(program.run({"load", file}).out, rows);
    }
}

TEST_F(MakeAndLoad, AMissingSongIsOneLineAndTheLoadGoesOn) {
    // The missing song stands between two real ones, so the second row proves that loading went on
    // after the error. The status is still 1.
    const std::string kvl =
        dir.write("list.kvl", library.songs[0].path + "\r\n" + dir.file("gone.mp3") + "\r\n" +
                                  library.songs[7].path + "\r\n");
    const ProgramCopy::Run r = program.run({"load", kvl});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "kelvor load: Error !!! This file do not exist...: " + dir.file("gone.mp3") + "\n");
    const auto rows = rowsOf(r.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].path, library.songs[0].path);
    EXPECT_EQ(rows[1].path, library.songs[7].path);
}

// A file that reports no size and never ends (8 bytes for each page of the address
// space) ends the load and the conversion at 64 MiB with one message, the load's own,
// writing nothing.
TEST_F(MakeAndLoad, AFileWithoutAnEndEndsWithOneMessage) {
    const std::string to = dir.file("out.kvl");
    const struct {
        // Both commands must fail with the same text after their own name, so each case carries
        // the part of the message that differs.
        std::vector<std::string> args;
        std::string command;
    } cases[] = {{{"load", "/proc/self/pagemap"}, "load: KELVOR - Load a Playlist"},
                 {{"convert", "/proc/self/pagemap", to}, "convert: KELVOR - Load a Playlist"}};
    for (const auto& c : cases) {
        const ProgramCopy::Run r = program.run(c.args);
        EXPECT_EQ(r.status, 1) << c.command;
        EXPECT_EQ(r.err, "kelvor " + c.command +
                             ": /proc/self/pagemap: Reports no size and goes on past 64 MiB\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(to));
}

}  // namespace
}  // namespace kelvor::test
