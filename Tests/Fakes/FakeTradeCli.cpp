#include "Fakes/FakePartyCli.h"

#include "Fakes/FakeCalls.h"

FakeTradeCli& FakeTradeCliGet() {
    static FakeTradeCli s_fake;
    return s_fake;
}

bool TradeCliIsPartner(const wchar* name) {
    return name && !FakeTradeCliGet().partner.empty() && FakeTradeCliGet().partner == name;
}

void TradeCliReset() {
    FakeCalls().push_back("TradeCliReset");
}
