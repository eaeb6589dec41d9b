// The repaint's helper threads are shared and woken per job: every job must
// run each of its parts exactly once and return, however jobs follow each
// other, whoever asks for them and whatever the helpers were doing.
#include "app/design/view/ArtboardCompose.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Runs `jobs` jobs of varying size and thread count; counts the parts each ran.
int jobsRunWrong(int jobs, unsigned seed) {
    int wrong = 0;
    for (int j = 0; j < jobs; ++j) {
        seed = seed * 1103515245u + 12345u;
        const int count = int(seed >> 16) % 40;
        const int threads = 1 + int(seed >> 8) % 8;
        std::vector<std::atomic<int>> runs(size_t(count) + 1);
        ArtboardCompose::inParallel(count, threads, [&](int i) {
            runs[size_t(i)].fetch_add(1);
            // A job asked for inside a job runs on its caller.
            if (i == 0 && count > 1)
                ArtboardCompose::inParallel(3, threads, [&](int) { runs[size_t(count)].fetch_add(1); });
        });
        for (int i = 0; i < count; ++i) wrong += runs[size_t(i)].load() != 1;
        wrong += runs[size_t(count)].load() != (count > 1 ? 3 : 0);
    }
    return wrong;
}

TEST(ArtboardHelpers, JobsInQuickSuccessionFromSeveralThreadsRunEachPartOnce) {
    // Quick jobs back to back catch helpers woken late, into a job that is over.
    EXPECT_EQ(jobsRunWrong(3000, 7), 0);
    // Jobs asked for from several threads at once are taken one at a time.
    std::vector<int> wrong(3, -1);
    std::vector<std::thread> askers;
    for (int t = 0; t < 3; ++t) askers.emplace_back([&, t] { wrong[size_t(t)] = jobsRunWrong(1000, 100 + t); });
    for (std::thread& a : askers) a.join();
    EXPECT_EQ(wrong, std::vector<int>(3, 0));
    // After a pause long enough for every helper to sleep, they wake for the next job.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(jobsRunWrong(200, 11), 0);
}

}  // namespace
