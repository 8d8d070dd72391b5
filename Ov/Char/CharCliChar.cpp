// The client object of a character agent: its life with the agent, the
// movement prediction and facing of the controlled character, and its status.
#include <algorithm>
#include <bit>
#include <cmath>

#include "CharCliContext.h"
#include "CharMsgSend.h"
#include "CharTimer.h"

#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Map/Map.h"
#include "Engine/Text/Text.h"
#include "Ov/Char/Char.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/AgentView/Api/AgentView.h"

namespace {

// Ties a client object to each character agent, from the factory call to the destroy notification,
// with NotifyProc as the entry for what the agent simulation reports. A move is planned as a short
// path: StartPath hands over the first point, and each arrival lets NextLeg hand over the next
// while the move sequence still matches. Two deadlines, for facing and for watching movement,
// share the object's single timer and run only for the controlled character. Death, halting and
// the stopped status hold back moves and turns, and the functions that lift death or halting
// restart the facing timer.
constexpr float PI = 3.14159265f;
// One third of a turn a second.
constexpr float TURN_RATE = 2.0943952f;
constexpr u32 FACING_DELAY_MS = 250;
constexpr u32 MOVE_DELAY_MS = 100;
// The movement check goes on this long after the last movement seen.
constexpr u32 MOVE_WATCH_MS = 2000;
// Size of the point arrays on the stack. One point goes to the simulation at once, so m_path must
// have room for the other 8.
constexpr u32 PATH_SEARCH_POINTS = 9;
constexpr u32 PATH_SEARCH_LIMIT = 10000;

// A set bit in timerBits means the matching due time is valid. The bit order has to match the
// order of the due array in Reschedule.
enum : u32 {
    TIMER_FACING = 0x1,
    TIMER_MOVE = 0x2,
};

// The word of an NPC class that holds its flags.
constexpr u32 NPC_CLASS_FLAGS_WORD = 4;
constexpr u32 APPEARANCE_WORD = 3;  // of a player record's data

// Marks the end of a stored path; both coordinates must be infinite.
bool IsPathEntryEmpty(const MapPoint& point) {
    return std::isinf(point.x) && std::isinf(point.y);
}

bool IsZero(const Vec2& v) {
    return v.x == 0 && v.y == 0;
}

// Corrects by one full turn at most, which is enough for the difference of two atan2 results. For
// example 3.0 - (-3.0) = 6.0 becomes about -0.28, the short way round.
float WrapAngle(float angle) {
    if (angle > PI)
        angle -= 2 * PI;
    else if (angle < -PI)
        angle += 2 * PI;
    return angle;
}

bool HasDisplay(CharCliContext* context, u32 agent) {
    return CharCliDisplayFind(context, agent) != nullptr;
}

bool IsHalted(const ChCliChar* ch) {
    return (ch->m_flags & FLAG_HALTED) != 0;
}

// The object whose OnTimer runs; it reschedules once at the end.
thread_local const ChCliChar* t_inTimer;

// While OnTimer runs for this object the call does nothing, so either timer can be started again
// from inside it; OnTimer schedules once when both are handled. Other objects are scheduled at
// once.
void Reschedule(ChCliChar* ch) {
    if (t_inTimer == ch)
        return;
    const u32 due[2] = {ch->facingDue, ch->moveDue};
    CharTimerSchedule(ch, ch->timerBits, 2, due);
}

// If the watch is already running, only the time moves on, which lengthens the watch.
void NoteMovement(ChCliChar* ch) {
    ch->lastMoveTime = AgentGetTime();
    CharCliCharStartMoveTimer(ch);
}

void ClearPath(ChCliChar* ch) {
    for (MapPoint& point : ch->m_path)
        point = CharPointNone();
}

// A server that names a class or a token we cannot use is logged; the object
// keeps living without a view.
bool TeamTokenMatches(CharCliContext* context, const ChCliChar* ch) {
    const u32 token = AgentGetTeamToken(ch->m_agent);
    if (context->playerTeamToken == token)
        return true;
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: agent %u has team token 0x%08X, the player 0x%08X",
                     ch->m_agent, token, context->playerTeamToken);
    return false;
}

