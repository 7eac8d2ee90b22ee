#include "playlist/Generation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "library/Scan.h"
#include "platform/EventPump.h"
#include "platform/RandomSource.h"
#include "playlist/Clearing.h"
#include "playlist/KILLTWIN.h"
#include "playlist/RowHighlight.h"
#include "playlist/RowMoves.h"
#include "playlist/SlotNames.h"
#include "playlist/Sorting.h"
#include "support/Mp3Builder.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"
#include "support/TestDoubles.h"
#include "tags/ByteSource.h"
#include "tags/IDTAG.h"

namespace kelvor::test {
namespace {

// The seeded source that also counts its reseeds.
class CountingRandom final : public RandomSource {
  public:
    explicit CountingRandom(std::uint64_t seed) : inner_(seed) {}
    void reseed() override {
        ++reseeds;
        inner_.reseed();
    }
    double next() override { return inner_.next(); }
    int reseeds = 0;

  private:
    MersenneRandom inner_;
};

// A library held in memory and a reader that answers from a table by path: artist
// "Artist <name>" and title "Title <name>" unless the test says otherwise.
class BuildTest : public ::testing::Test {
  protected:
    // Slot i gets `songs` songs named "<prefix>NN.mp3" in folder "/m/<name>/".
    void fillSlot(int i, const std::string& name, int songs) {
        CategorySlot& slot = library.slot[static_cast<std::size_t>(i)];
        slot.name = name;
        slot.hasFolderValue = true;
        slot.list.clear();
        for (int k = 0; k < songs; ++k)
            slot.list.append(name + std::to_string(k) + ".mp3", "/m/" + name + "/");
        slot.countText = std::to_string(songs);
    }

    void build(TwinsBy twins = TwinsBy::FilePath) {
        cmdMAKEPL_Click(playlist, library,
                        {quotas, prompts, random, busy, twins,
                         [this](const std::string& path, OpenedEntry*) {
                             {
                                 const std::lock_guard lock(readsMutex);
                                 reads.push_back(path);
                             }
                             if (path == failingPath) throw std::runtime_error("unreadable");
                             TrackInfo info;
                             info.Utf8 = utf8Paths.contains(path);
                             const auto found = tags.find(path);
                             if (found != tags.end()) {
                                 info.Artist = found->second.first;
                                 info.Title = found->second.second;
                             } else {
                                 const std::string file = path.substr(path.rfind('/') + 1);
                                 info.Artist = "Artist " + file;
                                 info.Title = "Title " + file;
                             }
                             return info;
                         },
                         false, false, songReaders});
    }

    std::vector<std::string> column(int c) const {
        std::vector<std::string> out;
        for (std::int64_t r = 0; r < playlist.table.rowCount(); ++r)
            out.emplace_back(playlist.table.cell(r, c));
        return out;
    }

    void expectRenumbered() const {
        for (std::int64_t r = 0; r < playlist.table.rowCount(); ++r)
            EXPECT_EQ(playlist.table.cell(r, kOrderNumber), std::to_string(r + 1)) << "row " << r;
        EXPECT_EQ(playlist.lblGRIDText,
                  "Song(s) in this PLAYLIST : " + std::to_string(playlist.table.rowCount()));
    }

    std::int64_t marked(int slot) const {
        return library.slot[static_cast<std::size_t>(slot)].list.markedCount();
    }

