// The character views' action and effect queues driven by any bytes, as the
// character client's reports drive them through the agent-view interface:
// every action and effect two views and the world view can queue, with any
// arguments, sequence callbacks, clock steps, frames, flushes, and views
// destroyed and made again. Whatever the order, nothing asserts, and once
// everything is flushed every list is empty.
#include <cstddef>
#include <cstdint>

#include "Base/Os/OsInit.h"
#include "Fuzz/AvViewFuzz.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"
#include "Ov/AgentView/Private/AvCharQueue.h"
#include "Ov/AgentView/Private/AvTrigger.h"

namespace {

struct Reader : AvFuzzReader {
    u32 Value() { return Small(24); }
    // Mostly plain fractions and seconds, sometimes any bit pattern.
    float Real() {
        const u32 kind = Byte();
        return kind < 224 ? ((float)kind - 112.0f) / 64.0f : AnyFloat();
    }
};

u32 s_calls;
void CountCall() {
    ++s_calls;
}
void CountOther() {
    ++s_calls;
}
// A callback that asks for another one while the list is being run.
void Requeue() {
    AvCharQueueSequenceCallback(CountCall);
}
constexpr AvCallback CALLBACKS[] = {CountCall, CountOther, Requeue};

AvCallback Callback(Reader& r) {
    return CALLBACKS[r.Byte() % std::size(CALLBACKS)];
}

void QueueAction(CAvChar* v, u32 op, Reader& r) {
    switch (op) {
    case 0: AvCharQueueImpact(v); break;
    case 1: AvCharQueueRecoil(v); break;
    case 2: AvCharQueueAttackStop(v); break;
    case 3: AvCharQueueAttack(v, r.Value(), r.Value()); break;
    case 4: AvCharQueueEmote(v, r.Word(), r.Value(), r.Value()); break;
    case 5: AvCharQueueCheer(v, r.Value(), r.Value()); break;
    case 6: AvCharQueueSequenceBurst(v, r.Word(), r.Value()); break;
    case 7: AvCharQueueSequenceCount(v, r.Word(), r.Value()); break;
    case 8: AvCharQueueEquip(v, r.Value(), r.Value()); break;
    case 9: AvCharQueueProjectile(v, r.Real(), r.Real(), r.Value(), r.Real(), r.Value(), r.Value()); break;
    case 10: AvCharQueueCallback(v, Callback(r), r.Value()); break;
    case 11: AvCharQueuePickUp(v, r.Value()); break;
    case 12: AvCharQueueAttachParts(v); break;
    case 13: AvCharQueueSkillImpact(v); break;
    case 14: AvCharQueueSkillRecoil(v); break;
    case 15: AvCharQueueAttackInterrupt(v); break;
    case 16: AvCharQueueAttackSkill(v, r.Value(), r.Value()); break;
    case 17: AvCharQueueSkillEnd(v); break;
    case 18: AvCharQueueSkillInterrupt(v); break;
    case 19: AvCharQueueSkillDuration(v, r.Real()); break;
    case 20: AvCharQueueSkill(v, r.Value(), r.Value()); break;
    default: AvCharQueueUnequip(v, r.Value()); break;
    }
}

void QueueEffect(CAvChar* v, u32 kind, Reader& r) {
    switch (kind) {
    case 0: AvCharQueueAura(v, r.Value(), r.Byte() & 1); break;
    case 1: AvCharQueueShake(v); break;
    case 2: AvCharQueueDamage(v, r.Value(), r.Real(), r.Value(), r.Word()); break;
    case 3: AvCharSetComboStage(v, r.Value() % 4); break;
    case 4: AvCharQueueNumberText(v, (i32)r.Word()); break;
    case 5: AvCharQueueColoredText(v, r.Value(), (i32)r.Word()); break;
    case 6: AvCharQueueLevel(v, r.Value()); break;
    case 7: AvCharQueueAvoid(v, r.Value(), r.Value()); break;
    case 8: AvCharQueueAllegiance(v, r.Value()); break;
    case 9: AvCharQueueEffectModel(v, r.Value(), r.Word() % 2200); break;
    case 10: AvCharQueuePointEffect(r.Real() * 100, r.Real() * 100, r.Value(), r.Value(), r.Word() % 2200,
                                    r.Real() * 100, r.Value());
        break;
    case 11: AvCharQueueStatChange(v, r.Value(), r.Value() % 3, r.Real(), r.Value(), r.Word()); break;
    case 12: AvCharSetStatCap(v, r.Value() % 3, r.Real(), r.Real()); break;
    case 13: AvCharQueueNumber(v, r.Value(), (i32)r.Word()); break;
    case 14: AvCharSetStatMax(v, r.Value() % 3, r.Value() * 50); break;
    case 15: AvCharSetStatRate(v, r.Value() % 3, r.Real()); break;
    case 16: AvCharQueueEnergy(v, r.Value() % 2, r.Real()); break;
    case 17: AvCharSetStatusNow(v, r.Word()); break;
    case 18: AvCharQueueStatus(v, r.Word()); break;
    case 19: AvCharQueueKnockDown(v, r.Real()); break;
    case 20: AvCharSetLevelNow(v, r.Value()); break;
    case 21: AvCharSetProfessions(v, r.Value(), r.Value()); break;
    case 22: AvCharSetPose(v, r.Value()); break;
    case 23: AvCharSetStatValue(v, r.Value() % 3, r.Real()); break;
    case 24: AvCharSetGuild(v, r.Value()); break;
    default: AvCharSetTeamColor(v, r.Value()); break;
    }
}

template <class T>
bool Empty(const TList<T>& list) {
    return !list.Head();
}

bool AllEmpty(const CAvChar* v) {
    return Empty(v->m_queue.m_actionQueue) && Empty(v->m_queue.m_actionSidelineQueue) &&
           Empty(v->m_queue.m_effectQueue) && Empty(v->m_triggerList);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzLogBudget budget;
    AvFuzzResetFakes();
    // Effect models play one short sequence, as the content's do.
    FakeModelGet().sequences[0] = {0.5f};
    AvFuzzStartWorld();
    AvCharCreateView(AV_FUZZ_AGENTS[0], 0, 0);
    AvCharCreateView(AV_FUZZ_AGENTS[1], 0, 0);
    s_calls = 0;

    Reader r = {{data, data + size}};
    for (u32 ops = 0; r.More() && ops < 4096; ++ops) {
        const u32 op = r.Byte() % 16;
        switch (op) {
        case 0:
        case 1:
        case 2:
        case 3:
            if (CAvChar* v = AvFuzzView(r))
                QueueAction(v, r.Byte() % 22, r);
            break;
        case 4:
        case 5:
        case 6:
            if (CAvChar* v = AvFuzzView(r))
                QueueEffect(v, r.Byte() % 26, r);
            break;
        case 7:
            AvCharQueueCallback(nullptr, Callback(r), r.Value());
            break;
        case 8:
            switch (r.Byte() % 3) {
            case 0: AvCharQueueSequenceCallback(Callback(r)); break;
            case 1: AvCharCancelCallback(Callback(r)); break;
            default: AvCharMarkNextAttack(); break;
            }
            break;
        case 9:
            // Up to 4 s a step: past the blocked head's time-out and into catching up.
            AvTriggerAdvance((float)r.Byte() / 64.0f);
            break;
        case 10:
            if (CAvChar* v = AvFuzzView(r)) {
                AvCharPlayFreeEffects(v);
                AvCharPumpActions(v);
            }
            break;
        case 11:
            ManagerUpdate(1.0f / 60);
            break;
        case 12:
            if (CAvChar* v = AvFuzzView(r))
                v->FlushQueue();
            break;
        case 13:
            AvCharFlushWorldView();
            break;
        case 14:
            AvCharDestroy(AV_FUZZ_AGENTS[r.Byte() & 1]);
            break;
        default: {
            const u32 agent = AV_FUZZ_AGENTS[r.Byte() & 1];
            if (!ManagerFindChar(agent))
                AvCharCreateView(agent, 0, 0);
            break;
        }
        }
    }

    // Flushed in this order, everything that waited has played. A view's
    // flush may put the other, flushed already, in combat stance (a blow
    // shown between the two): a second round ends that.
    for (int round = 0; round < 2; ++round) {
        for (u32 agent : AV_FUZZ_AGENTS)
            if (CAvChar* v = ManagerFindChar(agent))
                v->FlushQueue();
        AvCharFlushWorldView();
    }
    for (u32 agent : AV_FUZZ_AGENTS)
        if (CAvChar* v = ManagerFindChar(agent))
            if (!AllEmpty(v))
                __builtin_trap();
    if (!AllEmpty(AvCharGetWorldView()) || AvCharSequenceCount())
        __builtin_trap();
    AvShutdown();
    return 0;
}
