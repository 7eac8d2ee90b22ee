/*
 * Checks the style and cue settings readers against real files in temporary folders passed as the
 * program's folder. A test writes autodj.ini or CUE/cue.ini, asks for a value and compares it;
 * missing files, sections and keys give an empty string. Helper classes clean up in their
 * destructors, so a folder declared before a CurrentDirectory is removed after the working
 * directory has been moved back out of it.
 */
#include "settings/INIT.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "settings/ProfileString.h"

namespace kelvor {
namespace {

namespace fs = std::filesystem;

// A fresh folder that stands in for the program's folder.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "kelvor-settings-XXXXXX").string();
        // mkdtemp replaces the X's in the buffer itself, so pattern holds the real folder name
        // afterwards and needs to be a writable string.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        // The error_code overload reports failure without throwing, and an exception leaving a
        // destructor would end the test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

    void write(const fs::path& relative, const std::string& bytes) const {
        const fs::path full = path_ / relative;
        // Creates CUE for "CUE/cue.ini", and for a plain name finds the folder already there. The
        // binary mode below keeps CR LF and NUL bytes as given, and the stream closes on return,
        // so a lookup right after sees all the bytes.
        fs::create_directories(full.parent_path());
        std::ofstream out(full, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

  private:
    fs::path path_;
};

// Every entry below root with its kind, size and modification time.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // lstat describes a link itself instead of the file it points to.
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        // The strings are only compared for equality, so the nanoseconds need no padding. The
        // access time is left out because merely reading a file may change it.
        entries[entry.path().string()] =
            std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
            std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    }
    return entries;
}

// Moves to another folder for the length of a scope.
class CurrentDirectory {
  public:
    // The old folder is stored before the move, since the initializer runs ahead of the body. The
    // working directory belongs to the whole process, so any code running in this scope sees the
    // change.
    explicit CurrentDirectory(const fs::path& to) : previous_(fs::current_path()) {
        fs::current_path(to);
    }
    ~CurrentDirectory() {
        std::error_code ec;
        fs::current_path(previous_, ec);
    }

  private:
    fs::path previous_;
};

TEST(Settings, ReadsBothFilesBesideTheProgram) {
    TempFolder program;
    // Covers three rules at once: section names ignore case, blanks around the value go, and then
    // one pair of quotes goes. The second line ends in a blank after its closing quote, so
    // trimming has to come before the quotes are removed.
    program.write("autodj.ini", "[STYLE]\r\n1=D:\\Music\\Rock\r\n2 = \"/music/jazz\" \r\n");
    program.write("CUE/cue.ini", "[cue]\nSong One=yes\nSong Two=\n");

    EXPECT_EQ(ReadStyleSetting("style", "1", program.str()), "D:\\Music\\Rock");
    EXPECT_EQ(ReadStyleSetting("style", "2", program.str()), "/music/jazz");
    EXPECT_EQ(ReadStyleSetting("style", "3", program.str()), "");
    EXPECT_EQ(ReadCueSetting("cue", "song one", program.str()), "yes");
    EXPECT_EQ(ReadCueSetting("cue", "Song Two", program.str()), "");
    // Each reader keeps to its own file.
    EXPECT_EQ(ReadCueSetting("style", "1", program.str()), "");
    EXPECT_EQ(ReadStyleSetting("cue", "Song One", program.str()), "");
}

TEST(Settings, FileNamesAreExactCase) {
    TempFolder program;
    // None of these names matches autodj.ini or CUE/cue.ini exactly. The test needs a file system
    // that tells case apart; elsewhere the files would be found under the wrong case.
    program.write("AUTODJ.INI", "[style]\n1=x\n");
    program.write("cue/cue.ini", "[cue]\nsong=x\n");
    program.write("CUE/CUE.INI", "[cue]\nsong=x\n");
    EXPECT_EQ(ReadStyleSetting("style", "1", program.str()), "");
    EXPECT_EQ(ReadCueSetting("cue", "song", program.str()), "");
}

TEST(Settings, ValueOf300CharactersComesBackAsFirst254) {
    TempFolder program;
    const std::string value(300, 'p');
    program.write("autodj.ini", "[style]\n1=" + value + "\n");
    // Expects the front of the value with the tail dropped, not an empty string or an error.
    EXPECT_EQ(ReadStyleSetting("style", "1", program.str()), value.substr(0, kSettingMaxLength));
}

TEST(Settings, EveryLookupEmptyWithoutFiles) {
    TempFolder program;
    for (int slot = 1; slot <= 20; ++slot) {
        EXPECT_EQ(ReadStyleSetting("style", std::to_string(slot), program.str()), "");
    }
    EXPECT_EQ(ReadCueSetting("cue", "song", program.str()), "");
    EXPECT_EQ(ReadStyleSetting("style", "1", program.str() + "/no-such-folder"), "");
}

TEST(Settings, SomethingOtherThanAFileGivesEmpty) {
    TempFolder program;
    // A folder where the file should be, with a file inside that would match.
    program.write("autodj.ini/autodj.ini", "[style]\n1=x\n");
    // A FIFO must not stall the reader.
    fs::create_directories(program.path() / "CUE");
    // Opening a FIFO for reading normally blocks until someone opens it for writing. Nobody does
    // here, so a plain blocking open would hang the test.
    ASSERT_EQ(::mkfifo((program.path() / "CUE" / "cue.ini").c_str(), 0644), 0);
    EXPECT_EQ(ReadStyleSetting("style", "1", program.str()), "");
    EXPECT_EQ(ReadCueSetting("cue", "song", program.str()), "");

    // A dangling link, and a path that runs through a file.
    TempFolder other;
    // The first argument is the target and the second the link. gone.ini is never created, so
    // autodj.ini exists as a link that leads nowhere.
    fs::create_symlink(other.path() / "gone.ini", other.path() / "autodj.ini");
    EXPECT_EQ(ReadStyleSetting("style", "1", other.str()), "");
    other.write("file", "[style]\n1=x\n");
    EXPECT_EQ(ReadStyleSetting("style", "1", other.str() + "/file"), "");
}

TEST(Settings, FollowsALinkToAFile) {
    TempFolder program;
    program.write("real.ini", "[style]\n1=/linked\n");
    fs::create_symlink(program.path() / "real.ini", program.path() / "autodj.ini");
    EXPECT_EQ(ReadStyleSetting("style", "1", program.str()), "/linked");
}

TEST(Settings, BadFilesNeverBreakALookup) {
    struct BadFile {
        const char* name;
        std::string bytes;
        std::string expectedFor1;
    };
    using namespace std::string_literals;
    // The s suffix keeps the bytes after a NUL, which a plain literal would lose on its way into
    // std::string. "\x7F" stands apart from "ELF" because a hex escape would swallow the E as
    // another digit. In the NUL case the value ends at the NUL, so "/a\0/b" gives "/a".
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
        TempFolder program;
        program.write("autodj.ini", file.bytes);
        program.write("CUE/cue.ini", file.bytes);
        // Taken after both files are written and before the first lookup, so any difference at the
        // end comes from the lookups.
        const auto before = snapshot(program.path());
        EXPECT_EQ(ReadStyleSetting("style", "1", program.str()), file.expectedFor1);
        EXPECT_EQ(ReadCueSetting("style", "1", program.str()), file.expectedFor1);
        EXPECT_EQ(ReadStyleSetting("style", "99", program.str()), "");
        EXPECT_EQ(ReadCueSetting("cue", "song", program.str()), "");
        EXPECT_EQ(snapshot(program.path()), before) << "a lookup changed the folder";
    }
}

