/*
 * Keeps one status line on a terminal, redrawn in place as phase sets a label and step counts up.
 * Without a terminal nothing is written. Callers clear the line before they print other text, and
 * the destructor removes what is left.
 */
#include "cli/Progress.h"

#include <sys/ioctl.h>

#include <ostream>
#include <utility>

#include "text/Utf8.h"

namespace kelvor::cli {

std::chrono::steady_clock::time_point steadyNow() {
    return std::chrono::steady_clock::now();
}

Progress::Progress(std::ostream& err, bool terminal, Clock clock, std::size_t columns)
    : err_(err), terminal_(terminal), clock_(std::move(clock)), columns_(columns) {
    if (terminal_) start_ = clock_();
}

Progress::~Progress() {
    clear();
}

void Progress::phase(std::string label, std::string countWord) {
    if (!terminal_) return;
    label_ = std::move(label);
    countWord_ = std::move(countWord);
    count_ = 0;
    drawIfDue();
}

void Progress::step() {
    if (!terminal_) return;
    ++count_;
    drawIfDue();
}

std::string Progress::text() const {
    std::string text = label_;
    if (!countWord_.empty()) {
        text += ", ";
        text += std::to_string(count_);
        text += ' ';
        text += countWord_;
    }
    return text;
}

void Progress::drawIfDue() {
    const auto now = clock_();
    // Counted from construction, not from the current phase, so a quick run shows nothing.
    if (now - start_ < kDelay) return;
    // After clear() drawn_ is false, so the next step redraws without waiting for the interval.
    if (everDrawn_ && drawn_ && now - lastDraw_ < kInterval) return;
    lastDraw_ = now;
    drawn_ = true;
    everDrawn_ = true;
    const std::string line = text();
    // One column stays free so that the cursor does not wrap: 80 columns leave 79.
    const std::size_t room = columns_ > 1 ? columns_ - 1 : 1;
    err_ << '\r' << utf8Prefix(line, room) << "\x1b[K" << std::flush;
}

void Progress::clear() {
    if (!drawn_) return;
    drawn_ = false;
    err_ << "\r\x1b[K" << std::flush;
}

// A descriptor that is no terminal, or one reporting a width of 0, gets 80.
std::size_t terminalColumns(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

}  // namespace kelvor::cli
