#include "history/DrawnHistory.h"

#include <cerrno>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "history/HistoryFile.h"

namespace kelvor {

bool pathExists(const std::string& path) {
    return statPath(path).ok();
}

namespace {

struct ViewHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Whether `path` names an entry directly in `folder` (a text ending with '/').
bool directlyIn(std::string_view path, std::string_view folder) {
    return path.size() >= folder.size() && path.substr(0, folder.size()) == folder &&
           path.find('/', folder.size()) == std::string_view::npos;
}

// The checker behind pathExistsByFolder.
class FolderMemory {
  public:
    std::vector<bool> operator()(const std::vector<std::string_view>& paths) {
        // The paths in a row directly in one folder, and those the memory does not
        // answer already.
        std::vector<Run> runs, disk;
        for (std::size_t i = 0; i < paths.size();) {
            const std::size_t slash = paths[i].rfind('/');
            std::size_t end = i + 1;
            while (slash != std::string_view::npos && end < paths.size() &&
                   directlyIn(paths[end], paths[i].substr(0, slash + 1)))
                ++end;
            const Run run{i, end, slash};
            if (!knownGone(paths, run)) disk.push_back(run);
            i = end;
        }
        gone_.clear();
        std::vector<char> there(paths.size(), 0);
        if (disk.size() < kSpreadFrom || !spread(paths, disk, there))
            answer(paths, disk, 0, disk.size(), there);
        return {there.begin(), there.end()};
    }

  private:
    struct Run {
        std::size_t begin, end;
        std::size_t slash;  // in the first path; npos for a path without one
    };

    // From how many paths in a row in one folder the folder is listed.
    static constexpr std::size_t kListFrom = 4;
    // From how many folders that need the disk the looks are spread over several threads:
    // the system answers them side by side.
    static constexpr std::size_t kSpreadFrom = 64;
    // Four at least, so a slow disk answers four looks at once; up to eight where as many
    // processors share the system's own work (195,000 paths in 19,500 folders: 175 ms
    // with four, 120 to 150 ms with eight on fifteen processors).
    const unsigned threads_ = std::clamp(std::thread::hardware_concurrency(), 4u, 8u);

    // Whether a folder the memory knows to be gone holds the run.
    bool knownGone(const std::vector<std::string_view>& paths, const Run& run) const {
        if (run.slash == std::string_view::npos) return false;
        const std::string_view folder = paths[run.begin].substr(0, run.slash);
        for (std::size_t slash = folder.size(); slash != std::string_view::npos && slash > 0;
             slash = folder.rfind('/', slash - 1)) {
            const auto known = folders_.find(folder.substr(0, slash));
            if (known != folders_.end()) return !known->second;
        }
        return false;
    }

    void answer(const std::vector<std::string_view>& paths, const std::vector<Run>& runs,
                std::size_t from, std::size_t to, std::vector<char>& there) {
        for (std::size_t r = from; r < to; ++r) {
            const Run& run = runs[r];
            const std::size_t slash = run.slash;
            const Listing listing =
                run.end - run.begin >= kListFrom && slash != std::string_view::npos && slash > 0
                    ? fromListing(paths, run.begin, run.end, slash, there)
                    : Listing::Cannot;
            if (listing == Listing::Cannot &&
                (slash == std::string_view::npos || folderThere(paths[run.begin].substr(0, slash))))
                for (std::size_t k = run.begin; k < run.end; ++k) there[k] = look(paths[k]);
        }
    }

    // Answers the runs in threads_ parts side by side, each part with a memory of its
    // own (they write to other elements of `there`); false, with nothing answered, when
    // no thread could be started.
    bool spread(const std::vector<std::string_view>& paths, const std::vector<Run>& runs,
                std::vector<char>& there) {
        if (parts_.empty())
            for (unsigned t = 0; t < threads_; ++t)
                parts_.push_back(std::make_unique<FolderMemory>());
        std::vector<std::thread> threads;
        const auto part = [this, &runs](unsigned t) { return runs.size() * t / threads_; };
        try {
            for (unsigned t = 1; t < threads_; ++t)
                threads.emplace_back(
                    [&, t] { parts_[t]->answer(paths, runs, part(t), part(t + 1), there); });
        } catch (const std::system_error&) {
            for (std::thread& thread : threads) thread.join();
            if (threads.empty()) return false;
            // The parts whose thread did not start are answered here.
            for (unsigned t = static_cast<unsigned>(threads.size()) + 1; t < threads_; ++t)
                parts_[t]->answer(paths, runs, part(t), part(t + 1), there);
            threads.clear();
        }
        parts_[0]->answer(paths, runs, part(0), part(1), there);
        for (std::thread& thread : threads) thread.join();
        // What the parts found gone answers the next paths below it here.
        for (const std::unique_ptr<FolderMemory>& p : parts_) {
            for (std::string& folder : p->gone_) folders_.emplace(std::move(folder), false);
            p->gone_.clear();
        }
        return true;
    }