TEST(Settings, AnEditBetweenTwoCallsIsSeen) {
    TempFolder program;
    program.write("autodj.ini", "[style]\n1=/before\n");
    program.write("CUE/cue.ini", "[cue]\nsong=yes\n");
    EXPECT_EQ(ReadStyleSetting("style", "1", program.str()), "/before");
    EXPECT_EQ(ReadCueSetting("cue", "song", program.str()), "yes");

    // A value kept from the first call would still say "/before" here. The cue value goes from
    // "yes" to empty, and removing autodj.ini further down must also take effect at once.
    program.write("autodj.ini", "[style]\n1=/after\n");
    program.write("CUE/cue.ini", "[cue]\nsong=\n");
    EXPECT_EQ(ReadStyleSetting("style", "1", program.str()), "/after");
    EXPECT_EQ(ReadCueSetting("cue", "song", program.str()), "");

    fs::remove(program.path() / "autodj.ini");
    EXPECT_EQ(ReadStyleSetting("style", "1", program.str()), "");
}

TEST(Settings, UsesTheGivenFolderNotTheCurrentDirectory) {
    TempFolder program;
    TempFolder elsewhere;
    program.write("autodj.ini", "[style]\n1=/from-program\n");
    program.write("CUE/cue.ini", "[cue]\nsong=program\n");
    // Key 2 and the key "other" exist only in the current directory's files. A reader that fell
    // back to that folder would pass the checks on shared keys but fail on these.
    elsewhere.write("autodj.ini", "[style]\n1=/from-cwd\n2=/only-cwd\n");
    elsewhere.write("CUE/cue.ini", "[cue]\nsong=cwd\nother=cwd\n");

    CurrentDirectory cwd(elsewhere.path());
    EXPECT_EQ(ReadStyleSetting("style", "1", program.str()), "/from-program");
    EXPECT_EQ(ReadStyleSetting("style", "2", program.str()), "");
    EXPECT_EQ(ReadCueSetting("cue", "song", program.str()), "program");
    EXPECT_EQ(ReadCueSetting("cue", "other", program.str()), "");
}

TEST(Settings, DefaultFolderIsTheExecutablesNotTheCurrentDirectory) {
    TempFolder elsewhere;
    elsewhere.write("autodj.ini", "[style]\n1=/from-cwd-7f3a\n");
    elsewhere.write("CUE/cue.ini", "[cue]\nsong=from-cwd-7f3a\n");
    // If the two folders were the same, finding the value would be correct and the checks below
    // would mean nothing. canonical resolves links, so two spellings of one folder count as equal.
    ASSERT_NE(fs::canonical(programFolder()), fs::canonical(elsewhere.path()));

    CurrentDirectory cwd(elsewhere.path());
    // The test does not control what lies beside the executable, so it rules out the odd value
    // planted here instead of expecting an empty string. The last check then ties the default
    // argument to programFolder().
    EXPECT_NE(ReadStyleSetting("style", "1"), "/from-cwd-7f3a");
    EXPECT_NE(ReadCueSetting("cue", "song"), "from-cwd-7f3a");
    EXPECT_EQ(ReadStyleSetting("style", "1"), ReadStyleSetting("style", "1", programFolder()));
}

TEST(ReadProfileString, CutsTheDefaultWhenTheFileIsMissing) {
    TempFolder folder;
    // The size counts a terminator, so 4 leaves room for three characters: "default" becomes "def"
    // and, below, "value" becomes "val".
    EXPECT_EQ(ReadProfileString(folder.str() + "/none.ini", "s", "k", "default", 4), "def");
    folder.write("x.ini", "[s]\nk=value\n");
    EXPECT_EQ(ReadProfileString(folder.str() + "/x.ini", "s", "k", "default", 4), "val");
    EXPECT_EQ(ReadProfileString(folder.str() + "/x.ini", "s", "j", "default", 255), "default");
}

}  // namespace
}  // namespace kelvor
