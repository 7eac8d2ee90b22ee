// The library scan over the 200,000-file tree (LibraryTree.h) with all twenty categories
// set, warm: LibraryScan::run in the process, the same with "ONLY with cue" and a cue.ini
// of 5,000 keys, the real `kelvor scan --list > /dev/null` (a copy of the program with
// its autodj.ini beside it), and `find ROOT -iname '*.mp*' > /dev/null` as the yardstick;
// and the pairs that the goals compare (the scan and the cue scan, find and kelvor scan
// --list) taken in turn, with their medians.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "LibraryTree.h"
#include "RatioReporter.h"
#include "library/Scan.h"
#include "platform/BusyPointer.h"
#include "platform/EventPump.h"

namespace {

namespace fs = std::filesystem;
using namespace kelvor::benchtree;

// The folder of the program copy, with an autodj.ini naming the twenty categories.
std::string programCopyFolder() {
    return (fs::temp_directory_path() / "kelvor-scan-bench" / "prog").string();
}

std::string programCopy() {
    return programCopyFolder() + "/kelvor";
}

constexpr int kCueKeys = 5000;

// CUE/cue.ini with kCueKeys keys: one for each of the tree's 900 different song names
// (every other one in capitals), so every song passes, spread among keys that name no
// song, as a real cue file lists songs of other libraries too.
bool writeCueFile(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder / "CUE", ec);
    std::ofstream cue(folder / "CUE" / "cue.ini", std::ios::trunc | std::ios::binary);
    cue << "[cue]\r\n";
    int keys = 0;
    int song = 0;
    for (int a = 0; a < kArtists; ++a) {
        for (int t = 0; t < kTracks; ++t) {
            if (t % 10 == 9) continue;
            std::string key =
                twoDigits(t + 1) + " - Artist " + twoDigits(a + 1) + " - Song " + twoDigits(t + 1);
            if (song++ % 2 == 1)
                for (char& ch : key) ch = static_cast<char>(std::toupper(ch));
            cue << key << "=1\r\n";
            ++keys;
            for (int other = 0; other < 4 && keys < kCueKeys; ++other, ++keys)
                cue << "Other Artist " << keys << " - Some Title Of A Song=1\r\n";
        }
    }
    for (; keys < kCueKeys; ++keys) cue << "Other Artist " << keys << " - Another Song=1\r\n";
    return static_cast<bool>(cue);
}

bool ensureProgramCopy() {
    ensureTree();
    const fs::path folder = programCopyFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    fs::copy_file(KELVOR_BINARY, programCopy(), fs::copy_options::overwrite_existing, ec);
    if (ec) return false;
    std::ofstream ini(folder / "autodj.ini", std::ios::trunc);
    ini << "[style]\r\n";
    for (int c = 0; c < kCategories; ++c) ini << c + 1 << '=' << categoryFolder(c) << "\r\n";
    return static_cast<bool>(ini) && writeCueFile(folder);
}

std::int64_t scanOnce(bool onlyWithCue = false) {
    kelvor::Library library;
    kelvor::LibraryScan scan;
    kelvor::NullEventPump pump;
    kelvor::NullBusyPointer busy;
    return scan.run(library, {"", onlyWithCue, programCopyFolder()}, pump, busy);
}

// The last line of the program's output over the tree, to check it once.
std::string lastLineOfProgram() {
    const std::string out = programCopyFolder() + "/out.txt";
    if (!runProgram({programCopy(), "scan", "--list"}, out)) return {};
    std::ifstream in(out);
    std::string line, last;
    std::int64_t lines = 0;
    while (std::getline(in, line)) {
        last = line;
        ++lines;
    }
    fs::remove(out);
    return lines == kSongs + kCategories + 1 ? last : "wrong line count " + std::to_string(lines);
}

void BM_LibraryScanRun(benchmark::State& state) {
    if (!ensureProgramCopy()) {
        state.SkipWithError("cannot set up the program folder");
        return;
    }
    scanOnce();  // warms the caches
    for (auto _ : state) {
        if (scanOnce() != kSongs) {
            state.SkipWithError("wrong library total");
            return;
        }
    }
    state.counters["songs"] = kSongs;
}

// The same scan with "ONLY with cue" and the 5,000 keys of writeCueFile, which let every
// song pass, so both scans fill the same lists.
void BM_LibraryScanRunOnlyCue(benchmark::State& state) {
    if (!ensureProgramCopy()) {
        state.SkipWithError("cannot set up the program folder");
        return;
    }
    scanOnce(true);
    for (auto _ : state) {
        if (scanOnce(true) != kSongs) {
            state.SkipWithError("wrong library total with the cue filter");
            return;
        }
    }
    state.counters["songs"] = kSongs;
    state.counters["cue_keys"] = kCueKeys;
}

