// The character summary record straight through the mission client's unpack:
// any bytes unpack or are refused, and what unpacks packs to a current record
// that unpacks, without an upgrade, to the same fields.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Fuzz/FuzzInit.h"
#include "Ov/Mission/MissionSummary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096)
        return 0;
    const std::vector<u8> bytes(data, data + size);  // exact length, so reads past it are caught
    MissionCharSummary summary;
    std::memset(&summary, 0xA5, sizeof(summary));
    bool upgraded = true;
    if (!MissionCliUnpackCharSummary(u32(bytes.size()), bytes.data(), &summary, &upgraded))
        return 0;
    if (summary.itemCount > MISSION_SUMMARY_ITEMS)
        __builtin_trap();
    // Entries past the count stay zero.
    for (u32 i = summary.itemCount; i < MISSION_SUMMARY_ITEMS; ++i)
        if (summary.itemIds[i] || summary.itemColors[i] || summary.itemThirds[i])
            __builtin_trap();
    std::vector<u8> packed;
    MissionCliPackCharSummary(summary, &packed);
    MissionCharSummary back;
    bool again = true;
    if (packed.size() != 37 + 5 * summary.itemCount ||
        !MissionCliUnpackCharSummary(u32(packed.size()), packed.data(), &back, &again) || again ||
        std::memcmp(&back, &summary, sizeof(summary)) != 0)
        __builtin_trap();
    return 0;
}
