#include "playlist/Generation.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/Paths.h"
#include "playlist/RowHighlight.h"
#include "playlist/SlotNames.h"
#include "playlist/Sorting.h"

namespace kelvor {

namespace {

struct DrawnRow {
    RowCells cells;
    std::int64_t seconds = kSecondsNotRead;
};

// A quota in time as its songs come: whether a drawn song's playing time is taken, passed
// over (it has none) or ends the draw (it crosses the target and would not bring the
// total nearer).
class TimeQuota {
  public:
    enum class Step { Take, PassOver, Stop };
    explicit TimeQuota(std::int64_t target) : target_(target) {}
    bool reached() const { return total_ >= target_; }
    Step step(std::int64_t seconds) {
        if (seconds < 0) return Step::PassOver;
        if (total_ + seconds >= target_ && total_ + seconds - target_ >= target_ - total_)
            return Step::Stop;
        total_ += seconds;
        return Step::Take;
    }

  private:
    std::int64_t target_;
    std::int64_t total_ = 0;
};

// A drawn song and what its read gave, on its way from a reader thread to its row.
struct DrawnSong {
    const CategorySlot* slot;
    std::int64_t index;  // in the slot's list
    std::string path;
    TrackInfo info;
    std::exception_ptr error;  // the read's, thrown where its row would be made
};

// The command line's draw with a drawn history: a song counts as drawn only when its row
// stays in the playlist, each category goes through its songs round by round, and no
// song is drawn twice in one build.
class RoundDraw {
  public:
    RoundDraw(const PlaylistTable& table, const BuildContext& context)
        : context_(context), column_(twinKeyColumn(context.twins)) {
        if (!context.newRounds || column_ < 0) return;
        for (std::int64_t row = 0; row < table.rowCount(); ++row)
            keys_.emplace(table.cell(row, column_));
    }

    // Draws from the first `n` songs of the slot: without refill `q` draws, with it until
    // `q` rows stay. A song whose row KILLTWIN would remove (its key cell is an earlier
    // row's) gets no row and no mark; a song that cannot be read keeps its mark, as the
    // window's draw leaves it, and fills its place. Once every song of the round is
    // marked, the marks go and a new round starts, but the songs this build drew stay
    // out of its draw; the draw stops when no song is left that is neither drawn in this
    // round nor in this build.
    // With `time`, the quota is that playing time instead of `q` (see TimeQuota).
    template <class RowOf, class Append>
    void draw(CategorySlot& slot, std::int64_t n, std::int64_t q, const RowOf& rowOf,
              const Append& append, TimeQuota* time = nullptr,
              std::int64_t* withoutTime = nullptr) {
        CategoryList& list = slot.list;
        std::vector<bool> drawnHere(static_cast<std::size_t>(n), false);
        std::int64_t marked = 0;
        for (std::int64_t j = 0; j < n; ++j) marked += list.marked(j) ? 1 : 0;
        std::int64_t left = n - marked;  // neither marked nor drawn in this build
        std::int64_t here = 0;           // drawn in this build
        for (std::int64_t draws = 0, filled = 0; time != nullptr   ? !time->reached()
                                                 : context_.refill ? filled < q
                                                                   : draws < q;
             ++draws) {
            if (left == 0 && marked == n) {
                // The round is done: the next one starts with none of its songs marked.
                for (std::int64_t j = 0; j < list.count(); ++j) list.setMarked(j, false);
                marked = 0;
                left = n - here;
                ++slot.rounds;
            }
            if (left == 0) return;
            std::int64_t r = drawIndex(n, context_.random.next());
            while (list.marked(r) || drawnHere[static_cast<std::size_t>(r)])
                r = drawIndex(n, context_.random.next());
            drawnHere[static_cast<std::size_t>(r)] = true;
            ++here;
            --left;
            std::optional<DrawnRow> row = rowOf(slot, r);
            if (row && column_ >= 0 &&
                !keys_.emplace(row->cells[static_cast<std::size_t>(column_)]).second)
                continue;  // a repeat: neither played nor drawn
            if (row && time != nullptr) {
                const TimeQuota::Step step = time->step(row->seconds);
                if (step == TimeQuota::Step::PassOver && withoutTime != nullptr) ++*withoutTime;
                if (step == TimeQuota::Step::Stop) return;
                if (step != TimeQuota::Step::Take) continue;
            }
            list.setMarked(r, true);
            ++marked;
            ++filled;
            if (row) append(slot, r, std::move(*row));
        }
    }

