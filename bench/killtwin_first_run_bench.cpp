// KILLTWIN at 200,000 rows (by path and by artist) the first time it runs in a process,
// beside the same in a warm one. For the first run each iteration starts this program
// again with --child ROWS MODE: the child makes the playlist (makePlaylist, as a build
// leaves it), runs KILLTWIN once and prints the nanoseconds it took, which become the
// iteration's time. The warm run times KILLTWIN on a fresh copy of the playlist in a
// process that has run it many times. The goal is the first run under 50 ms.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PlaylistRows.h"
#include "playlist/KILLTWIN.h"

extern char** environ;

namespace {

using namespace kelvor;

int runChild(std::int64_t rows, int mode) {
    Playlist playlist = bench::makePlaylist(rows);
    const SlotNames names = bench::categoryNames();
    const auto start = std::chrono::steady_clock::now();
    KILLTWIN(playlist, names, static_cast<TwinsBy>(mode));
    const auto took = std::chrono::steady_clock::now() - start;
    std::printf(
        "%lld %lld\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(took).count()),
        static_cast<long long>(playlist.table.rowCount()));
    return 0;
}

// Starts this program as a child for one first run; the nanoseconds it reports, or -1.
long long firstRunNanoseconds(std::int64_t rows, int mode) {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return -1;
    self[n] = '\0';
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const std::string rowsText = std::to_string(rows), modeText = std::to_string(mode);
    char child[] = "--child";
    std::vector<char*> argv = {self, child, const_cast<char*>(rowsText.c_str()),
                               const_cast<char*>(modeText.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, self, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(got));
    ::close(fds[0]);
    if (rc != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::atoll(out.c_str());
}

void BM_KILLTWINFirstRun(benchmark::State& state) {
    for (auto _ : state) {
        const long long ns = firstRunNanoseconds(state.range(0), static_cast<int>(state.range(1)));
        if (ns < 0) {
            state.SkipWithError("the child run failed");
            return;
        }
        state.SetIterationTime(static_cast<double>(ns) * 1e-9);
    }
}
BENCHMARK(BM_KILLTWINFirstRun)
    ->ArgNames({"rows", "mode"})
    ->Args({200000, static_cast<std::int64_t>(TwinsBy::FilePath)})
    ->Args({200000, static_cast<std::int64_t>(TwinsBy::Artist)})
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_KILLTWINWarm(benchmark::State& state) {
    const Playlist original = bench::makePlaylist(state.range(0));
    const SlotNames names = bench::categoryNames();
    for (auto _ : state) {
        state.PauseTiming();
        Playlist playlist = original;
        state.ResumeTiming();
        KILLTWIN(playlist, names, static_cast<TwinsBy>(state.range(1)));
        state.PauseTiming();
        playlist = Playlist();  // freed untimed
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KILLTWINWarm)
    ->ArgNames({"rows", "mode"})
    ->Args({200000, static_cast<std::int64_t>(TwinsBy::FilePath)})
    ->Args({200000, static_cast<std::int64_t>(TwinsBy::Artist)})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return runChild(std::atoll(argv[2]), std::atoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
