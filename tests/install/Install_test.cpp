/*
 * Installs the finished build into a temporary prefix before each test, then inspects the result:
 * the programs and the link to them, the settings file the linked program picks up, the desktop
 * entry with its icon and metainfo, and a table of files that are each handed to a validator.
 * External commands go through one helper that returns the exit status with the joined output, so
 * a failed expectation can print what the command said. Paths, the program list and the
 * application id are taken from KELVOR_ macros.
 */
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/Mp3Builder.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

namespace fs = std::filesystem;

const std::string kAppId = KELVOR_APP_ID;

// Splits the comma-separated list. For "a,b" the first comma is at 1, so start becomes 2; the next
// find gives npos, which min lowers to the size 3, and start becomes 4 and ends the loop. Because
// the loop also runs at start == size, an empty list yields one empty name and a trailing comma
// adds one.
std::vector<std::string> programs() {
    std::vector<std::string> names;
    std::string list = KELVOR_PROGRAMS;
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        names.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

// Between single quotes a POSIX shell takes every character literally except the quote itself.
// Each quote therefore closes the string, adds an escaped quote and opens a new string: it's
// becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct Ran {
    int status = -1;  // the exit status, or -1 when the command did not exit
    std::string output;
};

// Runs a shell command, its standard error joined to its output.
Ran run(const std::string& command) {
    Ran r;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    // The status is still -1 here, so a caller that expects 0 fails instead of reading an empty
    // output as success.
    if (pipe == nullptr) return r;
    char buffer[4096];
    // The pipe is drained until fread returns 0 before pclose waits, so a command with much output
    // cannot block on a full pipe.
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        r.output.append(buffer, n);
    const int status = ::pclose(pipe);
    // A shell ended by a signal has no exit status and leaves the -1 in place.
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    return r;
}

// The shell's own "command -v" only looks the name up and exits non-zero when it finds nothing, so
// the tool itself is not started.
bool haveTool(const std::string& tool) {
    return run("command -v " + shellQuoted(tool)).status == 0;
}

// A build installed into a prefix of its own.
class Installed : public ::testing::Test {
  protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test looks at a
    // half-installed prefix. The command's output becomes the failure message.
    void SetUp() override {
        const Ran install =
            run(shellQuoted(KELVOR_CMAKE) + " --install " + shellQuoted(KELVOR_BINARY_DIR) +
                " --prefix " + shellQuoted(prefix));
        ASSERT_EQ(install.status, 0) << install.output;
    }
    std::string at(const std::string& relative) const { return prefix + "/" + relative; }

    // Must stay declared before prefix, whose initialiser calls it; members are initialised in
    // declaration order.
    TempDir dir;
    std::string prefix = dir.folder("prefix");
};

TEST_F(Installed, TheProgramsSitInLibKelvorAndBinKelvorIsARelativeLinkToThem) {
    for (const std::string& name : programs()) {
        SCOPED_TRACE(name);
        const fs::path program = at("lib/kelvor/" + name);
        // symlink_status does not follow links, so a link standing where the program should be
        // fails here.
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(program)));
        EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);
    }
    const fs::path link = at("bin/kelvor");
    ASSERT_TRUE(fs::is_symlink(link));
    // The target is compared as stored. It is resolved from bin/, so the link still works after
    // the whole prefix has been moved.
    EXPECT_EQ(fs::read_symlink(link), "../lib/kelvor/kelvor");
    // Both sides are canonical because the temporary folder's own path may pass through a link.
    EXPECT_EQ(fs::canonical(link), fs::canonical(at("lib/kelvor/kelvor")));
}

