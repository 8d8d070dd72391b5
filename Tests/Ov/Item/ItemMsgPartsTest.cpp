// The item client's file, book, market, assignment and pick-up messages and
// its requests, driven with records on a stepped game clock: items, bags and
// the own inventory come from the server's own messages first.
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "ItemContext.h"
#include "ItemPartsFixture.h"
#include "Fakes/FakeComposite.h"
#include "Fakes/FakeNetGameClient.h"
#include "MsgTestPipe.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Ov/Const/Const.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Item/ItemMsgTable.h"

namespace item_test {
namespace {

using ItemClient::CItem;

constexpr u32 INVENTORY = 1;
constexpr u32 BAG_0 = 100, BAG_1 = 101;
constexpr u32 NAME_WORDS = 32;  // 64 characters
constexpr u32 CODE_WORDS = 64;
constexpr u32 MODIFIER_BOOK = 647;

u32 Seconds(float seconds) {
    return std::bit_cast<u32>(seconds);
}

class ItemMsgParts : public ItemPartsTest {
protected:
    void SetUp() override {
        ItemMsgStaticInit();
        ItemPartsTest::SetUp();
        FakeAgentGet().time = 1000;
        FakeNetGameClientGet() = {};
        FakeNetGameClientGet().gameConn = (MsgConn*)&m_props;
        FakeCompositeGet() = {};
        ItemCliSetCompositeManifestQuery(CompositeGetManifestFiles);
        Sent().clear();
        ItemCliReset();
        // The own inventory with two carried bags of 3 slots.
        Dispatch({0x144, INVENTORY, 0});
        Dispatch({0x13F, INVENTORY, ITEM_BAG_TYPE_CARRIED, 0, BAG_0, 3, 0});
        Dispatch({0x13F, INVENTORY, ITEM_BAG_TYPE_CARRIED, 1, BAG_1, 3, 0});
        TakeUi();
        TakeCalls();
        FakeDownloadGet() = {};
    }
    void TearDown() override {
        ItemCliReset();
        FakeNetGameClientGet() = {};
        FakeCompositeGet() = {};
        ItemCliSetCompositeManifestQuery(nullptr);
        ItemPartsTest::TearDown();
    }

