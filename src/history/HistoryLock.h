#pragma once

#include <optional>
#include <string>

#include "platform/FileLock.h"

namespace kelvor {

// How long a make waits for another one's lock on its history by default.
inline constexpr double kHistoryWaitSeconds = 60;

// The file whose lock stands for the history at `history`: "FILE.lock" beside it. The
// history itself is replaced by a new file at each write, so a lock on it would stay
// with the old one.
std::string historyLockPath(const std::string& history);

// The lock one user of a history at a time holds from before its read to after its
// write, so that no two builds draw from one history and the later write loses the
// earlier's draw. It goes with its process, however that ends.
struct HistoryLock {
    std::optional<FileLock> lock;  // none: not taken, and `message` says why
    std::string message;

    // Takes it, waiting up to `waitSeconds` while another holds it.
    static HistoryLock take(const std::string& history, double waitSeconds = kHistoryWaitSeconds);
};

}  // namespace kelvor
