#pragma once
// Shared by the benchmark programs that compare us with libvips side by side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sched.h>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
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
    // Colour codes only on a terminal: written to a file they would stand
    // before the next line and hide the "ratio" lines from a line search.
    Collector() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    std::map<std::string, double> ms;
    // Every benchmark that ran, with or without its fastest repetition.
    std::set<std::string> ran;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            ran.insert(r.run_name.function_name);
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min")
                ms[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// The first line of a run: the processor and its vector extensions, so every
// figure says where it was measured.
inline void printProcessorLine() {
    std::string model = "unknown processor";
    std::ifstream info("/proc/cpuinfo");
    for (std::string line; std::getline(info, line);)
        if (line.rfind("model name", 0) == 0) {
            model = line.substr(line.find(':') + 2);
            break;
        }
    std::string ext;
    auto add = [&](bool has, const char* name) {
        if (has) ext += std::string(ext.empty() ? "" : " ") + name;
    };
    __builtin_cpu_init();
    add(__builtin_cpu_supports("sse4.2"), "sse4.2");
    add(__builtin_cpu_supports("avx"), "avx");
    add(__builtin_cpu_supports("avx2"), "avx2");
    add(__builtin_cpu_supports("fma"), "fma");
    add(__builtin_cpu_supports("avx512f"), "avx512f");
    add(__builtin_cpu_supports("avx512bw"), "avx512bw");
    add(__builtin_cpu_supports("avx512vl"), "avx512vl");
    // The CPUs this run may use (taskset narrows them), of the machine's.
    int usable = int(std::thread::hardware_concurrency());
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) usable = CPU_COUNT(&set);
    std::printf("processor: %s; %d of %d CPUs; vector extensions: %s\n", model.c_str(), usable,
                int(std::thread::hardware_concurrency()), ext.empty() ? "none" : ext.c_str());
    std::fflush(stdout);
}
