// What the server says about single agents beyond their equipment, events
// and status: what their views show, their names, classes and gauges, the
// sounds they make, and forgetting them.
#include <cmath>
#include <initializer_list>
#include <iterator>

#include "CharCliContext.h"
#include "CharCliSorted.h"

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Map/Map.h"
#include "Ov/Char/Char.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Party/PartyCli.h"
#include "Ov/AgentView/Api/AgentView.h"

namespace {

// Takes in what the server reports about single agents, keeps the part that later queries need and
// hands the rest to the agent views. View changes are packed into an AvValues and leave through
// AvShow, with agent 0 where the message names no agent. Names, model values and gauge pools stay
// in tables of the character context, which grow on demand once the agent number has passed
// CharCliAgentInRange. Input that fails a check is dropped before anything is stored or shown. A
// changed name and a reset of the controlled character are also broadcast to the frames.
constexpr u32 SOUND_VIEW_WORD = 4;

struct AgentNameMsg {
    u32 agent;
    const wchar* name;
};

// A file id the archive has no name for is refused.
bool FileIdValid(u32 msgId, u32 fileId) {
    if (fileId && fileId <= FILE_ID_MAX)
        return true;
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: message %u with file id %u dropped", msgId, fileId);
    return false;
}

// Items have views of their own; everything else shows as a character.
EAvShow ViewKind(u32 agent, EAvShow charKind, EAvShow itemKind) {
    // An agent that AgentGetDef does not find gets the character kind too, so only a known agent
    // of another definition is shown as an item.
    u32 definition = 0;
    void* object = nullptr;
    if (AgentGetDef(agent, &definition, &object) && definition != OV_AGENTDEF_CHAR)
        return itemKind;
    return charKind;
}

// Copies the list to the front of the words in its given order. The loop has no bound of its own,
// so a caller may pass at most as many words as AvValues holds.
void ShowWords(u32 agent, EAvShow kind, std::initializer_list<u32> words) {
    AvValues values;
    u32 i = 0;
    for (u32 word : words)
        values.words[i++] = word;
    AvShow(agent, kind, values);
}

}  // namespace

// The tables are indexed by agent number, so this limit caps how far one message can make them
// grow. The last number accepted is CHARCLI_AGENT_LIMIT - 1.
bool CharCliAgentInRange(u32 msgId, u32 agent) {
    if (agent < CHARCLI_AGENT_LIMIT)
        return true;
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: message %u for agent %u dropped (%u or more)", msgId,
                     agent, CHARCLI_AGENT_LIMIT);
    return false;
}

// Null means the number was out of range and already logged, so callers just return. The pointer
// leads into a table that can grow: use it at once and do not keep it over another grow.
AgentPools* CharCliAgentPoolsGrow(u32 msgId, u32 agent) {
    if (!CharCliAgentInRange(msgId, agent))
        return nullptr;
    return CharCliDirectGrow(&CharCliGetContext()->agentPools, agent, CHARCLI_AGENT_LIMIT);
}

AgentRecord* CharCliAgentRecordGrow(u32 msgId, u32 agent) {
    if (!CharCliAgentInRange(msgId, agent))
        return nullptr;
    return CharCliDirectGrow(&CharCliGetContext()->agentRecords, agent, CHARCLI_AGENT_LIMIT);
}

void CharCliOnAgentScalePair(u32 agent, u32 value1, u32 value2) {
    ShowWords(agent, AV_SHOW_SCALE_PAIR, {value1, value2});
}

void CharCliOnAgentViewByte(u32 agent, u32 value) {
    ShowWords(agent, AV_SHOW_VIEW_BYTE, {value});
}

// Messages 135 to 137 name no agent: the views find theirs in the fields.
void CharCliOnAgentView135(const u32 fields[CHAR_VIEW135_FIELDS]) {
    // The leading fields fill the fixed words and the rest goes along as a pointer and a count.
    // That pointer leads into the caller's array, so the array must live until AvShow returns.
    AvValues values;
    constexpr u32 words = std::size(values.words);
    for (u32 i = 0; i < words; ++i)
        values.words[i] = fields[i];
    values.extra = fields + words;
    values.extraCount = CHAR_VIEW135_FIELDS - words;
    AvShow(0, AV_SHOW_VIEW_135, values);
}

