// Included once by each fuzz target after the header that declares its
// start-up function: runs it before the first input, as the program does.
#pragma once

#include <initializer_list>
#include <csignal>
#include <cstddef>
#include <cstdint>

#include "Base/Os/OsErr.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    OV_FUZZ_INIT();
    // The program's crash reporter ends the process itself; the fuzzer must
    // see the signal instead, to report the fault and keep the input.
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP})
        std::signal(sig, SIG_DFL);
    ErrSetAbortOnFatal(true);
    return 0;
}
