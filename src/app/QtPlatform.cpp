#include "app/QtPlatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <optional>
#include <vector>

namespace kelvor {

namespace {
QString fromUtf8(const std::string& s) {
    return QString::fromStdString(s);
}

// Paths travel as the file system's bytes.
std::string pathBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

const QString kEllipsis = QStringLiteral("\u2026");

// A line's bytes beyond this are never measured: its head and its tail of half as many
// bytes each, cut at character starts, stand for it before the width is fitted.
constexpr std::size_t kMeasuredLineBytes = 4096;

bool continuesACharacter(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

QString measuredPart(std::string_view line) {
    if (line.size() <= kMeasuredLineBytes) return QString::fromUtf8(line.data(), line.size());
    std::size_t headEnd = kMeasuredLineBytes / 2;
    while (headEnd > 0 && continuesACharacter(line[headEnd])) --headEnd;
    std::size_t tailStart = line.size() - kMeasuredLineBytes / 2;
    while (tailStart < line.size() && continuesACharacter(line[tailStart])) ++tailStart;
    return QString::fromUtf8(line.data(), headEnd) + kEllipsis +
           QString::fromUtf8(line.data() + tailStart, line.size() - tailStart);
}

// The room a box may take on the screen that shows `parent` (the main screen without one).
QSize boxRoom(const QWidget* parent) {
    QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize available = screen != nullptr ? screen->availableSize() : QSize(800, 600);
    // Room for the icon, the margins, the title bar and the buttons.
    return QSize(available.width() * 3 / 4, available.height() * 3 / 4);
}

// While a box of a window shows, the window's controls are disabled, so no other command
// runs in the middle of the one that asked, and the window's own close button still
// works: the window system's close request for a window that a modal box blocks never
// reaches it, and a command that shows one box after another (a load naming many missing
// files) could then not be left. The box takes the window's place as the active window,
// as a modal box would, and closes with the window. Afterwards the controls are enabled
// again, those disabled on their own staying so, and the focus goes back where it was.
class WindowHeldByBox final : public QObject {
  public:
    WindowHeldByBox(QWidget* window, QMessageBox* box)
        : window_(window), box_(box), focus_(window->focusWidget()) {
        for (QObject* child : window->children()) {
            auto* control = qobject_cast<QWidget*>(child);
            if (control == nullptr || control->isWindow() ||
                control->testAttribute(Qt::WA_ForceDisabled))
                continue;
            control->setEnabled(false);
            disabled_.emplace_back(control);
        }
        window->installEventFilter(this);
    }
    ~WindowHeldByBox() override {
        if (window_ == nullptr) return;
        window_->removeEventFilter(this);
        for (const QPointer<QWidget>& control : disabled_)
            if (control != nullptr) control->setEnabled(true);
        if (focus_ != nullptr && focus_->isEnabled() && window_->focusWidget() == nullptr)
            focus_->setFocus(Qt::OtherFocusReason);
    }
    WindowHeldByBox(const WindowHeldByBox&) = delete;
    WindowHeldByBox& operator=(const WindowHeldByBox&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || box_ == nullptr) return false;
        if (event->type() == QEvent::Hide && !window_->isVisible()) {
            box_->reject();  // answered by no button
        } else if (event->type() == QEvent::WindowActivate && box_->isVisible()) {
            box_->raise();
            box_->activateWindow();
        }
        return false;
    }

  private:
    QPointer<QWidget> window_;
    QPointer<QMessageBox> box_;
    QPointer<QWidget> focus_;
    std::vector<QPointer<QWidget>> disabled_;
};

// A box that shows its text as plain text, fitted to the screen; the button that answered
// it, or none when it closed with its window. Without a window it blocks the whole
// application until answered.
QMessageBox::StandardButton runBox(QWidget* parent, QMessageBox::Icon icon,
                                   const std::string& title, const std::string& text,
                                   QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton byDefault) {
    // The box belongs to the window itself, so that disabling the window's controls
    // leaves it enabled. Owned here, but a window destroyed while the box shows takes
    // its child box along.
    QWidget* window = parent != nullptr ? parent->window() : nullptr;
    const QPointer<QMessageBox> box =
        new QMessageBox(icon, fromUtf8(title), QString(), buttons, window);
    box->setTextFormat(Qt::PlainText);
    box->setText(shownText(text, box->fontMetrics(), boxRoom(parent)));
    box->setDefaultButton(byDefault);
    box->setWindowModality(window != nullptr ? Qt::NonModal : Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(box, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(box, &QObject::destroyed, &loop, &QEventLoop::quit);
    {
        std::optional<WindowHeldByBox> held;
        if (window != nullptr) held.emplace(window, box);
        box->show();
        box->activateWindow();
        loop.exec();
    }
    if (box == nullptr) return QMessageBox::NoButton;
    QAbstractButton* answer = box->isVisible() ? nullptr : box->clickedButton();
    const QMessageBox::StandardButton answered =
        answer != nullptr ? box->standardButton(answer) : QMessageBox::NoButton;
    delete box;
    return answered;
}
}  // namespace

QString shownText(std::string_view text, const QFontMetrics& metrics, QSize room) {
    const int maxLines = std::max(1, room.height() / std::max(1, metrics.lineSpacing()));
    const int width = std::max(1, room.width());
    QString shown;
    int lines = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        if (lines > 0) shown += QLatin1Char('\n');
        if (lines == maxLines - 1 && end != std::string_view::npos) {
            shown += kEllipsis;  // the last line that fits stands for the rest
            break;
        }
        const std::string_view line = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        shown += metrics.elidedText(measuredPart(line), Qt::ElideMiddle, width);
        ++lines;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return shown;
}

bool QtPrompts::askYesNo(const std::string& text, const std::string& title) {
    return runBox(parent_, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                  QMessageBox::No) == QMessageBox::Yes;
}

void QtPrompts::showMessage(const std::string& text, const std::string& title) {
    runBox(parent_, QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

std::string QtPrompts::inputBox(const std::string& prompt, const std::string& title,
                                const std::string& proposed) {
    bool ok = false;
    const QString answer = QInputDialog::getText(parent_, fromUtf8(title), fromUtf8(prompt),
                                                 QLineEdit::Normal, fromUtf8(proposed), &ok);
    return ok ? answer.toStdString() : std::string();
}

std::optional<std::string> QtPrompts::openFile(const std::string& title,
                                               const std::string& startFolder,
                                               const std::string& filter) {
    return chooseFile(title, startFolder, filter, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtPrompts::saveFile(const std::string& title,
                                               const std::string& startFolder,
                                               const std::string& filter) {
    return chooseFile(title, startFolder, filter, QFileDialog::AcceptSave);
}

// Both dialogs take any name the user gives: the open dialog does not insist that it
// names a file (the load then says what is wrong with it), and the save dialog
// replaces an existing file without asking. A start that names a file opens its
// folder with the file selected.
std::optional<std::string> QtPrompts::chooseFile(const std::string& title, const std::string& start,
                                                 const std::string& filter, int acceptMode) {
    QFileDialog dialog(parent_, fromUtf8(title), QFile::decodeName(start.c_str()),
                       fromUtf8(filter));
    dialog.setObjectName(QStringLiteral("cmdialog1"));
    dialog.setAcceptMode(static_cast<QFileDialog::AcceptMode>(acceptMode));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
    return pathBytes(chosen.front());
}

QtEventPump::QtEventPump() {
    sinceLast_.start();
}

bool QtEventPump::inputWaiting() {
    return sinceLast_.elapsed() >= kIntervalMs;
}

void QtEventPump::processEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    sinceLast_.restart();
}

void QtBusyPointer::begin() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtBusyPointer::end() {
    QApplication::restoreOverrideCursor();
}

}  // namespace kelvor
