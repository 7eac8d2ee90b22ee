#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvor::bench {

// The floor of reading one song's tags: open it, fstat it, read its first 4 KiB and its
// last 128 bytes, close it. Nothing is decoded. Returns a byte of what was read, so a
// caller can use the reads and none is left out.
inline unsigned floorRead(const char* path) {
    static unsigned char buffer[4096];
    unsigned sum = 0;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return 0;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        if (::pread(fd, buffer, sizeof buffer, 0) > 0) sum += buffer[0];
        if (st.st_size >= 128 && ::pread(fd, buffer, 128, st.st_size - 128) > 0) sum += buffer[0];
    }
    ::close(fd);
    return sum;
}

}  // namespace kelvor::bench
