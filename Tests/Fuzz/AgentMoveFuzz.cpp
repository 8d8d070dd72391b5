// The simulation driven by any bytes, as the server's messages and the
// player's commands drive it once their values pass the checks the
// simulation offers: creates, moves, turns, stops, teleports, flag, speed,
// team and facing changes and the two clocks, over a plane with circle
// obstacles. Whatever the order, no assertion of the simulation fails.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Base/Rtl/RtlProp.h"
#include "Engine/Agent/Private/AgentInternal.h"
#include "Fakes/FakeMap.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"

namespace {

// Decodes the input as a stream of small values. Past the end it yields zeros, so an operation cut
// short still runs with complete operands.
struct Reader {
    const uint8_t* at;
    const uint8_t* end;
    bool More() const { return at < end; }
    u32 Byte() { return at < end ? *at++ : 0; }
    // Little-endian: the bytes 01 02 00 00 give 513.
    u32 Word() {
        u32 value = 0;
        for (u32 i = 0; i < 4; ++i)
            value |= Byte() << (8 * i);
        return value;
    }
    // Mostly plain coordinates, sometimes any bit pattern.
    float Coord() {
        const u32 kind = Byte();
        // Gives -1500 to just under 5500, so points fall inside and outside the 4096 wide world.
        // Kind 5 with word 2000 makes 2000 - 1500 + 5 * 0.125 = 500.625.
        if (kind < 200)
            return (float)(Word() % 7000) - 1500.0f + (float)(kind & 7) * 0.125f;
        // The raw bits can be a NaN or an infinity, which the callers' checks must turn away.
        float value;
        const u32 bits = Word();
        std::memcpy(&value, &bits, 4);
        return value;
    }
    float Small() {
        const u32 kind = Byte();
        // Quarter steps from 0 to 59.75; the other 16 kinds take raw bits and may be negative or
        // not finite.
        if (kind < 240)
            return (float)kind * 0.25f;
        float value;
        const u32 bits = Word();
        std::memcpy(&value, &bits, 4);
        return value;
    }
};

void Notify(const AgentNotifyRecord&) {}

// Gives agents a callback that does nothing and no owner object, so notifications have no effect
// outside the simulation.
void Factory(AgentId, u32, u32, AgentNotifyFunc* notify, void** object, float*, u32*) {
    *notify = Notify;
    *object = nullptr;
}

// Finiteness is tested first, so the bounds test does not see a NaN.
bool Usable(const AgentPoint& p) {
    return AgentIsFinite(p.x) && AgentIsFinite(p.y) && AgentInWorldDims(p.x, p.y);
}

// Both copies, alive and in the world, as the handlers find them.
bool Pair(AgentId id, CAgent** sync, CAgent** async) {
    *sync = AgentFind(WORLD_SYNC, id);
    *async = AgentFind(WORLD_ASYNC, id);
    // Both pointers are written even when the answer is false and may then be null; callers use
    // them only after true.
    return *sync && *async && !(*sync)->IsDestroying() && (*sync)->IsInWorld() && (*async)->IsInWorld();
}

void Create(Reader& r) {
    AgentCreateValues v = {};
    // Just twelve ids, so later operations often hit a living agent and creates collide with one.
    v.id = r.Byte() % 12 + 1;
    v.defParam = r.Byte();
    // Kinds 0 and 6 can come up here although the entry point registers no factory for them.
    v.agentDef = r.Byte() % 10;
    v.flags = r.Byte() & 0x1F;
    v.point = {r.Coord(), r.Coord(), r.Byte() % 3, 0};
    v.facingDir = {r.Small() - 5, r.Small() - 5};
    v.facingKind = r.Byte() % 18;
    v.maxSpeed = r.Small() * 20;
    v.moveSpeed = r.Small() * 0.1f;
    v.boundingRadius = r.Small() * 4;
    v.teamToken = r.Byte() % 3;
    v.teamRadius = r.Small() * 2;
    const u32 sync = TimerQueueGetTime(WORLD_SYNC);
    if (r.Byte() & 1) {
        // A moving agent: it stops up to 4080 after the sync clock, and its point was taken up to
        // 1020 before it.
        v.timeStopMovement = sync + r.Byte() * 16;
        v.pointTime = sync - r.Byte() * 4;
        v.velocity = {r.Small() * 10 - 300, r.Small() * 10 - 300};
        v.targetPoint = {r.Coord(), r.Coord(), r.Byte() % 3, 0};
        // Half of these moves go straight to the target; the others head for a separate point
        // first.
        v.segmentPoint = r.Byte() & 1 ? v.targetPoint : AgentPoint{r.Coord(), r.Coord(), r.Byte() % 3, 0};
        v.detourCount = r.Byte() % 8;
        // Reaches 0 and 13, ids that Create does not hand out.
        v.targetAgent = r.Byte() % 14;
    } else {
        v.pointTime = sync;
        // A standing agent has no target, which both points must say with the invalid position.
        v.targetPoint = v.segmentPoint = AGENT_INVALID_POSITION;
    }
    if (r.Byte() & 1)
        v.timeStopRotation = sync + r.Byte() * 8;
    // The check returns nonzero to refuse, so only values it accepts reach AgentCreate.
    if (!AgentCreateCheck(v))
        AgentCreate(v);
}

void Step(Reader& r) {
    // Values 0 to 15 have their own case; 16 falls to the default, which delivers the queued
    // notifications.
    const u32 op = r.Byte() % 17;
    const AgentId id = r.Byte() % 13;
    CAgent* sync = nullptr;
    CAgent* async = nullptr;
    switch (op) {
    case 0: Create(r); break;
    case 1:
        if (Pair(id, &sync, &async))
            AgentDestroy(id);
        break;
    case 2: {  // the server's move, to a point or an agent
        const AgentPoint target = {r.Coord(), r.Coord(), r.Byte() % 3, 0};
        const AgentId targetAgent = r.Byte() % 14;
        // Gives -1 to 2.
        const i32 plane = (i32)(r.Byte() % 4) - 1;
        // The operands are read before the checks, so a refused move uses up the same bytes as an
        // accepted one.
        if (Pair(id, &sync, &async) && Usable(target))
            AgentMove(sync, target, targetAgent, plane);
        break;
    }
    case 3: {  // the player's move
        const AgentPoint target = {r.Coord(), r.Coord(), r.Byte() % 3, 0};
        const float speed = r.Small() * 0.1f;
        const u32 facing = r.Byte();
        if (AgentValidate(id) && Pair(id, &sync, &async) && Usable(target) && AgentMoveSpeedIsValid(speed))
            AgentMoveTo(id, target, speed, facing, r.Byte());
        break;
    }
    case 4: {
        // An odd byte picks an infinite angle, its sign chosen by the next byte; otherwise the
        // plain values run from -3.2 to about 56.5.
        const float angle = r.Byte() & 1 ? (r.Byte() & 1 ? 1 : -1) * __builtin_inff() : r.Small() - 3.2f;
        const float rate = r.Small() - 1;
        if (Pair(id, &sync, &async) && AgentAngleIsValid(angle) && AgentRateIsValid(rate)) {
            AgentRotate(sync, angle, rate);
            AgentRotateTo(id, angle, rate, r.Byte());
        }
        break;
    }
    case 5:
        if (Pair(id, &sync, &async)) {
            AgentHaltMovement(sync);
            AgentStopMovement(id, r.Byte());
        }
        break;
    case 6:
        if (Pair(id, &sync, &async)) {
            AgentHaltRotation(sync);
            AgentStopRotation(id, r.Byte());
        }
        break;
    case 7: {
        // Narrower than the 0x1F in Create, so bit 0x10 is only chosen at creation.
        const u32 flags = r.Byte() & 0xF;
        if (Pair(id, &sync, &async)) {
            AgentSetFlags(sync, flags);
            AgentSetFlags(async, flags);
        }
        break;
    }
    case 8: {
        const float speed = r.Small() * 30;
        // Small can return negative or non-finite raw bits, so both tests are needed.
        if (Pair(id, &sync, &async) && AgentIsFinite(speed) && speed >= 0) {
            AgentSetMaxSpeed(sync, speed);
            AgentSetMaxSpeed(async, speed);
        }
        break;
    }
    case 9: {
        const AgentPoint point = {r.Coord(), r.Coord(), r.Byte() % 3, 0};
        if (Pair(id, &sync, &async) && Usable(point)) {
            AgentSetPoint(sync, point);
            AgentSetPoint(async, point);
        }
        break;
    }
    case 10: {  // speed and facing, then (maybe) the move that completes them
        const float speed = r.Small() * 0.1f;
        const u32 facing = r.Byte() % 16;
        if (Pair(id, &sync, &async) && AgentMoveSpeedIsValid(speed))
            AgentSetSpeedFacing(sync, speed, facing);
        break;
    }
    // This step and the next are separate operations of 0 to 1020 each, so the input decides how
    // far the two clocks drift apart.
    case 11: TimerQueueAdvance(WORLD_SYNC, r.Byte() * 4); break;
    case 12: AgentUpdate((i32)(r.Byte() * 4)); break;
    case 13: AgentClearAll(r.Byte() & 1); break;
    case 14:
        if (Pair(id, &sync, &async)) {
            const u32 token = r.Byte() % 3;
            AgentSetTeamToken(sync, token);
            AgentSetTeamToken(async, token);
        }
        break;
    case 15: {
        const Vec2 dir = {r.Small() - 5, r.Small() - 5};
        const u32 kind = r.Byte() % 16;
        if (Pair(id, &sync, &async) && AgentIsFinite(dir.x) && AgentIsFinite(dir.y)) {
            AgentSetFacingKind(sync, dir, kind);
            AgentSetFacing(id, dir, kind);
        }
        break;
    }
    default: AgentNotifyDispatch(); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzLogBudget budget;
    Reader r = {data, data + size};
    // Drops the agents' context of the input before, so a failure depends on the current bytes
    // alone. The slot is cleared because its pointer is dead after the destroy.
    if (void* old = PropGet(PROP_SLOT_AGENT)) {
        AgentContextDestroy(old);
        PropSet(PROP_SLOT_AGENT, nullptr);
    }
    FakeMapGet() = {};
    const u32 circles = r.Byte() % 4;
    // Up to three circles, with centres from 0 to 4080 on each axis and radii up to 255.
    for (u32 i = 0; i < circles; ++i)
        FakeMapGet().obstacles.push_back({(float)(r.Byte() * 16), (float)(r.Byte() * 16), (float)r.Byte()});
    for (u32 kind = 1; kind < AGENT_MAX_DEF_COUNT; ++kind)
        if (kind != 6)
            AgentRegisterDef(kind, Factory);
    AgentSetWorldDims({0, 0, 4096, 4096});
    // Any 32-bit start, so times near the wrap are reached too. The async clock begins 0 to 2040
    // behind: start 0 and byte 1 give 4294967288.
    const u32 start = r.Word();
    TimerQueueSetTime(WORLD_SYNC, start);
    TimerQueueSetTime(WORLD_ASYNC, start - r.Byte() * 8);
    // The cap of 400 bounds the time a long input takes.
    for (u32 steps = 0; r.More() && steps < 400; ++steps)
        Step(r);
    AgentClearAll(1);
    return 0;
}
