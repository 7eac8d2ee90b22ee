// The library scan's directory walk: clsFind over a tree of 200,000 files in 20 category
// folders (LibraryTree.h), against `find ROOT -iname '*.mp*'` over the same tree, warm.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "LibraryTree.h"
#include "RatioReporter.h"
#include "finder/clsFind.h"

namespace {

using namespace kelvor::benchtree;

// What the scan does for each category: a fresh finder per folder, every entry read.
std::int64_t searchCategories() {
    std::int64_t found = 0;
    for (int c = 0; c < kCategories; ++c) {
        kelvor::clsFind f;
        f.WithSubFolder(true);
        f.Path(categoryFolder(c));
        f.FileType("*.mp*");
        f.Search();
        for (std::int32_t k = 1; k <= f.NumFiles(); ++k) {
            benchmark::DoNotOptimize(f.fileTitleView(k).size());
            benchmark::DoNotOptimize(f.folderView(k).size());
        }
        found += f.NumFiles();
    }
    return found;
}

void BM_ClsFindSearch(benchmark::State& state) {
    ensureTree();
    const std::int64_t expected = searchCategories();  // warms the caches
    for (auto _ : state) {
        const std::int64_t found = searchCategories();
        if (found != expected || found != kSongs) {
            state.SkipWithError("wrong number of entries found");
            return;
        }
    }
    state.counters["found"] = static_cast<double>(expected);
    state.counters["files"] = kFiles;
}

// The memory that 200,000 found entries take: one search of the whole tree for "*"
// (200,000 files and the 2,220 folders below the root), measured as the heap in use.

void BM_ClsFindMemory(benchmark::State& state) {
    ensureTree();
    double bytes = 0;
    double entries = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto* f = new kelvor::clsFind;
        f->Path(benchRoot());
        f->FileType("*");
        f->Search();
        const std::size_t after = heapInUse();
        entries = f->NumFiles();
        bytes = static_cast<double>(after - before);
        delete f;
    }
    state.counters["entries"] = entries;
    state.counters["heap_bytes"] = bytes;
    state.counters["bytes_per_entry"] = entries > 0 ? bytes / entries : 0;
    state.counters["MiB_per_200k"] = entries > 0 ? bytes / entries * 200000 / (1 << 20) : 0;
}

BENCHMARK(BM_ClsFindSearch)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_FindIname)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_ClsFindMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.of("BM_ClsFindSearch");
    const double theirs = reporter.of("BM_FindIname");
    if (ours > 0 && theirs > 0) {
        std::printf("clsFind %.1f ms, find %.1f ms, ratio %.2f (goal <= 1.00)\n", ours * 1e3,
                    theirs * 1e3, ours / theirs);
    }
    benchmark::Shutdown();
    return 0;
}