// The two marks belong together: the flag lets the timers start, the pointer is what EndMove and
// CharCliControlledFace go by.
void TakeControl(CharCliContext* context, ChCliChar* ch) {
    ch->m_flags |= FLAG_CONTROLLED;
    context->playerControlledChar = ch;
}

// Drops the leading points within 1 unit of from on the same plane; returns
// the count left in points.
u32 DropStart(const MapPoint& from, MapPoint* points, u32 count) {
    // Caps the count at the size of the callers' arrays before any point is read.
    count = std::min(count, PATH_SEARCH_POINTS);
    u32 skip = 0;
    // From (10, 10) on one plane, a point at (10.5, 10) has a squared distance of 0.25 and is
    // dropped, while (14, 10) with 16 ends the loop. Near points after that one are kept. A result
    // of 0 means there is nothing to walk.
    for (; skip < count; ++skip) {
        const float dx = points[skip].x - from.x, dy = points[skip].y - from.y;
        if (points[skip].plane != from.plane || dx * dx + dy * dy >= 1.0f)
            break;
    }
    std::copy(points + skip, points + count, points);
    return count - skip;
}

// A path of at most 9 points, searched.
u32 FindPath(const MapPoint& from, const MapPoint& dest, MapPoint* points) {
    u32 count = 0;
    MapFindPathTo(&from, &dest, PATH_SEARCH_LIMIT, PATH_SEARCH_POINTS, &count, points);
    return DropStart(from, points, count);
}

// The walk of at most 9 points straight towards dest that slides along the
// walls it meets, as the game server walks a direction move: a held key
// walking into a house or the map's edge stops there or slides along it
// rather than being led round by a search to the point beyond.
constexpr u32 WALK_SLIDES = 0;
u32 WalkStraight(const MapPoint& from, const MapPoint& dest, MapPoint* points) {
    // MapFindPath takes an offset from the start, unlike the search in FindPath, which takes the
    // destination.
    const float delta[2] = {dest.x - from.x, dest.y - from.y};
    u32 count = 0;
    MapFindPath(&from, delta, WALK_SLIDES, PATH_SEARCH_POINTS, &count, points);
    // A map without walls answers the end point itself, which a direction
    // from the edge can put outside the agents' world: the walk ends before.
    u32 inside = 0;
    // Cuts at the first point outside, so a later point that lies inside again is dropped too.
    while (inside < std::min(count, PATH_SEARCH_POINTS) && AgentIsInWorldDims({points[inside].x, points[inside].y}))
        ++inside;
    return DropStart(from, points, inside);
}

// Gives the first point to the simulation and keeps the rest in m_path.
void StartPath(ChCliChar* ch, const MapPoint* points, u32 count, float speed, u32 mode) {
    // The number travels with the move and comes back on arrival, where NextLeg walks on only if
    // it is still the current one. Callers must pass at least one point, since points[0] is read
    // unchecked.
    ++ch->moveSequence;
    AgentMoveTo(ch->m_agent, CharToAgentPoint(points[0]), speed, mode, ch->moveSequence);
    u32 index = 0;
    for (u32 i = 1; i < count; ++i, ++index) {
        ASSERTMSG(index < arrsize(ch->m_path), "index < arrsize(m_path)");
        ch->m_path[index] = points[i];
    }
    // Clears what a longer earlier path left behind, or NextLeg would walk on into old points.
    for (; index < arrsize(ch->m_path); ++index)
        ch->m_path[index] = CharPointNone();
}

// Only the controlled character may get here, which binds CharCliCharWalkTo and CharCliCharMoveTo
// as well. Both call it even when no move began, so the move target is dropped either way.
void EndMove(CharCliContext* context, ChCliChar* ch) {
    ASSERTMSG(ch == context->playerControlledChar, "this == context->playerControlledChar");
    CharCliClearMoveTarget(context);
}

// Equal positions give the zero vector, which keeps 0 out of the reciprocal root.
Vec2 UnitTo(const MapPoint& from, const MapPoint& to) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float lenSq = dx * dx + dy * dy;
    if (lenSq == 0)
        return {0, 0};
    const float inv = MathFastRecipSqrt(lenSq);
    return {dx * inv, dy * inv};
}

