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
#include <vector>

#include "history/HistoryFile.h"
#include "library/Scan.h"
#include "platform/Paths.h"
#include "text/TextIndex.h"

namespace kelvor {

namespace {

// Where a path splits into its folder (up to its last '/', kept) and its name.
std::size_t nameStart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

}  // namespace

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
class DrawnHistory::SongIndex {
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
                if ((!folder.empty() && folder.back() != '/') || !folderIds_.add(folder).isNew)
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
        if (!lastKnown_ || !isDirectlyIn(path, lastFolder_)) {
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

    std::uint32_t idOf(std::string_view folder) { return folderIds_.add(folder).number; }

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
    TextIndex folderIds_;         // the folders' texts, numbered
    std::vector<Run> runs_;       // empty once the table answers
    std::size_t nextRun_ = 0;     // the run after that of the last folder found
    std::int64_t cursor_ = 0;     // in the run of the last folder: after the last song found
    std::int64_t allowance_ = 0;  // the songs the walks may still pass over
    std::deque<std::string> owned_;
    std::vector<Song> songs_;
    std::vector<std::uint64_t> table_;
    std::string lastFolder_;  // a copy: the path taken lasts only for its call
    std::int64_t lastFolderId_ = -1;
    bool lastKnown_ = false;
};

DrawnHistory::DrawnHistory(const Library& library, PathsStillThere stillThere)
    : index_(std::make_unique<SongIndex>(library)),
      stillThere_(std::move(stillThere)),
      drawn_((index_->slotStart.back() + 63) / 64, 0) {
    for (const CategorySlot& slot : library.slot) {
        std::string root = slot.folderValue;
        if (!root.empty() && root.back() != '/') root += '/';
        categories_.push_back(root.empty() ? std::string() : categoryNameOf(slot.folderValue));
        roots_.push_back(std::move(root));
    }
    library_ = &library;
    rounds_.assign(library.slot.size(), 0);
}
DrawnHistory::DrawnHistory(DrawnHistory&&) noexcept = default;
DrawnHistory& DrawnHistory::operator=(DrawnHistory&&) noexcept = default;
DrawnHistory::~DrawnHistory() = default;

namespace {

// How many paths of no song wait before the checker is asked about them.
constexpr std::size_t kCheckEvery = 4096;

}  // namespace

void DrawnHistory::take(std::string_view path) {
    take(HistoryLine{path, {}, {}});
}

void DrawnHistory::take(const HistoryLine& line) {
    if (line.rounds >= 0) {
        bool named = false;
        for (std::size_t s = 0; s < roots_.size(); ++s) {
            if (roots_[s].empty() || categories_[s] != line.category) continue;
            rounds_[s] = line.rounds;
            named = true;
        }
        if (!named) keptRounds_.emplace_back(std::string(line.category), line.rounds);
        return;
    }
    // The library's songs are indexed, not the history's paths: a long history of a small
    // library then reads an index that stays in the cache.
    const auto mark = [this](std::int64_t song) {
        drawn_[static_cast<std::size_t>(song) / 64] |= std::uint64_t{1} << (song % 64);
    };
    const std::int64_t song = index_->find(line.path);
    if (song >= 0) return mark(song);
    std::string_view category = line.category, relative = line.relative;
    if (category.empty()) {
        if (const int s = slotHolding(*library_, line.path); s >= 0) {
            category = categories_[static_cast<std::size_t>(s)];
            relative = line.path.substr(roots_[static_cast<std::size_t>(s)].size());
        }
    }
    bool folderEmpty = false;
    if (!category.empty())
        for (std::size_t s = 0; s < roots_.size(); ++s) {
            if (roots_[s].empty() || categories_[s] != category) continue;
            if (library_->slot[s].list.count() == 0) {
                folderEmpty = true;
                continue;
            }
            const std::int64_t moved = index_->find(roots_[s] + std::string(relative));
            if (moved >= 0) return mark(moved);
        }
    if (folderEmpty) {
        // Its folder is away for this run: the line stays as it is.
        kept_.append(line.path);
        keptCategory_.emplace_back(category, relative);
        return;
    }
    if (uncheckedEnds_.size() >= kCheckEvery) check();
    unchecked_.append(line.path);
    uncheckedEnds_.push_back(unchecked_.size());
    uncheckedCategory_.emplace_back(category, relative);
}

std::vector<std::string> DrawnHistory::emptyCategories(const Library& library) const {
    std::vector<std::string> out;
    for (std::size_t s = 0; s < roots_.size(); ++s)
        if (!roots_[s].empty() && library.slot[s].list.count() == 0) out.push_back(categories_[s]);
    return out;
}

void DrawnHistory::check() {
    if (uncheckedEnds_.empty()) return;
    std::vector<std::string_view> asked(uncheckedEnds_.size());
    for (std::size_t i = 0, begin = 0; i < asked.size(); begin = uncheckedEnds_[i++])
        asked[i] = std::string_view(unchecked_).substr(begin, uncheckedEnds_[i] - begin);
    const std::vector<bool> there = stillThere_(asked);
    for (std::size_t i = 0; i < asked.size(); ++i)
        if (i < there.size() && there[i]) {
            kept_.append(asked[i]);
            keptCategory_.push_back(std::move(uncheckedCategory_[i]));
        }
    unchecked_.clear();
    uncheckedEnds_.clear();
    uncheckedCategory_.clear();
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
    for (std::size_t i = 0; i < library.slot.size(); ++i) {
        CategorySlot& slot = library.slot[i];
        slot.rounds = rounds_[i];
        CategoryList& list = slot.list;
        const std::int64_t n = std::min(slot.count(), list.count());
        if (n > 0 && list.markedCount() >= n) {
            for (std::int64_t j = 0; j < list.count(); ++j) list.setMarked(j, false);
            ++slot.rounds;
        }
    }
}

namespace {

// The history after the build, a piece of about kPiece bytes at a time: the first line,
// the path of every marked song (once, when two slots hold it), slot by slot in list
// order, then the paths kept.
class AfterBuild final : public FileContent {
  public:
    AfterBuild(const Library& library, const std::vector<std::int64_t>& firstCopy,
               const HistoryPaths& kept,
               const std::vector<std::pair<std::string, std::string>>& keptCategory,
               const std::vector<std::string>& categories, const std::vector<std::string>& roots,
               const std::vector<std::pair<std::string, std::int64_t>>& keptRounds)
        : library_(library),
          firstCopy_(firstCopy),
          kept_(kept),
          keptCategory_(keptCategory),
          categories_(categories),
          roots_(roots),
          keptRounds_(keptRounds) {}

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
            appendRounds();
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
            const std::string& root = roots_[slot_];
            if (!root.empty() && folder_->starts_with(root)) {
                std::string path = *folder_;
                path.append(list.name(j));
                appendHistorySongLine(piece_, categories_[slot_],
                                      std::string_view(path).substr(root.size()), path);
            } else {
                appendHistoryLine(piece_, *folder_, folderPlain_, list.name(j));
            }
        }
        while (piece_.size() < kPiece && k_ < kept_.size()) {
            const auto& [category, relative] = keptCategory_[k_];
            if (category.empty())
                appendHistoryLine(piece_, kept_[k_]);
            else
                appendHistorySongLine(piece_, category, relative, kept_[k_]);
            ++k_;
        }
        return piece_;
    }

