#pragma once

#include <iosfwd>
#include <string_view>

namespace kelvor::cli {

// Standard output as a command writes it: each piece checked as it goes, so that a
// failure (a full disk, a closed pipe's error) is told once, with its reason, and no
// more is sent after it.
class StandardOutput {
  public:
    explicit StandardOutput(std::ostream& out) : out_(out) {}

    void write(std::string_view bytes);
    // Sends what the stream holds (before a message on standard error that follows it).
    void flush();
    // Flushes what was written. False, after one message on `err` that names the reason,
    // when some of it could not be written.
    bool finish(std::ostream& err, std::string_view command);

  private:
    // Runs one step on the stream and keeps the reason of its failure.
    template <class Step>
    void check(Step step);

    std::ostream& out_;
    bool failed_ = false;
    int error_ = 0;  // errno of the failed step; 0 when the stream gave none
};

// Prints a whole text (a help, the version) through StandardOutput; the exit status:
// 0, or 1 after the message when it could not be written.
int printText(std::ostream& out, std::string_view text, std::ostream& err,
              std::string_view command);

}  // namespace kelvor::cli
