// The scan asks the cue file once per song and the file is read afresh each time, so
// the cost of one lookup in a large cue.ini is what a scan pays per song.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "settings/INIT.h"
#include "settings/ProfileString.h"

namespace {

std::string cueFile(int keys) {
    std::string text = "[cue]\r\n";
    for (int i = 0; i < keys; ++i) {
        text += "Artist " + std::to_string(i) + " - Some Title Of A Song=1\r\n";
    }
    return text;
}

void BM_ProfileLookupLastKey(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const std::string contents = cueFile(keys);
    const std::string key = "artist " + std::to_string(keys - 1) + " - some title of a song";
    for (auto _ : state) {
        benchmark::DoNotOptimize(kelvor::ProfileLookup(contents, "cue", key, "", 255));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(contents.size()));
}
BENCHMARK(BM_ProfileLookupLastKey)->Arg(100)->Arg(10000);

void BM_ReadCueSettingLastKey(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    std::string folder =
        (std::filesystem::temp_directory_path() / "kelvor-settings-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    std::filesystem::create_directories(folder + "/CUE");
    std::ofstream(folder + "/CUE/cue.ini", std::ios::binary) << cueFile(keys);
    const std::string key = "Artist " + std::to_string(keys - 1) + " - Some Title Of A Song";
    for (auto _ : state) {
        benchmark::DoNotOptimize(kelvor::ReadCueSetting("cue", key, folder));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ReadCueSettingLastKey)->Arg(100)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
