// The account client's unit tests: a property context of the test's thread
// with the account context in its slot, a clock the test sets, the UI
// messages as text lines, and the messages handed to the client's handlers
// as the message layer hands them (records padded to their largest size).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AccountCliContext.h"
#include "AccountCliMsgHandlers.h"
#include "AccountCliUiLog.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Event/Event.h"
#include "TestContext.h"

// The context's slot only: the tests hand records to the handlers themselves.
inline void AccountCliTestStaticInit() {
    EventStaticInit();
    AccountCliContextStaticInit();
}

namespace accountcli_test {

inline std::vector<std::string>& Logs() {
    static std::vector<std::string> s_logs;
    return s_logs;
}

inline void OnLog(int, const wchar* text) {
    Logs().push_back(Narrow(text));
}

class AccountCliFixture : public ::testing::Test {
protected:
    static constexpr u32 START = 800000000;  // seconds since 2001

    void SetUp() override {
        m_prop.Start(PROP_FLAG_INTERACTIVE);
        TimeUseContextClock();
        TimeContextSet(TimeSecondsToFileTime(START), 0);
        UiLogStart();
        Logs().clear();
        LogAddHandler(OnLog);
    }
    void TearDown() override {
        LogRemoveHandler(OnLog);
        UiLogStop();
        m_prop.Stop();
    }

    // Forward only, as the context's clock goes.
    static void SetNow(u32 seconds) { TimeContextAdvance((seconds - TimeGetSeconds()) * 1000u); }

    // The record (id first) through the handler the client registered for it.
    static void Recv(std::vector<u32> record) {
        record.resize(2048);
        ASSERT_EQ(1u, g_accountCliMsgHandlers[record[0] - ACCOUNTCLI_MSG_RECV_FIRST](record.data(), nullptr));
    }

    static AccountCliContext& Context() { return *AccountCliGetContext(); }

    static bool Logged(const std::string& part) {
        for (const std::string& line : Logs()) {
            if (line.find(part) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    TestContext m_prop;
};

}  // namespace accountcli_test
