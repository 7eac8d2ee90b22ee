/*
 * Walks a folder tree, keeps the entries whose names match a wildcard pattern and answers lookups
 * on them by number. Search compiles the pattern and starts searchFolder, which recurses and hands
 * its matches to addFound. That packs the names into one string and stores each folder's text once
 * per run of entries, so a lookup slices the name by its end offsets and gets the folder through
 * runOf. PathExists and FileExists look at the disk afresh and leave the results of a search
 * alone.
 */
#include "finder/clsFind.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/Paths.h"
#include "text/Blanks.h"
#include "text/Utf8.h"

namespace kelvor {

namespace {

NullEventPump gNullPump;

std::string currentDirectory() {
    std::string buffer(4096, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            // getcwd ends its text with a NUL inside the larger buffer, so the string is cut
            // there.
            buffer.resize(std::char_traits<char>::length(buffer.data()));
            return buffer;
        }
        // Only ERANGE, a buffer too small, is worth another try. The size doubles from 4096 and
        // the last try is made with 2 MiB; an empty result leaves Search with no folder to walk.
        if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
        buffer.resize(buffer.size() * 2);
    }
}

bool hasWildcard(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

// Splits `path` into the folder to list (ending with the separator) and a last
// component holding wildcards. False when the last component has none.
bool splitWildcard(const std::string& path, std::string& folder, std::string& pattern) {
    const auto cut = path.find_last_of(kPathSeparator);
    const std::string last = cut == std::string::npos ? path : path.substr(cut + 1);
    if (!hasWildcard(last)) return false;
    folder = cut == std::string::npos ? std::string(".") + kPathSeparator : path.substr(0, cut + 1);
    pattern = last;
    return true;
}

}  // namespace

// Neither the pump nor the lister is owned, so those passed in must outlive this object.
clsFind::clsFind(EventPump* pump, DirectoryLister* lister)
    : pump_(pump != nullptr ? pump : &gNullPump),
      lister_(lister != nullptr ? lister : &PosixDirectoryLister::instance()),
      path_(currentDirectory()) {}

void clsFind::FileType(const std::string& TypeName) {
    if (!isAllSpaces(TypeName)) fileType_ = TypeName;
}

void clsFind::Path(const std::string& PathName) {
    if (!isAllSpaces(PathName)) path_ = PathName;
}

void clsFind::ClearList() {
    names_.clear();
    names_.shrink_to_fit();
    nameEnds_.clear();
    nameEnds_.shrink_to_fit();
    runs_.clear();
    runs_.shrink_to_fit();
    lastRun_ = 0;
    tooLong_ = 0;
}

void clsFind::Search() {
    // A handler that runs inside processEvents may not start a second walk over the
    // lists that this one is filling.
    if (searching_) return;
    searching_ = true;
    // A Cancel made before the search starts is forgotten here.
    cancelRequested_ = false;
    ClearList();
    if (isAllSpaces(fileType_)) fileType_ = "*.*";
    if (!isAllSpaces(path_)) {
        const WildcardPattern pattern(fileType_);
        // The pattern lives on this stack frame, so pattern_ is valid only until the walk returns
        // and is reset then. A handler that sets a new FileType meanwhile affects the next search,
        // not this one.
        pattern_ = &pattern;
        visited_.clear();
        searchFolder(AddSlash(path_), withSubFolder_);
        visited_.clear();
        pattern_ = nullptr;
    }
    searching_ = false;
}

void clsFind::searchFolder(const std::string& folder, bool descend) {
    std::vector<std::string> subfolders;
    {
        const std::unique_ptr<DirectoryListing> listing = lister_->open(folder);
        if (!listing) return;
        // The identity is recorded before any entry is read, so a link leading back here from
        // below finds it taken. Without descent only one folder is read and nothing needs
        // recording.
        if (descend && !visited_.insert(listing->identity()).second) return;
        // A fresh number per visit tells addFound when to begin a new run.
        const std::uint32_t serial = ++serial_;
        while (!cancelRequested_ && listing->next()) {
            // A Cancel made by a handler here still lets the current entry be handled; the loop
            // condition sees it before the next one.
            if (pump_->inputWaiting()) pump_->processEvents();
            const std::string_view name = listing->name();
            if (name.empty() || name.front() == '.') continue;
            if (pattern_->matches(name)) addFound(name, folder, serial);
            // The name is copied, because the view lasts only until the next call to next().
            if (descend && listing->isFolder()) subfolders.emplace_back(name);
        }
    }  // the listing is closed before the subfolders are opened
    for (const std::string& sub : subfolders) {
        if (cancelRequested_) break;
        std::string child;
        child.reserve(folder.size() + sub.size() + 1);
        child.append(folder).append(sub).push_back(kPathSeparator);
        searchFolder(child, true);
    }
}

void clsFind::addFound(std::string_view name, const std::string& folder, std::uint32_t serial) {
    if (isAllSpaces(name) || isAllSpaces(folder)) return;
    if (folder.size() + name.size() + (folder.back() == kPathSeparator ? 0 : 1) >
        kLongestOpenablePath) {
        ++tooLong_;
        return;
    }
    // The 32-bit positions and offsets bound what one object can hold.
    if (nameEnds_.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) ||
        names_.size() + name.size() > std::numeric_limits<std::uint32_t>::max())
        return;
    // The run is opened by the folder's first match, before its end is pushed, so first is that
    // entry's own index and no run is empty. With three matches in one folder, the next folder
    // that has a match starts at 3.
    if (runs_.empty() || runs_.back().serial != serial) {
        runs_.push_back({static_cast<std::uint32_t>(nameEnds_.size()), serial, AddSlash(folder)});
    }
    names_.append(name);
    nameEnds_.push_back(static_cast<std::uint32_t>(names_.size()));
}

