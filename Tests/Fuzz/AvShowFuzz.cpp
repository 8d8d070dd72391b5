// The character client's reports handed to the agent views with any kind,
// words and floats, for the two agents with or without views, agent 0 and
// unknown agents, between frames. Nothing asserts.
#include <cstddef>
#include <cstdint>

#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlHandle.h"
#include "Fuzz/AvViewFuzz.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"

namespace {

constexpr u32 OTHER_AGENTS[] = {0, 9};

u32 Agent(AvFuzzReader& r) {
    const u32 pick = r.Byte() & 3;
    return pick < 2 ? AV_FUZZ_AGENTS[pick] : OTHER_AGENTS[pick - 2];
}

// Mostly small words (kinds, slots, agents), sometimes any.
AvValues Values(AvFuzzReader& r) {
    AvValues values;
    for (u32& word : values.words)
        word = r.Small(64);
    for (float& f : values.floats) {
        const u32 kind = r.Byte();
        f = kind < 224 ? ((float)kind - 112.0f) / 64.0f : r.AnyFloat();
    }
    return values;
}

void Frame(float seconds) {
    TGrowArray<HGrModel> models;
    AvUpdate(seconds);
    AvRender(seconds, &models, nullptr, nullptr);
    for (HGrModel model : models)
        HandleClose(model);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzLogBudget budget;
    AvFuzzResetFakes();
    AvFuzzStartWorld();
    AvFuzzReader r{data, data + size};
    while (r.More()) {
        const u32 op = r.Byte() % 8;
        switch (op) {
        case 0:
            Frame((float)r.Byte() / 64.0f);
            break;
        case 1: {
            const u32 agent = AV_FUZZ_AGENTS[r.Byte() & 1];
            if (ManagerFindChar(agent))
                AvCharDestroy(agent);
            else
                AvCharCreate(agent, 0);
            break;
        }
        default: {
            const u32 agent = Agent(r);
            const EAvShow kind = (EAvShow)(r.Byte() % AV_SHOWS);
            AvShow(agent, kind, Values(r));
            break;
        }
        }
    }
    for (int i = 0; i < 8; ++i)
        Frame(0.5f);
    AvShutdown();
    return 0;
}
