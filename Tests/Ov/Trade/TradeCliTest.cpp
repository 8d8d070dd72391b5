// The trade client on its own: the player's requests one at a time, the
// server's replies and the partner's side as UI-message sequences, and what
// the client drops.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Ov/Trade/TradeCli.h"
#include "Ov/Trade/TradeMsgTable.h"
#include "TradeContext.h"

#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Fakes/FakeNetGameClient.h"
#include "Net/Msg/MsgClientTestKit.h"
#include "Net/Msg/MsgTestPipe.h"
#include "TestContext.h"

using namespace msg_test;

// Stands outside the unnamed namespace so that the comparison of two vectors, made inside the
// standard library, finds it by the type of its arguments.
inline bool operator==(const TradeItem& a, const TradeItem& b) {
    return a.itemId == b.itemId && a.quantity == b.quantity;
}

namespace {

constexpr u32 PARTNER = 42;

// Drives the client from both ends without a server: Recv calls its message handlers directly, and
// the sends, UI messages and error lines are collected in logs. The Take functions empty their
// log, so each check sees just what happened since the last one.
class TradeCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        TradeMsgStaticInit();
        m_props.Start(PROP_FLAG_INTERACTIVE);
        static const u32 ids[] = {TRADE_UI_OWN_ITEM_ADDED,
                                  TRADE_UI_OWN_ITEM_REMOVED,
                                  TRADE_UI_OVER,
                                  TRADE_UI_PARTNER_GOLD,
                                  TRADE_UI_ENDED,
                                  TRADE_UI_OPENED,
                                  TRADE_UI_SERVER_NOTICE,
                                  TRADE_UI_PARTNER_OFFER_CLEARED,
                                  TRADE_UI_REPLY_WAIT,
                                  TRADE_UI_OFFER_COUNT,
                                  TRADE_UI_REQUEST_REFUSED,
                                  TRADE_UI_REQUEST_DONE};
        fr_test::UiLogStart(ids, u32(std::size(ids)), Format);
        // Lines still held back by the throttle from earlier are pushed out first, so that they
        // cannot land in this test's list once the handler is in place.
        LogThrottleFlush();
        ErrorLines().clear();
        LogAddHandler(OnLog);
        FakeNetGameClientGet() = {};
        // Any non-null pointer will do as the connection, but this one does not point at a MsgConn
        // and must never be followed. The tests read the sends back from Sent().
        FakeNetGameClientGet().gameConn = (MsgConn*)&m_props;
        Sent().clear();
    }
    void TearDown() override {
        LogRemoveHandler(OnLog);
        fr_test::UiLogStop();
        m_props.Stop();
        FakeNetGameClientGet() = {};
    }

    // Decides how many words of a message go into its line: one for an item id or a count, two for
    // an opened trade. The others log just their head, so an amount of gold has to be checked
    // through the getters.
    static std::string Format(u32 msgId, const void* msg) {
        switch (msgId) {
        case TRADE_UI_OWN_ITEM_ADDED:
        case TRADE_UI_OWN_ITEM_REMOVED:
        case TRADE_UI_OFFER_COUNT:
            return fr_test::UiLogWords(msgId, msg, 1);
        case TRADE_UI_OPENED:
            return fr_test::UiLogWords(msgId, msg, 2);
        default:
            return fr_test::UiLogHead(msgId);
        }
    }

    // The record has the size of the largest message and is zero beyond the given words, so a
    // handler may read every field of its message, and a field left out reads as 0. The first word
    // selects the handler without a range check, so it must be a valid receive id.
    static void Recv(std::initializer_list<u32> words) {
        std::vector<u32> record(MSG_MAX_BUFFER_SIZE / 4, 0);
        std::copy(words.begin(), words.end(), record.begin());
        g_tradeMsgHandlers[record[0] - TRADE_MSG_RECV_FIRST](record.data(), nullptr);
    }
    // Opens by the server's message and not by a partner's ask, because an ask makes the client
    // send a reply that would then stand in the list of sends. The UI message is dropped here.
    static void Open() {
        Recv({TRADE_RECV_OPENED, PARTNER});
        TakeUi();
    }
    // A request sent and answered with that reply code.
    static void Answer(u32 code) { Recv({TRADE_RECV_REPLY, code}); }
    // A failed assertion leaves just this helper, not the calling test. The sent message stays in
    // the log, so tests that check sends later must take it or look at the last one.
    static void OfferAccepted(u32 itemId, u32 quantity) {
        ASSERT_TRUE(TradeCliOfferItem(itemId, quantity));
        Answer(TRADE_REPLY_ACCEPTED);
    }

    // Copies the rows out of the client's own array, so the result stays as it was when later
    // messages change the offer.
    static std::vector<TradeItem> OwnItems(u32* gold = nullptr) {
        u32 g, count;
        const TradeItem* items;
        TradeCliGetOwnOffer(&g, &count, &items);
        if (gold)
            *gold = g;
        return std::vector<TradeItem>(items, items + count);
    }
    static std::vector<TradeItem> PartnerItems(u32* gold = nullptr) {
        u32 g, count;
        const TradeItem* items;
        TradeCliGetPartnerOffer(&g, &count, &items);
        if (gold)
            *gold = g;
        return std::vector<TradeItem>(items, items + count);
    }

    static Lines TakeUi() { return fr_test::UiLogTake(); }
    static std::vector<Words> TakeSent() {
        std::vector<Words> sent;
        sent.swap(Sent());
        return sent;
    }
    static Lines TakeErrors() {
        // Repeated lines may be held back by the throttle; without the flush the count of errors
        // could come out too low.
        LogThrottleFlush();
        Lines lines;
        lines.swap(ErrorLines());
        return lines;
    }

    TestContext m_props;
};

