// Included once by each fuzz target after the header that declares its
// start-up function: runs it before the first input, as the program does.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    OV_FUZZ_INIT();
    return 0;
}
