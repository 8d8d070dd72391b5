// What the server says about a single character agent: its equipment, its
// events and float properties, and its status word.
#include <cmath>

#include "CharCliContext.h"

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Model/Model.h"
#include "Ov/Char/Char.h"
#include "Ov/Const/Const.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/AgentView/Api/AgentView.h"

namespace {

constexpr u32 ITEM_KIND_BUNDLE = 6;
constexpr u32 EQUIP_SLOT_COSTUME_BODY = 7;
constexpr u32 EQUIP_SLOT_COSTUME_HAT = 8;
// CostumeAura returns this for an empty slot or an item that belongs to no costume set.
// SwapCostumeAura compares against it before it switches anything, so aura 0 is treated as an
// ordinary aura.
constexpr u32 COSTUME_AURA_NONE = 44;

// The agent views' slot code of each equipment slot.
constexpr u32 s_equipSlotCode[CHAR_EQUIP_SLOTS] = {0, 1, 2, 5, 3, 6, 4, 7, 8};

// Item 0 is an empty slot and is not looked up; an item that has no data yet counts as no bundle.
bool IsBundle(u32 item) {
    const ItemData* data = item ? ItemCliGetData(item) : nullptr;
    return data && data->type == ITEM_KIND_BUNDLE;
}

// A fraction from the server above 1, or NaN, is refused.
bool FractionValid(float f) {
    // The comparison has to stay in this form: NaN fails it, while !(f > 1.0f) would let NaN
    // through. Negative fractions pass.
    return f <= 1.0f;
}

// The aura a costume item wears on its slot; costumes are looked up as the
// first profession's.
u32 CostumeAura(u32 slot, u32 item) {
    if (!item)
        return COSTUME_AURA_NONE;
    if (slot == EQUIP_SLOT_COSTUME_BODY) {
        const u32 set = ConstCostumeFindBody(item, 0);
        return set ? ConstCostumeGetBodyValue(set) : COSTUME_AURA_NONE;
    }
    const u32 set = ConstCostumeFindHat(item, 0);
    return set ? ConstCostumeGetHatValue(set) : COSTUME_AURA_NONE;
}

void ShowAura(u32 agent, u32 aura, bool on) {
    AvValues values;
    values.words[0] = aura;
    values.words[1] = on;
    AvShow(agent, AV_SHOW_AURA, values);
}

// Both auras are worked out before either is switched. The old one goes off first, so when both
// costumes share an aura it is switched off and on again and ends up shown.
void SwapCostumeAura(u32 agent, u32 slot, u32 oldItem, u32 newItem) {
    const u32 oldAura = CostumeAura(slot, oldItem);
    const u32 newAura = CostumeAura(slot, newItem);
    if (oldAura != COSTUME_AURA_NONE)
        ShowAura(agent, oldAura, false);
    if (newAura == COSTUME_AURA_NONE)
        return;
    // The aura's file is preloaded before the view is told to show it.
    wchar path[FILE_ID_PATH_CHARS];
    FileIdToPath(ConstAuraGet(newAura)->fileId, path);
    ModelPreload(path);
    ShowAura(agent, newAura, true);
}

// Expects slot below CHAR_EQUIP_SLOTS, since it indexes both the character's equipment and
// s_equipSlotCode. CharCliOnEquipSlot checks the server's slot; the other two callers pass slots
// that are in range by construction. msgId only serves the log line.
void SetEquip(u32 msgId, u32 agent, u32 slot, u32 item) {
    ChCliChar* ch = CharCliCharFind(agent);
    if (!ch) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: message %u for agent %u, no character, dropped",
                         msgId, agent);
        return;
    }
    // Read before the new item is stored: the bundle messages and the costume aura both need to
    // know what the slot held.
    const u32 old = ch->equip[slot];
    CharCliCharSetEquip(ch, slot, item);
    // Bundles are only watched in slot 0, and the same item sent again announces nothing. Going
    // from one bundle straight to another sends only the taken message, without a dropped one.
    if (slot == 0 && item != old) {
        if (IsBundle(item)) {
            const u32 payload[2] = {agent, item};
            FrameBroadcastMessage(UI_MSG_CHAR_BUNDLE_TAKEN, payload, nullptr);
        } else if (IsBundle(old)) {
            FrameBroadcastMessage(UI_MSG_CHAR_BUNDLE_DROPPED, &agent, nullptr);
        }
    }
    if (slot == EQUIP_SLOT_COSTUME_BODY || slot == EQUIP_SLOT_COSTUME_HAT)
        SwapCostumeAura(agent, slot, old, item);
    // The view gets its own slot code, not the slot number: slot 3 goes out as 5 and slot 4 as 3.
    // An empty slot is a separate clear command that carries no item.
    AvValues values;
    values.words[0] = s_equipSlotCode[slot];
    if (item) {
        values.words[1] = item;
        AvShow(agent, AV_SHOW_EQUIP_SET, values);
    } else {
        AvShow(agent, AV_SHOW_EQUIP_CLEAR, values);
    }
}