TEST_F(TradeCliTest, ATradeRunsFromTheAskThroughOffersToItsEnd) {
    Recv({TRADE_RECV_ASKED, PARTNER});
    // The client answers the ask by itself and counts the trade as open at once, without waiting
    // for a further message.
    EXPECT_EQ(TakeSent(), (std::vector<Words>{{TRADE_SEND_REPLY, PARTNER}}));
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(TRADE_UI_OPENED) + " {1, 42}"}));
    EXPECT_EQ(TradeCliGetFlags(), TRADE_FLAG_OPEN);

    // The quantity goes as a byte; the row joins the offer only when the
    // server takes it.
    ASSERT_TRUE(TradeCliOfferItem(7, 259));
    // 259 does not fit in a byte and loses its high part, 259 - 256 = 3. The row added later must
    // hold the same 3, or the two sides would disagree about the offer.
    EXPECT_EQ(TakeSent(), (std::vector<Words>{{TRADE_SEND_OFFER_ITEM, 7, 3}}));
    EXPECT_TRUE(OwnItems().empty());
    Answer(TRADE_REPLY_ACCEPTED);
    EXPECT_EQ(OwnItems(), (std::vector<TradeItem>{{7, 3}}));
    EXPECT_EQ(TakeUi(),
              (Lines{fr_test::UiLogHead(TRADE_UI_OWN_ITEM_ADDED) + " {7}", fr_test::UiLogHead(TRADE_UI_REQUEST_DONE)}));

    ASSERT_TRUE(TradeCliSubmitOffer(500));
    // The flag is set with the request, before the server has answered. A refusal therefore has to
    // take it back, which RefusalsUndoWhatTheRequestSetAtOnce covers.
    EXPECT_EQ(TradeCliGetFlags(), TRADE_FLAG_OPEN | TRADE_FLAG_SUBMITTED);
    Answer(TRADE_REPLY_ACCEPTED);
    u32 gold = 0;
    OwnItems(&gold);
    EXPECT_EQ(gold, 500u);

    Recv({TRADE_RECV_PARTNER_GOLD, 1200});
    Recv({TRADE_RECV_PARTNER_ITEM, 90, 1});
    Recv({TRADE_RECV_PARTNER_ITEM, 90, 1});  // rows are not merged
    EXPECT_EQ(PartnerItems(&gold), (std::vector<TradeItem>{{90, 1}, {90, 1}}));
    EXPECT_EQ(gold, 1200u);

    ASSERT_TRUE(TradeCliAccept());
    EXPECT_EQ(TradeCliGetFlags(), TRADE_FLAG_OPEN | TRADE_FLAG_SUBMITTED | TRADE_FLAG_ACCEPTED);
    Answer(TRADE_REPLY_ACCEPTED);
    EXPECT_EQ(TakeSent(), (std::vector<Words>{{TRADE_SEND_SUBMIT_OFFER, 500}, {TRADE_SEND_ACCEPT}}));
    Recv({TRADE_RECV_ENDED});
    // The partner's two rows leave no line in this log; the gold does. Own items are reported as
    // removed before the end, so that whoever shows them as offered can release them.
    EXPECT_EQ(TakeUi(),
              (Lines{fr_test::UiLogHead(TRADE_UI_REQUEST_DONE), fr_test::UiLogHead(TRADE_UI_PARTNER_GOLD),
                     fr_test::UiLogHead(TRADE_UI_REQUEST_DONE), fr_test::UiLogHead(TRADE_UI_OWN_ITEM_REMOVED) + " {7}",
                     fr_test::UiLogHead(TRADE_UI_ENDED)}));
    EXPECT_EQ(TradeCliGetFlags(), 0u);
    EXPECT_FALSE(TradeCliIsPending());
    EXPECT_TRUE(OwnItems(&gold).empty());
    EXPECT_EQ(gold, 0u);
    EXPECT_TRUE(PartnerItems().empty());
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(TradeCliTest, RequestsWhoseConditionFailsSendNothing) {
    // With no trade open a cancel has nothing to do, and leaves nothing pending.
    EXPECT_TRUE(TradeCliCancel());
    EXPECT_FALSE(TradeCliIsPending());
    Open();
    EXPECT_FALSE(TradeCliRemoveItem(7));       // not in the offer
    EXPECT_FALSE(TradeCliRevokeAccept());      // not accepted
    EXPECT_FALSE(TradeCliModifyOffer());       // not submitted
    EXPECT_TRUE(TakeSent().empty());

    // This offer stays unanswered on purpose: until a reply comes, each further request is turned
    // down, and even a cancel has to wait.
    ASSERT_TRUE(TradeCliOfferItem(7, 1));
    // One request at a time.
    EXPECT_FALSE(TradeCliOfferItem(8, 1));
    EXPECT_FALSE(TradeCliCancel());
    EXPECT_FALSE(TradeCliAccept());
    EXPECT_FALSE(TradeCliSubmitOffer(1));
    EXPECT_EQ(TakeSent().size(), 1u);
    Answer(TRADE_REPLY_ACCEPTED);

    ASSERT_TRUE(TradeCliSubmitOffer(10));
    Answer(TRADE_REPLY_ACCEPTED);
    // A submitted offer is locked against a second submit. It first has to be taken back with
    // TradeCliModifyOffer, whose accepted reply leaves just the open flag.
    EXPECT_FALSE(TradeCliSubmitOffer(20));  // submitted already
    ASSERT_TRUE(TradeCliModifyOffer());
    Answer(TRADE_REPLY_ACCEPTED);
    EXPECT_EQ(TradeCliGetFlags(), TRADE_FLAG_OPEN);
    ASSERT_TRUE(TradeCliAccept());
    Answer(TRADE_REPLY_ACCEPTED);
    ASSERT_TRUE(TradeCliRevokeAccept());
    Answer(TRADE_REPLY_ACCEPTED);
    EXPECT_EQ(TradeCliGetFlags(), TRADE_FLAG_OPEN);
    ASSERT_TRUE(TradeCliCancel());
    // The list starts with the submit because the item offer was taken from the log above. The
    // submit of 20 that was turned down must not appear in it.
    EXPECT_EQ(TakeSent(), (std::vector<Words>{{TRADE_SEND_SUBMIT_OFFER, 10},
                                              {TRADE_SEND_MODIFY_OFFER},
                                              {TRADE_SEND_ACCEPT},
                                              {TRADE_SEND_REVOKE_ACCEPT},
                                              {TRADE_SEND_CANCEL}}));
}