    Library library;
    Playlist playlist;
    std::array<std::int64_t, kSlotCount> quotas{};
    ScriptedPrompts prompts;
    CountingRandom random{42};
    CountingBusy busy;
    std::map<std::string, std::pair<std::string, std::string>> tags;
    std::set<std::string> utf8Paths;  // paths whose record is a full reader's (Utf8 set)
    std::string failingPath;
    // The paths read, in the order the readers got to them: the songs are read side by
    // side, so only the rows keep the order of the draws.
    std::vector<std::string> reads;
    std::mutex readsMutex;
    unsigned songReaders = kSongReaders;  // 0: `reads` in the order of the draws
};

TEST_F(BuildTest, QuotaEqualToTheCountTakesEverySongOnceSlotBySlot) {
    fillSlot(0, "Rock", 6);
    fillSlot(3, "Jazz", 4);
    quotas[0] = 6;
    quotas[3] = 4;

    build();

    ASSERT_EQ(playlist.table.rowCount(), 10);
    const auto category = column(kCategory);
    const auto paths = column(kFilePath);
    EXPECT_EQ(std::set<std::string>(paths.begin(), paths.begin() + 6).size(), 6u);
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(category[r], "Rock");
        EXPECT_EQ(paths[r].rfind("/m/Rock/Rock", 0), 0u) << paths[r];
        const std::string file = paths[r].substr(paths[r].rfind('/') + 1);
        EXPECT_EQ(playlist.table.cell(r, kArtist), "Artist " + file);
        EXPECT_EQ(playlist.table.cell(r, kTitle), "Title " + file);
    }
    for (int r = 6; r < 10; ++r) EXPECT_EQ(category[r], "Jazz");
    EXPECT_EQ(std::set<std::string>(paths.begin() + 6, paths.end()).size(), 4u);
    EXPECT_EQ(marked(0), 6);
    EXPECT_EQ(marked(3), 4);
    std::vector<std::string> sortedReads = reads;
    std::vector<std::string> sortedPaths = paths;
    std::ranges::sort(sortedReads);
    std::ranges::sort(sortedPaths);
    EXPECT_EQ(sortedReads, sortedPaths);  // one read per drawn song, nothing more
    expectRenumbered();
    EXPECT_EQ(playlist.CategoryRowCount[0], 6);
    EXPECT_EQ(playlist.CategoryRowCount[3], 4);
    EXPECT_FALSE(playlist.lblGRIDRed);
    EXPECT_EQ(playlist.SelectedRow, -1);
    EXPECT_TRUE(playlist.artistLeftAligned && playlist.titleLeftAligned);
    EXPECT_EQ(busy.begins, 1);
    EXPECT_EQ(busy.shown(), 0);
    EXPECT_EQ(random.reseeds, 1);
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(BuildTest, LaterBuildsTakeUnmarkedSongsFirstThenRepeatsThatGoAsTwins) {
    fillSlot(0, "Rock", 5);
    quotas[0] = 3;
    build();
    ASSERT_EQ(playlist.table.rowCount(), 3);
    const auto first = column(kFilePath);

    // Two songs are left unmarked: a quota of 2 takes exactly them.
    quotas[0] = 2;
    build();
    ASSERT_EQ(playlist.table.rowCount(), 5);
    const auto all = column(kFilePath);
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 5u);
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 3), first);  // appended after
    EXPECT_FALSE(playlist.lblGRIDRed);
    EXPECT_EQ(random.reseeds, 2);

    // Every song is marked: any song is taken again, and the copies go.
    quotas[0] = 4;
    build();
    EXPECT_EQ(column(kFilePath), all);
    EXPECT_EQ(reads.size(), 9u);
    EXPECT_TRUE(playlist.lblGRIDRed);
    expectRenumbered();

    // A build that removes nothing leaves the label red.
    quotas[0] = 0;
    build();
    EXPECT_TRUE(playlist.lblGRIDRed);
    EXPECT_EQ(playlist.table.rowCount(), 5);
}

TEST_F(BuildTest, MarksOutliveCutAndGoWithClearAndReset) {
    fillSlot(0, "Rock", 4);
    quotas[0] = 2;
    build();
    const SlotNames names = slotNamesOf(library);
    userEntersCell(playlist, names, 0, 2);
    const std::string cut(playlist.table.cell(0, kFilePath));
    cmdMOVE_Click(playlist, names, 2);  // CUT
    ASSERT_EQ(playlist.table.rowCount(), 1);
    EXPECT_EQ(marked(0), 2);

    // The cut song stays taken: the two unmarked ones come first.
    build();
    ASSERT_EQ(playlist.table.rowCount(), 3);
    for (const std::string& p : column(kFilePath)) EXPECT_NE(p, cut);

    prompts.yesNoAnswers = {true};
    ASSERT_TRUE(cmdCLEAR_Click(playlist, library, 4, prompts).has_value());
    EXPECT_EQ(marked(0), 0);

    quotas[0] = 3;
    build();
    EXPECT_EQ(marked(0), 3);
    RESETZIKLIST(library);  // what RST does to the marks
    EXPECT_EQ(marked(0), 0);
    for (std::int64_t j = 0; j < 4; ++j) EXPECT_FALSE(library.slot[0].list.marked(j));
}