// The facing timer's work: turn the standing character towards facing.
void UpdateFacing(ChCliChar* ch) {
    ASSERTMSG(ch->m_flags & FLAG_CONTROLLED, "m_flags & FLAG_CONTROLLED");
    if ((ch->m_flags & FLAG_NEVER_TURNS) || IsZero(ch->facing) || !(ch->m_flags & FLAG_TURNING))
        return;
    Vec2 velocity;
    AgentGetVelocity(&velocity, ch->m_agent);
    // The turn has to wait, so try again after the delay. For a dead or halted character the start
    // call does nothing; revival and the end of the halt start the timer instead.
    if (ch->IsDead() || IsHalted(ch) || ch->turnRate != 0 || !IsZero(velocity)) {
        CharCliCharStartFacingTimer(ch);
        return;
    }
    Vec2 direction;
    AgentGetFacingDir(&direction, ch->m_agent);
    const float target = std::atan2(ch->facing.y, ch->facing.x);
    const float delta = WrapAngle(target - std::atan2(direction.y, direction.x));
    const float t = std::fabs(delta) / TURN_RATE;
    // Short turns are slowed so that they take half a second. A difference of 30 degrees needs
    // 0.25 s at full rate, so the factor is 0.5; from 60 degrees on it is 1.
    const float factor = t >= 0.5f ? 1.0f : 2 * t;
    // A factor below 0.1 is a difference under 6 degrees, too little to turn for.
    if (factor < 0.1f)
        return;
    AgentRotateTo(ch->m_agent, target, TURN_RATE * factor, 0);
    CharMsgSendFacing(std::bit_cast<u32>(target), std::bit_cast<u32>(factor));
    // Remembered so that CharCliCharTurn doesn't send the same pair again.
    ch->lastTurn = {target, factor};
}

// Whether the server has described the class the relation is read from.
bool ClassKnown(CharCliContext* context, CharClassId classId) {
    // A class id holds its kind in the masked bits and the NPC class or player number in the rest.
    const u32 number = classId & ~CHAR_CLASS_BASE_MASK;
    switch (classId & CHAR_CLASS_BASE_MASK) {
        case CHAR_CLASS_MONSTER_BASE: return CharCliDirectFind(&context->npcClasses, number) != nullptr;
        case CHAR_CLASS_PLAYER_BASE: return CharCliDirectFind(&context->playerRecords, number) != nullptr;
        default: return false;
    }
}

void OnCreate(CharCliContext* context, ChCliChar* ch) {
    // Starting from the present direction leaves the first facing update nothing to turn.
    AgentGetFacingDir(&ch->facing, ch->m_agent);
    const u32 base = ch->classId & CHAR_CLASS_BASE_MASK;
    const u32 number = ch->classId & ~CHAR_CLASS_BASE_MASK;
    // Covers the case where the controlled player is known before its agent appears; OnControl
    // covers the other order.
    if (base == CHAR_CLASS_PLAYER_BASE && number == context->controlledPlayer) {
        TakeControl(context, ch);
        TeamTokenMatches(context, ch);
    }
    if (base == CHAR_CLASS_MONSTER_BASE) {
        const NpcClass* npcClass = CharCliDirectFind(&context->npcClasses, number);
        if (!npcClass) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: agent %u names unknown NPC class %u",
                             ch->m_agent, number);
            return;
        }
        AvCharCreate(ch->m_agent, ch->classId);
        const u32 classFlags = npcClass->words[NPC_CLASS_FLAGS_WORD];
        if (classFlags & 0x10)
            ch->m_flags |= FLAG_CLASS_10;
        if (classFlags & 0x20)
            ch->m_flags |= FLAG_CLASS_20;
        if (classFlags & 0x1000)
            ch->m_flags |= FLAG_NEVER_TURNS;
        if (MissionCliGetMapKind() == MISSION_MAP_GAME && HasDisplay(context, ch->m_agent))
            ch->m_flags |= FLAG_DISPLAYED;
    } else if (base == CHAR_CLASS_PLAYER_BASE) {
        AvCharCreatePlayer(ch->m_agent, ch->classId, number);
    } else {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: agent %u has class 0x%08X of no known base",
                         ch->m_agent, ch->classId);
    }
}

