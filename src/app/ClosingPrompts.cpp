/*
 * Each call tests the flag afresh and either forwards its arguments unchanged to the wrapped
 * prompts or returns at once with a declining answer. Since both members are references, closing
 * the window halfway through a command takes effect at that command's next prompt, and both
 * referenced objects must outlive this one.
 */
#include "app/ClosingPrompts.h"

namespace kelvor {

bool ClosingPrompts::askYesNo(const std::string& text, const std::string& title) {
    // The flag is tested first, so the short circuit keeps the wrapped prompts from being called.
    return !closed_ && shown_.askYesNo(text, title);
}

void ClosingPrompts::showMessage(const std::string& text, const std::string& title) {
    if (!closed_) shown_.showMessage(text, title);
}

std::string ClosingPrompts::inputBox(const std::string& prompt, const std::string& title,
                                     const std::string& proposed) {
    return closed_ ? std::string() : shown_.inputBox(prompt, title, proposed);
}

std::optional<std::string> ClosingPrompts::openFile(const std::string& title,
                                                    const std::string& startFolder,
                                                    const std::string& filter) {
    if (closed_) return std::nullopt;
    return shown_.openFile(title, startFolder, filter);
}

std::optional<std::string> ClosingPrompts::saveFile(const std::string& title,
                                                    const std::string& startFolder,
                                                    const std::string& filter) {
    if (closed_) return std::nullopt;
    return shown_.saveFile(title, startFolder, filter);
}

}  // namespace kelvor