TEST_F(BuildTest, NoDupesDropsLaterRowsOfAnArtistExactlyAsWritten) {
    fillSlot(0, "Rock", 7);
    const char* artists[] = {"ABBA", "ABBA", "", "", "abba", "ABBA ", "Queen"};
    for (int k = 0; k < 7; ++k)
        tags["/m/Rock/Rock" + std::to_string(k) + ".mp3"] = {artists[k], "t"};
    quotas[0] = 7;
    songReaders = 0;
    build(TwinsBy::Artist);

    // One row per distinct artist: the two spellings of ABBA and its trailing-space form
    // are different artists, the empty artists are one.
    const auto kept = column(kArtist);
    EXPECT_EQ(std::multiset<std::string>(kept.begin(), kept.end()),
              (std::multiset<std::string>{"ABBA", "", "abba", "ABBA ", "Queen"}));
    EXPECT_TRUE(playlist.lblGRIDRed);
    expectRenumbered();
    // Each artist's first drawn row is the one that stayed.
    const auto paths = column(kFilePath);
    std::set<std::string> seen;
    std::vector<std::string> firsts;
    for (const std::string& p : reads)
        if (seen.insert(tags[p].first).second) firsts.push_back(p);
    EXPECT_EQ(paths, firsts);
}

// A classic record's texts are Windows-1252 bytes, whose one leading byte-order mark
// goes before they are decoded; a full record's are UTF-8 and stay as they are.
TEST_F(BuildTest, RowsHoldUtf8WithOneLeadingByteOrderMarkGoneFromClassicTexts) {
    struct Case {
        bool utf8;
        std::string tag;
        std::string shown;
    };
    const Case cases[] = {
        {false,
         "\xFF\xFE"
         "ABC",
         "ABC"},
        {false,
         "\xFF\xFE\xFF\xFE"
         "ABC",
         "\u00FF\u00FE"
         "ABC"},
        {false, "\xFF\xFE", ""},
        {false, "\xFF", "\u00FF"},
        {false,
         "\xFE\xFF"
         "ABC",
         "\u00FE\u00FF"
         "ABC"},
        {false, "A\xFF\xFE", "A\u00FF\u00FE"},
        {false, "", ""},
        {false, "\xC9t\xE9 \x80\x8C\x81", "\u00C9t\u00E9 \u20AC\u0152\u0081"},
        {true,
         "\u00FF\u00FE"
         "ABC",
         "\u00FF\u00FE"
         "ABC"},
        {true, "\u65E5\u672C \u0411", "\u65E5\u672C \u0411"},
    };
    const int n = static_cast<int>(std::size(cases));
    fillSlot(0, "Rock", n);
    for (int k = 0; k < n; ++k) {
        const std::string path = "/m/Rock/Rock" + std::to_string(k) + ".mp3";
        tags[path] = {cases[k].tag, cases[k].tag};
        if (cases[k].utf8) utf8Paths.insert(path);
    }
    quotas[0] = n;
    build();
    ASSERT_EQ(playlist.table.rowCount(), n);
    for (std::int64_t r = 0; r < n; ++r) {
        const std::string_view path = playlist.table.cell(r, kFilePath);
        const int k = std::stoi(std::string(path.substr(path.rfind("Rock") + 4)));
        EXPECT_EQ(playlist.table.cell(r, kArtist), cases[k].shown) << "case " << k;
        EXPECT_EQ(playlist.table.cell(r, kTitle), cases[k].shown) << "case " << k;
    }
}

