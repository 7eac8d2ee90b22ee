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
    std::unordered_map<std::string_view, std::size_t> index;
    index.reserve(paths_.size());
    for (std::size_t i = 0; i < paths_.size(); ++i) index.try_emplace(paths_[i], i);
    std::fill(inLibrary_.begin(), inLibrary_.end(), false);

    std::string path;
    for (CategorySlot& slot : library.slot) {
        CategoryList& list = slot.list;
        for (std::int64_t j = 0; j < list.count(); ++j) {
            path = list.folder(j);
            path.append(list.name(j));
            const auto it = index.find(path);
            if (it == index.end()) continue;
            inLibrary_[it->second] = true;
            list.setMarked(j, true);
        }
        // The draw takes from the songs the slot shows; once it has drawn them all, a
        // new round.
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
    std::unordered_set<std::string_view> written;
    written.reserve(out.capacity());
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
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        if (inLibrary_[i] || !stillThere(paths_[i])) continue;
        if (written.insert(paths_[i]).second)
            out.push_back(paths_[i]);  // views paths_, which stays
    }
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
