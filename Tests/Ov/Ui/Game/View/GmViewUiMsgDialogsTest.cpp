// The game view's UI messages that open and close its windows, on the
// stepped clock with the fakes of the clients and the real dialog chrome:
// the dialogs each message opens or closes, the vendor turning big, the
// trade and its button, the commanders with the commander slots, the queue
// entries with and without their registered rows, the view's rebuild and
// its children's notifications.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTime.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeGmApi.h"
#include "Fakes/FakeGmInteract.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakePartyCli.h"
#include "Fakes/FakeText.h"
#include "FrInputFixture.h"
#include "GmViewRows.h"
#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/Char/Char.h"
#include "Ov/Friend/Friend.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Mission/MissionClock.h"
#include "Ov/Party/PartyCli.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Trade/TradeCli.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Controls/GmInteractDialogs.h"
#include "Ov/Ui/Game/View/Gm.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"
#include "Ov/Ui/UiGameFrame.h"
#include "Ov/Ui/UiPlace.h"

// Named, as the view's test files share one unit.
namespace gm_view_uimsg_dialogs_test {

constexpr u32 PLAYER_AGENT = 5;
constexpr u32 OWN_PLAYER = 1;
constexpr u32 PARTNER = 9;
constexpr u32 PARTNER_AGENT = 40;

std::vector<std::string>& LogLines() {
    static std::vector<std::string> s_lines;
    return s_lines;
}
void OnLog(int, const wchar* text) {
    std::string line;
    for (const wchar* c = text; *c; ++c)
        line += (char)*c;
    LogLines().push_back(line);
}

// What the windows and the probe heard: "<code> <msg> <first word>" for a
// window, "B <id> <first word>" for a broadcast.
std::vector<std::string>& Heard() {
    static std::vector<std::string> s_heard;
    return s_heard;
}
std::string Word(const void* msg) {
    return std::to_string(msg ? *(const u32*)msg : 0);
}
int ProbeProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case UI_MSG_TRADE_WITH:
        case UI_MSG_HERO_COMMANDER_CLOSE:
        case UI_MSG_CONNECT_OBSERVED:
            Heard().push_back("B " + std::to_string(hdr->msgId - 0x10000000) + " " + Word(msg));
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// A window of a module: keeps the messages 85 to 92 it gets and answers
// message 86 (whether a trade is open) with 0.
int WindowProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId >= 85 && hdr->msgId <= 92) {
        Heard().push_back(std::to_string(FrameGetChildCode(hdr->frameId)) + " " + std::to_string(hdr->msgId) + " " +
                          (hdr->msgId == 86 ? "0" : Word(msg)));
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

// A queue's entry: its create parameter's first word.
std::vector<u32>& Entries() {
    static std::vector<u32> s_entries;
    return s_entries;
}
int EntryProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CREATE) {
        const auto* create = (const FrameMsgCreate*)msg;
        Entries().push_back(create && create->createParam ? *(const u32*)create->createParam : 0);
    }
    return FrameDefProc(hdr, msg, out);
}

std::string Ascii(const wchar* text) {
    std::string out;
    for (const wchar* c = text; c && *c; ++c)
        out += *c < 0x80 ? (char)*c : '#';
    return out;
}

u32 ClassFlags(FrameId frame, FrameProc proc) {
    for (const FrameClassEntry& entry : FrameFromId(frame)->msg.m_classes) {
        if (entry.proc == proc)
            return entry.flags;
    }
    return 0;
}

