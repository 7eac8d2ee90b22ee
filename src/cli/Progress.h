#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "cli/Cli.h"
#include "platform/EventPump.h"

namespace kelvor::cli {

// One line of progress on standard error for work that takes a while: shown once the
// work has run for a second, rewritten in place ("\r", the text, clear to the end of
// the line) at most ten times a second, and removed when the work is done. Nothing at
// all when standard error is not a terminal.
class Progress {
  public:
    static constexpr std::chrono::milliseconds kDelay{1000};
    static constexpr std::chrono::milliseconds kInterval{100};

    // `columns`: the terminal's width; the line is cut to one column less, so that it
    // never wraps and "\r" goes back to its start.
    Progress(std::ostream& err, bool terminal, Clock clock = steadyNow, std::size_t columns = 80);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // What is being done ("scanning category 3 (Rock)"), and what the count that follows it
    // counts ("files seen"); the count starts again from 0.
    void phase(std::string label, std::string countWord = {});
    // One more unit of work done: the count goes up, and the line is drawn when due.
    void step();
    // Takes the line away, for a message of its own or at the end; it comes back at the
    // next step that is due.
    void clear();

    // The line's text as it would be drawn now.
    std::string text() const;

  private:
    void drawIfDue();

    std::ostream& err_;
    bool terminal_;
    Clock clock_;
    std::size_t columns_;
    std::chrono::steady_clock::time_point start_{};
    std::chrono::steady_clock::time_point lastDraw_{};
    bool drawn_ = false;  // the line is on the terminal now
    bool everDrawn_ = false;
    std::string label_;
    std::string countWord_;
    std::int64_t count_ = 0;
};

// An event pump for the scan without a window: nothing is ever waiting, and every entry
// the finder looks at is a step of the progress.
class ProgressPump final : public EventPump {
  public:
    explicit ProgressPump(Progress& progress) : progress_(progress) {}
    bool inputWaiting() override {
        progress_.step();
        return false;
    }
    void processEvents() override {}

  private:
    Progress& progress_;
};

// The width of the terminal on file descriptor `fd`; 80 when it cannot tell.
std::size_t terminalColumns(int fd);

}  // namespace kelvor::cli
