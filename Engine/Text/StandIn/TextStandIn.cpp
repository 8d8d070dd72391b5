// Stand-in for the text engine until it is built: there are no string files
// to decode from, so a decoding never completes and cancelling has nothing to do.
#include "Engine/Text/Text.h"

#include <atomic>

void TextDecodeAsync(const wchar* codedString, TextDecodeFunc resultFunc, void*) {
    ASSERTMSG(codedString, "codedString");
    ASSERTMSG(resultFunc, "resultFunc");
}

void TextDecodeCancel(TextDecodeFunc, void*) {}

// The program has one text context, the game's.
void TextSetStringTable(u32 count, const wchar* const* table) {
    static std::atomic<u32> s_count;
    ASSERT(table || !count);
    u32 expected = 0;
    ASSERTMSG(s_count.compare_exchange_strong(expected, count) || expected == count,
              "!context->strCount || (context->strCount == count)");
}

// Nothing to register: the stand-in keeps no text context.
void TextStaticInit() {}
