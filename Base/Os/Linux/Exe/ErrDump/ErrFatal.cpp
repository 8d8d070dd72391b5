// Minimal fatal-error reporter until the crash reporter lands.
#include <cstdarg>
#include <cstdio>
#include <unistd.h>

#include "Base/Os/OsErr.h"

void ErrFatal(const char* message, const char* file, int line) {
    std::fprintf(stderr, "Assertion: %s\n%s(%d)\n", message ? message : "", file ? file : __FILE__, line);
    std::fflush(stderr);
    _exit(1);
}

void ErrFatalf(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    ErrFatal(text, nullptr, 0);
}
