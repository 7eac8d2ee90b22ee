#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace kelvor::cli {

// Standard output as a command writes it: the one buffered writer of the command line.
// What is written is gathered and sent in pieces of about kPiece bytes (the stream's
// own insertions per field cost more than a scan's walk of the folders); each piece is
// checked as it goes, so that a failure (a full disk, a closed pipe's error) is told
// once, with its reason, and no more is sent after it.
class StandardOutput {
  public:
    static constexpr std::size_t kPiece = std::size_t{1} << 16;

    explicit StandardOutput(std::ostream& out);

    void write(std::string_view bytes) {
        text_.append(bytes);
        sendIfFull();
    }
    // The text gathered so far, for a writer that appends to a string (appendShown);
    // sendIfFull() after each line sends it once it is a piece.
    std::string& text() { return text_; }
    void sendIfFull() {
        if (text_.size() >= kPiece) send();
    }
    // Room for n more bytes at the end of the text, for a writer that knows a bound on
    // what it writes; wrote() takes where it stopped. The room is valid until then.
    char* room(std::size_t n);
    void wrote(const char* end);

    // Sends everything gathered and flushes the stream (before a message on standard
    // error that follows it).
    void flush();
    // Flushes what was written. False, after one message on `err` that names the reason,
    // when some of it could not be written.
    bool finish(std::ostream& err, std::string_view command);

  private:
    void send();
    // Runs one step on the stream and keeps the reason of its failure.
    template <class Step>
    void check(Step step);

    std::ostream& out_;
    std::string text_;
    bool failed_ = false;
    int error_ = 0;  // errno of the failed step; 0 when the stream gave none
};

// Prints a whole text (a help, the version) through StandardOutput; the exit status:
// 0, or 1 after the message when it could not be written.
int printText(std::ostream& out, std::string_view text, std::ostream& err,
              std::string_view command);

}  // namespace kelvor::cli
