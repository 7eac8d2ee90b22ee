#include "finder/DirectoryLister.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/File.h"
#include "platform/Paths.h"

namespace kelvor {

namespace {

class PosixListing final : public DirectoryListing {
  public:
    explicit PosixListing(FolderReader reader) : reader_(std::move(reader)) {}

    FolderId identity() const override { return {reader_.device(), reader_.inode()}; }
    bool next() override { return reader_.next(); }
    std::string_view name() const override { return reader_.name(); }
    bool isFolder() override { return reader_.isFolder(); }

  private:
    FolderReader reader_;
};

}  // namespace

namespace {

// A folder whose path is too long to open whole is reached a piece at a time: each
// piece, cut at a separator, is opened relative to the folder before it, holding one
// descriptor at a time (O_PATH: nothing is read through them). -1 when a piece fails.
int openFolderInPieces(const std::string& folder) {
    int at = AT_FDCWD;
    std::size_t from = 0;
    while (from < folder.size()) {
        std::size_t to = folder.size();
        if (to - from > kLongestOpenablePath) {
            to = folder.rfind(kPathSeparator, from + kLongestOpenablePath - 1);
            if (to == std::string::npos || to < from) {  // one name past the limit
                if (at != AT_FDCWD) ::close(at);
                return -1;
            }
            ++to;
        }
        const std::string piece = folder.substr(from, to - from);
        const int fd = ::openat(at, piece.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (at != AT_FDCWD) ::close(at);
        if (fd < 0) return -1;
        at = fd;
        from = to;
    }
    return at;
}

}  // namespace

std::unique_ptr<DirectoryListing> PosixDirectoryLister::open(const std::string& folder) {
    if (folder.size() <= kLongestOpenablePath) {
        auto reader = FolderReader::open(folder);
        if (!reader) return nullptr;
        return std::make_unique<PosixListing>(std::move(*reader));
    }
    const int fd = openFolderInPieces(folder);
    if (fd < 0) return nullptr;
    // The descriptor's own name in /proc opens the folder it holds, as a short path.
    auto reader = FolderReader::open("/proc/self/fd/" + std::to_string(fd));
    ::close(fd);
    if (!reader) return nullptr;
    return std::make_unique<PosixListing>(std::move(*reader));
}

PosixDirectoryLister& PosixDirectoryLister::instance() {
    static PosixDirectoryLister lister;
    return lister;
}

}  // namespace kelvor
