#pragma once

#include <optional>
#include <string>

namespace kelvor {

// Every modal interaction of the window. Texts are UTF-8; paths are the exact bytes
// the file system uses. The window owns one implementation; tests script another.
class Prompts {
  public:
    virtual ~Prompts() = default;

    // A message box with Yes and No; true for Yes.
    virtual bool askYesNo(const std::string& text, const std::string& title) = 0;
    // A message box with OK.
    virtual void showMessage(const std::string& text, const std::string& title) = 0;
    // An input box; returns the empty text on Cancel.
    virtual std::string inputBox(const std::string& prompt, const std::string& title,
                                 const std::string& proposed) = 0;
    // File dialogs; nullopt on Cancel. `filter` is one or more filters in the
    // "Name (*.ext)" form joined by ";;", the first one the default.
    virtual std::optional<std::string> openFile(const std::string& title,
                                                const std::string& startFolder,
                                                const std::string& filter) = 0;
    virtual std::optional<std::string> saveFile(const std::string& title,
                                                const std::string& startFolder,
                                                const std::string& filter) = 0;
};

}  // namespace kelvor
