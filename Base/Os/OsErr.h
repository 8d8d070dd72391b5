// Fatal errors: the single road for broken invariants of our own code.
// Bytes from outside never reach these; they are rejected with result codes.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Never returns. A null file stands for the reporter's own source path.
[[noreturn]] void ErrFatal(const char* message, const char* file, int line);

// Formats at most 256 characters and calls ErrFatal with no file and line 0.
[[noreturn]] void ErrFatalf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Assertions stay on in every build: their texts are part of the program's behaviour.
#define ASSERT(expr) ((expr) ? (void)0 : ErrFatal(#expr, __FILE__, __LINE__))
#define ASSERTMSG(expr, text) ((expr) ? (void)0 : ErrFatal(text, __FILE__, __LINE__))
