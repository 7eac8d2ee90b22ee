/*
 * Holds the table of subcommands with their options and turns a command line into a handler call
 * or an exit status. The parser, the usage lines and the help texts walk the same constant arrays,
 * so a row added to a table reaches them all. runCommand is the main path: commandArgs has
 * parseArgs read the words and deals with help and usage errors, then --settings is resolved to a
 * folder, and last the handler is called through the table's function pointer. When commandArgs or
 * namedSettingsFolder gives nullopt, the caller must stop and return the `status` they set.
 */
#include "cli/Options.h"

#include <ostream>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/ShownText.h"
#include "cli/StandardOutput.h"
#include "platform/Paths.h"
#include "settings/SettingsFolder.h"

namespace kelvor::cli {

namespace {

// Stands in every option table, and parseArgs also points to it directly for -h, which no table
// spells. The empty argument makes it a switch.
constexpr OptionSpec kHelpOption{OptionId::Help, "--help", "", "show this help and exit"};
// Every command takes it, just before --help.
constexpr OptionSpec kSettingsOption{
    OptionId::Settings, "--settings", "FILE",
    "read the settings from FILE, an autodj.ini (CUE/cue.ini beside it), instead of those "
    "beside the program or in ~/.config/kelvor; $KELVOR_SETTINGS does the same"};
// Shared by make, convert and spread, so its wording must suit all three.
constexpr OptionSpec kAbsoluteOption{
    OptionId::Absolute, "--absolute", "",
    "write every song of an .m3u, .m3u8, .pls or .xspf file as a full path, not one under "
    "the playlist's folder as a path relative to it"};

// Row order is what the user sees: usageLine and commandHelp print the options as they stand here.
// The fifth field, "-0" for --null, is the alias findOption also accepts.
constexpr OptionSpec kScanOptions[] = {
    {OptionId::Filter, "--filter", "TEXT", "keep only the songs whose file name holds TEXT"},
    {OptionId::OnlyCue, "--only-cue", "", "keep only the songs that CUE/cue.ini lists"},
    {OptionId::List, "--list", "", "print each song's full path after its category's line"},
    {OptionId::Null, "--null", "",
     "print only the songs' full paths, each as its bytes ended by a NUL (as find -print0 "
     "does), and nothing else; implies --list",
     "-0"},
    kSettingsOption,
    kHelpOption,
};

// A repeated option needs no mark here, because parseArgs keeps each occurrence as its own entry
// in the order given. In the --spread row the trailing {} and true fill the alias and
// optionalArgument, so the alias has to be written out even though it is empty.
constexpr OptionSpec kMakeOptions[] = {
    {OptionId::Quota, "--quota", "N=Q",
     "draw Q songs from category N, its number (1 to 20) or its folder's name as scan shows it "
     "(case and accents aside); Q a time such as 45m or 1h30m (units h, m, s) draws songs until "
     "their playing time is nearest it; may be repeated"},
    {OptionId::All, "--all", "Q",
     "draw Q songs, or a time Q, from every category without a --quota of its own"},
    {OptionId::NoDupes, "--no-dupes", "", "at most one song per artist (\"NO Dupes\")"},
    {OptionId::OnlyCue, "--only-cue", "", "scan only the songs that CUE/cue.ini lists"},
    {OptionId::Filter, "--filter", "TEXT", "scan only the songs whose file name holds TEXT"},
    {OptionId::Seed, "--seed", "S",
     "a whole number from 0 to 2^64-1: the same seed, the same playlist"},
    {OptionId::Shake, "--shake", "", "shake the playlist after it is built"},
    {OptionId::Spread,
     "--spread",
     "GAP",
     "order the playlist so that one artist's songs stand as far apart as the list allows "
     "and the categories interleave (not with --shake); with =GAP, at least GAP songs apart, "
     "and the room left spaces each category evenly",
     {},
     true},
    {OptionId::History, "--history", "FILE",
     "prefer songs not drawn in earlier builds: read the drawn songs from FILE before the "
     "draw, add this build's after it"},
    {OptionId::Wait, "--wait", "SECONDS",
     "with --history: wait up to SECONDS (default 60) while another make holds FILE's lock"},
    {OptionId::Refill, "--refill", "",
     "with --no-dupes: draw again from a category for each song removed as a repeat"},
    {OptionId::Output, "-o", "FILE",
     "write the playlist to FILE (.kvl, .m3u8, .m3u, .pls, .xspf) instead of printing its rows"},
    kAbsoluteOption,
    kSettingsOption,
    kHelpOption,
};

constexpr OptionSpec kLoadOptions[] = {kSettingsOption, kHelpOption};

constexpr OptionSpec kConvertOptions[] = {kAbsoluteOption, kSettingsOption, kHelpOption};

constexpr OptionSpec kSpreadOptions[] = {
    {OptionId::Seed, "--seed", "S",
     "a whole number from 0 to 2^64-1: the same seed, the same order"},
    kAbsoluteOption,
    kSettingsOption,
    kHelpOption,
};

constexpr OptionSpec kInfoOptions[] = {
    {OptionId::Json, "--json", "", "one JSON object per file instead of name<TAB>value lines"},
    kSettingsOption,
    kHelpOption,
};

// --reset takes its N only after "=": "--reset=3" gives the value "3", "--reset" alone an empty
// value, and in "--reset 3" the 3 becomes an operand.
constexpr OptionSpec kHistoryOptions[] = {
    {OptionId::Json, "--json", "", "one JSON object instead of TAB-separated lines"},
    {OptionId::Reset,
     "--reset",
     "N",
     "start category N (its number or its folder's name), or with no =N every category, on a "
     "new round: its drawn songs leave FILE, which is replaced atomically",
     {},
     true},
    kSettingsOption,
    kHelpOption,
};

// Empty operands make parseArgs refuse any operand, and true after them makes it ask for at least
// one; it does not check for exactly two where "IN OUT" is shown. The option spans point at the
// constant arrays above, which last as long as the program. A summary carries no final full stop,
// since commandHelp adds it.
constexpr CommandSpec kCommands[] = {
    {"scan", "", false, "scan the library and print each category's name and song count",
     kScanOptions, runScan},
    {"make", "", false,
     "scan, build a playlist from the quotas as the make button does, and print or write it",
     kMakeOptions, runMake},
    {"load", "FILE...", true, "read playlist files as the load button does and print their rows",
     kLoadOptions, runLoad},
    {"info", "FILE...", true, "print the track information read from each audio file", kInfoOptions,
     runInfo},
    {"convert", "IN OUT", true,
     "read the playlist file IN as the load button does and write its songs to OUT, each "
     "file in the format its extension names (.kvl, .m3u, .m3u8, .pls, .xspf)",
     kConvertOptions, runConvert},
    {"spread", "IN OUT", true,
     "read the playlist file IN as the load button does, order its songs as make --spread "
     "does and write them to OUT in the format its extension names (.kvl, .m3u, .m3u8, .pls, "
     ".xspf)",
     kSpreadOptions, runSpread},
    {"history", "FILE", true,
     "print per category of the scanned library its songs, the songs of FILE's drawn history "
     "in its round so far and the rounds it has completed (number, name, songs, drawn, rounds)",
     kHistoryOptions, runHistory},
};

// Builds the line from the table alone; for info it gives "kelvor info [--json] [--settings FILE]
// FILE...".
std::string usageLine(const CommandSpec& command) {
    std::string line = "kelvor ";
    line += command.name;
    for (const OptionSpec& option : command.options) {
        if (option.id == OptionId::Help) continue;
        line += " [";
        line += option.name;
        if (option.optionalArgument) {
            // The bracket joins the name with no space, as in "[--spread[=GAP]]", because such an
            // argument is read only when attached with "=".
            line += "[=" + std::string(option.argument) + "]";
        } else if (!option.argument.empty()) {
            line += ' ';
            line += option.argument;
        }
        line += ']';
    }
    if (!command.operands.empty()) {
        line += ' ';
        line += command.operands;
    }
    return line;
}

// Matches whole names only, with no abbreviations. The pointer leads into a constant table, so it
// stays valid after the call; nullptr means the command has no such option.
const OptionSpec* findOption(const CommandSpec& command, std::string_view name) {
    for (const OptionSpec& option : command.options) {
        // Without the test for an empty alias, an empty name would match the first option that has
        // none.
        if (option.name == name || (!option.alias.empty() && option.alias == name)) return &option;
    }
    return nullptr;
}

}  // namespace

std::span<const CommandSpec> commandSpecs() {
    return kCommands;
}

// The match is exact and case-sensitive; the caller must test for nullptr before using the result.
const CommandSpec* findCommand(std::string_view name) {
    for (const CommandSpec& command : kCommands) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

std::string commandHelp(const CommandSpec& command) {
    std::string text = "usage: " + usageLine(command) + "\n";
    text += command.summary;
    text += ".\n\noptions:\n";
    for (const OptionSpec& option : command.options) {
        std::string left = "  ";
        left += option.name;
        if (!option.alias.empty()) {
            left += ", ";
            left += option.alias;
        }
        if (option.optionalArgument) {
            left += "[=" + std::string(option.argument) + "]";
        } else if (!option.argument.empty()) {
            left += ' ';
            left += option.argument;
        }
        // Pads the left column so the help texts line up: "  --help" is 8 characters and grows to
        // 18, and two more spaces follow. The size test matters because resize would cut off the
        // end of a longer entry.
        if (left.size() < 18) left.resize(18, ' ');
        text += left + "  ";
        text += option.help;
        text += '\n';
    }
    return text;
}

std::string programHelp() {
    std::string text =
        "usage: kelvor [PLAYLIST...]   start the window, loading each playlist file given "
        "(toolkit\n"
        "                              options such as -style pass on)\n";
    // The seven spaces are as wide as "usage: ", so these lines align under the first one.
    for (const CommandSpec& command : kCommands) text += "       " + usageLine(command) + "\n";
    text +=
        "       kelvor --version\n"
        "\n"
        "The settings (autodj.ini, CUE/cue.ini) are read beside the program when its\n"
        "autodj.ini is there, else in $XDG_CONFIG_HOME/kelvor (~/.config/kelvor);\n"
        "--settings FILE on any command, or KELVOR_SETTINGS=FILE, names another autodj.ini;\n"
        "kelvor --version [--settings FILE] names the file.\n"
        "Exit status: 0 success, 1 a file cannot be read or written, 2 a usage error.\n"
        "kelvor COMMAND --help describes a command's options.\n";
    return text;
}

std::string versionText() {
#ifdef KELVOR_VERSION
    // KELVOR_VERSION has to expand to something a std::string can append, such as a string
    // literal.
    return std::string("kelvor ") + KELVOR_VERSION;
#else
    return "kelvor";
#endif
}

int usageError(const CommandSpec& command, const std::string& what, std::ostream& err) {
    writeMessage(err, command.name,
                 what + " (see kelvor " + std::string(command.name) + " --help)");
    return 2;
}

// `status` is written only when nullopt is returned, so on success it keeps the caller's value.
std::optional<ParsedArgs> commandArgs(const CommandSpec& command,
                                      const std::vector<std::string>& args, std::ostream& out,
                                      std::ostream& err, int& status) {
    std::optional<ParsedArgs> parsed = parseArgs(command, args, err);
    if (!parsed) {
        status = 2;
        return std::nullopt;
    }
    if (parsed->help) {
        // Help ends the command even when it printed well, so nullopt here is not an error by
        // itself; printText's result tells the two apart.
        status = printText(out, commandHelp(command), err, command.name);
        return std::nullopt;
    }
    return parsed;
}

int runCommand(const CommandSpec& command, const std::vector<std::string>& args,
               const Console& console) {
    int status = 0;
    const auto parsed = commandArgs(command, args, console.out, console.err, status);
    if (!parsed) return status;
    std::optional<std::string> settings;
    // The loop runs to the end, so the last --settings wins and the earlier ones are never
    // checked.
    for (const ParsedOption& option : parsed->options)
        if (option.id == OptionId::Settings) settings = option.value;
    if (!settings) return command.handler(command, *parsed, console);
    const auto folder = namedSettingsFolder(*settings, console.err, command.name, status);
    if (!folder) return status;
    // The console came in as const and belongs to the caller, so the folder is changed on a copy,
    // which lives until the handler returns.
    Console named = console;
    named.programFolder = *folder;
    return command.handler(command, *parsed, named);
}

std::optional<std::string> namedSettingsFolder(const std::string& file, std::ostream& err,
                                               std::string_view command, int& status) {
    const std::string shownName = "'" + file + "'";
    // The name is tested before the disk is touched, so a wrong name is a usage error (2) whether
    // or not the file exists.
    if (!hasSettingsFileName(file)) {
        writeMessage(err, command,
                     "--settings " + shownName + ": a settings file is named " + kSettingsFileName +
                         " (its CUE/cue.ini beside it)");
        status = 2;
        return std::nullopt;
    }
    // From here on the path is rebuilt from the folder, so the check and its message concern the
    // very path that folder leads to, not the text as typed.
    const std::string folder = folderOfSettingsFile(file, currentFolder());
    const std::string path = styleSettingsPath(folder);
    if (visibleEntryKind(path) != EntryKind::File) {
        writeMessage(err, command, "cannot read the settings file " + path + ": no such file");
        status = 1;
        return std::nullopt;
    }
    return folder;
}

// wholeNumber refuses an empty value, signs, spaces, trailing text and overflow: "-1", "5x" and
// "18446744073709551616" all fail, while "007" gives 7. No status is passed back, so on nullopt
// the caller has to supply the exit status itself.
std::optional<std::uint64_t> seedOption(const CommandSpec& command, const std::string& value,
                                        std::ostream& err) {
    const auto seed = wholeNumber<std::uint64_t>(value);
    if (!seed)
        usageError(command, "--seed '" + value + "' is not a whole number from 0 to 2^64-1", err);
    return seed;
}

std::optional<ParsedArgs> parseArgs(const CommandSpec& command,
                                    const std::vector<std::string>& args, std::ostream& err) {
    ParsedArgs parsed;
    // Turns false at the first "--"; after that each word is an operand, even a second "--" or
    // "--help".
    bool options = true;
    for (std::size_t a = 0; a < args.size(); ++a) {
        const std::string& word = args[a];
        if (options && word == "--") {
            options = false;
            continue;
        }
        // The size test comes before front(), which must not be called on an empty string.
        if (!options || word.size() < 2 || word.front() != '-') {
            parsed.operands.push_back(word);
            continue;
        }
        // "--name=value": the value is the option's argument.
        const auto equals = word.starts_with("--") ? word.find('=') : std::string::npos;
        // With no "=", equals is npos and substr keeps the whole word. Otherwise the first "="
        // splits it: "--quota=3=10" gives the name "--quota" and the value "3=10". Single-dash
        // words are never split, so "-o=x" is looked up whole and is unknown.
        const std::string name = word.substr(0, equals);
        const OptionSpec* option = name == kShortHelp ? &kHelpOption : findOption(command, name);
        if (option == nullptr) {
            usageError(command, "unknown option '" + word + "'", err);
            return std::nullopt;
        }
        if (equals != std::string::npos) {
            // "--help=x" also ends here, as a usage error, because the help option has no
            // argument.
            if (option->argument.empty()) {
                usageError(command, std::string(option->name) + " takes no value ('" + word + "')",
                           err);
                return std::nullopt;
            }
            parsed.options.push_back({option->id, option->name, word.substr(equals + 1)});
            continue;
        }
        // Returning at once skips the operand checks below, so "kelvor info --help" works without
        // a file.
        if (option->id == OptionId::Help) {
            parsed.help = true;
            return parsed;
        }
        ParsedOption given{option->id, option->name, {}};
        // An optional argument never takes the next word: in "make --spread 30" the 30 becomes an
        // operand, which make then refuses.
        if (!option->argument.empty() && !option->optionalArgument) {
            if (a + 1 == args.size()) {
                usageError(command,
                           std::string(option->name) + " needs an argument " +
                               std::string(option->argument),
                           err);
                return std::nullopt;
            }
            // Stepping `a` forward consumes the word, so the loop does not read it again as an
            // option: "--filter --list" filters on the text "--list".
            given.value = args[++a];
        }
        parsed.options.push_back(std::move(given));
    }
    // Operands are judged only after the whole line is read, so a --help later in the line still
    // wins over a stray or missing operand.
    if (command.operands.empty() && !parsed.operands.empty()) {
        usageError(command, "unexpected argument '" + parsed.operands.front() + "'", err);
        return std::nullopt;
    }
    if (command.needsOperands && parsed.operands.empty()) {
        usageError(command, "no file given", err);
        return std::nullopt;
    }
    return parsed;
}

}  // namespace kelvor::cli
