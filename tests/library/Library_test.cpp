/*
 * Checks the text helpers and the in-memory song lists that the rest of the library code builds
 * on. The helpers that make a search pattern, a cue key or a category name run over tables of
 * input and expected text, and each failure message names its input. The list and slot tests fill
 * a Library by hand and read no folder. They check that entries, marks, the mark count and the
 * current item stay in step through append, clear and RESETZIKLIST, and that slotHolding picks a
 * slot by its folder value and by slot order.
 */
#include <gtest/gtest.h>

#include <string>

#include "library/Library.h"
#include "library/Scan.h"

namespace kelvor::test {
namespace {

struct TextCase {
    std::string in;
    std::string out;
};

TEST(SearchPatternTest, FilterIsWrappedWithoutItsLeadingBlanks) {
    // Only leading blanks go: "abba " keeps its last blank, so a name must have a blank after abba
    // to match. A filter of blanks alone is still wrapped, as "**.mp*", while an empty one gives
    // "*.mp*". Wildcards in the filter pass through as they are.
    const TextCase cases[] = {
        {"", "*.mp*"},
        {"abba", "*abba*.mp*"},
        {"  abba", "*abba*.mp*"},
        {"abba ", "*abba *.mp*"},
        {"  ", "**.mp*"},
        {" a b ", "*a b *.mp*"},
        {"ab*ba?", "*ab*ba?*.mp*"},
    };
    for (const auto& c : cases) EXPECT_EQ(searchPattern(c.in), c.out) << "filter '" << c.in << "'";
}

TEST(CueLookupKeyTest, DropsTheLastFourCharacters) {
    // The cut counts characters and does not look for the dot: "Song.mpeg" loses "mpeg" and keeps
    // its dot, and a name of four characters or fewer gives an empty key.
    const TextCase cases[] = {
        {"Song.mp3", "Song"},
        {"Song.mpeg", "Song."},
        {"x.mp", ""},
        {"abc", ""},
        {"", ""},
        {"Café.mp3", "Café"},
        // Characters, not bytes: the last four here are "é.mp" (five bytes).
        {"xé.mp", "x"},
        {"ééééé", "é"},
        // Bytes that are not UTF-8 count one each, as the finder's "?" counts them.
        {"a\xE2\x82.mp", "a\xE2"},
        {"\x80\x80\x80\x80\x80", "\x80"},
    };
    for (const auto& c : cases) EXPECT_EQ(cueLookupKey(c.in), c.out) << "name '" << c.in << "'";
}

TEST(CategoryNameOfTest, TextAfterTheLastSeparator) {
    // A trailing separator leaves an empty name, and blanks at the end of a folder's name are
    // kept.
    const TextCase cases[] = {
        {"/m/Rock", "Rock"}, {"/m/Rock/", ""}, {"Rock", "Rock"},
        {"/Rock", "Rock"},   {"", ""},         {"/m/Hard Rock ", "Hard Rock "},
    };
    for (const auto& c : cases) EXPECT_EQ(categoryNameOf(c.in), c.out) << "value '" << c.in << "'";
}

TEST(SongEntryTest, NameAndFolderStayApart) {
    // The '*' that text() puts between name and folder may also occur inside either of them.
    // Splitting that text at its first '*' would give the name "a", which is why the two fields
    // are stored separately.
    const SongEntry e{"a*b.mp3", "/m/we*rd/"};
    EXPECT_EQ(e.fullPath(), "/m/we*rd/a*b.mp3");
    EXPECT_EQ(e.text(), "a*b.mp3*/m/we*rd/");
}

TEST(CategoryListTest, EntriesKeepTheirOwnFolderWhenFoldersAlternate) {
    CategoryList list;
    list.append("1.mp3", "/a/");
    list.append("2.mp3", "/b/");
    // The third entry returns to /a/ after /b/ and the fourth repeats it, so both a change of
    // folder and a repeat are covered.
    list.append("3.mp3", "/a/");
    list.append("4.mp3", "/a/");
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.item(0), (SongEntry{"1.mp3", "/a/"}));
    EXPECT_EQ(list.item(1), (SongEntry{"2.mp3", "/b/"}));
    EXPECT_EQ(list.item(2), (SongEntry{"3.mp3", "/a/"}));
    EXPECT_EQ(list.item(3), (SongEntry{"4.mp3", "/a/"}));
    for (std::int64_t j = 0; j < 4; ++j) EXPECT_FALSE(list.marked(j));
    EXPECT_EQ(list.current(), -1);
    // The current item is moved off -1 first, or the check after clear() would pass without
    // clear() resetting it.
    list.setMarked(2, true);
    list.setCurrent(2);
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.current(), -1);
}

