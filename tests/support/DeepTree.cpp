/*
 * Builds and removes a chain of nested folders through one open descriptor per level, so each
 * system call gets a single name and not the growing path. Index k means the same level in fds_
 * and files_, with 0 for the root.
 */
#include "support/DeepTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace kelvor::test {

DeepTree::DeepTree(const std::string& root, const std::string& name, int levels)
    : root_(root), name_(name), files_(static_cast<std::size_t>(levels) + 1) {
    fds_.push_back(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (fds_.back() < 0) throw std::runtime_error("cannot open " + root);
    for (int k = 1; k <= levels; ++k) {
        if (::mkdirat(fds_.back(), name.c_str(), 0755) != 0)
            throw std::runtime_error("cannot make level " + std::to_string(k));
        fds_.push_back(::openat(fds_.back(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (fds_.back() < 0) throw std::runtime_error("cannot open level " + std::to_string(k));
    }
}

DeepTree::~DeepTree() {
    for (std::size_t k = fds_.size(); k-- > 0;) {
        // Files go before their folder, as AT_REMOVEDIR only removes an empty one. The root itself
        // stays.
        for (const std::string& file : files_[k]) ::unlinkat(fds_[k], file.c_str(), 0);
        if (k > 0) ::unlinkat(fds_[k - 1], name_.c_str(), AT_REMOVEDIR);
        ::close(fds_[k]);
    }
}

std::string DeepTree::folder(int level) const {
    std::string path = root_ + "/";
    for (int k = 0; k < level; ++k) path.append(name_).push_back('/');
    return path;
}

void DeepTree::put(int level, const std::string& file) {
    const auto k = static_cast<std::size_t>(level);
    const int fd =
        ::openat(fds_.at(k), file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // O_EXCL makes an existing file an error, so a name is recorded once per level.
    if (fd < 0) throw std::runtime_error("cannot make " + file);
    ::close(fd);
    files_[k].push_back(file);
}

}  // namespace kelvor::test
