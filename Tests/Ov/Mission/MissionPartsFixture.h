// The mission client's tables under test: records go straight to the
// receiving table's handlers in their decoded form, requests are caught on
// their way into the connection, UI messages and error lines are collected,
// and the thread's clock is stepped by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Ov/Mission/MissionMsgTable.h"
#include "MissionParts.h"

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Fakes/FakeNetGameClient.h"
#include "Net/Msg/MsgClientTestKit.h"
#include "Net/Msg/Msg.h"
#include "Net/Msg/MsgTestPipe.h"
#include "TestContext.h"

namespace mission_test {

using namespace msg_test;

class MissionPartsTest : public ::testing::Test {
protected:
    // The UI messages to collect, and how to print each.
    virtual std::vector<u32> UiIds() const { return {}; }
    static std::string FormatUi(u32 msgId, const void* msg) { return fr_test::UiLogWords(msgId, msg, 2); }

    void SetUp() override {
        // The client's slot and tables, before the thread's slots start.
        MissionMsgStaticInit();
        m_props.Start(PROP_FLAG_INTERACTIVE);
        TimeContextSet(1, 1000);
        m_uiIds = UiIds();
        fr_test::UiLogStart(m_uiIds.data(), u32(m_uiIds.size()), Format());
        LogThrottleFlush();
        ErrorLines().clear();
        LogAddHandler(OnLog);
        FakeNetGameClientGet() = {};
        FakeNetGameClientGet().gameConn = (MsgConn*)&m_props;
        Sent().clear();
        ResetTables();
    }
    void TearDown() override {
        ResetTables();
        LogRemoveHandler(OnLog);
        fr_test::UiLogStop();
        m_props.Stop();
        FakeNetGameClientGet() = {};
    }
    virtual fr_test::UiLogFormatter Format() const { return FormatUi; }

    static void ResetTables() {
        MissionTeamReset();
        MissionObserveReset();
        MissionFeatReset();
        MissionTournReset();
        MissionClockReset();
    }

    static u32 Dispatch(const MsgTestRecord& record) {
        std::vector<u32> words(MSG_MAX_BUFFER_SIZE / 4, 0);
        std::memcpy(words.data(), record.bytes.data(), record.bytes.size());
        return g_missionMsgHandlers[words[0] - MISSION_MSG_RECV_FIRST](words.data(), nullptr);
    }

    // The lines since the last call; a repeated line logs again after it.
    // Through the game channel's decoder into the receiving table, as the
    // game connection would take it.
    static void Feed(const Wire& wire) {
        MissionMsgStaticInit();
        MsgTestPipe pipe(MSG_CHANNEL_GAME);
        ASSERT_EQ(pipe.Open(), 1u);
        ASSERT_EQ(pipe.Feed(wire.bytes), 1u);
    }

    static Lines TakeErrors() {
        LogThrottleFlush();
        Lines lines;
        lines.swap(ErrorLines());
        return lines;
    }
    static Lines TakeUi() { return fr_test::UiLogTake(); }
    static std::vector<Words> TakeSent() {
        std::vector<Words> sent;
        sent.swap(Sent());
        return sent;
    }

    TestContext m_props;
    std::vector<u32> m_uiIds;
};

}  // namespace mission_test
