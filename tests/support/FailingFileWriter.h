#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <limits>
#include <set>
#include <string>

#include "platform/File.h"
#include "support/TempDir.h"

namespace kelvor::test {

// What FailingFileWriter throws where the process is made to stop as if killed: nothing
// after it runs, no cleanup and no putting back (only the open files close, as the
// kernel closes them for a killed process).
struct SimulatedCrash {};

// The POSIX writer with one step made to fail, the way a full disk, a quota or a folder
// that takes no new file fails it, where the user running the tests (root in CI) would
// never see it.
class FailingFileWriter final : public FileWriter {
  public:
    // The open that makes a new file fails with this, but in keptFolder: that is
    // somewhere else than the target's folder.
    int createError = 0;
    int openError = 0;  // every open fails with this
    std::size_t bytesBeforeFull = std::numeric_limits<std::size_t>::max();  // then ENOSPC
    int syncError = 0;
    int closeError = 0;
    int renameError = 0;      // a rename over an existing file fails with this
    std::string refusedPath;  // an open of exactly this path fails with EACCES, as the
                              // kernel refuses a link it will not follow
    int writableError = 0;    // the existing target counts as not writable with this
    int ownerError = 0;       // giving the new file an owner and group fails with this
    int attributesError = 0;  // the old file's attributes cannot be copied

    // The process stops, as if killed, once this many bytes are written (the write that
    // reaches it goes as far as that), or as the call of this number (counted from 1
    // over open, write, sync, close, rename and remove) begins.
    std::size_t crashAfterBytes = std::numeric_limits<std::size_t>::max();
    int crashAtCall = 0;
    // Stop by a real SIGKILL of the process rather than by SimulatedCrash.
    bool realKill = false;
    // Where keptCopyFolder() points: a folder of this writer's own, so a test never
    // writes under the user's home; a second writer of the same target is given the
    // first one's.
    std::string keptFolder;

    int opens = 0;
    int syncs = 0;
    int calls = 0;
    std::size_t bytesWritten = 0;

    FailingFileWriter() { keptFolder = kept_.path() + "/kept"; }

    int open(const std::string& path, int flags, unsigned mode, int& fd) override {
        called();
        ++opens;
        fd = -1;
        if (openError != 0) return openError;
        if (!refusedPath.empty() && path == refusedPath) return EACCES;
        if ((flags & O_CREAT) != 0 && createError != 0 && path.rfind(keptFolder + "/", 0) != 0)
            return createError;
        const int error = FileWriter::open(path, flags, mode, fd);
        if (error == 0) open_.insert(fd);
        return error;
    }
    int write(int fd, const char* data, std::size_t size, std::size_t& written) override {
        called();
        written = 0;
        const std::size_t room = bytesBeforeFull - bytesWritten;
        if (room == 0) return ENOSPC;
        const std::size_t life = crashAfterBytes - std::min(crashAfterBytes, bytesWritten);
        const int error = FileWriter::write(fd, data, std::min({size, room, life}), written);
        bytesWritten += written;
        if (bytesWritten >= crashAfterBytes) crash();
        return error;
    }
    int setOwner(int fd, unsigned owner, unsigned group) override {
        return ownerError != 0 ? ownerError : FileWriter::setOwner(fd, owner, group);
    }
    int sync(int fd) override {
        called();
        ++syncs;
        return syncError != 0 ? syncError : FileWriter::sync(fd);
    }
    int close(int fd) override {
        called();
        open_.erase(fd);
        const int error = FileWriter::close(fd);
        return closeError != 0 ? closeError : error;
    }
    int rename(const std::string& from, const std::string& to) override {
        called();
        struct stat st {};
        const bool over = ::lstat(to.c_str(), &st) == 0;
        return renameError != 0 && over ? renameError : FileWriter::rename(from, to);
    }
    int checkWritable(const std::string& path) override {
        return writableError != 0 ? writableError : FileWriter::checkWritable(path);
    }
    int copyAttributes(const std::string& path, int fd) override {
        return attributesError != 0 ? attributesError : FileWriter::copyAttributes(path, fd);
    }
    int remove(const std::string& path) override {
        called();
        return FileWriter::remove(path);
    }
    std::string keptCopyFolder() override { return keptFolder; }

  private:
    void called() {
        if (++calls == crashAtCall) crash();
    }
    [[noreturn]] void crash() {
        if (realKill) ::raise(SIGKILL);
        for (const int fd : open_) ::close(fd);
        open_.clear();
        throw SimulatedCrash{};
    }

    TempDir kept_;
    std::set<int> open_;
};

}  // namespace kelvor::test
