// Walkers over blocks of NUL-separated strings (the name tables of model and
// map files), and a word copier.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// The string at *cursor when its terminator lies before end (a byte address),
// moving *cursor past the terminator; null (cursor unchanged) otherwise.
const wchar* StrListNext(const wchar** cursor, const void* end);
const char* StrListNextA(const char** cursor, const void* end);

// Copies count 32-bit words, first to last.
void MemCopyWords(u32* dst, const u32* src, u32 count);
