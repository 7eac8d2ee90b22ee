/*
 * Holds the manual page and the bash completion to the program's own command table, so an option
 * added in code but left out of either text fails here. One test searches both texts for the
 * table's names, one has groff report on the page, and one drives the completion function in a
 * real bash. The last two run shell commands and compare the output caught in a temporary folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cli/Options.h"
#include "support/TempDir.h"

namespace kelvor::test {
namespace {

const std::string kManPage = KELVOR_DATA_DIR "/kelvor.1";
const std::string kCompletion = KELVOR_DATA_DIR "/kelvor.bash-completion";

// An option as the manual page writes it: every "-" as "\-".
std::string inRoff(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (c == '-') out += '\\';
        out += c;
    }
    return out;
}

TEST(Documentation, TheManualPageAndTheCompletionNameEveryCommandAndOption) {
    const std::string man = contentOf(kManPage);
    const std::string completion = contentOf(kCompletion);
    ASSERT_FALSE(man.empty());
    ASSERT_FALSE(completion.empty());
    for (const cli::CommandSpec& command : cli::commandSpecs()) {
        SCOPED_TRACE(std::string(command.name));
        EXPECT_NE(man.find(".B kelvor " + std::string(command.name)), std::string::npos);
        // Matched as plain text, so the eight spaces of indent and the quote after options= must
        // stay as they are in the completion file.
        const std::string caseLine = "        " + std::string(command.name) + ") options=\"";
        const auto line = completion.find(caseLine);
        ASSERT_NE(line, std::string::npos);
        const std::string options =
            completion.substr(line + caseLine.size(), completion.find('"', line + caseLine.size()) -
                                                          line - caseLine.size());
        for (const cli::OptionSpec& option : command.options) {
            for (const std::string_view name : {option.name, option.alias}) {
                // An empty string is found in any text, so checking a missing alias would prove
                // nothing.
                if (name.empty()) continue;
                SCOPED_TRACE(std::string(name));
                EXPECT_NE(man.find(inRoff(name)), std::string::npos);
                // The spaces on both sides force a whole-word match: --s is not found in " --seed
                // --shake ", though both words begin with it.
                EXPECT_NE((" " + options + " ").find(" " + std::string(name) + " "),
                          std::string::npos)
                    << options;
            }
        }
    }
}

TEST(Documentation, TheManualPageRendersWithoutWarnings) {
    TempDir dir;
    const std::string command =
        "groff -man -Tutf8 -ww -z '" + kManPage + "' > '" + dir.file("groff.txt") + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    // With -z groff prints no page, so only its messages can reach this file.
    EXPECT_EQ(contentOf(dir.file("groff.txt")), "");
}

// Sourced into a plain bash (no bash-completion package), then asked for the words of
// a few command lines, with a playlist, a song and a text file to choose among.
TEST(Documentation, TheCompletionSourcesAndCompletes) {
    TempDir dir;
    dir.write("week.kvl");
    dir.write("song.mp3");
    dir.write("notes.txt");
    dir.folder("sub");
    // COMP_CWORD is the index of the word being completed, the last one: 2 for kelvor make --s.
    // Each reply is followed by | so that the words and their order can be compared on one line.
    const std::string script =
        "set -e; shopt -s extglob; source '" + kCompletion +
        "'; complete -p kelvor >/dev/null\n"
        "ask() { COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); COMPREPLY=(); _kelvor;"
        " printf '%s|' \"${COMPREPLY[@]}\"; echo; }\n"
        "cd '" +
        dir.path() +
        "'\n"
        "ask kelvor m\nask kelvor make --s\nask kelvor make --quota 1\nask kelvor load ''\n"
        "ask kelvor make -o ''\nask kelvor info ''\nask kelvor scan --\n";
    dir.write("ask.sh", script);
    const std::string command =
        "bash --norc '" + dir.file("ask.sh") + "' > '" + dir.file("out.txt") + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << contentOf(dir.file("out.txt"));
    EXPECT_EQ(contentOf(dir.file("out.txt")),
              "make|\n"
              "--seed|--shake|--spread|--settings|\n"
              "1=|10=|11=|12=|13=|14=|15=|16=|17=|18=|19=|\n"
              "week.kvl|sub|\n"
              "week.kvl|sub|\n"
              "song.mp3|sub|\n"
              "--filter|--only-cue|--list|--null|--settings|--help|\n");
}

}  // namespace
}  // namespace kelvor::test
