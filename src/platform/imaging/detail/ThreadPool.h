#pragma once
#include <functional>

namespace imaging::detail {

// The engine's own pool: one thread per CPU the process may use (the
// caller being one of them). parallelFor runs fn(0..count-1)
// spread over the workers and the calling thread, and returns when all are
// done. Called from inside a worker it runs inline (no nested waiting).
// The first exception thrown by fn stops the job and is rethrown here.
class ThreadPool {
public:
    static ThreadPool& shared();
    // A small pool of its own (at most four threads with the caller) for
    // work that must not wait behind a render on the shared pool: frames
    // for the screen.
    static ThreadPool& interactive();
    int threadCount() const;
    void parallelFor(int count, const std::function<void(int)>& fn, int maxThreads = 0);

    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;
    ~ThreadPool();

private:
    // Background pools' workers yield to the main thread; an interactive
    // pool's workers help it finish a frame, so they keep its priority.
    ThreadPool(int workers, bool background);
    struct Impl;
    Impl* impl_;
};

}  // namespace imaging::detail
