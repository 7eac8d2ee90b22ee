#include "platform/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/FileAttributes.h"

// The writing of a file: replaceFile and the system calls it is made of.

namespace kelvor {

namespace {

std::string folderOf(const std::string& target) {
    const auto cut = target.find_last_of('/');
    return cut == std::string::npos ? std::string() : target.substr(0, cut + 1);
}

// The text of the link at path; a failure names `named`.
FileResult<std::string> linkText(const std::string& path, std::size_t sizeHint,
                                 const std::string& named) {
    std::vector<char> buffer(std::max<std::size_t>(sizeHint, 255) + 1);
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0) return FileError::of(named, errno);
        if (static_cast<std::size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

// Follows the links at path to the name they lead to; a name that does not exist (the
// end of a dangling link) is returned as it stands. Only for a system without
// /proc/self/fd, and checked against what the kernel opened.
FileResult<std::string> resolveLinks(const std::string& path) {
    constexpr int kMaxLinks = 40;  // as the kernel's own limit
    std::string current = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno == ENOENT) return current;
            return FileError::of(path, errno);
        }
        if (!S_ISLNK(st.st_mode)) return current;
        auto text = linkText(current, static_cast<std::size_t>(st.st_size), path);
        if (!text) return text.error();
        const std::string& target = *text;
        if (target.empty()) return FileError::of(path, ENOENT);
        current = target.front() == '/' ? target : folderOf(current) + target;
    }
    return FileError::of(path, ELOOP);
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name that the open file fd (whose fstat is st) has now, with no link left in it:
// what the kernel tells of the descriptor, else the links at path followed by hand;
// either way only when that name still leads to the same file, not a link.
FileResult<std::string> nameOfOpenFile(int fd, const struct stat& st, const std::string& path) {
    const auto leadsThere = [&st](const std::string& name) {
        struct stat named {};
        return !name.empty() && ::lstat(name.c_str(), &named) == 0 && !S_ISLNK(named.st_mode) &&
               sameFile(named, st);
    };
    if (auto told = linkText("/proc/self/fd/" + std::to_string(fd), 255, path)) {
        if (leadsThere(*told)) return std::move(*told);
    }
    if (auto resolved = resolveLinks(path)) {
        if (leadsThere(*resolved)) return std::move(*resolved);
    }
    return FileError::of(path, EAGAIN);  // it moved while it was looked at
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

// A content read from a file a piece at a time, up to the length it had when opened.
class FileBackedContent final : public FileContent {
  public:
    FileBackedContent(RegularFile file, std::string path)
        : file_(std::move(file)), path_(std::move(path)), buffer_(kWritePiece, '\0') {}
    void start() override {
        file_.position = ::lseek(file_.handle.get(), 0, SEEK_SET) == 0 ? 0 : -1;
        if (file_.position < 0) error_ = errno;
    }
    std::string_view next() override {
        if (error_ != 0) return {};
        const auto got = readSome(file_, buffer_.data(), buffer_.size(), path_);
        if (!got) {
            error_ = got.error().error;
            return {};
        }
        return std::string_view(buffer_.data(), *got);
    }
    // 0, or why the content stopped short (an errno value, or kNoEnd).
    int error() const { return error_; }

  private:
    RegularFile file_;
    std::string path_;
    std::string buffer_;
    int error_ = 0;
};

std::string nameOf(const std::string& target) {
    const auto cut = target.find_last_of('/');
    return cut == std::string::npos ? target : target.substr(cut + 1);
}

// FNV-1a: the same for a name in every build, so every writer finds the same copy.
std::string hashText(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
    return out;
}

// What a temporary file's name holds between the target's name and its process's number.
constexpr std::string_view kTemporaryMark = ".new-";

// The name of a temporary file beside target, kept within the length a name may have:
// ".NAME.new-PID-N". temporaryOwner reads it back.
std::string temporaryName(const std::string& target, unsigned attempt) {
    const auto cut = target.find_last_of('/');
    const std::string folder = cut == std::string::npos ? std::string() : target.substr(0, cut + 1);
    std::string name = cut == std::string::npos ? target : target.substr(cut + 1);
    if (name.size() > 200) name.resize(200);
    return folder + "." + name + std::string(kTemporaryMark) + std::to_string(::getpid()) + "-" +
           std::to_string(attempt);
}

// The number of the process that made the temporary file called `name` (no folder),
// when the name is one that temporaryName gives; 0 otherwise.
pid_t temporaryOwner(std::string_view name) {
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.size() <= 10 &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const auto mark = name.rfind(kTemporaryMark);
    if (name.size() < 2 || name.front() != '.' || mark == std::string_view::npos || mark < 2)
        return 0;
    const std::string_view numbers = name.substr(mark + kTemporaryMark.size());
    const auto dash = numbers.find('-');
    if (dash == std::string_view::npos) return 0;
    const std::string_view pid = numbers.substr(0, dash);
    if (!digits(pid) || !digits(numbers.substr(dash + 1))) return 0;
    const long long value = std::stoll(std::string(pid));
    return value > 0 && value <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(value) : 0;
}

void syncFolderOf(const std::string& target) {
    const std::string named = folderOf(target);
    const std::string folder = named.empty() ? "." : named;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: the new file is already in place
    ::close(fd);
}

// Opens a file that `st` describes, by a name with no link left in it, for reading: a
// file that is no longer the one described is refused.
FileResult<RegularFile> openDescribed(const std::string& name, const struct stat& st) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return FileError::of(name, errno);
    FileHandle handle(fd);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) return FileError::of(name, errno);
    if (!S_ISREG(opened.st_mode) || !sameFile(opened, st)) return FileError::of(name, EAGAIN);
    return RegularFile{std::move(handle), static_cast<std::int64_t>(opened.st_size)};
}

