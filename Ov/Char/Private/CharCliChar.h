// Inside the character client: the client object of a character agent, and
// the small types that the records of the context share with it.
#pragma once

#include <limits>

#include "Base/Rtl/RtlList.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Map/Map.h"

constexpr float CHAR_POINT_NONE = std::numeric_limits<float>::infinity();
// x and y at +infinity: no point.
constexpr MapPoint CharPointNone() {
    return {CHAR_POINT_NONE, CHAR_POINT_NONE, 0, 0};
}
// The character client keeps map points; the simulation takes its own.
inline AgentPoint CharToAgentPoint(const MapPoint& point) {
    return {point.x, point.y, point.plane, 0};
}
inline MapPoint CharAgentPoint(u32 agent) {
    AgentPoint point;
    AgentGetPoint(&point, agent);
    return {point.x, point.y, point.plane, point.reserved};
}
constexpr Vec2 CharVecNone() {
    return {CHAR_POINT_NONE, CHAR_POINT_NONE};
}

// The class word of a character agent: the top four bits give its kind, the
// rest an NPC class number or a player number.
using CharClassId = u32;
enum : u32 {
    CHAR_CLASS_BASE_MASK = 0xF0000000,
    CHAR_CLASS_MONSTER_BASE = 0x20000000,
    CHAR_CLASS_PLAYER_BASE = 0x30000000,
};

constexpr u32 CHAR_EQUIP_SLOTS = 9;
constexpr u32 CHAR_PATH_POINTS = 8;
constexpr u32 CHAR_WEAPON_KIND_NONE = 46;

// m_flags
enum : u32 {
    FLAG_HALTED = 0x1,
    FLAG_CONTROLLED = 0x2,
    FLAG_TURNING = 0x4,
    FLAG_CLASS_10 = 0x8,
    FLAG_CLASS_20 = 0x10,
    FLAG_NEVER_TURNS = 0x20,
    FLAG_DISPLAYED = 0x40,
};
// m_status, a copy of the agent's effect flags
enum : u32 {
    CHAR_STATUS_DEAD = 0x10,
    CHAR_STATUS_STOPPED = 0x100,
};

// The client object of a character agent: the agent's state as the server
// and the client's prediction leave it, linked into the context's charList.
// For the controlled character it also predicts movement and facing on two
// timers of the agent's timer queue.
class ChCliChar : public AgentTimer {
public:
    ChCliChar(u32 agent, CharClassId classId);
    ~ChCliChar() override;
    void OnTimer(u32 currTime) override;

    bool IsDead() const { return (m_status & CHAR_STATUS_DEAD) != 0; }
    bool IsPlayer() const { return (classId & CHAR_CLASS_BASE_MASK) == CHAR_CLASS_PLAYER_BASE; }

    u32 m_agent = 0;
    CharClassId classId = 0;
    CharClassId displayClassId = 0;  // 0 for none
    u32 eventValue13 = 0;
    u32 equip[CHAR_EQUIP_SLOTS] = {};
    u32 weaponKind = CHAR_WEAPON_KIND_NONE;
    Vec2 facing = {};
    Vec2 lookDir = {};  // (0, 0): none
    u32 facingMode = 1;
    u32 moveMode = 1;
    u32 m_flags = 0;
    u32 moveSequence = 0;
    float speedFactor = 1.0f;
    MapPoint m_path[CHAR_PATH_POINTS];  // the first entry is the next waypoint
    MapPoint eventPoint = CharPointNone();
    float turnRate = 0;
    struct {
        float angle, factor;
    } lastTurn = {};
    u32 m_status = 0;
    u32 timerBits = 0;
    u32 facingDue = 0;
    u32 moveDue = 0;
    u32 eventTime = 0;
    u32 lastMoveTime = 0;
    float channelValue = 0;
    TLink<ChCliChar> m_link;  // in the context's charList

};

// The factory the context registers for OV_AGENTDEF_CHAR.
void CharCliCharFactory(AgentId agent, u32 classId, u32 reserved, AgentNotifyFunc* outNotify, void** outObject,
                        float outVisibilityRadius[3], u32 outVisibilityDefMask[3]);

// The character object of an agent, or null when the agent is no character.
ChCliChar* CharCliCharFind(u32 agent);

