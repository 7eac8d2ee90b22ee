#include "platform/Paths.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace kelvor {

std::string programFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return ".";
    return exe.parent_path().string();
}

VisibleEntry visibleEntry(const std::string& path) {
    if (path.empty()) return {};
    std::string last = path;
    while (last.size() > 1 && last.back() == kPathSeparator) last.pop_back();
    const auto cut = last.find_last_of(kPathSeparator);
    const std::string name = cut == std::string::npos ? last : last.substr(cut + 1);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    if (S_ISDIR(st.st_mode)) return {EntryKind::Folder, static_cast<std::int64_t>(st.st_size)};
    if (!name.empty() && name.front() == '.') return {};
    if (S_ISREG(st.st_mode)) return {EntryKind::File, static_cast<std::int64_t>(st.st_size)};
    return {};
}

EntryKind visibleEntryKind(const std::string& path) {
    return visibleEntry(path).kind;
}

}  // namespace kelvor