// Empties the target and writes `content` into it; 0 or why it stopped.
int rewriteInPlace(const std::string& target, FileContent& content, const ReplaceOptions& options,
                   FileWriter& writer) {
    int fd = -1;
    // O_NONBLOCK: should a FIFO have taken the file's place, the open fails at once;
    // O_NOFOLLOW: so should a link.
    if (const int e = writer.open(
            target, O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0, fd))
        return e;
    int e = writeAll(writer, fd, content);
    if (e == 0 && options.flush) e = writer.sync(fd);
    const int closeError = writer.close(fd);
    return e != 0 ? e : closeError;
}

// Writes the kept copy at `kept` back into the target and removes it; 0 or why not.
int putBack(const std::string& kept, const struct stat& keptStat, const std::string& target,
            const ReplaceOptions& options, FileWriter& writer) {
    auto copy = openDescribed(kept, keptStat);
    if (!copy) return copy.error().error;
    FileBackedContent content(std::move(*copy), kept);
    int error = rewriteInPlace(target, content, options, writer);
    if (error == 0) error = content.error();
    if (error != 0) return error;
    writer.remove(kept);
    if (options.flush) syncFolderOf(kept);
    return 0;
}

// Makes each missing folder of `folder` (an absolute path) with mode 0700.
void makeFolders(const std::string& folder) {
    for (auto cut = folder.find('/', 1);; cut = folder.find('/', cut + 1)) {
        ::mkdir(folder.substr(0, cut).c_str(), 0700);
        if (cut == std::string::npos) break;
    }
}

// Keeps the old content of the target (as `st` describes it) whole in a file of its own,
// flushed, under the name the next writer looks for; returns that name. The copy is made
// under a temporary name and renamed, so a copy at that name is always whole.
FileResult<std::string> keepOldContent(const std::string& path, const std::string& target,
                                       const struct stat& st, const ReplaceOptions& options,
                                       FileWriter& writer) {
    auto old = openDescribed(target, st);
    if (!old) return FileError::of(path, old.error().error);
    FileBackedContent content(std::move(*old), target);
    int refusal = EACCES;
    for (const bool beside : {true, false}) {
        const std::string kept =
            beside ? keptCopyBeside(target)
                   : keptCopyElsewhere(target, static_cast<std::uint64_t>(st.st_dev),
                                       static_cast<std::uint64_t>(st.st_ino), writer);
        if (kept.empty()) continue;
        if (!beside) makeFolders(folderOf(kept).substr(0, folderOf(kept).size() - 1));
        std::string temporary;
        int fd = -1;
        int error = EEXIST;
        for (unsigned attempt = 0; error == EEXIST && attempt < 100; ++attempt) {
            temporary = temporaryName(kept, attempt);
            error = writer.open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600, fd);
        }
        if (error == EACCES || error == EPERM) {
            refusal = error;
            continue;
        }
        if (error != 0) return FileError::of(path, error);
        error = writeAll(writer, fd, content);
        if (error == 0) error = content.error();
        if (error == 0 && options.flush) error = writer.sync(fd);
        const int closeError = writer.close(fd);
        if (error == 0) error = closeError;
        if (error == 0) error = writer.rename(temporary, kept);
        if (error != 0) writer.remove(temporary);
        if (error == EACCES || error == EPERM) {
            refusal = error;
            continue;
        }
        if (error != 0) return FileError::of(path, error);
        if (options.flush) syncFolderOf(kept);
        return kept;
    }
    return FileError::of(path, refusal);
}

