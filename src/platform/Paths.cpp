#include "platform/Paths.h"

#include "platform/File.h"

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
    const auto node = statPath(path);
    if (!node) return {};
    if (node->kind == NodeKind::Folder) return {EntryKind::Folder, node->size};
    if (!name.empty() && name.front() == '.') return {};
    if (node->kind == NodeKind::RegularFile) return {EntryKind::File, node->size};
    return {};
}

EntryKind visibleEntryKind(const std::string& path) {
    return visibleEntry(path).kind;
}

}  // namespace kelvor