    bool look(std::string_view path) {
        scratch_.assign(path);
        return pathExists(scratch_);
    }

    // Whether the folder is there. The folders from the innermost out that are not known
    // yet, then known from the outermost in: a missing folder makes every folder below
    // it missing. The root (an empty text here) is there.
    bool folderThere(std::string_view folder) {
        unknown_.clear();
        bool there = true;
        for (std::size_t slash = folder.size(); slash != std::string_view::npos && slash > 0;
             slash = folder.rfind('/', slash - 1)) {
            const std::string_view f = folder.substr(0, slash);
            const auto known = folders_.find(f);
            if (known != folders_.end()) {
                there = known->second;
                break;
            }
            unknown_.push_back(f);
        }
        // Below a missing folder nothing is kept: the paths under it find that one.
        for (auto f = unknown_.rbegin(); there && f != unknown_.rend(); ++f) {
            there = look(*f);
            folders_.emplace(std::string(*f), there);
            if (!there) gone_.emplace_back(*f);
        }
        return there;
    }

    enum class Listing { Answered, Cannot };

    // Answers paths [begin, end), all directly in the folder before `slash`, from one
    // listing of it (a folder that is not there answers for all of them); Cannot, with
    // nothing answered, when it cannot be listed or holds many more names than were
    // asked about.
    Listing fromListing(const std::vector<std::string_view>& paths, std::size_t begin,
                        std::size_t end, std::size_t slash, std::vector<char>& there) {
        const std::string_view folder = paths[begin].substr(0, slash);
        const auto known = folders_.find(folder);
        if (known != folders_.end() && !known->second) return Listing::Answered;
        if (known == folders_.end()) {
            const std::size_t up = folder.rfind('/');
            if (!folderThere(folder.substr(0, up == std::string_view::npos ? 0 : up)))
                return Listing::Answered;
        }
        // Opening the folder tells whether it is there: no look of its own.
        scratch_.assign(folder);
        FileResult<FolderReader> reader = FolderReader::open(scratch_);
        if (!reader) {
            const int error = reader.error().error;
            if (known != folders_.end() || (error != ENOENT && error != ENOTDIR))
                return Listing::Cannot;
            folders_.emplace(std::string(folder), false);
            gone_.emplace_back(folder);
            return Listing::Answered;
        }
        if (known == folders_.end()) folders_.emplace(std::string(folder), true);
        // Per name asked about: 0 not met yet, 1 there, 2 a link to nothing.
        names_.clear();
        for (std::size_t k = begin; k < end; ++k) {
            const std::string_view name = paths[k].substr(slash + 1);
            if (name.empty() || name == "." || name == "..") continue;  // asked one by one
            names_.emplace(name, 0);
        }
        const std::size_t most = 16 * (end - begin) + 256;
        std::size_t met = 0, entries = 0;
        while (met < names_.size() && reader->next()) {
            if (++entries > most) return Listing::Cannot;
            const auto name = names_.find(reader->name());
            if (name == names_.end() || name->second != 0) continue;
            name->second = reader->isThere() ? 1 : 2;
            ++met;
        }
        // A name the listing did not hold is looked up after all, so only a look ever
        // calls a path gone (a folder that matches names without regard to case, say).
        for (std::size_t k = begin; k < end; ++k) {
            const auto name = names_.find(paths[k].substr(slash + 1));
            there[k] =
                name == names_.end() || name->second == 0 ? look(paths[k]) : name->second == 1;
        }
        return Listing::Answered;
    }

