// `kelvor info` over 4,000 tagged songs, as a whole process, against the floor program
// (info_floor: open, fstat, the first 4 KiB and the last 128 bytes of each file) over
// the same files, warm in the page cache. The two run in turn in every iteration, so a
// busy machine slows both alike; the medians of each and their ratio are printed.
//
// The songs, made with the tests' MP3 builder, are sparse files of 2 to 8 MB, as real
// songs are long: an ID3v2.3 tag on seven in eight (titles, artists, albums, a
// comment, a genre; a cover picture of 5 to 150 KB on half of them; padding of up to
// 4 KiB on a quarter), the audio's first frames (a Xing frame on a third), and an
// ID3v1 tag at the end of half.
//
// Over the same songs, in the benchmark's own process, the classic and the full track
// reader in turn (each pass over all the songs, which reader goes first taking turns):
// their medians, their ratio, and the reads and bytes each takes per song.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "LibraryTree.h"
#include "support/Mp3Builder.h"
#include "support/TempDir.h"
#include "tags/ByteSource.h"
#include "tags/IDTAG.h"

namespace {

using namespace kelvor::test;
using kelvor::benchtree::runProgram;

constexpr int kSongs = 4000;

bool writeSparseSong(const std::string& path, const Bytes& head, const Bytes& tail,
                     std::int64_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::ftruncate(fd, size) == 0 &&
              ::pwrite(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size());
    if (ok && !tail.empty())
        ok =
            ::pwrite(fd, tail.data(), tail.size(), size - static_cast<std::int64_t>(tail.size())) ==
            static_cast<ssize_t>(tail.size());
    return ::close(fd) == 0 && ok;
}

class Songs {
  public:
    Songs() {
        std::mt19937 rng(4000);
        auto pick = [&rng](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(rng);
        };
        for (int i = 0; i < kSongs; ++i) {
            Mp3Builder b;
            if (i % 8 != 0) {
                std::vector<Bytes> frames = {
                    textFrame("TIT2", "Title number " + std::to_string(i)),
                    textFrame("TPE1", "Artist " + std::to_string(i % 97)),
                    textFrame("TALB", "Album " + std::to_string(i % 331)),
                    textFrame("TRCK", std::to_string(i % 14 + 1)),
                    textFrame("TCON", "(17)Rock"),
                    commFrame("eng", "", "Ripped in 2024"),
                };
                if (i % 2 == 1) frames.push_back(frame("APIC", Bytes(pick(5000, 150000), 0x55)));
                const std::size_t padding =
                    i % 4 == 2 ? static_cast<std::size_t>(pick(0, 4096)) : 0;
                b.add(id3v2Tag(frames, padding));
            }
            const auto frameCount = static_cast<std::uint32_t>(pick(3000, 12000));
            b.add(xingFrame(cbr128Header(), i % 3 == 0 ? frameCount : 0));
            b.add(cbr128Frames(8));
            Bytes tail;
            if (i % 2 == 0) tail = id3v1(Id3v1Fields{.title = "Old title", .genre = 17});
            const std::string path = dir_.file("song" + std::to_string(i) + ".mp3");
            if (!writeSparseSong(path, b.bytes(), tail, pick(2, 8) * std::int64_t{1000000}))
                std::abort();
            paths_.push_back(path);
        }
        // Warm the page cache: both programs read the same bytes once.
        runProgram(command(KELVOR_INFO_FLOOR), "/dev/null");
        runProgram(command(KELVOR_BINARY, "info"), "/dev/null");
    }

    std::vector<std::string> command(const std::string& program, const char* sub = nullptr) const {
        std::vector<std::string> args{program};
        if (sub != nullptr) args.emplace_back(sub);
        args.insert(args.end(), paths_.begin(), paths_.end());
        return args;
    }

    const std::vector<std::string>& paths() const { return paths_; }

