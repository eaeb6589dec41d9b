/*
 * Runs one job at a time of the form fn(0...count-1) over fixed worker threads plus the calling
 * thread. parallelFor publishes the job under m, bumps generation and wakes the workers. Those
 * with an index below allowed claim indices from the shared atomic counter next alongside the
 * caller, which then waits until active falls to zero. The first exception is kept, ends the
 * handing out of indices and is rethrown to the caller. The thread-local flag turns nested calls
 * into plain loops.
 */
#include "platform/imaging/detail/ThreadPool.h"

#include "platform/system/ThreadPriority.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <sched.h>
#include <thread>
#include <vector>

namespace imaging::detail {

namespace {
// True on worker threads for their whole life, and on a caller while it runs items, so a nested
// parallelFor runs inline instead of waiting on workers busy with the outer job.
thread_local bool tInsideJob = false;

// The CPUs this process may run on (taskset, cgroup cpusets), not the
// machine's: more workers than that only take turns.
int usableCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    return std::max(1, int(std::thread::hardware_concurrency()));
}
}  // namespace

struct ThreadPool::Impl {
    std::vector<std::thread> workers;
    std::mutex submit;  // one job at a time
    std::mutex m;
    std::condition_variable wake, finished;
    const std::function<void(int)>* fn = nullptr;
    int count = 0;
    int allowed = 0;  // workers that may join the current job
    std::atomic<int> next{0};
    int active = 0;
    std::uint64_t generation = 0;
    bool stop = false;

    std::exception_ptr error;  // first failure of the current job

    void runItems() {
        // fetch_add gives each index to at most one thread; once next passes count, every thread
        // leaves the loop.
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            try {
                (*fn)(i);
            } catch (...) {
                std::lock_guard lk(m);
                if (!error) error = std::current_exception();
                next = count;  // stop handing out work
            }
        }
    }

    void workerLoop(int index, bool background) {
        tInsideJob = true;
        if (background) ThreadPriority::becomeBackground();
        // The last generation this worker has answered; comparing it with generation keeps a
        // spurious wakeup from running the same job twice.
        std::uint64_t seen = 0;
        std::unique_lock lk(m);
        for (;;) {
            wake.wait(lk, [&] { return stop || generation != seen; });
            if (stop) return;
            seen = generation;
            if (index >= allowed) continue;
            ++active;
            lk.unlock();
            runItems();
            lk.lock();
            if (--active == 0) finished.notify_all();
        }
    }
};

ThreadPool::ThreadPool(int workers, bool background) : impl_(new Impl) {
    for (int i = 0; i < workers; ++i)
        impl_->workers.emplace_back([this, i, background] { impl_->workerLoop(i, background); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lk(impl_->m);
        impl_->stop = true;
    }
    impl_->wake.notify_all();
    for (auto& t : impl_->workers) t.join();
    delete impl_;
}

ThreadPool& ThreadPool::shared() {
    // With one usable CPU this pool has no workers, and every job runs inline on the caller.
    static ThreadPool pool(usableCpus() - 1, true);
    return pool;
}

ThreadPool& ThreadPool::interactive() {
    static ThreadPool pool(std::min(usableCpus(), 4) - 1, false);
    return pool;
}

int ThreadPool::threadCount() const { return int(impl_->workers.size()) + 1; }

void ThreadPool::parallelFor(int count, const std::function<void(int)>& fn, int maxThreads) {
    if (count <= 0) return;
    if (count == 1 || tInsideJob || maxThreads == 1 || impl_->workers.empty()) {
        for (int i = 0; i < count; ++i) fn(i);
        return;
    }
    std::lock_guard submitLock(impl_->submit);
    // Example: eight workers, count 3 and maxThreads 0 give two helpers, so the caller and two
    // workers share three items.
    const int helpers = std::min<int>({int(impl_->workers.size()), count - 1,
                                       maxThreads > 0 ? maxThreads - 1 : int(impl_->workers.size())});
    {
        std::lock_guard lk(impl_->m);
        impl_->fn = &fn;
        impl_->count = count;
        impl_->allowed = helpers;
        impl_->next = 0;
        impl_->error = nullptr;
        ++impl_->generation;
    }
    impl_->wake.notify_all();
    tInsideJob = true;
    impl_->runItems();
    tInsideJob = false;
    std::unique_lock lk(impl_->m);
    impl_->finished.wait(lk, [&] { return impl_->active == 0; });
    // Workers that woke late must not pick up this finished job.
    impl_->allowed = 0;
    impl_->fn = nullptr;
    if (impl_->error) {
        std::exception_ptr e = impl_->error;
        impl_->error = nullptr;
        lk.unlock();
        std::rethrow_exception(e);
    }
}

}  // namespace imaging::detail