// Shared by both flag messages, which differ in message number and view code alone. An agent
// refused by the pools is ignored entirely; an agent without a character object still gets its
// flags in the pools and in the view.
void SetFlags(u32 msgId, u32 agent, u32 flags, EAvShow show) {
    AgentPools* pools = CharCliAgentPoolsGrow(msgId, agent);
    if (!pools)
        return;
    pools->effectFlags = flags;
    // Death empties all three pools and stops their regeneration at one common time, so no pool
    // goes on climbing from an earlier rate. The stored flag also steers later maximum changes,
    // through keep in ApplyEventToPools.
    if (flags & CHAR_EFFECT_FLAG_DEAD) {
        const u32 now = AgentGetTime();
        for (u32 pool : {CHAR_POOL_THIRD, CHAR_POOL_FIRST, CHAR_POOL_SECOND}) {
            CharPoolSetFraction(&pools->pool[pool], now, 0);
            CharPoolSetRegen(&pools->pool[pool], now, 0);
        }
    }
    AvValues values;
    values.words[0] = flags;
    AvShow(agent, show, values);
    if (ChCliChar* ch = CharCliCharFind(agent))
        CharCliCharSetStatus(ch, flags);
}

// The pools' part of an agent event; false when the event is dropped.
bool ApplyEventToPools(u32 agent, u32 kind, u32 value) {
    AgentPools* pools = CharCliAgentPoolsGrow(159, agent);
    if (!pools)
        return false;
    const u32 now = AgentGetTime();
    // Handed to CharPoolSetMax for kinds 41 and 42; it is false while the stored flags mark the
    // agent as dead.
    const bool keep = !(pools->effectFlags & CHAR_EFFECT_FLAG_DEAD);
    switch (kind) {
    // Kind 32 fills the third pool and stops its regeneration.
    case 32:
        CharPoolSetFraction(&pools->pool[CHAR_POOL_THIRD], now, 1);
        CharPoolSetRegen(&pools->pool[CHAR_POOL_THIRD], now, 0);
        break;
    case 41:
    case 42:
        // A maximum of 0 drops the whole event: false makes CharCliOnAgentEvent return before the
        // character or the view hears of it.
        if (!value) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: agent event %u of agent %u with maximum 0 dropped",
                             kind, agent);
            return false;
        }
        // Kind 41 sets the maximum of the first and second pools together, so the two stay on the
        // same scale; CharCliOnAgentFloat later takes the lower of their values. Kind 42 concerns
        // the third pool.
        if (kind == 41) {
            CharPoolSetMax(&pools->pool[CHAR_POOL_FIRST], now, value, keep);
            CharPoolSetMax(&pools->pool[CHAR_POOL_SECOND], now, value, keep);
        } else {
            CharPoolSetMax(&pools->pool[CHAR_POOL_THIRD], now, value, keep);
        }
        break;
    default:
        break;
    }
    return true;
}

void ShowPendingEffect(CharCliContext* context, u32 agent, EAvShow show) {
    AvValues values;
    for (u32 i = 0; i < CHAR_PENDING_EFFECT_WORDS; ++i)
        values.words[i] = context->pendingEffect[i];
    AvShow(agent, show, values);
}

// Kinds the character view shows with its handler for the kind.
bool IsViewEventKind(u32 kind) {
    static constexpr u32 s_kinds[] = {1,  2,  3,  4,  6,  7,  9,  11, 12, 13, 19, 20, 21, 29, 30, 31, 32,
                                      35, 38, 39, 41, 42, 45, 46, 47, 49, 50, 54, 57, 58, 59, 60, 65, 66};
    for (u32 k : s_kinds) {
        if (k == kind)
            return true;
    }
    return false;
}