class GmViewUiMsgDialogs : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        FakeTextReset();
        FakeDownloadGet() = {};
        FakeMissionCliGet() = {};
        FakeMissionCliGet().mapKind = MISSION_MAP_OUTPOST;
        FakeMissionCliGet().playerId = OWN_PLAYER;
        FakeMapGet() = {};
        FakeAgentViewGet() = {};
        FakeCharCliGet() = {};
        FakeCharCliGet().controlledAgent = PLAYER_AGENT;
        FakePartyCliGet() = {};
        FakeTradeCliGet() = {};
        FakeGmDialogsGet() = {};
        for (u32 item = 0; item < START_MENU_ITEMS; ++item)
            FakeGmApiStartMenu().usable.insert(item);
        FakeCalls().clear();
        Heard().clear();
        Entries().clear();
        LogLines().clear();
        LogAddHandler(OnLog);
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        PrefInitialize();
        for (u32 style = 0; style <= 8; ++style)
            FrameDefineTextStyle(style, 0, 0, 0xFFFFFFFF, nullptr);
    }
    void TearDown() override {
        if (m_screen)
            FrameDestroy(m_screen);
        LogRemoveHandler(OnLog);
        GmViewTestRegisterRows();
        PrefResetAccount();
        FrInput::TearDown();
    }
    void Create() {
        m_screen = FrameCreate(0, 0, 1, FrameDefProc, nullptr, nullptr);
        m_view = FrameCreate(m_screen, FRAME_STYLE_FILL_PARENT, CONTROL_GAME_VIEW, GmViewProc, nullptr, nullptr);
        FramePlace(m_screen, {0, 0}, {1024, 768});
        FrameLayoutPass();
        const FrameId probe = FrameCreate(m_screen, 0, 2, ProbeProc, nullptr, nullptr);
        for (u32 id : {UI_MSG_TRADE_WITH, UI_MSG_HERO_COMMANDER_CLOSE, (u32)UI_MSG_CONNECT_OBSERVED})
            FrameRegisterMessage(probe, id);
    }
    // The rows of start-up and the test's own, as a module registers them.
    void Register(std::vector<GmWindowRow>& own) {
        std::vector<const GmWindowRow*> rows(MainWindowRows().begin(), MainWindowRows().end());
        for (const GmWindowRow& row : own)
            rows.push_back(&row);
        GmViewRegisterWindowRows(rows);
    }
    void Broadcast(u32 msgId, const void* msg, void* out = nullptr) { FrameBroadcastMessage(msgId, msg, out); }
    FrameId Dialog(u32 dialog) const { return FrameGetChild(m_view, GmWindowDialogCode(dialog)); }
    std::set<u32> OpenDialogs() const {
        std::set<u32> open;
        for (u32 dialog = 0; dialog < GM_FLOATING_DIALOGS; ++dialog) {
            if (Dialog(dialog))
                open.insert(dialog);
        }
        return open;
    }
    void CloseAll() {
        for (u32 dialog = 0; dialog < GM_FLOATING_DIALOGS; ++dialog)
            GmViewOpenDialog(m_view, dialog, 0, nullptr);
    }
    bool Logged(const std::string& part) const {
        return std::any_of(LogLines().begin(), LogLines().end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
    void Notify(u32 code, u32 notifyCode, u32 param = 0, void* data = nullptr) {
        const FrameId child = FrameGetChild(m_view, code);
        const FrameMsgNotify notify = {child, code, notifyCode, param, data};
        FrameFromId(m_view)->msg.Send(FRAME_MSG_CHILD_NOTIFY, &notify, nullptr);
    }
    FrameId m_screen = 0;
    FrameId m_view = 0;
};

// Each message against the dialogs open before it: the dialogs open after.
TEST_F(GmViewUiMsgDialogs, MessagesOpenAndCloseTheirDialogs) {
    FakeCharCliGet().stats[9] = 2;
    FakePartyCliGet().leader = true;
    Create();
    const std::u16string npcText = u"Well met";
    const CharDialogOpenMsg npcOpen = {1, 33, npcText.c_str()};
    const CharDialogOpenMsg npcNone = {1, 33, nullptr};
    const u32 statDeck = 9, statOther = 8;
    const u32 words[4] = {0, 1, 0, 0};
    const u32 ones[4] = {1, 1, 1, 1};
    const struct {
        const char* what;
        u32 msgId;
        const void* payload;
        std::set<u32> before, after;
    } cases[] = {
        {"an announcement", UI_MSG_CHAR_VIEW_TEXT, words, {7}, {7}},
        {"the account's items", UI_MSG_CHAR_AGENT_NOTICE0, words, {}, {18}},
        {"the tournament", UI_MSG_CHAR_AGENT_NOTICE1, words, {}, {9}},
        {"the feat board", UI_MSG_CHAR_AGENT_NOTICE2, words, {}, {12}},
        {"the hair stylist", UI_MSG_CHAR_AGENT_NOTICE3, nullptr, {}, {15}},
        {"the hair stylist from the UI", UI_MSG_HAIR_STYLE_OPEN, nullptr, {}, {15}},
        {"the mercenaries", UI_MSG_CHAR_AGENT_NOTICE4, nullptr, {}, {24}},
        {"a skill capture", UI_MSG_CHAR_SKILL_LIST_OFFER, words, {44}, {44}},
        {"stat 9 at 2", UI_MSG_CHAR_STAT, (const void*)(unsigned_ptr)statDeck, {}, {10}},
        {"another stat", UI_MSG_CHAR_STAT, (const void*)(unsigned_ptr)statOther, {}, {}},
        {"a vote", UI_MSG_CHAR_NAMED_VALUE, words, {}, {57}},
        {"a skill to place", UI_MSG_CHAR_SKILL_OWNED, words, {25}, {45}},
        {"an NPC speaks", UI_MSG_CHAR_DIALOG_OPEN, &npcOpen, {28}, {25}},
        {"an NPC falls silent", UI_MSG_CHAR_DIALOG_OPEN, &npcNone, {25}, {}},
        {"the upgrade ends", ITEM_UI_SIGNAL_10A, nullptr, {22}, {}},
        {"the tournament toggled on", UI_MSG_AUTO_TOURN_TOGGLE, nullptr, {}, {9}},
        {"the tournament toggled off", UI_MSG_AUTO_TOURN_TOGGLE, nullptr, {9}, {}},
        {"the battle guide", UI_MSG_AUTO_TOURN_OPEN, words, {}, {9}},
        {"the deck builder", UI_MSG_DECK_BUILDER_OPEN, words, {}, {10}},
        {"the deck builder again", UI_MSG_DECK_BUILDER_OPEN, words, {10}, {}},
        {"the dye", UI_MSG_DYE_OPEN, words, {}, {11}},
        {"the help guide", UI_MSG_HELP_GUIDE_OPEN, nullptr, {}, {16}},
        {"skill templates to load", UI_MSG_TEMPLATE_LOAD, words, {}, {50}},
        {"equipment templates to save", UI_MSG_TEMPLATE_SAVE, ones, {}, {52}},
        {"the template manager", UI_MSG_TEMPLATE_MANAGE, words, {}, {51}},
        {"an equipment code", UI_MSG_TEMPLATE_CODE, ones, {47}, {47}},
        {"a template closed", UI_MSG_TEMPLATE_CLOSE, &words[1], {48, 50}, {50}},
        {"the party search closed", PARTY_UI_MEMBERSHIP_LOCK, ones, {30}, {}},
        {"the party search toggled", UI_MSG_PARTY_SEARCH_TOGGLE, nullptr, {}, {30}},
        {"the party battle shown", UI_MSG_PARTY_BATTLE_SHOW, ones, {}, {27}},
        {"the party battle unlocked", PARTY_UI_LOCKED, words, {27}, {}},
        {"the party's server notice", PARTY_UI_SERVER_NOTICE, nullptr, {}, {23}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CloseAll();
        for (u32 dialog : c.before)
            GmViewOpenDialog(m_view, dialog, 1, nullptr);
        const FrameId was = c.before.empty() ? 0 : Dialog(*c.before.begin());
        Broadcast(c.msgId, c.payload);
        EXPECT_EQ(OpenDialogs(), c.after);
        // A reopened dialog is made anew with the payload.
        if (was && c.before == c.after) {
            EXPECT_EQ(FrameGetUserData(Dialog(*c.before.begin())), (unsigned_ptr)c.payload);
        }
    }
    EXPECT_EQ(GmViewGetState().npcDialogAgent, 33u);
}

// In mobile mode the skill slot's deck builder is the mobile menu's page 15.
TEST_F(GmViewUiMsgDialogs, TheDeckBuilderIsAMobilePage) {
    FakeDownloadGet().featureMask = 1u << CLIENT_FEATURE_MOBILE_HUD;
    Create();
    const u32 agent = PLAYER_AGENT;
    Broadcast(UI_MSG_DECK_BUILDER_OPEN, &agent);
    const FrameId menu = FrameGetChild(m_view, GM_WINDOW_MOBILE_MENU);
    ASSERT_TRUE(menu);
    EXPECT_EQ(FrameGetUserData(menu), 15u);
    EXPECT_TRUE(OpenDialogs().empty());
    Broadcast(UI_MSG_DECK_BUILDER_OPEN, &agent);
    EXPECT_FALSE(FrameGetChild(m_view, GM_WINDOW_MOBILE_MENU));
}

// The templates' requests that find the dialog in the other state, and a
// kind out of the table, are dropped with a line; the question is answered.
TEST_F(GmViewUiMsgDialogs, TemplateRequestsFindingTheOtherStateAreDropped) {
    Create();
    const u32 skill = 3, unknown = 9;
    Broadcast(UI_MSG_TEMPLATE_CLOSE, &skill);
    EXPECT_TRUE(Logged("a template dialog closed that is not open"));
    u32 ask[2] = {skill, 7};
    Broadcast(UI_MSG_TEMPLATE_IS_OPEN, ask, &ask[1]);
    EXPECT_EQ(ask[1], 0u);
    const u32 load[2] = {0, PLAYER_AGENT};
    Broadcast(UI_MSG_TEMPLATE_LOAD, load);
    Broadcast(UI_MSG_TEMPLATE_IS_OPEN, ask, &ask[1]);
    EXPECT_EQ(ask[1], 1u);
    LogLines().clear();
    Broadcast(UI_MSG_TEMPLATE_LOAD, load);
    EXPECT_TRUE(Logged("a template dialog opened that is open"));
    Broadcast(UI_MSG_TEMPLATE_CLOSE, &unknown);
    Broadcast(UI_MSG_TEMPLATE_IS_OPEN, &unknown, nullptr);
    EXPECT_TRUE(Logged("a template question without its answer"));
    EXPECT_EQ(OpenDialogs(), std::set<u32>{50});
    // In an explorable area nothing loads.
    GmViewOpenDialog(m_view, 50, 0, nullptr);
    FakeMissionCliGet().mapKind = MISSION_MAP_GAME;
    Broadcast(UI_MSG_TEMPLATE_LOAD, load);
    EXPECT_TRUE(OpenDialogs().empty());
}

// A vendor opens at its normal size unless a big kind asks, and turns big
// when a big kind comes to a normal one; kind 6 is the vendor's page. Each
// gets the reply as message 85 and its agent's name as title.
TEST_F(GmViewUiMsgDialogs, TheVendorOpensAndTurnsBig) {
    GmWindowRow vendor = *GmViewFindDialog(DLG_VENDOR);
    vendor.proc = WindowProc;
    GmWindowRow page = *GmViewFindDialog(DLG_VENDOR_INTERACT);
    page.proc = WindowProc;
    std::vector<GmWindowRow> own = {vendor, page};
    Register(own);
    FakeCharCliGet().agentNames[33] = u"Merchant";
    Create();
    const u32 vendorCode = GmWindowDialogCode(DLG_VENDOR);
    CharVendorReply reply = {};
    reply.kind = 1;
    reply.agent = 33;
    reply.opened = 1;
    Broadcast(UI_MSG_CHAR_VENDOR_REPLY, &reply);
    const FrameId normal = Dialog(DLG_VENDOR);
    ASSERT_TRUE(normal);
    EXPECT_EQ(FrameGetUserData(normal), 0u);
    EXPECT_EQ(ClassFlags(normal, UiCtlDlgProc) & 0x4, 0u);
    EXPECT_EQ(GmViewGetState().npcDialogAgent, 33u);
    EXPECT_EQ(Heard(), (std::vector<std::string>{std::to_string(vendorCode) + " 85 1"}));
    FakeTextDeliverAll();
    EXPECT_NE(Ascii(FrameGetTitle(normal)).find("Merchant"), std::string::npos);

    // A big kind switches the open one in place.
    reply.kind = 8;
    reply.opened = 0;
    Broadcast(UI_MSG_CHAR_VENDOR_REPLY, &reply);
    EXPECT_EQ(Dialog(DLG_VENDOR), normal);
    EXPECT_EQ(FrameGetUserData(normal), 1u);
    EXPECT_EQ(ClassFlags(normal, UiCtlDlgProc) & 0x4, 0x4u);
    // A normal kind leaves it big.
    reply.kind = 2;
    Broadcast(UI_MSG_CHAR_VENDOR_REPLY, &reply);
    EXPECT_EQ(FrameGetUserData(normal), 1u);
    // A new one of a big kind opens big.
    reply.kind = 9;
    reply.opened = 1;
    Broadcast(UI_MSG_CHAR_VENDOR_REPLY, &reply);
    const FrameId big = Dialog(DLG_VENDOR);
    ASSERT_TRUE(big);
    EXPECT_EQ(FrameGetUserData(big), 1u);
    EXPECT_EQ(ClassFlags(big, UiCtlDlgProc) & 0x4, 0x4u);

    // The page, for an agent without a name.
    reply.kind = 6;
    reply.agent = 34;
    Broadcast(UI_MSG_CHAR_VENDOR_REPLY, &reply);
    ASSERT_TRUE(Dialog(DLG_VENDOR_INTERACT));
    FakeTextDeliverAll();
    EXPECT_EQ(Ascii(FrameGetTitle(Dialog(DLG_VENDOR_INTERACT))), "3");
}

// The trade: the partner's prompt or the player's own start open the trade
// window, the own start with the inventory and the trade button hidden; a
// second start, an agent gone or without a player are dropped; asking again
// for the open partner brings its window message 85, another partner
// cancels it. The trade button asks for a trade with the current target.
TEST_F(GmViewUiMsgDialogs, TheTradeWindowAndTheTradeButton) {
    GmWindowRow trade = *GmViewFindDialog(DLG_TRADE);
    trade.proc = WindowProc;
    std::vector<GmWindowRow> own = {trade};
    Register(own);
    FakeCharCliGet().playerAgents[PARTNER] = PARTNER_AGENT;
    FakeCharCliGet().playerNames[PARTNER] = u"Partner";
    FakeAgentViewGet().chars[PARTNER_AGENT].playerId = PARTNER;
    FakeAgentViewGet().chars[41].playerId = 10;
    FakeAgentViewGet().chars[42] = {};
    for (u32 agent : {PARTNER_AGENT, 41u, 42u})
        FakeAgentViewGet().places[agent] = {};
    Create();
    const u32 tradeCode = GmWindowDialogCode(DLG_TRADE);

    const u32 nobody[2] = {0, 77};
    Broadcast(TRADE_UI_OPENED, nobody);
    EXPECT_TRUE(OpenDialogs().empty());

    const u32 own_start[2] = {0, PARTNER};
    Broadcast(TRADE_UI_OPENED, own_start);
    EXPECT_EQ(OpenDialogs(), (std::set<u32>{DLG_INVENTORY, DLG_TRADE}));
    EXPECT_NE(GmViewGetState().visibility[GM_WINDOW_BTN_TRADE], 0);
    Broadcast(TRADE_UI_OPENED, own_start);
    EXPECT_TRUE(Logged("a second trade while one is open"));

    Heard().clear();
    for (u32 agent : {0u, 99u, 42u})
        Broadcast(UI_MSG_TRADE_WITH, &agent);
    EXPECT_TRUE(Logged("a trade with an agent that is gone"));
    EXPECT_TRUE(Logged("a trade with an agent no player has"));
    const u32 partner = PARTNER_AGENT, other = 41;
    Heard().clear();
    Broadcast(UI_MSG_TRADE_WITH, &partner);
    EXPECT_EQ(Heard(), (std::vector<std::string>{std::to_string(tradeCode) + " 85 0", "B 424 40"}));
    EXPECT_EQ(FakeTradeCliGet().cancels, 0u);
    Broadcast(UI_MSG_TRADE_WITH, &other);
    EXPECT_EQ(FakeTradeCliGet().cancels, 1u);

    // The partner's prompt: no inventory, the button stays.
    CloseAll();
    GmViewSetVisibility(m_view, GM_WINDOW_BTN_TRADE, 1, GM_SHOW_TYPE_LAYOUT);
    const u32 prompt[2] = {1, PARTNER};
    Broadcast(TRADE_UI_OPENED, prompt);
    EXPECT_EQ(OpenDialogs(), std::set<u32>{DLG_TRADE});
    EXPECT_EQ(GmViewGetState().visibility[GM_WINDOW_BTN_TRADE], 0);
    EXPECT_NE(std::find(FakeCalls().begin(), FakeCalls().end(), "FriendAdd Partner 4"), FakeCalls().end());

    Heard().clear();
    FakeAgentViewGet().target = PARTNER_AGENT;
    Notify(GM_WINDOW_BTN_TRADE, FRAME_NOTIFY_EX);
    EXPECT_NE(std::find(Heard().begin(), Heard().end(), "B 424 40"), Heard().end());
}

// The commanders go by the commander slots: a hero of the player's added to
// the party takes a slot, its commander opens with its agent, toggles and
// closes; a hero leaving closes its commander and frees its slot; a hero
// without a slot or not in the party is dropped with a line.
TEST_F(GmViewUiMsgDialogs, TheCommandersFollowTheCommanderSlots) {
    FakeGmDialogsGet().commanders[0] = {0, 2, 11};
    PartyHero hero = {};
    hero.agentId = 61;
    hero.ownerPlayerId = OWN_PLAYER;
    hero.heroNumber = 11;
    FakePartyCliGet().heroes[PARTY_OWN] = {hero};
    Create();
    const PartyUiHero added = {PARTY_OWN, &hero};
    Broadcast(PARTY_UI_HERO_ADD, &added);
    PartyHero foreign = hero;
    foreign.ownerPlayerId = 4;
    const PartyUiHero theirs = {PARTY_OWN, &foreign};
    Broadcast(PARTY_UI_HERO_ADD, &theirs);
    EXPECT_EQ(FakeGmDialogsGet().calls, (std::vector<std::string>{"GmHeroCommanderAdd 11"}));

    const u32 heroId = 11;
    Broadcast(UI_MSG_HERO_COMMANDER_OPEN, &heroId);
    EXPECT_EQ(OpenDialogs(), std::set<u32>{2});
    Broadcast(UI_MSG_HERO_COMMANDER_TOGGLE, &heroId);
    EXPECT_TRUE(OpenDialogs().empty());
    Broadcast(UI_MSG_HERO_COMMANDER_TOGGLE, &heroId);
    EXPECT_EQ(OpenDialogs(), std::set<u32>{2});
    Broadcast(UI_MSG_HERO_COMMANDER_CLOSE, &heroId);
    EXPECT_TRUE(OpenDialogs().empty());

    Broadcast(UI_MSG_HERO_COMMANDER_OPEN, &heroId);
    Heard().clear();
    FakeGmDialogsGet().calls.clear();
    const u32 removed[4] = {PARTY_OWN, 61, OWN_PLAYER, 11};
    Broadcast(PARTY_UI_HERO_REMOVE, removed);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"B 414 11"}));
    EXPECT_EQ(FakeGmDialogsGet().calls, (std::vector<std::string>{"GmHeroCommanderRemove 11"}));
    EXPECT_TRUE(OpenDialogs().empty());

    const u32 noSlot = 12;
    Broadcast(UI_MSG_HERO_COMMANDER_OPEN, &noSlot);
    EXPECT_TRUE(Logged("a hero without a commander slot"));
    FakePartyCliGet().heroes[PARTY_OWN].clear();
    Broadcast(UI_MSG_HERO_COMMANDER_OPEN, &heroId);
    EXPECT_TRUE(Logged("a commander of a hero the party does not list"));
    const PartyUiHero nothing = {PARTY_OWN, nullptr};
    Broadcast(PARTY_UI_HERO_ADD, &nothing);
    EXPECT_TRUE(Logged("a hero added without its record"));
    EXPECT_TRUE(OpenDialogs().empty());

    // A new own party rebuilds the slots; the pet commanders go by owner.
    FakeGmDialogsGet().calls.clear();
    const PartyUiOwnSet set = {PARTY_OWN, 0};
    Broadcast(PARTY_UI_OWN_SET, &set);
    EXPECT_EQ(FakeGmDialogsGet().calls, (std::vector<std::string>{"GmHeroCommanderSync"}));
    const u32 player = PLAYER_AGENT, stranger = 70;
    Broadcast(UI_MSG_PET_COMMANDER_OPEN, &player);
    EXPECT_EQ(OpenDialogs(), std::set<u32>{DLG_PET_COMMANDER_PLAYER});
    Broadcast(UI_MSG_PET_COMMANDER_OPEN, &stranger);
    EXPECT_TRUE(Logged("a pet commander of an agent that has none"));
}

