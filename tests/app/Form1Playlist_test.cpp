#include <QAbstractItemModel>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Form1Fixture.h"
#include "support/Mp3Builder.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

namespace fs = std::filesystem;

// A generated library of tagged songs (copies of the encoder-made fixtures) in a
// temporary folder, the program's folder beside it, driven through the real window.
class Form1Playlist : public Form1Fixture {
  protected:
    void SetUp() override {
        programFolder = home.folder("program");
        // Rock: three songs by two artists; Pop: two songs by two others.
        rock = copies("Rock", {{"one.mp3", "id3v2-latin1.mp3"},
                               {"two.mp3", "id3v2-latin1.mp3"},
                               {"three.mp3", "id3v1-only.mp3"}});
        pop = copies("Pop",
                     {{"a.mp3", "mutagen-v23-utf16.mp3"}, {"b.mp3", "ffmpeg-v23-v1-cbr192.mp3"}});
        // The fixtures' tags as the classic reader gives them.
        home.write("program/autodj.ini",
                   "[style]\n1=" + rock + "\n2=" + pop + "\n[kelvor]\nreader=classic\n");
    }

    // Copies each fixture under a new name and returns the folder, which goes into the settings as
    // it is. The folder's name matters, as the tests expect it in the grid's first column.
    // copy_file throws if the source is missing or the target exists, so a name may be used once
    // per category.
    std::string copies(const std::string& category,
                       const std::vector<std::pair<std::string, std::string>>& files) {
        const std::string folder = home.folder("music/" + category);
        for (const auto& [name, fixture] : files)
            fs::copy_file(std::string(KELVOR_FIXTURES_DIR) + "/" + fixture, folder + "/" + name);
        return folder;
    }

    void click(const QString& name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    void scan() { click("cmdLOAD"); }
    // Selecting the whole text first makes the typed digits replace the old quota; otherwise they
    // would be added to the number already there.
    void quota(int slot, const QString& text) {
        QLineEdit* box = child<QLineEdit>("PROG", slot);
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    void build() { click("cmdMAKEPL"); }

    QAbstractItemModel* model() { return child<QTableView>("DISCOgrid")->model(); }
    int rows() { return model()->rowCount(); }
    QString cell(int row, int column) { return model()->index(row, column).data().toString(); }
    // Every row as the grid shows it, the five cells joined by "|".
    std::vector<QString> shownRows() {
        std::vector<QString> all;
        for (int r = 0; r < rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < 5; ++c) cells << cell(r, c);
            all.push_back(cells.join('|'));
        }
        return all;
    }
    QString gridLabel() { return child<QLabel>("lblGRID")->text(); }
    // Whether the count label's text shows in pure red on screen.
    bool gridLabelShowsRed() {
        // Looks at the rendered label, not at its palette or style. One pixel of exactly (255, 0,
        // 0) is enough, since smoothed glyph edges may blend with the background.
        const QImage image = child<QLabel>("lblGRID")->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(255, 0, 0)) return true;
        return false;
    }

    // Writes a song of three frames with the given tag frames into music/<category>.
    std::string song(const std::string& category, const std::string& name, const Bytes& tag) {
        const std::string path = home.folder("music/" + category) + "/" + name;
        writeFile(path, Mp3Builder().add(tag).add(cbr128Frames(3)).bytes());
        return path;
    }
    // Every row's Artist and Title as the grid shows them, joined by " / ".
    std::multiset<QString> shownTexts() {
        std::multiset<QString> texts;
        for (int r = 0; r < rows(); ++r) texts.insert(cell(r, 1) + " / " + cell(r, 2));
        return texts;
    }

    TempDir home;
    std::string programFolder, rock, pop;
};

