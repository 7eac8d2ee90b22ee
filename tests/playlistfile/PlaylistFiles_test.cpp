/*
 * Runs the open and save commands on real files in a temporary folder, while dialogs are answered
 * from queues and tags come from a map. A test queues its answers, calls the command, then checks
 * the table, the prompts recorded, the caption returned and the bytes on disk. The playlist and
 * the command state live in the fixture, so a load followed by a save in one test works on the
 * same rows and the same last chosen path. Writes go through a writer that counts its work and can
 * be told to fail. The later tests cover the M3U, M3U8, PLS and XSPF forms, down to moving a
 * folder together with its playlist.
 */
#include "playlistfile/PlaylistFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>

#include "playlist/Sorting.h"
#include "support/FailingFileWriter.h"
#include "support/Mp3Builder.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"
#include "tags/ByteSource.h"
#include "tags/IDTAG.h"

namespace kelvor::test {
namespace {

namespace fs = std::filesystem;

// The window's side of the two commands: the state, scripted dialogs, and a track
// reader that answers from a table (or the real one).
class PlaylistFilesTest : public ::testing::Test {
  protected:
    // Only Rock and Pop get a slot name here, so rows of a category such as Live appear in the
    // table without adding to either count.
    PlaylistFilesTest() {
        slots[0] = "Rock";
        slots[1] = "Pop";
    }

    // Made anew for each command. The reader captures this and the writer is passed by address, so
    // a context must not outlive the fixture. Tests that need another reader or another save rule
    // take a context and change that one field.
    PlaylistFileContext context() {
        return PlaylistFileContext{.prompts = prompts,
                                   .slotNames = slots,
                                   .LibraryTotal = 42,
                                   .programFolder = "/opt/kelvor",
                                   .readTrack =
                                       [this](const std::string& path, OpenedEntry*) {
                                           // Counted before the lookup, so a path without an entry
                                           // counts as a read too. It then gives an empty
                                           // TrackInfo, not a failure. The lookup uses find
                                           // because operator[] would insert into the map while
                                           // other songs are being read in parallel.
                                           ++tagReads;
                                           const auto found = tags.find(path);
                                           return found != tags.end() ? found->second : TrackInfo{};
                                       },
                                   .writer = &writer};
    }

    // The answer has to be queued before the command runs, since the dialog is answered during the
    // call. A nullopt stands for a cancelled dialog.
    FileCommandOutcome load(const std::optional<std::string>& chosen) {
        prompts.fileAnswers.push_back(chosen);
        return cmdOPEN_Click(playlist, state, context());
    }
    // Queues the answer to the confirmation and then the one for the file dialog. With yes false
    // the command stops before the file dialog, so the file answer stays in the queue; a later
    // load or save in the same test would have to reckon with it.
    FileCommandOutcome save(const std::optional<std::string>& chosen, bool yes = true) {
        prompts.yesNoAnswers.push_back(yes);
        prompts.fileAnswers.push_back(chosen);
        return cmdSAVE_Click(playlist, state, context());
    }

    // A song file with the given tags in the reader's table.
    std::string song(const std::string& name, const std::string& artist = "",
                     const std::string& title = "") {
        // The content is no real audio because the table supplies the tags. The entry is keyed by
        // the exact path string, so a playlist line that reaches the same file by another spelling
        // needs its own entry.
        const std::string path = dir.write(name, "not really audio");
        tags[path].Artist = artist;
        tags[path].Title = title;
        return path;
    }

    // Returns copies of the cells from top to bottom, so a column taken before a command can be
    // compared with the table after it.
    std::vector<std::string> column(int c) const {
        std::vector<std::string> cells;
        for (std::int64_t r = 0; r < playlist.table.rowCount(); ++r)
            cells.emplace_back(playlist.table.cell(r, c));
        return cells;
    }
    // Filters out the open, save and yes/no prompts and keeps the order in which the messages
    // came. The list is rebuilt on each call and covers the whole test unless prompts.asked was
    // cleared.
    std::vector<ScriptedPrompts::Asked> messages() const {
        std::vector<ScriptedPrompts::Asked> out;
        for (const auto& a : prompts.asked)
            if (a.kind == "message") out.push_back(a);
        return out;
    }

    TempDir dir;
    SlotNames slots;
    ScriptedPrompts prompts;
    FailingFileWriter writer;
    std::map<std::string, TrackInfo> tags;
    std::atomic<int> tagReads = 0;  // the load's songs are read side by side
    Playlist playlist;
    // Carries the last chosen path from one command to the next, which is what the following
    // dialog proposes.
    PlaylistFileState state;
};

// --- Loading -------------------------------------------------------------------------

TEST_F(PlaylistFilesTest, LoadAppendsOneRowPerLineAndOneMessagePerMissingFile) {
    const std::string a = song("Rock/a.mp3", "Artist A", "Title A");
    const std::string c = song("Pop/Live/c.mp3", "Artist C", "Title C");
    // Only the path is made here, no file, so the middle line of the list names a song that is not
    // there.
    const std::string gone = dir.file("Rock/gone.mp3");
    const std::string list = dir.write("list.kvl", a + "\r\n" + gone + "\r\n" + c + "\r\n");

    const FileCommandOutcome outcome = load(list);

    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[0].kind, "open");
    EXPECT_EQ(prompts.asked[0].title, "KELVOR - Load a Playlist");
    EXPECT_EQ(prompts.asked[0].text, "/opt/kelvor");  // the start folder
    EXPECT_EQ(prompts.asked[1].kind, "message");
    EXPECT_EQ(prompts.asked[1].text, gone);
    EXPECT_EQ(prompts.asked[1].title, "Error !!! This file do not exist...");

