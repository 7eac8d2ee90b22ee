#pragma once

#include <string>

#include "platform/File.h"

namespace kelvor {

// An advisory lock (flock) on a file of its own, held while the object lives. The kernel
// lets it go with the descriptor, so a holder that is killed holds it no more.
class FileLock {
  public:
    // The lock on the file at `path`, made when missing (0666 less the umask), taken at
    // once or, while another descriptor holds it, tried again until `waitSeconds` have
    // passed. A lock still held then fails with EWOULDBLOCK; any other failure names
    // `path` and its reason.
    static FileResult<FileLock> take(const std::string& path, double waitSeconds);

    FileLock(FileLock&&) noexcept = default;
    FileLock& operator=(FileLock&&) noexcept = default;

  private:
    explicit FileLock(FileHandle handle) : handle_(std::move(handle)) {}
    FileHandle handle_;
};

}  // namespace kelvor