// Each build takes the reader that autodj.ini names when it runs, so an edit between two
// builds shows in the second: the classic record's leading ÿþ goes, the full one's is a
// character of the tag. The Windows-1252 accents show the same through either.
TEST_F(Form1Playlist, EachBuildTakesTheReaderTheSettingsNameThen) {
    song("Latin", "mark.mp3",
         id3v2Tag({textFrame("TPE1",
                             "\xFF\xFE"
                             "Abc"),
                   textFrame("TIT2", "Caf\xE9 \x80")}));
    song("Latin", "accents.mp3",
         id3v2Tag({textFrame("TPE1",
                             "\xC9"
                             "dith Stra\xDF"
                             "e"),
                   textFrame("TIT2",
                             "\x8C"
                             "uvre \x8A")}));
    const std::string styles = "[style]\n1=" + home.file("music/Latin") + "\n";
    home.write("program/autodj.ini", styles + "[kelvor]\nreader=classic\n");
    openWindow(programFolder);
    scan();
    quota(0, "2");
    build();
    EXPECT_EQ(shownTexts(), (std::multiset<QString>{"Abc / Caf\u00E9 \u20AC",
                                                    "\u00C9dith Stra\u00DF"
                                                    "e / \u0152uvre \u0160"}));

    home.write("program/autodj.ini", styles);  // no reader named: the full one
    prompts.yesNoAnswers = {true};
    click("cmdCLEAR");
    quota(0, "2");
    build();
    EXPECT_EQ(shownTexts(), (std::multiset<QString>{"\u00FF\u00FE"
                                                    "Abc / Caf\u00E9 \u20AC",
                                                    "\u00C9dith Stra\u00DF"
                                                    "e / \u0152uvre \u0160"}));
}

TEST_F(Form1Playlist, BuildTakesEachSongOnceThenRepeatsAreRemovedAsTwins) {
    openWindow(programFolder);
    scan();
    // The quotas equal the sizes of the categories, 3 and 2, so the build must take every song.
    // The checks below therefore know which songs appear, though not their order within a
    // category.
    quota(0, "3");
    quota(1, "2");
    EXPECT_EQ(child<QPushButton>("cmdMAKEPL")->text(), "5 song(s) to ADD");
    const QString caption = window->windowTitle();
    build();

    ASSERT_EQ(rows(), 5);
    std::set<QString> paths;
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(cell(r, 0), r < 3 ? "Rock" : "Pop") << "slot order, row " << r;
        EXPECT_EQ(cell(r, 4), QString::number(r + 1));
        paths.insert(cell(r, 3));
    }
    EXPECT_EQ(paths.size(), 5u) << "every song exactly once";
    // A multiset, because The Artist has two songs and a set would count that name once.
    std::multiset<QString> artists;
    for (int r = 0; r < 5; ++r) artists.insert(cell(r, 1));
    // The ID3v1-only song shows empty cells: the grid takes the ID3v2 texts.
    EXPECT_EQ(artists,
              (std::multiset<QString>{"The Artist", "The Artist", "", "Band", "FF Artist"}));
    // Titles are matched through the path, as the order within a slot is left open.
    for (int r = 0; r < 5; ++r) {
        const QString path = cell(r, 3);
        const QString title = cell(r, 2);
        EXPECT_EQ(title, path.endsWith("three.mp3") ? ""
                         : path.endsWith("a.mp3")   ? "Hello"
                         : path.endsWith("b.mp3")   ? "FF Title"
                                                    : "A Title")
            << path.toStdString();
    }
    const auto aligned = model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    EXPECT_EQ(aligned, Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(gridLabel(), "Song(s) in this PLAYLIST : 5");
    // Red stands for removed repeats, and the first build had none to remove.
    EXPECT_FALSE(gridLabelShowsRed());
    EXPECT_EQ(window->playlist().SelectedRow, -1);
    EXPECT_EQ(window->windowTitle(), caption) << "a build leaves the caption";

    // Every song is marked now: the next build can only repeat them, and the repeats go.
    const std::vector<QString> before = shownRows();
    build();
    // Whole rows are compared, so the five first rows must keep their places and their numbers 1
    // to 5 after the repeats are taken out.
    EXPECT_EQ(shownRows(), before);
    EXPECT_EQ(gridLabel(), "Song(s) in this PLAYLIST : 5");
    EXPECT_TRUE(gridLabelShowsRed());

    // Marks go with RST: the songs can be drawn afresh and again go as twins, label red.
    click("cmdRST");
    // RST also puts the quotas back to 0. With just slot 1 set again, this build draws the two Pop
    // songs, both already in the table.
    quota(1, "2");
    build();
    EXPECT_EQ(shownRows(), before);
    EXPECT_TRUE(gridLabelShowsRed()) << "red until clearing, through builds";
}

