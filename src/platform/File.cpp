#include "platform/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/FileAttributes.h"

namespace kelvor {

namespace {

FileError failure(const std::string& path, int error) {
    return FileError{path, error};
}

DIR* asDir(void* dir) {
    return static_cast<DIR*>(dir);
}

// Follows the links at path to the name that a write should replace; a name that does
// not exist (a new file, or the end of a dangling link) is returned as it stands.
FileResult<std::string> resolveLinks(const std::string& path) {
    constexpr int kMaxLinks = 40;  // as the kernel's own limit
    std::string current = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno == ENOENT) return current;
            return failure(path, errno);
        }
        if (!S_ISLNK(st.st_mode)) return current;
        std::vector<char> buffer(static_cast<std::size_t>(std::max<off_t>(st.st_size, 255)) + 1);
        ssize_t n = 0;
        for (;;) {
            n = ::readlink(current.c_str(), buffer.data(), buffer.size());
            if (n < 0) return failure(path, errno);
            if (static_cast<std::size_t>(n) < buffer.size()) break;
            buffer.resize(buffer.size() * 2);
        }
        std::string target(buffer.data(), static_cast<std::size_t>(n));
        if (target.empty()) return failure(path, ENOENT);
        if (target.front() != '/') {
            const auto cut = current.find_last_of('/');
            if (cut != std::string::npos) target = current.substr(0, cut + 1) + target;
        }
        current = std::move(target);
    }
    return failure(path, ELOOP);
}

// At most this much goes to one write. A file of many megabytes written in one call
// took the system up to ten times as long as the same bytes in pieces of this size.
constexpr std::size_t kWritePiece = std::size_t{1} << 20;

int writeAll(FileWriter& writer, int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t written = 0;
        const int error = writer.write(fd, bytes.data() + done,
                                       std::min(bytes.size() - done, kWritePiece), written);
        if (error == EINTR) continue;
        if (error != 0) return error;
        if (written == 0) return EIO;  // a write that neither progresses nor fails
        done += written;
    }
    return 0;
}

int writeAll(FileWriter& writer, int fd, FileContent& content) {
    content.start();
    for (std::string_view piece = content.next(); !piece.empty(); piece = content.next())
        if (const int error = writeAll(writer, fd, piece)) return error;
    return 0;
}

// A content that is all in memory already: one piece.
class WholeContent final : public FileContent {
  public:
    explicit WholeContent(std::string_view bytes) : bytes_(bytes) {}
    void start() override { given_ = false; }
    std::string_view next() override {
        if (given_) return {};
        given_ = true;
        return bytes_;
    }

  private:
    std::string_view bytes_;
    bool given_ = false;
};

// The name of a temporary file beside target, kept within the length a name may have.
std::string temporaryName(const std::string& target, unsigned attempt) {
    const auto cut = target.find_last_of('/');
    const std::string folder = cut == std::string::npos ? std::string() : target.substr(0, cut + 1);
    std::string name = cut == std::string::npos ? target : target.substr(cut + 1);
    if (name.size() > 200) name.resize(200);
    return folder + "." + name + ".new-" + std::to_string(::getpid()) + "-" +
           std::to_string(attempt);
}

void syncFolderOf(const std::string& target) {
    const auto cut = target.find_last_of('/');
    const std::string folder = cut == std::string::npos ? "." : target.substr(0, cut + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: the new file is already in place
    ::close(fd);
}

// An old content up to this size is kept in memory while a file is rewritten in place,
// to be put back should the new one not all go in.
constexpr std::int64_t kRestorableBytes = 64 << 20;

// The fallback for a folder that takes no new file, or one that would not keep the old
// file's owner: the target itself, emptied and rewritten, as a plain save would. Should
// the new content not all go in (a full disk part way), the old one is written back:
// the emptying has just freed its room, so that goes through the plain POSIX calls.
FileStatus writeInPlace(const std::string& path, const std::string& target, FileContent& bytes,
                        std::int64_t oldSize, const ReplaceOptions& options, FileWriter& writer) {
    std::optional<std::string> old;
    if (oldSize <= kRestorableBytes) {
        if (auto content = readRegularFile(target)) old = std::move(*content);
    }
    const auto rewrite = [&](FileWriter& w, FileContent& content) {
        int fd = -1;
        // O_NONBLOCK: should a FIFO have taken the file's place, the open fails at once.
        if (const int e = w.open(target, O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0, fd))
            return e;
        int e = writeAll(w, fd, content);
        if (e == 0 && options.flush) e = w.sync(fd);
        const int closeError = w.close(fd);
        return e != 0 ? e : closeError;
    };
    const int error = rewrite(writer, bytes);
    if (error == 0) return std::nullopt;
    if (old) {
        WholeContent oldContent(*old);
        rewrite(FileWriter::posix(), oldContent);
    }
    return failure(path, error);
}

}  // namespace

