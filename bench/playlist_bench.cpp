// The playlist commands on the core table. Each command must stay under 100 ms at
// 200,000 rows and grow no faster than n log n.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "PlaylistRows.h"
#include "platform/BusyPointer.h"
#include "platform/Prompts.h"
#include "platform/RandomSource.h"
#include "playlist/Numbering.h"
#include "playlist/Playlist.h"
#include "playlist/RowMoves.h"
#include "playlist/Shake.h"
#include "playlist/Sorting.h"
#include "playlist/Spread.h"

namespace {

using namespace kelvor;

using bench::makePlaylist;

using bench::YesPrompts;

// Runs one sort button on a fresh copy of the playlist per iteration.
void runSort(benchmark::State& state, int button, int sortedFirstBy) {
    const SlotNames names = bench::categoryNames();
    Playlist base = makePlaylist(state.range(0));
    if (sortedFirstBy >= 0) {
        cmdPL_Click(base, names, sortedFirstBy);
        base.table.takeChanges();
    }
    for (auto _ : state) {
        state.PauseTiming();
        Playlist p = base;
        state.ResumeTiming();
        cmdPL_Click(p, names, button);
        benchmark::DoNotOptimize(p.table.changes().size());
        state.PauseTiming();
        p = Playlist();  // freeing the copy is not part of the command
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

void BM_SortCategoryA(benchmark::State& state) {
    runSort(state, 0, -1);
}
void BM_SortCategoryZ(benchmark::State& state) {
    runSort(state, 1, -1);
}
void BM_SortArtistA(benchmark::State& state) {
    runSort(state, 2, -1);
}
void BM_SortArtistZ(benchmark::State& state) {
    runSort(state, 3, -1);
}
// NO ORDER after a sort by artist: the numeric sort back and RENUM.
void BM_NoOrder(benchmark::State& state) {
    runSort(state, 4, 3);
}

// RENUM after the numbers went stale (as after CUT near the top): every cell rewritten.
void BM_RENUM(benchmark::State& state) {
    const SlotNames names = bench::categoryNames();
    Playlist p = makePlaylist(state.range(0));
    const std::int64_t rows = p.table.rowCount();
    for (auto _ : state) {
        state.PauseTiming();
        for (std::int64_t i = 0; i < rows; ++i) p.table.setCell(i, kOrderNumber, "0");
        p.table.takeChanges();
        state.ResumeTiming();
        RENUM(p, names);
    }
    state.SetComplexityN(state.range(0));
}

void BM_Shake(benchmark::State& state) {
    const SlotNames names = bench::categoryNames();
    Playlist p = makePlaylist(state.range(0));
    YesPrompts prompts;
    MersenneRandom random(7);
    NullBusyPointer busy;
    for (auto _ : state) {
        cmdSHAKE_Click(p, names, prompts, random, busy);
        state.PauseTiming();
        p.table.takeChanges();
        state.ResumeTiming();
    }
    // How evenly a shake leaves the categories, beside the spread's figures.
    std::vector<std::string_view> categories;
    for (std::int64_t r = 0; r < p.table.rowCount(); ++r)
        categories.push_back(p.table.cell(r, kCategory));
    const CategorySpacing spacing = categorySpacing(categories);
    state.counters["cat_worst"] = spacing.worst;
    state.counters["cat_mean"] = spacing.mean;
    state.SetComplexityN(state.range(0));
}

// The spread order over the rows as generation leaves them (categories in slot order),
// applied to the table with RENUM; the copy of the playlist is not timed. The counters:
// the distance reached (d, the most the list allows) and how evenly the categories
// stand after it (the worst and the mean of the widest gap against n / k).
void runSpread(benchmark::State& state, bool artistsKeepToACategory) {
    const SlotNames names = bench::categoryNames();
    Playlist base = makePlaylist(state.range(0), artistsKeepToACategory);
    // The slot order as the table's own order.
    std::vector<std::int64_t> bySlot(static_cast<std::size_t>(base.table.rowCount()));
    for (std::size_t i = 0; i < bySlot.size(); ++i) bySlot[i] = static_cast<std::int64_t>(i);
    std::stable_sort(bySlot.begin(), bySlot.end(), [&](std::int64_t a, std::int64_t b) {
        return base.table.cell(a, kCategory) < base.table.cell(b, kCategory);
    });
    base.table.reorder(bySlot);
    RENUM(base, names);
    base.table.takeChanges();
    MersenneRandom random(7);
    std::string said;
    Playlist p;
    for (auto _ : state) {
        state.PauseTiming();
        p = base;
        state.ResumeTiming();
        said = spreadPlaylist(p, names, random);
        benchmark::DoNotOptimize(said.data());
    }
    std::vector<std::string_view> artists, categories;
    for (std::int64_t r = 0; r < p.table.rowCount(); ++r) {
        artists.push_back(p.table.cell(r, kArtist));
        categories.push_back(p.table.cell(r, kCategory));
    }
    const CategorySpacing spacing = categorySpacing(categories);
    state.counters["d"] = static_cast<double>(spreadBound(artists).distance);
    state.counters["cat_worst"] = spacing.worst;
    state.counters["cat_mean"] = spacing.mean;
    state.SetComplexityN(state.range(0));
}

// Artists and categories drawn apart.
void BM_Spread(benchmark::State& state) {
    runSpread(state, false);
}

// Each artist in one category, as in a library sorted into category folders.
void BM_SpreadFolders(benchmark::State& state) {
    runSpread(state, true);
}

// The order alone, over the artist and category cells.
void BM_SpreadOrder(benchmark::State& state) {
    const Playlist p = makePlaylist(state.range(0));
    std::vector<std::string_view> artists, categories;
    for (std::int64_t r = 0; r < p.table.rowCount(); ++r) {
        artists.push_back(p.table.cell(r, kArtist));
        categories.push_back(p.table.cell(r, kCategory));
    }
    MersenneRandom random(7);
    for (auto _ : state)
        benchmark::DoNotOptimize(spreadOrder(artists, categories, random).newToOld);
    state.SetComplexityN(state.range(0));
}

// The order over a list of many small categories (one per ten rows, as a playlist loaded
// with a category per album might have): the trades must stay within their bounds.
void BM_SpreadOrderManyCategories(benchmark::State& state) {
    const Playlist p = makePlaylist(state.range(0));
    std::vector<std::string> albums;
    for (std::int64_t r = 0; r < p.table.rowCount(); ++r)
        albums.push_back("Album " + std::to_string(r / 10));
    std::vector<std::string_view> artists, categories;
    for (std::int64_t r = 0; r < p.table.rowCount(); ++r) {
        artists.push_back(p.table.cell(r, kArtist));
        categories.push_back(albums[static_cast<std::size_t>(r)]);
    }
    MersenneRandom random(7);
    std::vector<std::int64_t> order;
    for (auto _ : state) {
        order = spreadOrder(artists, categories, random).newToOld;
        benchmark::DoNotOptimize(order.data());
    }
    std::vector<std::string_view> after;
    for (const std::int64_t old : order) after.push_back(categories[static_cast<std::size_t>(old)]);
    const CategorySpacing spacing = categorySpacing(after);
    state.counters["cat_worst"] = spacing.worst;
    state.counters["cat_mean"] = spacing.mean;
    state.SetComplexityN(state.range(0));
}

// "1" on the last row: every row below the top moves down and is renumbered.
void BM_MoveLastToTop(benchmark::State& state) {
    const SlotNames names = bench::categoryNames();
    Playlist p = makePlaylist(state.range(0));
    const std::int64_t last = p.table.rowCount() - 1;
    for (auto _ : state) {
        p.table.setCurrentRow(last);
        p.SelectedRow = last;
        cmdMOVE_Click(p, names, 3);
        state.PauseTiming();
        p.table.takeChanges();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

KELVOR_PLAYLIST_SIZES(BM_RENUM);
KELVOR_PLAYLIST_SIZES(BM_SortCategoryA);
KELVOR_PLAYLIST_SIZES(BM_SortCategoryZ);
KELVOR_PLAYLIST_SIZES(BM_SortArtistA);
KELVOR_PLAYLIST_SIZES(BM_SortArtistZ);
KELVOR_PLAYLIST_SIZES(BM_NoOrder);
KELVOR_PLAYLIST_SIZES(BM_Shake);
KELVOR_PLAYLIST_SIZES(BM_Spread);
KELVOR_PLAYLIST_SIZES(BM_SpreadFolders);
KELVOR_PLAYLIST_SIZES(BM_SpreadOrder);
KELVOR_PLAYLIST_SIZES(BM_SpreadOrderManyCategories);
KELVOR_PLAYLIST_SIZES(BM_MoveLastToTop);

}  // namespace

BENCHMARK_MAIN();
