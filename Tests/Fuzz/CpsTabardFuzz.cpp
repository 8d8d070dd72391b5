// Tabard records from any bytes drawn at both resolutions, with and without
// a team colour: values past their tables never reach an assertion.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlHandle.h"
#include "Fakes/FakeGrScene.h"
#include "Fuzz/FuzzInit.h"
#include "Ov/Composite/Private/CpsTabard.h"
#include "Ov/Composite/Private/CpsTexture.h"
#include "Ov/Guild/Cli/GuildCli.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const u32 resolution = data[0] & 1;
    const u32 teamColorId = data[1];
    GuildCape cape = {};
    const size_t bytes = size - 2 < sizeof(cape.values) ? size - 2 : sizeof(cape.values);
    for (size_t i = 0; i < bytes; ++i)
        cape.values[i / 4] |= (u32)data[2 + i] << (8 * (i % 4));
    // Without a record the team colour alone paints the cape.
    const GuildCape* tabard = bytes || !teamColorId ? &cape : nullptr;
    HGrTexture target = CompositeCreateTabardTexture(resolution);
    CompositeDrawTabard(target, resolution, teamColorId, tabard);
    HandleClose(target);
    CompositeCacheClear();
    FakeGrSceneClearLogs();
    return 0;
}
