// A fresh agent context for each test over a 4096-unit map, a recording
// definition for every kind, and agents made from a few values.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Base/Rtl/RtlProp.h"
#include "Engine/Agent/Private/AgentInternal.h"
#include "Fakes/FakeMap.h"

// Every delivered notification as "kind agent other param".
inline std::vector<std::string>& AgentNotes() {
    static std::vector<std::string> s_notes;
    return s_notes;
}

inline void AgentTestNotify(const AgentNotifyRecord& record) {
    char line[96];
    std::snprintf(line, sizeof(line), "%u %u %u %u", record.kind, record.agent, record.otherAgent, record.param);
    AgentNotes().push_back(line);
}

inline void AgentTestFactory(AgentId, u32 defParam, u32, AgentNotifyFunc* notify, void** object, float*, u32*) {
    *notify = AgentTestNotify;
    *object = reinterpret_cast<void*>((uintptr_t)defParam);
}

class AgentWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (void* old = PropGet(PROP_SLOT_AGENT)) {
            AgentContextDestroy(old);
            PropSet(PROP_SLOT_AGENT, nullptr);
        }
        FakeMapGet() = {};
        AgentNotes().clear();
        for (u32 kind = 1; kind < AGENT_MAX_DEF_COUNT; ++kind)
            AgentRegisterDef(kind, AgentTestFactory);
        AgentSetWorldDims({0, 0, 4096, 4096});
        TimerQueueSetTime(WORLD_SYNC, 1000);
        TimerQueueSetTime(WORLD_ASYNC, 1000);
    }
    void TearDown() override {
        AgentContextDestroy(PropGet(PROP_SLOT_AGENT));
        PropSet(PROP_SLOT_AGENT, nullptr);
    }

    // A still character at (x, y) that collides, radius 20, max speed 300.
    static AgentCreateValues Still(AgentId id, float x, float y) {
        AgentCreateValues v = {};
        v.id = id;
        v.defParam = 0x100 + id;
        v.agentDef = OV_AGENTDEF_CHAR;
        v.flags = AGENT_FLAG_COLLIDE;
        v.point = {x, y, 0, 0};
        v.facingDir = {1, 0};
        v.facingKind = 1;
        v.maxSpeed = 300;
        v.moveSpeed = 1;
        v.boundingRadius = 20;
        v.targetPoint = v.segmentPoint = AGENT_INVALID_POSITION;
        return v;
    }
    static CAgent* Make(const AgentCreateValues& values) {
        EXPECT_EQ(nullptr, AgentCreateCheck(values));
        AgentCreate(values);
        AgentNotifyDispatch();
        return AgentFind(WORLD_ASYNC, values.id);
    }
    static CAgent* Sync(AgentId id) { return AgentFind(WORLD_SYNC, id); }
    static CAgent* Async(AgentId id) { return AgentFind(WORLD_ASYNC, id); }
    static u32 Now() { return TimerQueueGetTime(WORLD_ASYNC); }
    // Advances the player's world at real time: as if the server's ticks
    // kept coming, so that the clock-rate control neither slows nor stops it.
    static void Run(u32 ms) {
        do {
            const u32 step = ms < 1000 ? ms : 1000;
            AgentContextGet()->timeSinceTick = 0;
            AgentUpdate((i32)step);
            ms -= step;
        } while (ms);
    }
    static std::vector<std::string> TakeNotes() {
        std::vector<std::string> notes = AgentNotes();
        AgentNotes().clear();
        return notes;
    }
};
