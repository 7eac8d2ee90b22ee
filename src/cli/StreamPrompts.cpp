/*
 * Answers the prompts of the playlist code without a user: questions and dialogs return at once
 * with a fixed answer, and only messages produce output. A caller sets the path with choose()
 * before the code that opens a file dialog runs.
 */
#include "cli/StreamPrompts.h"

#include <ostream>

#include "cli/Progress.h"
#include "cli/ShownText.h"

namespace kelvor::cli {

StreamPrompts::StreamPrompts(std::string command, std::ostream& err, Progress* progress)
    : command_(std::move(command)), err_(err), progress_(progress) {}

bool StreamPrompts::askYesNo(const std::string&, const std::string&) {
    return true;
}

void StreamPrompts::showMessage(const std::string& text, const std::string& title) {
    ++messages_;
    // The progress line shares the terminal, so it has to go first or the message would be written
    // onto its end.
    if (progress_ != nullptr) progress_->clear();
    // A message of several lines (a list of paths) stays one line, its lines apart by
    // " | ".
    std::string line = "kelvor " + command_ + ": " + shown(title) + ": ";
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = text.find('\n', begin);
        // The text is split before it is escaped, as appendShown would turn the line feeds into
        // "\n". For the last piece end is npos, and substr cuts the oversized length to what is
        // left: "a\nb" gives "a | b".
        appendShown(line, std::string_view(text).substr(begin, end - begin));
        if (end == std::string::npos) break;
        line += " | ";
        begin = end + 1;
    }
    err_ << line << '\n' << std::flush;
}

std::string StreamPrompts::inputBox(const std::string&, const std::string&,
                                    const std::string& proposed) {
    return proposed;
}

// Never nullopt, so the caller does not see a cancelled dialog; the same path is returned until
// choose() replaces it.
std::optional<std::string> StreamPrompts::openFile(const std::string&, const std::string&,
                                                   const std::string&) {
    return chosen_;
}

std::optional<std::string> StreamPrompts::saveFile(const std::string&, const std::string&,
                                                   const std::string&) {
    return chosen_;
}

}  // namespace kelvor::cli
