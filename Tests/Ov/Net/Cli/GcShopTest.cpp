// The store's replies on their transactions, with the platform's Steam id
// scripted.
#include "Fakes/FakeSteam.h"
#include "GcNet.h"
#include "GcPlatform.h"
#include "GcTestFixture.h"
#include "GcTransKinds.h"

namespace {

// Runs store requests with server replies injected by Deliver instead of sent by a peer. Each test
// issues a request, takes its transaction id from HeadId, delivers replies under that id, then
// calls GcTransRun before checking the events and the log.
std::u16string Text(u32 value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

class GcShopTest : public GcFixture {
protected:
    void SetUp() override {
        GcFixture::SetUp();
        // The fake is shared between tests, so it is reset, then scripted before the platform
        // starts; without a Steam id the promotion and checkout requests open no transaction.
        FakeSteamGet() = {};
        FakeSteamGet().initResult = true;
        FakeSteamGet().steamId = 76561197960287930ull;
        bool needsElevation = false;
        ASSERT_TRUE(GcPlatformInitialize(&needsElevation, GcNetOnPlatformReport, nullptr));
        Activate(50);
        // Drops whatever setup queued, since the tests compare the whole event list.
        Events().clear();
    }
    void TearDown() override {
        GcPlatformShutdown();
        GcFixture::TearDown();
    }
    // Read it after the request and before GcTransRun, with one transaction outstanding; 0 means
    // none.
    u32 HeadId() { return GcTransHead() ? GcTransHead()->m_transId : 0; }
};

TEST_F(GcShopTest, RepliesFillTheirOwnKindOnly) {
    NetGameClientShopGetPromotionBits();
    u32 id = HeadId();
    // Must neither end the transaction nor add an event: the bits event still reports 0x5.
    Deliver(S2cTransWord{S2C_SHOP_STATUS, id, 4});  // a status is a checkout's
    Deliver(S2cTransWord{S2C_SHOP_PROMOTION_BITS, id, 0x5});
    Deliver(S2cTransWord{S2C_RESULT, id, 0});
    GcTransRun();

    const u32 items[] = {1, 2};
    NetGameClientShopCheckout(2, items, items, 9);
    id = HeadId();
    EXPECT_TRUE(Logged(u"GcAuthCmdSendShopCheckout transId " + Text(id)));
    Deliver(S2cTransWord{S2C_SHOP_PROMOTION_BITS, id, 0x7});  // bits are a promotion request's
    Deliver(S2cTransWord{S2C_SHOP_STATUS, id, 3});
    Deliver(S2cTransWord{S2C_RESULT, id, 0});
    GcTransRun();

    ASSERT_EQ(EventTypes(), (std::vector<u32>{NET_EVENT_SHOP_PROMOTION_BITS, NET_EVENT_SHOP_CHECKOUT}));
    const auto bits = Events()[0].As<NetShopPromotionBitsEvent>();
    EXPECT_EQ(bits.result, 0u);
    EXPECT_EQ(bits.bits, 0x5u);
    const auto checkout = Events()[1].As<NetShopCheckoutEvent>();
    EXPECT_EQ(Events()[1].bytes.size(), 36u);
    EXPECT_EQ(checkout.result, 0u);
    EXPECT_EQ(checkout.status, 3u);
    EXPECT_TRUE(Logged(u"Gc::IGcApiAuth_RecvShopStatus trans " + Text(id) + u" statusNum 3"));
}

TEST_F(GcShopTest, FailedVisitIsLogged) {
    NetGameClientShopInit();
    // The non-zero result 9 must reach both the event and the log.
    Deliver(S2cTransWord{S2C_RESULT, HeadId(), 9});
    GcTransRun();
    ASSERT_EQ(EventTypes(), std::vector<u32>{NET_EVENT_SHOP_INIT});
    EXPECT_EQ(Events()[0].As<u32>(), 9u);
    EXPECT_TRUE(Logged(u"Gc::GcTransShopInit::OnPostEvent error = 9"));
}

}  // namespace
