/*
 * Writes to a stream and remembers the first failure: write and flush go through check, which
 * skips later steps once one has failed, and finish reports that failure.
 */
#include "cli/StandardOutput.h"

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

#include "cli/ShownText.h"

namespace kelvor::cli {

template <class Step>
void StandardOutput::check(Step step) {
    if (failed_) return;
    // Cleared first, so that the errno read after a failure is the step's own.
    errno = 0;
    step();
    if (out_) return;
    failed_ = true;
    error_ = errno;
}

void StandardOutput::write(std::string_view bytes) {
    check([&] { out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); });
}

void StandardOutput::flush() {
    check([&] { out_.flush(); });
}

bool StandardOutput::finish(std::ostream& err, std::string_view command) {
    // Buffered bytes may fail only when they are flushed, so the outcome is not known before this.
    flush();
    if (!failed_) return true;
    std::string text = "standard output: cannot be written";
    // Zero means the stream failed without setting errno, so no reason is added.
    if (error_ != 0) {
        text += ": ";
        text += std::strerror(error_);
    }
    writeMessage(err, command, text);
    return false;
}

int printText(std::ostream& out, std::string_view text, std::ostream& err,
              std::string_view command) {
    StandardOutput output(out);
    output.write(text);
    return output.finish(err, command) ? 0 : 1;
}

}  // namespace kelvor::cli