// A kept copy at the start of a write: the write in place that made it did not finish,
// so it goes back into the target first. Only a copy that this user, the target's owner
// or root made counts (a sticky folder open to all lets anyone put a file there). The
// target's stat is refreshed.
FileStatus putBackKeptCopy(const std::string& path, const std::string& target, struct stat& st,
                           const ReplaceOptions& options, FileWriter& writer) {
    bool putBackOne = false;
    for (const std::string& kept :
         {keptCopyBeside(target),
          keptCopyElsewhere(target, static_cast<std::uint64_t>(st.st_dev),
                            static_cast<std::uint64_t>(st.st_ino), writer)}) {
        struct stat found {};
        if (kept.empty() || ::lstat(kept.c_str(), &found) != 0) continue;
        if (!S_ISREG(found.st_mode) || found.st_nlink != 1) continue;
        if (found.st_uid != ::geteuid() && found.st_uid != st.st_uid && found.st_uid != 0) continue;
        if (putBackOne) {  // one older than the copy just put back: it says nothing more
            writer.remove(kept);
            continue;
        }
        if (const int error = putBack(kept, found, target, options, writer))
            return FileError::of(path, error);
        putBackOne = true;
    }
    if (putBackOne && ::lstat(target.c_str(), &st) != 0) return FileError::of(path, errno);
    return std::nullopt;
}

// The fallback where a new file would not keep the old one as it was: the target
// itself, emptied and rewritten, as a plain save would, with its old content kept in a
// file of its own until the new one is complete. Should the new content not all go in
// (a full disk part way), the old one is put back from that copy: the emptying has just
// freed its room, so that goes through the plain POSIX calls.
FileStatus writeInPlace(const std::string& path, const std::string& target, const struct stat& st,
                        FileContent& bytes, const ReplaceOptions& options, FileWriter& writer) {
    auto kept = keepOldContent(path, target, st, options, writer);
    if (!kept) return kept.error();
    const int error = rewriteInPlace(target, bytes, options, writer);
    if (error == 0) {
        writer.remove(*kept);
        if (options.flush) syncFolderOf(*kept);
        return std::nullopt;
    }
    struct stat keptStat {};
    if (::lstat(kept->c_str(), &keptStat) == 0)
        putBack(*kept, keptStat, target, options, FileWriter::posix());
    return FileError::of(path, error);
}

// The file a write replaces, as the kernel finds it.
struct Target {
    std::string name;  // with no link left in it
    bool exists = false;
    struct stat st {};
    bool made = false;  // an empty file made at the end of a dangling link
};

