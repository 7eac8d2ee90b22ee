/*
 * Answers what a path holds with one stat, and walks a folder's entries through a DIR stream.
 * FolderReader::open notes the folder's identity, next() sets the current name and type, and
 * isFolder() and isThere() answer from that type or, when it does not settle the matter, from a
 * stat relative to the open folder. Both questions concern the entry that the last next() reached.
 */
#include "platform/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// What is at a path, and the entries of a folder.

namespace kelvor {

namespace {

DIR* asDir(void* dir) {
    return static_cast<DIR*>(dir);
}

}  // namespace

FileResult<NodeInfo> statPath(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return FileError::of(path, errno);
    const NodeKind kind = S_ISDIR(st.st_mode)   ? NodeKind::Folder
                          : S_ISREG(st.st_mode) ? NodeKind::RegularFile
                                                : NodeKind::Other;
    return NodeInfo{kind, static_cast<std::int64_t>(st.st_size)};
}

FileResult<FolderReader> FolderReader::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FileError::of(path, errno);
    struct stat st {};
    // Taken from the open descriptor, so the identity is that of the very folder that gets listed.
    if (::fstat(fd, &st) != 0) {
        // Kept first, because close() may overwrite errno.
        const int error = errno;
        ::close(fd);
        return FileError::of(path, error);
    }
    // From here on the stream owns the descriptor, and closedir() closes both; after a failure it
    // is still ours to close.
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        const int error = errno;
        ::close(fd);
        return FileError::of(path, error);
    }
    return FolderReader(dir, static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino));
}

// The name points into memory of the stream, so it moves along with it and is cleared in the
// source, whose next() then returns false.
FolderReader::FolderReader(FolderReader&& other) noexcept
    : dir_(std::exchange(other.dir_, nullptr)),
      device_(other.device_),
      inode_(other.inode_),
      type_(other.type_),
      name_(std::exchange(other.name_, {})) {}

FolderReader& FolderReader::operator=(FolderReader&& other) noexcept {
    if (this != &other) {
        if (dir_ != nullptr) ::closedir(asDir(dir_));
        dir_ = std::exchange(other.dir_, nullptr);
        device_ = other.device_;
        inode_ = other.inode_;
        type_ = other.type_;
        name_ = std::exchange(other.name_, {});
    }
    return *this;
}

FolderReader::~FolderReader() {
    if (dir_ != nullptr) ::closedir(asDir(dir_));
}

bool FolderReader::next() {
    // Cleared first, so that after the last entry isFolder() and isThere() answer false instead of
    // using an old name.
    name_ = {};
    if (dir_ == nullptr) return false;
    while (const struct dirent* entry = ::readdir(asDir(dir_))) {
        const char* n = entry->d_name;
        // Skips exactly "." and ".."; names such as ".a" or "..." pass.
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
        name_ = std::string_view(n, std::strlen(n));
#ifdef _DIRENT_HAVE_D_TYPE
        type_ = entry->d_type;
#else
        type_ = DT_UNKNOWN;
#endif
        return true;
    }
    return false;
}

bool FolderReader::isFolder() {
    if (name_.empty()) return false;
    if (type_ == DT_DIR) return true;
    // A known type that is neither a folder nor a link settles it without a stat.
    if (type_ != DT_LNK && type_ != DT_UNKNOWN) return false;
    // Follows a link: a link to a folder counts as a folder, a dangling one does not.
    // The name is the dirent's own text, NUL-terminated.
    struct stat st {};
    if (::fstatat(::dirfd(asDir(dir_)), name_.data(), &st, 0) != 0) return false;
    return S_ISDIR(st.st_mode);
}

bool FolderReader::isThere() {
    if (name_.empty()) return false;
    if (type_ != DT_LNK && type_ != DT_UNKNOWN) return true;
    struct stat st {};
    // With flags of 0 the stat follows links, so a dangling link fails here.
    return ::fstatat(::dirfd(asDir(dir_)), name_.data(), &st, 0) == 0;
}

}  // namespace kelvor