// The queues' entries are made by the procedures of their rows: registered,
// each message queues its payload; without a row it is dropped with a line.
TEST_F(GmViewUiMsgDialogs, QueueEntriesTakeTheirRegisteredRows) {
    const std::u16string text = TextFromId(6000);
    const wchar* chars = text.c_str();
    const CharAgentDialogTextMsg speech = {31, text.c_str(), text.c_str(), 0, 1};
    const UiMsgHint hint = {17, {}, {}, 0, 0};
    const u32 hero[4] = {3, 0, 0, 0};
    const u32 skill = 5;
    const u32 mapShown[2] = {6, 1}, mapHidden[2] = {6, 0};
    const struct {
        const char* what;
        u32 entry, msgId;
        const void* payload;
        u32 queue;
        std::vector<u32> queued;  // the entries' first words
    } cases[] = {
        {"NPC speech", GM_WINDOW_ENTRY_DIALOGUE_LINE, UI_MSG_CHAR_AGENT_DIALOG_TEXT, &speech, GM_WINDOW_NPC_DIALOGUE_1,
         {31}},
        {"a hint", GM_WINDOW_ENTRY_HINT, UI_MSG_CHAR_HINT, &hint, GM_WINDOW_HINT, {17}},
        {"a notification", GM_WINDOW_ENTRY_NOTIFY, MISSION_UI_CHAT_TEXT, &chars, GM_WINDOW_NOTIFY_TEXT,
         {(u32)(unsigned_ptr)chars}},
        {"a hero unlocked", GM_WINDOW_ENTRY_UNLOCK, UI_MSG_HERO_UNLOCKED, hero, GM_WINDOW_UNLOCK_BLURB, {0}},
        {"a skill unlocked", GM_WINDOW_ENTRY_UNLOCK, UI_MSG_SKILL_UNLOCKED, &skill, GM_WINDOW_UNLOCK_BLURB, {3}},
        {"a map shown", GM_WINDOW_ENTRY_UNLOCK, CHAR_UI_MAP_BIT, mapShown, GM_WINDOW_UNLOCK_BLURB, {2}},
        {"a map not shown", GM_WINDOW_ENTRY_UNLOCK, CHAR_UI_MAP_BIT, mapHidden, GM_WINDOW_UNLOCK_BLURB, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool registered : {true, false}) {
            std::vector<GmWindowRow> own;
            if (registered) {
                own.push_back(*GmViewFindWindow(c.entry));
                own.back().proc = EntryProc;
            }
            Register(own);
            Create();
            Entries().clear();
            Broadcast(c.msgId, c.payload);
            if (registered) {
                EXPECT_EQ(Entries(), c.queued);
                EXPECT_TRUE(c.queued.empty() || FrameGetChild(m_view, c.queue));
            } else {
                EXPECT_TRUE(Entries().empty());
            }
            FrameDestroy(m_screen);
            m_screen = 0;
        }
    }
    // Without a row the message leaves a line (throttled: the entries share it).
    EXPECT_TRUE(Logged("no window registered for entry"));
}