TEST_F(Form1Playlist, NoDupesKeepsOneSongPerArtist) {
    openWindow(programFolder);
    scan();
    quota(0, "3");
    child<QCheckBox>("chkDUPES")->click();
    build();
    ASSERT_EQ(rows(), 2) << "the second song of The Artist goes";
    // The three Rock songs have the artists "The Artist", "The Artist" and an empty text. One of
    // the first two goes, and the empty artist counts as a different one, which leaves 2 rows.
    EXPECT_NE(cell(0, 1), cell(1, 1));
    EXPECT_TRUE(gridLabelShowsRed());
}

// An ID3v2.4 text frame: the encoding byte, then the text's bytes in that encoding.
Bytes text24(std::string_view id, std::uint8_t encoding, const Bytes& text) {
    return frame24(id, concat({Bytes{encoding}, text}));
}
Bytes utf8Text24(std::string_view id, std::string_view utf8) {
    return text24(id, 3, bytesOf(utf8));
}
Bytes utf16Text24(std::string_view id, std::u16string_view text) {
    return text24(id, 1, utf16Le(text));
}

// A v2.4 library in UTF-8 (encoding 3) and UTF-16 (encoding 1) frames: the grid shows
// its artists and titles, whatever the script.
TEST_F(Form1Playlist, TheGridShowsTheArtistsOfAnId3v24Library) {
    song("World", "jp.mp3",
         id3v2TagOf(4, 0,
                    concat({utf8Text24("TPE1", "\u65E5\u672C\u306E\u6B4C\u624B"),
                            utf16Text24("TIT2", u"\u685C")})));
    song("World", "ru.mp3",
         id3v2TagOf(4, 0,
                    concat({utf16Text24("TPE1", u"\u041A\u0438\u043D\u043E"),
                            utf8Text24("TIT2", "\u0413\u0440\u0443\u043F\u043F\u0430")})));
    song("World", "fr.mp3",
         id3v2TagOf(4, 0,
                    concat({utf8Text24("TPE1", "\u00C9dith Piaf"),
                            utf16Text24("TIT2", u"Hymne \u00E0 l'amour")})));
    song("World", "de.mp3",
         id3v2TagOf(
             4, 0,
             concat({utf16Text24("TPE1", u"Die \u00C4rzte"), utf8Text24("TIT2", "M\u00E4dchen")})));
    home.write("program/autodj.ini", "[style]\n1=" + home.file("music/World") + "\n");
    openWindow(programFolder);
    scan();
    quota(0, "4");
    build();
    EXPECT_EQ(shownTexts(),
              (std::multiset<QString>{
                  "\u65E5\u672C\u306E\u6B4C\u624B / \u685C",
                  "\u041A\u0438\u043D\u043E / \u0413\u0440\u0443\u043F\u043F\u0430",
                  "\u00C9dith Piaf / Hymne \u00E0 l'amour", "Die \u00C4rzte / M\u00E4dchen"}));
}

// NO Dupes over a v2.4 library of four artists with three songs each: the full reader
// tells the artists apart, one song of each stays; the classic reader reads no v2.4 tag,
// so every artist is the same empty one and one song stays.
TEST_F(Form1Playlist, NoDupesOverAnId3v24LibraryKeepsOneSongPerArtistTheReaderSees) {
    const char* const artists[] = {"\u65E5\u672C", "\u041A\u0438\u043D\u043E", "\u00C9dith", "Zaz"};
    for (int a = 0; a < 4; ++a)
        for (int k = 0; k < 3; ++k)
            song("World", std::to_string(a) + "-" + std::to_string(k) + ".mp3",
                 id3v2TagOf(4, 0,
                            concat({a % 2 == 0 ? utf8Text24("TPE1", artists[a])
                                               : utf16Text24("TPE1", QString::fromUtf8(artists[a])
                                                                         .toStdU16String()),
                                    utf8Text24("TIT2", "song " + std::to_string(k))})));
    const std::string styles = "[style]\n1=" + home.file("music/World") + "\n";
    const struct {
        const char* reader;
        int rows;
    } cases[] = {{"", 4}, {"[kelvor]\nreader=classic\n", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reader);
        home.write("program/autodj.ini", styles + c.reader);
        window.reset();
        openWindow(programFolder);
        scan();
        quota(0, "12");
        child<QCheckBox>("chkDUPES")->click();
        build();
        EXPECT_EQ(rows(), c.rows);
        std::set<QString> seen;
        for (int r = 0; r < rows(); ++r) seen.insert(cell(r, 1));
        EXPECT_EQ(static_cast<int>(seen.size()), c.rows) << "one row per artist";
    }
}

