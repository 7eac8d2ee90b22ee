// The reader runs once per drawn or loaded song. Over a folder of 2,000+ files (the
// encoder-made fixtures and generated files of varied tag size and first-frame
// position), warm in the page cache, this times per file:
//   Floor           open, one 4 KiB read, one 128-byte read at the end, close
//   FloorWithStat   the same after a stat() of the path (how the reader once checked a
//                   path before it opened it)
//   ReadTrackInfo   ours, existence check included (taken from the open and an fstat)
//   ClassicAndFull  our two readers (readTrackInfo, ReaderKind::Classic and Full) in turn
//                   over the whole folder in every iteration, which goes first taking
//                   turns, so a busy machine weighs on both alike
//   TagLib          FileRef with audio properties, title and length asked for
// and prints the ratios at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "GeneratedSongs.h"
#include "support/Mp3Builder.h"
#include "support/TempDir.h"
#include "tags/IDTAG.h"

namespace {

namespace fs = std::filesystem;
using namespace kelvor::test;

struct BenchFile {
    std::string path;
    std::int64_t size;
};

// Larger pictures, gaps before the first frame and longer streams, for the reader's
// search and reads.
Bytes generatedSong(std::mt19937& rng, int i) {
    return kelvor::benchsongs::generatedSong(
        rng, i, {.largestPicture = 120000, .gaps = true, .fewestFrames = 60, .mostFrames = 250});
}

// The files the track reader is timed over: copies of the fixtures and generated songs.
class ReaderFiles {
  public:
    ReaderFiles() {
        std::vector<fs::path> fixtures;
        for (const auto& e : fs::directory_iterator(KELVOR_FIXTURES_DIR)) {
            if (e.path().extension() == ".mp3") fixtures.push_back(e.path());
        }
        std::mt19937 rng(12345);
        int n = 0;
        for (int copy = 0; copy < 50; ++copy) {
            for (const fs::path& f : fixtures) {
                const fs::path to = dir_ / ("fixture" + std::to_string(n++) + ".mp3");
                fs::copy_file(f, to);
                add(to);
            }
        }
        for (int i = 0; i < 1700; ++i) {
            const fs::path to = dir_ / ("song" + std::to_string(i) + ".mp3");
            writeFile(to.string(), generatedSong(rng, i));
            add(to);
        }
        // Warm the page cache.
        std::vector<char> buf(1 << 16);
        for (const BenchFile& f : files_) {
            std::ifstream in(f.path, std::ios::binary);
            while (in.read(buf.data(), static_cast<std::streamsize>(buf.size()))) {
            }
        }
        std::fprintf(stderr, "tags_bench: %zu files in %s\n", files_.size(), dir_.c_str());
    }
    const std::vector<BenchFile>& files() const { return files_; }

