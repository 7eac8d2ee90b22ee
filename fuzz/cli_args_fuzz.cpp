// The command line's argument parser over any words. The first byte picks the command,
// the rest is split at NULs into its arguments; the parser runs as every command starts
// (commandArgs), so no command runs and no file is touched. What must hold:
//   - a usage error is status 2, nothing on standard output, and exactly one line on
//     standard error, "kelvor NAME: ... (see kelvor NAME --help)", every byte of it
//     through the escape rule: valid UTF-8, no C0 or C1 control but its one line end,
//     no DEL, no bidi control;
//   - --help is status 0, the command's help on standard output, nothing on standard
//     error;
//   - a parsed result names only the command's own options, with an argument exactly
//     when the option takes one, and operands as the command allows them; written back
//     as words (the options, "--", the operands) it parses to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Options.h"

namespace {

using kelvor::cli::CommandSpec;
using kelvor::cli::OptionSpec;
using kelvor::cli::ParsedArgs;

void check(bool ok) {
    if (!ok) std::abort();
}

// Whether every byte of `text` is what the escape rule lets through: UTF-8 whose every
// character is neither a control (C0, DEL, C1) nor a bidi control. Written here on its
// own, not with the rule's code.
bool showsNothingRaw(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            if (b < 0x20 || b == 0x7F) return false;
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t c = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            c = b & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto t = static_cast<unsigned char>(text[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            c = (c << 6) | (t & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
            (c >= 0xD800 && c <= 0xDFFF))
            return false;
        if (c <= 0x9F) return false;  // C1 controls
        if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) return false;
        i += length;
    }
    return true;
}

const OptionSpec* ownOption(const CommandSpec& command, kelvor::cli::OptionId id) {
    for (const OptionSpec& option : command.options) {
        if (option.id == id) return &option;
    }
    return nullptr;
}

struct Outcome {
    std::optional<ParsedArgs> parsed;
    int status = -1;
    std::string out;
    std::string err;
};

Outcome parse(const CommandSpec& command, const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    Outcome o;
    o.parsed = kelvor::cli::commandArgs(command, args, out, err, o.status);
    o.out = out.str();
    o.err = err.str();
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto commands = kelvor::cli::commandSpecs();
    if (size == 0) return 0;
    const CommandSpec& command = commands[data[0] % commands.size()];
    std::vector<std::string> args;
    if (size > 1) {
        const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
        std::size_t start = 0;
        while (true) {
            const std::size_t nul = rest.find('\0', start);
            args.emplace_back(rest.substr(start, nul - start));
            if (nul == std::string_view::npos) break;
            start = nul + 1;
        }
    }

    const Outcome o = parse(command, args);
    const std::string name(command.name);
    if (!o.parsed) {
        if (o.status == 0) {
            check(o.err.empty());
            check(o.out == kelvor::cli::commandHelp(command));
            return 0;
        }
        check(o.status == 2);
        check(o.out.empty());
        check(!o.err.empty() && o.err.back() == '\n');
        const std::string_view line(o.err.data(), o.err.size() - 1);
        check(line.find('\n') == std::string_view::npos);
        check(line.starts_with("kelvor " + name + ": "));
        check(line.ends_with(" (see kelvor " + name + " --help)"));
        check(showsNothingRaw(line));
        return 0;
    }
    const ParsedArgs& parsed = *o.parsed;
    check(o.out.empty() && o.err.empty());
    check(!parsed.help);
    std::vector<std::string> again;
    for (const auto& given : parsed.options) {
        const OptionSpec* option = ownOption(command, given.id);
        check(option != nullptr);
        check(given.id != kelvor::cli::OptionId::Help);
        check(given.name == option->name);
        if (option->argument.empty()) check(given.value.empty());
        if (option->optionalArgument) {
            // Its value is given only after "=".
            again.push_back(std::string(given.name) +
                            (given.value.empty() ? "" : "=" + given.value));
            continue;
        }
        again.emplace_back(given.name);
        if (!option->argument.empty()) again.push_back(given.value);
    }
    if (command.operands.empty()) check(parsed.operands.empty());
    if (command.needsOperands) check(!parsed.operands.empty());
    // Every word is an option, an option's argument, an operand, or a "--".
    check(parsed.options.size() + parsed.operands.size() <= args.size());
    again.emplace_back("--");
    again.insert(again.end(), parsed.operands.begin(), parsed.operands.end());
    const Outcome back = parse(command, again);
    check(back.parsed.has_value());
    check(back.parsed->operands == parsed.operands);
    check(back.parsed->options.size() == parsed.options.size());
    for (std::size_t i = 0; i < parsed.options.size(); ++i) {
        check(back.parsed->options[i].id == parsed.options[i].id);
        check(back.parsed->options[i].value == parsed.options[i].value);
    }
    return 0;
}
