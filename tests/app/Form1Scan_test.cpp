/*
 * Drives the window's library scan from outside: a test writes empty song files and an ini file
 * into a temporary folder, opens the window on the program folder and clicks the scan button. The
 * results are read back from the labels, scroll bars, edit boxes and title, as a user would see
 * them. The ini file is read again at each scan, so a test may change it between two scans of one
 * window. The last two tests use the fixture's pump to run code in the middle of a scan.
 */
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QTest>

#include <string>
#include <vector>

#include "app/Form1Fixture.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

// A library in a temporary folder, with the program's folder beside it.
class Form1Scan : public Form1Fixture {
  protected:
    void SetUp() override { programFolder = home.folder("program"); }

    // Songs: empty files under music/.
    std::string songs(const std::string& category, const std::vector<std::string>& names) {
        // A name may hold a slash: "ABBA/Waterloo.mp3" puts the song in a subfolder of the
        // category.
        for (const auto& n : names) home.write("music/" + category + "/" + n);
        return home.file("music/" + category);
    }
    std::string numbered(const std::string& category, int count) {
        std::vector<std::string> names;
        for (int k = 0; k < count; ++k) names.push_back("song " + std::to_string(k) + ".mp3");
        return songs(category, names);
    }
    // Keys count from 1 but the controls count from 0, so the line "1=..." fills music_0, and
    // "6=..." fills music_5.
    void settings(const std::string& styleLines) {
        home.write("program/autodj.ini", "[style]\n" + styleLines);
    }
    // The click is handled before mouseClick returns, so tests can read the results on the next
    // line.
    void scan() { QTest::mouseClick(child<QPushButton>("cmdLOAD"), Qt::LeftButton); }

    QString name(int i) { return child<QLabel>("music", i)->text(); }
    QString count(int i) { return child<QLabel>("nbMUSIC", i)->text(); }
    QScrollBar* bar(int i) { return child<QScrollBar>("scrollMUSIC", i); }
    QLineEdit* box(int i) { return child<QLineEdit>("PROG", i); }

    TempDir home;
    std::string programFolder;
};

TEST_F(Form1Scan, ShowsNamesCountsAndTheTotal) {
    const std::string rock = numbered("Rock", 10);
    const std::string pop = numbered("Pop", 5);
    const std::string file = home.write("music/lonely.mp3");
    // Key 5 is left out, which leaves slot 4 without a value. Key 6 names the Rock folder a second
    // time, and its songs count again: 10 + 5 + 0 + 0 + 10 = 25.
    settings("1=" + rock + "\n2=" + pop + "\n3=" + home.file("music/missing") + "\n4=" + file +
             "\n6=" + rock + "/\n");
    openWindow(programFolder);
    scan();

    EXPECT_EQ(window->windowTitle(), "Kelvor PLAY LIST MAKER - 25 song(s)");
    EXPECT_EQ(window->library().LibraryTotal, 25);
    struct Slot {
        int i;
        const char* name;
        // "0" and "" differ: "0" means the value was searched and gave no songs, "" means the slot
        // has no value at all.
        const char* count;
        bool enabled;
        // The bar's maximum follows the song count, so a quota cannot be dragged past the songs
        // there are.
        int maximum;
    };
    // The name shown is what follows the last separator, hence the empty name for slot 5, whose
    // value ends in one.
    const Slot cases[] = {
        {0, "Rock", "10", true, 10},     {1, "Pop", "5", true, 5},
        {2, "?", "0", true, 0},           // names a missing folder: still searched
        {3, "lonely.mp3", "0", true, 0},  // names a regular file
        {4, "?", "", false, 0},           // no value
        {5, "", "10", true, 10},          // ends with the separator
        {19, "?", "", false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(name(c.i), c.name) << "slot " << c.i;
        EXPECT_EQ(count(c.i), c.count) << "slot " << c.i;
        EXPECT_EQ(bar(c.i)->isEnabled(), c.enabled) << "slot " << c.i;
        EXPECT_EQ(box(c.i)->isEnabled(), c.enabled) << "slot " << c.i;
        EXPECT_EQ(bar(c.i)->maximum(), c.maximum) << "slot " << c.i;
    }
}

TEST_F(Form1Scan, AFolderNameWithMarkupShowsAsItIs) {
    // The tags are left unclosed because the slash of a closing tag would split the name into
    // subfolders.
    const std::string marked = numbered("<b>Rock &amp; <i>Roll", 2);
    settings("1=" + marked + "\n");
    openWindow(programFolder);
    scan();
    auto* label = child<QLabel>("music", 0);
    EXPECT_EQ(label->text(), "<b>Rock &amp; <i>Roll");
    // QLabel::text() gives back the raw string under any format, so only this check shows that the
    // tags are not rendered.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // The label of the current row's category comes from the same factory.
    EXPECT_EQ(child<QLabel>("lblCAT")->textFormat(), Qt::PlainText);
}

TEST_F(Form1Scan, WithoutSettingsEveryCategoryIsUnknown) {
    // No ini file was written here, so the scan must cope with its absence.
    openWindow(programFolder);
    scan();
    EXPECT_EQ(window->windowTitle(), "Kelvor PLAY LIST MAKER - 0 song(s)");
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(name(i), "?");
        EXPECT_EQ(count(i), "");
        EXPECT_FALSE(box(i)->isEnabled());
    }
}

