/*
 * Checks how the settings folder is chosen and which file names are accepted for it. The first
 * test makes a few real program folders, feeds settingsFolderIn a table of surroundings, and
 * compares both the folder and the reason reported for it. The second gives hasSettingsFileName
 * bare strings.
 */
#include "settings/SettingsFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "support/TempDir.h"

namespace kelvor::test {
namespace {

using Source = SettingsFolder::Source;

// The folder chosen for each set of surroundings: the program's own only when it holds
// a regular autodj.ini, then the XDG rule, then the program's folder as the last resort.
TEST(SettingsFolder, IsTheProgramsWithItsOwnFileElseTheUsersConfigFolder) {
    TempDir dir;
    const std::string withFile = dir.folder("with");
    dir.write("with/autodj.ini", "[style]\n");
    const std::string withFolder = dir.folder("folder");
    dir.folder("folder/autodj.ini");
    const std::string withFifo = dir.folder("fifo");
    // Asserted because without the FIFO this folder would be just another empty one, and its case
    // would pass without testing anything.
    ASSERT_EQ(::mkfifo(dir.file("fifo/autodj.ini").c_str(), 0644), 0);
    const std::string without = dir.folder("without");
    struct Case {
        const char* what;
        SettingsSurroundings surroundings;
        SettingsFolder expected;
    };
    // Surroundings run in the order program folder, XDG_CONFIG_HOME, HOME, named file, current
    // folder; cases that stop early leave the rest at their defaults. The /xdg, /home and /srv
    // paths are not created here, so those results come from the text alone. For example,
    // "../radio/./autodj.ini" against "/srv/cwd" becomes "/srv/radio/autodj.ini", whose folder is
    // "/srv/radio".
    const Case cases[] = {
        {"its own file wins", {withFile, "/xdg", "/home/me"}, {withFile, Source::BesideProgram}},
        {"a folder named autodj.ini is no file",
         {withFolder, "/xdg", "/home/me"},
         {"/xdg/kelvor", Source::UserConfig}},
        {"nor is a FIFO", {withFifo, "/xdg", "/home/me"}, {"/xdg/kelvor", Source::UserConfig}},
        {"XDG_CONFIG_HOME", {without, "/xdg/", "/home/me"}, {"/xdg/kelvor", Source::UserConfig}},
        {"an empty one is not set",
         {without, "", "/home/me"},
         {"/home/me/.config/kelvor", Source::UserConfig}},
        {"a relative one is ignored",
         {without, "xdg", "/home/me/"},
         {"/home/me/.config/kelvor", Source::UserConfig}},
        {"HOME at the root", {without, std::nullopt, "/"}, {"/.config/kelvor", Source::UserConfig}},
        {"neither variable",
         {without, std::nullopt, std::nullopt},
         {without, Source::BesideProgram}},
        {"a relative HOME", {without, std::nullopt, "me"}, {without, Source::BesideProgram}},
        {"a named file wins over its own",
         {withFile, "/xdg", "/home/me", "/srv/radio/autodj.ini", "/cwd"},
         {"/srv/radio", Source::Named}},
        {"a relative one is taken against the current folder, without . or ..",
         {without, "/xdg", "/home/me", "../radio/./autodj.ini", "/srv/cwd"},
         {"/srv/radio", Source::Named}},
        {"one in the current folder",
         {without, "/xdg", "/h", "autodj.ini", "/srv"},
         {"/srv", Source::Named}},
        {"an empty one is not set",
         {without, "/xdg", "/home/me", "", "/cwd"},
         {"/xdg/kelvor", Source::UserConfig}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SettingsFolder found = settingsFolderIn(c.surroundings);
        EXPECT_EQ(found.folder, c.expected.folder);
        // BesideProgram is expected both when the program's file is found and as the last resort,
        // so the source alone does not say that a file exists.
        EXPECT_EQ(found.source, c.expected.source);
    }
}

TEST(SettingsFolder, ANamedFileMustBeCalledAutodjIni) {
    // A trailing slash is tolerated, so "a/autodj.ini/" still counts.
    for (const char* name :
         {"autodj.ini", "/srv/radio/autodj.ini", "a/autodj.ini/", "./autodj.ini"})
        EXPECT_TRUE(hasSettingsFileName(name)) << name;
    // "/srv/autodj.ini/.." is refused because its last part is "..", which leads back to /srv.
    // Case must match too.
    for (const char* name : {"station.ini", "/srv/autodj.ini/..", "AUTODJ.INI", "/"})
        EXPECT_FALSE(hasSettingsFileName(name)) << name;
}

}  // namespace
}  // namespace kelvor::test