  private:
    void add(const fs::path& p) {
        files_.push_back({p.string(), static_cast<std::int64_t>(fs::file_size(p))});
    }
    kelvor::test::TempDir temp_;  // removed with all the files when the benchmark ends
    fs::path dir_{temp_.path()};
    std::vector<BenchFile> files_;
};

const ReaderFiles& readerFiles() {
    static const ReaderFiles lib;
    return lib;
}

// Per-file time: seconds per file, inverted from the rate of files.
void perFile(benchmark::State& state, std::size_t files) {
    state.counters["per_file"] = benchmark::Counter(
        static_cast<double>(files),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The floor: per file open, one 4 KiB read, one 128-byte read, close; with `withStat`,
// a stat() of the path in front, as a reader pays that checks the path before it opens
// it instead of asking the open (O_NONBLOCK, so a FIFO cannot stall it) and an fstat.
void readFloor(benchmark::State& state, bool withStat) {
    const auto& files = readerFiles().files();
    std::uint8_t buf[4096];
    for (auto _ : state) {
        for (const BenchFile& f : files) {
            if (withStat) {
                struct stat st {};
                benchmark::DoNotOptimize(::stat(f.path.c_str(), &st));
            }
            const int fd = ::open(f.path.c_str(), O_RDONLY | O_CLOEXEC);
            benchmark::DoNotOptimize(::read(fd, buf, sizeof buf));
            benchmark::DoNotOptimize(::pread(fd, buf, 128, f.size >= 128 ? f.size - 128 : 0));
            ::close(fd);
            benchmark::ClobberMemory();
        }
    }
    perFile(state, files.size());
}

void BM_Floor(benchmark::State& state) {
    readFloor(state, false);
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);

void BM_FloorWithStat(benchmark::State& state) {
    readFloor(state, true);
}
BENCHMARK(BM_FloorWithStat)->Unit(benchmark::kMillisecond);

void BM_ReadTrackInfo(benchmark::State& state) {
    const auto& files = readerFiles().files();
    std::size_t headers = 0;
    for (auto _ : state) {
        for (const BenchFile& f : files) {
            const kelvor::TrackInfo info = kelvor::ReadTrackInfo(f.path);
            headers += info.HasHeader;
            benchmark::DoNotOptimize(info.Title.data());
        }
    }
    benchmark::DoNotOptimize(headers);
    perFile(state, files.size());
}
BENCHMARK(BM_ReadTrackInfo)->Unit(benchmark::kMillisecond);

// The median seconds per pass over the folder of each of our readers, from the paired
// benchmark; 0 until it ran.
struct PairedTimes {
    double classic = 0;
    double full = 0;
};
PairedTimes pairedTimes;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double secondsReading(kelvor::ReaderKind kind, std::size_t& headers) {
    const auto& files = readerFiles().files();
    const auto start = std::chrono::steady_clock::now();
    for (const BenchFile& f : files) {
        const kelvor::TrackInfo info = kelvor::readTrackInfo(kind, f.path);
        headers += info.HasHeader;
        benchmark::DoNotOptimize(info.Title.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ClassicAndFull(benchmark::State& state) {
    std::vector<double> classic, full;
    std::size_t headers = 0;
    bool classicFirst = true;
    for (auto _ : state) {
        if (classicFirst) classic.push_back(secondsReading(kelvor::ReaderKind::Classic, headers));
        full.push_back(secondsReading(kelvor::ReaderKind::Full, headers));
        if (!classicFirst) classic.push_back(secondsReading(kelvor::ReaderKind::Classic, headers));
        classicFirst = !classicFirst;
    }
    benchmark::DoNotOptimize(headers);
    pairedTimes = {median(classic), median(full)};
    const double n = static_cast<double>(readerFiles().files().size());
    state.counters["classic_us"] = pairedTimes.classic * 1e6 / n;
    state.counters["full_us"] = pairedTimes.full * 1e6 / n;
    state.counters["full_per_classic"] =
        pairedTimes.classic > 0 ? pairedTimes.full / pairedTimes.classic : 0;
}
BENCHMARK(BM_ClassicAndFull)->Unit(benchmark::kMillisecond)->Iterations(41)->UseRealTime();

void BM_TagLib(benchmark::State& state) {
    const auto& files = readerFiles().files();
    for (auto _ : state) {
        for (const BenchFile& f : files) {
            TagLib::FileRef ref(f.path.c_str(), true, TagLib::AudioProperties::Average);
            if (!ref.isNull() && ref.tag() != nullptr) {
                benchmark::DoNotOptimize(ref.tag()->title().size());
                benchmark::DoNotOptimize(ref.tag()->artist().size());
            }
            if (!ref.isNull() && ref.audioProperties() != nullptr) {
                benchmark::DoNotOptimize(ref.audioProperties()->lengthInMilliseconds());
            }
        }
    }
    perFile(state, files.size());
}
BENCHMARK(BM_TagLib)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's mean real time per iteration (the "mean" aggregate when there
// are repetitions) and prints the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                auto& [sum, count] = times_[run.run_name.function_name];
                sum += run.GetAdjustedRealTime();
                ++count;
            } else if (run.aggregate_name == "mean") {
                means_[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        auto mean = [this](const char* name) {
            if (const auto m = means_.find(name); m != means_.end()) return m->second;
            const auto it = times_.find(name);
            return it == times_.end() ? 0.0 : it->second.first / it->second.second;
        };
        const double floor = mean("BM_Floor");
        const double ours = mean("BM_ReadTrackInfo");
        const double taglib = mean("BM_TagLib");
        const double withStat = mean("BM_FloorWithStat");
        if (floor <= 0 || ours <= 0 || taglib <= 0) return;
        const double n = static_cast<double>(readerFiles().files().size());
        std::printf(
            "\nper file (us): floor %.2f, floor with stat %.2f, ReadTrackInfo %.2f, "
            "TagLib %.2f\n",
            floor * 1000 / n, withStat * 1000 / n, ours * 1000 / n, taglib * 1000 / n);
        std::printf(
            "ReadTrackInfo / floor %.2f, TagLib / floor %.2f, TagLib / ReadTrackInfo %.2f\n",
            ours / floor, taglib / floor, taglib / ours);
        if (withStat > 0) std::printf("ReadTrackInfo / floor with stat %.2f\n", ours / withStat);
        // The two readers from their paired runs (medians of a pass over the folder).
        const double classic = pairedTimes.classic, full = pairedTimes.full;
        if (classic <= 0 || full <= 0) return;
        std::printf(
            "paired per file (us): classic %.2f, full %.2f; full / classic %.2f (goal <= 1.00)\n",
            classic * 1e6 / n, full * 1e6 / n, full / classic);
        std::printf("classic / floor %.2f, full / floor %.2f\n", classic * 1e3 / floor,
                    full * 1e3 / floor);
        std::printf("TagLib / classic %.2f, TagLib / full %.2f (goal >= 5)\n",
                    taglib / (classic * 1e3), taglib / (full * 1e3));
    }

  private:
    std::map<std::string, std::pair<double, int>> times_;
    std::map<std::string, double> means_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    readerFiles();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
