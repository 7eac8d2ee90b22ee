// The playlist grid's picture after a model reset, as after clearing or when the view
// is first given a large table: only the rows in view are drawn, so the time must not
// grow with the row count and stay under 50 ms at 200,000 rows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include <cstdlib>
#include <string>

#include "PlaylistRows.h"
#include "app/GridModel.h"
#include "app/Layout.h"
#include "app/PlaylistView.h"
#include "platform/RandomSource.h"
#include "playlist/KILLTWIN.h"
#include "playlist/Playlist.h"
#include "playlist/RowHighlight.h"
#include "playlist/RowMoves.h"
#include "playlist/Shake.h"
#include "playlist/Sorting.h"

namespace {

using namespace kelvor;

using bench::categoryNames;

// The benchmarks' playlist with one row highlighted near the top.
Playlist makePlaylist(std::int64_t rows) {
    Playlist p = bench::makePlaylist(rows);
    HILITEROW(p, 3);
    p.table.takeChanges();
    return p;
}

// The grid as the window has it: its place and size from the layout, the window's
// font, the start-up column widths with the two hidden columns.
struct Grid {
    QWidget frame;
    PlaylistView* view = nullptr;
    GridModel model;

    explicit Grid(PlaylistTable* table) {
        QFont font(QStringLiteral("Arial"));
        font.setStyleHint(QFont::SansSerif);
        frame.setFont(font);
        frame.resize(twipsToPixels(kWindowWidthTwips), twipsToPixels(kWindowHeightTwips));
        view = new PlaylistView(&frame);
        for (const ControlRow& s : form1Layout()) {
            if (s.name != "DISCOgrid") continue;
            view->setGeometry(twipsToPixels(s.left), twipsToPixels(s.top), twipsToPixels(s.width),
                              twipsToPixels(s.height));
        }
        model.setTable(table);
        view->setModel(&model);
        for (int c = 0; c < GridModel::kColumns; ++c) {
            view->setColumnWidth(c, twipsToPixels(kGridColumnTwips[c]));
            view->setColumnHidden(c, kGridColumnTwips[c] == 0);
        }
        frame.show();
        QApplication::processEvents();
    }
};

// The reset and the first grab after it, together.
void BM_ResetAndGrab(benchmark::State& state) {
    Playlist p = makePlaylist(state.range(0));
    Grid grid(&p.table);
    for (auto _ : state) {
        grid.model.setTable(&p.table);
        const QPixmap shot = grid.view->grab();
        benchmark::DoNotOptimize(shot.cacheKey());
    }
    state.SetComplexityN(state.range(0));
}

// The first grab after a reset alone: the view lays itself out and paints.
void BM_GrabAfterReset(benchmark::State& state) {
    Playlist p = makePlaylist(state.range(0));
    Grid grid(&p.table);
    for (auto _ : state) {
        state.PauseTiming();
        grid.model.setTable(&p.table);
        state.ResumeTiming();
        const QPixmap shot = grid.view->grab();
        benchmark::DoNotOptimize(shot.cacheKey());
    }
    state.SetComplexityN(state.range(0));
}

// A command as the window runs it: the table changes, the model replays the change log
// to the view, and the view paints. The rows have 5,000 artists, so the Artist
// duplicate removal drops most rows of a large table, scattered over it: its removals
// reach the view as many separate blocks.
enum class Command {
    ArtistSort,
    NoOrder,
    Shake,
    MoveToTop,
    RemoveArtistTwins,
    RemoveEveryOtherRow
};

void runCommand(Playlist& p, const SlotNames& names, Command command, RandomSource& random,
                BusyPointer& busy, Prompts& prompts) {
    switch (command) {
        case Command::ArtistSort:
            cmdPL_Click(p, names, 2);
            break;
        case Command::NoOrder:
            cmdPL_Click(p, names, 2);
            p.table.takeChanges();
            cmdPL_Click(p, names, kNoOrderButton);
            break;
        case Command::Shake:
            cmdSHAKE_Click(p, names, prompts, random, busy);
            break;
        case Command::MoveToTop:
            p.SelectedRow = p.table.rowCount() - 1;
            p.table.setCurrentRow(p.table.rowCount() - 1);
            cmdMOVE_Click(p, names, 3);
            break;
        case Command::RemoveArtistTwins:
            KILLTWIN(p, names, TwinsBy::Artist);
            break;
        case Command::RemoveEveryOtherRow:
            // The most removal blocks there can be: every second row repeats the one
            // above it, and the next build's duplicate removal drops them all.
            for (std::int64_t i = 1; i < p.table.rowCount(); i += 2)
                p.table.setCell(i, kFilePath, std::string(p.table.cell(i - 1, kFilePath)));
            p.table.takeChanges();
            KILLTWIN(p, names, TwinsBy::FilePath);
            break;
    }
}

using bench::YesPrompts;

void BM_CommandInTheGrid(benchmark::State& state) {
    const auto command = static_cast<Command>(state.range(1));
    const SlotNames names = categoryNames();
    MersenneRandom random(7);
    NullBusyPointer busy;
    YesPrompts prompts;
    Playlist p = makePlaylist(state.range(0));
    Grid grid(&p.table);
    for (auto _ : state) {
        state.PauseTiming();
        Playlist fresh = makePlaylist(state.range(0));
        p = std::move(fresh);
        grid.model.setTable(&p.table);
        grid.view->scrollTo(grid.model.index(static_cast<int>(p.table.rowCount() / 2), 1));
        QApplication::processEvents();
        runCommand(p, names, command, random, busy, prompts);
        state.ResumeTiming();
        grid.model.applyChanges();
        const QPixmap shot = grid.view->grab();
        benchmark::DoNotOptimize(shot.cacheKey());
    }
    state.SetComplexityN(state.range(0));
}

KELVOR_PLAYLIST_SIZES(BM_ResetAndGrab);
KELVOR_PLAYLIST_SIZES(BM_GrabAfterReset);
BENCHMARK(BM_CommandInTheGrid)
    ->ArgsProduct({{1 << 12, 1 << 15, 200000}, {0, 1, 2, 3, 4, 5}})
    ->ArgNames({"rows", "command"})
    ->Iterations(10)  // each one first builds a fresh table, untimed
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
