/*
 * Drives the command line's entry point in this same process and pins its messages, exit statuses
 * and help. A call puts the program's name before the words, turns them into an argument array and
 * lets cli::run write to the two streams it is handed. Wrong usage must give 2 and a file or
 * output failure 1, each with a single line on standard error. The test of failed output builds
 * its own call, as it needs a stream that refuses writes, and the last test covers help and
 * version, which succeed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/GeneratedLibrary.h"
#include "support/TempDir.h"
#include "support/TestDoubles.h"

namespace kelvor::test {
namespace {

// Every subcommand through the entry point, with the settings of a folder in a TempDir.
class Usage : public ::testing::Test {
  protected:
    Usage() : prog(dir.folder("prog")), library(dir, prog) {}

    CliOutcome<std::optional<int>> call(std::vector<std::string> words) const {
        // The words are taken by value because argv points into these very strings. The name goes
        // in front before any pointer is taken, as an insertion afterwards could move the strings
        // and leave the pointers dangling.
        words.insert(words.begin(), "kelvor");
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        return captureCli([&](std::ostream& out, std::ostream& err) {
            return cli::run(static_cast<int>(argv.size()), argv.data(),
                            cli::Console{out, err, prog});
        });
    }

    // dir, prog and library are initialised in this order, each from those before it, so moving
    // one would use a folder not yet made.
    TempDir dir;
    std::string prog;
    GeneratedLibrary library;
};

TEST_F(Usage, ErrorsAndFailuresAreOneLineWithTheirExitStatus) {
    // Its parent folder does not exist, so reading and writing fail with the same reason; in a
    // folder that exists, make -o could simply create the file.
    const std::string missing = dir.file("nowhere/list.kvl");
    const std::string folder = dir.folder("a folder");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string line;  // the whole of standard error
    };
    // Several rows sit on an edge: categories 0 and 21 lie just outside 1 to 20, and
    // 18446744073709551616 is 2^64, one above the largest seed. '=3' and '+1=3' fail on the form
    // N=Q, while '1=' has that form and fails on its empty quota, so the messages differ. In the
    // first make row a good quota comes before --bogus, and the option is still refused.
    const Case cases[] = {
        {{"frobnicate"},
         2,
         "kelvor: unknown command 'frobnicate' (use: scan, make, load, info, convert, spread, "
         "history; see "
         "kelvor --help)"},
        {{"make", "--quota", "1=2", "--bogus"},
         2,
         "kelvor make: unknown option '--bogus' (see kelvor make --help)"},
        {{"make", "--quota"},
         2,
         "kelvor make: --quota needs an argument N=Q (see kelvor make --help)"},
        {{"make", "--quota", "0=3"},
         2,
         "kelvor make: --quota '0=3': category 0 is outside 1 to 20 (see kelvor make --help)"},
        {{"make", "--quota", "21=3"},
         2,
         "kelvor make: --quota '21=3': category 21 is outside 1 to 20 (see kelvor make --help)"},
        {{"make", "--quota", "3"},
         2,
         "kelvor make: --quota '3' is not N=Q (see kelvor make --help)"},
        {{"make", "--quota", "=3"},
         2,
         "kelvor make: --quota '=3' is not N=Q (see kelvor make --help)"},
        {{"make", "--quota", "+1=3"},
         2,
         "kelvor make: --quota '+1=3' is not N=Q (see kelvor make --help)"},
        {{"make", "--quota", "1=abc"},
         2,
         "kelvor make: --quota '1=abc': 'abc' is neither a number nor a time such as 45m or 1h30m "
         "(see kelvor make --help)"},
        {{"make", "--quota", "1="},
         2,
         "kelvor make: --quota '1=': '' is neither a number nor a time such as 45m or 1h30m (see "
         "kelvor make --help)"},
        {{"make", "--all", "many"},
         2,
         "kelvor make: --all 'many' is neither a number nor a time such as 45m or 1h30m (see "
         "kelvor make --help)"},
        {{"make", "--all", "2", "--seed", "-1"},
         2,
         "kelvor make: --seed '-1' is not a whole number from 0 to 2^64-1 (see kelvor make "
         "--help)"},
        {{"make", "--all", "2", "--seed", "18446744073709551616"},
         2,
         "kelvor make: --seed '18446744073709551616' is not a whole number from 0 to 2^64-1 (see "
         "kelvor make --help)"},
        {{"make", "--all", "2", "-o"},
         2,
         "kelvor make: -o needs an argument FILE (see kelvor make --help)"},
        {{"make", "--all", "2", "-o", ""},
         2,
         "kelvor make: -o needs a file name (see kelvor make --help)"},
        {{"make", "--seed", "4"},
         2,
         "kelvor make: no quota given (--quota N=Q or --all Q) (see kelvor make --help)"},
        {{"make", "--all", "2", "extra"},
         2,
         "kelvor make: unexpected argument 'extra' (see kelvor make --help)"},
        {{"make", "--all", "2", "--shake", "--spread"},
         2,
         "kelvor make: --shake and --spread each order the whole playlist: give one (see kelvor "
         "make --help)"},
        {{"make", "--all", "2", "--history"},
         2,
         "kelvor make: --history needs an argument FILE (see kelvor make --help)"},
        {{"make", "--all", "2", "--history", ""},
         2,
         "kelvor make: --history needs a file name (see kelvor make --help)"},
        {{"spread"}, 2, "kelvor spread: no file given (see kelvor spread --help)"},
        {{"spread", "in.kvl"}, 2, "kelvor spread: needs IN and OUT (see kelvor spread --help)"},
        {{"spread", "in.kvl", "out.kvl", "more.kvl"},
         2,
         "kelvor spread: needs IN and OUT (see kelvor spread --help)"},
        {{"spread", "--seed", "x", "in.kvl", "out.kvl"},
         2,
         "kelvor spread: --seed 'x' is not a whole number from 0 to 2^64-1 (see kelvor spread "
         "--help)"},
        {{"spread", "--shake", "in.kvl", "out.kvl"},
         2,
         "kelvor spread: unknown option '--shake' (see kelvor spread --help)"},
        {{"load"}, 2, "kelvor load: no file given (see kelvor load --help)"},
        {{"load", "--json", "x.kvl"},
         2,
         "kelvor load: unknown option '--json' (see kelvor load --help)"},
        {{"scan", "--filter"},
         2,
         "kelvor scan: --filter needs an argument TEXT (see kelvor scan --help)"},
        // An argument is echoed through the escape rule: a file named "-\e[2J.kvl" given
        // by a shell's *.kvl does not clear the screen.
        {{"load", "-\x1B[2J.kvl"},
         2,
         "kelvor load: unknown option '-\\x1B[2J.kvl' (see kelvor load --help)"},
        {{"frob\x9B"
          "2J"},
         2,
         "kelvor: unknown command 'frob\\x9B2J' (use: scan, make, load, info, convert, spread, "
         "history; "
         "see kelvor --help)"},
        {{"info",
          "-\xE2\x80\xAE"
          "x"},
         2,
         "kelvor info: unknown option '-\\u{202E}x' (see kelvor info --help)"},
        {{"info"}, 2, "kelvor info: no file given (see kelvor info --help)"},
        {{"make", "--all",
          "\xC2\x9B"
          "1"},
         2,
         "kelvor make: --all '\\u{009B}1' is neither a number nor a time such as 45m or 1h30m (see "
         "kelvor make --help)"},
        // Files that cannot be read or written.
        {{"load", missing},
         1,
         "kelvor load: KELVOR - Load a Playlist: " + missing + ": No such file or directory"},
        {{"load", dir.file("\x1B[2J\nx.kvl")},
         1,
         "kelvor load: KELVOR - Load a Playlist: " + dir.file("\\x1B[2J\\nx.kvl") +
             ": No such file or directory"},
        {{"load", folder},
         1,
         "kelvor load: KELVOR - Load a Playlist: " + folder + ": Is a directory"},
        {{"make", "--all", "1", "-o", missing},
         1,
         "kelvor make: KELVOR - Save this Playlist: " + missing + ": No such file or directory"},
        {{"make", "--all", "1", "-o", folder},
         1,
         "kelvor make: KELVOR - Save this Playlist: " + folder + ": Is a directory"},
        {{"spread", missing, dir.file("out.kvl")},
         1,
         "kelvor spread: KELVOR - Load a Playlist: " + missing + ": No such file or directory"},
        // Nothing to write: the file is not emptied.
        {{"make", "--quota", "3=4", "-o", dir.file("empty.kvl")},
         1,
         "kelvor make: KELVOR - Save this Playlist: " + dir.file("empty.kvl") +
             ": the playlist is empty; nothing written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto r = call(c.args);
        EXPECT_EQ(r.code, c.status);
        // The whole stream is compared, with one line feed at the end: a second message, or a raw
        // line feed let through from the file name that holds one, would fail here.
        EXPECT_EQ(r.err, c.line + "\n");
        // A refused or failed command leaves standard output empty, so a pipe behind it gets no
        // half result.
        EXPECT_EQ(r.out, "");
    }
}

// A stream that takes nothing, as a full disk takes nothing: each write fails with
// ENOSPC.
class FullDevice : public std::streambuf {
  protected:
    // No buffer is set, so a single character put into the stream arrives here; returning
    // end-of-file makes the ostream set its bad bit.
    int_type overflow(int_type) override {
        errno = ENOSPC;
        return traits_type::eof();
    }
    // Blocks of text take this way instead. A count of 0, less than asked for, is how the stream
    // learns of the failure.
    std::streamsize xsputn(const char*, std::streamsize) override {
        // ENOSPC is the error whose text is "No space left on device", the reason the test
        // expects; the stream itself keeps just a failed state.
        errno = ENOSPC;
        return 0;
    }
};

TEST_F(Usage, AnOutputThatCannotBeWrittenIsOneLineWithTheReasonAndExitOne) {
    const std::string list = dir.write("list.kvl", library.songs.front().path + "\r\n");
    // Each of these has something to print on standard output, make too since it is given no -o;
    // help and version are held to the same rule as the commands.
    const std::vector<std::string> cases[] = {
        {"info", library.songs.front().path},
        {"info", "--json", library.songs.front().path},
        {"load", list},
        {"scan"},
        {"scan", "--list"},
        {"scan", "--null"},
        {"make", "--all", "2", "--seed", "1"},
        {"make", "--help"},
        {"--help"},
        {"--version"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        // Built by hand and not through call, which would supply its own streams; here out must be
        // the refusing one while err stays readable.
        std::vector<std::string> words = args;
        words.insert(words.begin(), "kelvor");
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        FullDevice full;
        std::ostream out(&full);
        std::ostringstream err;
        const auto code =
            cli::run(static_cast<int>(argv.size()), argv.data(), cli::Console{out, err, prog});
        EXPECT_EQ(code, 1);
        // A command's messages carry its name, so scan --list gives "kelvor scan", while --help
        // and --version have no command and give "kelvor" alone.
        const std::string command =
            args.front().starts_with("--") ? "kelvor" : "kelvor " + args.front();
        EXPECT_EQ(err.str(),
                  command + ": standard output: cannot be written: No space left on device\n");
    }
}

TEST_F(Usage, HelpAndVersionGoToStandardOutput) {
    for (const char* command : {"scan", "make", "load", "info", "convert", "spread"}) {
        for (const char* word : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(command) + " " + word);
            // --help wins over what else is given, even a usage error after it.
            const auto r = call({command, word, "--bogus"});
            EXPECT_EQ(r.code, 0);
            EXPECT_EQ(r.err, "");
            // rfind with start 0 can match at the very beginning and nowhere else, so this asks
            // that the text starts with the usage line.
            EXPECT_EQ(r.out.rfind(std::string("usage: kelvor ") + command, 0), 0u) << r.out;
        }
    }
    const auto version = call({"--version"});
    EXPECT_EQ(version.code, 0);
    // Takes the first line with its line feed and leaves what follows open. Without a line feed,
    // npos + 1 wraps to 0, the piece is empty and the comparison fails.
    EXPECT_EQ(version.out.substr(0, version.out.find('\n') + 1),
              "kelvor " KELVOR_PROJECT_VERSION "\n");
    const auto help = call({"--help"});
    // The space after the name keeps a longer word with the same beginning from passing for the
    // command.
    for (const char* command : {"scan", "make", "load", "info", "convert", "spread"})
        EXPECT_NE(help.out.find(std::string("kelvor ") + command + " "), std::string::npos)
            << command;
}

}  // namespace
}  // namespace kelvor::test