    EXPECT_EQ(column(kCategory), (std::vector<std::string>{"Rock", "Live"}));
    EXPECT_EQ(column(kArtist), (std::vector<std::string>{"Artist A", "Artist C"}));
    EXPECT_EQ(column(kTitle), (std::vector<std::string>{"Title A", "Title C"}));
    EXPECT_EQ(column(kFilePath), (std::vector<std::string>{a, c}));
    EXPECT_EQ(column(kOrderNumber), (std::vector<std::string>{"1", "2"}));
    // Three lines but two reads: the missing file is sorted out before its tags are asked for.
    EXPECT_EQ(tagReads, 2);
    EXPECT_EQ(playlist.table.currentRow(), 0);
    EXPECT_EQ(playlist.CategoryRowCount[0], 1);  // "Live" counts for no slot
    EXPECT_EQ(playlist.CategoryRowCount[1], 0);
    EXPECT_EQ(playlist.lblGRIDText, "Song(s) in this PLAYLIST : 2");
    EXPECT_EQ(outcome.caption, "Kelvor PLAY LIST MAKER - 42 song(s) - " + list + "*imported");
    EXPECT_TRUE(playlist.artistLeftAligned);
    EXPECT_FALSE(playlist.titleLeftAligned);
    EXPECT_EQ(state.lastChosenPath, list);
}

TEST_F(PlaylistFilesTest, CancelChangesNothing) {
    const std::string a = song("Rock/a.mp3");
    // The row that is already there shows that a cancel neither clears nor renumbers the table.
    playlist.table.appendRow({"Rock", "x", "y", a, "1"});
    state.lastChosenPath = "/earlier/list.kvl";
    const FileCommandOutcome outcome = load(std::nullopt);
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "/earlier/list.kvl");  // the last choice is proposed
    EXPECT_EQ(outcome.caption, std::nullopt);
    EXPECT_FALSE(playlist.artistLeftAligned);
    EXPECT_EQ(playlist.table.rowCount(), 1);
    EXPECT_EQ(playlist.lblGRIDText, "");
    EXPECT_EQ(state.lastChosenPath, "/earlier/list.kvl");
}

TEST_F(PlaylistFilesTest, LoadingTwiceAppendsTwiceBehindTheRowsThereAndKeepsTheCurrentRow) {
    const std::string a = song("Rock/a.mp3", "A");
    const std::string b = song("Pop/b.mp3", "B");
    const std::string list = dir.write("list.kvl", a + "\r\n" + b);  // no end after the last
    playlist.table.appendRow({"Pop", "Old", "Song", "/old.mp3", "1"});
    playlist.table.appendRow({"Pop", "Old", "Two", "/old2.mp3", "2"});
    playlist.table.setCurrentRow(1);
    playlist.SelectedRow = 1;

    load(list);
    load(list);

    // The second load adds a and b again: a song that is already in the table is not dropped as a
    // duplicate.
    EXPECT_EQ(column(kFilePath), (std::vector<std::string>{"/old.mp3", "/old2.mp3", a, b, a, b}));
    EXPECT_EQ(column(kOrderNumber), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(playlist.table.currentRow(), 1);
    EXPECT_EQ(playlist.SelectedRow, 1);
    // The two old Pop rows, put straight into the table, and b from each of the two loads make 4.
    EXPECT_EQ(playlist.CategoryRowCount[1], 4);
}

// The reader here gives classic records: their bytes are Windows-1252.
TEST_F(PlaylistFilesTest, LoadStripsOneByteOrderMarkPairFromArtistAndTitle) {
    // The literal is split before "Band" because B and a are hexadecimal digits and would be read
    // as part of the \xFE escape. The title starts with two pairs: the first is removed and the
    // second stays as the letters U+00FF and U+00FE.
    const std::string a = song("Rock/a.mp3",
                               "\xFF\xFE"
                               "Band",
                               "\xFF\xFE\xFF\xFEHello");
    // The counter-cases: a pair that is not at the start of the text is kept, and a single FF is
    // no pair, so it stays as a letter.
    const std::string b = song("Rock/b.mp3", "x\xFF\xFE", "\xFF");
    load(dir.write("list.kvl", a + "\r\n" + b + "\r\n"));
    EXPECT_EQ(column(kArtist), (std::vector<std::string>{"Band", "x\u00FF\u00FE"}));
    EXPECT_EQ(column(kTitle), (std::vector<std::string>{"\u00FF\u00FEHello", "\u00FF"}));
}

// A UTF-16 tag's texts, the classic reader's bytes or the full reader's UTF-8, give the
// same row.
TEST_F(PlaylistFilesTest, LoadReadsRealTagsWithEitherReader) {
    const std::string copy = dir.file("Rock/utf16.mp3");
    // copy_file does not make missing folders, so Rock has to exist before the copy.
    fs::create_directories(dir.file("Rock"));
    fs::copy_file(KELVOR_FIXTURES_DIR "/mutagen-v23-utf16.mp3", copy);
    for (const ReaderKind kind : {ReaderKind::Classic, ReaderKind::Full}) {
        SCOPED_TRACE(kind == ReaderKind::Classic ? "classic" : "full");
        // A load appends, so without a fresh playlist the second reader's row would land behind
        // the first one's and the one-row comparison would fail.
        playlist = Playlist{};
        PlaylistFileContext real = context();
        real.readTrack = trackReaderOf(kind);
        prompts.fileAnswers.push_back(dir.write("list.kvl", copy + "\r\n"));
        cmdOPEN_Click(playlist, state, real);
        EXPECT_EQ(column(kArtist), (std::vector<std::string>{"Band"}));
        EXPECT_EQ(column(kTitle), (std::vector<std::string>{"Hello"}));
    }
}

TEST_F(PlaylistFilesTest, ALoadThatCannotReadItsFileSaysWhyAndChangesNothing) {
    // Opening a FIFO for reading normally blocks until a writer appears. A load that opened it
    // without care would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(dir.file("pipe.kvl").c_str(), 0600), 0);
    const struct {
        std::string chosen;
        std::string reason;
    } cases[] = {
        {dir.file("missing.kvl"), "No such file or directory"},
        {dir.folder("folder.kvl"), "Is a directory"},
        {dir.file("pipe.kvl"), "Not a regular file"},  // never read, never waited on
    };
    for (const auto& c : cases) {
        // Cleared for each case so that messages()[0] is the message of this load and not one from
        // the case before.
        prompts.asked.clear();
        const FileCommandOutcome outcome = load(c.chosen);
        ASSERT_EQ(messages().size(), 1u) << c.chosen;
        EXPECT_EQ(messages()[0].text, c.chosen + ": " + c.reason);
        EXPECT_EQ(messages()[0].title, "KELVOR - Load a Playlist");
        EXPECT_EQ(outcome.caption, std::nullopt);
        EXPECT_EQ(playlist.table.rowCount(), 0);
        EXPECT_EQ(playlist.lblGRIDText, "");
    }
}

TEST_F(PlaylistFilesTest, BadLinesCostOneMessageEachAndTheLoadGoesOn) {
    const std::string a = song("Rock/a.mp3", "A");
    const std::string folder = dir.folder("Rock/Album");
    const std::string fifo = dir.file("Rock/pipe.mp3");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string hidden = song("Rock/.hidden.mp3");
    // 1 << 20 is 1,048,576 characters, far beyond what a file system takes as a name, so the line
    // can only end as a missing file.
    const std::string huge(1 << 20, 'x');
    // The NUL needs the constructor with a length, since a plain literal would end at it. The
    // folder line closes with a bare CR and the last line with nothing, so the text also shows
    // that both of these end a line.
    const std::string bytes = std::string("\r\n") +                // a blank line
                              a + std::string("\0", 1) + "\r\n" +  // a NUL: names no file
                              fifo + "\r\n" +                      // a system entry
                              hidden + "\r\n" +                    // a hidden file
                              "/" + huge + "\r\n" +                // a line of a megabyte
                              "\x01\x02\xFF\xFE\r\n" +             // binary
                              folder + "\r" +                      // a folder: no song
                              a;                                   // no end after the last
    const FileCommandOutcome outcome = load(dir.write("list.kvl", bytes));

    // Seven messages: the blank line, the path with the NUL, the FIFO, the hidden file, the huge
    // line, the binary line and the folder. The eighth line is a and gives the one row. In this
    // format a blank line counts as a path that names nothing, while the M3U tests below expect no
    // message for one.
    EXPECT_EQ(messages().size(), 7u);
    for (const auto& m : messages()) EXPECT_EQ(m.title, "Error !!! This file do not exist...");
    EXPECT_EQ(messages()[0].text, "");
    EXPECT_EQ(messages()[6].text, folder);
    EXPECT_EQ(column(kFilePath), (std::vector<std::string>{a}));
    EXPECT_EQ(column(kCategory), (std::vector<std::string>{"Rock"}));
    EXPECT_TRUE(outcome.caption.has_value());
}

TEST_F(PlaylistFilesTest, AnEmptyFileLoadsNoRowsButCountsAsLoaded) {
    // The caption and the label are what tell this apart from a load that failed: both are set
    // although no row came in.
    const FileCommandOutcome outcome = load(dir.write("empty.kvl", ""));
    EXPECT_EQ(playlist.table.rowCount(), 0);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(outcome.caption.has_value());
    EXPECT_EQ(playlist.lblGRIDText, "Song(s) in this PLAYLIST : 0");
}

// Runs a test from inside a folder, so a path without a separator names a file.
class CurrentFolder {
  public:
    // Notes the old folder before changing it. The current folder belongs to the whole process, so
    // it must be put back for the tests that follow. As a local of the test body the object is
    // destroyed before the fixture's members, which means the process has left the temporary
    // folder by then.
    explicit CurrentFolder(const std::string& folder) : old_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~CurrentFolder() { fs::current_path(old_); }

  private:
    fs::path old_;
};

TEST_F(PlaylistFilesTest, ALineWithoutASeparatorEndsTheLoadAndRenumbersWhatCameBefore) {
    const std::string a = song("Rock/a.mp3");
    const std::string b = song("Rock/b.mp3");
    // The song must exist as seen from the current folder. Otherwise the line would be an ordinary
    // missing file, which costs a message and lets the load go on.
    song("here.mp3");
    const std::string list = dir.write("list.kvl", a + "\r\nhere.mp3\r\n" + b + "\r\n");
    playlist.table.appendRow({"Pop", "Old", "Song", "/old.mp3", "9"});
    CurrentFolder inside(dir.path());

    const FileCommandOutcome outcome = load(list);

    EXPECT_EQ(column(kFilePath), (std::vector<std::string>{"/old.mp3", a}));
    EXPECT_EQ(column(kOrderNumber), (std::vector<std::string>{"1", "2"}));  // renumbered
    EXPECT_EQ(outcome.caption, std::nullopt);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].text.find(list), std::string::npos);
    EXPECT_NE(messages()[0].text.find("line 2"), std::string::npos);
}

