#include "finder/DirectoryLister.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace kelvor {

namespace {

class PosixListing final : public DirectoryListing {
  public:
    PosixListing(DIR* dir, FolderId id) : dir_(dir), id_(id) {}
    ~PosixListing() override { ::closedir(dir_); }
    PosixListing(const PosixListing&) = delete;
    PosixListing& operator=(const PosixListing&) = delete;

    FolderId identity() const override { return id_; }

    bool next() override {
        while ((entry_ = ::readdir(dir_)) != nullptr) {
            const char* n = entry_->d_name;
            if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
                continue;
            name_ = std::string_view(n, std::strlen(n));
            return true;
        }
        return false;
    }

    std::string_view name() const override { return name_; }

    bool isFolder() override {
        if (entry_ == nullptr)
            return false;
#ifdef _DIRENT_HAVE_D_TYPE
        if (entry_->d_type == DT_DIR)
            return true;
        if (entry_->d_type != DT_LNK && entry_->d_type != DT_UNKNOWN)
            return false;
#endif
        struct stat st {};
        // Follows a link: a link to a folder counts as a folder, a dangling one does not.
        if (::fstatat(::dirfd(dir_), entry_->d_name, &st, 0) != 0)
            return false;
        return S_ISDIR(st.st_mode);
    }

  private:
    DIR* dir_;
    FolderId id_;
    struct dirent* entry_ = nullptr;
    std::string_view name_;
};

}  // namespace

std::unique_ptr<DirectoryListing> PosixDirectoryLister::open(const std::string& folder) {
    // O_NONBLOCK and O_DIRECTORY: a FIFO given as a folder fails at once instead of
    // waiting for a writer.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return nullptr;
    }
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<PosixListing>(dir, FolderId{static_cast<std::uint64_t>(st.st_dev),
                                                        static_cast<std::uint64_t>(st.st_ino)});
}

PosixDirectoryLister& PosixDirectoryLister::instance() {
    static PosixDirectoryLister lister;
    return lister;
}

}  // namespace kelvor
