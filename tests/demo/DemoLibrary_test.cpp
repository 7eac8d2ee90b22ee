/*
 * Checks the maker of a demo music library: its plan, the files it writes, the settings it leaves
 * and the cases where it must refuse. demoPlan gives the categories and songs, writeDemo puts them
 * under a library folder and writes autodj.ini and CUE/cue.ini into a settings folder, and the
 * tests read the result back through the tag and settings readers. Two tests start the built
 * program through the shell and judge it by its exit status and files. Tests that write work in
 * temporary folders of their own, while the last one changes this process's environment and
 * restores it.
 */
#include "demo/DemoLibrary.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "settings/INIT.h"
#include "support/TempDir.h"
#include "tags/FormatHelpers.h"
#include "tags/IDTAG.h"

namespace kelvor::test {
namespace {

using demo::DemoOutcome;
using demo::TextEncoding;

// The bytes the track reader gives for a tag text the maker wrote: ISO-8859-1, and for
// a UTF-16 text the byte-order mark FF FE before the low bytes (the reader drops the
// NULs of the high bytes).
std::string tagText(const std::string& utf8, TextEncoding encoding) {
    // value throws when a text does not fit ISO-8859-1, so the text must fit. The low bytes of
    // UTF-16 then equal that encoding: é is E9 00, and E9 is left once the NUL is dropped.
    const std::string latin1 = demo::latin1Of(utf8).value();
    return encoding == TextEncoding::Utf16 ? "\xFF\xFE" + latin1 : latin1;
}

// An ID3v1 field as the reader gives it: 30 bytes, NUL-padded.
std::string v1Field(const std::string& utf8) {
    // Cut after the conversion, so the 30 counts ISO-8859-1 bytes: é takes one here and two in
    // UTF-8, and no character is split.
    std::string field = demo::latin1Of(utf8).value().substr(0, 30);
    field.resize(30, '\0');
    return field;
}

// A fresh pair of folders for one test or one table row. Tests repeat these names in calls such as
// dir.write("build/bin/autodj.ini"), so both must change together. dir comes first because the
// other two are made from it.
struct Folders {
    TempDir dir;
    std::string library = dir.folder("data/kelvor/demo");
    std::string program = dir.folder("build/bin");
};

TEST(DemoLibrary, ThePlanHasWhatANewcomerShouldSee) {
    const auto plan = demo::demoPlan();
    std::vector<std::string> names;
    // Each flag stays true once a song has set it, so a feature has to occur once in the whole
    // plan, not in each category.
    bool subfolder = false, accent = false, utf16 = false, v24 = false, v1 = false, cue = false;
    for (const auto& category : plan) {
        names.push_back(category.name);
        EXPECT_GE(category.songs.size(), 20u) << category.name;
        EXPECT_LE(category.songs.size(), 60u) << category.name;
        // Emptied for each category: artists are counted within one, and two songs of a category
        // with the same path would overwrite each other, which the failed insert shows.
        std::set<std::string> artists, files;
        for (const auto& song : category.songs) {
            artists.insert(song.artist);
            EXPECT_TRUE(files.insert(song.folder + "/" + song.fileName).second) << song.fileName;
            subfolder |= song.folder != category.name;
            // True for a name with a character beyond ASCII: é is C3 A9 in UTF-8 and E9 in
            // ISO-8859-1, while a plain name is the same in both. A name that cannot be converted
            // gives an empty optional, which differs too.
            accent |= song.fileName != demo::latin1Of(song.fileName);
            utf16 |= song.encoding == TextEncoding::Utf16;
            v24 |= song.encoding == TextEncoding::Utf8v24;
            v1 |= song.withV1;
            cue |= song.withCue;
        }
        // Songs share artists, so "NO Dupes" has something to remove.
        EXPECT_LT(artists.size(), category.songs.size()) << category.name;
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"Rock", "Jazz", "Blues", "Electro", "Chanson", "Monde"}));
    EXPECT_TRUE(subfolder && accent && utf16 && v24 && v1 && cue);
}