TEST_F(Form1Playlist, ASongThatCannotBeReadCostsAMessageAndTheBuildGoesOn) {
    readTrack = [](const std::string& path, OpenedEntry* entry) -> TrackInfo {
        if (path.ends_with("/two.mp3")) throw std::runtime_error("unreadable");
        return readTrackFromFile(path, entry, ReaderKind::Full);
    };
    openWindow(programFolder);
    scan();
    quota(0, "3");
    quota(1, "2");
    build();
    EXPECT_EQ(rows(), 4);
    std::vector<ScriptedPrompts::Asked> messages;
    for (const auto& a : prompts.asked)
        if (a.kind == "message") messages.push_back(a);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "two.mp3");
    EXPECT_EQ(messages[0].title, "Error ! Check this file...");
}

TEST_F(Form1Playlist, ClearAsksThenEmptiesTheTableAndTheLabelTurnsWhite) {
    openWindow(programFolder);
    scan();
    quota(0, "3");
    build();
    build();  // repeats removed: the label is red
    ASSERT_TRUE(gridLabelShowsRed());
    click("cmdPL_0");  // sorted

    prompts.yesNoAnswers = {false};
    click("cmdCLEAR");
    ASSERT_FALSE(prompts.asked.empty());
    EXPECT_EQ(prompts.asked.back().text, "Are you sure ?");
    EXPECT_EQ(prompts.asked.back().title, "Clear this PLAYSLIST");
    EXPECT_EQ(rows(), 3) << "No changes nothing";
    EXPECT_TRUE(window->playlist().PlaylistSorted);

    prompts.yesNoAnswers = {true};
    click("cmdCLEAR");
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(gridLabel(), "Empty Playlist");
    EXPECT_FALSE(gridLabelShowsRed());
    EXPECT_FALSE(window->playlist().PlaylistSorted);
    EXPECT_TRUE(child<QPushButton>("cmdMOVE", 0)->isEnabled());
    // The 5 is the number of songs scanned, not the rows of the table, so it stays after clearing.
    EXPECT_EQ(window->windowTitle(), "Kelvor PLAY LIST MAKER - 5 song(s) - no play list");

    // The marks went too: the same quota takes the same three songs again, none twice.
    build();
    EXPECT_EQ(rows(), 3);
    // The label would be red if the build had drawn a song twice and removed the twin, so this
    // also checks that the three songs were drawn without a repeat.
    EXPECT_FALSE(gridLabelShowsRed());
}

