// Character summaries: any bytes decode or are refused with the defaults, and
// what decodes encodes to a record that decodes to the same fields.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Fuzz/FuzzInit.h"
#include "Ov/Ui/Char/UiChar.h"

namespace {

bool Same(const UiChSummary& a, const UiChSummary& b) {
    if (a.items.size() != b.items.size())
        return false;
    for (size_t i = 0; i < a.items.size(); ++i)
        if (a.items[i].compositeId != b.items[i].compositeId || a.items[i].color != b.items[i].color ||
            a.items[i].third != b.items[i].third)
            return false;
    return a.appearance == b.appearance && a.chapter == b.chapter && !std::memcmp(a.placeId, b.placeId, 16) &&
           a.level == b.level && a.map == b.map && a.tag == b.tag && a.pvp == b.pvp &&
           a.secondaryProfession == b.secondaryProfession && a.flagA == b.flagA && a.modeBit0 == b.modeBit0 &&
           a.modeBit3 == b.modeBit3 && a.modeBit1 == b.modeBit1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096)
        return 0;
    const std::vector<u8> bytes(data, data + size);  // exact length, so reads past it are caught
    UiChSummary summary;
    summary.level = 7;
    if (!summary.Decode((u32)bytes.size(), bytes.data(), nullptr)) {
        if (!Same(summary, UiChSummary{}))
            __builtin_trap();
        return 0;
    }
    if (summary.items.size() > 5)
        __builtin_trap();
    std::vector<u8> encoded;
    summary.Encode(&encoded);
    UiChSummary back;
    bool upgraded = true;
    if (encoded.size() > 64 || !back.Decode((u32)encoded.size(), encoded.data(), &upgraded) || upgraded ||
        !Same(back, summary))
        __builtin_trap();
    return 0;
}
