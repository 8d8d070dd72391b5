// Emotes, dances, cheers, sequence effects and pick-ups with any arguments
// the server may send, on characters of any class profession, with effect
// files that load late or never, voices, footsteps and views destroyed and
// made again. Nothing asserts, and once the views are gone no dancer and no
// waiting effect is left.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlFile.h"
#include "Fuzz/AvViewFuzz.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"
#include "Ov/AgentView/Private/AvCharEmote.h"
#include "Ov/AgentView/Private/AvCharQueue.h"
#include "Ov/AgentView/Private/AvCharVoice.h"
#include "Ov/AgentView/Private/AvTrigger.h"

namespace {

constexpr u32 CLASS_BASE = 0x20000100;
// Files the handlers ask for; some of them load late.
constexpr u32 FILES[] = {193187, 193192, 352171, 143808, 344825, 9167, 9190};

struct Reader : AvFuzzReader {
    u32 Value() { return Small(24); }
};

// A view of a class with any profession byte, appearance and flags.
void MakeView(u32 agent, Reader& r) {
    const u32 classId = CLASS_BASE + agent;
    FakeCharCliGet().classes[classId] = {1000, 0, 0, r.Word(), r.Byte() & 0x30 ? 0x20u : 0u, r.Value(), 5, 0};
    if (CAvChar* view = AvCharCreateView(agent, classId, 0))
        view->m_dataVisible.primaryProfession = (u8)r.Value();
}

// Emote sequences the model has, and any other.
u32 Sequence(Reader& r) {
    switch (r.Byte() % 4) {
    case 0: return AV_SEQ_DANCE;
    case 1: return 0x51000001;
    case 2: return 0x4EF90442;
    default: return r.Word();
    }
}

void QueueAction(CAvChar* v, Reader& r) {
    switch (r.Byte() % 5) {
    case 0: AvCharQueueEmote(v, Sequence(r), r.Value(), r.Byte() & 0x1F); break;
    case 1: AvCharQueueCheer(v, r.Value(), r.Word()); break;
    case 2: AvCharQueueSequenceBurst(v, Sequence(r), r.Word()); break;
    case 3: AvCharQueueSequenceCount(v, Sequence(r), r.Word()); break;
    default: AvCharQueuePickUp(v, r.Value()); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzLogBudget budget;
    AvFuzzResetFakes();
    FakeModelGet().sequences = {{AV_SEQ_DANCE, {1.0f}}, {0x51000001, {0.5f}}, {0x4EF90442, {0.5f}}};
    FakeModelGet().events[0] = {{1, 0.25f}};
    AvFuzzStartWorld();

    Reader r = {{data, data + size}};
    MakeView(AV_FUZZ_AGENTS[0], r);
    MakeView(AV_FUZZ_AGENTS[1], r);
    for (u32 ops = 0; r.More() && ops < 2048; ++ops) {
        switch (r.Byte() % 12) {
        case 0:
        case 1:
        case 2:
            if (CAvChar* v = AvFuzzView(r)) {
                QueueAction(v, r);
                AvCharProcessActions(v);
            }
            break;
        case 3:
            if (CAvChar* v = AvFuzzView(r))
                AvCharAttachEffectFile(v, r.Byte() & 1 ? FILES[r.Byte() % std::size(FILES)] : r.Word(), r.Value());
            break;
        case 4: {
            // A file starts or stops loading.
            const u32 file = FILES[r.Byte() % std::size(FILES)];
            std::vector<u32>& loading = FakeModelGet().loadingFiles;
            if (r.Byte() & 1)
                loading.push_back(file);
            else
                loading.clear();
            break;
        }
        case 5:
            if (CAvChar* v = AvFuzzView(r))
                AvCharPlayVoice(v, u"voice", r.Word());
            break;
        case 6:
            FakeSoundGet().soundsEnded = r.Byte() & 1;
            FakeSoundGet().level = (float)r.Byte() / 64.0f;
            break;
        case 7:
            if (CAvChar* v = AvFuzzView(r)) {
                v->m_charFlags ^= r.Byte() & (AV_CHAR_FLAG_IN_WATER | AV_CHAR_FLAG_DEEP_WATER | AV_CHAR_FLAG_FOLLOWED);
                FakeMapGet().surface = r.Value();
                AvCharFootstep(v, r.Byte() & 1);
            }
            break;
        case 8: {
            TGrowArray<HandleRec*> models;
            const float seconds = (float)r.Byte() / 64.0f;
            AvUpdate(seconds);
            AvRender(seconds, &models, nullptr, nullptr);
            for (HandleRec* model : models)
                HandleClose(model);
            break;
        }
        case 9:
            if (CAvChar* v = AvFuzzView(r))
                v->FlushQueue();
            break;
        case 10:
            AvCharDestroy(AV_FUZZ_AGENTS[r.Byte() & 1]);
            break;
        default: {
            const u32 agent = AV_FUZZ_AGENTS[r.Byte() & 1];
            if (!ManagerFindChar(agent))
                MakeView(agent, r);
            break;
        }
        }
    }

    for (u32 agent : AV_FUZZ_AGENTS)
        AvCharDestroy(agent);
    if (AvCharDancerCount())
        __builtin_trap();
    // Only effects at map points may still wait: the world view's.
    AvCharFlushWorldView();
    AvShutdown();
    if (AvCharPendingCount())
        __builtin_trap();
    return 0;
}
