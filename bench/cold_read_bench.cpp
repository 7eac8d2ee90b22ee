// The program run whole, on a cold and a warm page cache, against the sequential floor
// of the same reads in the same run.
//
// The library: 5,000 songs of 256 KiB (an ID3v2.3 tag, MPEG frames to the end, every
// byte on disk) in 5 category folders; a .kvl playlist naming the 5,000 in order.
//   Floor     the folders listed, then each file opened, fstat'ed, its first 4 KiB and
//             its last 128 bytes read, one file after the other (bench/FloorRead.h)
//   Make      `kelvor make --all 1000 --seed 1` (every song once), from spawn to exit
//   Load      `kelvor load LIST`, from spawn to exit
// /cold:1 evicts every song's pages (posix_fadvise POSIX_FADV_DONTNEED on each file)
// before each run, the floor's the same way; /cold:0 runs on what the last run left.
// The songs are read by kSongReaders threads ahead of their use (playlist/TrackReader.h):
// the ratios to the floor are printed at the end.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "FloorRead.h"
#include "support/Mp3Builder.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

using namespace kelvor;
using namespace kelvor::test;

constexpr int kCategories = 5;
constexpr int kSongsPerCategory = 1000;
constexpr std::size_t kSongBytes = 256 * 1024;

struct Library {
    TempDir dir;
    std::vector<std::string> folders;
    std::vector<std::string> songs;
    std::string list;
    std::string config;

    Library() {
        Bytes frame = cbr128Header();
        frame.resize(417, 0);
        std::string ini = "[style]\n";
        std::string lines;
        for (int c = 0; c < kCategories; ++c) {
            const std::string folder = dir.folder("music/Cat" + std::to_string(c));
            folders.push_back(folder);
            ini += std::to_string(c + 1) + "=" + folder + "\n";
            for (int k = 0; k < kSongsPerCategory; ++k) {
                const std::string path = folder + "/song" + std::to_string(k) + ".mp3";
                Mp3Builder song;
                song.add(id3v2Tag({textFrame("TPE1", "Artist " + std::to_string(k % 97)),
                                   textFrame("TIT2", "Title " + std::to_string(k))}));
                Bytes bytes = song.bytes();
                while (bytes.size() + frame.size() <= kSongBytes)
                    bytes.insert(bytes.end(), frame.begin(), frame.end());
                bytes.resize(kSongBytes, 0);
                writeFile(path, bytes);
                songs.push_back(path);
                lines += path + "\r\n";
            }
        }
        dir.write("config/kelvor/autodj.ini", ini);
        config = dir.file("config");
        list = dir.write("all.kvl", lines);
        ::sync();
    }

    void evict() const {
        for (const std::string& path : songs) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    }
};

const Library& library() {
    static const Library made;
    return made;
}

// The floor: every folder listed, then each of its files read as floorRead does.
unsigned floorPass(const Library& lib) {
    unsigned sum = 0;
    for (const std::string& folder : lib.folders) {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(folder.c_str())) {
            while (const dirent* e = ::readdir(d))
                if (e->d_name[0] != '.') names.push_back(folder + "/" + e->d_name);
            ::closedir(d);
        }
        for (const std::string& path : names) sum += bench::floorRead(path.c_str());
    }
    return sum;
}

int runProgram(const Library& lib, std::vector<std::string> args) {
    args.insert(args.begin(), KELVOR_BINARY);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env{"XDG_CONFIG_HOME=" + lib.config, "HOME=" + lib.dir.path(),
                                 "LC_ALL=C"};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::map<std::string, double>& meanMs() {
    static std::map<std::string, double> means;
    return means;
}

template <class Run>
void timed(benchmark::State& state, const std::string& name, Run run) {
    const Library& lib = library();
    const bool cold = state.range(0) == 1;
    double total = 0;
    for (auto _ : state) {
        if (cold) lib.evict();
        const auto start = std::chrono::steady_clock::now();
        run(lib);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        total += took.count();
    }
    meanMs()[name + (cold ? " cold" : " warm")] =
        1000 * total / static_cast<double>(state.iterations());
}

void BM_Floor(benchmark::State& state) {
    timed(state, "floor", [](const Library& lib) { benchmark::DoNotOptimize(floorPass(lib)); });
}

void BM_Make(benchmark::State& state) {
    timed(state, "make", [&state](const Library& lib) {
        if (runProgram(lib, {"make", "--all", std::to_string(kSongsPerCategory), "--seed", "1"}) !=
            0)
            state.SkipWithError("kelvor make failed");
    });
}

void BM_Load(benchmark::State& state) {
    timed(state, "load", [&state](const Library& lib) {
        if (runProgram(lib, {"load", lib.list}) != 0) state.SkipWithError("kelvor load failed");
    });
}

// Floor, make and load run in turns within each temperature, so what the machine does
// meanwhile falls on all three alike.
BENCHMARK(BM_Floor)->ArgName("cold")->Arg(1)->Arg(0)->UseManualTime()->Iterations(5)->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_Make)->ArgName("cold")->Arg(1)->Arg(0)->UseManualTime()->Iterations(5)->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_Load)->ArgName("cold")->Arg(1)->Arg(0)->UseManualTime()->Iterations(5)->Unit(
    benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto& m = meanMs();
    for (const char* temperature : {" cold", " warm"}) {
        const auto floor = m.find(std::string("floor") + temperature);
        if (floor == m.end()) continue;
        for (const char* command : {"make", "load"}) {
            const auto run = m.find(command + std::string(temperature));
            if (run == m.end()) continue;
            std::printf("kelvor %s%s: %.1f ms against the floor's %.1f ms: %.2f x\n", command,
                        temperature, run->second, floor->second, run->second / floor->second);
        }
    }
    return 0;
}
