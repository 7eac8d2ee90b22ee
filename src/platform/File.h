#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

// The POSIX file steps that every reader and writer of the program shares. Every
// failure carries the path it concerns and the reason (an errno value). One header for
// three jobs, each in a file of its own: reading (File.cpp), replacing a file
// (ReplaceFile.cpp), what is at a path and the entries of a folder (FolderReader.cpp).

namespace kelvor {

struct FileError {
    // Not an errno value: the path holds something other than a regular file (a FIFO,
    // a device, a socket). A folder is reported as EISDIR.
    static constexpr int kNotARegularFile = -1;
    // Not an errno value: a file that reports no size (procfs, sysfs) went on past
    // kUnsizedReadLimit bytes.
    static constexpr int kNoEnd = -2;

    std::string path;
    int error = 0;

    // The failure of a step on `path`. A function rather than the braces, so that
    // `error` (errno, most often) is taken before the path is copied.
    static FileError of(const std::string& path, int error) { return FileError{path, error}; }

    // The reason in words ("No space left on device").
    std::string reason() const;
    // The path and the reason: "/home/a/list.kvl: No space left on device".
    std::string message() const;
};

// A value or the failure that kept it from being had.
template <class T>
class FileResult {
  public:
    FileResult(T value) : state_(std::move(value)) {}  // NOLINT: implicit on purpose
    FileResult(FileError error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() { return std::get<0>(state_); }
    const T& value() const { return std::get<0>(state_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const FileError& error() const { return std::get<1>(state_); }

  private:
    std::variant<T, FileError> state_;
};

// Success, or the failure of a step that gives no value.
using FileStatus = std::optional<FileError>;

// An open file descriptor, closed when the handle goes.
class FileHandle {
  public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_ = -1;
};

// Opens path for reading without ever waiting: O_NONBLOCK keeps a FIFO at the path
// from stalling the open, O_NOCTTY keeps a terminal from becoming ours. Nothing is
// asked of the file system beyond the open.
FileResult<FileHandle> openForReading(const std::string& path);

// How far a file that reports no size (a length of 0: procfs, sysfs) is read. Past it,
// the file is damage (FileError::kNoEnd), so /proc/self/pagemap, which would give
// hundreds of gigabytes, ends.
constexpr std::int64_t kUnsizedReadLimit = std::int64_t{64} << 20;

// A regular file opened for reading, with its length in bytes as it was at the open.
// Reads through readSome stop at that length, so a file that grows while it is read
// is read as it was; a file of length 0 is read up to kUnsizedReadLimit.
struct RegularFile {
    FileHandle handle;
    std::int64_t size = 0;
    std::int64_t position = 0;  // where the next readSome begins
};

// openForReading, then refuses anything but a regular file: a folder or a FIFO at the
// path is a failure and is never read or waited on.
FileResult<RegularFile> openRegularFile(const std::string& path);

// The whole content of the regular file at path, up to the length it had when opened
// (kUnsizedReadLimit for one that reports none). Not a regular file, a read that fails
// part way, or an unsized file longer than the limit is a failure (never a short
// content).
FileResult<std::string> readRegularFile(const std::string& path);

// Reads up to `size` bytes at the file's position, going on after an interrupted call:
// how many came, 0 at the end of the file, which is where it ended when it was opened
// (a file that grew since is read as it was). A file that reports no size ends where
// the system says, or is a failure (kNoEnd) past kUnsizedReadLimit. The failure names
// `path`.
FileResult<std::size_t> readSome(RegularFile& file, char* data, std::size_t size,
                                 const std::string& path);

// Moves the file's position from `offset` to the first byte at or after it that holds
// data, passing over the holes of a sparse file (runs that were never written and read
// as NUL bytes), and returns it; nullopt when nothing but a hole is left. A file system
// that cannot tell holes from data gives `offset` itself.
FileResult<std::optional<std::int64_t>> skipHoles(RegularFile& file, std::int64_t offset,
                                                  const std::string& path);

// What stat() finds at path, links followed (a dangling link is ENOENT).
enum class NodeKind { Folder, RegularFile, Other };
struct NodeInfo {
    NodeKind kind = NodeKind::Other;
    std::int64_t size = 0;
};
FileResult<NodeInfo> statPath(const std::string& path);

// One pass over the entries of a folder ("." and ".." are skipped).
class FolderReader {
  public:
    // Opens with O_DIRECTORY and O_NONBLOCK, so a FIFO given as a folder fails at once
    // instead of waiting for a writer.
    static FileResult<FolderReader> open(const std::string& path);

    FolderReader(FolderReader&& other) noexcept;
    FolderReader& operator=(FolderReader&& other) noexcept;
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;
    ~FolderReader();

    // The folder's identity on disk, the same whichever path or link reached it.
    std::uint64_t device() const { return device_; }
    std::uint64_t inode() const { return inode_; }

    // Moves to the next entry; false when there is none.
    bool next();
    // The current entry's name, valid until the next call to next().
    std::string_view name() const { return name_; }
    // Whether the current entry is a folder or a link to one: free when the listing
    // tells the entry's type, one stat when it does not (a link, or an unknown type).
    bool isFolder();
    // Whether a stat of the entry, links followed, finds something (a dangling link is
    // not there): free when the listing tells the entry's type and it is no link, one
    // stat relative to the folder when it does not.
    bool isThere();

  private:
    // dir is the DIR* of <dirent.h>, kept opaque here.
    FolderReader(void* dir, std::uint64_t device, std::uint64_t inode)
        : dir_(dir), device_(device), inode_(inode) {}

    void* dir_ = nullptr;
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
    unsigned char type_ = 0;
    std::string_view name_;
};

// The system calls that writing a file is made of. Each returns 0 or the errno value
// of its failure. The program uses the POSIX calls as they are; a test derives from
// this and makes one step fail (a full disk part way, a folder that refuses new files).
class FileWriter {
  public:
    virtual ~FileWriter() = default;

    // Every open a write makes goes here: of the path as given (O_PATH, to find the
    // target as the kernel finds it), of the temporary file, of the target itself.
    virtual int open(const std::string& path, int flags, unsigned mode, int& fd);
    // Writes up to size bytes; `written` tells how many went.
    virtual int write(int fd, const char* data, std::size_t size, std::size_t& written);
    virtual int setMode(int fd, unsigned mode);
    // Gives the open file this owner and group (fchown).
    virtual int setOwner(int fd, unsigned owner, unsigned group);
    virtual int sync(int fd);
    virtual int close(int fd);
    virtual int rename(const std::string& from, const std::string& to);
    virtual int remove(const std::string& path);
    // Whether the effective user may write the existing file at path.
    virtual int checkWritable(const std::string& path);
    // Gives the open file fd the user.* attributes and the access ACL of the file at
    // path (copyUserAttributes).
    virtual int copyAttributes(const std::string& path, int fd);
    // The folder where the old content of a file rewritten in place is kept when the
    // file's own folder takes no new file: $XDG_STATE_HOME/kelvor/kept, else
    // ~/.local/state/kelvor/kept, made on first use (mode 0700); empty when neither
    // variable is set.
    virtual std::string keptCopyFolder();

    static FileWriter& posix();
};

struct ReplaceOptions {
    // fsync the new content before it takes the old one's place. Off only where speed
    // is measured without the disk.
    bool flush = true;
};

// Where the old content of `target` (a name with no link left in it) is kept while the
// target is rewritten in place: beside it as ".NAME.kelvor-old" (a NAME over 200 bytes
// is cut and given a hash of the whole), or, when the target's folder takes no new
// file, in writer.keptCopyFolder() as "DEV-INODE-HASH" of the target. Tests read it to
// see what a crash left.
std::string keptCopyBeside(const std::string& target);
std::string keptCopyElsewhere(const std::string& target, std::uint64_t device, std::uint64_t inode,
                              FileWriter& writer);

// Removes from `folder` the temporary files that writes killed part way left there:
// names of the pattern every write gives its temporary file (".NAME.new-PID-N", which
// the temporary file of a kept copy has too), regular files of this user, whose PID no
// process has any more (kill(PID, 0) fails with ESRCH). A file of a live process, of
// another user or of any other name stays, and so does a kept copy itself (".NAME.
// kelvor-old"), which the next write of its file puts back. Best effort: a folder that
// cannot be read, or a file that cannot be removed, is passed over. Returns how many
// files went.
std::size_t removeLeftTemporaryFiles(const std::string& folder);

// Replaces the file at path by `bytes` so that the old content is lost only to a
// complete new one:
// - the target is found as the kernel finds it: the path is opened (O_PATH), so a link
//   the kernel would not follow (fs.protected_symlinks: a link another user planted in
//   a sticky folder open to all) fails as a plain open would, and the name written is
//   the one the opened file has; a link at path stays a link and its target is
//   replaced. A dangling link gets its target made through the kernel too (an empty
//   file, as a plain create makes, replaced as below);
// - an existing target that is not writable, or is not a regular file, fails;
// - the new content goes to a temporary file beside the target, which gets the old
//   file's owner, group and permission bits (a new file: 0666 less the umask, as a
//   plain create), its user.* extended attributes and access ACL, is flushed, and is
//   renamed over the target;
// - the target, when it exists and is writable, is written in place instead where that
//   cannot keep the old file as it was: the folder refuses a new file (EACCES, EPERM),
//   the temporary file cannot take the old owner or group (another user's file in a
//   shared folder) or its attributes or ACL, the folder refuses the rename (a sticky
//   folder), or the target has a second hard link (a new file would leave the old
//   content under the other name). The old content is first kept whole in a file of its
//   own (keptCopyBeside, else keptCopyElsewhere), flushed, and removed only once the new
//   content is complete and flushed; should the write fail part way it is put back from
//   there. A save that cannot keep the old content fails and leaves the target as it
//   was;
// - a kept copy found at the start (a write in place that was killed part way) is put
//   back into the target before anything else, and removed; a copy that cannot be put
//   back fails the save;
// - any other failure leaves the old file as it was and removes the temporary file.
// The failure names `path` as given.
FileStatus replaceFile(const std::string& path, std::string_view bytes,
                       const ReplaceOptions& options = {},
                       FileWriter& writer = FileWriter::posix());

// A file's content handed over a piece at a time, so that a large one need not stand
// whole in memory beside what it is made from. A write may go through it more than once
// (a rewrite in place after a new file failed): each pass begins with start().
class FileContent {
  public:
    virtual ~FileContent() = default;
    virtual void start() = 0;
    // The next piece, valid until the next call; empty once the content is all given.
    virtual std::string_view next() = 0;
};

// replaceFile for a content given in pieces.
FileStatus replaceFile(const std::string& path, FileContent& content,
                       const ReplaceOptions& options = {},
                       FileWriter& writer = FileWriter::posix());

}  // namespace kelvor
