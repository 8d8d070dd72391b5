// The item client's small stores under test: UI messages and error lines
// are collected, the downloader and the game-time queue are the fakes', and
// the context's clock stands where the test puts it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTime.h"
#include "FrUiMsgLog.h"
#include "Fakes/FakeAgent.h"
#include "Fakes/FakeDownload.h"
#include "ItemParts.h"
#include "Net/Msg/MsgClientTestKit.h"
#include "Ov/Item/ItemCli.h"
#include "TestContext.h"

namespace item_test {

using namespace msg_test;

class ItemPartsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_props.Start(PROP_FLAG_INTERACTIVE);
        static const u32 ids[] = {ITEM_UI_MARKET_CHANGED, ITEM_UI_FILES_ARRIVED};
        fr_test::UiLogStart(ids, 2, [](u32 id, const void* msg) { return fr_test::UiLogWords(id, msg, 1); });
        LogThrottleFlush();
        ErrorLines().clear();
        LogAddHandler(OnLog);
        FakeDownloadGet() = {};
        FakeAgentGet() = {};
        FakeCalls().clear();
    }
    void TearDown() override {
        LogRemoveHandler(OnLog);
        fr_test::UiLogStop();
        m_props.Stop();
        FakeDownloadGet() = {};
        FakeAgentGet() = {};
    }

    static Lines TakeUi() { return fr_test::UiLogTake(); }
    static Lines TakeErrors() {
        LogThrottleFlush();
        Lines lines;
        lines.swap(ErrorLines());
        return lines;
    }
    static Lines TakeCalls() {
        Lines lines;
        lines.swap(FakeCalls());
        return lines;
    }

    TestContext m_props;
};

}  // namespace item_test
