#include "playlistfile/DrawnHistory.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "playlistfile/HistoryFile.h"

namespace kelvor {

bool pathExists(const std::string& path) {
    return statPath(path).ok();
}

DrawnHistory::DrawnHistory(std::vector<std::string> paths)
    : paths_(std::move(paths)), inLibrary_(paths_.size(), false) {}

void DrawnHistory::markDrawn(Library& library) {
    // The library's paths are looked up, not the history's: a long history of a small
    // library then probes a table that stays in the cache.
    struct Song {
        std::size_t slot;
        std::int64_t index;
    };
    std::size_t songs = 0;
    for (const CategorySlot& slot : library.slot)
        songs += static_cast<std::size_t>(slot.list.count());
    std::vector<std::string> paths;
    paths.reserve(songs);  // never moved, so the views below hold
    std::unordered_map<std::string_view, Song> song;
    song.reserve(songs);
    for (std::size_t s = 0; s < library.slot.size(); ++s) {
        const CategoryList& list = library.slot[s].list;
        for (std::int64_t j = 0; j < list.count(); ++j) {
            std::string& path = paths.emplace_back(list.folder(j));
            path.append(list.name(j));
            song.try_emplace(path, Song{s, j});
        }
    }
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        const auto it = song.find(paths_[i]);
        inLibrary_[i] = it != song.end();
        if (inLibrary_[i]) library.slot[it->second.slot].list.setMarked(it->second.index, true);
    }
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
    out.reserve(marked + paths_.size());  // never moved, so the views below hold
    // A song that two slots share is written once.
    std::unordered_set<std::string_view> written;
    written.reserve(marked);
    for (const CategorySlot& slot : library.slot) {
        const CategoryList& list = slot.list;
        for (std::int64_t j = 0; j < list.count(); ++j) {
            if (!list.marked(j)) continue;
            std::string path = list.folder(j);
            path.append(list.name(j));
            if (written.count(path) != 0) continue;
            out.push_back(std::move(path));
            written.insert(out.back());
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
