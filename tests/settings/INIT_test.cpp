/*
 * Exercises the two settings readers against real files in temporary folders and compares the
 * strings that come back. ReadStyleSetting is answered from autodj.ini and ReadCueSetting from
 * CUE/cue.ini, and for both a missing file, section or key is expected to give an empty string.
 * The snapshot helper lets a test show that a lookup left the folder as it was, and
 * CurrentDirectory moves the process to show that the working directory plays no part. The last
 * test goes one level lower, to ReadProfileString with its default and size.
 */
#include "settings/INIT.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "settings/ProfileString.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

namespace fs = std::filesystem;

// Every entry below root with its kind, size and modification time.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    // Sorted by path, so two snapshots compare equal whatever order the folder is walked in.
    // Access times are left out, since merely reading a file may change them.
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // lstat describes a link itself rather than its target, so replacing a link would show up
        // too.
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        entries[entry.path().string()] =
            std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
            std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    }
    return entries;
}

// Moves to another folder for the length of a scope.
class CurrentDirectory {
  public:
    explicit CurrentDirectory(const fs::path& to) : previous_(fs::current_path()) {
        fs::current_path(to);
    }
    // Uses the error_code overload because an exception leaving a destructor would end the
    // process.
    ~CurrentDirectory() {
        std::error_code ec;
        fs::current_path(previous_, ec);
    }

  private:
    fs::path previous_;
};

TEST(Settings, ReadsBothFilesBesideTheProgram) {
    test::TempDir program;
    // The section is asked for as "style" below, so its case must not matter. The second entry
    // shows that spaces around the key and value, the quotes and the CR are all dropped.
    program.write("autodj.ini", "[STYLE]\r\n1=D:\\Music\\Rock\r\n2 = \"/music/jazz\" \r\n");
    program.write("CUE/cue.ini", "[cue]\nSong One=yes\nSong Two=\n");

    EXPECT_EQ(ReadStyleSetting("style", "1", program.path()), "D:\\Music\\Rock");
    EXPECT_EQ(ReadStyleSetting("style", "2", program.path()), "/music/jazz");
    EXPECT_EQ(ReadStyleSetting("style", "3", program.path()), "");
    EXPECT_EQ(ReadCueSetting("cue", "song one", program.path()), "yes");
    // A key with an empty value reads the same as a key that is absent, so callers cannot tell the
    // two apart.
    EXPECT_EQ(ReadCueSetting("cue", "Song Two", program.path()), "");
    // Each reader keeps to its own file.
    EXPECT_EQ(ReadCueSetting("style", "1", program.path()), "");
    EXPECT_EQ(ReadStyleSetting("cue", "Song One", program.path()), "");
}

TEST(Settings, FileNamesAreExactCase) {
    test::TempDir program;
    // Unlike section and key names, file names must match exactly. The two cue files each get one
    // part wrong: first the folder, then the file.
    program.write("AUTODJ.INI", "[style]\n1=x\n");
    program.write("cue/cue.ini", "[cue]\nsong=x\n");
    program.write("CUE/CUE.INI", "[cue]\nsong=x\n");
    EXPECT_EQ(ReadStyleSetting("style", "1", program.path()), "");
    EXPECT_EQ(ReadCueSetting("cue", "song", program.path()), "");
}

TEST(Settings, ValueOf300CharactersComesBackAsFirst254) {
    test::TempDir program;
    const std::string value(300, 'p');
    program.write("autodj.ini", "[style]\n1=" + value + "\n");
    // The value is cut at the limit without an error, and the surplus is not carried anywhere.
    EXPECT_EQ(ReadStyleSetting("style", "1", program.path()), value.substr(0, kSettingMaxLength));
}

TEST(Settings, EveryLookupEmptyWithoutFiles) {
    test::TempDir program;
    for (int slot = 1; slot <= 20; ++slot) {
        EXPECT_EQ(ReadStyleSetting("style", std::to_string(slot), program.path()), "");
    }
    EXPECT_EQ(ReadCueSetting("cue", "song", program.path()), "");
    EXPECT_EQ(ReadStyleSetting("style", "1", program.path() + "/no-such-folder"), "");
}

