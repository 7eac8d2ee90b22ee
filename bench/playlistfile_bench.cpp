// A load costs one open (its existence test) and one tag read per line; a save one line
// of text per row and the replace of the file. Over a playlist of 32,767 lines naming
// 4,096 files (copies of the encoder-made fixtures and generated files of varied tag
// size), warm in the page cache, in folders named like categories, this times:
//   ReadTrackInfo     the tag reads a load makes, alone, one per line (the full reader,
//                     the load's own when no setting names the classic)
//   Load              cmdOPEN_Click with scripted prompts, into an empty playlist
//   Save/flush:1      cmdSAVE_Click with scripted prompts, the file flushed to disk
//   Save/flush:0      the same without the flush
//   LoadM3u8, SaveM3u8/flush:*   the same over an M3U8 of the same songs (the M3U8 save
//                     writes the playing times the load kept in the table)
//   WriteBytes/kvl, /m3u8   a format's writer alone: the rows of the table to bytes
//   ReadLines/kvl, /m3u8    a format's reader alone: the file, read in pieces, to one
//                     path per line
// and prints the load's cost per line beside the tag read's, and each M3U8 figure over
// the .kvl one.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "playlistfile/KvlFormat.h"
#include "playlistfile/M3uFormat.h"
#include "playlistfile/PlaylistCodec.h"
#include "playlistfile/PlaylistFiles.h"
#include "support/Mp3Builder.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"
#include "tags/IDTAG.h"

