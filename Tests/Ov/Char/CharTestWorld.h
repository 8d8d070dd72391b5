// A character client context on the recording agent simulation, map and
// mission client, with every message the senders pass to the connection
// written to FakeCalls as "send <id> <words>" (the float words of the
// movement messages as floats). The test's link wraps MsgConnSend (see CMakeLists.txt).
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <string>
#include <vector>

#include "CharCliContext.h"

#include "Base/Rtl/RtlProp.h"
#include "Fakes/FakeAgent.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeNetGameClient.h"
#include "Net/Msg/Msg.h"
#include "TestContext.h"

namespace char_test {

// The float words of the messages that have them: {id, bit i = word i}.
inline u32 FloatWords(u32 msgId) {
    static constexpr u32 s_floats[][2] = {{61, 0x36}, {62, 0x6}, {64, 0x6}, {71, 0x6}, {72, 0x6}};
    for (const auto& entry : s_floats) {
        if (entry[0] == msgId)
            return entry[1];
    }
    return 0;
}

inline std::string SendLine(const void* record, u32 bytes) {
    const auto* words = static_cast<const u32*>(record);
    const u32 count = (bytes & ~MSGCONN_NEW_BATCH) / 4;
    std::string line = "send " + std::to_string(words[0]);
    const u32 floats = FloatWords(words[0]);
    for (u32 i = 1; i < count; ++i) {
        char word[32];
        if (i < 32 && (floats & (1u << i)))
            std::snprintf(word, sizeof(word), " %g", std::bit_cast<float>(words[i]));
        else
            std::snprintf(word, sizeof(word), " %u", words[i]);
        line += word;
    }
    return line;
}

// The controlled player's number and its agent.
constexpr u32 PLAYER = 2;
constexpr u32 AGENT = 5;

class World : public ::testing::Test {
protected:
    void SetUp() override {
        FakeAgentGet() = {};
        FakeAgentViewGet() = {};
        FakeMapGet() = {};
        FakeMissionCliGet() = {};
        FakeNetGameClientGet() = {};
        FakeNetGameClientGet().gameConn = reinterpret_cast<MsgConn*>(&m_conn);
        CharCliStaticInit();
        m_props.Start(PROP_FLAG_INTERACTIVE);
        m_context = CharCliGetContext();
        FakeCalls().clear();
    }
    void TearDown() override {
        for (const FakeAgentRec& agent : std::vector<FakeAgentRec>(FakeAgentGet().agents)) {
            if (agent.notify)
                FakeAgentDestroy(agent.id);
        }
        FakeAgentGet().agents.clear();
        m_props.Stop();
    }

    // A character agent standing at (x, y) facing +x; the controlled player's
    // when classId names PLAYER.
    ChCliChar* Create(u32 agent, u32 classId, float x = 0, float y = 0) {
        FakeAgentRec rec;
        rec.id = agent;
        rec.position = {x, y};
        rec.point = {x, y, 0, 0};
        void* object = FakeAgentCreate(rec, classId);
        return static_cast<ChCliChar*>(static_cast<AgentTimer*>(object));
    }
    ChCliChar* CreateControlled(float x = 0, float y = 0) {
        m_context->controlledPlayer = PLAYER;
        ChCliChar* ch = Create(AGENT, CHAR_CLASS_PLAYER_BASE + PLAYER, x, y);
        FakeCalls().clear();
        return ch;
    }
    void MoveAgent(u32 agent, float x, float y) {
        FakeAgentRec* rec = FakeAgentFind(agent);
        rec->position = {x, y};
        rec->point.x = x;
        rec->point.y = y;
    }
    static std::vector<std::string> Take() {
        std::vector<std::string> calls = std::move(FakeCalls());
        FakeCalls().clear();
        return calls;
    }
    static bool Has(const std::vector<std::string>& calls, const std::string& line) {
        for (const std::string& call : calls) {
            if (call == line)
                return true;
        }
        return false;
    }
    static bool HasPrefix(const std::vector<std::string>& calls, const std::string& prefix) {
        for (const std::string& call : calls) {
            if (call.rfind(prefix, 0) == 0)
                return true;
        }
        return false;
    }

    int m_conn = 0;
    TestContext m_props;
    CharCliContext* m_context = nullptr;
};

}  // namespace char_test

// Every record a sender passes goes to FakeCalls; nothing reaches a wire.
#define CHAR_TEST_CAPTURE_SENDS                                                                   \
    extern "C" void __wrap__Z11MsgConnSendP7MsgConnjPKv(MsgConn*, u32 bytes, const void* record) { \
        FakeCalls().push_back(char_test::SendLine(record, bytes));                                \
    }
