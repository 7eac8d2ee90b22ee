#pragma once

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <string_view>

#include "platform/BusyPointer.h"
#include "platform/EventPump.h"
#include "platform/Prompts.h"

namespace kelvor {

// What a message box shows of `text`, which it shows as plain text: as many lines as fit
// in `room` (a last line "…" standing for the rest), each line that is wider than the
// room cut in its middle with "…". The cost follows what is shown, not the text's
// length, beyond one pass to find the line ends.
QString shownText(std::string_view text, const QFontMetrics& metrics, QSize room);

// Message boxes, the input box and the file dialogs, parented to the main window. The
// input box and the file dialogs are modal; a message box is not, but holds the window's
// controls disabled while it shows, so that the window's close button works then and
// closes the box too (see runBox).
class QtPrompts final : public Prompts {
  public:
    explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    bool askYesNo(const std::string& text, const std::string& title) override;
    void showMessage(const std::string& text, const std::string& title) override;
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& proposed) override;
    std::optional<std::string> openFile(const std::string& title, const std::string& startFolder,
                                        const std::string& filter) override;
    std::optional<std::string> saveFile(const std::string& title, const std::string& startFolder,
                                        const std::string& filter) override;

  private:
    std::optional<std::string> chooseFile(const std::string& title, const std::string& start,
                                          const std::string& filter, int acceptMode);
    QPointer<QWidget> parent_;
};

// Qt 6 cannot tell whether input is pending, so input counts as waiting once some
// time has passed since events were last processed: the window then stays responsive
// while long work pays for event processing only every few milliseconds.
class QtEventPump final : public EventPump {
  public:
    static constexpr int kIntervalMs = 30;
    QtEventPump();
    bool inputWaiting() override;
    void processEvents() override;

  private:
    QElapsedTimer sinceLast_;
};

// The wait cursor over the whole application; nested uses stack.
class QtBusyPointer final : public BusyPointer {
  public:
    void begin() override;
    void end() override;
};

}  // namespace kelvor