TEST_F(TradeCliTest, RefusalsUndoWhatTheRequestSetAtOnce) {
    Open();
    ASSERT_TRUE(TradeCliAccept());
    Answer(TRADE_REPLY_REFUSED);
    EXPECT_EQ(TradeCliGetFlags(), TRADE_FLAG_OPEN);

    ASSERT_TRUE(TradeCliSubmitOffer(300));
    Answer(TRADE_REPLY_REFUSED);
    EXPECT_EQ(TradeCliGetFlags(), TRADE_FLAG_OPEN);
    // Starts at 1 so that the 0 expected below has to come from the client.
    u32 gold = 1;
    OwnItems(&gold);
    EXPECT_EQ(gold, 0u);

    ASSERT_TRUE(TradeCliOfferItem(7, 2));
    Answer(TRADE_REPLY_REFUSED);
    EXPECT_TRUE(OwnItems().empty());
    // The item of a pending offer is kept in the context until the reply. It must be cleared on a
    // refusal too, or a later reply could act on an old item.
    EXPECT_EQ(TradeCliGetContext()->argA, 0u);
    EXPECT_EQ(TakeUi(),
              (Lines{fr_test::UiLogHead(TRADE_UI_REQUEST_REFUSED), fr_test::UiLogHead(TRADE_UI_REQUEST_REFUSED),
                     fr_test::UiLogHead(TRADE_UI_REQUEST_REFUSED)}));
    EXPECT_FALSE(TradeCliIsPending());
}

