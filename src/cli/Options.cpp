#include "cli/Options.h"

#include <ostream>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/ShownText.h"
#include "cli/StandardOutput.h"

namespace kelvor::cli {

namespace {

constexpr OptionSpec kHelpOption{OptionId::Help, "--help", "", "show this help and exit"};
constexpr OptionSpec kAbsoluteOption{
    OptionId::Absolute, "--absolute", "",
    "write every song of an .m3u, .m3u8, .pls or .xspf file as a full path, not one under "
    "the playlist's folder as a path relative to it"};

constexpr OptionSpec kScanOptions[] = {
    {OptionId::Filter, "--filter", "TEXT", "keep only the songs whose file name holds TEXT"},
    {OptionId::OnlyCue, "--only-cue", "", "keep only the songs that CUE/cue.ini lists"},
    {OptionId::List, "--list", "", "print each song's full path after its category's line"},
    {OptionId::Null, "--null", "",
     "print only the songs' full paths, each as its bytes ended by a NUL (as find -print0 "
     "does), and nothing else; implies --list",
     "-0"},
    kHelpOption,
};

constexpr OptionSpec kMakeOptions[] = {
    {OptionId::Quota, "--quota", "N=Q", "draw Q songs from category N (1 to 20); may be repeated"},
    {OptionId::All, "--all", "Q", "draw Q songs from every category without a --quota of its own"},
    {OptionId::NoDupes, "--no-dupes", "", "at most one song per artist (\"NO Dupes\")"},
    {OptionId::OnlyCue, "--only-cue", "", "scan only the songs that CUE/cue.ini lists"},
    {OptionId::Filter, "--filter", "TEXT", "scan only the songs whose file name holds TEXT"},
    {OptionId::Seed, "--seed", "S",
     "a whole number from 0 to 2^64-1: the same seed, the same playlist"},
    {OptionId::Shake, "--shake", "", "shake the playlist after it is built"},
    {OptionId::Spread, "--spread", "",
     "order the playlist so that one artist's songs stand as far apart as the list allows "
     "and the categories interleave (not with --shake)"},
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
    kHelpOption,
};

constexpr OptionSpec kLoadOptions[] = {kHelpOption};

constexpr OptionSpec kConvertOptions[] = {kAbsoluteOption, kHelpOption};

constexpr OptionSpec kSpreadOptions[] = {
    {OptionId::Seed, "--seed", "S",
     "a whole number from 0 to 2^64-1: the same seed, the same order"},
    kAbsoluteOption,
    kHelpOption,
};

constexpr OptionSpec kInfoOptions[] = {
    {OptionId::Json, "--json", "", "one JSON object per file instead of name<TAB>value lines"},
    kHelpOption,
};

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
};

std::string usageLine(const CommandSpec& command) {
    std::string line = "kelvor ";
    line += command.name;
    for (const OptionSpec& option : command.options) {
        if (option.id == OptionId::Help) continue;
        line += " [";
        line += option.name;
        if (!option.argument.empty()) {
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

const OptionSpec* findOption(const CommandSpec& command, std::string_view name) {
    for (const OptionSpec& option : command.options) {
        if (option.name == name || (!option.alias.empty() && option.alias == name)) return &option;
    }
    return nullptr;
}

}  // namespace

std::span<const CommandSpec> commandSpecs() {
    return kCommands;
}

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
        if (!option.argument.empty()) {
            left += ' ';
            left += option.argument;
        }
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
    for (const CommandSpec& command : kCommands) text += "       " + usageLine(command) + "\n";
    text +=
        "       kelvor --version\n"
        "\n"
        "The settings (autodj.ini, CUE/cue.ini) are read beside the program when its\n"
        "autodj.ini is there, else in $XDG_CONFIG_HOME/kelvor (~/.config/kelvor);\n"
        "kelvor --version names the file.\n"
        "Exit status: 0 success, 1 a file cannot be read or written, 2 a usage error.\n"
        "kelvor COMMAND --help describes a command's options.\n";
    return text;
}

std::string versionText() {
#ifdef KELVOR_VERSION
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

std::optional<ParsedArgs> commandArgs(const CommandSpec& command,
                                      const std::vector<std::string>& args, std::ostream& out,
                                      std::ostream& err, int& status) {
    std::optional<ParsedArgs> parsed = parseArgs(command, args, err);
    if (!parsed) {
        status = 2;
        return std::nullopt;
    }
    if (parsed->help) {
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
    return command.handler(command, *parsed, console);
}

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
    bool options = true;
    for (std::size_t a = 0; a < args.size(); ++a) {
        const std::string& word = args[a];
        if (options && word == "--") {
            options = false;
            continue;
        }
        if (!options || word.size() < 2 || word.front() != '-') {
            parsed.operands.push_back(word);
            continue;
        }
        const OptionSpec* option = word == kShortHelp ? &kHelpOption : findOption(command, word);
        if (option == nullptr) {
            usageError(command, "unknown option '" + word + "'", err);
            return std::nullopt;
        }
        if (option->id == OptionId::Help) {
            parsed.help = true;
            return parsed;
        }
        ParsedOption given{option->id, option->name, {}};
        if (!option->argument.empty()) {
            if (a + 1 == args.size()) {
                usageError(command,
                           std::string(option->name) + " needs an argument " +
                               std::string(option->argument),
                           err);
                return std::nullopt;
            }
            given.value = args[++a];
        }
        parsed.options.push_back(std::move(given));
    }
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