// Reason 3 builds the view again: the dialogs go, the HUD is made anew and
// an open party window opens again; another reason does nothing.
TEST_F(GmViewUiMsgDialogs, TheRebuildMakesTheViewAnew) {
    FakePartyCliGet().playerPartyId = 3;
    Create();
    GmViewOpenDialog(m_view, DLG_FRIENDS, 1, nullptr);
    GmViewShowPartyWindow(m_view, 1);
    const FrameId hint = FrameGetChild(m_view, GM_WINDOW_HINT);
    ASSERT_TRUE(hint);
    const u32 other = 2;
    Broadcast(UI_MSG_VIEW_REBUILD, &other);
    EXPECT_EQ(FrameGetChild(m_view, GM_WINDOW_HINT), hint);
    const u32 rebuild = GM_VIEW_REBUILD_REASON;
    Broadcast(UI_MSG_VIEW_REBUILD, &rebuild);
    EXPECT_FALSE(FrameIsValid(hint));
    EXPECT_TRUE(FrameGetChild(m_view, GM_WINDOW_HINT));
    // The friends list's preference keeps it open: it comes back with the view.
    EXPECT_EQ(OpenDialogs(), std::set<u32>{DLG_FRIENDS});
    EXPECT_TRUE(FrameGetChild(m_view, GM_WINDOW_PARTY_MAIN));
}