TEST_F(TradeCliTest, RemovalTakesTheMatchingRowOnly) {
    Open();
    OfferAccepted(7, 2);
    OfferAccepted(8, 1);
    OfferAccepted(7, 5);
    TakeUi();
    // The first row of the item goes, with its quantity.
    ASSERT_TRUE(TradeCliRemoveItem(7));
    // The caller names just the item; the quantity 2 comes from the first matching row, and the
    // server needs it to tell that row from the one with 5.
    EXPECT_EQ(TakeSent().back(), (Words{TRADE_SEND_REMOVE_ITEM, 7, 2}));
    Answer(TRADE_REPLY_ACCEPTED);
    EXPECT_EQ(OwnItems(), (std::vector<TradeItem>{{8, 1}, {7, 5}}));
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(TRADE_UI_OWN_ITEM_REMOVED) + " {7}",
                               fr_test::UiLogHead(TRADE_UI_REQUEST_DONE)}));

    // The row changed while the removal was out: nothing is removed, the
    // request still ends.
    ASSERT_TRUE(TradeCliRemoveItem(8));
    // After the first removal, row 0 is item 8. The client remembers the removal as 8 with
    // quantity 1, and the row now says 4, so the two no longer match and the row has to stay.
    TradeCliGetContext()->own.items[0].quantity = 4;
    Answer(TRADE_REPLY_ACCEPTED);
    EXPECT_EQ(OwnItems(), (std::vector<TradeItem>{{8, 4}, {7, 5}}));
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(TRADE_UI_REQUEST_DONE)}));
    EXPECT_FALSE(TradeCliIsPending());
}

TEST_F(TradeCliTest, ReplyThreeKeepsTheRequestPending) {
    Open();
    ASSERT_TRUE(TradeCliOfferItem(7, 1));
    Answer(TRADE_REPLY_WAIT);
    // A wait reply tells the UI something but does not finish the request, so the row is neither
    // added nor forgotten until a final reply comes.
    EXPECT_TRUE(TradeCliIsPending());
    EXPECT_FALSE(TradeCliOfferItem(8, 1));
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(TRADE_UI_REPLY_WAIT)}));
    Answer(9);  // unknown codes change nothing
    EXPECT_TRUE(TradeCliIsPending());
    Answer(TRADE_REPLY_ACCEPTED);
    EXPECT_EQ(OwnItems(), (std::vector<TradeItem>{{7, 1}}));
    // The accepted reply has freed the client for the next request, so the wait did not leave it
    // blocked.
    EXPECT_TRUE(TradeCliOfferItem(8, 1));
}