TEST_F(PlaylistFilesTest, ALineWithoutASeparatorBeforeAnyRowChangesNothing) {
    song("here.mp3");
    const std::string list = dir.write("list.kvl", "here.mp3\r\n");
    playlist.table.appendRow({"Pop", "Old", "Song", "/old.mp3", "9"});
    CurrentFolder inside(dir.path());
    load(list);
    // The stop comes before any row was added, so there is no renumbering and the 9 stays, unlike
    // in the test above.
    EXPECT_EQ(column(kOrderNumber), (std::vector<std::string>{"9"}));
    EXPECT_EQ(playlist.lblGRIDText, "");
}

TEST_F(PlaylistFilesTest, LoadIntoASortedTableKeepsItSortedAndTheSelectionOnItsSong) {
    const std::string a = song("Rock/a.mp3", "Zed");
    const std::string b = song("Pop/b.mp3", "Abe");
    const std::string c = song("Rock/c.mp3", "Max");
    load(dir.write("first.kvl", a + "\r\n" + b + "\r\n"));
    // Set before the sort swaps the two rows, so the index has to follow the song and not its old
    // place.
    playlist.SelectedRow = 0;         // the song of a.mp3
    cmdPL_Click(playlist, slots, 2);  // A on Artist: b, a
    ASSERT_EQ(column(kFilePath), (std::vector<std::string>{b, a}));

    load(dir.write("second.kvl", c + "\r\n"));

    EXPECT_TRUE(playlist.PlaylistSorted);
    EXPECT_EQ(column(kFilePath), (std::vector<std::string>{b, a, c}));
    // The first load numbered a as 1 and b as 2. The second load numbers the rows as they stand in
    // the sorted table: b gets 1, a gets 2 and the new c gets 3.
    EXPECT_EQ(column(kOrderNumber), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(playlist.SelectedRow, 1);  // a.mp3 now has OrderNumber 2
    EXPECT_EQ(playlist.table.cell(playlist.SelectedRow, kFilePath), a);
}

// --- Saving --------------------------------------------------------------------------

TEST_F(PlaylistFilesTest, SaveOfAnEmptyTableAsksNothing) {
    // Called directly and not through save(), because no answer may be needed: an empty table ends
    // the command before its first question.
    const FileCommandOutcome outcome = cmdSAVE_Click(playlist, state, context());
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(outcome.caption, std::nullopt);
}

TEST_F(PlaylistFilesTest, SaveAnsweredNoChangesNothingEvenWhenSorted) {
    load(dir.write("in.kvl", song("Rock/b.mp3", "B") + "\r\n" + song("Rock/a.mp3", "A")));
    cmdPL_Click(playlist, slots, 2);
    prompts.asked.clear();
    // Taken after the sort, so it holds the sorted order. A save that put the rows back before
    // asking would show up as a difference here.
    const auto before = column(kFilePath);
    const FileCommandOutcome outcome = save(dir.file("out.kvl"), false);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "Are you sure ?");
    EXPECT_EQ(prompts.asked[0].title, "Save this PLAYSLIST");
    EXPECT_TRUE(playlist.PlaylistSorted);
    EXPECT_EQ(column(kFilePath), before);
    EXPECT_EQ(outcome.caption, std::nullopt);
    EXPECT_FALSE(fs::exists(dir.file("out.kvl")));
}

