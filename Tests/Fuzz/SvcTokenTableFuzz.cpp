// Token tables scan running text from data files: match at every position
// of any UTF-16 text, and look every word up.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Base/Services/Services.h"
#include "Fuzz/FuzzInit.h"

namespace {
const TokenDef s_tags[] = {
    {u"<brx", 1}, {u"<br", 2}, {u"<b", 3}, {u"<img", 4}, {u"</font", (i32)0xC0000005}, {u"halign=", 6}, {u"=", 7},
    {u"{s}", 8},  {u"{sc}", 9}, {u"center", 10},
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CTokenTable s_table;
    static bool s_built = (s_table.Init(arrsize(s_tags), s_tags), true);
    (void)s_built;
    std::vector<wchar> text(size / 2 + 1, 0);
    for (size_t i = 0; i + 1 < size; i += 2)
        text[i / 2] = (wchar)(data[i] | data[i + 1] << 8);
    i32 value;
    for (const wchar* at = text.data(); *at; ++at) {
        const wchar* cursor = at;
        if (s_table.Match(&cursor, &value) && cursor <= at)
            __builtin_trap();
    }
    s_table.Find(text.data(), &value);
    return 0;
}