// Starts the timers of the controlled character: the facing update 250 ms and
// the movement check 100 ms later.
void CharCliCharStartFacingTimer(ChCliChar* ch);
void CharCliCharStartMoveTimer(ChCliChar* ch);

// Point move with a facing and a movement type 1..8 (straight towards the
// point, sliding along the walls it meets), and the plain point move of the
// controlled character (a path searched to the point); false when the move
// was refused.
bool CharCliCharMoveTo(ChCliChar* ch, const MapPoint& from, const MapPoint& dest, const Vec2& facingDir,
                       u32 moveType);
bool CharCliCharWalkTo(ChCliChar* ch, const MapPoint& dest);
void CharCliCharHalt(ChCliChar* ch);
// Returns 1 (the facing is taken).
u32 CharCliCharSetFacing(ChCliChar* ch, const Vec2& direction);
void CharCliCharSetEquip(ChCliChar* ch, u32 slot, u32 item);
void CharCliCharSetTurning(ChCliChar* ch, bool on);
// Manual turning; rate's sign gives the direction, 0 stops.
void CharCliCharTurn(ChCliChar* ch, float rate);
void CharCliCharSetStatus(ChCliChar* ch, u32 flags);
void CharCliCharOnEvent(ChCliChar* ch, u32 kind, u32 sourceAgent, u32 value);
void CharCliCharOnFloat(ChCliChar* ch, u32 kind, float value);
void CharCliCharStop(ChCliChar* ch);
// Turns towards another agent.
void CharCliCharFace(ChCliChar* ch, u32 otherAgent);
// The controlled character, when there is one, turns towards the agent.
void CharCliControlledFace(u32 otherAgent);

// What the server says about a character agent.
void CharCliOnEquipWeapons(u32 agent, u32 item0, u32 item1);
void CharCliOnEquipAll(u32 agent, const u32 items[CHAR_EQUIP_SLOTS]);
void CharCliOnEquipSlot(u32 agent, u32 slot, u32 item);
void CharCliOnAgentEvent(u32 agent, u32 kind, u32 sourceAgent, u32 value);
void CharCliOnAgentFloat(u32 agent, u32 kind, u32 value, float f);
void CharCliOnAgentViewPoint(const Vec2& point, u32 plane, u32 agent, u32 word, u32 byte1, u32 byte2);
void CharCliOnAgentFlagsA(u32 agent, u32 flags);
void CharCliOnAgentFlagsB(u32 agent, u32 flags);
void CharCliOnAgentScalePair(u32 agent, u32 value1, u32 value2);
void CharCliOnAgentViewByte(u32 agent, u32 value);
// The 18 fields of message 135 in their order: a byte, seven words, five
// 16-bit values and five bytes.
constexpr u32 CHAR_VIEW135_FIELDS = 18;
void CharCliOnAgentView135(const u32 fields[CHAR_VIEW135_FIELDS]);
void CharCliOnAgentView136(u32 value);
void CharCliOnAgentView137(u32 value, const u32 words[3], const Vec2& point);
void CharCliOnAgentWord(u32 agent, u32 value);
void CharCliOnAgentName(u32 agent, const wchar* name);
void CharCliOnAgentGauge(u32 agent, float value1, float value2);
void CharCliOnAgentMoveTo(u32 agent, const Vec2& point, u32 plane, u32 value1, u32 value2, u32 value3, u32 value4);
void CharCliOnAgentAppearance(u32 agent, u32 value1, u32 value2);
void CharCliOnAgentAnim(u32 agent, u32 value1, u32 value2);
void CharCliOnSoundAt(const Vec2& point, u32 plane, u32 fileId);
void CharCliOnAgentSound(u32 agent, u32 fileId);
void CharCliOnAgentDisplay(u32 agent, u32 owner, u32 classId);
void CharCliOnAgentClass(u32 agent, u32 n);
void CharCliOnAgentReset(u32 agent);
void CharCliOnTeamToken(u32 token);
void CharCliOnAgentForget(u32 agent);

class CharCliContext;
struct Display;
// The agent's entry of the sorted displays, or null; *index takes its place.
Display* CharCliDisplayFind(CharCliContext* context, u32 agent, u32* index = nullptr);
// Adds the agent to (or drops it from) the minions of its owner's team entries.
void CharCliDisplayMinions(u32 owner, u32 agent, void (*change)(u32 teamEntry, u32 agent));
