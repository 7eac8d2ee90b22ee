#include "platform/WorkPool.h"

#include <algorithm>
#include <system_error>

namespace kelvor {

WorkPool::WorkPool(unsigned workers) {
    threads_.reserve(workers);
    try {
        for (unsigned t = 0; t < workers; ++t) threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
        // The workers started so far do the work; with none, the takers do.
    }
}

WorkPool::~WorkPool() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    posted_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

unsigned WorkPool::processorsWithin(unsigned least, unsigned most) {
    return std::clamp(std::thread::hardware_concurrency(), least, most);
}

void WorkPool::post(std::shared_ptr<Job> job) {
    if (threads_.empty()) return;  // run where its result is taken
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
        // A worker that is not waiting takes the job on its own; a woken one wakes the
        // next while jobs are left, so the submitter pays for one wake at most.
        wake = idle_ > 0 && queue_.size() == 1;
    }
    if (wake) posted_.notify_one();
}

namespace {

// The job's state goes from Waiting to `to`; false when another thread moved it first.
template <class Job, class State>
bool claim(Job& job, State to) {
    State waiting = State::Waiting;
    return job.state.compare_exchange_strong(waiting, to, std::memory_order_acq_rel);
}

}  // namespace

bool WorkPool::runHere(Job& job) {
    if (!claim(job, State::Running)) return false;
    job.run();
    job.state.store(State::Done, std::memory_order_release);
    job.state.notify_all();
    return true;
}

void WorkPool::finish(Job& job) {
    for (State s = job.state.load(std::memory_order_acquire); s != State::Done;
         s = job.state.load(std::memory_order_acquire))
        job.state.wait(s, std::memory_order_acquire);
}

void WorkPool::drop(Job& job) {
    if (claim(job, State::Dropped)) return;
    while (job.state.load(std::memory_order_acquire) == State::Running)
        job.state.wait(State::Running, std::memory_order_acquire);
}

void WorkPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        posted_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        --idle_;
        if (stopping_) return;
        std::shared_ptr<Job> job = std::move(queue_.front());
        queue_.pop_front();
        const bool more = !queue_.empty() && idle_ > 0;
        lock.unlock();
        if (more) posted_.notify_one();
        // A job that its taker runs, or that was dropped, is only let go of here.
        runHere(*job);
        job.reset();
        lock.lock();
    }
}

}  // namespace kelvor
