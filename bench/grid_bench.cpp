// The playlist grid's picture after a model reset, as after clearing or when the view
// is first given a large table: only the rows in view are drawn, so the time must not
// grow with the row count and stay under 50 ms at 200,000 rows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include <cstdlib>
#include <string>

#include "app/GridModel.h"
#include "app/Layout.h"
#include "app/PlaylistView.h"
#include "platform/RandomSource.h"
#include "playlist/Playlist.h"

namespace {

using namespace kelvor;

SlotNames categoryNames() {
    SlotNames s;
    for (std::size_t k = 0; k < s.size(); ++k) s[k] = "Category " + std::to_string(k + 1);
    return s;
}

// Rows as generation makes them, renumbered, with one row highlighted near the top.
Playlist makePlaylist(std::int64_t rows) {
    const SlotNames names = categoryNames();
    MersenneRandom random(42);
    Playlist p;
    p.table.reserve(rows);
    for (std::int64_t i = 0; i < rows; ++i) {
        const auto a = static_cast<int>(random.next() * 5000);
        const auto t = static_cast<int>(random.next() * 1000000);
        const std::string& category = names[static_cast<std::size_t>(random.next() * 20)];
        p.table.appendRow({category, "Artist Name " + std::to_string(a),
                           "A Song Title Of Some Length " + std::to_string(t),
                           "/home/user/Music/" + category + "/Artist Name " + std::to_string(a) +
                               "/A Song Title " + std::to_string(t) + ".mp3",
                           ""});
    }
    RENUM(p, names);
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
        for (const ControlSpec& s : form1Layout()) {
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

#define GRID_SIZES(b)                   \
    BENCHMARK(b)                        \
        ->RangeMultiplier(4)            \
        ->Range(1 << 10, 1 << 18)       \
        ->Arg(200000)                   \
        ->Unit(benchmark::kMillisecond) \
        ->Complexity()

GRID_SIZES(BM_ResetAndGrab);
GRID_SIZES(BM_GrabAfterReset);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
