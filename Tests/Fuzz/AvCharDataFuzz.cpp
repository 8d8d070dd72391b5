// The character data store driven by any bytes, as the character client's
// reports reach it: agent ids and stat indexes in and out of range, any
// values, rates and statuses, and frame steps. Nothing asserts, out-of-range
// reports leave a log line each, and the store empties at the end.
#include <cstddef>
#include <cstdint>

#include "Base/Os/OsInit.h"
#include "Fuzz/AvViewFuzz.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"
#include "Ov/AgentView/Private/AvCharData.h"

namespace {

struct Reader : AvFuzzReader {
    // Mostly a few agents, sometimes any id.
    u32 Agent() { return Small(8); }
    // Mostly fractions, sometimes any bit pattern.
    float Value()
    {
        const u32 kind = Byte();
        return kind < 192 ? (float)(i32)(kind % 64 - 32) / 16.0f : AnyFloat();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzLogBudget budget;
    Reader in = {{data, data + size}};
    while (in.More()) {
        const u32 op = in.Byte() % 18;
        const u32 agent = in.Agent();
        switch (op) {
        case 0: AvCharDataSetGuild(agent, in.Word()); break;
        case 1: AvCharDataSetLevel(agent, in.Byte()); break;
        case 2: AvCharDataSetProfessions(agent, in.Byte(), in.Byte()); break;
        case 3: AvCharDataSetTeamColor(agent, in.Byte()); break;
        case 4: AvCharDataSetPose(agent, in.Byte()); break;
        case 5: AvCharDataSetMax(agent, in.Byte() % 4, in.Word()); break;
        case 6: AvCharDataSetValueRate(agent, in.Byte() % 4, in.Value()); break;
        case 7: AvCharDataSetCap(agent, in.Byte() % 4, in.Value(), in.Value()); break;
        case 8: AvCharDataSetValue(agent, in.Byte() % 4, in.Value()); break;
        case 9: AvCharDataChangeStat(agent, in.Byte() % 4, in.Value(), in.Byte()); break;
        case 10: AvCharDataChangeHealth(agent, in.Value(), in.Byte()); break;
        case 11: AvCharDataChangeEnergy(agent, in.Byte() % 3, in.Value()); break;
        case 12: AvCharDataSetStatus(agent, in.Word(), in.Byte() & 1); break;
        case 13: AvCharDataChangeStatus(agent, in.Word(), in.Byte() & 1); break;
        case 14: AvCharDataReset(agent); break;
        case 15: AvCharDataUpdateAll(in.Value()); break;
        case 16: {
            AvCharStatInfo info;
            AvCharDataGetStat(agent, in.Byte() % 4, &info);
            break;
        }
        default:
            if (IAgentView::CCharData* record = AvCharDataGet(agent))
                AvCharStatSetMax(&record->stats[in.Byte() % AV_CHAR_STATS], in.Word());
            break;
        }
    }
    AvCharDataShutdown();
    return 0;
}