namespace {

namespace fs = std::filesystem;
using namespace kelvor;
using namespace kelvor::test;

// Builds one tree of songs and two playlists over it on the first call of onDisk(), then runs the
// benchmarks against that shared data, with the saves going to other file names beside it. The
// load and save benchmarks drive the command functions through ScriptedPrompts, while the codec
// ones call a format directly. Each benchmark ends in perLine(), which divides by kLines, so a
// pass must cover exactly that many songs for the figures to be comparable. main() builds the tree
// first, then works out the ratios from the times that the reporter kept.
constexpr std::size_t kLines = 32767;
// With eight .mp3 fixtures this gives 8 * 64 = 512 copies, and 512 + 3584 generated songs make
// 4096 files.
constexpr int kFixtureCopies = 64;
constexpr int kGenerated = 3584;

// The remainders of i choose the parts: no ID3v2 tag when i % 4 is 0, a drawn second argument to
// id3v2Tag at 2, an extra UTF-16 frame at 3. So song 6 gets a tag with a drawn size, a Xing frame
// with its frame count and an ID3v1 tag, while song 5 gets a tag, a Xing count of 0 and no ID3v1.
// The number of draws from rng depends on i, so a song's bytes depend on the songs made before it.
Bytes generatedSong(std::mt19937& rng, int i) {
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Mp3Builder b;
    if (i % 4 != 0) {
        std::vector<Bytes> frames = {
            textFrame("TIT2", "Title number " + std::to_string(i)),
            textFrame("TPE1", "Artist " + std::to_string(i % 97)),
            textFrame("TALB", "Album"),
            commFrame("eng", "", "A comment"),
        };
        if (i % 4 == 3) frames.push_back(utf16Frame("TOPE", u"Somebody"));
        b.add(id3v2Tag(frames, static_cast<std::size_t>(i % 4 == 2 ? pick(0, 4000) : 0)));
    }
    const std::size_t frameCount = static_cast<std::size_t>(pick(10, 40));
    b.add(xingFrame(cbr128Header(), i % 3 == 0 ? static_cast<std::uint32_t>(frameCount) : 0));
    b.add(cbr128Frames(frameCount));
    if (i % 2 == 0) b.add(id3v1(Id3v1Fields{}));
    return b.bytes();
}

// The constructor does all the work and the accessors only hand out what it made. The folders come
// first because the copies and generated songs are written into them, and both playlists come
// after files_ is full because their lines name those files.
class PlaylistOnDisk {
  public:
    PlaylistOnDisk() {
        const char* categories[] = {"Rock", "Pop", "Jazz", "Dance", "Caf\u00E9 Lounge"};
        for (const char* c : categories) fs::create_directories(dir_ / c);
        std::vector<fs::path> fixtures;
        for (const auto& e : fs::directory_iterator(KELVOR_FIXTURES_DIR))
            if (e.path().extension() == ".mp3") fixtures.push_back(e.path());
        // n runs on over all copies, so two copies of one fixture never share a name, and n % 5
        // deals them out over the folders: fixture 7 goes to "Jazz".
        int n = 0;
        for (int copy = 0; copy < kFixtureCopies; ++copy) {
            for (const fs::path& f : fixtures) {
                const fs::path to =
                    dir_ / categories[n % 5] / ("fixture " + std::to_string(n) + ".mp3");
                fs::copy_file(f, to);
                files_.push_back(to.string());
                ++n;
            }
        }
        // A fixed seed makes the same songs on each run with the same standard library, so times
        // of different runs compare.
        std::mt19937 rng(4242);
        for (int i = 0; i < kGenerated; ++i) {
            const fs::path to = dir_ / categories[i % 5] / ("song " + std::to_string(i) + ".mp3");
            writeFile(to.string(), generatedSong(rng, i));
            files_.push_back(to.string());
        }
        for (std::size_t i = 0; i < kLines; ++i) {
            lines_.push_back(files_[i % files_.size()]);
        }
        std::string bytes;
        for (const std::string& line : lines_) {
            // The "Café Lounge" folder is written in Windows-1252, as the save writes it.
            std::string encoded = line;
            const auto at = encoded.find("Caf\u00E9");
            // Five bytes go because the accented letter takes two in UTF-8; four come back, as
            // Windows-1252 needs one for it. lines_ keeps the UTF-8 form, which is the name on
            // disk.
            if (at != std::string::npos) encoded.replace(at, 5, "Caf\xE9");
            bytes += encoded + "\r\n";
        }
        playlist_ = (dir_ / "big.kvl").string();
        // The unnamed stream is destroyed, and so closed, at the end of this statement, so the
        // bytes are written out before a benchmark opens the file. Binary mode keeps the \r\n as
        // it is.
        std::ofstream(playlist_, std::ios::binary) << bytes;
        // The M3U8 of the same songs, with a time and a label per song.
        std::vector<SavedRow> rows;
        for (std::size_t i = 0; i < lines_.size(); ++i)
            rows.push_back({lines_[i], "Artist", "Title number " + std::to_string(i % 1000),
                            static_cast<std::int64_t>(i % 600)});
        m3u8_ = (dir_ / "big.m3u8").string();
        std::ofstream(m3u8_, std::ios::binary) << m3u8Codec().write(rows).bytes;
        // Warm the page cache.
        std::vector<char> buf(1 << 16);
        // Goes over files_ and not lines_, so each song is read once. The short read at the end of
        // a file ends the inner loop, but its bytes have been read by then.
        for (const std::string& f : files_) {
            std::ifstream in(f, std::ios::binary);
            while (in.read(buf.data(), static_cast<std::streamsize>(buf.size()))) {
            }
        }
        std::fprintf(stderr, "playlistfile_bench: %zu lines over %zu files in %s\n", lines_.size(),
                     files_.size(), dir_.c_str());
    }

    const std::vector<std::string>& lines() const { return lines_; }
    const std::string& playlist() const { return playlist_; }
    const std::string& m3u8() const { return m3u8_; }
    // The name differs from big.kvl and big.m3u8, so a save never overwrites the playlists that
    // the load benchmarks read.
    std::string saveTarget(const char* extension = ".kvl") const {
        return (dir_ / ("saved" + std::string(extension))).string();
    }