TEST(DemoLibrary, EverySongReadsBackWithTheTagsAndHeaderItWasWrittenWith) {
    Folders f;
    const auto plan = demo::demoPlan();
    const DemoOutcome outcome = demo::writeDemo(plan, f.library, f.program);
    ASSERT_EQ(outcome.kind, DemoOutcome::Kind::Written) << outcome.message;

    for (const auto& category : plan) {
        for (const auto& song : category.songs) {
            SCOPED_TRACE(song.folder + "/" + song.fileName);
            const std::string path = f.library + "/" + song.folder + "/" + song.fileName;
            // The classic reader takes ID3v2.3 only; the full one gives every text as
            // written.
            const bool v24 = song.encoding == TextEncoding::Utf8v24;
            const TrackInfo t = v24 ? readTrackInfo(ReaderKind::Full, path) : ReadTrackInfo(path);
            EXPECT_TRUE(t.HasV2);
            EXPECT_EQ(t.Artist, v24 ? song.artist : tagText(song.artist, song.encoding));
            EXPECT_EQ(t.Title, v24 ? song.title : tagText(song.title, song.encoding));
            if (!v24) {
                const TrackInfo full = readTrackInfo(ReaderKind::Full, path);
                EXPECT_EQ(full.Artist, song.artist);
                EXPECT_EQ(full.Title, song.title);
            }
            EXPECT_EQ(t.Album, "Kelvor demo");
            EXPECT_TRUE(t.HasHeader);
            EXPECT_EQ(t.Version, "1.0");
            EXPECT_EQ(t.Layer, "III");
            EXPECT_EQ(t.Bitrate, 32);
            EXPECT_EQ(t.SampleRate, 44100);
            EXPECT_EQ(t.ChannelMode, "Mono");
            EXPECT_EQ(t.Vbr, "Faux");
            EXPECT_EQ(t.Duration, FormatDuration(song.seconds));
            EXPECT_GE(song.seconds, 2);
            EXPECT_EQ(t.HasV1, song.withV1);
            if (song.withV1) {
                EXPECT_EQ(t.V1Artist, v1Field(song.artist));
                EXPECT_EQ(t.V1Title, v1Field(song.title));
            }
            // The cue key is the file name without its last four characters.
            const std::string key = song.fileName.substr(0, song.fileName.size() - 4);
            // Compared both ways: a missing entry fails, and so does an entry for a song planned
            // without a cue.
            EXPECT_EQ(!ReadCueSetting("cue", key, f.program).empty(), song.withCue);
        }
    }
    // The settings number the categories from 1 in plan order, so plan[0], Rock, is under key 1.
    // With six categories, key 7 must then give nothing.
    for (std::size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(ReadStyleSetting("style", std::to_string(i + 1), f.program),
                  f.library + "/" + plan[i].name);
    }
    EXPECT_EQ(ReadStyleSetting("style", std::to_string(plan.size() + 1), f.program), "");
}

// What is in the program folder before the maker runs, and what it must do.
struct SettingsCase {
    const char* name;
    bool userAutodj;  // a user's autodj.ini is there
    bool userCue;     // a user's CUE/cue.ini is there
    // autodj.ini alone decides: with just a cue.ini there, the songs and the other settings are
    // still written.
    DemoOutcome::Kind kind;
};

