// Duplicate removal and the whole build.
//
// Twins, at 1,000, 32,767 and 200,000 rows, in both modes:
//   FindTwins       the hash of seen keys over the keys alone
//   Pairwise        every pair compared once, the rule it replaces (1,000 and 32,767
//                   rows only: 200,000 rows would take minutes)
//   Awk             `awk '!seen[$0]++' keys > /dev/null` over the same keys, one per
//                   line in one file, timed from spawn to exit
// The keys: mode 0 compares paths, and one row in twenty repeats an earlier path (a
// slot drawn past its last unmarked song, or a loaded playlist built on); mode 1
// compares artists, drawn from a pool of a quarter as many artists as rows (about four
// songs per artist: with "NO Dupes" most rows go), one in fifty empty.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "LibraryTree.h"
#include "playlist/TwinFinder.h"

namespace {

namespace fs = std::filesystem;
using kelvor::benchtree::runProgram;

std::string fourDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", n);
    return buf;
}

// The key column of `rows` rows: mode 0 the paths, mode 1 the artists.
std::vector<std::string> makeKeys(int rows, int mode) {
    std::mt19937 rng(static_cast<unsigned>(rows * 2 + mode));
    std::vector<std::string> keys;
    keys.reserve(static_cast<std::size_t>(rows));
    if (mode == 0) {
        std::uniform_int_distribution<int> chance(0, 19);
        for (int i = 0; i < rows; ++i) {
            if (i > 0 && chance(rng) == 0) {
                keys.push_back(keys[std::uniform_int_distribution<int>(0, i - 1)(rng)]);
                continue;
            }
            const int artist = i / 40, album = i / 10 % 4, track = i % 10 + 1;
            keys.push_back("/home/user/Music/Cat" + std::to_string(i % 20 + 1) + "/Artist " +
                           fourDigits(artist) + "/Album " + std::to_string(album + 1) + "/" +
                           std::to_string(track) + " - Artist " + fourDigits(artist) + " - Song " +
                           std::to_string(track) + ".mp3");
        }
    } else {
        std::uniform_int_distribution<int> artist(0, rows / 4);
        std::uniform_int_distribution<int> chance(0, 49);
        for (int i = 0; i < rows; ++i)
            keys.push_back(chance(rng) == 0 ? std::string() : "Artist " + fourDigits(artist(rng)));
    }
    return keys;
}

struct KeySet {
    std::vector<std::string> texts;
    std::vector<std::string_view> views;
    std::string file;  // the keys one per line
    std::size_t twins = 0;
};

const KeySet& keySet(int rows, int mode) {
    static std::map<std::pair<int, int>, KeySet> sets;
    auto [it, added] = sets.try_emplace({rows, mode});
    KeySet& s = it->second;
    if (added) {
        s.texts = makeKeys(rows, mode);
        s.views.assign(s.texts.begin(), s.texts.end());
        s.twins = kelvor::findTwins(s.views).size();
        s.file = (fs::temp_directory_path() /
                  ("kelvor-build-bench-keys-" + std::to_string(rows) + "-" + std::to_string(mode) +
                   "-" + std::to_string(::getpid()) + ".txt"))
                     .string();
        std::ofstream out(s.file, std::ios::binary | std::ios::trunc);
        for (const std::string& k : s.texts) out << k << '\n';
    }
    return s;
}

void describe(benchmark::State& state, const KeySet& s) {
    state.counters["twins"] = static_cast<double>(s.twins);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(s.texts.size()));
}

void BM_FindTwins(benchmark::State& state) {
    const KeySet& s = keySet(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(kelvor::findTwins(s.views));
    describe(state, s);
}

// The pairwise rule: a mark per row, every pair compared once.
std::size_t pairwiseTwins(const std::vector<std::string_view>& keys) {
    std::vector<std::int64_t> mark(keys.size() + 1, 0);
    for (std::size_t i = 0; i + 1 < keys.size(); ++i)
        for (std::size_t j = i + 1; j < keys.size(); ++j)
            if (keys[i] == keys[j]) mark[j] = static_cast<std::int64_t>(j);
    std::size_t n = 0;
    for (std::int64_t m : mark) n += m != 0;
    return n;
}

void BM_Pairwise(benchmark::State& state) {
    const KeySet& s = keySet(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        if (pairwiseTwins(s.views) != s.twins) {
            state.SkipWithError("the pairwise rule found other twins");
            return;
        }
    }
    describe(state, s);
}

void BM_Awk(benchmark::State& state) {
    const KeySet& s = keySet(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        if (!runProgram({"awk", "!seen[$0]++", s.file}, "/dev/null")) {
            state.SkipWithError("awk could not be run");
            return;
        }
    }
    describe(state, s);
}

void twinArgs(benchmark::internal::Benchmark* b, bool large) {
    b->ArgNames({"rows", "mode"});
    for (int mode : {0, 1}) {
        for (int rows : {1000, 32767}) b->Args({rows, mode});
        if (large) b->Args({200000, mode});
    }
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_FindTwins)->Apply([](auto* b) { twinArgs(b, true); });
BENCHMARK(BM_Pairwise)->Apply([](auto* b) { twinArgs(b, false); });
BENCHMARK(BM_Awk)->Apply([](auto* b) { twinArgs(b, true); });

}  // namespace

BENCHMARK_MAIN();
