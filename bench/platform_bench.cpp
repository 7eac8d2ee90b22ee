// The work pool's cost per job, for a reader ahead of the one thread that uses what it
// reads: 32,768 jobs submitted in order, their results taken in order, at most `ahead`
// of them waiting or running ahead of the one taken next.
//   InOrder/work:0      a job that does nothing: what the pool itself costs per job
//   InOrder/work:20000  a job of about 20 µs of arithmetic (a song's tag read from the
//                       page cache costs that order): how much of the workers' time
//                       comes back as speed
//   workers:0           every job run on the taking thread: the floor without threads
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/WorkPool.h"

namespace {

constexpr int kJobs = 32768;

// About `steps` dependent multiplications and additions, which no compiler folds.
std::uint64_t busy(std::uint64_t seed, std::int64_t steps) {
    std::uint64_t x = seed | 1;
    for (std::int64_t i = 0; i < steps; ++i) x = x * 6364136223846793005u + 1442695040888963407u;
    return x;
}

void BM_InOrder(benchmark::State& state) {
    const auto workers = static_cast<unsigned>(state.range(0));
    const auto ahead = static_cast<std::size_t>(state.range(1));
    const std::int64_t steps = state.range(2);
    kelvor::WorkPool pool(workers);
    for (auto _ : state) {
        kelvor::WorkPool::InOrder<std::uint64_t> results(pool, ahead);
        std::uint64_t sum = 0;
        int asked = 0;
        for (int taken = 0; taken < kJobs; ++taken) {
            while (asked < kJobs && !results.full())
                results.submit([k = asked++, steps] { return busy(k, steps); });
            sum += results.take();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}
BENCHMARK(BM_InOrder)
    ->ArgNames({"workers", "ahead", "work"})
    ->ArgsProduct({{0, 1, 4, 8}, {16, 64}, {0, 20000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