// The program folder is where the link leads, not where the link lies nor the current
// folder: only the autodj.ini beside lib/kelvor/kelvor counts.
TEST_F(Installed, TheLinkedProgramReadsTheSettingsBesideTheProgramItLeadsTo) {
    const Bytes song =
        Mp3Builder().add(id3v2Tag({textFrame("TPE1", "Band")})).add(cbr128Frames(8)).bytes();
    // The right folder holds one song and the decoy two, so both the name and the count in the
    // output tell which autodj.ini was read.
    writeFile(dir.folder("music/Rock") + "/one.mp3", song);
    writeFile(dir.folder("decoy/Wrong") + "/two.mp3", song);
    writeFile(dir.file("decoy/Wrong/three.mp3"), song);
    // The prefix lies inside dir, so this writes straight into the installed tree.
    dir.write("prefix/lib/kelvor/autodj.ini", "[style]\n1=" + dir.file("music/Rock") + "\n");
    const std::string decoy = "[style]\n1=" + dir.file("decoy/Wrong") + "\n";
    dir.write("prefix/bin/autodj.ini", decoy);
    dir.write("elsewhere/autodj.ini", decoy);

    // Running from a folder with a decoy of its own covers the current folder, while the decoy in
    // prefix/bin covers the link's folder.
    const Ran scan = run("cd " + shellQuoted(dir.file("elsewhere")) + " && " +
                         shellQuoted(at("bin/kelvor")) + " scan");
    ASSERT_EQ(scan.status, 0) << scan.output;
    // Only the first line is compared. A decoy would have given the name Wrong and the count 2.
    EXPECT_EQ(scan.output.substr(0, scan.output.find('\n')), "1\tRock\t1") << scan.output;
}

TEST_F(Installed, TheDesktopEntryStartsTheLinkedProgramWithTheIcon) {
    const std::string entry = contentOf(at("share/applications/" + kAppId + ".desktop"));
    // The newlines on both sides make this match a whole line, so a longer path or extra arguments
    // would fail.
    EXPECT_NE(entry.find("\nExec=" + prefix + "/bin/kelvor\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=" + kAppId + "\n"), std::string::npos) << entry;
    const std::string metainfo = contentOf(at("share/metainfo/" + kAppId + ".metainfo.xml"));
    // The launchable id has to equal the desktop file's name, suffix included, for software
    // centres to connect the two.
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>"),
              std::string::npos);
    EXPECT_EQ(contentOf(at("share/icons/hicolor/scalable/apps/" + kAppId + ".svg")),
              contentOf(std::string(KELVOR_SOURCE_DIR) + "/data/" + kAppId + ".svg"));
}

// An installed file and the tool that validates its kind.
struct Checked {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    std::string installed;  // below the prefix
    std::string tool;
    // Goes to the shell unquoted so that it can carry several options, as "-man -ww -z" does.
    std::string arguments;  // before the file's path
    std::string source;     // below the source tree: the case applies only when it exists
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Checked.
void PrintTo(const Checked& c, std::ostream* os) {
    *os << c.installed;
}

class InstalledFile : public Installed, public ::testing::WithParamInterface<Checked> {};

TEST_P(InstalledFile, IsValidByItsTool) {
    const Checked& c = GetParam();
    // An empty source means the file must be installed in any case.
    if (!c.source.empty() && !fs::exists(std::string(KELVOR_SOURCE_DIR) + "/" + c.source)) {
        GTEST_SKIP() << c.source << " is not in the source tree";
    }
    // The file is checked before the tool is looked for, so a file that was not installed fails
    // even on a machine without the validator.
    const std::string path = at(c.installed);
    ASSERT_TRUE(fs::is_regular_file(path)) << path;
    if (!haveTool(c.tool))
        GTEST_SKIP() << c.tool << " is not installed (tools/setup.sh installs it)";
    const Ran check = run(shellQuoted(c.tool) + " " + c.arguments + " " + shellQuoted(path));
    EXPECT_EQ(check.status, 0) << check.output;
}

// The first three cases have no source condition; the last two are skipped when their source is
// absent. "bash -n" parses the completion script without running it, and "groff -z" formats the
// page without printing it.
INSTANTIATE_TEST_SUITE_P(
    Each, InstalledFile,
    ::testing::Values(Checked{"DesktopEntry", "share/applications/" + kAppId + ".desktop",
                              "desktop-file-validate", "", ""},
                      Checked{"Metainfo", "share/metainfo/" + kAppId + ".metainfo.xml",
                              "appstreamcli", "validate --no-net", ""},
                      Checked{"Icon", "share/icons/hicolor/scalable/apps/" + kAppId + ".svg",
                              "xmllint", "--noout", ""},
                      Checked{"ManPage", "share/man/man1/kelvor.1", "groff", "-man -ww -z",
                              "data/kelvor.1"},
                      Checked{"BashCompletion", "share/bash-completion/completions/kelvor", "bash",
                              "-n", "data/kelvor.bash-completion"}),
    [](const ::testing::TestParamInfo<Checked>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvor::test
