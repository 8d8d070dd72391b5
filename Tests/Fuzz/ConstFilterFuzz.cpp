// Chat word list: any bytes are taken or refused without harm, and masking
// with whatever tree is in use never changes the length or the spaces.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Fuzz/FuzzInit.h"
#include "Net/Const/ConstFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 20)
        return 0;
    ConstFilterLoad(data, (u32)size);

    // The same bytes as text make words of the list likely to appear.
    std::vector<wchar> text;
    for (size_t i = 0; i + 1 < size && text.size() < 512; i += 2) {
        const wchar ch = (wchar)(data[i] | (data[i + 1] << 8));
        text.push_back(ch ? ch : ' ');
    }
    text.push_back(0);
    for (unsigned level = 0; level <= FILTER_LEVELS + 1; ++level) {
        std::vector<wchar> copy = text;
        ConstFilterChatApply(copy.data(), level);
        for (size_t i = 0; i < text.size(); ++i) {
            if ((text[i] == ' ') != (copy[i] == ' ') || (!text[i]) != (!copy[i]))
                __builtin_trap();
            if (copy[i] != text[i] && copy[i] != '-')
                __builtin_trap();
        }
    }
    return 0;
}
