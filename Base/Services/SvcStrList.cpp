#include "Base/Services/SvcStrList.h"

#include <cstdint>
#include <cstring>

#include "Base/Os/OsErr.h"

const wchar* StrListNext(const wchar** cursor, const void* end) {
    ASSERT(cursor && *cursor);
    const std::uintptr_t from = (std::uintptr_t)*cursor;
    const std::uintptr_t to = (std::uintptr_t)end;
    if (to <= from)
        return nullptr;
    // Whole units before end only; tables in files need not be aligned.
    const std::uintptr_t units = (to - from) / sizeof(wchar);
    const u8* p = (const u8*)*cursor;
    for (std::uintptr_t i = 0; i < units; ++i, p += sizeof(wchar)) {
        wchar ch;
        std::memcpy(&ch, p, sizeof(ch));
        if (!ch) {
            const wchar* str = *cursor;
            *cursor = (const wchar*)(p + sizeof(wchar));
            return str;
        }
    }
    return nullptr;
}

const char* StrListNextA(const char** cursor, const void* end) {
    ASSERT(cursor && *cursor);
    const char* last = (const char*)end;
    if ((std::uintptr_t)last <= (std::uintptr_t)*cursor)
        return nullptr;
    const void* term = std::memchr(*cursor, 0, (std::size_t)(last - *cursor));
    if (!term)
        return nullptr;
    const char* str = *cursor;
    *cursor = (const char*)term + 1;
    return str;
}

void MemCopyWords(u32* dst, const u32* src, u32 count) {
    for (u32 i = 0; i < count; ++i)
        dst[i] = src[i];
}
