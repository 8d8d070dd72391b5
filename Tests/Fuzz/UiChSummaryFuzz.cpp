// Character summaries: any bytes decode or are refused with the defaults, and
// what decodes encodes to a record that decodes to the same fields.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Fuzz/FuzzInit.h"
#include "Ov/Ui/CharSummary/UiChSummary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096)
        return 0;
    const std::vector<u8> bytes(data, data + size);  // exact length, so reads past it are caught
    UiChSummary summary;
    summary.level = 7;
    if (!summary.Decode((u32)bytes.size(), bytes.data(), nullptr)) {
        if (summary != UiChSummary{})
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
        back != summary)
        __builtin_trap();
    return 0;
}
