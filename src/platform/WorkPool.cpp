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
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    posted_.notify_one();
}

void WorkPool::finish(Job& job) {
    std::unique_lock lock(mutex_);
    if (job.state == State::Waiting) {
        job.state = State::Running;
        lock.unlock();
        job.run();
        lock.lock();
        job.state = State::Done;
        return;
    }
    ended_.wait(lock, [&job] { return job.state == State::Done; });
}

void WorkPool::drop(Job& job) {
    std::unique_lock lock(mutex_);
    if (job.state == State::Waiting)
        job.state = State::Dropped;
    else
        ended_.wait(lock, [&job] { return job.state != State::Running; });
}

void WorkPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        posted_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        std::shared_ptr<Job> job = std::move(queue_.front());
        queue_.pop_front();
        // A job that its taker runs, or that was dropped, is only let go of here.
        if (job->state == State::Waiting) {
            job->state = State::Running;
            lock.unlock();
            job->run();
            lock.lock();
            job->state = State::Done;
            ended_.notify_all();
        }
        // What the job holds is let go of outside the lock.
        lock.unlock();
        job.reset();
        lock.lock();
    }
}

}  // namespace kelvor
