#pragma once

#include <optional>
#include <string>

#include "platform/Prompts.h"

namespace kelvor {

// The window's prompts. Once the window has been closed, a command still under way (a
// load naming a missing file per line, a build with unreadable songs) shows nothing
// more: a message is passed over, a question is answered No, a dialog is cancelled and
// an input box gives the empty text, so the command ends without waiting on anyone.
class ClosingPrompts final : public Prompts {
  public:
    ClosingPrompts(Prompts& shown, const bool& closed) : shown_(shown), closed_(closed) {}

    bool askYesNo(const std::string& text, const std::string& title) override;
    void showMessage(const std::string& text, const std::string& title) override;
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& proposed) override;
    std::optional<std::string> openFile(const std::string& title, const std::string& startFolder,
                                        const std::string& filter) override;
    std::optional<std::string> saveFile(const std::string& title, const std::string& startFolder,
                                        const std::string& filter) override;

  private:
    Prompts& shown_;
    const bool& closed_;
};

}  // namespace kelvor