TEST_F(BuildTest, AnErrorCostsOneMessageAndOneRowAndTheBuildGoesOn) {
    fillSlot(0, "Rock", 3);
    fillSlot(1, "Jazz", 2);
    quotas[0] = 3;
    quotas[1] = 2;
    failingPath = "/m/Rock/Rock1.mp3";
    build();

    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, "message");
    EXPECT_EQ(prompts.asked[0].text, "Rock1.mp3");
    EXPECT_EQ(prompts.asked[0].title, "Error ! Check this file...");
    EXPECT_EQ(playlist.table.rowCount(), 4);
    for (const std::string& p : column(kFilePath)) EXPECT_NE(p, failingPath);
    EXPECT_EQ(reads.size(), 5u);  // the failed draw counted toward its quota
    EXPECT_TRUE(library.slot[0].list.marked(1));
    expectRenumbered();
    EXPECT_EQ(busy.shown(), 0);
}

TEST_F(BuildTest, SlotsWithoutSongsOrWithFewerThanTheirQuotaDrawOnlyWhatExists) {
    fillSlot(0, "Empty", 0);
    fillSlot(1, "Two", 2);
    fillSlot(2, "NoFolder", 3);
    library.slot[2].countText.clear();  // its folder value went in a rescan
    quotas = {};
    quotas[0] = 4;
    quotas[1] = 5;
    quotas[2] = 2;
    build();

    // Slot 1 gives its two songs and three repeats, which go as twins.
    EXPECT_EQ(reads.size(), 5u);
    for (const std::string& p : reads) EXPECT_EQ(p.rfind("/m/Two/Two", 0), 0u) << p;
    EXPECT_EQ(playlist.table.rowCount(), 2);
    EXPECT_EQ(marked(2), 0);
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(BuildTest, DrawIndexStaysWithinTheSongs) {
    EXPECT_EQ(drawIndex(10, 0.0), 0);
    EXPECT_EQ(drawIndex(10, 0.99), 9);
    EXPECT_EQ(drawIndex(10, 0x1.fffffffffffffp-1), 9);
    EXPECT_EQ(drawIndex(10, 1.0), 9);  // a source that breaks its range
    EXPECT_EQ(drawIndex(10, -0.5), 0);
    EXPECT_EQ(drawIndex(3, 0.5), 1);
    EXPECT_EQ(drawIndex((std::int64_t{1} << 40) + 3, 0x1.fffffffffffffp-1),
              (std::int64_t{1} << 40) + 2);
}

TEST_F(BuildTest, SortedTableGoesBackToItsOwnOrderBeforeTheNewRows) {
    fillSlot(0, "B", 3);
    fillSlot(1, "A", 3);
    quotas[0] = 3;
    quotas[1] = 3;
    build();
    const auto own = column(kFilePath);
    const SlotNames names = slotNamesOf(library);
    cmdPL_Click(playlist, names, 0);  // Category A..Z
    ASSERT_TRUE(playlist.PlaylistSorted);
    ASSERT_EQ(playlist.table.cell(0, kCategory), "A");
    userEntersCell(playlist, names, 2, 1);
    ASSERT_NE(playlist.SelectedRow, -1);

    fillSlot(2, "C", 1);
    quotas = {};
    quotas[2] = 1;
    build();

    EXPECT_FALSE(playlist.PlaylistSorted);
    EXPECT_EQ(playlist.redSortButton, -1);
    EXPECT_TRUE(playlist.upDownEnabled);
    auto now = column(kFilePath);
    ASSERT_EQ(now.size(), 7u);
    EXPECT_EQ(now.back(), "/m/C/C0.mp3");
    now.pop_back();
    EXPECT_EQ(now, own);
    EXPECT_EQ(playlist.SelectedRow, -1);
    // No row keeps the highlight and lblCAT is empty.
    for (std::int64_t r = 0; r < playlist.table.rowCount(); ++r)
        for (int c = 0; c < kColumnCount; ++c)
            EXPECT_EQ(playlist.table.colours(r, c), kNormalColours) << r << "/" << c;
    EXPECT_EQ(playlist.lblCATText, "");
    expectRenumbered();
}

TEST_F(BuildTest, AllQuotasZeroStillDedupesAndRenumbersTheTable) {
    // Rows loaded from elsewhere: a copy and stale order numbers.
    fillSlot(0, "Rock", 1);
    playlist.table.appendRow({"Rock", "a", "t", "/x/1.mp3", "9"});
    playlist.table.appendRow({"Rock", "b", "t", "/x/2.mp3", "9"});
    playlist.table.appendRow({"Rock", "c", "t", "/x/1.mp3", "9"});
    playlist.SelectedRow = 1;
    build();
    EXPECT_EQ(column(kFilePath), (std::vector<std::string>{"/x/1.mp3", "/x/2.mp3"}));
    EXPECT_TRUE(playlist.lblGRIDRed);
    expectRenumbered();
    EXPECT_EQ(playlist.CategoryRowCount[0], 2);
    EXPECT_EQ(playlist.SelectedRow, -1);
    EXPECT_TRUE(reads.empty());
}

// The real reader over real files: UTF-16 frames keep their byte-order mark as FF FE,
// and a song that went after the scan, or became a folder or a FIFO (never opened in a
// way that waits), or lost its read permission, gives a row of empty texts without a
// message.
TEST(BuildFromFilesTest, RealTagsAndSongsThatChangedAfterTheScan) {
    TempDir dir;
    const std::string folder = dir.folder("Rock") + "/";
    auto song = [](const std::vector<Bytes>& frames) {
        Bytes header = cbr128Header();
        header.resize(417, 0);
        return Mp3Builder().add(id3v2Tag(frames)).add(header).add(header).bytes();
    };
    writeFile(folder + "a.mp3",
              song({utf16Frame("TPE1", u"Bj\u00f6rk"), textFrame("TIT2", "Joga")}));
    writeFile(folder + "b.mp3", song({textFrame("TPE1", "Plain"), utf16Frame("TIT2", u"Song")}));
    const std::vector<std::string> changed = {"gone.mp3", "folder.mp3", "pipe.mp3", "locked.mp3"};
    for (const std::string& name : changed)
        writeFile(folder + name, song({textFrame("TPE1", "X")}));

    Library library;
    library.slot[0].name = "Rock";
    library.slot[0].hasFolderValue = true;
    library.slot[0].list.append("a.mp3", folder);
    library.slot[0].list.append("b.mp3", folder);
    for (const std::string& name : changed) library.slot[0].list.append(name, folder);
    library.slot[0].countText = "6";
    std::filesystem::remove(folder + "gone.mp3");
    std::filesystem::remove(folder + "folder.mp3");
    std::filesystem::create_directory(folder + "folder.mp3");
    std::filesystem::remove(folder + "pipe.mp3");
    ASSERT_EQ(::mkfifo((folder + "pipe.mp3").c_str(), 0644), 0);
    ASSERT_EQ(::chmod((folder + "locked.mp3").c_str(), 0), 0);
    const bool lockedIsReadable = ::geteuid() == 0;  // root reads it all the same

    Playlist playlist;
    ScriptedPrompts prompts;
    MersenneRandom random(3);
    NullBusyPointer busy;
    std::array<std::int64_t, kSlotCount> quotas{};
    quotas[0] = 6;
    cmdMAKEPL_Click(
        playlist, library,
        {quotas, prompts, random, busy, TwinsBy::FilePath, trackReaderOf(ReaderKind::Classic)});

    EXPECT_TRUE(prompts.asked.empty());
    ASSERT_EQ(playlist.table.rowCount(), 6);
    std::map<std::string, std::pair<std::string, std::string>> byPath;
    for (std::int64_t r = 0; r < 6; ++r)
        byPath[std::string(playlist.table.cell(r, kFilePath))] = {
            std::string(playlist.table.cell(r, kArtist)),
            std::string(playlist.table.cell(r, kTitle))};
    using Texts = std::pair<std::string, std::string>;
    // UTF-16 little-endian as the classic reader keeps it: the mark and the low bytes,
    // "ö" as F6, which the row decodes.
    EXPECT_EQ(byPath[folder + "a.mp3"], (Texts{"Bj\u00F6rk", "Joga"}));
    EXPECT_EQ(byPath[folder + "b.mp3"], (Texts{"Plain", "Song"}));
    for (const char* name : {"gone.mp3", "folder.mp3", "pipe.mp3"})
        EXPECT_EQ(byPath[folder + name], (Texts{"", ""})) << name;
    const Texts locked = lockedIsReadable ? Texts{"X", ""} : Texts{"", ""};
    EXPECT_EQ(byPath[folder + "locked.mp3"], locked);
}

// A song may change between the scan that listed it and the draw that reads it. Each
// change still gives its row (empty Artist and Title), no message and no stop. Root
// reads a file whatever its mode, so an unreadable file is also made by the reader's
// own seam: a source whose every read fails, as a refused open gives.
TEST(BuildFromFilesTest, SongsThatChangeBetweenTheScanAndTheDrawStillGiveTheirRows) {
    TempDir dir;
    auto song = [](const std::string& artist) {
        Bytes header = cbr128Header();
        header.resize(417, 0);
        return Mp3Builder().add(id3v2Tag({textFrame("TPE1", artist)})).add(header).bytes();
    };
    const std::string folder = dir.folder("Rock") + "/";
    for (const char* name : {"kept.mp3", "gone.mp3", "folder.mp3", "locked.mp3", "seam.mp3"})
        writeFile(folder + name, song(std::string("Artist of ") + name));
    dir.write("prog/autodj.ini", "[style]\n1=" + dir.file("Rock") + "\n");

    Library library;
    LibraryScan scan;
    NullEventPump pump;
    NullBusyPointer busy;
    ASSERT_EQ(scan.run(library, {"", false, dir.file("prog")}, pump, busy), 5);

    std::filesystem::remove(folder + "gone.mp3");
    std::filesystem::remove(folder + "folder.mp3");
    std::filesystem::create_directory(folder + "folder.mp3");
    ASSERT_EQ(::chmod((folder + "locked.mp3").c_str(), 0), 0);
    // Root reads it all the same: then only the seam shows an unreadable song.
    const bool modeStopsUs = ::access((folder + "locked.mp3").c_str(), R_OK) != 0;

    Playlist playlist;
    ScriptedPrompts prompts;
    MersenneRandom random(5);
    std::array<std::int64_t, kSlotCount> quotas{};
    quotas[0] = 5;
    cmdMAKEPL_Click(playlist, library,
                    {quotas, prompts, random, busy, TwinsBy::FilePath,
                     [&](const std::string& path, OpenedEntry* entry) {
                         if (path != folder + "seam.mp3")
                             return readTrackFromFile(path, entry, ReaderKind::Full);
                         FailingByteSource refused;
                         return ReadTrackInfo(refused);
                     }});

    EXPECT_TRUE(prompts.asked.empty());
    ASSERT_EQ(playlist.table.rowCount(), 5);
    std::map<std::string, std::string> artistByName;
    for (std::int64_t r = 0; r < 5; ++r) {
        const std::string path(playlist.table.cell(r, kFilePath));
        artistByName[path.substr(folder.size())] = playlist.table.cell(r, kArtist);
        EXPECT_EQ(playlist.table.cell(r, kOrderNumber), std::to_string(r + 1));
    }
    EXPECT_EQ(artistByName, (std::map<std::string, std::string>{
                                {"kept.mp3", "Artist of kept.mp3"},
                                {"gone.mp3", ""},
                                {"folder.mp3", ""},
                                {"locked.mp3", modeStopsUs ? "" : "Artist of locked.mp3"},
                                {"seam.mp3", ""}}));
    EXPECT_EQ(library.slot[0].list.markedCount(), 5);
}

}  // namespace
}  // namespace kelvor::test