// The agent passed the pools' range check, so its record can grow.
void ShowEvent(CharCliContext* context, u32 agent, u32 kind, u32 sourceAgent, u32 value) {
    AvValues values;
    switch (kind) {
    case 0: {
        // Stored as well as shown, so the agent's record holds the value after the view command
        // has gone out.
        CharCliAgentRecordGrow(159, agent)->compositeId = value;
        values.words[0] = value;
        AvShow(agent, AV_SHOW_COMPOSITE, values);
        return;
    }
    case 14:
    case 15: {
        // For these two kinds sourceAgent is no agent but the index of a part, 0 to 4. It comes
        // from the server and indexes the record's arrays, so it is checked before the record is
        // touched.
        if (sourceAgent >= 5) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: agent event %u with part %u dropped", kind,
                             sourceAgent);
            return;
        }
        AgentRecord* record = CharCliAgentRecordGrow(159, agent);
        (kind == 14 ? record->parts : record->colours)[sourceAgent] = value;
        values.words[0] = sourceAgent;
        values.words[1] = value;
        values.words[2] = kind == 15;
        AvShow(agent, AV_SHOW_COMPOSITE_PART, values);
        return;
    }
    case 36:
    case 37:
        CharCliAgentRecordGrow(159, agent)->classValue = value;
        // Kind 37 also carries a hero's level; CharCliHeroSetLevel does nothing when the agent is
        // no active hero.
        if (kind == 37)
            CharCliHeroSetLevel(agent, value);
        values.words[0] = value;
        AvShow(agent, AV_SHOW_CLASS_VALUE, values);
        return;
    case 22: {
        // Shows the words gathered by kinds 23 to 27, picking the command by the first nonzero one
        // of w[3], w[4] and w[2]. Values 7 by kind 23 and 9 by kind 26 give {7, 0, 0, 9, 0}, which
        // goes out as AV_SHOW_EFFECT_WORD4. All five words are then zeroed, so the next effect
        // starts empty.
        const u32* w = context->pendingEffect;
        EAvShow show = w[3] ? AV_SHOW_EFFECT_WORD4
                     : w[4] ? AV_SHOW_EFFECT_WORD5
                     : w[2] ? AV_SHOW_EFFECT_WORD3
                            : AV_SHOW_EFFECT_WORDS21;
        ShowPendingEffect(context, agent, show);
        for (u32& word : context->pendingEffect)
            word = 0;
        return;
    }
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
        // Kind 23 fills word 0 and kind 27 word 4. The words are kept once per context, not per
        // agent, and wait there until a kind 22 or 28 uses them.
        context->pendingEffect[kind - 23] = value;
        return;
    case 28: {
        values.words[0] = kind;
        values.words[1] = context->pendingEffect[1];
        // Bit 0x10 is added to the gathered word: 7 goes out as 0x17.
        values.words[2] = context->pendingEffect[0] | 0x10;
        AvShow(agent, AV_SHOW_EVENT, values);
        for (u32& word : context->pendingEffect)
            word = 0;
        return;
    }
    case 48: {
        const u32 payload[2] = {agent, value};
        FrameBroadcastMessage(UI_MSG_CHAR_AGENT_EVENT_48, payload, nullptr);
        return;
    }
    case 6:
    case 7:
        ShowAura(agent, value, kind == 6);
        return;
    default:
        break;
    }
    // Kinds that neither the switch nor the table knows end here without a log line; the pools and
    // the character have already had them.
    if (!IsViewEventKind(kind))
        return;
    values.words[0] = kind;
    // Kind 21 names the agent itself as the source, whatever the server sent.
    values.words[1] = kind == 21 ? agent : sourceAgent;
    values.words[2] = value;
    if (kind == 35)
        values.floats[0] = 0.4f;
    else if (kind == 41 || kind == 42)
        values.words[3] = kind - 41;
    AvShow(agent, AV_SHOW_EVENT, values);
}

}  // namespace

void CharCliOnEquipWeapons(u32 agent, u32 item0, u32 item1) {
    SetEquip(109, agent, 0, item0);
    SetEquip(109, agent, 1, item1);
}

void CharCliOnEquipAll(u32 agent, const u32 items[CHAR_EQUIP_SLOTS]) {
    for (u32 slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot)
        SetEquip(110, agent, slot, items[slot]);
}

void CharCliOnEquipSlot(u32 agent, u32 slot, u32 item) {
    if (slot >= CHAR_EQUIP_SLOTS) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: equipment slot %u of agent %u dropped", slot, agent);
        return;
    }
    SetEquip(111, agent, slot, item);
}

// The pools come first because they can refuse the agent or the event, and ShowEvent relies on
// that check when it grows the agent's record. The character follows, then the context's own
// values, and the view last.
void CharCliOnAgentEvent(u32 agent, u32 kind, u32 sourceAgent, u32 value) {
    CharCliContext* context = CharCliGetContext();
    if (!ApplyEventToPools(agent, kind, value))
        return;
    ChCliChar* ch = CharCliCharFind(agent);
    if (ch)
        CharCliCharOnEvent(ch, kind, sourceAgent, value);
    // The character turns towards the source only when the event names one; source 0 leaves its
    // facing alone.
    if ((kind == 4 || kind == 50 || kind == 60) && ch && sourceAgent)
        CharCliCharFace(ch, sourceAgent);
    // Held for the float property that follows: kinds 16 to 18, 55 and 56 in CharCliOnAgentFloat
    // pass it to the view and set it back to 0.
    if (kind == 10)
        context->agentEventValue10 = value;
    else if (kind == 64)
        context->agentEvent64 = agent;
    // With the synth flag set nothing reaches the view, and kinds 23 to 27 are not gathered
    // either.
    if ((context->clientFlags & CHAR_CLIENT_FLAG_SYNTH) || kind > 66)
        return;
    ShowEvent(context, agent, kind, sourceAgent, value);
}

