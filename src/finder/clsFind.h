#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "finder/DirectoryLister.h"
#include "finder/Wildcard.h"
#include "platform/EventPump.h"

namespace kelvor {

// Searches a folder, and optionally every folder below it, for entries whose names
// match a wildcard pattern (see WildcardPattern), and keeps what it found. Entries are
// numbered from 1 in the order found: a folder's own matches first, then each of its
// subfolders in listing order, depth first. Names beginning with "." are never found
// and such folders are never searched; folders whose names match are found like files,
// and so are FIFOs, sockets and devices (only names are looked at, nothing is opened).
//
// Links: a link to a folder is followed, so an album folder linked into the library is
// searched like a real one. Every folder is searched at most once per search (folders
// are told apart by device and inode), so links that form a cycle, or several links to
// one folder, end the walk instead of repeating it; the first path that reaches a
// folder is the one its entries are listed under.
//
// Each folder is read once: its matches are added while the listing runs, its
// subfolders are remembered and searched after the listing is closed, so no more than
// one folder is open at any time. A folder that cannot be read contributes nothing.
//
// A match whose path (folder and name) is longer than the system opens
// (kLongestOpenablePath) is not found: it is counted in NumTooLong instead, and the
// folders below such a path are still searched, a piece of the path at a time.
//
// Before each entry the search asks the event pump whether input is waiting, and lets
// it process events only then; a handler may call Cancel, which stops the search at the
// next entry of every level. Entries found before stay.
class clsFind {
  public:
    // Path starts as the current directory, FileType as "*.*", WithSubFolder as true.
    // Null arguments mean a pump where nothing waits and the POSIX listing.
    explicit clsFind(EventPump* pump = nullptr, DirectoryLister* lister = nullptr);

    void Search();
    void Cancel() { cancelRequested_ = true; }

    std::int32_t NumFiles() const { return static_cast<std::int32_t>(nameEnds_.size()); }
    // The matches of the last search left out because their paths are too long to open.
    std::int64_t NumTooLong() const { return tooLong_; }
    // The folder of entry `Index`, ending with the separator.
    std::string getfilepath(std::int32_t Index) const { return std::string(folderView(Index)); }
    // The name of entry `Index`, as the listing gave it.
    std::string GetFileTitle(std::int32_t Index) const { return std::string(fileTitleView(Index)); }
    // Folder followed by name.
    std::string GetFile(std::int32_t Index) const;
    // The last three characters of the name (UTF-8 characters; a shorter name whole).
    std::string GetExtens(std::int32_t Index) const;
    // All four give "" for an Index outside 1..NumFiles.

    // The same texts as getfilepath and GetFileTitle without a copy; valid until the
    // next Search or ClearList.
    std::string_view folderView(std::int32_t Index) const;
    std::string_view fileTitleView(std::int32_t Index) const;

    const std::string& FileType() const { return fileType_; }
    // Keeps the old pattern when `TypeName` is blank.
    void FileType(const std::string& TypeName);
    bool WithSubFolder() const { return withSubFolder_; }
    void WithSubFolder(bool bValue) { withSubFolder_ = bValue; }
    const std::string& Path() const { return path_; }
    // Keeps the old folder when `PathName` is blank.
    void Path(const std::string& PathName);

    void ClearList();

    // Path-text helpers, with the separator kPathSeparator.
    // The text ending with one separator ("" gives "/").
    static std::string AddSlash(const std::string& Chaine);
    // The text without one trailing separator.
    static std::string RemoveSlash(const std::string& Chaine);
    // Everything after the last separator, the whole text when it has none.
    static std::string GetFileName(const std::string& FullPath);
    // The folder part ending with a separator: "/A/B/" gives "/A/", a text without a
    // separator gives "/", "" gives "".
    static std::string GetPath(const std::string& FullPath);
    // Everything before the last "."; a text without "." is returned unchanged.
    static std::string RemoveExtention(const std::string& FileName);
    // A folder, or a file that is neither hidden nor a system entry (visibleEntryKind).
    // The last path component may hold wildcards: then any matching entry of the parent
    // folder counts.
    bool PathExists(const std::string& FullPath) const;
    // Any existing entry that is not a folder, hidden ones and FIFOs included. Wildcards
    // in the last component as for PathExists.
    bool FileExists(const std::string& FileName) const;

  private:
    // Searches one folder (ending with the separator); with `descend`, its subfolders
    // after it.
    void searchFolder(const std::string& folder, bool descend);
    void addFound(std::string_view name, const std::string& folder, std::uint32_t serial);
    // The index in runs_ of the folder of 0-based entry `entry`.
    std::size_t runOf(std::size_t entry) const;
    bool inRange(std::int32_t Index) const { return Index >= 1 && Index <= NumFiles(); }

    struct FolderHash {
        std::size_t operator()(const FolderId& id) const {
            return std::hash<std::uint64_t>()(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
        }
    };

    // The found entries of one folder: they are contiguous, so the folder text is kept
    // once for all of them.
    struct FolderRun {
        std::uint32_t first;   // 0-based index of the run's first entry
        std::uint32_t serial;  // which folder visit of the search added it
        std::string folder;    // ends with the separator
    };

    EventPump* pump_;
    DirectoryLister* lister_;
    std::string path_;
    std::string fileType_ = "*.*";
    bool withSubFolder_ = true;
    bool cancelRequested_ = false;
    bool searching_ = false;

    // The names back to back with a 32-bit end each, and a folder text per run rather
    // than per entry: finder_bench's BM_ClsFindMemory measures what 200,000 found
    // entries take.
    std::string names_;                    // every found name, back to back
    std::vector<std::uint32_t> nameEnds_;  // end of each name in names_
    std::vector<FolderRun> runs_;
    mutable std::size_t lastRun_ = 0;  // lookups go mostly in order
    std::int64_t tooLong_ = 0;

    const WildcardPattern* pattern_ = nullptr;  // during a search
    std::uint32_t serial_ = 0;
    std::unordered_set<FolderId, FolderHash> visited_;  // folders of the running search
};

}  // namespace kelvor