void OnDestroy(CharCliContext* context, ChCliChar* ch) {
    // The context must let go of the pointer before the object is deleted below.
    if (ch == context->playerControlledChar) {
        CharCliClearMoveTarget(context);
        context->playerControlledChar = nullptr;
    }
    AgentRecord* record = CharCliDirectFind(&context->agentRecords, ch->m_agent);
    // The agent's record outlives the agent for players, for class flag 0x10 NPCs in an outpost,
    // and for agents with a display. Otherwise it is freed here.
    if (record && !ch->IsPlayer() &&
        (!(ch->m_flags & FLAG_CLASS_10) || MissionCliGetMapKind() != MISSION_MAP_OUTPOST) &&
        !HasDisplay(context, ch->m_agent))
        AgentRecordFree(record);
    if (ch->IsPlayer() && AgentGetTeamToken(ch->m_agent) != context->playerTeamToken)
        AvForgetPlayer(ch->m_agent);
    AvCharDestroy(ch->m_agent);
    // The last step, since the calls above still read the object.
    delete ch;
}

// Bit 2 resets what belonged to the former control, bit 1 takes control of this agent. With both
// set, the old state is cleared first, then control changes hands, and only then are the two
// messages sent, so listeners already find the new character.
void OnControl(CharCliContext* context, ChCliChar* ch, u32 flags) {
    const u32 number = ch->classId & ~CHAR_CLASS_BASE_MASK;
    if (flags & 2) {
        CharCliTableFree(&context->objectives, ObjectiveFree);
        CharCliClearMoveTarget(context);
        // Texts take their grammatical form from the player's sex.
        if (const PlayerRecord* player = CharCliDirectFind(&context->playerRecords, number))
            TextSetPlayerSex((u32)CharDataAppearanceUnpack(CHAR_APPEARANCE_SEX, player->data[APPEARANCE_WORD]));
    }
    if (flags & 1) {
        if (!ch->IsPlayer()) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: control of agent %u, not a player", ch->m_agent);
            return;
        }
        TakeControl(context, ch);
        context->controlledPlayer = number;
        TeamTokenMatches(context, ch);
    }
    if (flags & 2)
        CharCliBroadcast(CHAR_UI_STATE_RESET, nullptr);
    if (flags & 1)
        CharCliBroadcast(UI_MSG_CHAR_CONTROL_TAKEN, &number);
    AvSetViewAgent(ch->m_agent);
}

void NextLeg(ChCliChar* ch, u32 sequence) {
    // An arrival with an outdated number, or one with no point left, ends the path and lets the
    // character turn to its facing.
    if (sequence != ch->moveSequence || IsPathEntryEmpty(ch->m_path[0])) {
        ClearPath(ch);
        CharCliCharStartFacingTimer(ch);
        return;
    }
    float speed = ch->speedFactor;
    // CharCliCharWalkTo leaves lookDir at zero, so its legs run at the plain speed factor. After a
    // direction move, each leg is slowed by how far it departs from the look direction: at 60
    // degrees the cosine halves the speed, and sideways or backwards it stops at 0.33.
    if (!IsZero(ch->lookDir)) {
        const MapPoint here = CharAgentPoint(ch->m_agent);
        const Vec2 unit = UnitTo(here, ch->m_path[0]);
        speed *= std::clamp(unit.x * ch->lookDir.x + unit.y * ch->lookDir.y, 0.33f, 1.0f);
    }
    ++ch->moveSequence;
    AgentMoveTo(ch->m_agent, CharToAgentPoint(ch->m_path[0]), speed, ch->moveMode, ch->moveSequence);
    // Moves the remaining points up by one; std::copy allows this overlap because the destination
    // begins before the source. The freed last slot must be emptied, or its point would be walked
    // twice.
    std::copy(ch->m_path + 1, ch->m_path + CHAR_PATH_POINTS, ch->m_path);
    ch->m_path[CHAR_PATH_POINTS - 1] = CharPointNone();
}