void CharCliOnAgentView136(u32 value) {
    ShowWords(0, AV_SHOW_VIEW_136, {value});
}

void CharCliOnAgentView137(u32 value, const u32 words[3], const Vec2& point) {
    AvValues values;
    // The single value takes word 0, which moves the three message words to words 1 to 3.
    values.words[0] = value;
    for (u32 i = 0; i < 3; ++i)
        values.words[i + 1] = words[i];
    values.floats[0] = point.x;
    values.floats[1] = point.y;
    AvShow(0, AV_SHOW_VIEW_137, values);
}

void CharCliOnAgentAppearance(u32 agent, u32 value1, u32 value2) {
    ShowWords(agent, AV_SHOW_APPEARANCE, {value1, value2});
}

void CharCliOnAgentAnim(u32 agent, u32 value1, u32 value2) {
    ShowWords(agent, ViewKind(agent, AV_SHOW_ANIM, AV_SHOW_ITEM_ANIM), {value1, value2});
}

void CharCliOnAgentSound(u32 agent, u32 fileId) {
    if (!FileIdValid(169, fileId))
        return;
    // The path is built in a local buffer and AvValues holds only a pointer to it, so it must be
    // shown before this method returns.
    wchar path[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, path);
    AvValues values;
    values.words[0] = SOUND_VIEW_WORD;
    values.path = path;
    AvShow(agent, AV_SHOW_SOUND, values);
}

// Only stores the value. CharCliAgentGetModelValue uses it when its top byte is not zero, and
// otherwise falls back on the class.
void CharCliOnAgentWord(u32 agent, u32 value) {
    if (AgentRecord* record = CharCliAgentRecordGrow(154, agent))
        record->modelValue = value;
}

void CharCliOnAgentName(u32 agent, const wchar* name) {
    AgentRecord* record = CharCliAgentRecordGrow(155, agent);
    if (!record)
        return;
    if (!name)
        name = u"";
    // No name and an empty one differ: the first empty name is news too.
    const bool changed = !record->name || StrCmp(record->name, name) != 0;
    // The copy is made before the old name is freed, so the call also works when the name passed
    // in is the stored one.
    wchar* copy = StrDup(name);
    MemFree(record->name);
    record->name = copy;
    CharCliContext* context = CharCliGetContext();
    // The name is stored either way, but the frames hear of it only if it changed and the agent
    // has an entry among the displays.
    if (!changed || !CharCliDisplayFind(context, agent))
        return;
    const AgentNameMsg msg = {agent, record->name};
    FrameBroadcastMessage(UI_MSG_CHAR_AGENT_NAME, &msg, nullptr);
}

void CharCliOnAgentGauge(u32 agent, float value1, float value2) {
    // Checked before the pools are touched, because a NaN or infinity would otherwise end up in
    // the pool's value and regeneration.
    if (!std::isfinite(value1) || !std::isfinite(value2)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: gauge of agent %u not finite, dropped", agent);
        return;
    }
    AgentPools* pools = CharCliAgentPoolsGrow(157, agent);
    if (!pools)
        return;
    CharPool* pool = &pools->pool[CHAR_POOL_SECOND];
    const u32 now = AgentGetTime();
    // Both numbers are shares of the pool's maximum: with a maximum of 40, a value1 of 0.5 sets 20
    // and a value2 of 0.05 sets a regeneration of 2. The views get the shares unscaled.
    CharPoolSetValue(pool, now, value1 * pool->maximum);
    CharPoolSetRegen(pool, now, value2 * pool->maximum);
    AvValues values;
    values.floats[0] = value1;
    values.floats[1] = value2;
    AvShow(agent, AV_SHOW_GAUGE, values);
}

void CharCliOnAgentMoveTo(u32 agent, const Vec2& point, u32 plane, u32 value1, u32 value2, u32 value3, u32 value4) {
    u32 definition = 0;
    void* object = nullptr;
    // Unlike ViewKind, a move needs a known agent: the definition found here picks the character
    // or the item kind below.
    if (!AgentGetDef(agent, &definition, &object)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: move of agent %u, no such agent, dropped", agent);
        return;
    }
    AvValues values;
    values.words[0] = plane;
    values.words[1] = value1;
    values.words[2] = value2;
    values.words[3] = value3;
    values.words[4] = value4;
    values.floats[0] = point.x;
    values.floats[1] = point.y;
    AvShow(agent, definition == OV_AGENTDEF_CHAR ? AV_SHOW_MOVE : AV_SHOW_ITEM_MOVE, values);
}