// The memory that the category lists of a scan take (180,000 songs in 20 lists), as
// the heap in use once the scan has released its finders.
void BM_LibraryListMemory(benchmark::State& state) {
    if (!ensureProgramCopy()) {
        state.SkipWithError("cannot set up the program folder");
        return;
    }
    double bytes = 0;
    double songs = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto* library = new kelvor::Library;
        kelvor::LibraryScan scan;
        kelvor::NullEventPump pump;
        kelvor::NullBusyPointer busy;
        songs =
            static_cast<double>(scan.run(*library, {"", false, programCopyFolder()}, pump, busy));
        bytes = static_cast<double>(heapInUse() - before);
        delete library;
    }
    state.counters["songs"] = songs;
    state.counters["heap_bytes"] = bytes;
    state.counters["bytes_per_song"] = songs > 0 ? bytes / songs : 0;
    state.counters["MiB_per_200k"] = songs > 0 ? bytes / songs * 200000 / (1 << 20) : 0;
}

void BM_KelvorScanList(benchmark::State& state) {
    if (!ensureProgramCopy()) {
        state.SkipWithError("cannot set up the program folder");
        return;
    }
    const std::string last = lastLineOfProgram();
    if (last != "total\t" + std::to_string(kSongs)) {
        state.SkipWithError(("kelvor scan --list gave: " + last).c_str());
        return;
    }
    for (auto _ : state) {
        if (!runProgram({programCopy(), "scan", "--list"}, "/dev/null")) {
            state.SkipWithError("kelvor scan failed");
            return;
        }
    }
}

double secondsOf(const std::function<bool()>& run, bool& ok) {
    const auto start = std::chrono::steady_clock::now();
    ok = run() && ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Paired runs, taken in turn in every iteration so that a busy machine slows both
// alike: a and b timed, their medians and the ratio b / a kept as counters.
void pairedRuns(benchmark::State& state, const std::function<bool()>& a,
                const std::function<bool()>& b, const char* aName, const char* bName) {
    std::vector<double> aTimes, bTimes;
    bool ok = a() && b();  // warms the caches
    for (auto _ : state) {
        aTimes.push_back(secondsOf(a, ok));
        bTimes.push_back(secondsOf(b, ok));
    }
    if (!ok) {
        state.SkipWithError("a run failed");
        return;
    }
    const double ma = median(aTimes), mb = median(bTimes);
    state.counters[std::string(aName) + "_ms"] = ma * 1e3;
    state.counters[std::string(bName) + "_ms"] = mb * 1e3;
    state.counters["ratio"] = ma > 0 ? mb / ma : 0;
}

// The scan and the scan with "ONLY with cue" in turn (goal: ratio <= 1.10).
void BM_PairedScanAndCueScan(benchmark::State& state) {
    if (!ensureProgramCopy()) {
        state.SkipWithError("cannot set up the program folder");
        return;
    }
    pairedRuns(
        state, [] { return scanOnce() == kSongs; }, [] { return scanOnce(true) == kSongs; }, "scan",
        "cue_scan");
}

// find and kelvor scan --list in turn (goal: ratio <= 0.6, 0.5 as the aim).
void BM_PairedFindAndKelvorScanList(benchmark::State& state) {
    if (!ensureProgramCopy()) {
        state.SkipWithError("cannot set up the program folder");
        return;
    }
    pairedRuns(
        state, [] { return runFind(); },
        [] {
            return runProgram({programCopy(), "scan", "--list"}, "/dev/null");
        },
        "find", "kelvor_scan_list");
}

BENCHMARK(BM_PairedScanAndCueScan)->Unit(benchmark::kMillisecond)->Iterations(21)->UseRealTime();
BENCHMARK(BM_PairedFindAndKelvorScanList)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21)
    ->UseRealTime();
BENCHMARK(BM_LibraryScanRun)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_LibraryScanRunOnlyCue)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_KelvorScanList)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_FindIname)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_LibraryListMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double a = reporter.of("BM_LibraryScanRun");
    const double b = reporter.of("BM_KelvorScanList");
    const double c = reporter.of("BM_FindIname");
    const double d = reporter.of("BM_LibraryScanRunOnlyCue");
    if (a > 0 && d > 0) {
        std::printf(
            "scan %.1f ms, with ONLY with cue and %d cue keys %.1f ms: %.2f (goal <= 1.10)\n",
            a * 1e3, kCueKeys, d * 1e3, d / a);
    }
    if (a > 0 && b > 0 && c > 0) {
        std::printf("scan %.1f ms, kelvor scan --list %.1f ms, find %.1f ms\n", a * 1e3, b * 1e3,
                    c * 1e3);
        std::printf("b/c %.2f (goal <= 0.60), a/c %.2f\n", b / c, a / c);
    }
    benchmark::Shutdown();
    return 0;
}