void NotifyProc(const AgentNotifyRecord& notify) {
    // The stored pointer was made from an AgentTimer pointer, so it has to be turned back into
    // that type first and only then into the derived one.
    auto* ch = static_cast<ChCliChar*>(static_cast<AgentTimer*>(notify.clientObject));
    ASSERTMSG(ch, "targetChar");
    ASSERTMSG(notify.kind == AGENT_NOTIFY_CREATED || notify.agent == ch->m_agent,
              "(notify.code == notify.NOTIFY_CREATE) || (notify.targetAgent == targetChar->m_agent)");
    CharCliContext* context = CharCliGetContext();
    switch (notify.kind) {
    case AGENT_NOTIFY_CREATED:
        OnCreate(context, ch);
        break;
    case AGENT_NOTIFY_DESTROYED:
        // The object is deleted in this call; nothing after the switch may use it.
        OnDestroy(context, ch);
        break;
    case AGENT_NOTIFY_SERVER:
        OnControl(context, ch, notify.param);
        break;
    case AGENT_NOTIFY_TEAM_TOKEN:
        // The relation is derived from the class, so the view is told only once the class record
        // is there.
        if (ClassKnown(context, ch->classId))
            AvCharQueueAllegiance(ch->m_agent, CharCliAgentGetRelation(ch->m_agent));
        break;
    case AGENT_NOTIFY_MOVE_STOPPED:
        ClearPath(ch);
        CharCliCharStartFacingTimer(ch);
        break;
    case AGENT_NOTIFY_ARRIVED:
        NextLeg(ch, notify.param);
        break;
    default:
        break;
    }
}

}  // namespace

// The character's timers tie with others due at the same instant by its agent.
ChCliChar::ChCliChar(u32 agent, CharClassId agentClass) : AgentTimer(agent), m_agent(agent), classId(agentClass) {
    ClearPath(this);
    // If the agent's pools are already recorded, their effect flags become the first status. They
    // are stored directly, without the steps CharCliCharSetStatus takes on a change.
    CharCliContext* context = CharCliGetContext();
    if (const AgentPools* pools = CharCliDirectFind(&context->agentPools, agent))
        m_status = pools->effectFlags;
    context->charList.Link(this);
}

ChCliChar::~ChCliChar() {
    m_link.Unlink();
    // The base leaves the timer queue.
}

void ChCliChar::OnTimer(u32 currTime) {
    t_inTimer = this;
    // The signed difference keeps working when the millisecond clock wraps: due at 0x10 with the
    // clock at 0xFFFFFFF0 gives 32, not yet due.
    if ((timerBits & TIMER_FACING) && (int)(facingDue - currTime) <= 0) {
        // Cleared before the work, because UpdateFacing may start the timer again and a start with
        // the bit set does nothing.
        timerBits &= ~TIMER_FACING;
        UpdateFacing(this);
    }
    if ((timerBits & TIMER_MOVE) && (int)(moveDue - currTime) <= 0) {
        timerBits &= ~TIMER_MOVE;
        ASSERTMSG(m_flags & FLAG_CONTROLLED, "m_flags & FLAG_CONTROLLED");
        Vec2 velocity;
        AgentGetVelocity(&velocity, m_agent);
        // Mode 1 is set by CharCliCharWalkTo. There the facing follows the actual velocity round
        // the corners of the path; a direction move uses mode 0 and keeps its facing.
        if (!IsDead() && moveMode == 1 && !IsZero(velocity)) {
            facing = velocity;
            CharCliCharStartFacingTimer(this);
            lastMoveTime = currTime;
        }
        // The check repeats every 100 ms until no movement has been noted for 2000 ms, then lapses
        // until NoteMovement starts it again.
        if (currTime - lastMoveTime < MOVE_WATCH_MS)
            CharCliCharStartMoveTimer(this);
    }
    // Has to be reset before the next call, which would otherwise return without scheduling.
    t_inTimer = nullptr;
    Reschedule(this);
    ASSERTMSG(!IsLinked() || ((int)(GetTargetMs() - currTime) >= 0),
              "!IsLinked() || ((int)(GetTargetMs() - currTime) >= 0)");
}