std::string FileError::reason() const {
    if (error == kNotARegularFile) return "Not a regular file";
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
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileResult<FileHandle> openForReading(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return failure(path, errno);
    return FileHandle(fd);
}

FileResult<RegularFile> openRegularFile(const std::string& path) {
    auto opened = openForReading(path);
    if (!opened) return opened.error();
    struct stat st {};
    if (::fstat(opened->get(), &st) != 0) return failure(path, errno);
    if (S_ISDIR(st.st_mode)) return failure(path, EISDIR);
    if (!S_ISREG(st.st_mode)) return failure(path, FileError::kNotARegularFile);
    return RegularFile{std::move(*opened), static_cast<std::int64_t>(st.st_size)};
}

FileResult<std::string> readRegularFile(const std::string& path) {
    auto file = openRegularFile(path);
    if (!file) return file.error();
    // One byte more than the length, so the end shows without growing the buffer.
    std::string data(static_cast<std::size_t>(file->size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == data.size()) data.resize(data.size() * 2);
        const ssize_t n = ::read(file->handle.get(), data.data() + got, data.size() - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            return failure(path, errno);
        }
    }
    data.resize(got);
    return data;
}

FileResult<std::size_t> readSome(const FileHandle& file, char* data, std::size_t size,
                                 const std::string& path) {
    for (;;) {
        const ssize_t n = ::read(file.get(), data, size);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) return failure(path, errno);
    }
}

FileResult<std::optional<std::int64_t>> skipHoles(const FileHandle& file, std::int64_t offset,
                                                  const std::string& path) {
    const off_t data = ::lseek(file.get(), static_cast<off_t>(offset), SEEK_DATA);
    if (data >= 0) return std::optional<std::int64_t>(data);
    if (errno == ENXIO) return std::optional<std::int64_t>();
    if (errno == EINVAL) {  // no SEEK_DATA here: everything counts as data
        if (::lseek(file.get(), static_cast<off_t>(offset), SEEK_SET) >= 0)
            return std::optional<std::int64_t>(offset);
    }
    return failure(path, errno);
}

FileResult<NodeInfo> statPath(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return failure(path, errno);
    const NodeKind kind = S_ISDIR(st.st_mode)   ? NodeKind::Folder
                          : S_ISREG(st.st_mode) ? NodeKind::RegularFile
                                                : NodeKind::Other;
    return NodeInfo{kind, static_cast<std::int64_t>(st.st_size)};
}

FileResult<FolderReader> FolderReader::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failure(path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return failure(path, error);
    }
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        const int error = errno;
        ::close(fd);
        return failure(path, error);
    }
    return FolderReader(dir, static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino));
}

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
    name_ = {};
    if (dir_ == nullptr) return false;
    while (const struct dirent* entry = ::readdir(asDir(dir_))) {
        const char* n = entry->d_name;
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
    return ::fstatat(::dirfd(asDir(dir_)), name_.data(), &st, 0) == 0;
}

int FileWriter::open(const std::string& path, int flags, unsigned mode, int& fd) {
    fd = ::open(path.c_str(), flags, static_cast<mode_t>(mode));
    return fd < 0 ? errno : 0;
}

int FileWriter::write(int fd, const char* data, std::size_t size, std::size_t& written) {
    written = 0;
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) return errno;
    written = static_cast<std::size_t>(n);
    return 0;
}

