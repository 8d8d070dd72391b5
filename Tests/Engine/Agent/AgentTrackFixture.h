// A simulation of its own for each test: a fresh agent context on the fake
// map's flat plane, one agent kind whose notifications are kept, the lag
// messages the tracker sends, the log lines written, and the frames stepped
// by hand.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Agent/AgentSim.h"
#include "Engine/Agent/Private/AgentMsg.h"
#include "Engine/Agent/Private/AgentTrack.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeMap.h"
#include "TestContext.h"

// Records are made of u32 words, so a float travels as its bit pattern: Bits(1) is 0x3F800000, not
// 1.
inline u32 Bits(float f) {
    return std::bit_cast<u32>(f);
}

class AgentTrackFixture : public testing::Test {
public:
    // The three recorders are static because the callbacks that fill them capture nothing and have
    // no fixture object to write to. They outlive a test, so SetUp empties them.
    static std::vector<AgentNotifyRecord>& Notes() {
        static std::vector<AgentNotifyRecord> s_notes;
        return s_notes;
    }
    static std::vector<u32>& Sent() {
        static std::vector<u32> s_sent;
        return s_sent;
    }
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> s_lines;
        return s_lines;
    }

protected:
    static void SetUpTestSuite() {
        // GoogleTest calls this once for each suite built on the fixture, but the process needs it
        // once: a second log handler would record each error twice.
        static bool s_started;
        if (s_started)
            return;
        s_started = true;
        AgentContextStaticInit();
        // The first function drops the definitions it is given, so tests reach the handlers
        // through the table used in Msg. The second keeps the single word of each message sent.
        AgentSetMsgLayer({0x404, 0x204, 0x104, 0x1, 0x21, 0x2, 0x12,
                          [](u32, const AgentMsgDef*, u32, const AgentMsgDef*, u32) {},
                          [](MsgConn*, u32 bytes, const void* record) {
                              ASSERT_EQ(4u, bytes);
                              Sent().push_back(*(const u32*)record);
                          }});
        AgentStaticInit();
        LogAddHandler([](int severity, const wchar* text) {
            if (severity == LOG_ERROR)
                Lines().push_back(FakeNarrow(text));
        });
    }

    // Some tests also call SetUp and TearDown themselves for each case, so both must bear being
    // run again within one test.
    void SetUp() override {
        m_context.Start(0);
        FakeMapGet() = {};
        Notes().clear();
        Sent().clear();
        Lines().clear();
        LogThrottleFlush();
        AgentRegisterDef(1, Factory);
        AgentSetWorldDims({0, 0, 4096, 4096});
    }
    void TearDown() override { m_context.Stop(); }

    static void Factory(AgentId, u32, u32, AgentNotifyFunc* outNotify, void** outObject, float*, u32*) {
        *outNotify = [](const AgentNotifyRecord& record) { Notes().push_back(record); };
        *outObject = nullptr;
    }

    // One frame of elapsed ms: scaled, tracked, and the async world advanced.
    static void Frame(u32 ms) { AgentUpdate((i32)ms); }
    static void Frames(u32 count, u32 ms = 16) {
        for (u32 i = 0; i < count; ++i)
            Frame(ms);
    }

    // Calls the handler directly, so its effects are in place on return. The first word is the
    // message id and picks the table entry. The record is taken by value because it is padded with
    // zeros to the length of a create message, which lets short lists such as Tick's leave out the
    // rest.
    static u32 Msg(std::vector<u32> record) {
        const u32 id = record[0];
        EXPECT_TRUE(id >= AGENT_MSG_RECV_FIRST && id < AGENT_MSG_RECV_FIRST + AGENT_MSG_RECV_COUNT);
        record.resize(CREATE_WORDS, 0);  // room for the longest
        return g_agentMsgHandlers[id - AGENT_MSG_RECV_FIRST](record.data(), nullptr);
    }
    static void Tick(u32 elapsedMs) { Msg({AGENT_MSG_CLOCK_ADVANCE, elapsedMs}); }

    // The create message of a still agent of kind 1 at (x, y).
    static std::vector<u32> CreateRecord(AgentId id, float x, float y) {
        // Indexed by word, not byte. What is not set below stays 0, flags included, so the agent
        // does not collide unless the caller changes the record before sending it. Its speed of
        // 100 times 1 carries it 350 units in 3500 ms.
        std::vector<u32> r(CREATE_WORDS, 0);
        r[0] = AGENT_MSG_CREATE;
        r[CREATE_W_AGENT] = id;
        r[CREATE_W_DEF] = 1;
        r[CREATE_W_X] = Bits(x);
        r[CREATE_W_Y] = Bits(y);
        r[CREATE_W_FACING_X] = Bits(1);
        r[CREATE_W_FACING_KIND] = 1;
        r[CREATE_W_MAX_SPEED] = Bits(100);
        r[CREATE_W_MOVE_SPEED] = Bits(1);
        r[CREATE_W_BOUNDING_RADIUS] = Bits(20);
        r[CREATE_W_TEAM_RADIUS] = Bits(20);
        return r;
    }
    static void Create(AgentId id, float x, float y) { Msg(CreateRecord(id, x, y)); }
    static void Move(AgentId id, float x, float y) { Msg({AGENT_MSG_MOVE, id, Bits(x), Bits(y), 0, 0}); }

    static CAgent* Sync(AgentId id) { return AgentFind(WORLD_SYNC, id); }
    static CAgent* Async(AgentId id) { return AgentFind(WORLD_ASYNC, id); }
    // Each copy is read at its own world's clock; the two can differ, and the other clock would
    // give a place the copy has not reached or has already left.
    static AgentPoint AsyncPoint(AgentId id) { return AgentPointOrEnd(Async(id), TimerQueueGetTime(WORLD_ASYNC)); }
    static AgentPoint SyncPoint(AgentId id) { return AgentPointOrEnd(Sync(id), TimerQueueGetTime(WORLD_SYNC)); }

    TestContext m_context;
};