  private:
    kelvor::test::TempDir temp_;  // removed with all the files when the benchmark ends
    // Initialized from temp_, so it must stay declared after it.
    fs::path dir_{temp_.path()};
    std::vector<std::string> files_;
    std::vector<std::string> lines_;
    std::string playlist_;
    std::string m3u8_;
};

// The tree is built on the first call and lives until the program exits, so references taken from
// it stay valid in every benchmark.
const PlaylistOnDisk& onDisk() {
    static const PlaylistOnDisk disk;
    return disk;
}

// Names four of the five folders; "Café Lounge" has no slot.
SlotNames slotNames() {
    SlotNames names;
    names[0] = "Rock";
    names[1] = "Pop";
    names[2] = "Jazz";
    names[3] = "Dance";
    return names;
}

// The two flags turn the count into time per line: kLines times the iterations over the time, then
// inverted. A pass of 65.534 ms shows as 2 us.
void perLine(benchmark::State& state) {
    state.counters["per_line"] = benchmark::Counter(
        static_cast<double>(kLines),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ReadTrackInfo(benchmark::State& state) {
    const auto& lines = onDisk().lines();
    for (auto _ : state) {
        for (const std::string& line : lines) {
            const TrackInfo info = readTrackInfo(ReaderKind::Full, line);
            benchmark::DoNotOptimize(info.Title.data());
        }
    }
    perLine(state);
}
BENCHMARK(BM_ReadTrackInfo)->Unit(benchmark::kMillisecond);

// Each iteration loads into a new Playlist, made and destroyed with the clock stopped; only files
// carries over from one iteration to the next.
void loadBenchmark(benchmark::State& state, const std::string& file) {
    const SlotNames names = slotNames();
    PlaylistFileState files;
    std::int64_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto playlist = std::make_unique<Playlist>();
        ScriptedPrompts prompts;
        prompts.fileAnswers.push_back(file);
        const PlaylistFileContext context{.prompts = prompts, .slotNames = names};
        state.ResumeTiming();

        cmdOPEN_Click(*playlist, files, context);
        rows = playlist->table.rowCount();

        state.PauseTiming();
        // The one expected question is the one for the file name. Any further question means that
        // the load stopped to ask about a line, which would spoil the time.
        if (prompts.asked.size() != 1) state.SkipWithError("a line was reported missing");
        // Freed here by hand, since at the end of the loop body the clock runs again and freeing
        // 32767 rows would count as load time.
        playlist.reset();
        state.ResumeTiming();
    }
    // Checks the row count of the last iteration, so a load that drops lines cannot pass as a fast
    // one.
    if (rows != static_cast<std::int64_t>(kLines)) state.SkipWithError("rows missing");
    perLine(state);
}
void BM_Load(benchmark::State& state) {
    loadBenchmark(state, onDisk().playlist());
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
void BM_LoadM3u8(benchmark::State& state) {
    loadBenchmark(state, onDisk().m3u8());
}
BENCHMARK(BM_LoadM3u8)->Unit(benchmark::kMillisecond);

// Loads the .kvl once, outside the timed loop, whatever the extension, so both formats save the
// same rows. The same PlaylistFileState serves the load and the saves.
void saveBenchmark(benchmark::State& state, const char* extension) {
    const SlotNames names = slotNames();
    Playlist playlist;
    PlaylistFileState files;
    {
        ScriptedPrompts prompts;
        prompts.fileAnswers.push_back(onDisk().playlist());
        cmdOPEN_Click(playlist, files, PlaylistFileContext{.prompts = prompts, .slotNames = names});
    }
    const std::string target = onDisk().saveTarget(extension);
    ReplaceOptions replace;
    replace.flush = state.range(0) != 0;
    for (auto _ : state) {
        // Each save needs its own script of one yes and one file name. Making it is timed too, as
        // the clock is not stopped here. After the first iteration the target exists, so later
        // saves replace a file.
        ScriptedPrompts prompts;
        prompts.yesNoAnswers.push_back(true);
        prompts.fileAnswers.push_back(target);
        const FileCommandOutcome outcome = cmdSAVE_Click(
            playlist, files,
            PlaylistFileContext{.prompts = prompts, .slotNames = names, .replace = replace});
        if (!outcome.caption) state.SkipWithError("the save failed");
    }
    perLine(state);
}
void BM_Save(benchmark::State& state) {
    saveBenchmark(state, ".kvl");
}
// Arg(1) and Arg(0) arrive as state.range(0), which turns the flush on and off.
BENCHMARK(BM_Save)->ArgName("flush")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
void BM_SaveM3u8(benchmark::State& state) {
    saveBenchmark(state, ".m3u8");
}
BENCHMARK(BM_SaveM3u8)->ArgName("flush")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The rows of a loaded table as a format takes them.
struct TableRows {
    Playlist playlist;
    std::vector<SavedRow> rows;
    // Loads the .kvl through the open command and copies out three cells per row. The playing time
    // is made up as r % 600, so row 601 gets 1.
    TableRows() {
        const SlotNames names = slotNames();
        PlaylistFileState files;
        ScriptedPrompts prompts;
        prompts.fileAnswers.push_back(onDisk().playlist());
        cmdOPEN_Click(playlist, files, PlaylistFileContext{.prompts = prompts, .slotNames = names});
        const PlaylistTable& table = playlist.table;
        for (std::int64_t r = 0; r < table.rowCount(); ++r)
            rows.push_back(
                {table.cell(r, kFilePath), table.cell(r, kArtist), table.cell(r, kTitle), r % 600});
    }
};

void BM_WriteBytes(benchmark::State& state, const PlaylistCodec& (*codec)()) {
    // Static, so the first format to run pays for the load before its timed loop, and the second
    // reuses the same rows.
    static const TableRows table;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const PlaylistBytes file = codec().write(table.rows);
        bytes = file.bytes.size();
        benchmark::DoNotOptimize(file.bytes.data());
    }
    // The size of one written file, not a sum over the iterations.
    state.counters["bytes"] = static_cast<double>(bytes);
    perLine(state);
}
BENCHMARK_CAPTURE(BM_WriteBytes, kvl, kvlCodec)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteBytes, m3u8, m3u8Codec)->Unit(benchmark::kMillisecond);

void BM_ReadLines(benchmark::State& state, const PlaylistCodec& (*codec)()) {
    // Compares function addresses to pick the file that belongs to the codec.
    const std::string& file = codec == kvlCodec ? onDisk().playlist() : onDisk().m3u8();
    const std::string folder(folderOfPath(file));
    std::size_t paths = 0;
    for (auto _ : state) {
        // Reset on each pass, so the check after the loop sees the paths of a single pass.
        paths = 0;
        FileResult<PlaylistLineReader> reader = PlaylistLineReader::open(file);
        if (!reader) state.SkipWithError("the playlist cannot be opened");
        for (std::size_t i = 0; reader; ++i) {
            const FileResult<bool> more = reader->next();
            // A read error and the end of the file both stop the pass; an early stop shows up as
            // too few paths below.
            if (!more || !*more) break;
            const LineReading reading = codec().read(reader->line(), i, folder);
            // An M3U8 also has lines that are not paths, so only paths are counted, and the time
            // per line is per song rather than per line of text.
            if (reading.kind == LineReading::Kind::Path) ++paths;
            benchmark::DoNotOptimize(reading.path.data());
        }
    }
    if (paths != kLines) state.SkipWithError("a line was not read as a path");
    perLine(state);
}
BENCHMARK_CAPTURE(BM_ReadLines, kvl, kvlCodec)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadLines, m3u8, m3u8Codec)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Builds the files now, so that the set-up does not fall into the first benchmark.
    onDisk();
    kelvor::benchtree::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double reads = reporter.of("BM_ReadTrackInfo");
    const double load = reporter.of("BM_Load");
    const double n = static_cast<double>(kLines);
    // A benchmark left out by a filter has no time to divide by. The times are in seconds:
    // 0.065534 for the reads is 2.00 us per line, and a load of 0.072087 gives 2.20 us and a ratio
    // of 1.100.
    if (reads > 0 && load > 0) {
        std::printf(
            "\nper line (us): ReadTrackInfo %.2f, load %.2f; load / tag reads %.3f "
            "(goal 1.15)\n",
            reads * 1e6 / n, load * 1e6 / n, load / reads);
    }
    const std::pair<const char*, const char*> pairs[] = {
        {"BM_Load", "BM_LoadM3u8"},
        {"BM_WriteBytes/kvl", "BM_WriteBytes/m3u8"},
        {"BM_ReadLines/kvl", "BM_ReadLines/m3u8"},
    };
    // Prints M3U8 time over .kvl time, so above 1 means that M3U8 is slower. The goals are only
    // printed; missing one does not change the exit code.
    for (const auto& [kvl, m3u8] : pairs) {
        const double a = reporter.of(kvl);
        const double b = reporter.of(m3u8);
        if (a > 0 && b > 0) std::printf("%s / %s: %.3f (goal 1.1)\n", m3u8, kvl, b / a);
    }
    benchmark::Shutdown();
    return 0;
}
