// The runtime library's benchmarks: each part registers its pairs, named
// "<job>/Ov/<case>" for ours and "<job>/<library>/<case>" for the
// established library on the same inputs.
#pragma once

void CrcBenchRegister();
void CryptBenchRegister();
void CryptBenchShutdown();
void CompressBenchRegister();
void CompressBenchPrintSizes();
