#include "playlist/Generation.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <vector>

#include "platform/Paths.h"
#include "playlist/RowHighlight.h"
#include "playlist/SlotNames.h"
#include "playlist/Sorting.h"

namespace kelvor {

namespace {

// A drawn song and what its read gave.
struct DrawnSong {
    const CategorySlot* slot;
    std::int64_t index;  // in the slot's list
    std::string path;
    TrackInfo info;
    std::exception_ptr error;  // the read's, thrown where its row would be made
};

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

    for (std::size_t i = 0; i < quotas.size(); ++i) {
        const std::int64_t q = quotas[i];
        if (q <= 0) continue;
        CategorySlot& slot = library.slot[i];
        CategoryList& list = slot.list;
        // The count the slot shows, never more than the list holds, so no draw names a
        // song that is not there.
        const std::int64_t n = std::min(slot.count(), list.count());
        if (n <= 0) continue;
        std::vector<std::int64_t> drawnHere;
        for (std::int64_t draw = 0; draw < q; ++draw) {
            if (newRounds && list.markedCount() >= n &&
                static_cast<std::int64_t>(drawnHere.size()) < n) {
                for (std::int64_t j = 0; j < list.count(); ++j) list.setMarked(j, false);
                for (const std::int64_t j : drawnHere) list.setMarked(j, true);
            }
            std::int64_t r = drawIndex(n, random.next());
            // While an unmarked song is left, a marked one is drawn again.
            while (n > list.markedCount() && list.marked(r)) r = drawIndex(n, random.next());
            if (newRounds && !list.marked(r)) drawnHere.push_back(r);
            list.setMarked(r, true);

            // The read goes ahead; its row or message comes in the order of the draws.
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