TEST_F(PlaylistFilesTest, SaveWritesThreeRowsByteForByteAndReplacesAnOldFile) {
    playlist.table.appendRow({"Rock", "a", "b", "/music/Rock/a.mp3", "1"});
    playlist.table.appendRow({"Pop", "a", "b", "/music/Pop/b c.mp3", "2"});
    playlist.table.appendRow({"", "a", "b", "/d.mp3", "3"});
    const std::string out = dir.write("out", "an older playlist, much longer than the new one");
    const FileCommandOutcome outcome = save(out);  // a typed name is used as typed

    // A KVL file is the path column alone, each path followed by CR LF, the last one included. The
    // empty category of the third row makes no difference.
    EXPECT_EQ(contentOf(out), "/music/Rock/a.mp3\r\n/music/Pop/b c.mp3\r\n/d.mp3\r\n");
    EXPECT_EQ(outcome.caption, "Kelvor PLAY LIST MAKER - 42 song(s) - " + out);
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[1].kind, "save");
    EXPECT_EQ(prompts.asked[1].title, "KELVOR - Save this Playlist");
    EXPECT_EQ(prompts.asked[1].text, "/opt/kelvor");
    EXPECT_EQ(state.lastChosenPath, out);
    // One sync for the whole save, not one for each row.
    EXPECT_EQ(writer.syncs, 1);
}

TEST_F(PlaylistFilesTest, ASortedSavePutsTheTableBackInItsOrderFirstEvenOnCancel) {
    const std::string b = song("Rock/b.mp3", "B");
    const std::string a = song("Rock/a.mp3", "A");
    load(dir.write("in.kvl", b + "\r\n" + a + "\r\n"));
    cmdPL_Click(playlist, slots, 2);
    ASSERT_EQ(column(kFilePath), (std::vector<std::string>{a, b}));

    // The confirmation is answered with yes and then the file dialog is cancelled. The sort is
    // undone between the two, so the cancel no longer brings it back.
    save(std::nullopt);
    EXPECT_FALSE(playlist.PlaylistSorted);
    EXPECT_TRUE(playlist.upDownEnabled);
    EXPECT_EQ(column(kFilePath), (std::vector<std::string>{b, a}));

    // Sorted again, so that the second save has to restore the load order itself before it writes.
    // The file then lists b before a.
    cmdPL_Click(playlist, slots, 2);
    const std::string out = dir.file("out.kvl");
    save(out);
    EXPECT_EQ(contentOf(out), b + "\r\n" + a + "\r\n");
}

TEST_F(PlaylistFilesTest, LoadThenSaveGivesTheSameBytesLessTheMissingLines) {
    const std::string a = song("Rock/a.mp3");
    const std::string b = song("Pop/b.mp3");
    // The song a is listed twice and one line names a missing file: the duplicate must survive the
    // round trip and the missing line must not.
    const std::string in = dir.write("in.kvl", a + "\r\n/gone/x.mp3\r\n" + b + "\r\n" + a + "\r\n");
    load(in);
    const std::string out = dir.file("out.kvl");
    save(out);
    EXPECT_EQ(contentOf(out), a + "\r\n" + b + "\r\n" + a + "\r\n");

    // The caption after a save has no marker; a load of the same file adds it.
    playlist.table.clear();
    EXPECT_EQ(load(out).caption, "Kelvor PLAY LIST MAKER - 42 song(s) - " + out + "*imported");
    EXPECT_EQ(prompts.asked.back().text, out);  // the open dialog proposed the saved file
}

// Songs that change between the save and the load, with the real tag reader: a
// vanished one and a folder in its place cost their message and no row, an unreadable
// file gives a row with empty texts, and the load goes on to the end. Root reads a file
// whatever its mode, so the reader's seam (a source whose every read fails, as a
// refused open gives) shows the unreadable case wherever the test runs.
TEST_F(PlaylistFilesTest, SongsThatChangeBetweenTheSaveAndTheLoadCostNothingElse) {
    Bytes header = cbr128Header();
    header.resize(417, 0);
    const std::vector<std::string> names = {"kept", "gone", "folder", "locked", "seam"};
    for (const std::string& n : names) {
        const std::string path = dir.file("Rock/" + n + ".mp3");
        fs::create_directories(dir.file("Rock"));
        writeFile(path,
                  Mp3Builder().add(id3v2Tag({textFrame("TPE1", "By " + n)})).add(header).bytes());
        // The number is taken from the row count before the row goes in, so the five rows get 1 to
        // 5.
        playlist.table.appendRow(
            {"Rock", "x", "y", path, std::to_string(playlist.table.rowCount() + 1)});
    }
    const std::string list = dir.file("list.kvl");
    save(list);
    playlist.table.clear();

    fs::remove(dir.file("Rock/gone.mp3"));
    fs::remove(dir.file("Rock/folder.mp3"));
    // A folder now carries the name of the song. The path still exists, so a check for mere
    // existence would let it through as a row.
    fs::create_directory(dir.file("Rock/folder.mp3"));
    ASSERT_EQ(::chmod(dir.file("Rock/locked.mp3").c_str(), 0), 0);
    // Root reads it all the same: then only the seam shows an unreadable song.
    const bool modeStopsUs = ::access(dir.file("Rock/locked.mp3").c_str(), R_OK) != 0;
    PlaylistFileContext real = context();
    // Every path but one goes to the full reader. The seam song gets a source that refuses its
    // reads, sized from the entry the load opened, or 0 when it is given none. An unreadable song
    // thus ends as a TrackInfo with empty texts rather than an error.
    real.readTrack = [&](const std::string& path, OpenedEntry* entry) {
        if (path != dir.file("Rock/seam.mp3"))
            return readTrackFromFile(path, entry, ReaderKind::Full);
        FailingByteSource refused(entry != nullptr ? entry->entry.size : 0);
        return ReadTrackInfo(refused);
    };
    // Drops the prompts of the save above, so that the messages counted below are those of the
    // load.
    prompts.asked.clear();
    prompts.fileAnswers.push_back(list);
    const FileCommandOutcome outcome = cmdOPEN_Click(playlist, state, real);

    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].text, dir.file("Rock/gone.mp3"));
    EXPECT_EQ(messages()[1].text, dir.file("Rock/folder.mp3"));
    for (const auto& m : messages()) EXPECT_EQ(m.title, "Error !!! This file do not exist...");
    EXPECT_EQ(column(kFilePath),
              (std::vector<std::string>{dir.file("Rock/kept.mp3"), dir.file("Rock/locked.mp3"),
                                        dir.file("Rock/seam.mp3")}));
    // The middle value depends on who runs the test: empty when the file mode blocks the read, the
    // real artist when the user can read it anyway. The last one is empty in both cases.
    EXPECT_EQ(column(kArtist),
              (std::vector<std::string>{"By kept", modeStopsUs ? "" : "By locked", ""}));
    EXPECT_EQ(column(kCategory), (std::vector<std::string>(3, "Rock")));
    EXPECT_EQ(column(kOrderNumber), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(outcome.caption, "Kelvor PLAY LIST MAKER - 42 song(s) - " + list + "*imported");
}