// Works in two steps: the first switch changes the pools, the second tells the view. Kinds such as
// 17, 53 or 63 leave the pools alone but still reach the character and the view.
void CharCliOnAgentFloat(u32 agent, u32 kind, u32 value, float f) {
    CharCliContext* context = CharCliGetContext();
    AgentPools* pools = CharCliAgentPoolsGrow(162, agent);
    if (!pools)
        return;
    // Tested before any arithmetic, since an infinity or NaN would spread into the pool's value
    // and rate.
    if (!std::isfinite(f)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: float property %u of agent %u not finite, dropped",
                         kind, agent);
        return;
    }
    const u32 now = AgentGetTime();
    CharPool* pool = pools->pool;
    switch (kind) {
    case 16:
    case 55:
        // f is a share of the maximum, not an amount: -0.25 with a maximum of 480 adds -120 to the
        // value the pool has now.
        CharPoolAdd(&pool[CHAR_POOL_THIRD], now, CharPoolGet(pool[CHAR_POOL_THIRD], now), f * pool[CHAR_POOL_THIRD].maximum, true);
        break;
    case 52:
    case 62: {
        // Starts from the lower of the first two pools: with 300 and 250 the change starts from
        // 250.
        const float start = std::fmin(CharPoolGet(pool[CHAR_POOL_FIRST], now), CharPoolGet(pool[CHAR_POOL_SECOND], now));
        CharPoolAdd(&pool[CHAR_POOL_FIRST], now, start, f * pool[CHAR_POOL_FIRST].maximum, true);
        break;
    }
    case 43:
    case 44: {
        CharPool* target = &pool[kind == 43 ? CHAR_POOL_FIRST : CHAR_POOL_THIRD];
        // The rate is also sent as a share of the maximum: 0.02 of 480 sets a regeneration of 9.6.
        CharPoolSetRegen(target, now, f * target->maximum);
        break;
    }
    case 33:
    case 34:
        // A refused fraction leaves the function at once, so neither the character nor the view
        // sees it.
        if (!FractionValid(f)) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: fraction %g of agent %u dropped", (double)f,
                             agent);
            return;
        }
        CharPoolSetFraction(&pool[kind == 33 ? CHAR_POOL_FIRST : CHAR_POOL_THIRD], now, f);
        break;
    default:
        break;
    }
    if (ChCliChar* ch = CharCliCharFind(agent))
        CharCliCharOnFloat(ch, kind, f);
    if (context->clientFlags & CHAR_CLIENT_FLAG_SYNTH)
        return;
    AvValues values;
    values.floats[0] = f;
    switch (kind) {
    case 16:
    case 17:
    case 18:
        values.words[0] = kind - 16;
        values.words[1] = value;
        values.words[2] = context->agentEventValue10;
        // Used once: zeroed so that the next float property doesn't show the same value again. The
        // synth return above leaves it waiting.
        context->agentEventValue10 = 0;
        AvShow(agent, AV_SHOW_FLOAT_VALUE, values);
        break;
    case 55:
    case 56:
        values.words[0] = context->agentEventValue10;
        values.words[1] = kind - 55;
        context->agentEventValue10 = 0;
        AvShow(agent, AV_SHOW_FLOAT_POOL, values);
        break;
    case 52:
    case 53:
        values.words[1] = kind - 52;
        AvShow(agent, AV_SHOW_FLOAT_POOL, values);
        break;
    case 33:
    case 34:
    case 43:
    case 44:
    case 61:
    case 62:
    case 63:
        values.words[0] = kind;
        values.words[1] = value;
        AvShow(agent, AV_SHOW_FLOAT, values);
        break;
    default:
        break;
    }
}

void CharCliOnAgentViewPoint(const Vec2& point, u32 plane, u32 agent, u32 word, u32 byte1, u32 byte2) {
    AvValues values;
    values.words[0] = plane;
    values.words[1] = word;
    values.words[2] = byte1;
    values.words[3] = byte2;
    values.floats[0] = point.x;
    values.floats[1] = point.y;
    AvShow(agent, AV_SHOW_VIEW_POINT, values);
}

void CharCliOnAgentFlagsA(u32 agent, u32 flags) {
    SetFlags(240, agent, flags, AV_SHOW_FLAGS_A);
}

void CharCliOnAgentFlagsB(u32 agent, u32 flags) {
    SetFlags(241, agent, flags, AV_SHOW_FLAGS_B);
}