TEST_F(Form1Playlist, SaveClearAndLoadGiveTheSameRows) {
    openWindow(programFolder);
    scan();
    quota(0, "3");
    quota(1, "2");
    build();
    const std::vector<QString> built = shownRows();
    const std::string saved = home.file("list.kvl");

    // No to the question: no dialog. Yes then Cancel: no file.
    prompts.yesNoAnswers = {false, true};
    click("cmdSAVE");
    click("cmdSAVE");
    EXPECT_FALSE(fs::exists(saved));
    // The first click asks one question and stops at No. The second asks it again and then opens
    // the save dialog, which finds no queued file and counts as cancelled: 1 + 2 = 3 entries.
    ASSERT_EQ(prompts.asked.size(), 3u);
    EXPECT_EQ(prompts.asked[0].title, "Save this PLAYSLIST");
    EXPECT_EQ(prompts.asked[2].kind, "save");
    EXPECT_EQ(prompts.asked[2].title, "KELVOR - Save this Playlist");
    EXPECT_EQ(prompts.asked[2].text, programFolder) << "the dialog opens in the program's folder";

    prompts.yesNoAnswers = {true};
    prompts.fileAnswers = {saved};
    click("cmdSAVE");
    std::string expected;
    // The file is one full path per row in table order, each ended by CR LF, the last one too,
    // with no header.
    for (int r = 0; r < 5; ++r) expected += cell(r, 3).toStdString() + "\r\n";
    EXPECT_EQ(contentOf(saved), expected);
    EXPECT_EQ(window->windowTitle().toStdString(), "Kelvor PLAY LIST MAKER - 5 song(s) - " + saved);

    prompts.yesNoAnswers = {true};
    click("cmdCLEAR");
    ASSERT_EQ(rows(), 0);

    // Cancel in the open dialog changes nothing.
    prompts.asked.clear();
    // The save used up the queued file, so this dialog is cancelled. The single entry checked next
    // shows that opening asks no yes/no question first.
    click("cmdOPEN");
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, "open");
    EXPECT_EQ(prompts.asked[0].title, "KELVOR - Load a Playlist");
    EXPECT_EQ(prompts.asked[0].text, saved) << "the last file chosen is proposed";
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(window->windowTitle(), "Kelvor PLAY LIST MAKER - 5 song(s) - no play list");

    prompts.fileAnswers = {saved};
    click("cmdOPEN");
    // The file holds paths alone, so equal rows mean that category, artist, title and number were
    // all worked out again on loading.
    EXPECT_EQ(shownRows(), built);
    EXPECT_EQ(gridLabel(), "Song(s) in this PLAYLIST : 5");
    EXPECT_EQ(window->windowTitle().toStdString(),
              "Kelvor PLAY LIST MAKER - 5 song(s) - " + saved + "*imported");
    EXPECT_EQ(child<QTableView>("DISCOgrid")->currentIndex().row(), 0);
}

TEST_F(Form1Playlist, LoadReportsEachMissingFileAndKeepsTheRest) {
    openWindow(programFolder);
    scan();
    // The missing file stands between two good ones, so the second row shows that the load goes on
    // after the message.
    const std::string list =
        home.write("list.kvl", rock + "/one.mp3\r\n" + rock + "/gone.mp3\r\n" + pop + "/a.mp3\r\n");
    prompts.fileAnswers = {list};
    click("cmdOPEN");
    ASSERT_EQ(rows(), 2);
    EXPECT_EQ(cell(0, 0), "Rock");
    EXPECT_EQ(cell(1, 0), "Pop");
    EXPECT_EQ(cell(1, 1), "Band");
    EXPECT_EQ(prompts.asked.back().kind, "message");
    EXPECT_EQ(prompts.asked.back().text, rock + "/gone.mp3");
    EXPECT_EQ(prompts.asked.back().title, "Error !!! This file do not exist...");
}

// Playlists given when the window starts are loaded once it is shown, in order, each as
// the load button loads a chosen file; one that cannot be read costs the load's own
// message and the others still load.
TEST_F(Form1Playlist, PlaylistsGivenAtTheStartAreLoadedInOrderOnceTheWindowIsShown) {
    const std::string first =
        home.write("first.kvl", rock + "/two.mp3\r\n" + rock + "/one.mp3\r\n");
    const std::string unreadable = home.file("gone.kvl");
    const std::string second =
        home.write("second.m3u8", "#EXTM3U\n#EXTINF:1,x - y\n" + pop + "/a.mp3\n");
    playlistsToOpen = {first, unreadable, second};
    openWindow(programFolder);
    EXPECT_EQ(rows(), 0) << "nothing is loaded before the window is on screen";
    QCoreApplication::processEvents();

    ASSERT_EQ(rows(), 3);
    const std::vector<std::string> paths = {rock + "/two.mp3", rock + "/one.mp3", pop + "/a.mp3"};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(cell(r, 3).toStdString(), paths[r]);
        EXPECT_EQ(cell(r, 4), QString::number(r + 1));
    }
    EXPECT_EQ(cell(0, 0), "Rock");
    EXPECT_EQ(cell(2, 0), "Pop");
    EXPECT_EQ(window->windowTitle().toStdString(),
              "Kelvor PLAY LIST MAKER - 0 song(s) - " + second + "*imported");
    ASSERT_EQ(prompts.asked.size(), 1u) << "no dialog, one message";
    EXPECT_EQ(prompts.asked[0].kind, "message");
    EXPECT_EQ(prompts.asked[0].title, "KELVOR - Load a Playlist");
    EXPECT_NE(prompts.asked[0].text.find(unreadable), std::string::npos) << prompts.asked[0].text;

    // Shown again, the window loads nothing more; its next dialog proposes the last file.
    window->hide();
    window->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(rows(), 3);
    click("cmdOPEN");
    EXPECT_EQ(prompts.asked.back().kind, "open");
    EXPECT_EQ(prompts.asked.back().text, second);
}

