#pragma once

#include <cstdint>
#include <string>

namespace kelvor {

// The separator that every path rule of the program uses.
inline constexpr char kPathSeparator = '/';

// The folder that holds the running executable (never the current directory), without
// a trailing separator.
std::string programFolder();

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

}  // namespace kelvor
