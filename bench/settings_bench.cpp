// A single lookup reads and walks the whole file, so its cost grows with cue.ini; the
// scan reads the section once (ProfileSection) and pays one hash lookup per song, which
// should cost the same for 100 keys and for 10,000.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "settings/INIT.h"
#include "settings/ProfileString.h"
#include "support/TempDir.h"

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

void BM_ProfileSectionLastKey(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const kelvor::ProfileSection section(cueFile(keys), "cue");
    const std::string key = "artist " + std::to_string(keys - 1) + " - some title of a song";
    for (auto _ : state) {
        benchmark::DoNotOptimize(section.hasValue(key));
    }
}
BENCHMARK(BM_ProfileSectionLastKey)->Arg(100)->Arg(10000);

// A scan's batch: every song of a library looked up at once (hasValues), half of them
// in the section, in a scattered order.
void BM_ProfileSectionHasValues(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const kelvor::ProfileSection section(cueFile(keys), "cue");
    std::vector<std::string> owned;
    for (int i = 0; i < 2 * keys; ++i)
        owned.push_back("Artist " + std::to_string((i * 7919) % (2 * keys)) +
                        " - Some Title Of A Song");
    const std::vector<std::string_view> asked(owned.begin(), owned.end());
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        section.hasValues(asked, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(asked.size()));
}
BENCHMARK(BM_ProfileSectionHasValues)->Arg(1000)->Arg(100000);

void BM_ReadCueSettingLastKey(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const kelvor::test::TempDir temp;
    const std::string& folder = temp.path();
    temp.write("CUE/cue.ini", cueFile(keys));
    const std::string key = "Artist " + std::to_string(keys - 1) + " - Some Title Of A Song";
    for (auto _ : state) {
        benchmark::DoNotOptimize(kelvor::ReadCueSetting("cue", key, folder));
    }
}
BENCHMARK(BM_ReadCueSettingLastKey)->Arg(100)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
