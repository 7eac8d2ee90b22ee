#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kelvor {

// The identity of a folder on disk, the same whichever path or link reached it.
struct FolderId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FolderId&) const = default;
};

// One open listing of a folder, read once from start to end.
class DirectoryListing {
  public:
    virtual ~DirectoryListing() = default;

    virtual FolderId identity() const = 0;
    // Moves to the next entry ("." and ".." are skipped); false when there is none.
    virtual bool next() = 0;
    // The current entry's name, valid until the next call to next().
    virtual std::string_view name() const = 0;
    // Whether the current entry is a folder or a link to one. Costs nothing when the
    // listing itself tells the entry's type, one stat when it does not (a link, or a
    // file system that leaves the type unknown).
    virtual bool isFolder() = 0;
};

// Opens folder listings. The finder reads every folder through one of these, so a test
// can make a listing fail where permission bits would not stop the user it runs as.
class DirectoryLister {
  public:
    virtual ~DirectoryLister() = default;
    // `folder` ends with the separator. Null when the folder cannot be listed (missing,
    // not a folder, unreadable).
    virtual std::unique_ptr<DirectoryListing> open(const std::string& folder) = 0;
};

// The POSIX listing: opendir/readdir, the entry type from d_type, fstatat only where
// d_type is a link or unknown.
class PosixDirectoryLister final : public DirectoryLister {
  public:
    std::unique_ptr<DirectoryListing> open(const std::string& folder) override;

    static PosixDirectoryLister& instance();
};

}  // namespace kelvor
