/*
 * Takes an exclusive flock without blocking in the kernel, trying again in short sleeps until a
 * deadline on the steady clock, which changes to the system time do not move.
 */
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace kelvor {

FileResult<FileLock> FileLock::take(const std::string& path, double waitSeconds) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return FileError::of(path, errno);
    FileHandle handle(fd);
    using Clock = std::chrono::steady_clock;
    // A wait of zero or less puts the deadline at now, so a held lock fails after one try.
    const Clock::time_point until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(waitSeconds > 0 ? waitSeconds : 0));
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return FileLock(std::move(handle));
        const int error = errno;
        if (error == EINTR) continue;
        if (error != EWOULDBLOCK) return FileError::of(path, error);
        const Clock::time_point now = Clock::now();
        // Checked after a failed try, so the last sleep is followed by one more try.
        if (now >= until) return FileError::of(path, EWOULDBLOCK);
        // A holder mostly lets go within a build: a short step, never past the limit.
        std::this_thread::sleep_for(
            std::min<Clock::duration>(until - now, std::chrono::milliseconds(20)));
    }
}

}  // namespace kelvor
