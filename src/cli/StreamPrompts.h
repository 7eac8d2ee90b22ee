#pragma once

#include <iosfwd>
#include <string>

#include "platform/Prompts.h"

namespace kelvor::cli {

class Progress;

// The window's prompts for a command that runs without one. A message box becomes one
// line on standard error, "kelvor COMMAND: TITLE: TEXT", shown by the command line's
// escape rule (writeMessage), so a text of several lines stays one; a question is answered Yes (the
// user asked for the work by giving the command); a file dialog chooses the path the command was
// given.
class StreamPrompts final : public Prompts {
  public:
    StreamPrompts(std::string command, std::ostream& err, Progress* progress = nullptr);

    // The path the next open or save dialog chooses.
    void choose(std::string path) { chosen_ = std::move(path); }
    // How many messages have been shown.
    int messages() const { return messages_; }

    bool askYesNo(const std::string& text, const std::string& title) override;
    void showMessage(const std::string& text, const std::string& title) override;
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& proposed) override;
    std::optional<std::string> openFile(const std::string& title, const std::string& startFolder,
                                        const std::string& filter) override;
    std::optional<std::string> saveFile(const std::string& title, const std::string& startFolder,
                                        const std::string& filter) override;

  private:
    std::string command_;
    std::ostream& err_;
    Progress* progress_;
    std::string chosen_;
    int messages_ = 0;
};

}  // namespace kelvor::cli