TEST_F(Form1Scan, FilterAsksKeepsWhatWasTypedAndTurnsTheButtonRed) {
    const std::string pop = songs(
        "Pop", {"ABBA - Waterloo.mp3", "Best of Abba.mpeg", "ABBA/Waterloo.mp3", "abba x.mp3"});
    settings("1=" + pop + "\n");
    openWindow(programFolder);
    auto* filter = child<QPushButton>("cmdTXTFILTER");
    const QColor face = QApplication::palette().color(QPalette::Button);
    // The face as the screen shows it, at the top of the button clear of the caption.
    auto colour = [filter] { return filter->grab().toImage().pixelColor(filter->width() / 2, 5); };

    struct Case {
        const char* typed;
        const char* count;
        bool red;
    };
    const Case cases[] = {
        {"abba", "3", true},    // the folder named ABBA does not count
        {"  abba", "3", true},  // leading blanks dropped
        {"abba ", "2", true},   // a trailing blank kept: "ABBA - ..." and "abba x"
        {"  ", "4", true},      // blanks alone: red, but nothing filtered
        {"b?st", "1", true},    // wildcards act as such
        {"", "4", false},       // Cancel removes the filter
    };
    // One window serves all cases, so each prompt must propose the previous case's text, blanks
    // included: the second proposes "abba", the third "  abba".
    std::string proposedBefore;
    for (const auto& c : cases) {
        prompts.inputAnswers = {c.typed};
        QTest::mouseClick(filter, Qt::LeftButton);
        ASSERT_FALSE(prompts.asked.empty());
        const auto& asked = prompts.asked.back();
        EXPECT_EQ(asked.kind, "input");
        EXPECT_EQ(asked.text, "Please, enter a text");
        EXPECT_EQ(asked.title, "Apply a filter to the scan ?");
        EXPECT_EQ(asked.proposed, proposedBefore) << "the current filter is proposed";
        EXPECT_EQ(window->library().FilterText, c.typed) << "stored exactly as typed";
        // Checked before the scan: the button changes colour as soon as the filter is entered,
        // while the count follows at the next scan.
        EXPECT_EQ(colour(), c.red ? QColor(255, 0, 0) : face) << "filter '" << c.typed << "'";
        scan();
        EXPECT_EQ(count(0), c.count) << "filter '" << c.typed << "'";
        proposedBefore = c.typed;
    }
}

