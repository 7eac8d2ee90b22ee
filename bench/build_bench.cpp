// Duplicate removal and the whole build.
//
// Twins, at 1,000, 32,767 and 200,000 rows, in both modes:
//   KILLTWIN        over a playlist of that many rows: the keys gathered, the twins
//                   found, the rows removed in one pass, RENUM
//   FindTwins       the hash of seen keys over the keys alone
//   PairwiseTable   the rule KILLTWIN replaces, over the same playlist: every pair of
//                   key cells compared once, the marked rows removed one by one from
//                   the bottom, RENUM (1,000 and 32,767 rows only: 200,000 would take
//                   minutes)
//   Pairwise        the same comparisons over the keys alone
//   Awk             `awk '!seen[$0]++' keys > /dev/null` over the same keys, one per
//                   line in one file, timed from spawn to exit
// The keys: mode 0 compares paths, and one row in twenty repeats an earlier path (a
// slot drawn past its last unmarked song, or a loaded playlist built on); mode 1
// compares artists, drawn from a pool of a quarter as many artists as rows (about four
// songs per artist: with "NO Dupes" most rows go), one in fifty empty.
//
// The build: 5,000 generated MP3 files (ID3v2.3 tags of a few frames, some with padding
// or a picture-sized frame, a Xing or plain first frame, ID3v1 on half) in twenty
// category folders of 250 under the temp folder, warm in the page cache:
//   Build5000       cmdMAKEPL with every quota at its count (each song once) into an
//                   empty playlist, the marks cleared between runs
//   ReadTrackInfo5000  the track reader alone over the same 5,000 paths: the full one,
//                   which the build takes when no setting names the classic
//
// The drawn history around that build, a file of 200,000 paths written beforehand:
//   History/songs:5000/kept:0   the build's library of 5,000 songs, with 4,000 of them in
//                               the history and 196,000 paths of songs gone since
//                               (deleted files, in folders that are gone too)
//   History/songs:5000/kept:1   the same 4,000, 195,000 paths of files outside the scan
//                               that are still there (10 to a folder: another disk, a
//                               filter), which stay in the history, and 1,000 gone
//   History/songs:200000        a library of 200,000 songs in memory, 190,000 of them in
//                               the history beside 10,000 paths of songs gone
//   each read from the file, laid over the library, the history after the build worked
//   out and written back with the platform's replace; /stat:1 asks the disk with the
//   command's own checker (pathExistsByFolder), /stat:0 drops every path the scan did
//   not find at once; /flush:0 leaves out the fsync of the new file, to show what the
//   disk costs
// The ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "GeneratedSongs.h"
#include "LibraryTree.h"
#include "history/DrawnHistory.h"
#include "history/HistoryFile.h"
#include "platform/BusyPointer.h"
#include "platform/RandomSource.h"
#include "playlist/Generation.h"
#include "playlist/KILLTWIN.h"
#include "playlist/Numbering.h"
#include "playlist/TwinFinder.h"
#include "support/Mp3Builder.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"
#include "tags/IDTAG.h"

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
    int mode = 0;
    std::vector<std::string> texts;
    std::vector<std::string_view> views;
    std::string file;  // the keys one per line
    std::size_t twins = 0;
};

// The key sets made so far, whose files go when the program ends.
std::map<std::pair<int, int>, KeySet>& keySets() {
    static std::map<std::pair<int, int>, KeySet> sets;
    return sets;
}

void removeKeyFiles() {
    std::error_code ec;
    for (const auto& [args, s] : keySets()) fs::remove(s.file, ec);
}