TEST(DemoLibrary, NeverWritesOverAUsersSettings) {
    const SettingsCase cases[] = {
        {"nothing there", false, false, DemoOutcome::Kind::Written},
        {"the user's autodj.ini", true, false, DemoOutcome::Kind::SettingsExist},
        {"the user's cue.ini only", false, true, DemoOutcome::Kind::Written},
        {"both of the user's files", true, true, DemoOutcome::Kind::SettingsExist},
    };
    const std::string autodj = "[style]\r\n1=/home/me/Music/Rock\r\n";
    const std::string cue = "[cue]\r\nMine=yes\r\n";
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        Folders f;
        if (c.userAutodj) f.dir.write("build/bin/autodj.ini", autodj);
        if (c.userCue) f.dir.write("build/bin/CUE/cue.ini", cue);

        const DemoOutcome first = demo::writeDemo(demo::demoPlan(), f.library, f.program);
        EXPECT_EQ(first.kind, c.kind) << first.message;
        const std::string autodjAfter = contentOf(f.program + "/autodj.ini");
        const std::string cueAfter = contentOf(f.program + "/CUE/cue.ini");
        if (c.userAutodj) {
            EXPECT_EQ(autodjAfter, autodj);
            // The refusal has to come before the first song, or a library would be left that no
            // settings point to.
            EXPECT_FALSE(std::filesystem::exists(f.library + "/Rock")) << "songs written";
        } else {
            EXPECT_NE(autodjAfter.find("[style]"), std::string::npos);
        }
        if (c.userCue) {
            EXPECT_EQ(cueAfter, cue);
        }

        // A second run, once the user has edited the settings, changes none of them.
        f.dir.write("build/bin/autodj.ini", autodjAfter + "2=/home/me/Music/Jazz\n");
        // In the rows where the first run wrote, its own autodj.ini now counts as the user's, so
        // all four rows end in a refusal.
        const DemoOutcome second = demo::writeDemo(demo::demoPlan(), f.library, f.program);
        EXPECT_EQ(second.kind, DemoOutcome::Kind::SettingsExist);
        EXPECT_EQ(contentOf(f.program + "/autodj.ini"), autodjAfter + "2=/home/me/Music/Jazz\n");
        EXPECT_EQ(contentOf(f.program + "/CUE/cue.ini"), cueAfter);
    }
}

TEST(DemoLibrary, ALinkNamedAutodjCountsAsTheUsersEvenWhenItLeadsNowhere) {
    Folders f;
    // A check that follows the link finds no file, and writing would then go through it to the
    // target; the link itself has to be noticed.
    ASSERT_EQ(::symlink("/nonexistent/autodj.ini", (f.program + "/autodj.ini").c_str()), 0);
    EXPECT_EQ(demo::writeDemo(demo::demoPlan(), f.library, f.program).kind,
              DemoOutcome::Kind::SettingsExist);
    EXPECT_FALSE(std::filesystem::exists(f.program + "/CUE"));
}

TEST(DemoLibrary, AFolderTooLongForTheSettingsWritesNothing) {
    Folders f;
    // The last part has 250 characters, within a usual file name limit of 255, but with
    // /data/kelvor/demo/ before it the folder has at least 268, past the 254 that the message must
    // name.
    const std::string deep = f.library + "/" + std::string(250, 'x');
    const DemoOutcome outcome = demo::writeDemo(demo::demoPlan(), deep, f.program);
    EXPECT_EQ(outcome.kind, DemoOutcome::Kind::Failed);
    EXPECT_NE(outcome.message.find("254"), std::string::npos) << outcome.message;
    EXPECT_FALSE(std::filesystem::exists(f.program + "/autodj.ini"));
}

// The program writes where it is told, and says by its exit status whether it wrote.
TEST(DemoLibrary, TheProgramWritesWhereItIsToldAndRefusesASecondTime) {
    Folders f;
    const std::string command = std::string(KELVOR_DEMO_BINARY) + " --library '" + f.library +
                                "' --settings-folder '" + f.program + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadStyleSetting("style", "1", f.program), f.library + "/Rock");
    EXPECT_TRUE(std::filesystem::is_regular_file(f.program + "/CUE/cue.ini"));
    const int second = std::system(command.c_str());
    // system gives a wait status, not an exit code; WEXITSTATUS has a meaning just when the
    // program ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(second));
    EXPECT_EQ(WEXITSTATUS(second), 1);
}