TEST_F(PlaylistFilesTest, PathsInAndOutsideWindows1252SurviveASaveAndALoad) {
    const std::string accented = song("Rock/Caf\u00E9.mp3", "E");
    const std::string snowman = song("Rock/\u2603.mp3", "S");
    playlist.table.appendRow({"Rock", "", "", accented, "1"});
    playlist.table.appendRow({"Rock", "", "", snowman, "2"});
    const std::string out = dir.file("out.kvl");
    save(out);
    // The encoding is chosen line by line. The accented name fits Windows-1252 and gets the single
    // byte E9, while the snowman has no place there and its line stays UTF-8. The load can tell
    // them apart because a lone E9 followed by a full stop is not valid UTF-8.
    EXPECT_EQ(contentOf(out), dir.path() + "/Rock/Caf\xE9.mp3\r\n" + snowman + "\r\n");

    playlist.table.clear();
    load(out);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(column(kFilePath), (std::vector<std::string>{accented, snowman}));
    EXPECT_EQ(column(kArtist), (std::vector<std::string>{"E", "S"}));
}

TEST_F(PlaylistFilesTest, ANameWithALineBreakIsReportedAndNotSplit) {
    const std::string a = song("Rock/a.mp3");
    const std::string broken = song("Rock/two\nlines.mp3");
    playlist.table.appendRow({"Rock", "", "", a, "1"});
    playlist.table.appendRow({"Rock", "", "", broken, "2"});
    const std::string out = dir.file("out.kvl");
    const FileCommandOutcome outcome = save(out);
    // Written as it is, the broken name would read back as two lines that name other files. Its
    // row is left out, and the message shows the break as a backslash and an n. One row was still
    // saved, so the caption is set.
    EXPECT_EQ(contentOf(out), a + "\r\n");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].text.find(dir.path() + "/Rock/two\\nlines.mp3"), std::string::npos);
    EXPECT_TRUE(outcome.caption.has_value());
}

TEST_F(PlaylistFilesTest, ASaveWithEveryRowSkippedWritesNothingAndSaysSo) {
    playlist.table.appendRow({"Rock", "", "", "/music/Rock/two\nlines.mp3", "1"});
    playlist.table.appendRow({"Rock", "", "", "/music/Rock/cr\r.mp3", "2"});
    const std::string old = "/old/one.mp3\r\n";
    const std::string existing = dir.write("old.kvl", old);
    const std::string fresh = dir.file("new.kvl");
    // Run once over an existing file and once for a new name, since a save that opens its target
    // first would empty the one and create the other.
    for (const std::string& out : {existing, fresh}) {
        SCOPED_TRACE(out);
        prompts.asked.clear();
        const FileCommandOutcome outcome = save(out);
        EXPECT_EQ(outcome.caption, std::nullopt);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, "KELVOR - Save this Playlist");
        EXPECT_EQ(messages()[0].text, "Nothing was saved to " + out +
                                          ": the path of every song holds a line break.\n"
                                          "/music/Rock/two\\nlines.mp3\n/music/Rock/cr\\r.mp3");
    }
    EXPECT_EQ(contentOf(existing), old);
    EXPECT_FALSE(fs::exists(fresh));
    // No open was asked of the writer in either round, so the command found out that no row can be
    // written before it touched the disk.
    EXPECT_EQ(writer.opens, 0);
}

TEST_F(PlaylistFilesTest, AFailedSaveLeavesTheOldFileByteForByteAndSaysWhy) {
    std::string many;
    // Each line takes 23 bytes plus the digits of its number, which makes 12,890 bytes for the 500
    // rows. That is well above the larger limit tried below.
    for (int i = 0; i < 500; ++i) {
        const std::string path = "/music/Rock/song " + std::to_string(i) + ".mp3";
        playlist.table.appendRow({"Rock", "", "", path, std::to_string(i + 1)});
    }
    const std::string old = "/old/one.mp3\r\n/old/two.mp3\r\n";
    const std::string out = dir.write("out.kvl", old);
    // With room for 0 bytes the first write fails; with 1000 the disk fills up part of the way
    // through the 12,890. The old file has to survive both.
    for (const std::size_t room : {std::size_t{0}, std::size_t{1000}}) {
        prompts.asked.clear();
        writer.bytesBeforeFull = room;
        // The count runs on from one save to the next, so it is set back to give each round the
        // full room again.
        writer.bytesWritten = 0;
        const FileCommandOutcome outcome = save(out);
        EXPECT_EQ(contentOf(out), old);
        EXPECT_EQ(outcome.caption, std::nullopt);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].text, out + ": No space left on device");
        EXPECT_EQ(messages()[0].title, "KELVOR - Save this Playlist");
    }
    int entries = 0;
    // Counts what is left in the folder after both failures: just out.kvl itself.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);  // no temporary file left behind
}