// The object is handed out as an AgentTimer pointer; NotifyProc and CharCliCharFind cast back by
// the same route.
void CharCliCharFactory(AgentId agent, u32 classId, u32, AgentNotifyFunc* outNotify, void** outObject, float*, u32*) {
    *outObject = static_cast<AgentTimer*>(new ChCliChar(agent, classId));
    *outNotify = NotifyProc;
}

ChCliChar* CharCliCharFind(u32 agent) {
    u32 definition = 0;
    void* object = nullptr;
    // The untyped object pointer says nothing about its class, so the definition must be checked
    // before the cast.
    if (!AgentGetDef(agent, &definition, &object) || definition != OV_AGENTDEF_CHAR || !object)
        return nullptr;
    return static_cast<ChCliChar*>(static_cast<AgentTimer*>(object));
}

// A timer already running keeps its due time, so repeated calls can't push the turn further away.
void CharCliCharStartFacingTimer(ChCliChar* ch) {
    if (ch->IsDead() || IsHalted(ch) || !(ch->m_flags & FLAG_CONTROLLED) || (ch->timerBits & TIMER_FACING))
        return;
    ch->timerBits |= TIMER_FACING;
    ch->facingDue = AgentGetTime() + FACING_DELAY_MS;
    Reschedule(ch);
}

// Unlike the facing timer, this one also starts for a halted character.
void CharCliCharStartMoveTimer(ChCliChar* ch) {
    if (ch->IsDead() || !(ch->m_flags & FLAG_CONTROLLED) || (ch->timerBits & TIMER_MOVE))
        return;
    ch->timerBits |= TIMER_MOVE;
    ch->moveDue = AgentGetTime() + MOVE_DELAY_MS;
    Reschedule(ch);
}

// Walks to a point by a searched path. A destination within 1 unit of path distance starts no move
// yet still returns true; false means the character was held or no path was found. The facing is
// set in either case.
bool CharCliCharWalkTo(ChCliChar* ch, const MapPoint& dest) {
    CharCliContext* context = CharCliGetContext();
    const MapPoint here = CharAgentPoint(ch->m_agent);
    if (dest.x != here.x || dest.y != here.y) {
        ch->facing = UnitTo(here, dest);
        CharCliCharStartFacingTimer(ch);
    }
    NoteMovement(ch);
    bool moved = true;
    if ((ch->m_status & CHAR_STATUS_STOPPED) || IsHalted(ch)) {
        AgentClearClientControlled(ch->m_agent);
        moved = false;
    } else if (MapGetPathDistance(&here, &dest, 1.0f, true) > 1.0f) {
        MapPoint points[PATH_SEARCH_POINTS];
        const u32 count = FindPath(here, dest, points);
        if (count) {
            // With no look direction NextLeg doesn't slow the later legs.
            ch->lookDir = {0, 0};
            ch->speedFactor = 1.0f;
            ch->facingMode = 1;
            ch->moveMode = 1;
            StartPath(ch, points, count, 1.0f, 1);
        } else {
            moved = false;
        }
    }
    EndMove(context, ch);
    return moved;
}

