// The library scan's directory walk: clsFind over a tree of 200,000 files in 20 category
// folders, against `find ROOT -iname '*.mp*'` over the same tree, warm.
//
// The tree is built once under the temp folder (and kept for later runs):
//   ROOT/Cat01..Cat20/Artist01..10/Album01..10/ 100 files, nine in ten "*.mp3", the
//   tenth a ".jpg" or ".txt" that does not match.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "finder/clsFind.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kCategories = 20;
constexpr int kArtists = 10;
constexpr int kAlbums = 10;
constexpr int kTracks = 100;
constexpr int kFiles = kCategories * kArtists * kAlbums * kTracks;  // 200,000

std::string twoDigits(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

std::string benchRoot() {
    return (fs::temp_directory_path() / "kelvor-finder-bench" / "library").string();
}

std::string categoryFolder(int c) {
    return benchRoot() + "/Cat" + twoDigits(c + 1);
}

void touch(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
}

// Builds the tree unless a finished one is there (the marker lies outside the tree).
void ensureTree() {
    const fs::path marker = fs::path(benchRoot()).parent_path() / "complete-200000";
    if (fs::exists(marker))
        return;
    fs::remove_all(benchRoot());
    for (int c = 0; c < kCategories; ++c) {
        for (int a = 0; a < kArtists; ++a) {
            for (int b = 0; b < kAlbums; ++b) {
                const std::string album = categoryFolder(c) + "/Artist " + twoDigits(a + 1) +
                                          "/Album " + twoDigits(b + 1);
                fs::create_directories(album);
                for (int t = 0; t < kTracks; ++t) {
                    std::string name;
                    if (t % 10 == 9)
                        name = (t % 20 == 9) ? "cover " + twoDigits(t) + ".jpg"
                                             : "notes " + twoDigits(t) + ".txt";
                    else
                        name = twoDigits(t + 1) + " - Artist " + twoDigits(a + 1) + " - Song " +
                               twoDigits(t + 1) + (t % 7 == 0 ? ".MP3" : ".mp3");
                    touch(album + "/" + name);
                }
            }
        }
    }
    touch(marker.string());
}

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

bool runFind() {
    const std::string root = benchRoot();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("find"), const_cast<char*>(root.c_str()),
                    const_cast<char*>("-iname"), const_cast<char*>("*.mp*"), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, "find", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::map<std::string, double> gSecondsPerIteration;

void BM_ClsFindSearch(benchmark::State& state) {
    ensureTree();
    const std::int64_t expected = searchCategories();  // warms the caches
    for (auto _ : state) {
        const std::int64_t found = searchCategories();
        if (found != expected || found != kFiles / 10 * 9) {
            state.SkipWithError("wrong number of entries found");
            return;
        }
    }
    state.counters["found"] = static_cast<double>(expected);
    state.counters["files"] = kFiles;
}

void BM_FindIname(benchmark::State& state) {
    ensureTree();
    if (!runFind()) {
        state.SkipWithError("find could not be run");
        return;
    }
    for (auto _ : state) {
        if (!runFind()) {
            state.SkipWithError("find failed");
            return;
        }
    }
}

// The memory that 200,000 found entries take: one search of the whole tree for "*"
// (200,000 files and the 2,220 folders below the root), measured as the heap in use.
std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;  // small blocks and the mmapped large ones
}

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

// Keeps each run's real time per iteration so the ratio can be told at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.iterations > 0)
                gSecondsPerIteration[run.run_name.function_name] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ours = gSecondsPerIteration.find("BM_ClsFindSearch");
    const auto theirs = gSecondsPerIteration.find("BM_FindIname");
    if (ours != gSecondsPerIteration.end() && theirs != gSecondsPerIteration.end()) {
        std::printf("clsFind %.1f ms, find %.1f ms, ratio %.2f (goal <= 1.00)\n",
                    ours->second * 1e3, theirs->second * 1e3, ours->second / theirs->second);
    }
    benchmark::Shutdown();
    return 0;
}
