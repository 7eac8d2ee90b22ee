/*
 * Runs the command line's entry point on a list of words and checks its exit code and what it
 * wrote to each stream. An exit code without a value means that no command was run and the window
 * is to start.
 */
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/Cli.h"
#include "support/TestDoubles.h"

namespace kelvor::test {
namespace {

using Outcome = CliOutcome<std::optional<int>>;

Outcome call(std::vector<std::string> words) {
    words.insert(words.begin(), "kelvor");
    std::vector<char*> argv;
    // Pointers are taken only after the insert, which may move the strings; words outlives the
    // call that uses them.
    for (auto& w : words) argv.push_back(w.data());
    return captureCli([&](std::ostream& out, std::ostream& err) {
        return cli::run(static_cast<int>(argv.size()), argv.data(), out, err);
    });
}

TEST(CommandLine, WithoutACommandTheWindowStarts) {
    EXPECT_FALSE(call({}).code.has_value());
    // Toolkit options are left to the window.
    EXPECT_FALSE(call({"-style", "fusion"}).code.has_value());
}

TEST(CommandLine, HelpGoesToStandardOutput) {
    for (const char* word : {"--help", "-h", "help"}) {
        const Outcome o = call({word});
        EXPECT_EQ(o.code, 0) << word;
        EXPECT_NE(o.out.find("kelvor scan"), std::string::npos) << word;
        EXPECT_TRUE(o.err.empty()) << word;
    }
}

TEST(CommandLine, AnUnknownCommandIsOneLineAndExitTwo) {
    const Outcome o = call({"frobnicate", "x"});
    EXPECT_EQ(o.code, 2);
    EXPECT_TRUE(o.out.empty());
    ASSERT_FALSE(o.err.empty());
    // On empty text both sides would be npos and agree, hence the assert before this.
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "one line: " << o.err;
}

}  // namespace
}  // namespace kelvor::test
