#pragma once

#include <atomic>
#include <cassert>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace kelvor {

// A fixed set of worker threads: the only threads the program starts. A user hands it
// jobs through an InOrder queue of its own and takes their results in the order it
// submitted them, with a bounded number of jobs waiting or running ahead of the result
// it takes next (a reader ahead of the one thread that uses what it reads, say). A job
// that no worker has started by the time its result is taken runs on the taking thread
// instead, and so do the later ones of the same queue while a worker still runs it: a
// pool without workers (none asked for, or none the system would start) gives the same
// results in the same order on the caller's thread alone.
//
// The destructor joins every worker; each InOrder over the pool must end before it.
class WorkPool {
  public:
    // Starts `workers` threads, or as many of them as the system gives.
    explicit WorkPool(unsigned workers);
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // The workers running.
    unsigned workers() const { return static_cast<unsigned>(threads_.size()); }

    // The processors the system reports, held within [least, most].
    static unsigned processorsWithin(unsigned least, unsigned most);

    template <class Result>
    class InOrder;

  private:
    enum class State { Waiting, Running, Done, Dropped };
    struct Job {
        virtual ~Job() = default;
        virtual void run() noexcept = 0;
        std::atomic<State> state{State::Waiting};
    };

    void post(std::shared_ptr<Job> job);
    // Runs the job here when no worker has started it; false when one has.
    static bool runHere(Job& job);
    static bool done(const Job& job) {
        return job.state.load(std::memory_order_acquire) == State::Done;
    }
    // Waits for a job that a worker runs to end.
    static void finish(Job& job);
    // Keeps a job that no worker has started from running, else waits for it to end.
    static void drop(Job& job);
    void work();

    std::mutex mutex_;  // over the queue and the workers' wait
    std::condition_variable posted_;
    std::deque<std::shared_ptr<Job>> queue_;
    unsigned idle_ = 0;  // workers waiting on posted_
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// The jobs of one user of a pool, their results taken in the order they were submitted.
// At most `ahead` jobs wait, run or hold a result not taken yet. A job is any callable
// that gives a Result; one that throws gives its exception where its result is taken.
// Ending the queue drops the jobs that no worker has started and waits for the others,
// so no job outlives what it refers to.
template <class Result>
class WorkPool::InOrder {
  public:
    InOrder(WorkPool& pool, std::size_t ahead) : pool_(pool), ahead_(ahead < 1 ? 1 : ahead) {}
    ~InOrder() {
        for (const std::shared_ptr<Slot>& slot : slots_) pool_.drop(*slot);
    }
    InOrder(const InOrder&) = delete;
    InOrder& operator=(const InOrder&) = delete;

    // Whether `ahead` results are asked for and not taken: no job may be submitted then.
    bool full() const { return slots_.size() >= ahead_; }
    // The jobs submitted and not taken.
    std::size_t size() const { return slots_.size(); }
    bool empty() const { return slots_.empty(); }

    // Hands the pool the next job; the queue must not be full.
    template <class F>
    void submit(F&& job) {
        assert(!full());
        auto slot = std::make_shared<Bound<std::decay_t<F>>>(std::forward<F>(job));
        slots_.push_back(slot);
        pool_.post(std::move(slot));
    }

    // The result of the oldest job not taken, once it is there; the queue must not be
    // empty.
    Result take() {
        assert(!empty());
        const std::shared_ptr<Slot> slot = std::move(slots_.front());
        slots_.pop_front();
        if (!pool_.runHere(*slot)) {
            // While a worker runs it, the later jobs that no worker has started yet are
            // run here rather than waited beside.
            for (std::size_t i = 0; i < slots_.size() && !pool_.done(*slot); ++i)
                pool_.runHere(*slots_[i]);
            pool_.finish(*slot);
        }
        if (slot->error) std::rethrow_exception(slot->error);
        return std::move(*slot->result);
    }

  private:
    struct Slot : WorkPool::Job {
        std::optional<Result> result;
        std::exception_ptr error;
    };
    template <class F>
    struct Bound final : Slot {
        template <class G>
        explicit Bound(G&& g) : job(std::forward<G>(g)) {}
        void run() noexcept override {
            try {
                this->result.emplace(job());
            } catch (...) {
                this->error = std::current_exception();
            }
        }
        F job;
    };

    WorkPool& pool_;
    const std::size_t ahead_;
    std::deque<std::shared_ptr<Slot>> slots_;
};

}  // namespace kelvor