// Walks in a direction, as with a held key, while looking along facingDir. Returns false if the
// character is held or dead, or if no point is left to walk to.
bool CharCliCharMoveTo(ChCliChar* ch, const MapPoint& from, const MapPoint& dest, const Vec2& facingDir,
                       u32 moveType) {
    CharCliContext* context = CharCliGetContext();
    bool moved = true;
    if ((ch->m_status & (CHAR_STATUS_STOPPED | CHAR_STATUS_DEAD)) || IsHalted(ch)) {
        AgentClearClientControlled(ch->m_agent);
        moved = false;
    } else {
        MapPoint points[PATH_SEARCH_POINTS];
        const u32 count = WalkStraight(from, dest, points);
        const float dx = facingDir.x - ch->lookDir.x, dy = facingDir.y - ch->lookDir.y;
        // For unit vectors the limit is a change of about one degree, so small wavering doesn't
        // set the facing anew on each call.
        if (dx * dx + dy * dy >= 0.0003f || moveType != ch->facingMode) {
            ch->lookDir = facingDir;
            ch->facingMode = moveType;
            // Only the value passed on is capped at 15; facingMode keeps the full one, so the
            // comparison above still matches next time.
            AgentSetFacing(ch->m_agent, facingDir, std::min(moveType, 15u));
        }
        // Types up to 3 run at full speed, 4 to 6 at 0.66, higher ones at 0.75.
        ch->speedFactor = moveType <= 3 ? 1.0f : moveType <= 6 ? 0.66f : 0.75f;
        ch->moveMode = 0;
        if (count) {
            const Vec2 unit = UnitTo(from, points[0]);
            // Uses the look direction just updated above. With type 5 and a first leg straight
            // backwards, the cosine of -1 is raised to 0.33 and the speed is 0.66 * 0.33, about
            // 0.22. The added 0.01 lets a nearly straight leg reach the full factor.
            const float cosine = unit.x * ch->lookDir.x + unit.y * ch->lookDir.y;
            StartPath(ch, points, count, ch->speedFactor * std::clamp(cosine + 0.01f, 0.33f, 1.0f), 0);
        } else {
            moved = false;
        }
    }
    EndMove(context, ch);
    return moved;
}

// Gives up client control of the agent and drops the points still to walk, so no arrival can
// continue the path.
void CharCliCharHalt(ChCliChar* ch) {
    AgentClearClientControlled(ch->m_agent);
    ClearPath(ch);
    NoteMovement(ch);
    if (ch == CharCliGetContext()->playerControlledChar)
        CharCliBroadcast(UI_MSG_CHAR_HALTED, nullptr);
}

// The turn itself comes later, from the facing timer. The length of direction doesn't matter, as
// only its angle is used, but a zero vector means no turn at all.
u32 CharCliCharSetFacing(ChCliChar* ch, const Vec2& direction) {
    ch->facing = direction;
    CharCliCharStartFacingTimer(ch);
    return 1;
}

void CharCliCharSetEquip(ChCliChar* ch, u32 slot, u32 item) {
    ASSERTMSG(slot < CHAR_EQUIP_SLOTS, "slot < CHAR_EQUIP_SLOTS");
    ch->equip[slot] = item;
    // Only slot 0 decides the weapon kind. An empty slot, or an item without data, gives
    // CHAR_WEAPON_KIND_NONE.
    if (slot != 0)
        return;
    const ItemData* data = item ? ItemCliGetData(item) : nullptr;
    ch->weaponKind = data ? data->type : CHAR_WEAPON_KIND_NONE;
}

void CharCliCharSetTurning(ChCliChar* ch, bool on) {
    if (!on) {
        // Stops later turns by the facing timer; a rotation already under way goes on.
        ch->m_flags &= ~FLAG_TURNING;
        return;
    }
    ch->m_flags |= FLAG_TURNING;
    if (!ManagerTestMode(1))
        CharCliCharStartFacingTimer(ch);
}

// The sign of rate gives the direction and its size the share of TURN_RATE, so -0.5 turns the
// negative way at half speed. A rate of 0 ends the turn.
void CharCliCharTurn(ChCliChar* ch, float rate) {
    if (ch->IsDead() || IsHalted(ch) || !(ch->m_flags & FLAG_CONTROLLED) || (ch->m_flags & FLAG_NEVER_TURNS)) {
        // A rate left standing would make UpdateFacing wait again and again.
        ch->turnRate = 0;
        return;
    }
    ch->turnRate = rate;
    float angle, factor;
    if (rate == 0) {
        Vec2 direction;
        // On a stop, the direction reached is read so that it can be reported as the final angle.
        AgentGetFacingDir(&direction, ch->m_agent);
        angle = std::atan2(direction.y, direction.x);
        factor = 1.0f;
        AgentStopRotation(ch->m_agent, 0);
    } else {
        angle = rate > 0 ? CHAR_POINT_NONE : -CHAR_POINT_NONE;
        factor = std::fabs(rate);
        AgentRotateTo(ch->m_agent, angle, TURN_RATE * factor, 0);
    }
    Vec2 velocity;
    AgentGetVelocity(&velocity, ch->m_agent);
    // Sent only while standing, and only if the pair differs from the last one sent, so a held
    // turn key sends one message.
    if (IsZero(velocity) && (angle != ch->lastTurn.angle || factor != ch->lastTurn.factor)) {
        CharMsgSendFacing(std::bit_cast<u32>(angle), std::bit_cast<u32>(factor));
        ch->lastTurn = {angle, factor};
    }
}

