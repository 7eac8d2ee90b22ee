#pragma once

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <limits>
#include <string>

#include "platform/File.h"

namespace kelvor::test {

// The POSIX writer with one step made to fail, the way a full disk, a quota or a folder
// that takes no new file fails it, where the user running the tests (root in CI) would
// never see it.
class FailingFileWriter final : public FileWriter {
  public:
    int createError = 0;  // the open that makes a new file fails with this
    int openError = 0;    // every open fails with this
    std::size_t bytesBeforeFull = std::numeric_limits<std::size_t>::max();  // then ENOSPC
    int syncError = 0;
    int closeError = 0;
    int renameError = 0;
    int writableError = 0;  // the existing target counts as not writable with this
    int ownerError = 0;       // giving the new file an owner and group fails with this
    int attributesError = 0;  // the old file's attributes cannot be copied

    int opens = 0;
    int syncs = 0;
    std::size_t bytesWritten = 0;

    int open(const std::string& path, int flags, unsigned mode, int& fd) override {
        ++opens;
        fd = -1;
        if (openError != 0) return openError;
        if ((flags & O_CREAT) != 0 && createError != 0) return createError;
        return FileWriter::open(path, flags, mode, fd);
    }
    int write(int fd, const char* data, std::size_t size, std::size_t& written) override {
        written = 0;
        const std::size_t room = bytesBeforeFull - bytesWritten;
        if (room == 0) return ENOSPC;
        const int error = FileWriter::write(fd, data, std::min(size, room), written);
        bytesWritten += written;
        return error;
    }
    int setOwner(int fd, unsigned owner, unsigned group) override {
        return ownerError != 0 ? ownerError : FileWriter::setOwner(fd, owner, group);
    }
    int sync(int fd) override {
        ++syncs;
        return syncError != 0 ? syncError : FileWriter::sync(fd);
    }
    int close(int fd) override {
        const int error = FileWriter::close(fd);
        return closeError != 0 ? closeError : error;
    }
    int rename(const std::string& from, const std::string& to) override {
        return renameError != 0 ? renameError : FileWriter::rename(from, to);
    }
    int checkWritable(const std::string& path) override {
        return writableError != 0 ? writableError : FileWriter::checkWritable(path);
    }
    int copyAttributes(const std::string& path, int fd) override {
        return attributesError != 0 ? attributesError : FileWriter::copyAttributes(path, fd);
    }
};

}  // namespace kelvor::test
