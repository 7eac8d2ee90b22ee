#include "app/QtPlatform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace kelvor {

namespace {
QString fromUtf8(const std::string& s) {
    return QString::fromStdString(s);
}

// Paths travel as the file system's bytes.
std::string pathBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
}  // namespace

bool QtPrompts::askYesNo(const std::string& text, const std::string& title) {
    return QMessageBox::question(parent_, fromUtf8(title), fromUtf8(text),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void QtPrompts::showMessage(const std::string& text, const std::string& title) {
    QMessageBox::information(parent_, fromUtf8(title), fromUtf8(text));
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
std::optional<std::string> QtPrompts::chooseFile(const std::string& title,
                                                 const std::string& start,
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
