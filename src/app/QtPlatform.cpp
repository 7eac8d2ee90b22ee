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
    const QString path = QFileDialog::getOpenFileName(
        parent_, fromUtf8(title), QFile::decodeName(startFolder.c_str()), fromUtf8(filter));
    if (path.isEmpty()) return std::nullopt;
    return pathBytes(path);
}

std::optional<std::string> QtPrompts::saveFile(const std::string& title,
                                               const std::string& startFolder,
                                               const std::string& filter) {
    const QString path = QFileDialog::getSaveFileName(
        parent_, fromUtf8(title), QFile::decodeName(startFolder.c_str()), fromUtf8(filter));
    if (path.isEmpty()) return std::nullopt;
    return pathBytes(path);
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
