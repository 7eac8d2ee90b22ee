/*
 * Waits a limited time for the lock file beside a history and hands back either the held lock or a
 * message saying why there is none.
 */
#include "history/HistoryLock.h"

#include <cerrno>

namespace kelvor {

std::string historyLockPath(const std::string& history) {
    return history + ".lock";
}

HistoryLock HistoryLock::take(const std::string& history, double waitSeconds) {
    const std::string path = historyLockPath(history);
    FileResult<FileLock> taken = FileLock::take(path, waitSeconds);
    HistoryLock out;
    if (taken) {
        out.lock = std::move(*taken);
        return out;
    }
    if (taken.error().error == EWOULDBLOCK) {
        std::string waited = std::to_string(waitSeconds);
        // to_string writes six decimals: 60 gives "60.000000", cut to "60." here and to "60"
        // below. The point stops the cut, so the whole part keeps its zeros.
        waited.erase(waited.find_last_not_of('0') + 1);
        if (waited.back() == '.') waited.pop_back();
        out.message = history + ": another make still holds the history's lock (" + path +
                      ") after " + waited + " s of waiting";
    } else {
        out.message = "could not lock the history " + history + ": " + taken.error().message();
    }
    return out;
}

}  // namespace kelvor
