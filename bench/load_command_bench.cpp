// `kelvor load LIST` where every one of the list's N lines names a missing file: each
// costs one existence test and one message on standard error, and nothing else. Times
// N = 12,500 to 200,000 (doubling) and fits the cost to N: the fit must be linear, and
// the report gives the cost per line, so 100,000 lines cost what 10,000 cost ten times.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "cli/Cli.h"
#include "support/TempDir.h"

namespace {

using namespace kelvor;

// The message lines counted as they are written, nothing kept.
class CountingBuffer final : public std::streambuf {
  public:
    long lines = 0;

  protected:
    int_type overflow(int_type c) override {
        if (c == '\n') ++lines;
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize i = 0; i < n; ++i)
            if (s[i] == '\n') ++lines;
        return n;
    }
};

void BM_LoadMissingLines(benchmark::State& state) {
    const long n = state.range(0);
    const test::TempDir dir;
    std::string lines;
    for (long k = 0; k < n; ++k) lines += "/nowhere/Rock/song " + std::to_string(k) + ".mp3\r\n";
    const std::string list = dir.write("missing.kvl", lines);
    for (auto _ : state) {
        CountingBuffer outBuffer, errBuffer;
        std::ostream out(&outBuffer), err(&errBuffer);
        const int code = cli::runCommand("load", {list}, cli::Console{out, err, dir.path()});
        if (code != 1 || errBuffer.lines != n) state.SkipWithError("not one message per line");
    }
    state.SetComplexityN(n);
    state.counters["per_line"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadMissingLines)
    ->Arg(12'500)
    ->Arg(25'000)
    ->Arg(50'000)
    ->Arg(100'000)
    ->Arg(200'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
