/*
 * Fills the caller's buffer from a file or from a byte vector under one contract: a short count
 * means the end was reached, -1 a failure. A failed open leaves the handle invalid, which read()
 * checks first.
 */
#include "tags/ByteSource.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kelvor {

// The length comes from the caller's own check of the path, so the open is the only
// call made here.
FileByteSource::FileByteSource(const std::string& path, std::int64_t length) : length_(length) {
    if (auto opened = openForReading(path)) file_ = std::move(*opened);
}

FileByteSource::FileByteSource(const std::string& path) {
    if (auto file = openRegularFile(path)) {
        file_ = std::move(file->handle);
        length_ = file->size;
    }
}

std::int64_t FileByteSource::read(std::int64_t offset, std::size_t n, std::uint8_t* out) {
    if (!file_.valid() || offset < 0) return -1;
    std::size_t done = 0;
    // pread() may return fewer bytes than asked before the end, so the loop resumes at done until
    // n bytes or a 0 result; an error after some bytes still fails the whole read.
    while (done < n) {
        const ssize_t got =
            ::pread(file_.get(), out + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

std::int64_t MemoryByteSource::read(std::int64_t offset, std::size_t n, std::uint8_t* out) {
    if (offset < 0) return -1;
    const auto size = static_cast<std::int64_t>(bytes_.size());
    if (offset >= size) return 0;
    // With 10 bytes held, offset 8 and n 5 copy 2.
    const std::size_t count = std::min<std::size_t>(n, static_cast<std::size_t>(size - offset));
    if (count > 0) std::memcpy(out, bytes_.data() + offset, count);
    return static_cast<std::int64_t>(count);
}

}  // namespace kelvor
