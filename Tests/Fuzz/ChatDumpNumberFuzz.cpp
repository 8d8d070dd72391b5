// The chat dump's number from any folder listing: the file names are the
// input's 16-bit units split at line feeds. The number is never one a listed
// "ovNNN.txt" holds, and 0 only when 1 to 999 are all taken.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Fuzz/FuzzInit.h"
#include "Ov/Chat/Chat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::u16string> names(1);
    for (size_t i = 0; i + 1 < size; i += 2) {
        const wchar unit = (wchar)(data[i] | data[i + 1] << 8);
        if (unit == u'\n')
            names.emplace_back();
        else
            names.back() += unit;
    }
    std::vector<const wchar*> pointers;
    for (const std::u16string& name : names)
        pointers.push_back(name.c_str());
    const u32 number = ChatDumpPickNumber(pointers.data(), (u32)pointers.size());
    if (number >= CHAT_DUMP_NUMBERS)
        __builtin_trap();
    std::vector<bool> taken(CHAT_DUMP_NUMBERS);
    for (const std::u16string& name : names) {
        char narrow[16];
        for (u32 n = 1; n < CHAT_DUMP_NUMBERS && name.size() == 9; ++n) {
            std::snprintf(narrow, sizeof(narrow), "ov%03u.txt", n);
            if (name == std::u16string(narrow, narrow + 9))
                taken[n] = true;
        }
    }
    if (number && taken[number])
        __builtin_trap();
    if (!number && names.size() < CHAT_DUMP_NUMBERS - 1)
        __builtin_trap();
    return 0;
}
