#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/File.h"

namespace kelvor {

// The separator that every path rule of the program uses.
inline constexpr char kPathSeparator = '/';

// Whether `path` names an entry directly in `folder`, a text ending with the separator.
inline bool isDirectlyIn(std::string_view path, std::string_view folder) {
    return path.size() >= folder.size() && path.substr(0, folder.size()) == folder &&
           path.find(kPathSeparator, folder.size()) == std::string_view::npos;
}

// The longest path, in bytes, that the system opens: one more gives ENAMETOOLONG. A
// folder deeper than that can still be reached a piece at a time, but a song's path
// must open as a whole wherever it is read later.
inline constexpr std::size_t kLongestOpenablePath = PATH_MAX - 1;  // less the NUL

// The folder that holds the running executable (never the current directory), without
// a trailing separator.
std::string programFolder();

// The folder the process runs in; empty when it cannot be known.
std::string currentFolder();

// The path without "." components, empty components or a trailing separator, each ".."
// taken with the name before it (at the root it stays the root): "/a/./b/../c/" is
// "/a/c". Only the text is read, never the file system, so a ".." after a link goes up
// from the link's name. A relative path keeps the ".." that begin it; "" and "." give ".".
std::string lexicallyNormal(std::string_view path);
// `path` taken against the folder `base` when it is relative, then lexicallyNormal.
std::string absoluteNormal(std::string_view path, std::string_view base);

enum class EntryKind { Missing, Folder, File };

// What the user would see at `path`: links are followed (a dangling link is missing);
// a name beginning with "." is hidden and counts as missing; an entry that is neither
// a regular file nor a folder (device, FIFO, socket) is a system entry and counts as
// missing too. Any existing folder is there.
EntryKind visibleEntryKind(const std::string& path);

// The same test, with the size in bytes of what it found (0 for a missing entry), for
// readers that would otherwise ask the file system twice.
struct VisibleEntry {
    EntryKind kind = EntryKind::Missing;
    std::int64_t size = 0;
};
VisibleEntry visibleEntry(const std::string& path);

// The existence test and the open in one step, for readers: the path is opened first
// (O_NONBLOCK, so a FIFO never stalls it) and what the open says decides. ENOENT and
// ENOTDIR give Missing at once; any other refusal (EACCES, a folder component that may
// not be searched, too many open files) gives what visibleEntry would find, with no
// handle, so a file that cannot be read is still a File. A hidden name is never
// opened. For a File the handle is open on it when the open succeeded.
struct OpenedEntry {
    VisibleEntry entry;
    FileHandle handle;
};
OpenedEntry openVisibleEntry(const std::string& path);

}  // namespace kelvor
