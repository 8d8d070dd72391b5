/*
 * Answers the trade client's calls from one shared script object and counts the cancels, while
 * resets go to the common call log.
 */
#include "Fakes/FakePartyCli.h"

#include "Fakes/FakeCalls.h"
#include "Ov/Trade/TradeMsgTable.h"

FakeTradeCli& FakeTradeCliGet() {
    static FakeTradeCli s_fake;
    return s_fake;
}

// A null name never matches, and while the scripted partner is empty no name does, not even an
// empty one.
bool TradeCliIsPartnerName(const wchar* name) {
    return name && !FakeTradeCliGet().partner.empty() && FakeTradeCliGet().partner == name;
}

bool TradeCliCancel() {
    ++FakeTradeCliGet().cancels;
    return true;
}

void TradeCliReset() {
    FakeCalls().push_back("TradeCliReset");
}

void TradeCliStaticInit() {}

// The server's trade messages are taken and dropped.
constinit const std::array<MsgHandler, TRADE_MSG_RECV_SPAN> g_tradeMsgHandlers =
    MsgHandlersNotHandled<TRADE_MSG_RECV_SPAN>();