TEST_F(PlaylistFilesTest, ASaveThatCannotMakeItsFileFailsAtTheOpen) {
    playlist.table.appendRow({"Rock", "", "", "/a.mp3", "1"});
    // Makes the creation of the file fail, before any byte is written. The expected text comes
    // from strerror, so it matches the wording of the system the test runs on.
    writer.createError = EDQUOT;
    const std::string out = dir.file("new.kvl");
    const FileCommandOutcome outcome = save(out);
    EXPECT_FALSE(fs::exists(out));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, out + ": " + std::strerror(EDQUOT));
    EXPECT_EQ(outcome.caption, std::nullopt);
}

TEST_F(PlaylistFilesTest, ASparseFileOfATerabyteGivesItsRowsAndOneMessage) {
    const std::string a = song("Rock/a.mp3", "A");
    const std::string b = song("Rock/b.mp3", "B");
    const std::string list = dir.write("huge.kvl", a + "\r\n");
    // 2 to the power of 40, or 1,099,511,627,776 bytes. Reading through them all would take far
    // too long for a test, so the load has to pass over the hole.
    constexpr off_t kTerabyte = off_t{1} << 40;
    const int fd = ::open(list.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // Starts with a line end so that the NULs before it become a line of their own and do not run
    // into the path of b.
    const std::string tail = "\r\n" + b + "\r\n";
    // ftruncate stretches the file without writing data, and pwrite then puts the tail in its last
    // bytes. A short write counts as a failure too. The probe after it looks for data from 1 MiB
    // onwards: a file system that knows holes answers with an offset near the end, one that does
    // not gives back the 1 MiB, which is below the 1 GiB asked for.
    const bool made = ::ftruncate(fd, kTerabyte) == 0 &&
                      ::pwrite(fd, tail.data(), tail.size(), kTerabyte - off_t(tail.size())) ==
                          static_cast<ssize_t>(tail.size());
    // Only where the file system tells holes from data can the hole be passed over.
    const bool tellsHoles = made && ::lseek(fd, 1 << 20, SEEK_DATA) > (off_t{1} << 30);
    ::close(fd);
    // GTEST_SKIP returns from the test at once, which is why the descriptor is closed before
    // either skip.
    if (!made) GTEST_SKIP() << "the file system refuses a sparse file of a terabyte";
    if (!tellsHoles) GTEST_SKIP() << "the file system does not tell the holes of a sparse file";

    load(list);
    EXPECT_EQ(column(kFilePath), (std::vector<std::string>{a, b}));
    ASSERT_EQ(messages().size(), 1u);  // the run of NULs between them, one line
    EXPECT_EQ(messages()[0].title, "Error !!! This file do not exist...");
    // The line is made of a terabyte of NULs, so the message can hold just a part of it, closed
    // with dots.
    EXPECT_TRUE(messages()[0].text.ends_with("...")) << messages()[0].text.size();
}

// --- M3U8 and M3U ----------------------------------------------------------------------

TEST_F(PlaylistFilesTest, TheDialogsOfferTheKvlFilesFirstAndTheM3uFormatsBeside) {
    // Without a row the save would end before its dialog. With one, the prompts are the
    // confirmation, the save dialog and the open dialog, in that order, hence the indexes 1 and 2
    // below.
    playlist.table.appendRow({"Rock", "", "", "/a.mp3", "1"});
    save(std::nullopt);
    load(std::nullopt);
    ASSERT_EQ(prompts.asked.size(), 3u);
    EXPECT_EQ(
        prompts.asked[1].proposed,
        "PlayList files (*.kvl);;M3U8 playlists (*.m3u8);;PLS and XSPF playlists (*.pls *.xspf)");
    EXPECT_EQ(prompts.asked[2].proposed,
              "PlayList files (*.kvl);;M3U, PLS and XSPF playlists (*.m3u *.m3u8 *.pls *.xspf)");
}

TEST_F(PlaylistFilesTest, AnM3u8SaveCarriesEachRowsTimeAndLoadsBackToTheSameRows) {
    const std::string a = song("Rock/a.mp3", "ABBA", "Waterloo");
    // The bare E9 is a legal byte in a Linux file name but not valid UTF-8. In the title the same
    // byte is Windows-1252 text, which the save turns into C3 A9.
    const std::string b = song("Rock/caf\xE9 b.mp3", "", "Caf\xE9");  // a name that is no UTF-8
    const std::string c = song("Pop/Live/c.mp3");
    const std::string gone = song("Pop/gone.mp3", "Left", "Since");
    tags[a].HasHeader = true;
    tags[a].Duration = "02:45";
    // 2 minutes 45 seconds are 2 * 60 + 45 = 165, the number that the EXTINF line carries.
    tags[a].Seconds = 165;
    tags[b].HasHeader = true;
    tags[b].Duration = "07";
    tags[b].Seconds = 7;
    tags[c].Duration = "00";  // no header found: no time
    load(dir.write("in.kvl", a + "\r\n" + b + "\r\n" + c + "\r\n" + gone + "\r\n"));
    ASSERT_EQ(playlist.table.rowCount(), 4);
    // Removed after the load, so the save works on a row whose file is gone. It still writes the
    // row, with the texts and the missing time the table holds.
    fs::remove(gone);
    const auto paths = column(kFilePath);
    const auto artists = column(kArtist);
    const auto titles = column(kTitle);

    tagReads = 0;
    // The extension in capitals also shows that case plays no part in choosing the format.
    const std::string out = dir.file("out.M3U8");
    const FileCommandOutcome outcome = save(out);
    EXPECT_EQ(tagReads, 0) << "the load read every time (or its absence) and kept it";
    // Relative to the playlist's folder; a name that is no UTF-8 as the URI of its full
    // path, which every player takes.
    EXPECT_EQ(contentOf(out),
              "#EXTM3U\n#EXTINF:165,ABBA - Waterloo\nRock/a.mp3"
              "\n#EXTINF:7,Caf\xC3\xA9\nfile://" +
                  dir.path() +
                  "/Rock/caf%E9%20b.mp3\n#EXTINF:-1,c.mp3\nPop/Live/c.mp3"
                  "\n#EXTINF:-1,Left - Since\nPop/gone.mp3\n");
    EXPECT_EQ(outcome.caption, "Kelvor PLAY LIST MAKER - 42 song(s) - " + out);
    EXPECT_TRUE(messages().empty());

    // The file has to be there again or the load would report it as missing. Its tags are still in
    // the reader's table under the same path, so the row comes back with the same texts.
    dir.write("Pop/gone.mp3", "back again");
    playlist.table.clear();
    EXPECT_EQ(load(out).caption, "Kelvor PLAY LIST MAKER - 42 song(s) - " + out + "*imported");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(column(kFilePath), paths);
    EXPECT_EQ(column(kArtist), artists);
    EXPECT_EQ(column(kTitle), titles);
    EXPECT_EQ(column(kCategory), (std::vector<std::string>{"Rock", "Rock", "Live", "Pop"}));
    EXPECT_EQ(column(kOrderNumber), (std::vector<std::string>{"1", "2", "3", "4"}));
}

// The times come from the reads the load made; only a row that no one read for it (one
// a command added itself) has its file read by the save.
TEST_F(PlaylistFilesTest, AnM3u8SaveWritesTheTimesTheTableKeptAndReadsOnlyRowsWithout) {
    const std::string a = song("Rock/a.mp3", "A", "T");
    const std::string b = song("Pop/b.mp3", "B", "U");
    tags[a].HasHeader = true;
    tags[a].Duration = "01:00";
    tags[a].Seconds = 60;
    tags[b].HasHeader = true;
    tags[b].Duration = "30";
    tags[b].Seconds = 30;
    load(dir.write("in.kvl", a + "\r\n" + b + "\r\n"));
    ASSERT_EQ(playlist.table.rowCount(), 2);
    // Puts b in front of a. In the file the 30 seconds must follow b to the top, which shows that
    // a time belongs to its row and not to a position.
    playlist.table.moveRow(1, 0);
    playlist.table.appendRow({"Pop", "B", "U", b, "3"});
    // Changed after the load, so the two rows of b tell where their times come from: the loaded
    // one still writes 30, and the one added by hand is read now and writes 45.
    tags[b].Duration = "45";
    tags[b].Seconds = 45;
    tagReads = 0;
    const std::string out = dir.file("out.m3u8");
    save(out);
    EXPECT_EQ(tagReads, 1);
    EXPECT_EQ(contentOf(out),
              "#EXTM3U\n#EXTINF:30,B - U\nPop/b.mp3\n#EXTINF:60,A - T\nRock/a.mp3"
              "\n#EXTINF:45,B - U\nPop/b.mp3\n");
}

TEST_F(PlaylistFilesTest, OnlyANameEndingInM3u8IsSavedAsM3u8) {
    const std::string a = song("Rock/a.mp3", "A", "T");
    playlist.table.appendRow({"Rock", "A", "T", a, "1"});
    // A plain .m3u falls back to KVL here, as the context does not ask for every format, and
    // "list.m3u8.txt" shows that just the last extension counts.
    for (const char* name : {"list.kvl", "list.m3u", "list", "list.m3u8.txt"}) {
        const std::string out = dir.file(name);
        save(out);
        EXPECT_EQ(contentOf(out), a + "\r\n") << name;
    }
    // A KVL file holds no times, so even a row without a known time gives no reason to read its
    // song.
    EXPECT_EQ(tagReads, 0);
}

TEST_F(PlaylistFilesTest, AnM3uFromAnotherPlayerLoadsItsLocalSongs) {
    const std::string a = song("music/Rock/a.mp3", "A");
    const std::string b = song("music/Pop/b \xC3\xA9.mp3", "B");
    const std::string c = song("lists/Jazz/c.mp3", "C");
    song("music/Rock/caf\xC3\xA9.mp3");
    // Reached from the playlist's folder, as the line says: no ".." is taken away.
    const std::string d = dir.path() + "/lists/../music/Rock/caf\xC3\xA9.mp3";
    // The file was created under its plain path, but the reader is asked for the path with ".." in
    // it. The tags are therefore entered under that spelling, or the row would have an empty
    // artist.
    tags[d].Artist = "D";
    // One file mixes a UTF-8 mark, line ends of all three kinds, comments and a blank line, none
    // of which may cost a message. The file URI must be decoded: %20 becomes a space and %C3%A9
    // the two UTF-8 bytes of the accented letter.
    const std::string list =
        dir.write("lists/mix.m3u",
                  "\xEF\xBB\xBF#EXTM3U\r\n"
                  "#EXTINF:123,A - a\r\n" +
                      a + "\r\n\r\n# a comment\r\n#EXTINF:-1,B\r\nfile://" + dir.path() +
                      "/music/Pop/b%20%C3%A9.mp3\r"
                      "Jazz/c.mp3\n"
                      "http://radio.example/live\r\n"
                      "../music/Rock/caf\xE9.mp3\r\n"  // Windows-1252 in an .m3u
                      "../music/Rock/gone.mp3\r\n");
    load(list);
    EXPECT_EQ(column(kArtist), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(column(kFilePath), (std::vector<std::string>{a, b, c, d}));
    EXPECT_EQ(column(kCategory), (std::vector<std::string>{"Rock", "Pop", "Jazz", "Rock"}));
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].text, "http://radio.example/live");
    EXPECT_EQ(messages()[0].title, "Error !!! This file do not exist...");
    // The message repeats the line as the playlist has it, not the path that was tried from the
    // playlist's folder.
    EXPECT_EQ(messages()[1].text, "../music/Rock/gone.mp3");
}

