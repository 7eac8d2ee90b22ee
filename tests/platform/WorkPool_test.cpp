#include "platform/WorkPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <latch>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kelvor::test {
namespace {

// With no worker, one or several, every job runs once and its result comes back in the
// order asked, and no more than the window's jobs are ever started ahead of what was
// taken; without workers they all run on the caller's thread.
TEST(WorkPool, ResultsComeInTheOrderAskedWithinTheWindow) {
    for (const unsigned workers : {0u, 1u, 3u, 8u})
        for (const std::size_t ahead : {std::size_t{1}, std::size_t{4}, std::size_t{64}}) {
            WorkPool pool(workers);
            ASSERT_EQ(pool.workers(), workers);
            constexpr int kJobs = 500;
            std::atomic<int> started{0}, mostAhead{0};
            std::atomic<bool> elsewhere{false};
            std::atomic<int> taken{0};
            const std::thread::id caller = std::this_thread::get_id();
            {
                WorkPool::InOrder<int> results(pool, ahead);
                int asked = 0;
                while (taken < kJobs) {
                    while (asked < kJobs && !results.full())
                        results.submit([&, k = asked++] {
                            const int before = started.fetch_add(1) - taken;
                            for (int m = mostAhead; before + 1 > m;)
                                if (mostAhead.compare_exchange_weak(m, before + 1)) break;
                            if (std::this_thread::get_id() != caller) elsewhere = true;
                            return k * 3;
                        });
                    EXPECT_LE(results.size(), ahead);
                    ASSERT_EQ(results.take(), taken.load() * 3) << workers << " workers";
                    ++taken;
                }
                EXPECT_TRUE(results.empty());
            }
            EXPECT_EQ(started, kJobs);
            EXPECT_LE(mostAhead, static_cast<int>(ahead)) << workers << " workers";
            if (workers == 0) {
                EXPECT_FALSE(elsewhere);
            }
        }
}

// A later job that ends first waits for the earlier one: the first job ends only once
// the second has run.
TEST(WorkPool, ALaterJobThatEndsFirstIsTakenSecond) {
    WorkPool pool(2);
    ASSERT_EQ(pool.workers(), 2u);
    std::latch secondRan(1);
    WorkPool::InOrder<int> results(pool, 2);
    results.submit([&secondRan] {
        secondRan.wait();
        return 1;
    });
    results.submit([&secondRan] {
        secondRan.count_down();
        return 2;
    });
    EXPECT_EQ(results.take(), 1);
    EXPECT_EQ(results.take(), 2);
}

// A job may be any callable, move-only ones and move-only results included; one that
// throws gives its exception where its result is taken, and the jobs after it go on.
TEST(WorkPool, AJobsExceptionComesWhereItsResultIsTaken) {
    for (const unsigned workers : {0u, 2u}) {
        WorkPool pool(workers);
        WorkPool::InOrder<std::unique_ptr<int>> results(pool, 3);
        results.submit([owned = std::make_unique<int>(7)]() mutable { return std::move(owned); });
        results.submit([]() -> std::unique_ptr<int> { throw std::runtime_error("no"); });
        results.submit([] { return std::make_unique<int>(9); });
        EXPECT_EQ(*results.take(), 7);
        EXPECT_THROW(results.take(), std::runtime_error);
        EXPECT_EQ(*results.take(), 9);
    }
}

// A queue that ends with results not taken never starts the jobs still waiting and
// waits for those running, so none outlives what it refers to.
TEST(WorkPool, EndingAQueueDropsWaitingJobsAndWaitsForRunningOnes) {
    for (const unsigned workers : {0u, 1u, 4u}) {
        WorkPool pool(workers);
        std::atomic<int> started{0}, ended{0};
        {
            WorkPool::InOrder<int> results(pool, 100);
            for (int k = 0; k < 100; ++k)
                results.submit([&started, &ended, k] {
                    ++started;
                    volatile int spin = 0;
                    for (int i = 0; i < 10000; ++i) spin = spin + i;
                    ++ended;
                    return k;
                });
            EXPECT_EQ(results.take(), 0);
        }
        EXPECT_EQ(started.load(), ended.load()) << workers << " workers";
        if (workers == 0) {
            EXPECT_EQ(started, 1);
        }
        // The pool still serves a new queue.
        WorkPool::InOrder<int> again(pool, 1);
        again.submit([] { return 5; });
        EXPECT_EQ(again.take(), 5);
    }
}

}  // namespace
}  // namespace kelvor::test
