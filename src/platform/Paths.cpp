/*
 * Normalizes path text and decides what counts as present on disk. The text half never asks the
 * file system: absoluteNormal joins a relative path to its base and leaves the cleaning to
 * lexicallyNormal. The disk half shares one rule, that a hidden name hides a file but not a
 * folder. visibleEntry applies it to a stat by name, while openVisibleEntry opens first, judges
 * the descriptor, and falls back on visibleEntry where it has no descriptor to judge.
 */
#include "platform/Paths.h"

#include "platform/File.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

namespace kelvor {

std::string programFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return ".";
    return exe.parent_path().string();
}

std::string currentFolder() {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    return error ? std::string() : here.native();
}

std::string lexicallyNormal(std::string_view path) {
    const bool absolute = !path.empty() && path.front() == kPathSeparator;
    std::vector<std::string_view> parts;
    std::size_t begin = 0;
    // With "<=", a path ending in a separator gets one last round with an empty part, which is
    // skipped; begin then passes the size and the loop ends.
    while (begin <= path.size()) {
        std::size_t end = path.find(kPathSeparator, begin);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(begin, end - begin);
        begin = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // A ".." already kept cannot be cancelled by the next one: "a/../../b" drops "a",
            // keeps the second ".." and gives "../b".
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
                continue;
            }
            if (absolute) continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (const std::string_view part : parts) {
        // An absolute path gets a separator before each part, a relative one only between parts.
        if (absolute || !out.empty()) out += kPathSeparator;
        out += part;
    }
    if (out.empty()) return absolute ? std::string(1, kPathSeparator) : std::string(".");
    return out;
}

std::string absoluteNormal(std::string_view path, std::string_view base) {
    if (!path.empty() && path.front() == kPathSeparator) return lexicallyNormal(path);
    std::string joined(base);
    joined += kPathSeparator;
    joined += path;
    return lexicallyNormal(joined);
}

namespace {

// Whether the last component of path (trailing separators aside) begins with ".".
bool hasHiddenName(std::string_view path) {
    while (path.size() > 1 && path.back() == kPathSeparator) path.remove_suffix(1);
    // The root alone leaves an empty name here, so it is not hidden.
    const auto cut = path.find_last_of(kPathSeparator);
    const std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    return !name.empty() && name.front() == '.';
}

}  // namespace

VisibleEntry visibleEntry(const std::string& path) {
    if (path.empty()) return {};
    const auto node = statPath(path);
    if (!node) return {};
    // Must come before the hidden-name test, or a folder such as "/a/.b" would count as missing.
    if (node->kind == NodeKind::Folder) return {EntryKind::Folder, node->size};
    if (hasHiddenName(path)) return {};
    if (node->kind == NodeKind::RegularFile) return {EntryKind::File, node->size};
    return {};
}

OpenedEntry openVisibleEntry(const std::string& path) {
    if (path.empty()) return {};
    // A hidden file counts as missing: only a folder of that name is there.
    if (hasHiddenName(path)) return {visibleEntry(path), {}};
    auto opened = openForReading(path);
    if (!opened) {
        const int error = opened.error().error;
        if (error == ENOENT || error == ENOTDIR) return {};
        return {visibleEntry(path), {}};
    }
    struct stat st {};
    // Asking the descriptor, not the path, keeps kind and size true to the file opened, even if
    // the name is replaced meanwhile.
    if (::fstat(opened->get(), &st) != 0) return {visibleEntry(path), {}};
    const auto size = static_cast<std::int64_t>(st.st_size);
    if (S_ISDIR(st.st_mode)) return {{EntryKind::Folder, size}, {}};
    if (S_ISREG(st.st_mode)) return {{EntryKind::File, size}, std::move(*opened)};
    return {};  // a FIFO, a device, a socket: a system entry
}

EntryKind visibleEntryKind(const std::string& path) {
    return visibleEntry(path).kind;
}

}  // namespace kelvor