// The text as UTF-16 with its byte-order mark, little- or big-endian (characters of the
// Basic Multilingual Plane: what the cases below hold).
std::string utf16WithMark(const std::u16string& text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t c : text) {
        // Each 16-bit unit is cut into its two bytes and the mark's order is kept throughout. For
        // U+00E9 the high byte is 00 and the low byte E9: little-endian writes E9 00, big-endian
        // 00 E9.
        const char hi = static_cast<char>(c >> 8);
        const char lo = static_cast<char>(c & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

// Playlists as other players and platforms write them, each beside the music in
// music/: every song it names becomes a row, in its order; a line naming no file is a
// message, a folder line too.
TEST_F(PlaylistFilesTest, ForeignPlaylistsLoadTheSongsTheyName) {
    song("music/Rock/a.mp3", "A");
    song("music/Pop/b \xC3\xA9.mp3", "B");
    // This entry, under the plain path, serves the cases that name c.mp3 by its full path. The one
    // added below serves those that reach it through "..".
    song("other/Jazz/c.mp3", "C");
    const std::string music = dir.path() + "/music";
    const std::string other = dir.path() + "/other";
    // A row's path is the line taken from the playlist's folder, its ".." kept.
    tags[music + "/../other/Jazz/c.mp3"].Artist = "C";
    struct Case {
        const char* name;
        std::string file;
        std::string bytes;
        std::vector<std::string> artists;
        std::vector<std::string> messages;
    };
    // In the first case the path with a drive letter names no file here and comes back in the
    // message with its backslashes. In the PLS case the second key is in lower case with blanks
    // around the equals sign, and the rows follow the entries: A, C, B.
    const std::vector<Case> cases = {
        {"Windows M3U, backslashes relative and with ..\\",
         "win.m3u",
         "#EXTM3U\r\nRock\\a.mp3\r\n.\\Pop\\b \xE9.mp3\r\n..\\other\\Jazz\\c.mp3\r\n"
         "C:\\Music\\Rock\\a.mp3\r\n",
         {"A", "B", "C"},
         {"C:\\Music\\Rock\\a.mp3"}},
        {"UTF-16 LE M3U with its mark",
         "utf16le.m3u",
         utf16WithMark(u"#EXTM3U\r\n#EXTINF:1,A - a\r\nRock/a.mp3\r\nPop/b \u00E9.mp3\r\n", false),
         {"A", "B"},
         {}},
        {"UTF-16 BE M3U with its mark",
         "utf16be.m3u",
         utf16WithMark(u"..\\other\\Jazz\\c.mp3\nRock/gone.mp3\n", true),
         {"C"},
         {"Rock/gone.mp3"}},
        {"PLS",
         "list.pls",
         "[playlist]\r\nFile1=Rock/a.mp3\r\nTitle1=a\r\nLength1=12\r\nfile2 = " + other +
             "/Jazz/c.mp3\r\nFile3=file://" + music +
             "/Pop/b%20%C3%A9.mp3\r\nNumberOfEntries=3\r\nVersion=2\r\n",
         {"A", "C", "B"},
         {}},
        {"XSPF",
         "list.xspf",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><trackList>\n"
         "<track><location>file://" +
             music +
             "/Pop/b%20%C3%A9.mp3</location>"
             "<title>b</title></track>\n"
             "<track><title>x</title><location>Rock/a.mp3</location></track>\n"
             "<track><location>../other/Jazz/c.mp3</location><duration>1000</duration></track>\n"
             "</trackList></playlist>\n",
         {"B", "A", "C"},
         {}},
        {"blanks around the lines",
         "blanks.m3u8",
         "  Rock/a.mp3\t\n\t" + other + "/Jazz/c.mp3  \n   \n",
         {"A", "C"},
         {}},
        {"a folder line",
         "folder.m3u8",
         "Rock\n" + music + "/Pop\nRock/a.mp3\n",
         {"A"},
         {"Rock", music + "/Pop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one playlist and one list of prompts. The sizes noted here mark where
        // this case starts, and only what comes after them is compared.
        const std::int64_t rowsBefore = playlist.table.rowCount();
        const std::size_t messagesBefore = messages().size();
        const FileCommandOutcome outcome = load(dir.write("music/" + c.file, c.bytes));
        EXPECT_TRUE(outcome.caption.has_value());
        const std::vector<std::string> artists = column(kArtist);
        EXPECT_EQ(std::vector<std::string>(artists.begin() + rowsBefore, artists.end()), c.artists);
        std::vector<std::string> shown;
        for (std::size_t i = messagesBefore; i < messages().size(); ++i)
            shown.push_back(messages()[i].text);
        EXPECT_EQ(shown, c.messages);
    }
}

// A playlist saved beside its music holds relative paths: the whole folder moved
// elsewhere, it still loads every song, from the new place.
TEST_F(PlaylistFilesTest, APlaylistSavedBesideItsMusicLoadsAfterTheFolderMoves) {
    const std::string from = dir.path() + "/music";
    const std::string to = dir.path() + "/stick/Music";
    for (const std::string format : {"m3u", "m3u8", "pls", "xspf"}) {
        SCOPED_TRACE(format);
        // The XSPF round gets one more name, holding #, % and ?. The other formats would write it
        // as a URI with the full old path, which would no longer lead anywhere once the folder has
        // moved.
        std::vector<std::string> names = {"Rock/a.mp3", "Pop/b \xC3\xA9.mp3", "Jazz/ blank .mp3"};
        // A name a player would misread as a plain line goes into the M3U forms and PLS
        // as the file URI of its full path; XSPF holds it as a relative reference.
        if (format == "xspf") names.push_back("Pop/#50% off?.mp3");
        for (const std::string& name : names) dir.write("music/" + name, "not really audio");
        playlist = Playlist();
        for (const std::string& name : names) {
            const std::string path = from + "/" + name;
            RowCells cells;
            // The optional can be dereferenced unchecked because each path here has a separator;
            // for "Rock/a.mp3" the category is "Rock".
            cells[kCategory] = std::string(*categoryOfPath(path));
            cells[kFilePath] = path;
            cells[kOrderNumber] = std::to_string(playlist.table.rowCount());
            playlist.table.appendRow(cells, -1);
        }
        // Built in a lambda so that the changed context can be const. With the flag set, the save
        // takes the M3U, PLS or XSPF form from the extension; without it a .m3u would be written
        // as KVL.
        const PlaylistFileContext saving = [&] {
            PlaylistFileContext c = context();
            c.everyFormatByExtension = true;
            return c;
        }();
        // The answers are queued by hand because the save() helper uses a context without the
        // flag.
        prompts.yesNoAnswers.push_back(true);
        prompts.fileAnswers.push_back(from + "/mix." + format);
        ASSERT_TRUE(cmdSAVE_Click(playlist, state, saving).caption.has_value());

        fs::create_directories(fs::path(to).parent_path());
        // rename needs the parent of the new place to exist, hence the folder made just before.
        // After the move nothing is left under the old path, so a full path in the playlist would
        // turn up as a missing song.
        fs::rename(from, to);
        playlist = Playlist();
        const std::size_t messagesBefore = messages().size();
        load(to + "/mix." + format);
        // The expected paths start with the new folder, which shows that the lines were resolved
        // from where the playlist lies now.
        std::vector<std::string> expected;
        for (const std::string& name : names) expected.push_back(to + "/" + name);
        EXPECT_EQ(column(kFilePath), expected);
        EXPECT_EQ(messages().size(), messagesBefore);
        // Moved back so that the next format again writes and saves under the old path and its
        // rename finds the target free.
        fs::rename(to, from);
    }
}

}  // namespace
}  // namespace kelvor::test
