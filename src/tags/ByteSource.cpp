#include "tags/ByteSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kelvor {

namespace {
// O_NONBLOCK: should the path have turned into a FIFO since it was checked, the open
// returns at once instead of waiting for a writer.
int openForReading(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}
}  // namespace

FileByteSource::FileByteSource(const std::string& path, std::int64_t length)
    : fd_(openForReading(path)), length_(length) {}

FileByteSource::FileByteSource(const std::string& path) : fd_(openForReading(path)) {
    if (fd_ < 0) return;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    length_ = st.st_size;
}

FileByteSource::~FileByteSource() {
    if (fd_ >= 0) ::close(fd_);
}

std::int64_t FileByteSource::read(std::int64_t offset, std::size_t n, std::uint8_t* out) {
    if (fd_ < 0 || offset < 0) return -1;
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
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
    const std::size_t count = std::min<std::size_t>(n, static_cast<std::size_t>(size - offset));
    if (count > 0) std::memcpy(out, bytes_.data() + offset, count);
    return static_cast<std::int64_t>(count);
}

}  // namespace kelvor