  private:
    static constexpr std::size_t kPiece = std::size_t{1} << 20;

    // The round lines: one per category that has completed a round, the slots' in slot
    // order, then those kept for categories not in this scan.
    void appendRounds() {
        std::vector<std::string_view> named;
        for (std::size_t s = 0; s < library_.slot.size(); ++s) {
            const std::string& category = categories_[s];
            if (library_.slot[s].rounds <= 0 || category.empty()) continue;
            if (std::find(named.begin(), named.end(), category) != named.end()) continue;
            named.push_back(category);
            appendRoundsLine(piece_, category, library_.slot[s].rounds);
        }
        for (const auto& [category, rounds] : keptRounds_)
            if (rounds > 0) appendRoundsLine(piece_, category, rounds);
    }

    const Library& library_;
    const std::vector<std::int64_t>& firstCopy_;
    const HistoryPaths& kept_;
    const std::vector<std::pair<std::string, std::string>>& keptCategory_;
    const std::vector<std::string>& categories_;
    const std::vector<std::string>& roots_;
    const std::vector<std::pair<std::string, std::int64_t>>& keptRounds_;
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
    AfterBuild content(library, index_->firstCopy, kept_, keptCategory_, categories_, roots_,
                       keptRounds_);
    content.start();
    std::string bytes;
    for (std::string_view piece = content.next(); !piece.empty(); piece = content.next())
        bytes.append(piece);
    return decodeHistory(std::move(bytes)).paths;
}

FileStatus DrawnHistory::writeAfterBuild(const std::string& path, const Library& library,
                                         const ReplaceOptions& options, FileWriter& writer) const {
    AfterBuild content(library, index_->firstCopy, kept_, keptCategory_, categories_, roots_,
                       keptRounds_);
    return replaceFile(path, content, options, writer);
}

namespace {

// The file read into the history (a piece at a time: what it holds beyond the library's
// songs is kept only while it is still there), then laid over the library.
HistoryOutcome readInto(DrawnHistory& history, const std::string& path, Library& library) {
    const HistoryStatus read =
        readHistoryFile(path, std::function<void(const HistoryLine&)>(
                                  [&history](const HistoryLine& line) { history.take(line); }));
    if (!read.ok) return {false, read.message, {}, {}};
    HistoryOutcome outcome{true, {}, {}, {}};
    for (const std::string& category : history.emptyCategories(library))
        outcome.notes.push_back(category +
                                ": its folder is missing or holds no song; its history is kept "
                                "as it is");
    history.markDrawn(library);
    return outcome;
}

}  // namespace

HistoryOutcome readWithHistory(const std::string& path, Library& library,
                               const PathsStillThere& stillThere) {
    DrawnHistory history(library, stillThere);
    return readInto(history, path, library);
}

HistoryOutcome buildWithHistory(const std::string& path, Library& library,
                                const std::function<void()>& build,
                                const PathsStillThere& stillThere, const ReplaceOptions& options,
                                FileWriter& writer) {
    DrawnHistory history(library, stillThere);
    HistoryOutcome outcome = readInto(history, path, library);
    if (!outcome.ok) return outcome;
    build();
    if (const FileStatus failed = history.writeAfterBuild(path, library, options, writer)) {
        outcome.ok = false;
        outcome.message = failed->message();
        outcome.writeFailed = failed;
    }
    return outcome;
}

}  // namespace kelvor