const KeySet& keySet(int rows, int mode) {
    auto& sets = keySets();
    auto [it, added] = sets.try_emplace({rows, mode});
    KeySet& s = it->second;
    if (added) {
        s.mode = mode;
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

kelvor::SlotNames benchSlotNames() {
    kelvor::SlotNames names;
    for (int c = 0; c < kelvor::kSlotCount; ++c)
        names[static_cast<std::size_t>(c)] = "Cat" + std::to_string(c + 1);
    return names;
}

// A playlist whose key column holds the keys; the other column gets filler of its kind.
kelvor::Playlist playlistOf(const KeySet& s) {
    kelvor::Playlist playlist;
    const kelvor::SlotNames names = benchSlotNames();
    playlist.table.reserve(static_cast<std::int64_t>(s.texts.size()));
    for (std::size_t i = 0; i < s.texts.size(); ++i) {
        const std::string other = "Other " + std::to_string(i);
        playlist.table.appendRow({names[i % names.size()], s.mode == 1 ? s.texts[i] : other,
                                  "Song " + std::to_string(i), s.mode == 0 ? s.texts[i] : other,
                                  std::to_string(i)});
    }
    playlist.table.takeChanges();
    return playlist;
}

// Times `run` on a fresh copy of the playlist each iteration; the copy is not timed.
template <class Run>
void overPlaylist(benchmark::State& state, Run run) {
    const KeySet& s = keySet(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const kelvor::Playlist original = playlistOf(s);
    const kelvor::SlotNames names = benchSlotNames();
    for (auto _ : state) {
        state.PauseTiming();
        kelvor::Playlist playlist = original;
        state.ResumeTiming();
        run(playlist, names, s.mode);
        state.PauseTiming();
        const bool right =
            playlist.table.rowCount() == static_cast<std::int64_t>(s.texts.size() - s.twins);
        playlist = {};  // freed untimed
        state.ResumeTiming();
        if (!right) {
            state.SkipWithError("wrong number of rows left");
            return;
        }
    }
    describe(state, s);
}

void BM_KILLTWIN(benchmark::State& state) {
    overPlaylist(state, [](kelvor::Playlist& p, const kelvor::SlotNames& names, int mode) {
        kelvor::KILLTWIN(p, names, static_cast<kelvor::TwinsBy>(mode));
    });
}

// The rule KILLTWIN replaces, step by step.
void pairwiseKILLTWIN(kelvor::Playlist& playlist, const kelvor::SlotNames& names, int mode) {
    kelvor::PlaylistTable& table = playlist.table;
    const std::int64_t rows = table.rowCount();
    if (rows == 0) return;
    std::vector<std::int64_t> mark(static_cast<std::size_t>(rows) + 1, 0);
    const int column = mode == 0 ? kelvor::kFilePath : kelvor::kArtist;
    for (std::int64_t i = 0; i <= rows - 2; ++i)
        for (std::int64_t j = i + 1; j <= rows - 1; ++j)
            if (table.cell(i, column) == table.cell(j, column))
                mark[static_cast<std::size_t>(j)] = j;
    for (std::int64_t i = rows; i >= 0; --i) {
        if (mark[static_cast<std::size_t>(i)] != 0) {
            table.removeRow(i);
            playlist.lblGRIDRed = true;
        }
    }
    kelvor::RENUM(playlist, names);
}

void BM_PairwiseTable(benchmark::State& state) {
    overPlaylist(state, pairwiseKILLTWIN);
}

void twinArgs(benchmark::internal::Benchmark* b, bool large) {
    b->ArgNames({"rows", "mode"});
    for (int mode : {0, 1}) {
        for (int rows : {1000, 32767}) b->Args({rows, mode});
        if (large) b->Args({200000, mode});
    }
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_KILLTWIN)->Apply([](auto* b) { twinArgs(b, true); });
BENCHMARK(BM_FindTwins)->Apply([](auto* b) { twinArgs(b, true); });
BENCHMARK(BM_PairwiseTable)->Apply([](auto* b) { twinArgs(b, false); });
BENCHMARK(BM_Pairwise)->Apply([](auto* b) { twinArgs(b, false); });
BENCHMARK(BM_Awk)->Apply([](auto* b) {
    twinArgs(b, true);
    b->UseRealTime();
});

// ---- The whole build ----

constexpr int kBuildSongs = 5000;
constexpr int kPerCategory = kBuildSongs / kelvor::kSlotCount;

// UTF-16 artists among them, for the artist twins.
kelvor::test::Bytes generatedSong(std::mt19937& rng, int i) {
    return kelvor::benchsongs::generatedSong(rng, i, {.utf16Artists = true});
}

// The generated library: files on disk and the twenty category lists naming them.
class BuildLibrary {
  public:
    BuildLibrary() {
        std::mt19937 rng(2024);
        int n = 0;
        for (int c = 0; c < kelvor::kSlotCount; ++c) {
            kelvor::CategorySlot& slot = library.slot[static_cast<std::size_t>(c)];
            slot.name = "Cat" + std::to_string(c + 1);
            slot.hasFolderValue = true;
            const std::string folder = (dir_ / slot.name).string() + "/";
            fs::create_directories(folder);
            for (int k = 0; k < kPerCategory; ++k, ++n) {
                const std::string name =
                    std::to_string(k + 1) + " - Song " + std::to_string(n) + ".mp3";
                kelvor::test::writeFile(folder + name, generatedSong(rng, n));
                slot.list.append(name, folder);
                paths.push_back(folder + name);
            }
            slot.countText = std::to_string(kPerCategory);
        }
        // Warm the page cache.
        for (const std::string& p : paths) benchmark::DoNotOptimize(kelvor::ReadTrackInfo(p));
        std::fprintf(stderr, "build_bench: %d files in %s\n", n, dir_.c_str());
    }

    kelvor::Library library;
    std::vector<std::string> paths;

  private:
    kelvor::test::TempDir temp_;  // removed with all the files when the benchmark ends
    fs::path dir_{temp_.path()};
};

BuildLibrary& buildLibrary() {
    static BuildLibrary lib;
    return lib;
}

void perSong(benchmark::State& state) {
    state.counters["per_song"] = benchmark::Counter(
        kBuildSongs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Build5000(benchmark::State& state) {
    BuildLibrary& lib = buildLibrary();
    std::array<std::int64_t, kelvor::kSlotCount> quotas{};
    quotas.fill(kPerCategory);
    kelvor::test::ScriptedPrompts prompts;
    kelvor::MersenneRandom random(99);
    kelvor::NullBusyPointer busy;
    for (auto _ : state) {
        state.PauseTiming();
        kelvor::RESETZIKLIST(lib.library);
        auto playlist = std::make_unique<kelvor::Playlist>();
        state.ResumeTiming();
        kelvor::cmdMAKEPL_Click(*playlist, lib.library, {quotas, prompts, random, busy});
        state.PauseTiming();
        const bool right = playlist->table.rowCount() == kBuildSongs && prompts.asked.empty();
        playlist.reset();
        state.ResumeTiming();
        if (!right) {
            state.SkipWithError("the build did not take every song once");
            return;
        }
    }
    perSong(state);
}

void BM_ReadTrackInfo5000(benchmark::State& state) {
    const BuildLibrary& lib = buildLibrary();
    std::size_t titled = 0;
    for (auto _ : state) {
        for (const std::string& p : lib.paths) {
            const kelvor::TrackInfo info = kelvor::readTrackInfo(kelvor::ReaderKind::Full, p);
            titled += !info.Title.empty();
            benchmark::DoNotOptimize(info.Artist.data());
        }
    }
    benchmark::DoNotOptimize(titled);
    perSong(state);
}

BENCHMARK(BM_Build5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTrackInfo5000)->Unit(benchmark::kMillisecond);

// ---- The drawn history ----

constexpr int kHistoryPaths = 200000;

// A library of `songs` songs in twenty slots, in memory only.
kelvor::Library memoryLibrary(int songs) {
    kelvor::Library library;
    for (int c = 0; c < kelvor::kSlotCount; ++c) {
        kelvor::CategorySlot& slot = library.slot[static_cast<std::size_t>(c)];
        slot.name = "Cat" + std::to_string(c + 1);
        slot.hasFolderValue = true;
        const int per = songs / kelvor::kSlotCount;
        for (int k = 0; k < per; ++k)
            slot.list.append("Song " + std::to_string(k) + " of a typical length.mp3",
                             "/home/user/Music/" + slot.name + "/Artist " + fourDigits(k / 12) +
                                 "/Album " + std::to_string(k / 12 % 3) + "/");
        slot.countText = std::to_string(per);
    }
    return library;
}

// The 195,000 files outside the scan that case kept:1 names, 10 to a folder, made once
// and removed when the program ends.
class OutsideFiles {
  public:
    OutsideFiles() {
        for (int k = 0; k < kOutsidePaths; ++k) {
            if (k % 10 == 0) fs::create_directories(folderOf(k));
            std::ofstream(pathOf(k), std::ios::binary);
        }
        std::fprintf(stderr, "build_bench: %d files outside the scan in %s\n", kOutsidePaths,
                     temp_.path().c_str());
    }
    std::string pathOf(int k) const {
        return folderOf(k) + "/Song " + std::to_string(k) + " of a typical length.mp3";
    }

    static constexpr int kOutsidePaths = 195000;

  private:
    std::string folderOf(int k) const {
        return temp_.path() + "/Other disk/Artist " + fourDigits(k / 100) + "/Album " +
               std::to_string(k / 10 % 10);
    }
    kelvor::test::TempDir temp_;
};

const OutsideFiles& outsideFiles() {
    static OutsideFiles files;
    return files;
}

void BM_History(benchmark::State& state) {
    const int songs = static_cast<int>(state.range(0));
    const bool outsideThere = state.range(1) != 0;
    const bool askDisk = state.range(2) != 0;
    kelvor::ReplaceOptions replace;
    replace.flush = state.range(3) != 0;
    kelvor::Library owned;
    kelvor::Library* library = &owned;
    if (songs == kBuildSongs)
        library = &buildLibrary().library;
    else
        owned = memoryLibrary(songs);
    kelvor::RESETZIKLIST(*library);

    // Four in five (or 19 in 20) of every slot drawn before, then the paths outside the
    // scan: gone, or still there (kept:1).
    std::vector<std::string> paths;
    paths.reserve(kHistoryPaths);
    for (const kelvor::CategorySlot& slot : library->slot)
        for (std::int64_t j = 0; j < slot.list.count(); ++j)
            if (songs == kBuildSongs ? j % 5 != 4 : j % 20 != 19)
                paths.push_back(slot.list.item(j).fullPath());
    if (outsideThere) {
        const OutsideFiles& files = outsideFiles();
        for (int k = 0; k < OutsideFiles::kOutsidePaths; ++k) paths.push_back(files.pathOf(k));
    }
    const std::string gone = (fs::temp_directory_path() / "kelvor-history-bench-gone").string();
    for (int k = 0; paths.size() < static_cast<std::size_t>(kHistoryPaths); ++k)
        paths.push_back(gone + "/Artist " + fourDigits(k / 10) + "/Song " + std::to_string(k) +
                        ".mp3");
    std::string pattern = (fs::temp_directory_path() / "kelvor-history-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    const std::string file = pattern + "/drawn.txt";
    const std::string bytes = kelvor::encodeHistory(paths);

    std::size_t written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        kelvor::RESETZIKLIST(*library);
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        state.ResumeTiming();
        // The command's own checker, made afresh as each run of the command makes it.
        const kelvor::HistoryOutcome outcome =
            askDisk ? kelvor::buildWithHistory(
                          file, *library, [] {}, kelvor::pathExistsByFolder(), replace)
                    : kelvor::buildWithHistory(
                          file, *library, [] {},
                          [](const std::vector<std::string_view>& asked) {
                              return std::vector<bool>(asked.size(), false);
                          },
                          replace);
        state.PauseTiming();
        if (!outcome.ok) {
            state.SkipWithError(outcome.message.c_str());
            break;
        }
        written = kelvor::readHistoryFile(file).paths.size();
        state.ResumeTiming();
    }
    state.counters["paths_after"] = static_cast<double>(written);
    kelvor::RESETZIKLIST(*library);
    std::error_code ec;
    fs::remove_all(pattern, ec);
}

// The cases: the build's library with the rest of the paths gone, or there (kept:1); a
// library of 200,000 songs.
BENCHMARK(BM_History)
    ->ArgNames({"songs", "kept", "stat", "flush"})
    ->Args({kBuildSongs, 0, 0, 1})
    ->Args({kBuildSongs, 0, 1, 0})
    ->Args({kBuildSongs, 0, 1, 1})
    ->Args({kBuildSongs, 1, 1, 0})
    ->Args({kBuildSongs, 1, 1, 1})
    ->Args({200000, 0, 0, 1})
    ->Args({200000, 0, 1, 1})
    ->Unit(benchmark::kMillisecond);

// Keeps each run's fastest real time per iteration by its full name (sizes included),
// to print the ratios at the end.
class Reporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0 || run.run_type != Run::RT_Iteration)
                continue;
            const double t = run.real_accumulated_time / static_cast<double>(run.iterations);
            const auto [it, added] = seconds_.emplace(run.benchmark_name(), t);
            if (!added && t < it->second) it->second = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const {
        std::printf("\n");
        for (int mode : {0, 1}) {
            for (int rows : {1000, 32767, 200000}) {
                const std::string args =
                    "/rows:" + std::to_string(rows) + "/mode:" + std::to_string(mode);
                const double ours = of("BM_KILLTWIN" + args);
                if (ours <= 0) continue;
                std::printf("KILLTWIN rows %6d mode %d: %8.3f ms", rows, mode, ours * 1e3);
                if (const double awk = of("BM_Awk" + args + "/real_time"); awk > 0)
                    std::printf(", awk %8.3f ms (%.1fx)", awk * 1e3, awk / ours);
                if (const double pair = of("BM_PairwiseTable" + args); pair > 0)
                    std::printf(", pairwise %9.1f ms (%.0fx)", pair * 1e3, pair / ours);
                std::printf("\n");
            }
        }
        const double build = of("BM_Build5000");
        const double read = of("BM_ReadTrackInfo5000");
        if (build > 0 && read > 0)
            std::printf("build per song %.2f us, ReadTrackInfo per song %.2f us, ratio %.3f\n",
                        build * 1e6 / kBuildSongs, read * 1e6 / kBuildSongs, build / read);
        for (const char* args :
             {"/songs:5000/kept:0/stat:0/flush:1", "/songs:5000/kept:0/stat:1/flush:0",
              "/songs:5000/kept:0/stat:1/flush:1", "/songs:5000/kept:1/stat:1/flush:0",
              "/songs:5000/kept:1/stat:1/flush:1", "/songs:200000/kept:0/stat:0/flush:1",
              "/songs:200000/kept:0/stat:1/flush:1"}) {
            const double history = of(std::string("BM_History") + args);
            if (build > 0 && history > 0)
                std::printf("history of %d paths%s: %.2f ms, %.1f%% of Build5000 (%.2f ms)\n",
                            kHistoryPaths, args, history * 1e3, 100 * history / build, build * 1e3);
        }
    }

  private:
    double of(const std::string& name) const {
        const auto it = seconds_.find(name);
        return it == seconds_.end() ? 0 : it->second;
    }
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    removeKeyFiles();
    benchmark::Shutdown();
    return 0;
}