FileResult<Target> findTarget(const std::string& path, FileWriter& writer) {
    Target target;
    int fd = -1;
    // O_PATH: found, links followed by the kernel's own rules, but not opened, so a
    // FIFO or a device is neither waited on nor touched.
    int error = writer.open(path, O_PATH | O_CLOEXEC, 0, fd);
    if (error == ENOENT) {
        struct stat link {};
        if (::lstat(path.c_str(), &link) != 0) {
            if (errno != ENOENT) return FileError::of(path, errno);
            target.name = path;  // a new file, and no link at its name
            return target;
        }
        if (!S_ISLNK(link.st_mode)) return FileError::of(path, EAGAIN);  // made meanwhile
        // A dangling link that the kernel follows: its end is made as a plain create
        // makes it, through the kernel, and then replaced as an existing file is.
        error = writer.open(path, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666, fd);
        target.made = error == 0;
    }
    if (error != 0) return FileError::of(path, error);
    const FileHandle opened(fd);
    if (::fstat(fd, &target.st) != 0) return FileError::of(path, errno);
    if (S_ISDIR(target.st.st_mode)) return FileError::of(path, EISDIR);
    if (!S_ISREG(target.st.st_mode)) return FileError::of(path, FileError::kNotARegularFile);
    auto name = nameOfOpenFile(fd, target.st, path);
    if (!name) return name.error();
    target.name = std::move(*name);
    target.exists = true;
    return target;
}

FileStatus replaceTarget(const std::string& path, Target& found, FileContent& bytes,
                         const ReplaceOptions& options, FileWriter& writer) {
    const std::string& target = found.name;
    const bool exists = found.exists;
    struct stat& st = found.st;
    if (exists) {
        if (const FileStatus failed = putBackKeptCopy(path, target, st, options, writer))
            return failed;
        if (const int error = writer.checkWritable(target)) return FileError::of(path, error);
    }
    const unsigned mode = exists ? static_cast<unsigned>(st.st_mode & 07777) : 0666u;
    // A new file would leave the old content under the target's other names.
    if (exists && st.st_nlink > 1) return writeInPlace(path, target, st, bytes, options, writer);

    std::string temporary;
    int fd = -1;
    int error = EEXIST;
    for (unsigned attempt = 0; error == EEXIST && attempt < 100; ++attempt) {
        temporary = temporaryName(target, attempt);
        error = writer.open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode, fd);
    }
    if (error == EACCES || error == EPERM) {
        if (exists) return writeInPlace(path, target, st, bytes, options, writer);
        return FileError::of(path, error);
    }
    if (error != 0) return FileError::of(path, error);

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
        if (inPlace) return writeInPlace(path, target, st, bytes, options, writer);
        return FileError::of(path, error);
    }
    if (options.flush) syncFolderOf(target);
    return std::nullopt;
}

}  // namespace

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

std::string FileWriter::keptCopyFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return std::string(state) + "/kelvor/kept";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/kelvor/kept";
    return {};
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

std::size_t removeLeftTemporaryFiles(const std::string& folder) {
    auto reader = FolderReader::open(folder.empty() ? std::string(".") : folder);
    if (!reader) return 0;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::size_t removed = 0;
    while (reader->next()) {
        const pid_t owner = temporaryOwner(reader->name());
        if (owner == 0 || owner == ::getpid()) continue;
        const std::string path = prefix + std::string(reader->name());
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        // EPERM: a live process of another user. Only a process that is gone leaves it.
        if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}

std::string keptCopyBeside(const std::string& target) {
    std::string name = nameOf(target);
    if (name.size() > 200) name = name.substr(0, 200) + "-" + hashText(name);
    return folderOf(target) + "." + name + ".kelvor-old";
}

std::string keptCopyElsewhere(const std::string& target, std::uint64_t device, std::uint64_t inode,
                              FileWriter& writer) {
    const std::string folder = writer.keptCopyFolder();
    if (folder.empty()) return {};
    return folder + "/" + std::to_string(device) + "-" + std::to_string(inode) + "-" +
           hashText(target);
}

FileStatus replaceFile(const std::string& path, FileContent& bytes, const ReplaceOptions& options,
                       FileWriter& writer) {
    // Another save renaming its file over the target between the open and the look at
    // its name (two programs saving one playlist) makes the look fail: looked at again.
    auto found = findTarget(path, writer);
    for (int again = 0; again < 100 && !found && found.error().error == EAGAIN; ++again)
        found = findTarget(path, writer);
    if (!found) return found.error();
    FileStatus status = replaceTarget(path, *found, bytes, options, writer);
    if (status && found->made) {
        // The empty file made at the end of a dangling link goes again, if still as made.
        struct stat now {};
        if (::lstat(found->name.c_str(), &now) == 0 && sameFile(now, found->st) && now.st_size == 0)
            writer.remove(found->name);
    }
    return status;
}

}  // namespace kelvor
