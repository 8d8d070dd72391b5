// The running process as the system reports it: its arguments and whether a
// debugger traces it.
#include <cstdio>
#include <cstring>

#include "Base/Os/OsMem.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlStr.h"

// Reads what the kernel publishes under /proc/self: the argument block comes back whole in a heap
// buffer that the caller frees, its length in *bytes, and the tracer's pid is reduced to a yes or
// no.
char* OsGetProcessArgs(std::size_t* bytes) {
    std::size_t got = 0, alloc = 4096;
    char* args = static_cast<char*>(MEMALLOC(alloc, 0));
    if (std::FILE* file = std::fopen("/proc/self/cmdline", "rbe")) {
        for (;;) {
            got += std::fread(args + got, 1, alloc - got, file);
            // A short read means the end; a full buffer, as at exactly 4096 bytes, doubles and
            // reads on.
            if (got < alloc)
                break;
            alloc *= 2;
            args = static_cast<char*>(MEMREALLOC(args, alloc, 0));
        }
        std::fclose(file);
    }
    *bytes = got;
    return args;
}

bool OsIsDebuggerPresent() {
    std::FILE* file = std::fopen("/proc/self/status", "re");
    if (!file)
        return false;
    char line[256];
    bool traced = false;
    while (std::fgets(line, sizeof(line), file)) {
        if (!std::strncmp(line, "TracerPid:", 10)) {
            traced = StrToIntA(line + 10, nullptr, 10) != 0;
            break;
        }
    }
    std::fclose(file);
    return traced;
}