  private:
    const BuildContext& context_;
    int column_;
    std::unordered_set<std::string> keys_;  // the key cells of the rows so far
};

// A quota in time without a drawn history: the window's draw (a marked song only once
// every song is), but no song twice in this build, until the time is reached or every
// song is drawn. A song passed over is unmarked again when it was not marked before.
template <class RowOf, class Append>
void drawForTime(CategorySlot& slot, std::int64_t n, TimeQuota& time, RandomSource& random,
                 const RowOf& rowOf, const Append& append, std::int64_t& withoutTime) {
    CategoryList& list = slot.list;
    std::vector<bool> inBuild(static_cast<std::size_t>(n), false);
    std::vector<std::int64_t> unmarkAfter;
    for (std::int64_t drawn = 0; !time.reached() && drawn < n; ++drawn) {
        // The songs of this build stay marked until its end, so the draw that prefers
        // unmarked songs comes back to none of them while another is unmarked.
        std::int64_t r = drawIndex(n, random.next());
        while ((n > list.markedCount() && list.marked(r)) || inBuild[static_cast<std::size_t>(r)])
            r = drawIndex(n, random.next());
        inBuild[static_cast<std::size_t>(r)] = true;
        const bool wasMarked = list.marked(r);
        list.setMarked(r, true);
        std::optional<DrawnRow> row = rowOf(slot, r);
        if (!row) continue;
        const TimeQuota::Step step = time.step(row->seconds);
        if (step == TimeQuota::Step::Take) {
            append(slot, r, std::move(*row));
            continue;
        }
        if (step == TimeQuota::Step::PassOver) ++withoutTime;
        if (!wasMarked) unmarkAfter.push_back(r);
        if (step == TimeQuota::Step::Stop) break;
    }
    for (const std::int64_t j : unmarkAfter) list.setMarked(j, false);
}

}  // namespace

void cmdMAKEPL_Click(Playlist& playlist, Library& library, const BuildContext& context) {
    const auto& quotas = context.quotas;
    RandomSource& random = context.random;
    const bool newRounds = context.newRounds;
    BusyScope busyScope(context.busy);
    const SlotNames slotNames = slotNamesOf(library);
    PlaylistTable& table = playlist.table;
    if (playlist.PlaylistSorted) cmdPL_Click(playlist, slotNames, kNoOrderButton);
    UNHILITEROW(playlist);
    random.reseed();

    // Room for the new rows: a slot adds at most as many distinct songs as it holds.
    std::int64_t wanted = 0;
    for (std::size_t i = 0; i < quotas.size(); ++i)
        wanted += std::clamp<std::int64_t>(quotas[i], 0, library.slot[i].list.count());
    table.reserve(table.rowCount() + wanted);

    // The draw's row for song r of a slot, read now; a song whose reading or row throws
    // costs a message and gives none. The draw with rounds takes it, since whether a song
    // counts as drawn depends on its row.
    const auto rowOf = [&context, &table](const CategorySlot& slot,
                                          std::int64_t r) -> std::optional<DrawnRow> {
        const CategoryList& list = slot.list;
        const std::string_view fileTitle = list.name(r);
        if (context.songRead) context.songRead();
        try {
            std::string path = list.folder(r);
            path.append(fileTitle);
            TrackInfo info = context.readTrack(path, nullptr);
            makeRowTexts(info);
            const std::int64_t seconds = secondsOfTrack(info);
            return DrawnRow{{slot.name, std::move(info.Artist), std::move(info.Title),
                             std::move(path), std::to_string(table.rowCount())},
                            seconds};
        } catch (...) {
            context.prompts.showMessage(std::string(fileTitle), kBuildErrorTitle);
            return std::nullopt;
        }
    };
    const auto append = [&context, &table](const CategorySlot& slot, std::int64_t r,
                                           DrawnRow&& row) {
        try {
            table.appendRow(row.cells, row.seconds);
        } catch (...) {
            context.prompts.showMessage(std::string(slot.list.name(r)), kBuildErrorTitle);
        }
    };

    // The plain draw's reads go ahead on the reader threads, each row or message coming
    // in the order of the draws.
    SongReads<DrawnSong> reads(context.songReaders);
    const auto useRead = [&](DrawnSong song) {
        if (context.songRead) context.songRead();
        try {
            if (song.error) std::rethrow_exception(song.error);
            const std::int64_t seconds = secondsOfTrack(song.info);
            table.appendRow(
                {song.slot->name, std::move(song.info.Artist), std::move(song.info.Title),
                 std::move(song.path), std::to_string(table.rowCount())},
                seconds);
        } catch (...) {
            context.prompts.showMessage(std::string(song.slot->list.name(song.index)),
                                        kBuildErrorTitle);
        }
    };

    RoundDraw rounds(table, context);
    for (std::size_t i = 0; i < quotas.size(); ++i) {
        const std::int64_t target = context.seconds != nullptr ? (*context.seconds)[i] : -1;
        const std::int64_t q = quotas[i];
        if (target == 0 || (target < 0 && q <= 0)) continue;
        CategorySlot& slot = library.slot[i];
        CategoryList& list = slot.list;
        // The count the slot shows, never more than the list holds, so no draw names a
        // song that is not there.
        const std::int64_t n = std::min(slot.count(), list.count());
        if (n <= 0) continue;
        std::int64_t withoutTime = 0;
        std::optional<TimeQuota> time;
        if (target > 0) time.emplace(target);
        if (newRounds) {
            rounds.draw(slot, n, q, rowOf, append, time ? &*time : nullptr, &withoutTime);
        } else if (time) {
            // Each draw hangs on the last song's playing time, so the songs are read in
            // turn, the reads ahead of the slots before used first to keep the rows in
            // the order of the draws.
            while (!reads.empty()) useRead(reads.take());
            drawForTime(slot, n, *time, random, rowOf, append, withoutTime);
        }
        if (context.withoutTime != nullptr) (*context.withoutTime)[i] = withoutTime;
        if (newRounds || time) continue;
        for (std::int64_t draw = 0; draw < q; ++draw) {
            std::int64_t r = drawIndex(n, random.next());
            // While an unmarked song is left, a marked one is drawn again.
            while (n > list.markedCount() && list.marked(r)) r = drawIndex(n, random.next());
            list.setMarked(r, true);

            if (reads.full()) useRead(reads.take());
            std::string path = list.folder(r);
            path.append(list.name(r));
            reads.submit(
                [&readTrack = context.readTrack, &slot, r, path = std::move(path)]() mutable {
                    DrawnSong song{&slot, r, std::move(path), {}, {}};
                    try {
                        song.info = readTrack(song.path, nullptr);
                        makeRowTexts(song.info);
                    } catch (...) {
                        song.error = std::current_exception();
                    }
                    return song;
                });
        }
    }
    while (!reads.empty()) useRead(reads.take());

    playlist.artistLeftAligned = true;
    playlist.titleLeftAligned = true;
    playlist.lblGRIDText = kSongsInPlaylist + std::to_string(table.rowCount());
    KILLTWIN(playlist, slotNames, context.twins);
    playlist.SelectedRow = -1;
}

}  // namespace kelvor