void CharCliOnSoundAt(const Vec2& point, u32 plane, u32 fileId) {
    if (!FileIdValid(168, fileId))
        return;
    // The message gives only a flat point and a plane, so the height comes from the map at that
    // place.
    const MapPoint at = {point.x, point.y, plane, 0};
    const Vec3 position = {point.x, point.y, MapGetAltitude(&at, 1.0f)};
    wchar path[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, path);
    // Only a sound that really started is added to the context's list, so the list gets no null
    // handles from here.
    if (HSound sound = SndPlay3d(path, 0, &position, 0))
        *CharCliGetContext()->sounds.New() = sound;
}

void CharCliOnAgentDisplay(u32 agent, u32 owner, u32 classId) {
    if (!CharCliAgentInRange(170, agent))
        return;
    // Only classes of the monster base may enter the displays, since CharCliDisplayGetClass
    // asserts that base when it reads them.
    if ((classId & CHAR_CLASS_BASE_MASK) != CHAR_CLASS_MONSTER_BASE) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: display of agent %u with class 0x%08X dropped",
                         agent, classId);
        return;
    }
    CharCliContext* context = CharCliGetContext();
    u32 at;
    // A second display for the same agent is ignored and the first one stays. When nothing is
    // found, the search leaves in at the place that keeps the list sorted.
    if (CharCliDisplayFind(context, agent, &at))
        return;
    CharSortedInsertAt(&context->displays, at, Display{agent, owner, classId});
    CharCliDisplayMinions(owner, agent, PartyCliAddMinion);
}

void CharCliOnAgentClass(u32 agent, u32 n) {
    u32 definition = 0;
    void* object = nullptr;
    ChCliChar* ch = nullptr;
    if (AgentGetDef(agent, &definition, &object) && definition == OV_AGENTDEF_CHAR)
        ch = CharCliCharFind(agent);
    // Covers three cases at once: an unknown agent, an agent that is no character, and a character
    // without a client object.
    if (!ch) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: class of agent %u, no character, dropped", agent);
        return;
    }
    if (n >= CHARCLI_TABLE_LIMIT) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: class %u of agent %u dropped (%u or more)", n, agent,
                         CHARCLI_TABLE_LIMIT);
        return;
    }
    // Class 0 takes the display class away. A displayClassId of 0 makes the queries fall back on
    // the character's own class.
    if (!n) {
        ch->displayClassId = 0;
        AvShow(agent, AV_SHOW_NPC_CLASS_CLEAR, AvValues{});
        return;
    }
    // The class's queries read its record: a class the server never defined is refused.
    if (!CharCliDirectFind(&CharCliGetContext()->npcClasses, n)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: undefined class %u of agent %u dropped", n, agent);
        return;
    }
    // The message carries a bare index and the base is added here: n = 7 is stored as
    // CHAR_CLASS_MONSTER_BASE + 7, from which NpcClassOf gets 7 back.
    ch->displayClassId = CHAR_CLASS_MONSTER_BASE + n;
    ShowWords(agent, AV_SHOW_NPC_CLASS_SET, {ch->displayClassId});
}

void CharCliOnAgentReset(u32 agent) {
    if (!agent)
        return;
    AvShow(agent, AV_SHOW_RESET, AvValues{});
    // The frames are told only when the reset agent is the controlled one. The message parameter
    // is the agent number itself, cast to a pointer, and must not be dereferenced.
    if (agent == CharCliAgentGetControlled())
        FrameBroadcastMessage(AV_UI_MSG_CHAR_CREATED, (const void*)(uintptr_t)agent, nullptr);
}

void CharCliOnTeamToken(u32 token) {
    CharCliGetContext()->playerTeamToken = token;
}

// Each call drops what another store keeps under this agent number. CharCliAttribRemove does
// nothing for an agent without a state, so this may run for agents that never had one.
void CharCliOnAgentForget(u32 agent) {
    CharCliAttribRemove(agent);
    CharCliBuffRemoveAgent(agent);
    CharCliHeroForget(agent);
    PetRemoveIfAdded(agent);
    CharCliProfessionRemove(agent);
    CharCliSkillBarForget(agent);
}