// Needs an entry that exists. Tries the run of the last lookup, then the one after it, which
// serves callers reading in order, and falls back to a binary search.
std::size_t clsFind::runOf(std::size_t entry) const {
    const auto startsAfter = [&](std::size_t r) {
        return r + 1 < runs_.size() && runs_[r + 1].first <= entry;
    };
    if (lastRun_ < runs_.size() && runs_[lastRun_].first <= entry) {
        if (!startsAfter(lastRun_)) return lastRun_;
        if (!startsAfter(lastRun_ + 1)) return ++lastRun_;
    }
    // Finds the first run starting after the entry; the one before it holds the entry. With starts
    // 0, 3 and 7, entry 5 stops at run 2 and gives run 1. The first run starts at 0, so the
    // subtraction cannot go below zero.
    const auto it =
        std::upper_bound(runs_.begin(), runs_.end(), entry,
                         [](std::size_t e, const FolderRun& run) { return e < run.first; });
    lastRun_ = static_cast<std::size_t>(it - runs_.begin()) - 1;
    return lastRun_;
}

std::string_view clsFind::folderView(std::int32_t Index) const {
    if (!inRange(Index)) return {};
    return runs_[runOf(static_cast<std::size_t>(Index) - 1)].folder;
}

std::string_view clsFind::fileTitleView(std::int32_t Index) const {
    if (!inRange(Index)) return {};
    const std::size_t k = static_cast<std::size_t>(Index) - 1;
    // A name begins where the previous one ends: "a.mp3" and "bc.mp3" have the ends 5 and 11, so
    // the second is the 6 bytes from 5.
    const std::size_t begin = k == 0 ? 0 : nameEnds_[k - 1];
    return std::string_view(names_).substr(begin, nameEnds_[k] - begin);
}

std::string clsFind::GetFile(std::int32_t Index) const {
    if (!inRange(Index)) return {};
    std::string full(folderView(Index));
    full.append(fileTitleView(Index));
    return full;
}

std::string clsFind::GetExtens(std::int32_t Index) const {
    const std::string_view name = fileTitleView(Index);
    std::size_t count = utf8Length(name);
    std::size_t pos = 0;
    // Steps over whole characters until three remain, without looking for a dot: "song.mp3" gives
    // "mp3", but "a.ts" gives ".ts".
    while (count > 3) {
        pos += decodeUtf8At(name, pos).length;
        --count;
    }
    return std::string(name.substr(pos));
}

std::string clsFind::AddSlash(const std::string& Chaine) {
    if (!Chaine.empty() && Chaine.back() == kPathSeparator) return Chaine;
    return Chaine + kPathSeparator;
}

std::string clsFind::RemoveSlash(const std::string& Chaine) {
    if (!Chaine.empty() && Chaine.back() == kPathSeparator)
        return Chaine.substr(0, Chaine.size() - 1);
    return Chaine;
}

std::string clsFind::GetFileName(const std::string& FullPath) {
    const auto cut = FullPath.find_last_of(kPathSeparator);
    return cut == std::string::npos ? FullPath : FullPath.substr(cut + 1);
}

std::string clsFind::GetPath(const std::string& FullPath) {
    if (FullPath.empty()) return {};
    // Without this trim "/A/B/" would be cut at its final separator and come back whole. "/" trims
    // to nothing and takes the no-separator branch, giving "/" again.
    const std::string trimmed = RemoveSlash(FullPath);
    const auto cut = trimmed.find_last_of(kPathSeparator);
    if (cut == std::string::npos) return std::string(1, kPathSeparator);
    return trimmed.substr(0, cut + 1);
}

std::string clsFind::RemoveExtention(const std::string& FileName) {
    // Only the last extension goes: "a.tar.gz" becomes "a.tar".
    const auto dot = FileName.find_last_of('.');
    return dot == std::string::npos ? FileName : FileName.substr(0, dot);
}

bool clsFind::PathExists(const std::string& FullPath) const {
    if (FullPath.empty()) return false;
    std::string folder;
    std::string pattern;
    if (!splitWildcard(FullPath, folder, pattern))
        return visibleEntryKind(FullPath) != EntryKind::Missing;
    const std::unique_ptr<DirectoryListing> listing = lister_->open(folder);
    if (!listing) return false;
    const WildcardPattern matcher(pattern);
    while (listing->next()) {
        const std::string_view name = listing->name();
        // The name is tested first, so the disk is asked only about entries that match.
        if (matcher.matches(name) &&
            visibleEntryKind(folder + std::string(name)) != EntryKind::Missing)
            return true;
    }
    return false;
}

bool clsFind::FileExists(const std::string& FileName) const {
    if (FileName.empty()) return false;
    std::string folder;
    std::string pattern;
    if (!splitWildcard(FileName, folder, pattern)) {
        struct stat st {};
        // stat follows links, so a link to a folder does not count as a file, nor does a link
        // whose target is gone.
        return ::stat(FileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    }
    const std::unique_ptr<DirectoryListing> listing = lister_->open(folder);
    if (!listing) return false;
    const WildcardPattern matcher(pattern);
    while (listing->next()) {
        if (!matcher.matches(listing->name())) continue;
        struct stat st {};
        const std::string entry = folder + std::string(listing->name());
        if (::stat(entry.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return true;
    }
    return false;
}

}  // namespace kelvor