// The load can be left by closing the window: from the third of 100,000 messages on,
// nothing more is shown, the load runs to its end at once and the window closes.
TEST_F(Form1Playlist, ClosingTheWindowDuringALoadEndsItsMessages) {
    // No scan comes first: the load takes a file named in the list without one.
    openWindow(programFolder);
    std::string lines;
    for (int k = 0; k < 100'000; ++k) lines += "/gone/Rock/" + std::to_string(k) + ".mp3\r\n";
    lines += rock + "/one.mp3\r\n";
    prompts.fileAnswers = {home.write("missing.kvl", lines)};
    int messages = 0;
    prompts.onAsk = [&](const ScriptedPrompts::Asked& asked) {
        // The close comes from inside the message, while the load is still running. The && keeps
        // other prompts, such as the open dialog, out of the count.
        if (asked.kind == "message" && ++messages == 3) window->close();
    };
    click("cmdOPEN");
    EXPECT_EQ(messages, 3);
    // The names count from 0, so the third message is for 2.mp3.
    EXPECT_EQ(prompts.asked.back().text, "/gone/Rock/2.mp3");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(rows(), 1) << "the load still ends as it would";
    // Closing hid the window but left the object alive, which the row count above relies on. It is
    // destroyed here, while the counter that onAsk refers to still exists.
    window.reset();
}

// A build far longer than the reads that go ahead of it, its songs read side by side:
// the window closed at the first message, while later songs are being read, shows no
// other message, and the build ends with every draw made and no row.
TEST_F(Form1Playlist, ClosingTheWindowWhileSongsAreReadAheadEndsTheBuildsMessages) {
    for (int k = 0; k < 300; ++k) home.write("music/Rock/many" + std::to_string(k) + ".mp3");
    readTrack = [](const std::string& path, OpenedEntry*) -> TrackInfo {
        throw std::runtime_error("unreadable: " + path);
    };
    openWindow(programFolder);
    scan();
    quota(0, "303");
    int messages = 0;
    prompts.onAsk = [&](const ScriptedPrompts::Asked& asked) {
        if (asked.kind == "message" && ++messages == 1) window->close();
    };
    build();
    EXPECT_EQ(messages, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(window->library().slot[0].list.markedCount(), 303);
    window.reset();
}

// A build whose songs cannot be read: the window closed at its first message shows no
// other, and the build ends as it would.
TEST_F(Form1Playlist, ClosingTheWindowDuringABuildEndsItsMessages) {
    readTrack = [](const std::string&, OpenedEntry*) -> TrackInfo {
        throw std::runtime_error("unreadable");
    };
    openWindow(programFolder);
    scan();
    quota(0, "3");
    quota(1, "2");
    int messages = 0;
    prompts.onAsk = [&](const ScriptedPrompts::Asked& asked) {
        if (asked.kind == "message" && ++messages == 1) window->close();
    };
    build();
    EXPECT_EQ(messages, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(rows(), 0);
    // All 3 and 2 drawn songs are marked although none could be read, which shows that the build
    // worked through both quotas after the window had closed.
    for (int slot : {0, 1})
        EXPECT_EQ(window->library().slot[slot].list.markedCount(), slot == 0 ? 3 : 2);
    window.reset();
}

}  // namespace
}  // namespace kelvor::test