TEST_F(TradeCliTest, EndingsWithdrawEveryOwnItemFirst) {
    struct Case {
        // An initializer_list does not own its words. They live as long as the cases array here,
        // so a copy of a Case must not outlive it.
        std::initializer_list<u32> message;
        Lines ui;
    };
    const Case cases[] = {
        {{TRADE_RECV_ENDED},
         {fr_test::UiLogHead(TRADE_UI_OWN_ITEM_REMOVED) + " {7}",
          fr_test::UiLogHead(TRADE_UI_OWN_ITEM_REMOVED) + " {8}",
          fr_test::UiLogHead(TRADE_UI_OWN_ITEM_REMOVED) + " {9}", fr_test::UiLogHead(TRADE_UI_ENDED)}},
        {{TRADE_RECV_REPLY, TRADE_REPLY_OVER},
         {fr_test::UiLogHead(TRADE_UI_OWN_ITEM_REMOVED) + " {7}",
          fr_test::UiLogHead(TRADE_UI_OWN_ITEM_REMOVED) + " {8}",
          fr_test::UiLogHead(TRADE_UI_OWN_ITEM_REMOVED) + " {9}", fr_test::UiLogHead(TRADE_UI_OVER)}},
    };
    // The second case starts from the state the first one left, so an ending also has to leave the
    // client fit for a new trade.
    for (const Case& c : cases) {
        Open();
        OfferAccepted(7, 1);
        OfferAccepted(8, 1);
        OfferAccepted(9, 1);
        Recv({TRADE_RECV_PARTNER_ITEM, 90, 1});
        // The acceptance is left unanswered so that an ending meets a pending request as well as a
        // full offer and has to clear both.
        ASSERT_TRUE(TradeCliAccept());
        TakeUi();
        Recv(c.message);
        // Items are withdrawn in the order they were offered, and the end comes last. Just this
        // last message tells a normal end from a reply that the trade is over.
        EXPECT_EQ(TakeUi(), c.ui);
        EXPECT_EQ(TradeCliGetFlags(), 0u);
        EXPECT_FALSE(TradeCliIsPending());
        EXPECT_TRUE(OwnItems().empty());
        EXPECT_TRUE(PartnerItems().empty());
    }
}

// Two messages empty the partner's offer and look the same to the UI. They differ in the flags: a
// cleared offer leaves the player's acceptance in place, a revised one withdraws it, since the
// player accepted something that has changed.
TEST_F(TradeCliTest, PartnerRevisionsClearTheirOffer) {
    Open();
    ASSERT_TRUE(TradeCliAccept());
    Answer(TRADE_REPLY_ACCEPTED);
    Recv({TRADE_RECV_PARTNER_GOLD, 5});
    Recv({TRADE_RECV_PARTNER_ITEM, 90, 1});
    Recv({TRADE_RECV_PARTNER_CLEARED});
    EXPECT_TRUE(PartnerItems().empty());
    EXPECT_EQ(TradeCliGetFlags(), TRADE_FLAG_OPEN | TRADE_FLAG_ACCEPTED);  // 8 keeps the acceptance
    Recv({TRADE_RECV_PARTNER_ITEM, 91, 1});
    Recv({TRADE_RECV_PARTNER_REVISED});
    EXPECT_TRUE(PartnerItems().empty());
    EXPECT_EQ(TradeCliGetFlags(), TRADE_FLAG_OPEN);  // 7 takes it back
    Recv({TRADE_RECV_NOTICE});
    EXPECT_EQ(TakeUi(),
              (Lines{fr_test::UiLogHead(TRADE_UI_REQUEST_DONE), fr_test::UiLogHead(TRADE_UI_PARTNER_GOLD),
                     fr_test::UiLogHead(TRADE_UI_PARTNER_OFFER_CLEARED),
                     fr_test::UiLogHead(TRADE_UI_PARTNER_OFFER_CLEARED), fr_test::UiLogHead(TRADE_UI_SERVER_NOTICE)}));
}

