#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Prompts.h"

namespace kelvor::test {

// Prompts that answer from a script and remember what was asked, so no test ever
// blocks on a dialog. An empty script answers No, Cancel, or the empty text.
class ScriptedPrompts final : public Prompts {
  public:
    struct Asked {
        std::string kind;  // "yesno", "message", "input", "open", "save"
        std::string text;
        std::string title;
        std::string proposed;  // the input box's proposed text; a file dialog's filters
    };

    std::deque<bool> yesNoAnswers;
    std::deque<std::string> inputAnswers;
    std::deque<std::optional<std::string>> fileAnswers;
    std::vector<Asked> asked;
    // Runs after each prompt has been recorded, where the user would answer it: a test
    // may act there (close the window, for one).
    std::function<void(const Asked&)> onAsk;

    bool askYesNo(const std::string& text, const std::string& title) override {
        asked.push_back({"yesno", text, title, {}});
        answered();
        if (yesNoAnswers.empty()) return false;
        const bool a = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return a;
    }
    void showMessage(const std::string& text, const std::string& title) override {
        asked.push_back({"message", text, title, {}});
        answered();
    }
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& proposed) override {
        asked.push_back({"input", prompt, title, proposed});
        answered();
        if (inputAnswers.empty()) return {};
        std::string a = inputAnswers.front();
        inputAnswers.pop_front();
        return a;
    }
    std::optional<std::string> openFile(const std::string& title, const std::string& startFolder,
                                        const std::string& filter) override {
        asked.push_back({"open", startFolder, title, filter});
        answered();
        return nextFile();
    }
    std::optional<std::string> saveFile(const std::string& title, const std::string& startFolder,
                                        const std::string& filter) override {
        asked.push_back({"save", startFolder, title, filter});
        answered();
        return nextFile();
    }

  private:
    void answered() {
        if (onAsk) onAsk(asked.back());
    }
    std::optional<std::string> nextFile() {
        if (fileAnswers.empty()) return std::nullopt;
        auto a = fileAnswers.front();
        fileAnswers.pop_front();
        return a;
    }
};

}  // namespace kelvor::test
