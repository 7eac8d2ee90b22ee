// A build of 200,000 songs as the window makes it: twenty categories of 10,000, quotas at
// the counts, the real track reader, then the grid's model told of the new rows and the
// view grabbed, offscreen. Beside it the floor: the same files opened, fstat'ed and read
// (4 KiB from the start, 128 bytes from the end) in the same process. The goals: the
// build within 1.3 times the floor, and under 200 bytes a song resident after it
// (bytes_per_song: resident memory after the build less before it, per song, with
// every row's five cells and colours kept).
//
// The library lies under the temp folder and is kept for later runs: 400 generated songs,
// each linked under 500 names across the category folders, so the files take little
// room while every path is its own.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QPixmap>
#include <QTableView>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FloorRead.h"
#include "GeneratedSongs.h"
#include "app/GridModel.h"
#include "library/Library.h"
#include "platform/BusyPointer.h"
#include "platform/RandomSource.h"
#include "playlist/Generation.h"
#include "playlist/KILLTWIN.h"
#include "playlist/Playlist.h"
#include "support/Mp3Builder.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace kelvor;

constexpr int kPerCategory = 10000;
constexpr int kSongs = kSlotCount * kPerCategory;
constexpr int kDistinctSongs = 400;

fs::path libraryRoot() {
    return fs::temp_directory_path() / "kelvor-window-build-bench";
}

std::string fiveDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%05d", n);
    return buf;
}

// Makes the files unless a finished set is there (the marker is written last).
void ensureFiles() {
    const fs::path root = libraryRoot();
    const fs::path marker = root / "complete";
    if (fs::exists(marker)) return;
    fs::remove_all(root);
    fs::create_directories(root / "pool");
    std::mt19937 rng(2026);
    std::vector<std::string> pool;
    for (int i = 0; i < kDistinctSongs; ++i) {
        pool.push_back((root / "pool" / ("song " + std::to_string(i) + ".mp3")).string());
        test::writeFile(pool.back(), benchsongs::generatedSong(rng, i, {.utf16Artists = true}));
    }
    for (int c = 0; c < kSlotCount; ++c) {
        const fs::path folder = root / ("Category " + std::to_string(c + 1));
        fs::create_directories(folder);
        for (int k = 0; k < kPerCategory; ++k) {
            const int n = c * kPerCategory + k;
            const std::string name = fiveDigits(k + 1) + " - Artist " + std::to_string(n % 997) +
                                     " - Song " + std::to_string(n) + ".mp3";
            if (::link(pool[static_cast<std::size_t>(n % kDistinctSongs)].c_str(),
                       (folder / name).c_str()) != 0) {
                std::perror("link");
                std::exit(1);
            }
        }
    }
    test::writeFile(marker.string(), {});
}

struct Songs {
    Library library;
    std::vector<std::string> paths;       // in the folders' order
    std::vector<std::string> drawnPaths;  // in the order a build draws them
    Songs() {
        ensureFiles();
        for (int c = 0; c < kSlotCount; ++c) {
            CategorySlot& slot = library.slot[static_cast<std::size_t>(c)];
            slot.name = "Category " + std::to_string(c + 1);
            slot.hasFolderValue = true;
            const std::string folder = (libraryRoot() / slot.name).string() + "/";
            for (const auto& e : fs::directory_iterator(folder)) {
                const std::string name = e.path().filename().string();
                slot.list.append(name, folder);
                paths.push_back(folder + name);
            }
            slot.countText = std::to_string(slot.list.count());
        }
        std::array<std::int64_t, kSlotCount> quotas{};
        quotas.fill(kPerCategory);
        test::ScriptedPrompts prompts;
        MersenneRandom random(99);
        NullBusyPointer busy;
        Playlist playlist;
        cmdMAKEPL_Click(playlist, library, {quotas, prompts, random, busy});
        for (std::int64_t r = 0; r < playlist.table.rowCount(); ++r)
            drawnPaths.emplace_back(playlist.table.cell(r, kFilePath));
    }
};

Songs& songs() {
    static Songs s;
    return s;
}

std::int64_t residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<std::int64_t>(resident) * ::sysconf(_SC_PAGESIZE);
}

void perSong(benchmark::State& state) {
    state.counters["per_song"] = benchmark::Counter(
        kSongs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_WindowBuild(benchmark::State& state) {
    Songs& s = songs();
    std::array<std::int64_t, kSlotCount> quotas{};
    quotas.fill(kPerCategory);
    test::ScriptedPrompts prompts;
    MersenneRandom random(99);
    NullBusyPointer busy;
    double bytesPerSong = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RESETZIKLIST(s.library);
        auto playlist = std::make_unique<Playlist>();
        auto view = std::make_unique<QTableView>();
        GridModel model;
        model.setTable(&playlist->table);
        view->setModel(&model);
        view->resize(800, 600);
        view->show();
        QApplication::processEvents();
        ::malloc_trim(0);
        const std::int64_t before = residentBytes();
        state.ResumeTiming();
        cmdMAKEPL_Click(*playlist, s.library, {quotas, prompts, random, busy});
        model.applyChanges();
        const QPixmap shot = view->grab();
        benchmark::DoNotOptimize(shot.cacheKey());
        state.PauseTiming();
        ::malloc_trim(0);
        bytesPerSong = static_cast<double>(residentBytes() - before) / kSongs;
        const bool right = playlist->table.rowCount() == kSongs && prompts.asked.empty();
        view.reset();
        state.ResumeTiming();
        if (!right) {
            state.SkipWithError("the build did not take every song once");
            return;
        }
    }
    state.counters["bytes_per_song"] = bytesPerSong;
    perSong(state);
}

// What any reader of the same files must at least pay: in the folders' order
// (order:0), or in the order a build draws them (order:1), as the build meets them.
void BM_FloorReads(benchmark::State& state) {
    const Songs& s = songs();
    const std::vector<std::string>& paths = state.range(0) == 0 ? s.paths : s.drawnPaths;
    unsigned long sum = 0;
    for (auto _ : state) {
        for (const std::string& p : paths) sum += bench::floorRead(p.c_str());
    }
    benchmark::DoNotOptimize(sum);
    perSong(state);
}

BENCHMARK(BM_WindowBuild)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FloorReads)
    ->ArgName("order")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
