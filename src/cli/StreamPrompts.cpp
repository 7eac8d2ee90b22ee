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
    if (progress_ != nullptr) progress_->clear();
    // A message of several lines (a list of paths) stays one line, its line breaks
    // shown as "\n" as every other one: a path's own line break cannot be told apart.
    const std::string line = title + ": " + text;
    writeMessage(err_, command_, line);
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
