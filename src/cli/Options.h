#pragma once

#include <charconv>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The subcommands and their options, written once: the dispatch, the parser, the help
// texts and the tests that hold the manual page and the shell completion to them all
// read this table.

namespace kelvor::cli {

struct Console;
struct ParsedArgs;

// Which option was given, whatever its spelling: the commands read options by id.
enum class OptionId {
    Help,
    Filter,
    OnlyCue,
    List,
    Null,
    Quota,
    All,
    NoDupes,
    Seed,
    Shake,
    Spread,
    History,
    Wait,
    Refill,
    Output,
    Json,
    Settings,
    Reset,
    Absolute,
};

struct OptionSpec {
    OptionId id;
    std::string_view name;      // "--quota", "-o"
    std::string_view argument;  // what follows it ("N=Q"); empty for a switch
    std::string_view help;
    std::string_view alias = {};  // a short name that means the same ("-0"); empty for none
    // The argument is optional and given only as "--name=value" ("--spread=30"); alone
    // the option is a switch.
    bool optionalArgument = false;
};

struct CommandSpec {
    std::string_view name;
    std::string_view operands;  // "FILE..." for commands that take files; empty for none
    bool needsOperands = false;
    std::string_view summary;
    std::span<const OptionSpec> options;
    // Runs the command once its arguments have been read (neither --help nor a usage
    // error among them); the exit status.
    int (*handler)(const CommandSpec& command, const ParsedArgs& parsed, const Console& console);
};

// Every subcommand, in the order the help lists them.
std::span<const CommandSpec> commandSpecs();
const CommandSpec* findCommand(std::string_view name);

// The spelling of --help that no help lists.
inline constexpr std::string_view kShortHelp = "-h";

// "usage: kelvor make [--quota N=Q]... " with one line per option.
std::string commandHelp(const CommandSpec& command);
// The program's own help: the window, then every subcommand's usage line.
std::string programHelp();
// "kelvor 0.1.0"
std::string versionText();

struct ParsedOption {
    OptionId id;
    std::string_view name;  // as the table spells it, for messages
    std::string value;      // empty for a switch
};
struct ParsedArgs {
    bool help = false;  // --help or -h was given: the caller prints the help and stops
    std::vector<ParsedOption> options;  // in the order given
    std::vector<std::string> operands;
};

// Reads args against the command's options: an option's argument is the next word,
// whatever it looks like, or what follows "=" in "--name=value" (the only way to give
// an optional one; a switch given "=value" is a usage error); "--" ends the options; "-" and the
// empty word are operands;
// --help (or -h) before any usage error asks for the help and ends the reading.
// On a usage error writes one line on `err` and gives nullopt (exit status 2).
std::optional<ParsedArgs> parseArgs(const CommandSpec& command,
                                    const std::vector<std::string>& args, std::ostream& err);

// The whole of `text` as a number in decimal digits; nullopt for anything else.
template <class Number>
std::optional<Number> wholeNumber(std::string_view text) {
    Number value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// One line on `err`: "kelvor NAME: what (see kelvor NAME --help)"; returns 2.
int usageError(const CommandSpec& command, const std::string& what, std::ostream& err);

// How every subcommand starts: its arguments read against its options. nullopt when the
// command has nothing more to do, with `status` its exit status: 0 once --help has been
// printed on `out` (1 when it could not be), 2 once a usage error has been written on
// `err`.
std::optional<ParsedArgs> commandArgs(const CommandSpec& command,
                                      const std::vector<std::string>& args, std::ostream& out,
                                      std::ostream& err, int& status);

// The command's arguments read by commandArgs, then its handler run; the exit status.
int runCommand(const CommandSpec& command, const std::vector<std::string>& args,
               const Console& console);

// The settings folder that --settings FILE names: FILE's folder, taken against the
// current folder, without "." or "..". nullopt after one line on `err` when FILE is not
// named autodj.ini (`status` 2) or is not there (`status` 1).
std::optional<std::string> namedSettingsFolder(const std::string& file, std::ostream& err,
                                               std::string_view command, int& status);

// The value of --seed: a whole number from 0 to 2^64-1; else a usage error and nullopt.
std::optional<std::uint64_t> seedOption(const CommandSpec& command, const std::string& value,
                                        std::ostream& err);

}  // namespace kelvor::cli
