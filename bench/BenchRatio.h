// After the usual table, the speed ratio of each pair of runs named
// "<job>/Ov..." and "<job>/<library>...": the library's CPU time over ours
// (the medians when runs are repeated), so that above 1 means ours is faster.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

class BenchRatioReporter : public benchmark::ConsoleReporter {
public:
    // realTime: compare wall-clock times, for jobs that wait for the disk.
    explicit BenchRatioReporter(std::initializer_list<const char*> libraries, bool realTime = false)
        : m_libraries(libraries.begin(), libraries.end()), m_realTime(realTime) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.str();
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median && (run.run_type != Run::RT_Iteration || m_medians.count(name)))
                continue;
            if (!m_times.count(name))
                m_order.push_back(name);
            m_times[name] = m_realTime ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            if (median)
                m_medians.insert(name);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        std::printf("\nRatio (library %s time / Ov %s time; >= 1 means Ov is as fast or faster):\n",
                    m_realTime ? "real" : "CPU", m_realTime ? "real" : "CPU");
        for (const std::string& name : m_order) {
            const std::size_t at = name.find("/Ov");
            const auto ours = m_times.find(name);
            if (at == std::string::npos || ours == m_times.end() || ours->second <= 0)
                continue;
            for (const std::string& library : m_libraries) {
                std::string other = name;
                other.replace(at + 1, 2, library);
                const auto ref = m_times.find(other);
                if (ref != m_times.end())
                    std::printf("  %-32s vs %-10s %7.3fx\n", name.c_str(), library.c_str(), ref->second / ours->second);
            }
        }
    }

private:
    std::vector<std::string> m_libraries;
    bool m_realTime;
    std::map<std::string, double> m_times;
    std::set<std::string> m_medians;
    std::vector<std::string> m_order;  // first-run order, for the ratio lines
};

// The main of a comparing benchmark: runs what the command line asks for
// through the reporter, then prints the ratios.
inline int BenchRatioMain(int argc, char** argv, BenchRatioReporter reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
