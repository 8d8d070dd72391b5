// CRC-32, digests, RC4, modular exponentiation and the compressed format
// against zlib and OpenSSL, in one run, with the ratio of each pair.
#include "Base/Os/OsInit.h"
#include "BaseRuntimeBench.h"
#include "BenchRatio.h"

int main(int argc, char** argv) {
    BaseStaticInit();
    CrcBenchRegister();
    CryptBenchRegister();
    CompressBenchRegister();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CompressBenchPrintSizes();
    BenchRatioReporter reporter({"zlib", "OpenSSL"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    CryptBenchShutdown();
    return 0;
}