    std::unordered_map<std::string, bool, ViewHash, std::equal_to<>> folders_;
    std::unordered_map<std::string_view, char> names_;
    std::vector<std::string_view> unknown_;
    std::string scratch_;  // a path with the NUL that the system calls need
    std::vector<std::unique_ptr<FolderMemory>> parts_;  // the memories of spread()
    std::vector<std::string> gone_;  // the folders found gone since spread() last asked
};

}  // namespace

PathsStillThere pathExistsByFolder() {
    auto memory = std::make_shared<FolderMemory>();
    return [memory](const std::vector<std::string_view>& paths) { return (*memory)(paths); };
}

namespace {

// Where a path splits into its folder (up to its last '/', kept) and its name.
std::size_t nameStart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// Folder texts and a number for each, in an open-addressing table (at most half full;
// an entry the text's hash and its number + 1, 0 for a free entry): a lookup costs one
// hash and, mostly, one comparison. The texts are views that must outlive the table.
class FolderTable {
  public:
    // The number of `folder`, given the next number when it is new; and whether it was.
    std::pair<std::uint32_t, bool> insert(std::string_view folder) {
        if (2 * (texts_.size() + 1) > entries_.size()) grow();
        const std::uint64_t hash = std::hash<std::string_view>{}(folder);
        Entry& e = entries_[slotOf(folder, hash)];
        if (e.number != 0) return {e.number - 1, false};
        texts_.push_back(folder);
        e = {hash, static_cast<std::uint32_t>(texts_.size())};
        return {e.number - 1, true};
    }
    // The number of `folder`; -1 when it is not in the table.
    std::int64_t find(std::string_view folder) const {
        if (entries_.empty()) return -1;
        const Entry& e = entries_[slotOf(folder, std::hash<std::string_view>{}(folder))];
        return static_cast<std::int64_t>(e.number) - 1;
    }
    std::string_view text(std::uint32_t number) const { return texts_[number]; }
    void clear() {
        entries_.clear();
        texts_.clear();
    }

  private:
    struct Entry {
        std::uint64_t hash = 0;
        std::uint32_t number = 0;
    };

    std::size_t slotOf(std::string_view folder, std::uint64_t hash) const {
        const std::size_t mask = entries_.size() - 1;
        for (std::size_t at = static_cast<std::size_t>(hash) & mask;; at = (at + 1) & mask) {
            const Entry& e = entries_[at];
            if (e.number == 0 || (e.hash == hash && texts_[e.number - 1] == folder)) return at;
        }
    }

    void grow() {
        std::vector<Entry> old(std::max<std::size_t>(entries_.size() * 2, 64));
        old.swap(entries_);
        const std::size_t mask = entries_.size() - 1;
        for (const Entry& e : old) {
            if (e.number == 0) continue;
            std::size_t at = static_cast<std::size_t>(e.hash) & mask;
            while (entries_[at].number != 0) at = (at + 1) & mask;
            entries_[at] = e;
        }
    }

    std::vector<Entry> entries_;
    std::vector<std::string_view> texts_;
};

// The library's songs by path. A history written after a build lists its songs slot by
// slot in list order, which is the order of the next scan, so each path is first looked
// for from where the last one of its folder was found, on through the folder's songs:
// reading a history of the library's own paths then walks the lists once, in memory order.
// The folders are found through a table of their texts, and a path whose folder holds no
// song costs nothing more. Where that walk cannot answer alone (a folder that stands in
// two places, a name holding a '/' or a folder not ending with one, or a history in
// another order that has used up the walk's allowance), an open-addressing table of the
// songs (at most half full, an entry the upper half of the hash and the song's number
// + 1, 0 for a free entry) keyed by folder and name answers.
class SongIndex {
  public:
    explicit SongIndex(const Library& library) : library_(library) {
        std::size_t songs = 0;
        bool walkable = true;
        for (std::size_t s = 0; s < library.slot.size(); ++s) {
            const CategoryList& list = library.slot[s].list;
            slotStart.push_back(songs);
            songs += static_cast<std::size_t>(list.count());
            if (list.names().find('/') != std::string_view::npos) walkable = false;
            for (std::int64_t j = 0; j < list.count() && walkable;) {
                const std::size_t folderNumber = list.folderNumber(j);
                const std::string& folder = list.folder(j);
                const std::int64_t begin = j;
                while (j < list.count() && list.folderNumber(j) == folderNumber) ++j;
                if ((!folder.empty() && folder.back() != '/') || !folderIds_.insert(folder).second)
                    walkable = false;
                runs_.push_back({s, begin, j});
            }
        }
        slotStart.push_back(songs);
        if (walkable) {
            // Enough to walk every folder a few times over.
            allowance_ = 4 * static_cast<std::int64_t>(songs) + 65536;
        } else {
            runs_.clear();
            buildTable();
        }
    }