TEST(Settings, SomethingOtherThanAFileGivesEmpty) {
    test::TempDir program;
    // A folder where the file should be, with a file inside that would match.
    program.write("autodj.ini/autodj.ini", "[style]\n1=x\n");
    // A FIFO must not stall the reader.
    program.folder("CUE");
    // Opening a FIFO for reading normally blocks until a writer appears, so a reader that just
    // opened it would hang here. The assertion matters: without the FIFO the lookup would come
    // back empty merely because nothing is there.
    ASSERT_EQ(::mkfifo(program.file("CUE/cue.ini").c_str(), 0644), 0);
    EXPECT_EQ(ReadStyleSetting("style", "1", program.path()), "");
    EXPECT_EQ(ReadCueSetting("cue", "song", program.path()), "");

    // A dangling link, and a path that runs through a file.
    test::TempDir other;
    // The first argument is the target, which is never created, so autodj.ini exists as a link but
    // cannot be opened.
    fs::create_symlink(other.file("gone.ini"), other.file("autodj.ini"));
    EXPECT_EQ(ReadStyleSetting("style", "1", other.path()), "");
    other.write("file", "[style]\n1=x\n");
    // The lookup becomes <folder>/file/autodj.ini, which fails because "file" is not a folder,
    // even though its content would match.
    EXPECT_EQ(ReadStyleSetting("style", "1", other.path() + "/file"), "");
}

TEST(Settings, FollowsALinkToAFile) {
    test::TempDir program;
    program.write("real.ini", "[style]\n1=/linked\n");
    fs::create_symlink(program.file("real.ini"), program.file("autodj.ini"));
    EXPECT_EQ(ReadStyleSetting("style", "1", program.path()), "/linked");
}

TEST(Settings, BadFilesNeverBreakALookup) {
    struct BadFile {
        const char* name;
        std::string bytes;
        std::string expectedFor1;
    };
    using namespace std::string_literals;
    // The s suffix keeps embedded NULs, where a plain literal would end at the first one. "\x7F"
    // stands apart from "ELF" because E is a hex digit and would be read into the escape. In "nul
    // byte" the value stops at the NUL, giving "/a". In "megabyte line" 1,048,576 characters
    // without an equals sign must not hide the entry after them.
    const BadFile files[] = {
        {"empty", "", ""},
        {"binary",
         "\x7F"
         "ELF\x02\x01\x01\0\0\0\xFF\xFE\r\x80\x81[=]\n"s,
         ""},
        {"nul byte", "[style]\n1=/a\0/b\n2=c\n"s, "/a"},
        {"megabyte line", "[style]\n" + std::string(1 << 20, 'm') + "\n1=ok", "ok"},
        {"no trailing end", "[style]\n1=last", "last"},
        {"unclosed header", "[style\n1=x\n", ""},
    };
    for (const BadFile& file : files) {
        SCOPED_TRACE(file.name);
        test::TempDir program;
        program.write("autodj.ini", file.bytes);
        program.write("CUE/cue.ini", file.bytes);
        // Taken after both writes and before the first lookup, so a difference can only come from
        // the lookups.
        const auto before = snapshot(program.path());
        EXPECT_EQ(ReadStyleSetting("style", "1", program.path()), file.expectedFor1);
        // Both files hold the same bytes, so the two readers must agree on the same section and
        // key.
        EXPECT_EQ(ReadCueSetting("style", "1", program.path()), file.expectedFor1);
        EXPECT_EQ(ReadStyleSetting("style", "99", program.path()), "");
        EXPECT_EQ(ReadCueSetting("cue", "song", program.path()), "");
        EXPECT_EQ(snapshot(program.path()), before) << "a lookup changed the folder";
    }
}

