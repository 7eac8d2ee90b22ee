#include "playlistfile/DrawnHistory.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "playlistfile/HistoryFile.h"

namespace kelvor {

bool pathExists(const std::string& path) {
    return statPath(path).ok();
}

std::function<bool(const std::string&)> pathExistsByFolder() {
    // Per folder met: whether it is there. Looked up by a view of the path, so a path
    // whose folder is known costs no copy.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    auto folders = std::make_shared<std::unordered_map<std::string, bool, Hash, std::equal_to<>>>();
    return [folders](const std::string& path) {
        // The folders from the innermost out that are not known yet, then known from
        // the outermost in: a missing folder makes every folder below it missing.
        std::vector<std::string> unknown;
        bool there = true;
        for (std::size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0;
             slash = path.rfind('/', slash - 1)) {
            const std::string_view folder = std::string_view(path).substr(0, slash);
            const auto known = folders->find(folder);
            if (known != folders->end()) {
                there = known->second;
                break;
            }
            unknown.emplace_back(folder);
        }
        for (auto f = unknown.rbegin(); f != unknown.rend(); ++f) {
            there = there && statPath(*f).ok();
            folders->emplace(std::move(*f), there);
        }
        return there && pathExists(path);
    };
}

DrawnHistory::DrawnHistory(std::vector<std::string> paths)
    : paths_(std::move(paths)), inLibrary_(paths_.size(), false) {}

namespace {

// The library's paths back to back in one text, with an index over them: open
// addressing, at most half full, an entry the upper half of the path's hash and the
// song's number + 1 (0 for a free entry), so looking a path up touches one small table.
class SongIndex {
  public:
    explicit SongIndex(const Library& library) {
        std::size_t songs = 0, bytes = 0;
        for (const CategorySlot& slot : library.slot) {
            songs += static_cast<std::size_t>(slot.list.count());
            for (std::int64_t j = 0; j < slot.list.count(); ++j)
                bytes += slot.list.folder(j).size() + slot.list.name(j).size();
        }
        text_.reserve(bytes);
        ends_.reserve(songs);
        table_.assign(std::bit_ceil(std::max<std::size_t>(songs * 2, 2)), 0);
        firstCopy.assign(songs, -1);
        for (std::size_t s = 0; s < library.slot.size(); ++s) {
            const CategoryList& list = library.slot[s].list;
            slotStart.push_back(ends_.size());
            for (std::int64_t j = 0; j < list.count(); ++j) {
                text_.append(list.folder(j));
                text_.append(list.name(j));
                ends_.push_back(text_.size());
                const std::size_t song = ends_.size() - 1;
                const std::string_view path = pathOf(song);
                const std::uint64_t hash = std::hash<std::string_view>{}(path);
                std::size_t at = entryOf(path, hash);
                if (table_[at] != 0)
                    firstCopy[song] = static_cast<std::int64_t>((table_[at] & 0xFFFF'FFFFu) - 1);
                else
                    table_[at] = (hash >> 32 << 32) | (song + 1);
            }
        }
        slotStart.push_back(ends_.size());
    }

    std::string_view pathOf(std::size_t song) const {
        const std::size_t begin = song == 0 ? 0 : ends_[song - 1];
        return std::string_view(text_).substr(begin, ends_[song] - begin);
    }
    // The number of the first song whose path this is; -1 for none.
    std::int64_t find(std::string_view path) const {
        const std::uint64_t e = table_[entryOf(path, std::hash<std::string_view>{}(path))];
        return e == 0 ? -1 : static_cast<std::int64_t>((e & 0xFFFF'FFFFu) - 1);
    }

    std::vector<std::size_t> slotStart;   // the number of each slot's first song, and the end
    std::vector<std::int64_t> firstCopy;  // per song: the first song of its path, -1 if itself

  private:
    // The entry that holds `path`, or the free entry where it would go.
    std::size_t entryOf(std::string_view path, std::uint64_t hash) const {
        const std::size_t mask = table_.size() - 1;
        const std::uint64_t tag = hash >> 32 << 32;
        for (std::size_t at = static_cast<std::size_t>(hash) & mask;; at = (at + 1) & mask) {
            const std::uint64_t e = table_[at];
            if (e == 0) return at;
            if ((e & 0xFFFF'FFFF'0000'0000u) == tag && pathOf((e & 0xFFFF'FFFFu) - 1) == path)
                return at;
        }
    }

    std::string text_;
    std::vector<std::size_t> ends_;
    std::vector<std::uint64_t> table_;
};

}  // namespace

void DrawnHistory::markDrawn(Library& library) {
    // The library's paths are looked up, not the history's: a long history of a small
    // library then probes a table that stays in the cache.
    const SongIndex index(library);
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        const std::int64_t song = index.find(paths_[i]);
        inLibrary_[i] = song >= 0;
        if (song < 0) continue;
        const auto s = static_cast<std::size_t>(std::upper_bound(index.slotStart.begin(),
                                                                 index.slotStart.end(),
                                                                 static_cast<std::size_t>(song)) -
                                                index.slotStart.begin() - 1);
        library.slot[s].list.setMarked(song - static_cast<std::int64_t>(index.slotStart[s]), true);
    }
    firstCopy_ = index.firstCopy;
    // The draw takes from the songs the slot shows; once it has drawn them all, a new
    // round.
    for (CategorySlot& slot : library.slot) {
        CategoryList& list = slot.list;
        const std::int64_t n = std::min(slot.count(), list.count());
        if (n > 0 && list.markedCount() >= n)
            for (std::int64_t j = 0; j < list.count(); ++j) list.setMarked(j, false);
    }
}

std::vector<std::string> DrawnHistory::afterBuild(
    const Library& library, const std::function<bool(const std::string&)>& stillThere) const {
    std::size_t marked = 0;
    for (const CategorySlot& slot : library.slot)
        marked += static_cast<std::size_t>(slot.list.markedCount());
    std::vector<std::string> out;
    out.reserve(marked + paths_.size());
    // Per song in slot order, whether it was written; a song that two slots share is
    // written once.
    std::vector<bool> written;
    std::size_t song = 0;
    for (const CategorySlot& slot : library.slot) {
        const CategoryList& list = slot.list;
        for (std::int64_t j = 0; j < list.count(); ++j, ++song) {
            const bool mark = list.marked(j);
            written.push_back(false);
            if (!mark) continue;
            if (song < firstCopy_.size() && firstCopy_[song] >= 0 &&
                written[static_cast<std::size_t>(firstCopy_[song])])
                continue;
            written[song] = true;
            std::string& path = out.emplace_back(list.folder(j));
            path.append(list.name(j));
        }
    }
    for (std::size_t i = 0; i < paths_.size(); ++i)
        if (!inLibrary_[i] && stillThere(paths_[i])) out.push_back(paths_[i]);
    return out;
}
HistoryOutcome buildWithHistory(const std::string& path, Library& library,
                                const std::function<void()>& build,
                                const std::function<bool(const std::string&)>& stillThere,
                                const ReplaceOptions& options, FileWriter& writer) {
    HistoryRead read = readHistoryFile(path);
    if (!read.ok) return {false, read.message};
    DrawnHistory history(std::move(read.paths));
    history.markDrawn(library);
    build();
    if (const FileStatus failed =
            writeHistoryFile(path, history.afterBuild(library, stillThere), options, writer))
        return {false, failed->message()};
    return {true, {}};
}

}  // namespace kelvor