// For a program with no autodj.ini beside it the settings go where it reads them then,
// $XDG_CONFIG_HOME/kelvor, its folders made; a program with its own autodj.ini gets
// nothing, and the user's file in the configuration folder is never replaced.
TEST(DemoLibrary, TheProgramWritesWhereTheProgramItIsForReadsItsSettings) {
    Folders f;
    const std::string config = f.dir.file("config");
    const std::string settings = config + "/kelvor";
    // The variable is put before the command, so it holds for that child alone. A run ended by a
    // signal gives -1, which equals none of the expected statuses.
    const auto runFor = [&](const std::string& program) {
        const std::string command = "XDG_CONFIG_HOME='" + config + "' " + KELVOR_DEMO_BINARY +
                                    " --library '" + f.library + "' --program-folder '" + program +
                                    "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(runFor(f.program), 0);
    EXPECT_EQ(ReadStyleSetting("style", "1", settings), f.library + "/Rock");
    EXPECT_TRUE(std::filesystem::is_regular_file(settings + "/CUE/cue.ini"));
    EXPECT_FALSE(std::filesystem::exists(f.program + "/autodj.ini"));

    const std::string mine = "[style]\n1=/home/me/Music/Rock\n";
    f.dir.write("config/kelvor/autodj.ini", mine);
    EXPECT_EQ(runFor(f.program), 1);
    EXPECT_EQ(contentOf(settings + "/autodj.ini"), mine);

    // Cleared so that the autodj.ini beside the program is the sole reason to refuse; the folder
    // reappearing would mean settings were written where that program does not read them.
    std::filesystem::remove_all(settings);
    f.dir.write("build/bin/autodj.ini", mine);
    EXPECT_EQ(runFor(f.program), 1);
    EXPECT_FALSE(std::filesystem::exists(settings));
    EXPECT_EQ(contentOf(f.program + "/autodj.ini"), mine);
}

TEST(DemoLibrary, Latin1OfTakesOnlyTextItCanHold) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"Rock", "Rock"},
        {"Caf\u00e9 \u00e0 Paris", "Caf\xE9 \xE0 Paris"},
        {"N\u00f8va \u00ff", "N\xF8va \xFF"},
        {"\u0153uvre", std::nullopt},  // beyond U+00FF
        {"\xC3", std::nullopt},        // a sequence cut short
        {"\xE9t\xE9", std::nullopt},   // not UTF-8 at all
    };
    for (const auto& [utf8, latin1] : cases) EXPECT_EQ(demo::latin1Of(utf8), latin1) << utf8;
}

// The library's default place follows the XDG base directories.
TEST(DemoLibrary, DefaultRootFollowsXdgDataHome) {
    struct Case {
        const char* xdg;
        const char* home;
        std::optional<std::string> root;
    };
    // A relative XDG_DATA_HOME is passed over as if unset, as the XDG rules ask; with no HOME
    // either there is no place to give.
    const Case cases[] = {
        {"/x/data", "/home/me", "/x/data/kelvor/demo"},
        {"relative/data", "/home/me", "/home/me/.local/share/kelvor/demo"},
        {nullptr, "/home/me", "/home/me/.local/share/kelvor/demo"},
        {nullptr, nullptr, std::nullopt},
    };
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied into strings, because a pointer from getenv may no longer be valid once setenv or
    // unsetenv has changed the variable.
    const std::optional<std::string> savedXdg =
        oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
    const std::optional<std::string> savedHome =
        oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
    auto set = [](const char* name, const char* value) {
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    };
    for (const Case& c : cases) {
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        // An EXPECT lets the loop go on after a mismatch, so the two restoring calls below are
        // still reached.
        EXPECT_EQ(demo::defaultLibraryRoot(), c.root) << (c.xdg ? c.xdg : "(unset)");
    }
    set("XDG_DATA_HOME", savedXdg ? savedXdg->c_str() : nullptr);
    set("HOME", savedHome ? savedHome->c_str() : nullptr);
}

}  // namespace
}  // namespace kelvor::test
