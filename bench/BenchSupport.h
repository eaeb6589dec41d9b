#pragma once
// Shared by the benchmark programs that compare us with libvips side by side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// Other work on a shared machine makes single runs noisy: each benchmark is
// repeated and the ratios use the fastest repetition of each side.
#define QUILMAR_BENCH(fn)                                                                            \
    BENCHMARK(fn)                                                                                    \
        ->Unit(benchmark::kMillisecond)                                                              \
        ->UseRealTime()                                                                              \
        ->MinTime(0.5)                                                                               \
        ->Repetitions(5)                                                                             \
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })

// Keeps the fastest repetition of each benchmark, for the printed ratios.
class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min")
                ms[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};
