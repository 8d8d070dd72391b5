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
#include "Fakes/FakeAgent.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeModel.h"
#include "Fakes/FakeSound.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/AgentView/Private/AvChar.h"
#include "Ov/AgentView/Private/AvCharEmote.h"
#include "Ov/AgentView/Private/AvCharQueue.h"
#include "Ov/AgentView/Private/AvCharVoice.h"
#include "Ov/AgentView/Private/AvManager.h"
#include "Ov/AgentView/Private/AvTrigger.h"

namespace {

constexpr u32 AGENTS[2] = {5, 6};
constexpr u32 CLASS_BASE = 0x20000100;
// Files the handlers ask for; some of them load late.
constexpr u32 FILES[] = {193187, 193192, 352171, 143808, 344825, 9167, 9190};

struct Reader {
    const uint8_t* at;
    const uint8_t* end;
    bool More() const { return at < end; }
    u32 Byte() { return at < end ? *at++ : 0; }
    u32 Word() {
        u32 value = 0;
        for (u32 i = 0; i < 4; ++i)
            value |= Byte() << (8 * i);
        return value;
    }
    // Mostly small values, sometimes any word.
    u32 Value() {
        const u32 kind = Byte();
        return kind < 224 ? kind % 24 : Word();
    }
};

void AddAgent(u32 id, float x) {
    FakeAgentRec rec;
    rec.id = id;
    rec.point = {x, 0, 0, 0};
    rec.position = {x, 0};
    rec.direction = {1, 0};
    FakeAgentGet().agents.push_back(rec);
}

// A view of a class with any profession byte, appearance and flags.
void MakeView(u32 agent, Reader& r) {
    const u32 classId = CLASS_BASE + agent;
    FakeCharCliGet().classes[classId] = {1000, 0, 0, r.Word(), r.Byte() & 0x30 ? 0x20u : 0u, r.Value(), 5, 0};
    if (CAvChar* view = AvCharCreateView(agent, classId, 0))
        view->m_dataVisible.primaryProfession = (u8)r.Value();
}

CAvChar* View(Reader& r) {
    return ManagerFindChar(AGENTS[r.Byte() & 1]);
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
    FakeCalls().clear();
    FakeModelGet() = {};
    FakeModelGet().sequences = {{AV_SEQ_DANCE, {1.0f}}, {0x51000001, {0.5f}}, {0x4EF90442, {0.5f}}};
    FakeModelGet().events[0] = {{1, 0.25f}};
    FakeSoundGet() = {};
    FakeSoundResetHandles();
    FakeAgentGet() = {};
    FakeCharCliGet() = {};
    FakeMapGet() = {};
    FakeMapGet().rect = {-6144, -6144, 6144, 6144};
    AddAgent(AGENTS[0], 100);
    AddAgent(AGENTS[1], 200);
    AvModuleInit();

    Reader r = {data, data + size};
    MakeView(AGENTS[0], r);
    MakeView(AGENTS[1], r);
    for (u32 ops = 0; r.More() && ops < 2048; ++ops) {
        switch (r.Byte() % 12) {
        case 0:
        case 1:
        case 2:
            if (CAvChar* v = View(r)) {
                QueueAction(v, r);
                AvCharProcessActions(v);
            }
            break;
        case 3:
            if (CAvChar* v = View(r))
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
            if (CAvChar* v = View(r))
                AvCharPlayVoice(v, u"voice", r.Word());
            break;
        case 6:
            FakeSoundGet().soundsEnded = r.Byte() & 1;
            FakeSoundGet().level = (float)r.Byte() / 64.0f;
            break;
        case 7:
            if (CAvChar* v = View(r)) {
                v->m_charFlags ^= r.Byte() & (AV_CHAR_FLAG_IN_WATER | AV_CHAR_FLAG_DEEP_WATER | AV_CHAR_FLAG_FOLLOWED);
                FakeMapGet().surface = r.Value();
                AvCharFootstep(v, r.Byte() & 1);
            }
            break;
        case 8: {
            TGrowArray<HandleRec*> models;
            AvFrameStep((float)r.Byte() / 64.0f, &models);
            for (HandleRec* model : models)
                HandleClose(model);
            break;
        }
        case 9:
            if (CAvChar* v = View(r))
                v->FlushQueue();
            break;
        case 10:
            AvCharDestroy(AGENTS[r.Byte() & 1]);
            break;
        default: {
            const u32 agent = AGENTS[r.Byte() & 1];
            if (!ManagerFindChar(agent))
                MakeView(agent, r);
            break;
        }
        }
    }

    for (u32 agent : AGENTS)
        AvCharDestroy(agent);
    if (AvCharDancerCount())
        __builtin_trap();
    // Only effects at map points may still wait: the world view's.
    AvCharFlushWorldView();
    AvModuleShutdown();
    if (AvCharPendingCount())
        __builtin_trap();
    return 0;
}