    static u32 Dispatch(const Words& fields) {
        Words words(MSG_MAX_BUFFER_SIZE / 4, 0);
        std::copy(fields.begin(), fields.end(), words.begin());
        return g_itemMsgHandlers[words[0] - ITEM_MSG_RECV_FIRST](words.data(), nullptr);
    }
    // An item with its details: quantity, flags and code words.
    static void Full(u32 itemId, u32 type, u32 quantity = 1, u32 flags = 0, const Words& code = {},
                     u32 wireFileId = 1000) {
        Words words = {0x161, itemId, wireFileId, type, 0, 0, 0, 0, flags, 0, 7, quantity};
        words.resize(words.size() + NAME_WORDS, 0);
        words[words.size() - NAME_WORDS] = 0x100;  // a coded name: its first character marks it
        words.push_back(u32(code.size()));
        words.insert(words.end(), code.begin(), code.end());
        Dispatch(words);
    }
    static void Place(u32 itemId, u32 bagId, u32 slot) { Dispatch({0x13E, INVENTORY, itemId, bagId, slot}); }
    static CItem* Item(u32 itemId) { return ItemFind(itemId); }
    static ItemCliContext* Context() { return ItemCliGetContext(); }
    static std::vector<Words> TakeSent() {
        std::vector<Words> sent;
        sent.swap(Sent());
        return sent;
    }
};

// --- assignment and pick-up ---

TEST_F(ItemMsgParts, AssignmentRunsItsTimeThenEnds) {
    Full(12, 10);
    Item(12)->agentId = 77;
    Dispatch({0x135, 12, 33, Seconds(2.5f)});
    EXPECT_TRUE(Item(12)->IsAssigned());
    EXPECT_EQ(33u, Context()->assignments.GetAssignee(12));
    FakeAgentRunTimers(3499);
    EXPECT_TRUE(Item(12)->IsAssigned());
    TakeCalls();
    FakeAgentRunTimers(3500);
    EXPECT_FALSE(Item(12)->IsAssigned());
    EXPECT_EQ(Lines{"AvItemSetAssignee 77 0"}, TakeCalls());
    EXPECT_EQ(0u, Context()->assignments.Timers().Count());
    EXPECT_TRUE(TakeErrors().empty());
}

// Assigned again while assigned: the first timer goes and only the new
// assignment expires, once.
TEST_F(ItemMsgParts, ReassignedExpiresOnce) {
    Full(12, 10);
    Dispatch({0x135, 12, 33, Seconds(1.0f)});
    FakeAgentGet().time = 1500;
    Dispatch({0x135, 12, 34, Seconds(2.5f)});
    EXPECT_EQ(1u, FakeAgentTimerCount());
    FakeAgentRunTimers(2000);
    EXPECT_TRUE(Item(12)->IsAssigned());
    FakeAgentRunTimers(4000);
    EXPECT_FALSE(Item(12)->IsAssigned());
    EXPECT_EQ(0u, FakeAgentTimerCount());
    // Nothing further fires, nothing is logged.
    FakeAgentRunTimers(9000);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(ItemMsgParts, ZeroDurationLeavesNoTimerAndPickUpCancels) {
    Full(12, 10);
    Dispatch({0x135, 12, 33, Seconds(0.0f)});
    EXPECT_FALSE(Item(12)->IsAssigned());
    EXPECT_EQ(nullptr, Context()->assignments.Timers().Find(12));

    Full(13, 10, 1, ITEM_DATA_FLAG_PICK_UP | 0x1);
    Item(13)->agentId = 78;
    Dispatch({0x135, 13, 33, Seconds(2.5f)});
    TakeCalls();
    Dispatch({0x159, 13, 5});
    EXPECT_FALSE(Item(13)->IsAssigned());
    EXPECT_EQ(0x1u, Item(13)->data.flags);
    EXPECT_EQ((Lines{"AgentTimerCancel timer 1", "AvItemSetAssignee 78 0", "AvItemPickUp 78 5"}), TakeCalls());
    EXPECT_EQ(0u, FakeAgentTimerCount());
    FakeAgentRunTimers(9000);
    EXPECT_TRUE(TakeCalls().empty());
}

// Assignments the client cannot follow are dropped with a line and change
// nothing: unknown items, items without details, durations that are no time.
TEST_F(ItemMsgParts, AssignmentsThatCannotBeFollowedAreDropped) {
    Full(12, 10);
    Dispatch({0x15E, 14, 1000, 10, 0, 0, 0, 0, 0, 0});  // general data only
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        u32 item;
        u32 duration;
    } cases[] = {{99, Seconds(1.0f)},    {70000, Seconds(1.0f)},  {14, Seconds(1.0f)},
                 {12, Seconds(-1.0f)},   {12, Seconds(nan)},      {12, Seconds(2147484.0f)}};
    for (const auto& c : cases) {
        EXPECT_EQ(1u, Dispatch({0x135, c.item, 33, c.duration}));
        EXPECT_EQ(1u, TakeErrors().size()) << c.item << " " << std::bit_cast<float>(c.duration);
    }
    EXPECT_FALSE(Item(12)->IsAssigned());
    EXPECT_EQ(0u, FakeAgentTimerCount());
    EXPECT_EQ(1u, Dispatch({0x159, 99, 5}));
    EXPECT_EQ(1u, TakeErrors().size());
}

// Leaving the map destroys the running timers with the items.
TEST_F(ItemMsgParts, ResetDestroysAssignmentTimers) {
    Full(12, 10);
    Dispatch({0x135, 12, 33, Seconds(2.5f)});
    ItemCliReset();
    EXPECT_EQ(0u, FakeAgentTimerCount());
    EXPECT_EQ(0u, Context()->assignments.Timers().Count());
}

// --- files, markets, books ---

// Bit 31 of the file id tracks the file for the item, unless it is a
// composite item; 0x13B adds one file; a composite item placed in a bag asks
// for its component files.
TEST_F(ItemMsgParts, FilesOfGeneralDataAndPlacing) {
    ItemCliEnableFileTracking(1);
    FakeDownloadGet().busy = true;
    Full(12, 10, 1, 0, {}, ITEM_FILE_ID_TRACK | 40);
    Full(13, 10, 1, ITEM_DATA_FLAG_COMPOSITE, {}, ITEM_FILE_ID_TRACK | 41);
    Full(14, 10, 1, 0, {}, 42);
    Dispatch({0x13B, 14, 43});
    Dispatch({0x13B, 14, 0});
    EXPECT_EQ(1u, TakeErrors().size());
    ASSERT_EQ(2u, FakeDownloadGet().requests.size());
    EXPECT_EQ(Words{40}, FakeDownloadGet().requests[0].baseIds);
    EXPECT_EQ(Words{43}, FakeDownloadGet().requests[1].baseIds);
    FakeDownloadComplete();
    EXPECT_EQ((Lines{fr_test::UiLogHead(ITEM_UI_FILES_ARRIVED) + " {12}",
                     fr_test::UiLogHead(ITEM_UI_FILES_ARRIVED) + " {14}"}),
              TakeUi());

    FakeCompositeGet().missingFiles[41] = {410, 411};
    Place(13, BAG_0, 0);
    ASSERT_EQ(3u, FakeDownloadGet().requests.size());
    EXPECT_EQ((Words{410, 411}), FakeDownloadGet().requests[2].baseIds);
    EXPECT_EQ(ITEM_COMPOSITE_DOWNLOAD_FLAGS, FakeDownloadGet().requests[2].flags);
}

// A book's details track its pages' pictures, then its own, as one list;
// the empty book's value tracks nothing.
TEST_F(ItemMsgParts, BookDetailsTrackTheBooksFiles) {
    ItemCliEnableFileTracking(1);
    FakeDownloadGet().busy = true;
    u32 book = 0;
    Words files;
    for (; book < ITEM_BOOKS && files.empty(); ++book) {
        const ConstItemBook* record = ConstItemGetBook(book);
        for (const ConstItemPage* page = record->pageStart; page < record->pageTerm; ++page)
            if (page->fileId)
                files.push_back(page->fileId);
        if (record->tocFileId)
            files.push_back(record->tocFileId);
    }
    ASSERT_FALSE(files.empty());
    Full(15, ITEM_TYPE_BOOK, 1, 0, {ItemCodeMake(MODIFIER_BOOK, book - 1)});
    Full(16, ITEM_TYPE_BOOK, 1, 0, {ItemCodeMake(MODIFIER_BOOK, ITEM_BOOKS)});
    ASSERT_EQ(1u, FakeDownloadGet().requests.size());
    EXPECT_EQ(files, FakeDownloadGet().requests[0].baseIds);
    EXPECT_TRUE(TakeErrors().empty());
}

// A replaced item leaves the markets that list it, announced in index
// order; an index past the markets is dropped.
TEST_F(ItemMsgParts, ReplacedItemLeavesItsMarkets) {
    Full(9, 10);
    for (u32 index : {0u, 3u}) {
        Dispatch({0x157, 9, 1, 2, 0});
        Dispatch({0x157, 20 + index, 1, 2, 0});
        Dispatch({0x158, index, 5});
    }
    Dispatch({0x158, 6, 5});
    EXPECT_EQ(1u, TakeErrors().size());
    EXPECT_EQ((Lines{fr_test::UiLogHead(ITEM_UI_MARKET_CHANGED) + " {0}",
                     fr_test::UiLogHead(ITEM_UI_MARKET_CHANGED) + " {3}"}),
              TakeUi());
    Dispatch({0x15F, 9, 1000, 10, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ((Lines{fr_test::UiLogHead(ITEM_UI_MARKET_CHANGED) + " {0}",
                     fr_test::UiLogHead(ITEM_UI_MARKET_CHANGED) + " {3}"}),
              TakeUi());
    EXPECT_EQ(1u, Context()->markets.Get(0)->entries.size());
    // Leaving the map frees both.
    ItemCliReset();
    EXPECT_EQ((Lines{fr_test::UiLogHead(ITEM_UI_MARKET_CHANGED) + " {0}",
                     fr_test::UiLogHead(ITEM_UI_MARKET_CHANGED) + " {3}"}),
              TakeUi());
}

Words BookText(u32 row, u32 column, const char16_t* const (&texts)[4]) {
    MsgTestRecord record;
    record.Dword(0x138).Dword(row).Dword(column);
    for (const char16_t* text : texts)
        record.Str(text, 8);
    Words words(record.Size() / 4);
    std::memcpy(words.data(), record.bytes.data(), record.Size());
    return words;
}

// A book item reads the texts of its book row; row 33 is no book; the texts
// outlive leaving the map.
TEST_F(ItemMsgParts, BookTextsByTheItemsBook) {
    const char16_t* const texts[4] = {u"one", u"two", u"", u"four"};
    Dispatch(BookText(3, 2, texts));
    Dispatch(BookText(33, 0, texts));
    EXPECT_EQ(1u, TakeErrors().size());
    Full(20, ITEM_TYPE_BOOK, 1, 0, {ItemCodeMake(MODIFIER_BOOK, 3)});
    ItemBookTexts out;
    ASSERT_EQ(1u, ItemCliGetBookText(20, 2, &out));
    EXPECT_EQ("four", fr_test::Narrow(out.text[3]));
    EXPECT_EQ(0u, ItemCliGetBookText(20, 3, &out));
    EXPECT_EQ(0u, ItemCliGetBookText(99, 2, &out));
    EXPECT_EQ(nullptr, out.text[0]);
    TakeErrors();
    ItemCliReset();
    Full(20, ITEM_TYPE_BOOK, 1, 0, {ItemCodeMake(MODIFIER_BOOK, 3)});
    EXPECT_EQ(1u, ItemCliGetBookText(20, 2, &out));
}

// A message as the server writes it: the id, each number in its own width,
// a string as its length and its characters.
struct Wire {
    std::vector<u8> bytes;
    Wire& U8(u32 v) { return Put(v, 1); }
    Wire& U16(u32 v) { return Put(v, 2); }
    Wire& U32(u32 v) { return Put(v, 4); }
    Wire& Str(const std::u16string& text) {
        U16(u32(text.size()));
        for (char16_t c : text)
            U16(c);
        return *this;
    }
    Wire& Put(u32 v, u32 size) {
        for (u32 k = 0; k < size; ++k)
            bytes.push_back(u8(v >> 8 * k));
        return *this;
    }
};

// Through the game channel's decoder, as the connection takes them: the
// fields reach the handlers where they read them.
TEST_F(ItemMsgParts, MessagesThroughTheChannelDecoder) {
    Full(12, ITEM_TYPE_BOOK, 1, 0, {ItemCodeMake(MODIFIER_BOOK, 4)});
    Wire wire;
    wire.U16(0x138).U32(4).U8(1).Str(u"a").Str(u"bb").Str(u"").Str(u"ddddddd");
    wire.U16(0x157).U32(12).U32(7).U32(8).U32(0);
    wire.U16(0x158).U8(5).U8(9);
    wire.U16(0x135).U32(12).U16(33).U32(Seconds(2.5f));
    MsgTestPipe pipe(MSG_CHANNEL_GAME);
    ASSERT_EQ(1u, pipe.Open());
    ASSERT_EQ(1u, pipe.Feed(wire.bytes));
    ItemBookTexts out;
    ASSERT_EQ(1u, ItemCliGetBookText(12, 1, &out));
    EXPECT_EQ("bb", fr_test::Narrow(out.text[1]));
    EXPECT_EQ("ddddddd", fr_test::Narrow(out.text[3]));
    ASSERT_NE(nullptr, Context()->markets.Get(5));
    EXPECT_EQ(9u, Context()->markets.Get(5)->value);
    EXPECT_EQ(7u, Context()->markets.Get(5)->entries.at(0).value);
    EXPECT_EQ(33u, Context()->assignments.GetAssignee(12));
    FakeAgentRunTimers(3500);
    EXPECT_FALSE(Item(12)->IsAssigned());
    EXPECT_TRUE(TakeErrors().empty());
}

// --- requests ---

TEST_F(ItemMsgParts, MovesSendTheBagIdAndSlot) {
    Full(12, 10, 5);
    Place(12, BAG_0, 0);
    EXPECT_EQ(1u, ItemCliRequestMove(12, 1, 2));
    EXPECT_EQ(0u, ItemCliRequestMove(12, 0, 0));  // where it lies
    EXPECT_EQ(0u, ItemCliRequestMove(12, 4, 0));  // no bag in slot 4
    EXPECT_EQ(1u, ItemCliRequestMove(12, -1, 1));  // the first bag with room
    EXPECT_EQ(0u, ItemCliRequestMoveQuantity(12, 6, 1, 0));
    EXPECT_EQ(1u, ItemCliRequestMoveQuantity(12, 5, 1, 0));
    EXPECT_EQ((std::vector<Words>{{0x72, 12, BAG_1, 2}, {0x72, 12, BAG_0, 1}, {0x75, 12, 5, BAG_1, 0}}),
              TakeSent());
    // Every carried bag full: nowhere to go.
    for (u32 i = 0; i < 6; ++i) {
        Full(30 + i, 10);
        Place(30 + i, i < 3 ? BAG_0 : BAG_1, i % 3);
    }
    Place(12, BAG_1, 2);  // taken: dropped, 12 stays
    TakeErrors();
    EXPECT_EQ(0u, ItemCliRequestMove(12, -1, 0));
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(ItemMsgParts, BagRequestsSendTheSlotPlusOne) {
    Full(40, ITEM_TYPE_BAG);
    ItemCliRequestEquipBag(40, 2);
    ItemCliRequestEquipBag(12345, 2);  // unknown: refused
    ItemCliRequestBookExtract(40, 1, ITEM_BAG_SLOTS, 4);
    ItemCliRequestBookExtract(40, 1, -1, -1);
    ItemCliRequestBookExtract(40, 1, 4, 0);  // no bag there: nothing
    ItemCliRequestUnequipBag(40, 1, 2);  // forms no bag: refused
    EXPECT_EQ((std::vector<Words>{{0x6B, 40, 3}, {0x67, 40, 1, 0, 4}, {0x67, 40, 1, 0, 255}}), TakeSent());
    EXPECT_EQ(2u, TakeErrors().size());
}

// PvP items: up to 3 unlock ids, as 16-bit elements after their count, and
// equip slots up to 9; more is refused with a line and nothing sent.
TEST_F(ItemMsgParts, PvpItemChecksItsArguments) {
    const u32 unlocks[] = {5, 389, 7, 8};
    const struct {
        u32 count, slot;
        bool sent;
    } cases[] = {{2, 9, true}, {3, 0, true}, {4, 0, false}, {1, 10, false}};
    for (const auto& c : cases) {
        ItemCliRequestPvpItem(INVENTORY, 339, c.count, unlocks, 6, c.slot, 1);
        const std::vector<Words> sent = TakeSent();
        ASSERT_EQ(c.sent ? 1u : 0u, sent.size()) << c.count << " " << c.slot;
        EXPECT_EQ(c.sent ? 0u : 1u, TakeErrors().size());
        if (!c.sent)
            continue;
        const Words& w = sent[0];
        ASSERT_EQ(9u, w.size());
        EXPECT_EQ((Words{0x86, INVENTORY, 339, c.count}), Words(w.begin(), w.begin() + 4));
        u16 ids[4];
        std::memcpy(ids, &w[4], sizeof(ids));
        EXPECT_EQ(5u, ids[0]);
        EXPECT_EQ(389u, ids[1]);
        EXPECT_EQ(c.count > 2 ? 7u : 0u, ids[2]);
        EXPECT_EQ(0u, ids[3]);
        EXPECT_EQ((Words{6, c.slot, 1}), Words(w.begin() + 6, w.end()));
    }
    // On the wire through the channel's send table: the count of 2, then
    // exactly two 16-bit ids.
    ItemCliRequestPvpItem(INVENTORY, 339, 2, unlocks, 6, 9, 1);
    const std::vector<Words> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    MsgTestPipe pipe(MSG_CHANNEL_GAME);
    ASSERT_EQ(1u, pipe.Open());
    __real__Z11MsgConnSendP7MsgConnjPKv(pipe.conn, u32(sent[0].size() * sizeof(u32)), sent[0].data());
    MsgConnFlush(pipe.conn);
    const std::vector<u8> wire = pipe.Sent();
    ASSERT_EQ(15u, wire.size());
    EXPECT_EQ(0x86u, (wire[0] | wire[1] << 8) & 0x7FFF);
    EXPECT_EQ((std::vector<u8>{INVENTORY, 0, 339 & 0xFF, 339 >> 8, 2, 0, 5, 0, 389 & 0xFF, 389 >> 8, 6, 9, 1}),
              std::vector<u8>(wire.begin() + 2, wire.end()));

    const u32 bad[] = {390};
    ItemCliRequestPvpItem(INVENTORY, 0, 1, bad, 0, 0, 0);
    ItemCliRequestPvpItem(INVENTORY, 340, 0, nullptr, 0, 0, 0);
    ItemCliRequestPvpItem(9, 0, 0, nullptr, 0, 0, 0);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(3u, TakeErrors().size());
}

// Each refusal leaves its own line and sends nothing.
TEST_F(ItemMsgParts, OtherRequestsCheckTheirIds) {
    Full(12, 10);
    Full(13, 10);
    static const u32 dyes[] = {13, 13, 13, 13, 13};
    static const u32 unknownDye[] = {13, 99};
    void (*const refused[])() = {
        [] { ItemCliRequestDye(12, 0, dyes); },
        [] { ItemCliRequestDye(12, 5, dyes); },
        [] { ItemCliRequestDye(12, 2, unknownDye); },
        [] { ItemCliRequestEquipColor(9, 0); },
        [] { ItemCliRequestEquipColor(0, 14); },
        [] { ItemCliRequestTransfer(2, 12, 13); },
        [] { ItemCliRequestTransfer(INVENTORY, 12, 99); },
        [] { ItemCliRequestUse(0); },
        [] { ItemCliRequestBookExtract(12, 18, -1, 0); },
        [] { ItemCliRequestEquipSpec(2); },
    };
    for (std::size_t i = 0; i < arrsize(refused); ++i) {
        refused[i]();
        EXPECT_TRUE(TakeSent().empty()) << i;
        EXPECT_EQ(1u, TakeErrors().size()) << i;
    }
    ItemCliRequestDye(12, 2, dyes);
    ItemCliRequestEquipColor(8, 13);
    ItemCliRequestTransfer(INVENTORY, 12, 13);
    ItemCliRequestStorageGold(100, 200);
    ItemCliRequestEquipSpec(INVENTORY);
    EXPECT_EQ((std::vector<Words>{{0x6A, 12, 2, 13, 13, 0, 0},
                                  {0x84, 8, 13},
                                  {0x77, INVENTORY, 12, 13},
                                  {0x7C, 100, 200},
                                  {0x85, INVENTORY}}),
              TakeSent());
    EXPECT_TRUE(TakeErrors().empty());
    ItemEquipSpecRecord spec;
    EXPECT_EQ(0u, ItemCliGetEquipSpec(INVENTORY, &spec));
    EXPECT_FALSE(ItemCliHasEquipSpec(INVENTORY));
}

// --- item agents ---

class ItemAgents : public ItemMsgParts {
protected:
    void SetUp() override {
        ItemMsgParts::SetUp();
        ItemCliAgentRegister();
        TakeCalls();
    }
    void TearDown() override {
        while (!FakeAgentGet().agents.empty())
            FakeAgentDestroy(FakeAgentGet().agents.back().id);
        ItemMsgParts::TearDown();
    }
    // An item agent of the simulation naming the item, with server data.
    static void AddAgent(u32 agent, u32 itemId, u32 serverData = 0) {
        FakeAgentRec rec;
        rec.id = agent;
        rec.definition = OV_AGENTDEF_ITEM;
        float radius[3] = {};
        u32 mask[3] = {};
        FakeAgentGet().factories[OV_AGENTDEF_ITEM](agent, itemId, serverData, &rec.notify, &rec.object, radius,
                                                   mask);
        FakeAgentGet().agents.push_back(rec);
        FakeAgentNotify(agent, AGENT_NOTIFY_CREATED, 0);
    }
};

TEST_F(ItemAgents, AgentsShowTheirItemAndItsAssignee) {
    Full(12, 10);
    Full(13, 10);
    Dispatch({0x135, 13, 33, Seconds(5.0f)});
    TakeCalls();
    AddAgent(70, 12);
    AddAgent(71, 13);
    EXPECT_EQ((Lines{"AvCreateItemView 70 12", "AvCreateItemView 71 13", "AvItemSetAssignee 71 33"}), TakeCalls());
    EXPECT_EQ(70u, Item(12)->agentId);
    EXPECT_EQ(12u, ItemCliAgentGetItem(70));
    EXPECT_EQ(13u, ItemCliAgentGetItem(71));

    // Other notifications change nothing.
    for (u32 kind = AGENT_NOTIFY_SERVER; kind < AGENT_NOTIFY_KINDS; ++kind)
        FakeAgentNotify(70, kind, 0);
    EXPECT_TRUE(TakeCalls().empty());

    FakeAgentDestroy(70);
    EXPECT_EQ(Lines{"AvItemRelease 70"}, TakeCalls());
    EXPECT_EQ(0u, Item(12)->agentId);
    // A later change of the item reaches no view.
    Dispatch({ITEM_MSG_QUANTITY, 12, 5});
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(TakeErrors().empty());
}

// What the server may get wrong is logged: the agent then shows no view, or
// no assignee.
TEST_F(ItemAgents, BrokenAgentsAreLogged) {
    Full(13, 10);
    Dispatch({0x135, 13, 33, Seconds(5.0f)});
    Context()->assignments.DropTimer(13);
    TakeCalls();
    AddAgent(71, 13);
    EXPECT_EQ(Lines{"AvCreateItemView 71 13"}, TakeCalls());
    AddAgent(72, 99);
    EXPECT_TRUE(TakeCalls().empty());
    AddAgent(73, 13, 5);
    EXPECT_EQ(Lines{"AvCreateItemView 73 13"}, TakeCalls());
    // Agent 73 both came with server data and found no timer.
    EXPECT_EQ(4u, TakeErrors().size());
    FakeAgentDestroy(72);
    EXPECT_EQ(Lines{"AvItemRelease 72"}, TakeCalls());
    EXPECT_EQ(1u, TakeErrors().size());
    // An agent of another kind names no item.
    EXPECT_EQ(0u, ItemCliAgentGetItem(5));
}

// On leaving, the item client starts over before the agents go: their ends
// find no items, as they must, and log nothing.
TEST_F(ItemAgents, AgentsEndingAfterAResetLogNothing) {
    Full(12, 10);
    AddAgent(70, 12);
    TakeCalls();
    ItemCliReset();
    FakeAgentDestroy(70);
    EXPECT_EQ(Lines{"AvItemRelease 70"}, TakeCalls());
    EXPECT_TRUE(TakeErrors().empty());
}

}  // namespace
}  // namespace item_test