TEST(Settings, AnEditBetweenTwoCallsIsSeen) {
    test::TempDir program;
    program.write("autodj.ini", "[style]\n1=/before\n");
    program.write("CUE/cue.ini", "[cue]\nsong=yes\n");
    EXPECT_EQ(ReadStyleSetting("style", "1", program.path()), "/before");
    EXPECT_EQ(ReadCueSetting("cue", "song", program.path()), "yes");

    // Rewritten in place between lookups: a reader that kept the earlier content would still
    // answer "/before" and "yes".
    program.write("autodj.ini", "[style]\n1=/after\n");
    program.write("CUE/cue.ini", "[cue]\nsong=\n");
    EXPECT_EQ(ReadStyleSetting("style", "1", program.path()), "/after");
    EXPECT_EQ(ReadCueSetting("cue", "song", program.path()), "");

    fs::remove(program.file("autodj.ini"));
    EXPECT_EQ(ReadStyleSetting("style", "1", program.path()), "");
}

TEST(Settings, UsesTheGivenFolderNotTheCurrentDirectory) {
    test::TempDir program;
    test::TempDir elsewhere;
    program.write("autodj.ini", "[style]\n1=/from-program\n");
    program.write("CUE/cue.ini", "[cue]\nsong=program\n");
    elsewhere.write("autodj.ini", "[style]\n1=/from-cwd\n2=/only-cwd\n");
    elsewhere.write("CUE/cue.ini", "[cue]\nsong=cwd\nother=cwd\n");

    // Declared after both temporary folders, so it is destroyed first and the process has left
    // "elsewhere" before that folder is removed.
    CurrentDirectory cwd(elsewhere.path());
    EXPECT_EQ(ReadStyleSetting("style", "1", program.path()), "/from-program");
    // Key 2 exists only in the current directory's file, so falling back to that file for a
    // missing key would show up here.
    EXPECT_EQ(ReadStyleSetting("style", "2", program.path()), "");
    EXPECT_EQ(ReadCueSetting("cue", "song", program.path()), "program");
    EXPECT_EQ(ReadCueSetting("cue", "other", program.path()), "");
}

TEST(Settings, DefaultFolderIsTheSettingsFolderNotTheCurrentDirectory) {
    test::TempDir elsewhere;
    elsewhere.write("autodj.ini", "[style]\n1=/from-cwd-7f3a\n");
    elsewhere.write("CUE/cue.ini", "[cue]\nsong=from-cwd-7f3a\n");
    const std::string settings = settingsFolder().folder;
    // If the two folders were the same, the checks below would mean nothing. weakly_canonical is
    // used for the settings folder because it need not exist, whereas canonical requires an
    // existing path.
    ASSERT_NE(fs::weakly_canonical(settings), fs::canonical(elsewhere.path()));

    CurrentDirectory cwd(elsewhere.path());
    // The real settings folder may hold anything on the machine running this, so only the
    // distinctive planted value can be ruled out.
    EXPECT_NE(ReadStyleSetting("style", "1"), "/from-cwd-7f3a");
    EXPECT_NE(ReadCueSetting("cue", "song"), "from-cwd-7f3a");
    EXPECT_EQ(ReadStyleSetting("style", "1"), ReadStyleSetting("style", "1", settings));
}

TEST(ReadProfileString, CutsTheDefaultWhenTheFileIsMissing) {
    test::TempDir folder;
    // The size counts one place for a terminator: 4 leaves three characters, so "default" becomes
    // "def" and, below, "value" becomes "val". The default is cut just like a value read from the
    // file.
    EXPECT_EQ(ReadProfileString(folder.path() + "/none.ini", "s", "k", "default", 4), "def");
    folder.write("x.ini", "[s]\nk=value\n");
    EXPECT_EQ(ReadProfileString(folder.path() + "/x.ini", "s", "k", "default", 4), "val");
    EXPECT_EQ(ReadProfileString(folder.path() + "/x.ini", "s", "j", "default", 255), "default");
}

}  // namespace
}  // namespace kelvor::test
