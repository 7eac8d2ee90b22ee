#include "playlist/Generation.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/Paths.h"
#include "playlist/RowHighlight.h"
#include "playlist/SlotNames.h"
#include "playlist/Sorting.h"

namespace kelvor {

namespace {

// One slot's draw for a quota in time (see cmdMAKEPL_Click): the draws and marks of a
// count quota, with a song drawn earlier in this build drawn again.
void drawForTime(PlaylistTable& table, CategorySlot& slot, std::int64_t n, std::int64_t target,
                 const BuildContext& context, std::int64_t& withoutTime) {
    CategoryList& list = slot.list;
    RandomSource& random = context.random;
    std::vector<bool> inBuild(static_cast<std::size_t>(n), false);
    // Every song drawn in this build, kept or not: a new round keeps them marked, so the
    // draw that prefers unmarked songs never comes back to one of them.
    std::vector<std::int64_t> drawnHere;
    std::vector<std::int64_t> unmarkAfter;
    std::int64_t total = 0;
    while (total < target && static_cast<std::int64_t>(drawnHere.size()) < n) {
        if (context.newRounds && list.markedCount() >= n) {
            for (std::int64_t j = 0; j < list.count(); ++j) list.setMarked(j, false);
            for (const std::int64_t j : drawnHere) list.setMarked(j, true);
            ++slot.rounds;
        }
        std::int64_t r = drawIndex(n, random.next());
        while ((n > list.markedCount() && list.marked(r)) || inBuild[static_cast<std::size_t>(r)])
            r = drawIndex(n, random.next());
        inBuild[static_cast<std::size_t>(r)] = true;
        drawnHere.push_back(r);
        const bool wasMarked = list.marked(r);
        list.setMarked(r, true);

        const std::string_view fileTitle = list.name(r);
        try {
            std::string path = list.folder(r);
            path.append(fileTitle);
            TrackInfo info = context.readTrack(path, nullptr);
            const std::int64_t seconds = secondsOfTrack(info);
            const bool crosses = seconds >= 0 && total + seconds >= target;
            if (seconds < 0 || (crosses && total + seconds - target >= target - total)) {
                if (seconds < 0) ++withoutTime;
                if (!wasMarked) unmarkAfter.push_back(r);
                if (crosses) break;
                continue;
            }
            total += seconds;
            makeRowTexts(info);
            table.appendRow({slot.name, std::move(info.Artist), std::move(info.Title),
                             std::move(path), std::to_string(table.rowCount())},
                            seconds);
        } catch (...) {
            context.prompts.showMessage(std::string(fileTitle), kBuildErrorTitle);
        }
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

    for (std::size_t i = 0; i < quotas.size(); ++i) {
        const std::int64_t target = context.seconds != nullptr ? (*context.seconds)[i] : -1;
        const std::int64_t q = quotas[i];
        if (target < 0 && q <= 0) continue;
        if (target == 0) continue;
        CategorySlot& slot = library.slot[i];
        CategoryList& list = slot.list;
        // The count the slot shows, never more than the list holds, so no draw names a
        // song that is not there.
        const std::int64_t n = std::min(slot.count(), list.count());
        if (n <= 0) continue;
        if (target > 0) {
            std::int64_t withoutTime = 0;
            drawForTime(table, slot, n, target, context, withoutTime);
            if (context.withoutTime != nullptr) (*context.withoutTime)[i] = withoutTime;
            continue;
        }
        std::vector<std::int64_t> drawnHere;
        for (std::int64_t draw = 0; draw < q; ++draw) {
            if (newRounds && list.markedCount() >= n &&
                static_cast<std::int64_t>(drawnHere.size()) < n) {
                for (std::int64_t j = 0; j < list.count(); ++j) list.setMarked(j, false);
                for (const std::int64_t j : drawnHere) list.setMarked(j, true);
                ++slot.rounds;
            }
            std::int64_t r = drawIndex(n, random.next());
            // While an unmarked song is left, a marked one is drawn again.
            while (n > list.markedCount() && list.marked(r)) r = drawIndex(n, random.next());
            if (newRounds && !list.marked(r)) drawnHere.push_back(r);
            list.setMarked(r, true);

            const std::string_view fileTitle = list.name(r);
            try {
                std::string path = list.folder(r);
                path.append(fileTitle);
                TrackInfo info = context.readTrack(path, nullptr);
                makeRowTexts(info);
                table.appendRow({slot.name, std::move(info.Artist), std::move(info.Title),
                                 std::move(path), std::to_string(table.rowCount())},
                                secondsOfTrack(info));
            } catch (...) {
                context.prompts.showMessage(std::string(fileTitle), kBuildErrorTitle);
            }
        }
    }

    playlist.artistLeftAligned = true;
    playlist.titleLeftAligned = true;
    playlist.lblGRIDText = kSongsInPlaylist + std::to_string(table.rowCount());
    KILLTWIN(playlist, slotNames, context.twins);
    playlist.SelectedRow = -1;
}

}  // namespace kelvor