    // The number of the first song whose path this is; -1 for none.
    std::int64_t find(std::string_view path) {
        if (!lastKnown_ || !directlyIn(path, lastFolder_)) {
            const std::string_view folder = path.substr(0, nameStart(path));
            lastFolderId_ = -1;
            // In list order the next folder is mostly the next run, or one soon after.
            for (std::size_t r = nextRun_; r < std::min(runs_.size(), nextRun_ + 3); ++r)
                if (folderIds_.text(static_cast<std::uint32_t>(r)) == folder) {
                    lastFolderId_ = static_cast<std::int64_t>(r);
                    break;
                }
            if (lastFolderId_ < 0) lastFolderId_ = folderIds_.find(folder);
            lastFolder_ = folder;
            lastKnown_ = true;
            if (lastFolderId_ >= 0 && !runs_.empty()) {
                nextRun_ = static_cast<std::size_t>(lastFolderId_) + 1;
                cursor_ = runs_[nextRun_ - 1].begin;
            }
        }
        if (lastFolderId_ < 0) return -1;
        const auto id = static_cast<std::uint32_t>(lastFolderId_);
        const std::string_view name = path.substr(lastFolder_.size());
        if (!runs_.empty()) {
            const std::int64_t song = walk(runs_[id], name);
            if (song != kAllowanceSpent) return song;
            // The history is in another order than the lists: the table from here on.
            runs_.clear();
            buildTable();
            lastKnown_ = false;
            return find(path);
        }
        const std::uint64_t e = table_[entryOf(name, id, hashOf(name, id))];
        return e == 0 ? -1 : static_cast<std::int64_t>((e & 0xFFFF'FFFFu) - 1);
    }

    std::vector<std::size_t> slotStart;  // the number of each slot's first song, and the end
    // Per song: the first song of its path, -1 if itself; empty when no path can name two.
    std::vector<std::int64_t> firstCopy;

  private:
    // The songs [begin, end) of a slot's list, all in one folder.
    struct Run {
        std::size_t slot;
        std::int64_t begin, end;
    };

    static constexpr std::int64_t kAllowanceSpent = -2;

    // The song named `name` in the run, looked for from the cursor on, round to it again.
    // Every folder the walk answers for stands in one run only, so a name the run does not
    // hold is no song's.
    std::int64_t walk(const Run& run, std::string_view name) {
        if (allowance_ < 0) return kAllowanceSpent;
        const CategoryList& list = library_.slot[run.slot].list;
        const std::int64_t size = run.end - run.begin;
        std::int64_t j = std::clamp(cursor_, run.begin, run.end - 1);
        for (std::int64_t step = 1; step <= size; ++step) {
            if (list.name(j) == name) {
                allowance_ -= step;
                cursor_ = j + 1;
                return static_cast<std::int64_t>(slotStart[run.slot]) + j;
            }
            if (++j == run.end) j = run.begin;
        }
        allowance_ -= size;
        return -1;
    }

    void buildTable() {
        const Library& library = library_;
        const std::size_t songs = slotStart.back();
        folderIds_.clear();
        songs_.clear();
        songs_.reserve(songs);
        table_.assign(std::bit_ceil(std::max<std::size_t>(songs * 2, 2)), 0);
        firstCopy.assign(songs, -1);
        for (const CategorySlot& slot : library.slot) {
            const CategoryList& list = slot.list;
            const std::string* lastFolder = nullptr;
            std::uint32_t folderId = 0;
            for (std::int64_t j = 0; j < list.count(); ++j) {
                const std::string& folder = list.folder(j);
                std::string_view name = list.name(j);
                std::string_view folderPart = folder;
                if ((!folder.empty() && folder.back() != '/') ||
                    name.find('/') != std::string_view::npos) {
                    // Split the joined path where a history path would be split.
                    const std::string_view joined = owned_.emplace_back(folder + std::string(name));
                    folderPart = joined.substr(0, nameStart(joined));
                    name = joined.substr(folderPart.size());
                    lastFolder = nullptr;
                    folderId = idOf(folderPart);
                } else if (&folder != lastFolder) {
                    lastFolder = &folder;
                    folderId = idOf(folderPart);
                }
                const std::size_t song = songs_.size();
                songs_.push_back({name, folderId});
                const std::uint64_t hash = hashOf(name, folderId);
                const std::size_t at = entryOf(name, folderId, hash);
                if (table_[at] != 0)
                    firstCopy[song] = static_cast<std::int64_t>((table_[at] & 0xFFFF'FFFFu) - 1);
                else
                    table_[at] = (hash >> 32 << 32) | (song + 1);
            }
        }
    }

    struct Song {
        std::string_view name;
        std::uint32_t folder;
    };

    std::uint32_t idOf(std::string_view folder) { return folderIds_.insert(folder).first; }

    static std::uint64_t hashOf(std::string_view name, std::uint32_t folder) {
        return std::hash<std::string_view>{}(name) ^ (folder * 0x9E37'79B9'7F4A'7C15u);
    }

    // The entry that holds the song, or the free entry where it would go.
    std::size_t entryOf(std::string_view name, std::uint32_t folder, std::uint64_t hash) const {
        const std::size_t mask = table_.size() - 1;
        const std::uint64_t tag = hash >> 32 << 32;
        for (std::size_t at = static_cast<std::size_t>(hash) & mask;; at = (at + 1) & mask) {
            const std::uint64_t e = table_[at];
            if (e == 0) return at;
            if ((e & 0xFFFF'FFFF'0000'0000u) == tag) {
                const Song& s = songs_[(e & 0xFFFF'FFFFu) - 1];
                if (s.folder == folder && s.name == name) return at;
            }
        }
    }

    const Library& library_;
    // A folder's text to its run while the lists are walked, else to its number in the
    // table. Views into the library's own texts, or into owned_ for a joined path.
    FolderTable folderIds_;
    std::vector<Run> runs_;       // empty once the table answers
    std::size_t nextRun_ = 0;     // the run after that of the last folder found
    std::int64_t cursor_ = 0;     // in the run of the last folder: after the last song found
    std::int64_t allowance_ = 0;  // the songs the walks may still pass over
    std::deque<std::string> owned_;
    std::vector<Song> songs_;
    std::vector<std::uint64_t> table_;
    std::string_view lastFolder_;
    std::int64_t lastFolderId_ = -1;
    bool lastKnown_ = false;
};

}  // namespace

struct DrawnHistory::Index : SongIndex {
    using SongIndex::SongIndex;
};

DrawnHistory::DrawnHistory(const Library& library, PathsStillThere stillThere)
    : index_(std::make_unique<Index>(library)),
      stillThere_(std::move(stillThere)),
      drawn_((index_->slotStart.back() + 63) / 64, 0) {}
DrawnHistory::DrawnHistory(DrawnHistory&&) noexcept = default;
DrawnHistory& DrawnHistory::operator=(DrawnHistory&&) noexcept = default;
DrawnHistory::~DrawnHistory() = default;

namespace {

// How many paths of no song wait before the checker is asked about them.
constexpr std::size_t kCheckEvery = 4096;

}  // namespace

void DrawnHistory::take(std::string_view path) {
    // The library's songs are indexed, not the history's paths: a long history of a small
    // library then reads an index that stays in the cache.
    const std::int64_t song = index_->find(path);
    if (song >= 0) {
        drawn_[static_cast<std::size_t>(song) / 64] |= std::uint64_t{1} << (song % 64);
        return;
    }
    if (uncheckedEnds_.size() >= kCheckEvery) check();
    unchecked_.append(path);
    uncheckedEnds_.push_back(unchecked_.size());
}

void DrawnHistory::check() {
    if (uncheckedEnds_.empty()) return;
    std::vector<std::string_view> asked(uncheckedEnds_.size());
    for (std::size_t i = 0, begin = 0; i < asked.size(); begin = uncheckedEnds_[i++])
        asked[i] = std::string_view(unchecked_).substr(begin, uncheckedEnds_[i] - begin);
    const std::vector<bool> there = stillThere_(asked);
    for (std::size_t i = 0; i < asked.size(); ++i)
        if (i < there.size() && there[i]) kept_.append(asked[i]);
    unchecked_.clear();
    uncheckedEnds_.clear();
}

void DrawnHistory::markDrawn(Library& library) {
    check();
    std::size_t s = 0;
    for (std::size_t word = 0; word < drawn_.size(); ++word)
        for (std::uint64_t bits = drawn_[word]; bits != 0; bits &= bits - 1) {
            const std::size_t song = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            while (song >= index_->slotStart[s + 1]) ++s;
            library.slot[s].list.setMarked(static_cast<std::int64_t>(song - index_->slotStart[s]),
                                           true);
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

namespace {

// The history after the build, a piece of about kPiece bytes at a time: the first line,
// the path of every marked song (once, when two slots hold it), slot by slot in list
// order, then the paths kept.
class AfterBuild final : public FileContent {
  public:
    AfterBuild(const Library& library, const std::vector<std::int64_t>& firstCopy,
               const HistoryPaths& kept)
        : library_(library), firstCopy_(firstCopy), kept_(kept) {}

    void start() override {
        slot_ = 0;
        j_ = 0;
        song_ = 0;
        k_ = 0;
        begun_ = false;
        folder_ = nullptr;
        // Per song in slot order, whether it was written, where two slots may share one.
        written_.assign(firstCopy_.size(), false);
    }

    std::string_view next() override {
        piece_.clear();
        if (!begun_) {
            piece_.append(kHistoryFirstLine);
            piece_ += '\n';
            begun_ = true;
        }
        while (piece_.size() < kPiece && slot_ < library_.slot.size()) {
            const CategoryList& list = library_.slot[slot_].list;
            if (j_ == list.count()) {
                ++slot_;
                j_ = 0;
                folder_ = nullptr;
                continue;
            }
            const std::int64_t j = j_++;
            const std::size_t song = song_++;
            if (!list.marked(j)) continue;
            if (!firstCopy_.empty()) {
                if (firstCopy_[song] >= 0 && written_[static_cast<std::size_t>(firstCopy_[song])])
                    continue;
                written_[song] = true;
            }
            // Whether the folder stands in the file as it is, asked once per folder.
            if (&list.folder(j) != folder_) {
                folder_ = &list.folder(j);
                folderPlain_ = isPlainHistoryPath(*folder_);
            }
            appendHistoryLine(piece_, *folder_, folderPlain_, list.name(j));
        }
        while (piece_.size() < kPiece && k_ < kept_.size()) appendHistoryLine(piece_, kept_[k_++]);
        return piece_;
    }

  private:
    static constexpr std::size_t kPiece = std::size_t{1} << 20;

    const Library& library_;
    const std::vector<std::int64_t>& firstCopy_;
    const HistoryPaths& kept_;
    std::string piece_;
    std::size_t slot_ = 0, song_ = 0, k_ = 0;
    std::int64_t j_ = 0;
    bool begun_ = false;
    const std::string* folder_ = nullptr;
    bool folderPlain_ = false;
    std::vector<bool> written_;
};

}  // namespace

HistoryPaths DrawnHistory::afterBuild(const Library& library) const {
    AfterBuild content(library, index_->firstCopy, kept_);
    content.start();
    std::string bytes;
    for (std::string_view piece = content.next(); !piece.empty(); piece = content.next())
        bytes.append(piece);
    return decodeHistory(std::move(bytes)).paths;
}

FileStatus DrawnHistory::writeAfterBuild(const std::string& path, const Library& library,
                                         const ReplaceOptions& options, FileWriter& writer) const {
    AfterBuild content(library, index_->firstCopy, kept_);
    return replaceFile(path, content, options, writer);
}

HistoryOutcome buildWithHistory(const std::string& path, Library& library,
                                const std::function<void()>& build,
                                const PathsStillThere& stillThere, const ReplaceOptions& options,
                                FileWriter& writer) {
    // The file is read a piece at a time: what it holds beyond the library's songs is
    // kept only while it is still there.
    DrawnHistory history(library, stillThere);
    const HistoryStatus read =
        readHistoryFile(path, [&history](std::string_view p) { history.take(p); });
    if (!read.ok) return {false, read.message};
    history.markDrawn(library);
    build();
    if (const FileStatus failed = history.writeAfterBuild(path, library, options, writer))
        return {false, failed->message()};
    return {true, {}};
}

}  // namespace kelvor
