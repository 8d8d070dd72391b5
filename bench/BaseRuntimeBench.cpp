// CRC-32, digests, RC4, modular exponentiation and the compressed format
// against zlib and OpenSSL, in one run. After the table, one line per pair
// gives the speed ratio, the library's CPU time over ours: above 1 means
// ours is faster.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Base/Os/OsInit.h"
#include "BaseRuntimeBench.h"

namespace {

const char* const s_libraries[] = {"zlib", "OpenSSL"};

// Collects each run's time per iteration to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                m_times[run.benchmark_name()] = run.GetAdjustedCPUTime();
                m_order.push_back(run.benchmark_name());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const {
        std::printf("\nRatio (library CPU time / Ov CPU time; >= 1 means Ov is as fast or faster):\n");
        for (const std::string& name : m_order) {
            const std::size_t at = name.find("/Ov");
            const double ours = m_times.at(name);
            if (at == std::string::npos || ours <= 0)
                continue;
            for (const char* library : s_libraries) {
                std::string other = name;
                other.replace(at + 1, 2, library);
                const auto ref = m_times.find(other);
                if (ref != m_times.end())
                    std::printf("  %-32s %-8s %6.3fx\n", name.c_str(), library, ref->second / ours);
            }
        }
    }

private:
    std::map<std::string, double> m_times;
    std::vector<std::string> m_order;
};

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    CrcBenchRegister();
    CryptBenchRegister();
    CompressBenchRegister();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CompressBenchPrintSizes();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    CryptBenchShutdown();
    return 0;
}