  private:
    TempDir dir_;
    std::vector<std::string> paths_;
};

double secondsOf(const std::vector<std::string>& args, bool& ok) {
    const auto start = std::chrono::steady_clock::now();
    ok = runProgram(args, "/dev/null") && ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

const Songs& infoSongs() {
    static const Songs songs;
    return songs;
}

void BM_InfoAgainstFloor(benchmark::State& state) {
    const Songs& songs = infoSongs();
    const auto info = songs.command(KELVOR_BINARY, "info");
    const auto floor = songs.command(KELVOR_INFO_FLOOR);
    std::vector<double> infoTimes, floorTimes;
    bool ok = true;
    for (auto _ : state) {
        infoTimes.push_back(secondsOf(info, ok));
        floorTimes.push_back(secondsOf(floor, ok));
    }
    if (!ok) {
        state.SkipWithError("kelvor info or the floor program failed");
        return;
    }
    const double a = median(infoTimes), b = median(floorTimes);
    state.counters["info_ms"] = a * 1e3;
    state.counters["floor_ms"] = b * 1e3;
    state.counters["ratio"] = b > 0 ? a / b : 0;
    std::printf(
        "kelvor info over %d songs: median %.1f ms; floor %.1f ms; ratio %.2f (goal <= 1.30)\n",
        kSongs, a * 1e3, b * 1e3, b > 0 ? a / b : 0);
}
BENCHMARK(BM_InfoAgainstFloor)->Unit(benchmark::kMillisecond)->Iterations(31)->UseRealTime();

double secondsReading(const std::vector<std::string>& paths, kelvor::ReaderKind kind,
                      std::size_t& headers) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& path : paths) {
        const kelvor::TrackInfo info = kelvor::readTrackInfo(kind, path);
        headers += info.HasHeader;
        benchmark::DoNotOptimize(info.Title.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A file read through a counter of its reads and of the bytes they ask for.
class CountingSource final : public kelvor::ByteSource {
  public:
    explicit CountingSource(const std::string& path) : file_(path) {}
    std::int64_t length() const override { return file_.length(); }
    std::int64_t read(std::int64_t offset, std::size_t n, std::uint8_t* out) override {
        ++reads;
        bytes += n;
        return file_.read(offset, n, out);
    }
    std::size_t reads = 0;
    std::size_t bytes = 0;

  private:
    kelvor::FileByteSource file_;
};

void BM_ClassicAgainstFullReader(benchmark::State& state) {
    const Songs& songs = infoSongs();
    std::vector<double> classic, full;
    std::size_t headers = 0;
    bool classicFirst = true;
    for (auto _ : state) {
        if (classicFirst)
            classic.push_back(secondsReading(songs.paths(), kelvor::ReaderKind::Classic, headers));
        full.push_back(secondsReading(songs.paths(), kelvor::ReaderKind::Full, headers));
        if (!classicFirst)
            classic.push_back(secondsReading(songs.paths(), kelvor::ReaderKind::Classic, headers));
        classicFirst = !classicFirst;
    }
    benchmark::DoNotOptimize(headers);
    std::size_t reads[2] = {0, 0}, bytes[2] = {0, 0};
    for (const std::string& path : songs.paths()) {
        for (const auto kind : {kelvor::ReaderKind::Classic, kelvor::ReaderKind::Full}) {
            CountingSource source(path);
            benchmark::DoNotOptimize(kelvor::readTrackInfo(kind, source, ".").HasHeader);
            const int k = kind == kelvor::ReaderKind::Classic ? 0 : 1;
            reads[k] += source.reads;
            bytes[k] += source.bytes;
        }
    }
    const double a = median(classic), b = median(full);
    const double n = static_cast<double>(songs.paths().size());
    state.counters["classic_ms"] = a * 1e3;
    state.counters["full_ms"] = b * 1e3;
    state.counters["full_per_classic"] = a > 0 ? b / a : 0;
    std::printf(
        "the track readers over %d songs: classic median %.1f ms (%.2f us a song), full %.1f "
        "ms (%.2f us a song); full / classic %.2f (goal <= 1.00)\n"
        "reads a song: classic %.2f (%.0f bytes), full %.2f (%.0f bytes)\n",
        kSongs, a * 1e3, a * 1e6 / n, b * 1e3, b * 1e6 / n, a > 0 ? b / a : 0,
        static_cast<double>(reads[0]) / n, static_cast<double>(bytes[0]) / n,
        static_cast<double>(reads[1]) / n, static_cast<double>(bytes[1]) / n);
}
BENCHMARK(BM_ClassicAgainstFullReader)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(31)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
