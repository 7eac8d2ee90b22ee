/*
 * Runs the library scan over real folder trees in a temporary directory and checks what the slots
 * show afterwards. A test writes song files, an autodj.ini that gives slots their folders and,
 * where needed, a cue.ini; it then scans and reads names, counts and lists back from the Library.
 * Library and scanner belong to the fixture, so several scans in one test also show that nothing
 * stale survives from the scan before. Tests of progress, cancelling and the busy pointer hand in
 * their own callback, pump or pointer to act or look while the scan is under way. The last test
 * reads the category names without a scan and compares them with the scan's.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "finder/clsFind.h"
#include "library/Scan.h"
#include "platform/BusyPointer.h"
#include "platform/EventPump.h"
#include "settings/INIT.h"
#include "support/TempDir.h"
#include "support/TestDoubles.h"

namespace kelvor::test {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so tests share no tree, library or scanner.
// Within one test all three persist, and a later scan() works on what the earlier one left behind.
class ScanTest : public ::testing::Test {
  protected:
    // The program folder exists from the start but holds no settings file, which is the state the
    // first test needs.
    ScanTest() { tree.folder("prog"); }

    std::string program() const { return tree.file("prog"); }

    // Writes autodj.ini beside the "program" with key slot+1 = value for each pair.
    void style(const std::map<int, std::string>& values) const {
        std::string text = "[style]\r\n";
        for (const auto& [slot, value] : values)
            text += std::to_string(slot + 1) + "=" + value + "\r\n";
        // The whole file is replaced, so a slot left out of the map has no key at the next scan.
        // The rescan test takes slot 1's folder away like this.
        tree.write("prog/autodj.ini", text);
    }
    void cue(const std::string& text) const { tree.write("prog/CUE/cue.ini", text); }

    // Returns what run() returns, which is the number of songs kept over all slots. Pump and
    // pointer are local to the call, so a test that wants to act during a scan must call run()
    // itself.
    std::int64_t scan(const std::string& filter = "", bool onlyWithCue = false) {
        NullEventPump pump;
        NullBusyPointer busy;
        return scanner.run(library, {filter, onlyWithCue, program()}, pump, busy);
    }

    // The full paths of a slot's list, relative to the tree, in list order.
    std::vector<std::string> paths(int slot) const {
        std::vector<std::string> out;
        const CategoryList& list = library.slot[slot].list;
        const std::string root = tree.file("");
        for (std::int64_t j = 0; j < list.count(); ++j) {
            std::string full = list.item(j).fullPath();
            // rfind with position 0 can match only at the start, which makes it a prefix test. A
            // path outside the tree stays whole, so it shows up plainly in a failed comparison.
            out.push_back(full.rfind(root, 0) == 0 ? full.substr(root.size()) : full);
        }
        return out;
    }
    // For comparisons where the order of the directory listing must not matter. It is a multiset
    // so that a song listed twice still fails the check.
    std::multiset<std::string> pathSet(int slot) const {
        const auto all = paths(slot);
        return {all.begin(), all.end()};
    }

    test::TempDir tree;
    Library library;
    LibraryScan scanner;
};

TEST_F(ScanTest, WithoutAutodjIniEverySlotShowsQuestionMarkAndNoCount) {
    tree.write("Rock/a.mp3", "x");
    EXPECT_EQ(scan(), 0);
    for (int i = 0; i < kSlotCount; ++i) {
        const CategorySlot& s = library.slot[i];
        EXPECT_EQ(s.name, "?") << i;
        // Empty text and "0" mean different things: empty is a slot without a folder value, "0" is
        // a slot that has one but found no songs.
        EXPECT_EQ(s.countText, "") << i;
        EXPECT_FALSE(s.hasFolderValue) << i;
        EXPECT_EQ(s.list.count(), 0) << i;
    }
}

TEST_F(ScanTest, WhatEachKindOfFolderValueShows) {
    tree.write("m/Rock/a.mp3", "x");
    tree.write("m/Rock/b.mp3", "x");
    tree.write("m/Rock/c.txt", "x");
    tree.folder("m/Empty");
    tree.write("m/Single.mp3", "x");
    tree.write("m/.hidden.mp3", "x");
    tree.write("m/.Dot/a.mp3", "x");
    ASSERT_EQ(::mkfifo(tree.file("m/Pipe").c_str(), 0644), 0);

    struct Case {
        std::string value;
        std::string name;
        std::string count;
        std::multiset<std::string> songs;
    };
    const Case cases[] = {
        {tree.file("m/Rock"), "Rock", "2", {"m/Rock/a.mp3", "m/Rock/b.mp3"}},
        // A trailing separator leaves no name, but the songs are still found.
        {tree.file("m/Rock/"), "", "2", {"m/Rock/a.mp3", "m/Rock/b.mp3"}},
        {tree.file("m/Missing"), "?", "0", {}},
        {tree.file("m/Empty"), "Empty", "0", {}},
        // A regular file is there, so it has a name; searching it finds nothing.
        {tree.file("m/Single.mp3"), "Single.mp3", "0", {}},
        // Hidden and system entries count as missing; a hidden folder is there.
        {tree.file("m/.hidden.mp3"), "?", "0", {}},
        {tree.file("m/Pipe"), "?", "0", {}},
        {tree.file("m/.Dot"), ".Dot", "1", {"m/.Dot/a.mp3"}},
        {"Rock", "?", "0", {}},
    };
    // The same library goes through each case, so a name, count or song left from the case before
    // would fail the next one. Only slot 0 has a folder, so the total equals its own songs. The
    // last value, "Rock", is a relative path and does not reach the m/Rock folder of the first
    // case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        style({{0, c.value}});
        EXPECT_EQ(scan(), static_cast<std::int64_t>(c.songs.size()));
        EXPECT_EQ(library.slot[0].name, c.name);
        EXPECT_EQ(library.slot[0].countText, c.count);
        EXPECT_TRUE(library.slot[0].hasFolderValue);
        EXPECT_EQ(pathSet(0), c.songs);
        EXPECT_EQ(library.slot[1].name, "?");
        EXPECT_EQ(library.slot[1].countText, "");
        EXPECT_FALSE(library.slot[1].hasFolderValue);
    }
}

TEST_F(ScanTest, SlotsFollowTheirKeysAndTheTotalAddsTheCounts) {
    tree.write("a/Rock/1.mp3", "x");
    tree.write("a/Rock/2.mp3", "x");
    tree.write("a/Rock/3.mp3", "x");
    tree.write("b/Rock/1.mp3", "x");
    tree.write("b/Rock/2.mp3", "x");
    tree.write("Jazz/1.mp3", "x");
    // Slots 0, 4 and 19 are written as keys 1, 5 and 20. Two of the folders are called Rock, so
    // those slots show the same name and only their counts and paths tell them apart. The total is
    // 3 + 2 + 1 = 6.
    style({{0, tree.file("a/Rock")}, {4, tree.file("b/Rock")}, {19, tree.file("Jazz")}});

    EXPECT_EQ(scan(), 6);
    EXPECT_EQ(library.slot[0].name, "Rock");
    EXPECT_EQ(library.slot[0].countText, "3");
    EXPECT_EQ(library.slot[4].name, "Rock");
    EXPECT_EQ(library.slot[4].countText, "2");
    EXPECT_EQ(library.slot[19].name, "Jazz");
    EXPECT_EQ(library.slot[19].countText, "1");
    EXPECT_EQ(pathSet(4), (std::multiset<std::string>{"b/Rock/1.mp3", "b/Rock/2.mp3"}));
    for (int i : {1, 2, 3, 5, 18}) {
        EXPECT_EQ(library.slot[i].name, "?") << i;
        EXPECT_FALSE(library.slot[i].hasFolderValue) << i;
    }
}

// The progress is told by phase: every slot's name first, then each slot's search and
// its count in turn; what a slot shows at each phase is already there (its name at
// Named, its count at Counted) and its search has not begun at Searching.
TEST_F(ScanTest, ProgressTellsEachSlotsPhasesInOrder) {
    tree.write("Rock/1.mp3", "x");
    tree.write("Rock/2.mp3", "x");
    style({{1, tree.file("Rock")}});
    // A leftover count makes the order visible: slot 1 must still show "old" at Searching and "2"
    // at Counted, so the count is replaced between those two calls.
    library.slot[1].countText = "old";
    std::vector<std::string> told;
    // Each call copies the slot's text at that moment, because the slot changes as the scan goes
    // on and a look afterwards would show only the final state.
    const ScanShown shown = [&](ScanPhase phase, int i) {
        const CategorySlot& slot = library.slot[i];
        switch (phase) {
            case ScanPhase::Named:
                told.push_back("named " + std::to_string(i) + " " + slot.name);
                break;
            case ScanPhase::Searching:
                told.push_back("searching " + std::to_string(i) + " " + slot.countText);
                break;
            case ScanPhase::Counted:
                told.push_back("counted " + std::to_string(i) + " " + slot.countText);
                break;
        }
    };
    NullEventPump pump;
    NullBusyPointer busy;
    EXPECT_EQ(scanner.run(library, {"", false, program()}, pump, busy, shown), 2);
    std::vector<std::string> expected;
    for (int i = 0; i < kSlotCount; ++i)
        expected.push_back("named " + std::to_string(i) + (i == 1 ? " Rock" : " ?"));
    // Slots without a folder are told too, with an empty count at both phases. A caller can
    // therefore rely on two calls for each slot after the names.
    for (int i = 0; i < kSlotCount; ++i) {
        expected.push_back("searching " + std::to_string(i) + (i == 1 ? " old" : " "));
        expected.push_back("counted " + std::to_string(i) + (i == 1 ? " 2" : " "));
    }
    EXPECT_EQ(told, expected);
}

TEST_F(ScanTest, SongsOfSubfoldersComeInTheFindersOrder) {
    for (const char* rel : {"Rock/a.mp3", "Rock/x/b.mp3", "Rock/x/y/c.mpeg", "Rock/z/d.MP3",
                            "Rock/e.mp2", "Rock/z/notes.txt", "Rock/.hid/f.mp3"})
        tree.write(rel, "x");
    style({{0, tree.file("Rock")}});
    EXPECT_EQ(scan(), 5);

    // The expected order comes from a separate finder run with the same pattern, since the order
    // of a directory listing depends on the file system and cannot be written down here.
    clsFind find;
    find.Path(tree.file("Rock"));
    find.FileType("*.mp*");
    find.Search();
    std::vector<std::string> expected;
    // The finder numbers its results from 1 up to and including NumFiles(), while the list is
    // indexed from 0.
    for (std::int32_t k = 1; k <= find.NumFiles(); ++k)
        expected.push_back(find.GetFile(k).substr(tree.file("").size()));
    EXPECT_EQ(paths(0), expected);
    EXPECT_EQ(pathSet(0),
              (std::multiset<std::string>{"Rock/a.mp3", "Rock/x/b.mp3", "Rock/x/y/c.mpeg",
                                          "Rock/z/d.MP3", "Rock/e.mp2"}));
    // Every entry's folder is the folder that holds it, with a trailing separator.
    const CategoryList& list = library.slot[0].list;
    for (std::int64_t j = 0; j < list.count(); ++j) {
        EXPECT_EQ(list.folder(j).back(), '/');
        EXPECT_TRUE(fs::is_regular_file(list.item(j).fullPath())) << list.item(j).fullPath();
    }
}

TEST_F(ScanTest, FilterMatchesFileNamesOnly) {
    for (const char* rel :
         {"Pop/ABBA - Waterloo.mp3", "Pop/Best of Abba.mpeg", "Pop/Waterloo.mp3",
          "Pop/ABBA/Waterloo.mp3", "Pop/abba x.mp3", "Pop/ab-ba.mp3", "Pop/abba.txt"})
        tree.write(rel, "x");
    style({{0, tree.file("Pop")}});

    struct Case {
        std::string filter;
        std::multiset<std::string> songs;
    };
    // The song in Pop/ABBA does not match "abba", because its folder's name is not looked at.
    // "abba " drops "Best of Abba.mpeg", where a dot follows the word. "ab*ba" finds both "ab-ba"
    // and "ABBA", since '*' may stand for nothing, and case makes no difference.
    const Case cases[] = {
        {"",
         {"Pop/ABBA - Waterloo.mp3", "Pop/Best of Abba.mpeg", "Pop/Waterloo.mp3",
          "Pop/ABBA/Waterloo.mp3", "Pop/abba x.mp3", "Pop/ab-ba.mp3"}},
        {"abba", {"Pop/ABBA - Waterloo.mp3", "Pop/Best of Abba.mpeg", "Pop/abba x.mp3"}},
        {"  abba", {"Pop/ABBA - Waterloo.mp3", "Pop/Best of Abba.mpeg", "Pop/abba x.mp3"}},
        {"abba ", {"Pop/ABBA - Waterloo.mp3", "Pop/abba x.mp3"}},
        {"ab*ba",
         {"Pop/ABBA - Waterloo.mp3", "Pop/Best of Abba.mpeg", "Pop/abba x.mp3", "Pop/ab-ba.mp3"}},
        {"wat?rloo", {"Pop/ABBA - Waterloo.mp3", "Pop/Waterloo.mp3", "Pop/ABBA/Waterloo.mp3"}},
        {"queen", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("filter '" + c.filter + "'");
        EXPECT_EQ(scan(c.filter), static_cast<std::int64_t>(c.songs.size()));
        EXPECT_EQ(pathSet(0), c.songs);
        // A filter that matches nothing, like "queen", gives the count "0" while the slot keeps
        // its name, because the name depends on the folder and not on the songs.
        EXPECT_EQ(library.slot[0].countText, std::to_string(c.songs.size()));
        EXPECT_EQ(library.slot[0].name, "Pop");
    }
}

TEST_F(ScanTest, CueFilterKeepsSongsWithANonEmptyCueValue) {
    for (const char* rel :
         {"Rock/Song.mp3", "Rock/Song.mpeg", "Rock/Other.mp3", "Rock/Other Song.mp3",
          "Rock/Empty.mp3", "Rock/sub/Song.mp2", "Jazz/Blank.mp3"})
        tree.write(rel, "x");
    style({{0, tree.file("Rock")}, {1, tree.file("Jazz")}});

    EXPECT_EQ(scan("", true), 0) << "no cue.ini: nothing passes";
    EXPECT_EQ(library.slot[0].countText, "0");
    EXPECT_EQ(library.slot[1].countText, "0");
    EXPECT_EQ(library.slot[2].countText, "");

    // "Song" serves both Song.mp3 and sub/Song.mp2, while Song.mpeg is looked up as "Song." with
    // its dot. "Other Song.mp3" has no key, and a value that is empty or only blanks counts as
    // none, so four songs remain and Jazz has none.
    cue("[cue]\r\nSong=x\r\nSong.=y\r\nOther=z\r\nEmpty=\r\nBlank=   \r\n");
    EXPECT_EQ(scan("", true), 4);
    EXPECT_EQ(pathSet(0), (std::multiset<std::string>{"Rock/Song.mp3", "Rock/Song.mpeg",
                                                      "Rock/Other.mp3", "Rock/sub/Song.mp2"}));
    EXPECT_EQ(library.slot[0].countText, "4");
    EXPECT_EQ(library.slot[1].countText, "0");

    // Both filters together.
    EXPECT_EQ(scan("oth", true), 1);
    EXPECT_EQ(paths(0), (std::vector<std::string>{"Rock/Other.mp3"}));

    EXPECT_EQ(scan("", false), 7) << "cue filter off keeps everything";
}

TEST_F(ScanTest, CueKeysMatchAccentedNamesWithoutRegardToCase) {
    for (const char* rel :
         {"Rock/Ära.mp3", "Rock/CAFÉ Noir.mp3", "Rock/cafe.mp3", "Rock/МУЗЫКА.mp3"})
        tree.write(rel, "x");
    style({{0, tree.file("Rock")}});
    // The section name and the keys differ in case from what is looked up, with accented Latin and
    // Cyrillic letters among them. The plain cafe.mp3 has no key of its own, so three of the four
    // songs stay.
    cue("[CUE]\r\näRA=1\r\ncafé noir=1\r\nмузыка=1\r\n");
    EXPECT_EQ(scan("", true), 3);
    EXPECT_EQ(pathSet(0), (std::multiset<std::string>{"Rock/Ära.mp3", "Rock/CAFÉ Noir.mp3",
                                                      "Rock/МУЗЫКА.mp3"}));
}

TEST_F(ScanTest, OneScanReadsTheCueFileOnce) {
    tree.write("Rock/Song.mp3", "x");
    tree.write("Jazz/Tune.mp3", "x");
    style({{0, tree.file("Rock")}, {1, tree.file("Jazz")}});
    cue("[cue]\nSong=1\nTune=1\n");
    // The cue file is emptied once the first category has been searched: a scan that
    // read it again for later songs would drop Tune.mp3.
    auto emptyCueAfterFirstCategory = [&](ScanPhase phase, int slot) {
        if (phase == ScanPhase::Counted && slot == 0) cue("[cue]\n");
    };
    NullEventPump pump;
    NullBusyPointer busy;
    EXPECT_EQ(scanner.run(library, {"", true, program()}, pump, busy, emptyCueAfterFirstCategory),
              2);
    EXPECT_EQ(paths(1), (std::vector<std::string>{"Jazz/Tune.mp3"}));
    EXPECT_EQ(scan("", true), 0) << "the edit shows at the next scan";
}

// The scan keeps a song exactly when the single lookup of its key gives a non-empty text.
TEST_F(ScanTest, CueFilterKeepsWhatTheSingleLookupKeeps) {
    // The names cover differing case, blanks at either end, a double dot, '=' inside a name and a
    // byte that is not UTF-8. "a.mp" gives an empty key, which the file with the line "=1" has an
    // entry for. Song.mp3 and song.MP3 count as two files only on a file system that tells case
    // apart.
    const std::vector<std::string> names = {"Song.mp3",  "song.MP3",   "Song .mp3",  " Song.mp3",
                                            "Other.mp3", "Third.mpeg", "Third..mp3", "Ära.mp3",
                                            "äRA.mp2",   "café.mp3",   "CAFE.mp3",   "a.mp",
                                            "a=b.mp3",   "a.mp3",      "\xC4ra.mp3"};
    for (const std::string& name : names) tree.write("Rock/" + name, "x");
    style({{0, tree.file("Rock")}});
    // The contents vary repeated keys and sections, comment lines, quoted and blank values, bare
    // carriage returns as line ends, a leading byte order mark and a very long value. What each
    // should yield is not stated here, only that both ways of reading agree.
    const std::string files[] = {
        "[cue]\nSong=\nsong=1\nOther=1\nOTHER=\n",
        "[cue]\nSong=1\n[other]\nOther=1\n[CUE]\nOther=1\n",
        "[cue]\n;Song=1\n  ;Other=1\nThird.=1 ;c\n",
        "[cue]\nSong=\"\"\nOther=''\nThird=\" \"\nThird.='x'\n",
        "[cue]\nSong=   \nOther=\t\nThird.= x \n",
        "[cue]\rSong=1\rOther=\r\rThird=1",
        "\xEF\xBB\xBF[cue]\nSong=1\n",
        "[Cue]\nÄra=1\näRA=\nCAFÉ=1\nCafe=\n\xC4RA=1\n",
        "[cue]\n=1\na=b=1\n",
        "[ cue ]\n  Song  =  1 \nThird. =" + std::string(300, 'v') + "\n",
    };
    // Guards against an empty success: if neither the single lookup nor the scan ever kept a song,
    // the comparisons below would all pass.
    bool someKept = false;
    for (const std::string& contents : files) {
        SCOPED_TRACE("cue.ini \"" + contents.substr(0, 60) + "\"");
        cue(contents);
        std::multiset<std::string> expected;
        for (const std::string& name : names) {
            // This lookup is made for each name on its own, while the scan reads the file once for
            // all songs. The test ties the two together, so a change in how one of them parses
            // must be made in the other as well.
            if (!ReadCueSetting("cue", cueLookupKey(name), program()).empty())
                expected.insert("Rock/" + name);
        }
        someKept = someKept || !expected.empty();
        EXPECT_EQ(scan("", true), static_cast<std::int64_t>(expected.size()));
        EXPECT_EQ(pathSet(0), expected);
    }
    EXPECT_TRUE(someKept);
}

TEST_F(ScanTest, RescanShowsEditedSettingsAndDropsTheDrawnMarks) {
    tree.write("A/1.mp3", "x");
    tree.write("A/2.mp3", "x");
    tree.write("B/1.mp3", "x");
    tree.write("B/2.mp3", "x");
    tree.write("B/3.mp3", "x");
    style({{0, tree.file("A")}, {1, tree.file("B")}});
    EXPECT_EQ(scan(), 5);
    library.slot[0].list.setMarked(0, true);
    library.slot[0].list.setMarked(1, true);
    library.slot[1].list.setMarked(2, true);
    library.slot[1].list.setCurrent(2);

    // Slot 0 goes from two songs to three, slot 1 loses its folder and slot 2 gains one. The total
    // is 5 both times, so only the checks slot by slot can show that the new settings took effect.
    style({{0, tree.file("B")}, {2, tree.file("A")}});
    EXPECT_EQ(scan(), 5);
    EXPECT_EQ(library.slot[0].name, "B");
    EXPECT_EQ(library.slot[0].countText, "3");
    EXPECT_EQ(library.slot[1].name, "?");
    EXPECT_EQ(library.slot[1].countText, "");
    EXPECT_FALSE(library.slot[1].hasFolderValue);
    EXPECT_EQ(library.slot[1].list.count(), 0);
    EXPECT_EQ(library.slot[2].name, "A");
    EXPECT_EQ(library.slot[2].countText, "2");
    for (int i : {0, 2}) {
        const CategoryList& list = library.slot[i].list;
        for (std::int64_t j = 0; j < list.count(); ++j)
            EXPECT_FALSE(list.marked(j)) << i << "/" << j;
    }
    // The current item was 2 before the rescan; with the list now empty it must be back at -1.
    EXPECT_EQ(library.slot[1].list.current(), -1);
}

TEST_F(ScanTest, LinkToAParentFolderEnds) {
    tree.write("Rock/a.mp3", "x");
    tree.write("Rock/sub/b.mp3", "x");
    fs::create_directory_symlink(tree.file("Rock"), tree.file("Rock/sub/up"));
    // A relative target is resolved from the folder that holds the link, so ".." inside Rock/sub
    // means Rock again. Both links lead back to the folder being searched, and following them once
    // more would list its songs a second time.
    fs::create_directory_symlink("..", tree.file("Rock/sub/back"));
    style({{0, tree.file("Rock")}});
    EXPECT_EQ(scan(), 2);
    EXPECT_EQ(library.slot[0].countText, "2");
    EXPECT_EQ(pathSet(0), (std::multiset<std::string>{"Rock/a.mp3", "Rock/sub/b.mp3"}));
}

// Category folders that are themselves links into a cycle. Links are followed and no
// folder is searched twice (told apart by device and inode), so each scan ends and
// counts every real song once, under the first path that reached it.
TEST_F(ScanTest, CategoryFoldersThatAreLinkCyclesEndAndCountEachSongOnce) {
    tree.write("Lib/a.mp3", "x");
    tree.write("Lib/Live/b.mp3", "x");
    fs::create_directory_symlink(tree.file("Lib"), tree.file("Lib/Up"));  // to its parent
    fs::create_directory_symlink("Loop", tree.file("Lib/Loop"));          // to itself
    fs::create_directory_symlink("Other", tree.file("Lib/Ring"));         // Ring -> Other
    fs::create_directory_symlink("Ring", tree.file("Lib/Other"));         //   -> Ring
    // Slot 0 reaches Lib through Up, so its songs carry Lib/Up in their paths, and the Up found
    // inside is Lib again and is skipped. Slot 3 still finds Live/b.mp3 although slot 0 already
    // listed it: the folders already searched are remembered for one category, not for the whole
    // scan.
    style({{0, tree.file("Lib/Up")},
           {1, tree.file("Lib/Loop")},
           {2, tree.file("Lib/Ring")},
           {3, tree.file("Lib/Live")}});
    EXPECT_EQ(scan(), 2 + 0 + 0 + 1);
    EXPECT_EQ(library.slot[0].name, "Up");
    EXPECT_EQ(pathSet(0), (std::multiset<std::string>{"Lib/Up/a.mp3", "Lib/Up/Live/b.mp3"}));
    for (int i : {1, 2}) {
        // A link that never reaches a folder names nothing that exists.
        EXPECT_EQ(library.slot[i].name, "?") << i;
        EXPECT_EQ(library.slot[i].countText, "0") << i;
        EXPECT_TRUE(library.slot[i].hasFolderValue) << i;
    }
    EXPECT_EQ(pathSet(3), (std::multiset<std::string>{"Lib/Live/b.mp3"}));
}

TEST_F(ScanTest, FifoAndSocketAreListedWithoutBeingOpened) {
    tree.write("Rock/z.mp3", "x");
    // Opening a FIFO for reading normally blocks until a writer comes, so a scan that opened its
    // finds would hang here. As a category's own folder value a FIFO counts as missing, but inside
    // a folder it is listed like a song.
    ASSERT_EQ(::mkfifo(tree.file("Rock/x.mp3").c_str(), 0644), 0);
    const std::string sockPath = tree.file("Rock/y.mp3");
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path is a small fixed array. The path must be strictly shorter than it so that the copy
    // below, which includes the ending zero, still fits.
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, sockPath.c_str(), sockPath.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Binding creates the socket's entry in the folder. Closing the descriptor does not remove it,
    // so the scan finds it.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);

    style({{0, tree.file("Rock")}});
    for (bool onlyWithCue : {false, true}) {
        // Each of the three names has a cue value, so the cue filter keeps them all and both
        // rounds expect the same result.
        cue("[cue]\nx=1\ny=1\nz=1\n");
        EXPECT_EQ(scan("", onlyWithCue), 3) << onlyWithCue;
        EXPECT_EQ(library.slot[0].countText, "3");
        EXPECT_EQ(pathSet(0),
                  (std::multiset<std::string>{"Rock/x.mp3", "Rock/y.mp3", "Rock/z.mp3"}));
    }
}

TEST_F(ScanTest, OddNamesKeepNameAndFolderApart) {
    // A Linux file name may hold any byte except '/' and zero. '*' matters most here, because
    // SongEntry::text() uses it between name and folder.
    const std::vector<std::string> rels = {"Odd/\xff\xfe.mp3", "Odd/a*b.mp3", "Odd/we*ird/c.mp3",
                                           "Odd/bad\xfe/d*.mp3", "Odd/tab\there.mp3"};
    for (const auto& rel : rels) tree.write(rel, "x");
    style({{0, tree.file("Odd")}});
    EXPECT_EQ(scan(), 5);
    EXPECT_EQ(pathSet(0), std::multiset<std::string>(rels.begin(), rels.end()));
    const CategoryList& list = library.slot[0].list;
    for (std::int64_t j = 0; j < list.count(); ++j) {
        const SongEntry e = list.item(j);
        // The path must be cut at its last separator: no '/' may remain in the name, the folder
        // keeps its trailing one, and the two joined again must lead to the real file.
        EXPECT_EQ(e.name.find('/'), std::string::npos) << e.name;
        EXPECT_EQ(e.folder.back(), '/');
        EXPECT_TRUE(fs::is_regular_file(e.fullPath())) << e.fullPath();
    }
}

TEST_F(ScanTest, CountsBeyondSixteenBits) {
    tree.folder("Big");
    // 33000 is above 32767, the largest signed 16-bit number, and the total of 33000 + 2 + 33000 =
    // 66002 is above 65535, the largest unsigned one. The big folder is given to two slots and
    // counted in full for each.
    for (int n = 0; n < 33000; ++n) {
        const std::string p = tree.file("Big/" + std::to_string(n) + ".mp3");
        // Creating the file and closing it at once leaves it empty, which is enough because only
        // names are matched, and it keeps the number of open descriptors small.
        const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << p;
        ::close(fd);
    }
    tree.write("Small/1.mp3", "x");
    tree.write("Small/2.mp3", "x");
    style({{0, tree.file("Big")}, {1, tree.file("Small")}, {2, tree.file("Big")}});
    EXPECT_EQ(scan(), 66002);
    EXPECT_EQ(library.slot[0].countText, "33000");
    EXPECT_EQ(library.slot[0].list.count(), 33000);
    EXPECT_EQ(library.slot[0].count(), 33000);
    EXPECT_EQ(library.slot[1].countText, "2");
    EXPECT_EQ(library.slot[2].countText, "33000");
}

TEST_F(ScanTest, UnreadableSubfolderContributesNothing) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: permission bits do not stop the listing";
    tree.write("Rock/a.mp3", "x");
    tree.write("Rock/closed/b.mp3", "x");
    fs::permissions(tree.file("Rock/closed"), fs::perms::none);
    style({{0, tree.file("Rock")}});
    EXPECT_EQ(scan(), 1);
    // The rights are given back so that the folder can be listed and deleted again. The check
    // before this is an EXPECT and not an ASSERT, so this line runs even when the count is wrong.
    fs::permissions(tree.file("Rock/closed"), fs::perms::owner_all);
    EXPECT_EQ(paths(0), (std::vector<std::string>{"Rock/a.mp3"}));
}

TEST_F(ScanTest, CancelFromAHandlerEndsTheScanAndTheNextScanWorks) {
    for (int n = 0; n < 50; ++n) tree.write("A/" + std::to_string(n) + ".mp3", "x");
    tree.write("B/1.mp3", "x");
    style({{0, tree.file("A")}, {1, tree.file("B")}});

    struct Case {
        const char* what;
        bool inputWaits;
        int atCall;
    };
    // Call 1 comes after the busy pointer is up; with input waiting, call 2 comes from
    // inside the first category's search; without, after that search.
    const Case cases[] = {
        {"before the names", false, 1},
        {"after the first search", false, 2},
        {"inside the first search", true, 2},
        {"inside the first search, later", true, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPump pump;
        pump.waiting = c.inputWaits;
        CountingBusy busy;
        bool wasRunning = false;
        std::int64_t nested = 0;
        // Acts at one chosen call and does nothing at the others. The nested run shares the pump
        // and the pointer with the outer one, so a nested scan that really started would show up
        // as a second begin in the pointer's count. cancel() comes last, so the two calls before
        // it meet a scan that is still running.
        pump.handler = [&](int call) {
            if (call != c.atCall) return;
            wasRunning = scanner.running();
            Library other;
            nested = scanner.run(other, {"", false, program()}, pump, busy);
            scanner.free_memoire();  // must not pull the finder from under its search
            scanner.cancel();
        };
        scanner.run(library, {"", false, program()}, pump, busy);
        // Makes sure the chosen call was reached; otherwise the handler would never have acted and
        // the case would prove nothing.
        EXPECT_GE(pump.processed, c.atCall);
        EXPECT_TRUE(wasRunning);
        EXPECT_EQ(nested, -1) << "a second scan must not run inside the first";
        EXPECT_FALSE(scanner.running());
        EXPECT_EQ(busy.begins, 1);
        EXPECT_EQ(busy.ends, 1);
        // From the second case on, slot 1 still holds a song from the full scan that ended the
        // case before. It must be gone even though the cancelled scan never reaches that category.
        EXPECT_EQ(library.slot[1].list.count(), 0) << "the second category is not searched";
        for (const CategorySlot& slot : library.slot) {
            // A cancelled scan may leave a slot without a count, but a count that is shown has to
            // match the list, so old count text may not stay beside an emptied or partly filled
            // list.
            if (!slot.countText.empty()) {
                EXPECT_EQ(slot.countText, std::to_string(slot.list.count()))
                    << "a count must describe its list";
            }
        }

        // The same scanner and library are used again: a cancel request must not linger into the
        // next scan, which finds all 50 + 1 songs.
        EXPECT_EQ(scan(), 51);
        EXPECT_EQ(library.slot[0].countText, "50");
        EXPECT_EQ(library.slot[1].countText, "1");
    }
}

TEST_F(ScanTest, BusyPointerIsUpWhileEventsAreProcessed) {
    tree.write("A/1.mp3", "x");
    style({{0, tree.file("A")}, {1, tree.file("Missing")}});
    ScriptedPump pump;
    CountingBusy busy;
    int callsWhileBusy = 0;
    pump.handler = [&](int call) {
        // Only the first call is looked at, which shows that the pointer goes up before any events
        // are processed.
        if (call == 1) callsWhileBusy += busy.shown();
    };
    EXPECT_EQ(scanner.run(library, {"", false, program()}, pump, busy), 1);
    EXPECT_EQ(callsWhileBusy, 1);
    EXPECT_EQ(busy.begins, 1);
    EXPECT_EQ(busy.ends, 1);
    // One call after the pointer and one for each of the two categories. The slot with the missing
    // folder counts as searched as well.
    EXPECT_GE(pump.processed, 3) << "after the pointer and after each searched category";
    EXPECT_FALSE(scanner.running());
}

TEST_F(ScanTest, CategoryNamesWithoutAScanAreTheScansOwn) {
    tree.write("music/Rock/a.mp3");
    // The values cover a folder that exists, one that does not and a key with nothing after it;
    // the remaining slots have no key at all.
    style({{0, tree.file("music/Rock")}, {1, tree.file("music/Gone")}, {3, ""}});
    scan();
    Library named;
    // Puts a song into the list beforehand, since a list that began empty could not show whether
    // readCategoryNames cleared it.
    named.slot[0].list.append("kept.mp3", "/elsewhere/");
    readCategoryNames(named, program());
    for (int i = 0; i < kSlotCount; ++i) {
        EXPECT_EQ(named.slot[i].name, library.slot[i].name) << i;
        EXPECT_EQ(named.slot[i].folderValue, library.slot[i].folderValue) << i;
    }
    EXPECT_EQ(named.slot[0].name, "Rock");
    EXPECT_EQ(named.slot[1].name, "?");
    EXPECT_EQ(named.slot[0].list.count(), 1) << "no folder searched, no list changed";
}

}  // namespace
}  // namespace kelvor::test