TEST_F(Form1Scan, CueCheckKeepsOnlySongsWithACueEntry) {
    const std::string rock = songs("Rock", {"Song.mp3", "Song.mpeg", "Other.mp3", "Empty.mp3"});
    settings("1=" + rock + "\n");
    // Two of the four songs remain: Other has no entry, and the empty value of Empty does not
    // count as one. Song.mpeg without its last four characters is "Song.", the second key.
    home.write("program/CUE/cue.ini", "[cue]\nSong=1\nSong.=yes\nEmpty=\n");
    openWindow(programFolder);
    child<QCheckBox>("CheckCUE")->click();
    scan();
    EXPECT_EQ(count(0), "2");
    child<QCheckBox>("CheckCUE")->click();
    scan();
    EXPECT_EQ(count(0), "4");
}

TEST_F(Form1Scan, QuotasStayAcrossARescanAndFollowALoweredCount) {
    const std::string rock = numbered("Rock", 10);
    const std::string pop = numbered("Pop", 8);
    settings("1=" + rock + "\n2=" + pop + "\n3=" + pop + "\n");
    openWindow(programFolder);
    scan();
    // The quotas add up to 4 + 8 + 6 = 18, each within its slot's count of 10, 8 and 8.
    box(0)->setText("4");
    box(1)->setText("8");
    box(2)->setText("6");
    EXPECT_EQ(child<QPushButton>("cmdMAKEPL")->text(), "18 song(s) to ADD");

    // Pop loses three songs and slot 3 loses its folder value.
    for (int k = 0; k < 3; ++k) {
        std::filesystem::remove(home.file("music/Pop/song " + std::to_string(k) + ".mp3"));
    }
    settings("1=" + rock + "\n2=" + pop + "\n");
    scan();
    // Rock keeps its 4, Pop is cut from 8 to the 5 songs left, and slot 2 falls to 0 with its
    // value gone: 4 + 5 + 0 = 9.
    EXPECT_EQ(box(0)->text(), "4");
    EXPECT_EQ(bar(0)->value(), 4);
    EXPECT_EQ(box(1)->text(), "5");
    EXPECT_EQ(bar(1)->value(), 5);
    EXPECT_EQ(box(2)->text(), "0");
    EXPECT_EQ(child<QPushButton>("cmdMAKEPL")->text(), "9 song(s) to ADD");
}

TEST_F(Form1Scan, ControlsThatTouchTheListsWaitWhileAScanRuns) {
    settings("1=" + numbered("Rock", 3) + "\n");
    openWindow(programFolder);
    const char* names[] = {"cmdLOAD",  "cmdTXTFILTER", "cmdMAKEPL",
                           "cmdCLEAR", "cmdRST",       "CheckCUE"};
    int checks = 0;
    pump.waiting = true;
    pump.handler = [&](int) {
        for (const char* n : names) EXPECT_FALSE(child(n)->isEnabled()) << n;
        ++checks;
    };
    scan();
    pump.waiting = false;
    // The handler refers to locals of this test, so it is dropped before they go out of scope.
    pump.handler = nullptr;
    // Without this check the test would pass even if the handler never ran.
    EXPECT_GT(checks, 0);
    for (const char* n : names) EXPECT_TRUE(child(n)->isEnabled()) << n;
}

TEST_F(Form1Scan, ClosingTheWindowStopsTheScan) {
    std::string lines;
    for (int i = 1; i <= 20; ++i) {
        lines += std::to_string(i) + "=" + numbered("C" + std::to_string(i), 3) + "\n";
    }
    settings(lines);
    openWindow(programFolder);
    int processed = 0;
    pump.waiting = true;
    pump.handler = [&](int) {
        // Closes from inside the scan, at the third call. The window object must survive the
        // close, since it is read again below.
        if (++processed == 3) window->close();
    };
    scan();
    pump.waiting = false;
    pump.handler = nullptr;
    EXPECT_FALSE(window->isVisible());
    // The bound of 20 is the number of categories written above.
    EXPECT_LT(processed, 20) << "the scan went on after the window closed";
}

}  // namespace
}  // namespace kelvor::test
