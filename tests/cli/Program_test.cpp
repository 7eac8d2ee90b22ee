/*
 * Checks the real `kelvor` binary from outside, by what `ldd` lists for it, its exit status, its
 * standard error and the files a run leaves. The first two tests cover the libraries it loads and
 * a standard output that takes no bytes. The WindowStart tests put a shell script beside a copied
 * binary, where the window program is looked for, then read what the script recorded or how its
 * absence is reported.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/GeneratedLibrary.h"
#include "cli/ProgramCopy.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

// The shared objects the program loads, as the dynamic loader resolves them: a GUI
// toolkit pulled in by any of them shows here too.
TEST(Program, LoadsNoGuiToolkit) {
    TempDir dir;
    const std::string listing = dir.file("ldd.txt");
    const std::string command = "ldd '" KELVOR_BINARY "' > '" + listing + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << contentOf(listing);
    const std::string libraries = contentOf(listing);
    // Proves the listing is a real one: an empty text would pass every search for a toolkit below.
    ASSERT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
    for (const char* toolkit : {"libQt", "libgtk", "libX11", "libwayland", "libGL"})
        EXPECT_EQ(libraries.find(toolkit), std::string::npos) << toolkit << " in\n" << libraries;
}

// Standard output on a full disk: the real stream's failure is told with its reason.
TEST(Program, AFullStandardOutputIsOneLineWithTheReason) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    TempDir dir;
    const ProgramCopy program(dir, "app");
    const GeneratedLibrary library(dir, program.folder());
    const std::string list = dir.write("list.kvl", library.songs.front().path + "\r\n");
    const std::vector<std::vector<std::string>> cases = {
        {"info", library.songs.front().path},
        {"load", list},
        {"scan", "--list"},
        {"make", "--all", "3"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.front());
        std::string command = ProgramCopy::quoted(program.binary());
        for (const std::string& a : args) command += " " + ProgramCopy::quoted(a);
        // The redirection is why the command is built here: ProgramCopy::run reads standard output
        // through a pipe, which would never report a full disk.
        command += " > /dev/full 2> " + ProgramCopy::quoted(dir.file("err.txt"));
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(contentOf(dir.file("err.txt")),
                  "kelvor " + args.front() +
                      ": standard output: cannot be written: No space left on device\n");
    }
}

// Without a subcommand `kelvor` becomes the window program of its own folder, with the
// same arguments; a stand-in that writes its arguments shows what it was given.
class WindowStart : public ::testing::Test {
  protected:
    WindowStart() : program(dir, "app") {
        // The script writes its own path, then each argument in brackets on its own line, so an
        // empty argument still shows as [] and "a b" stays one. Its exit status 7 differs from the
        // decoy's 9.
        const std::string standIn = dir.write(
            "app/kelvor-window",
            "#!/bin/sh\n"
            "{ printf '%s\\n' \"$0\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > \"" +
                dir.file("window-args") + "\"\nexit 7\n");
        std::filesystem::permissions(standIn, std::filesystem::perms::owner_all);
        // One that PATH would find first must not be the one started.
        const std::string decoy = dir.write("bin/kelvor-window", "#!/bin/sh\nexit 9\n");
        // The decoy must be executable too, or a PATH search would pass over it and the test could
        // not tell.
        std::filesystem::permissions(decoy, std::filesystem::perms::owner_all);
    }

    // Declared before `program`, which is built from it and keeps a reference to it.
    TempDir dir;
    ProgramCopy program;
};

TEST_F(WindowStart, NoSubcommandOrToolkitOptionsStartTheWindowBesideIt) {
    struct Case {
        std::vector<std::string> args;
        std::string recorded;
    };
    const Case cases[] = {
        {{}, ""},
        {{"-style", "fusion"}, "[-style]\n[fusion]\n"},
        {{"-platform", "offscreen", "a b", ""}, "[-platform]\n[offscreen]\n[a b]\n[]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // Drops the record of the case before, which could otherwise pass for this one's. On the
        // first pass there is none, and remove() just returns false.
        std::filesystem::remove(dir.file("window-args"));
        std::string full = "PATH=" + ProgramCopy::quoted(dir.file("bin")) + ":/usr/bin:/bin " +
                           ProgramCopy::quoted(program.binary());
        for (const std::string& a : c.args) full += " " + ProgramCopy::quoted(a);
        const int status = std::system(full.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 7) << "the window program's own exit status";
        EXPECT_EQ(contentOf(dir.file("window-args")),
                  program.folder() + "/kelvor-window\n" + c.recorded);
    }
}

TEST_F(WindowStart, AMissingWindowProgramIsOneLineAndExitOne) {
    // Takes away the script the fixture wrote; the decoy stays in bin, but this run does not put
    // that folder on PATH.
    std::filesystem::remove(program.folder() + "/kelvor-window");
    const ProgramCopy::Run r = program.run({});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kelvor: cannot start the window program " + program.folder() +
                         "/kelvor-window: No such file or directory\n");
}

}  // namespace
}  // namespace kelvor::test