TEST_F(TradeCliTest, OutOfProtocolMessagesAreDroppedWithALine) {
    // A reply with no trade open.
    Recv({TRADE_RECV_REPLY, TRADE_REPLY_OVER});
    EXPECT_TRUE(TakeUi().empty());
    // Dropping is not silent: each message that does not fit leaves one line in the error log and
    // nothing in the UI.
    EXPECT_EQ(TakeErrors().size(), 1u);

    // An offer count with a status other than 0.
    Recv({TRADE_RECV_OFFER_COUNT, 1, 5});
    EXPECT_TRUE(TakeUi().empty());
    EXPECT_EQ(TakeErrors().size(), 1u);
    Recv({TRADE_RECV_OFFER_COUNT, TRADE_STATUS_OFFER_COUNT, 5});
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(TRADE_UI_OFFER_COUNT) + " {5}"}));

    // A message on a thread without the client's record.
    void* record = PropGet(PROP_SLOT_TRADE);
    PropSet(PROP_SLOT_TRADE, nullptr);
    Recv({TRADE_RECV_ASKED, PARTNER});
    PropSet(PROP_SLOT_TRADE, record);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(TakeErrors().size(), 1u);

    // Partner rows past the offer's limit; the first ones stay.
    Open();
    for (u32 row = 0; row < TRADE_OFFER_ROWS_MAX + 3; ++row)
        Recv({TRADE_RECV_PARTNER_ITEM, 1000 + row, 1});
    // Rows 1000 to 1258 were sent and 256 fit, so the last one kept is 1255 and three are dropped.
    // The limit guards the fixed number of rows in the offer.
    const std::vector<TradeItem> items = PartnerItems();
    ASSERT_EQ(items.size(), TRADE_OFFER_ROWS_MAX);
    EXPECT_EQ(items.back().itemId, 1000 + TRADE_OFFER_ROWS_MAX - 1);
    // One line for each row dropped.
    EXPECT_EQ(TakeErrors(), (Lines{"Trade message 4 dropped: item 1256 past the offer's 256 rows",
                                   "Trade message 4 dropped: item 1257 past the offer's 256 rows",
                                   "Trade message 4 dropped: item 1258 past the offer's 256 rows"}));
}

TEST_F(TradeCliTest, ResetForgetsTheTradeSilently) {
    Open();
    OfferAccepted(7, 1);
    ASSERT_TRUE(TradeCliSubmitOffer(50));
    TakeUi();
    // Unlike an ending, a reset reports no withdrawn items, although one was offered. It also
    // forgets the submit that is still waiting for its reply.
    TradeCliReset();
    EXPECT_TRUE(TakeUi().empty());
    EXPECT_EQ(TradeCliGetFlags(), 0u);
    EXPECT_FALSE(TradeCliIsPending());
    EXPECT_TRUE(OwnItems().empty());
    // A late reply finds no trade.
    Answer(TRADE_REPLY_ACCEPTED);
    EXPECT_TRUE(TakeUi().empty());
}

TEST_F(TradeCliTest, PartnerNameComparesWholeNames) {
    // Before a name is set there is no partner, so no name may match.
    EXPECT_FALSE(TradeCliIsPartnerName(u"Trader"));
    TradeCliSetPartnerName(u"Trader");
    const struct {
        const wchar* name;
        bool partner;
    } cases[] = {{u"Trader", true}, {u"trader", false}, {u"Trade", false}, {u"Trader2", false}, {nullptr, false}};
    // The null name needs its own text for the failure message, since it can be neither narrowed
    // nor printed.
    for (const auto& c : cases)
        EXPECT_EQ(TradeCliIsPartnerName(c.name), c.partner) << (c.name ? fr_test::Narrow(c.name) : "null");
    // Setting null removes the name, which is not the same as setting an empty one: afterwards
    // even the old name no longer matches.
    TradeCliSetPartnerName(nullptr);
    EXPECT_FALSE(TradeCliIsPartnerName(u"Trader"));
    // An empty name is a name.
    TradeCliSetPartnerName(u"");
    EXPECT_TRUE(TradeCliIsPartnerName(u""));
}

// Through the game channel's decoder: a partner's ask is answered.
TEST_F(TradeCliTest, AskThroughTheChannelIsAnswered) {
    MsgTestPipe pipe(MSG_CHANNEL_GAME);
    ASSERT_EQ(pipe.Open(), 1u);
    // On the wire the message id takes two bytes and the partner four, low byte first. Recv passes
    // whole words instead, so here the decoder's unpacking is tested along with the handler.
    const std::vector<u8> wire = {TRADE_RECV_ASKED, 0, PARTNER, 0, 0, 0};
    ASSERT_EQ(pipe.Feed(wire), 1u);
    EXPECT_EQ(TakeSent(), (std::vector<Words>{{TRADE_SEND_REPLY, PARTNER}}));
    EXPECT_EQ(TakeUi(), (Lines{fr_test::UiLogHead(TRADE_UI_OPENED) + " {1, 42}"}));
}

}  // namespace