int FileWriter::setMode(int fd, unsigned mode) {
    return ::fchmod(fd, static_cast<mode_t>(mode)) != 0 ? errno : 0;
}

int FileWriter::setOwner(int fd, unsigned owner, unsigned group) {
    return ::fchown(fd, static_cast<uid_t>(owner), static_cast<gid_t>(group)) != 0 ? errno : 0;
}

int FileWriter::sync(int fd) {
    return ::fsync(fd) != 0 ? errno : 0;
}

int FileWriter::close(int fd) {
    return ::close(fd) != 0 ? errno : 0;
}

int FileWriter::rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) != 0 ? errno : 0;
}

int FileWriter::remove(const std::string& path) {
    return ::unlink(path.c_str()) != 0 ? errno : 0;
}

int FileWriter::checkWritable(const std::string& path) {
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 ? errno : 0;
}

int FileWriter::copyAttributes(const std::string& path, int fd) {
    return copyUserAttributes(path, fd);
}

FileWriter& FileWriter::posix() {
    static FileWriter writer;
    return writer;
}

FileStatus replaceFile(const std::string& path, std::string_view bytes,
                       const ReplaceOptions& options, FileWriter& writer) {
    WholeContent content(bytes);
    return replaceFile(path, content, options, writer);
}

FileStatus replaceFile(const std::string& path, FileContent& bytes, const ReplaceOptions& options,
                       FileWriter& writer) {
    const auto resolved = resolveLinks(path);
    if (!resolved) return resolved.error();
    const std::string& target = *resolved;

    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return failure(path, errno);
    if (exists) {
        if (S_ISDIR(st.st_mode)) return failure(path, EISDIR);
        if (!S_ISREG(st.st_mode)) return failure(path, FileError::kNotARegularFile);
        if (const int error = writer.checkWritable(target)) return failure(path, error);
    }
    const unsigned mode = exists ? static_cast<unsigned>(st.st_mode & 07777) : 0666u;
    // A new file would leave the old content under the target's other names.
    if (exists && st.st_nlink > 1)
        return writeInPlace(path, target, bytes, st.st_size, options, writer);

    std::string temporary;
    int fd = -1;
    int error = EEXIST;
    for (unsigned attempt = 0; error == EEXIST && attempt < 100; ++attempt) {
        temporary = temporaryName(target, attempt);
        error = writer.open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode, fd);
    }
    if (error == EACCES || error == EPERM) {
        if (exists) return writeInPlace(path, target, bytes, st.st_size, options, writer);
        return failure(path, error);
    }
    if (error != 0) return failure(path, error);

    // A refusal that only the old file itself can get round: written in place, as the
    // target is writable.
    const auto refused = [](int e) { return e == EPERM || e == EACCES; };
    bool inPlace = false;
    if (exists) {
        // Owner first: a change of owner clears the set-user and set-group bits, and
        // the umask has cut the bits of the open; then the old bits are set as they were,
        // then its attributes and ACL (the ACL's mask replaces the group bits). Where
        // the temporary file cannot take them, the old file keeps them: written in place.
        error = writer.setOwner(fd, st.st_uid, st.st_gid);
        inPlace = refused(error);
        if (error == 0) error = writer.setMode(fd, mode);
        if (error == 0 && writer.copyAttributes(target, fd) != 0) {
            inPlace = true;
            error = ENOTSUP;
        }
    }
    if (error == 0) error = writeAll(writer, fd, bytes);
    if (error == 0 && options.flush) error = writer.sync(fd);
    const int closeError = writer.close(fd);
    if (error == 0) error = closeError;
    if (error == 0) {
        error = writer.rename(temporary, target);
        inPlace = exists && refused(error);
    }
    if (error != 0) {
        writer.remove(temporary);
        if (inPlace) return writeInPlace(path, target, bytes, st.st_size, options, writer);
        return failure(path, error);
    }
    if (options.flush) syncFolderOf(target);
    return std::nullopt;
}

}  // namespace kelvor