void CharCliCharSetStatus(ChCliChar* ch, u32 flags) {
    const u32 previous = ch->m_status;
    // Acts on a change of the dead bit alone; the same status reported twice has no further
    // effect.
    if ((previous ^ flags) & CHAR_STATUS_DEAD) {
        if (flags & CHAR_STATUS_DEAD) {
            AgentStopMovement(ch->m_agent, 0);
            // Must come before the new status is stored: CharCliCharTurn refuses a dead character,
            // and the rotation would then not be stopped.
            CharCliCharTurn(ch, 0);
        } else {
            // Stored first: the facing timer does not start for the dead.
            ch->m_status = flags;
            CharCliCharStartFacingTimer(ch);
        }
    }
    // Stops the agent when the bit first appears, not on each report that repeats it.
    if ((flags & CHAR_STATUS_STOPPED) && !(previous & CHAR_STATUS_STOPPED))
        AgentStopMovement(ch->m_agent, 0);
    ch->m_status = flags;
}

void CharCliCharOnEvent(ChCliChar* ch, u32 kind, u32 sourceAgent, u32 value) {
    switch (kind) {
    case 4:
    case 50:
        if (AgentValidate(sourceAgent)) {
            ch->eventPoint = CharAgentPoint(sourceAgent);
            const u32 now = AgentGetTime();
            // A clock reading of 0 is stored as 1, so the time is nonzero once this event was
            // noted.
            ch->eventTime = now ? now : 1;
        }
        // Reset even when the source agent is no longer valid.
        ch->channelValue = 0;
        break;
    case 60:
        ch->channelValue = 0;
        break;
    case 8:
        // 1 halts and 0 releases; other values change nothing. The turn rate is zeroed so that it
        // doesn't hold back the facing update after the release.
        if (value == 1) {
            ch->m_flags |= FLAG_HALTED;
            ch->turnRate = 0;
        } else if (value == 0) {
            ch->m_flags &= ~FLAG_HALTED;
            CharCliCharStartFacingTimer(ch);
        }
        break;
    case 13:
        ch->eventValue13 = value;
        break;
    default:
        break;
    }
}

// The counterpart of CharCliCharOnEvent: kinds 5, 51 and 61 set the value that kinds 4, 50 and 60
// reset to 0.
void CharCliCharOnFloat(ChCliChar* ch, u32 kind, float value) {
    if (kind == 5 || kind == 51 || kind == 61)
        ch->channelValue = value;
}

void CharCliCharStop(ChCliChar* ch) {
    AgentStopMovement(ch->m_agent, 0);
}

void CharCliControlledFace(u32 otherAgent) {
    if (ChCliChar* ch = CharCliGetContext()->playerControlledChar)
        CharCliCharFace(ch, otherAgent);
}

// Turns at once and at full rate, without the facing timer. The stored facing stays as it is and
// no facing message is sent from here.
void CharCliCharFace(ChCliChar* ch, u32 otherAgent) {
    if ((ch->m_flags & FLAG_NEVER_TURNS) || !AgentValidate(otherAgent))
        return;
    Vec2 mine, other;
    AgentGetPosition(&mine, ch->m_agent);
    AgentGetPosition(&other, otherAgent);
    // Two agents on the same spot give no direction to turn to.
    if (mine.x == other.x && mine.y == other.y)
        return;
    AgentRotateTo(ch->m_agent, std::atan2(other.y - mine.y, other.x - mine.x), TURN_RATE, 0);
}