// The children's notifications: what each code of each child does.
TEST_F(GmViewUiMsgDialogs, ChildNotificationsReachTheirCommands) {
    Create();
    FramePoint drop = {100, 200};
    const struct {
        const char* what;
        u32 code, notifyCode, param;
        void* data;
        std::set<u32> dialogs;
        std::vector<std::string> heard;
    } cases[] = {
        {"the level bar", GM_WINDOW_LEVEL_PROGRESS, 7, 0, nullptr, {DLG_DECK_BUILDER}, {}},
        {"a desktop icon", GM_WINDOW_START_MENU_ICON_FIRST + 1, 7, 0, nullptr, {DLG_ATTRIBUTES}, {}},
        {"the mobile button's item", GM_WINDOW_MOBILE_MENU_BUTTON, 11, 4, nullptr, {DLG_FRIENDS}, {}},
        {"the touch strip's first icon", GM_WINDOW_TOUCH_STRIP, 7, 0, nullptr, {DLG_ATTRIBUTES}, {}},
        {"the start menu bar's item", GM_WINDOW_START_MENU_BAR, 11, 15, nullptr, {DLG_QUEST}, {}},
        {"the exit prompt's yes", GM_WINDOW_EXIT_PROMPT, 12, 0, nullptr, {}, {"B 381 0"}},
        {"the exit prompt's no", GM_WINDOW_EXIT_PROMPT, 13, 0, nullptr, {}, {}},
        {"a party window's menu", GM_WINDOW_PARTY_MAIN, 10, 0, &drop, {DLG_PARTY_CONTEXT_MENU}, {}},
        {"a spawned party's menu", GM_WINDOW_OBSERVED_PARTY, 10, 0, &drop, {}, {}},
        {"a touch strip icon past its end", GM_WINDOW_TOUCH_STRIP, 7, 11, nullptr, {}, {}},
        {"a proximity entry past the list", GM_WINDOW_PROXIMITY, 7, 3, nullptr, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CloseAll();
        Heard().clear();
        Notify(c.code, c.notifyCode, c.param, c.data);
        EXPECT_EQ(OpenDialogs(), c.dialogs);
        EXPECT_EQ(Heard(), c.heard);
    }
    EXPECT_TRUE(Logged("a spawned party window's menu"));
    EXPECT_TRUE(Logged("a touch strip icon that is none"));
    EXPECT_TRUE(Logged("a proximity entry that is none"));

    // The start menu's icons: removed, moved to a drop point, and an icon
    // dragged out of the bar; a drop without its point is dropped.
    FakeCalls().clear();
    for (const auto& [code, notifyCode, param, data] :
         std::vector<std::tuple<u32, u32, u32, void*>>{{GM_WINDOW_START_MENU_ICON_FIRST + 2, 10, 0, nullptr},
                                                      {GM_WINDOW_START_MENU_ICON_FIRST + 3, 12, 0, &drop},
                                                      {GM_WINDOW_START_MENU_BAR, 10, 5, &drop},
                                                      {GM_WINDOW_START_MENU_ICON_FIRST + 4, 12, 0, nullptr}})
        Notify(code, notifyCode, param, data);
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"StartMenuIconRemove 2 129", "StartMenuIconMove 3 130 100 200",
                                                     "StartMenuIconMove 5 132 100 200"}));
    EXPECT_TRUE(Logged("an icon's drop without its point"));

    // The world map closes from its own notification.
    GmViewShowWorldMap(m_view, 1);
    Notify(GM_WINDOW_WORLD_MAP, 7);
    EXPECT_EQ(GmViewGetWorldMapState(m_view), (u32)GM_WORLD_MAP_OPENING);
}

}  // namespace gm_view_uimsg_dialogs_test