TEST(CategoryListTest, MarkedCountFollowsTheMarks) {
    CategoryList list;
    for (int n = 0; n < 4; ++n) list.append(std::to_string(n) + ".mp3", "/a/");
    EXPECT_EQ(list.markedCount(), 0);
    list.setMarked(1, true);
    list.setMarked(1, true);  // marking twice counts once
    list.setMarked(3, true);
    list.setMarked(0, false);  // clearing an unmarked entry counts nothing
    EXPECT_EQ(list.markedCount(), 2);
    list.append("4.mp3", "/a/");
    EXPECT_EQ(list.markedCount(), 2);
    list.setMarked(3, false);
    EXPECT_EQ(list.markedCount(), 1);
    list.clear();
    EXPECT_EQ(list.markedCount(), 0);
    // Index 0 is in use again after clear(); the new entry must start unmarked and the count must
    // stay at zero.
    list.append("again.mp3", "/a/");
    EXPECT_FALSE(list.marked(0));
    EXPECT_EQ(list.markedCount(), 0);

    Library library;
    for (int n = 0; n < 3; ++n) library.slot[2].list.append(std::to_string(n) + ".mp3", "/b/");
    library.slot[2].list.setMarked(0, true);
    library.slot[2].list.setMarked(2, true);
    RESETZIKLIST(library);
    EXPECT_EQ(library.slot[2].list.markedCount(), 0);
}

TEST(RESETZIKLISTTest, ClearsMarksAndLeavesTheLastItemCurrent) {
    Library library;
    for (int n = 0; n < 5; ++n) library.slot[0].list.append(std::to_string(n) + ".mp3", "/a/");
    library.slot[3].list.append("only.mp3", "/b/");
    library.slot[0].list.setMarked(1, true);
    library.slot[0].list.setMarked(4, true);
    library.slot[0].list.setCurrent(1);
    library.slot[3].list.setMarked(0, true);

    RESETZIKLIST(library);

    // The current item becomes count - 1: 4 for five songs, 0 for one song and -1 for an empty
    // list.
    for (std::int64_t j = 0; j < 5; ++j) EXPECT_FALSE(library.slot[0].list.marked(j)) << j;
    EXPECT_EQ(library.slot[0].list.current(), 4);
    EXPECT_FALSE(library.slot[3].list.marked(0));
    EXPECT_EQ(library.slot[3].list.current(), 0);
    for (int i : {1, 2, 4, 19}) {
        EXPECT_EQ(library.slot[i].list.count(), 0);
        EXPECT_EQ(library.slot[i].list.current(), -1) << "slot " << i;
    }
    EXPECT_EQ(library.slot[0].list.count(), 5);
}

TEST(SlotHoldingTest, TheFirstSlotWhoseFolderBeginsThePathAtASeparator) {
    Library library;
    // Slots left without a value must be passed over. An empty value begins every path, so slot 0
    // would otherwise take "/music/e.mp3". For Rockabilly, the text after "/music/Rock" goes on
    // with "a" and not a separator, so slot 1 is skipped and slot 6 answers.
    library.slot[1].folderValue = "/music/Rock";
    library.slot[4].folderValue = "/music/Jazz/";  // a separator at the end of the value
    library.slot[6].folderValue = "/music";        // holds the others' songs too
    library.slot[9].folderValue = "/music/Jazz";
    const struct {
        const char* path;
        int slot;
    } cases[] = {
        {"/music/Rock/a.mp3", 1},
        {"/music/Rock/Album 2/b.mp3", 1},  // an album's folder within the category's
        {"/music/Jazz/c.mp3", 4},          // the first of two slots with that folder
        {"/music/Rockabilly/d.mp3", 6},    // a name that only begins like Rock's
        {"/music/e.mp3", 6},
        {"/musical/f.mp3", -1},
        {"/music", -1},  // the folder itself
        {"/music/Rock", 6},
        {"g.mp3", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(slotHolding(library, c.path), c.slot) << c.path;
    EXPECT_EQ(slotHolding(Library{}, "/music/Rock/a.mp3"), -1);
}

}  // namespace
}  // namespace kelvor::test
