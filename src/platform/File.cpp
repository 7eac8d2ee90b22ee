/*
 * Opens a path, checks on the open descriptor that it is a regular file, and reads it up to the
 * length noted then. readRegularFile opens through openRegularFile, which opens through
 * openForReading, and then calls readSome until that gives 0. readSome and skipHoles share the
 * RegularFile's position, which has to match the descriptor's own offset, because read() goes by
 * the latter.
 */
#include "platform/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// The file steps' common types and the reading of a regular file.

namespace kelvor {

std::string FileError::reason() const {
    // The two negative codes are no errno values, so they are answered before strerror is asked.
    if (error == kNotARegularFile) return "Not a regular file";
    if (error == kNoEnd) return "Reports no size and goes on past 64 MiB";
    return std::strerror(error);
}

std::string FileError::message() const {
    return path + ": " + reason();
}

FileHandle::~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        // The source is left with -1, so its destructor closes nothing and the descriptor keeps
        // one owner.
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileResult<FileHandle> openForReading(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return FileError::of(path, errno);
    return FileHandle(fd);
}

FileResult<RegularFile> openRegularFile(const std::string& path) {
    auto opened = openForReading(path);
    if (!opened) return opened.error();
    struct stat st {};
    // Asked of the descriptor, not the path, so the file checked is the file read even if the path
    // is replaced meanwhile.
    if (::fstat(opened->get(), &st) != 0) return FileError::of(path, errno);
    if (S_ISDIR(st.st_mode)) return FileError::of(path, EISDIR);
    if (!S_ISREG(st.st_mode)) return FileError::of(path, FileError::kNotARegularFile);
    return RegularFile{std::move(*opened), static_cast<std::int64_t>(st.st_size)};
}

FileResult<std::string> readRegularFile(const std::string& path) {
    auto file = openRegularFile(path);
    if (!file) return file.error();
    const auto end = static_cast<std::size_t>(file->size > 0 ? file->size : kUnsizedReadLimit);
    // A sized file: its length and one byte more, where the end shows.
    std::string data(file->size > 0 ? end + 1 : std::size_t{1} << 16, '\0');
    std::size_t got = 0;
    for (;;) {
        // Grows once full, since a read into no space would return 0 and pass for the end. An
        // unsized file's buffer doubles from 64 KiB up to 64 MiB, then gets one byte more, so that
        // readSome is called again and probes past the limit.
        if (got == data.size()) data.resize(std::max(got + 1, std::min(got * 2, end)));
        const auto n = readSome(*file, data.data() + got, data.size() - got, path);
        if (!n) return n.error();
        if (*n == 0) break;
        got += *n;
    }
    data.resize(got);
    return data;
}

namespace {

FileResult<std::size_t> readAtMost(const FileHandle& file, char* data, std::size_t size,
                                   const std::string& path) {
    for (;;) {
        const ssize_t n = ::read(file.get(), data, size);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) return FileError::of(path, errno);
    }
}

}  // namespace

FileResult<std::size_t> readSome(RegularFile& file, char* data, std::size_t size,
                                 const std::string& path) {
    const std::int64_t end = file.size > 0 ? file.size : kUnsizedReadLimit;
    const std::int64_t left = end - file.position;
    if (left <= 0) {
        if (file.size > 0) return std::size_t{0};
        // A page's worth: some files of the kernel's take no read of a single byte
        // (/proc/self/pagemap reads in entries of eight).
        char probe[4096];
        const auto more = readAtMost(file.handle, probe, sizeof probe, path);
        if (!more) return more.error();
        if (*more == 0) return std::size_t{0};
        // The probed bytes are dropped: that some came is enough to fail.
        return FileError::of(path, FileError::kNoEnd);
    }
    // With a size of 10 and a position of 8, a request for 11 bytes asks the system for 2.
    const auto got = readAtMost(file.handle, data,
                                std::min<std::size_t>(size, static_cast<std::size_t>(left)), path);
    if (got) file.position += static_cast<std::int64_t>(*got);
    return got;
}

FileResult<std::optional<std::int64_t>> skipHoles(RegularFile& file, std::int64_t offset,
                                                  const std::string& path) {
    const off_t data = ::lseek(file.handle.get(), static_cast<off_t>(offset), SEEK_DATA);
    if (data >= 0) {
        file.position = data;
        return std::optional<std::int64_t>(data);
    }
    // No data from `offset` on: the position stays where it was.
    if (errno == ENXIO) return std::optional<std::int64_t>();
    if (errno == EINVAL) {  // no SEEK_DATA here: everything counts as data
        if (::lseek(file.handle.get(), static_cast<off_t>(offset), SEEK_SET) >= 0) {
            file.position = offset;
            return std::optional<std::int64_t>(offset);
        }
    }
    return FileError::of(path, errno);
}

}  // namespace kelvor
