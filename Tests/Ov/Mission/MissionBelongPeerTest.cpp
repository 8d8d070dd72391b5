// The real item, party, trade and mission clients on the whole game channel
// against the loopback game server playing the demo world: the character's
// belongings as the map's start tells them, the requests the clients send
// and the server's answers, and a trade that the server's partner opens.
// The peer and the client run on stepped clocks that move together.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Frame/FrameTree.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Fakes/FakeArchive.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Mission/MissionTourn.h"
#include "Ov/Net/Cli/GcPeerSession.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Party/PartyCli.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Trade/TradeCli.h"

namespace {

using namespace GcScenario;

constexpr u32 TOWN = 1;
constexpr u8 CHARACTER_ID[16] = {1, 2, 3, 4};
constexpr u32 STEP_MS = 50;
constexpr u32 CONNECT_STEP_MS = 10;
constexpr float TOWN_HALF = 6144.0f;

// Item client requests and the UI messages of a move's answer.
constexpr u32 C2S_ITEM_MOVE = 0x72;
constexpr u32 C2S_ITEM_EQUIP_BAG = 0x6B;
constexpr u32 C2S_ITEM_PVP = 0x86;
constexpr u32 C2S_PARTY_LOCK = 152;

HArchive s_archive;
std::shared_ptr<const DemoWorld> s_world;

// Lines at the error level, and every line, as the log gave them.
std::mutex s_errorLock;
std::vector<std::u16string> s_errors;

void OnErrorLog(int level, const wchar* text) {
    if (level != LOG_ERROR)
        return;
    std::lock_guard<std::mutex> lock(s_errorLock);
    s_errors.emplace_back(text);
}

std::shared_ptr<const DemoWorld> LoadWorld() {
    auto world = std::make_shared<DemoWorld>();
    std::string error;
    if (!DemoWorldRead(OV_SOURCE_DIR "/Tools/DemoWorld/DemoWorld.txt", world.get(), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return nullptr;
    }
    return world;
}

int GameProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId != MISSION_UI_MAP_PREPARE)
        return FrameDefProc(hdr, msg, out);
    const auto* prepare = (const MissionUiMapPrepare*)msg;
    if (prepare->mapId == TOWN) {
        AgentSetWorldDims({-TOWN_HALF, -TOWN_HALF, TOWN_HALF, TOWN_HALF});
        *prepare->result = 1;
    }
    return 1;
}

void OnNetPosted(const EventInfo*, const void* data) {
    const auto* header = (const EventPostHeader*)data;
    if (header->type != TYPE_RUN)
        OnNetEvent(header->type, header + 1, header->bytes);
}

void OnTick(const EventInfo*, const void* data) {
    NetGameClientFlush();
    AgentUpdate((i32)*(const u32*)data);
}

// The UI messages the scenarios look for, with their first word.
constexpr u32 UI_IDS[] = {UI_MSG_COMM_LINE, ITEM_UI_ITEM_REMOVED,  ITEM_UI_ITEM_ADDED,
                          PARTY_UI_NOTICE,  TRADE_UI_OPENED,       TRADE_UI_PARTNER_GOLD,
                          TRADE_UI_ENDED,   TRADE_UI_REQUEST_DONE, TRADE_UI_REQUEST_REFUSED};

std::string Format(u32 msgId, const void* msg) {
    if (msgId == ITEM_UI_ITEM_REMOVED || msgId == ITEM_UI_ITEM_ADDED)
        return fr_test::UiLogWords(msgId, msg, 4);  // inventory, item, bag index, slot
    if (msgId == UI_MSG_COMM_LINE) {
        const auto* line = (const CommLineMsg*)msg;
        return "chat " + std::to_string(line->commType) + " " + fr_test::Narrow(line->codedText);
    }
    if (msgId == TRADE_UI_OPENED)
        return fr_test::UiLogWords(msgId, msg, 2);  // asked by the partner, partner
    return fr_test::UiLogWords(msgId, msg, msgId == PARTY_UI_NOTICE ? 1 : 0);
}

std::vector<std::string> UiLines() {
    std::vector<std::string> lines;
    OnContext([&] { lines = fr_test::UiLog(); });
    return lines;
}

void Create(const EventInfo*, const void*) {
    EventRegisterHandler(EVENT_POSTED, OnPosted, 0);
    EventRegisterHandler(EVENT_POSTED, OnNetPosted, 0);
    EventRegisterHandler(EVENT_FRAME, OnFrame, 0);
    EventRegisterHandler(EVENT_TICK, OnTick, 0);
    StartOnPeer();
    NetGameClientSetFlushInterval(0);
    PrefInitialize();
    fr_test::UiLogStart(UI_IDS, std::size(UI_IDS), Format);
    FrameRegisterMessage(FrameCreate(0, 0, 0, GameProc, nullptr, nullptr), MISSION_UI_MAP_PREPARE);
    MissionCliGameInit();
    MissionCliSetCharacterId(CHARACTER_ID);
}

void End() {
    MissionCliGameShutdown();
    fr_test::UiLogStop();
    AgentClearAll(1);
    NetGameClientShutdown();
}

bool ConnectUntilPeerSees(u32 id) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    while (!s_peer->WaitFor(
        [&](const ServerPeerSeen& seen) { return std::count(seen.roadIds.begin(), seen.roadIds.end(), id) > 0; }, 2)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        ExeTimeTestStep(CONNECT_STEP_MS);
    }
    return true;
}

void EnterTown() {
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);
    ExeTimeTestSetManual(true);
    NextPassNudged();
    OnContext([] { MissionCliConnectFirst(nullptr); });
    if (!ConnectUntilPeerSees(MISSION_SEND_READY) || !WaitLogged(u"map 1 ready")) {
        PrintLogs();
        CHECK(!"the town is ready");
    }
}

void StepClocks(u32 ms) {
    StepPeerClocks(ms, TOWN, STEP_MS);
}

// Waits, bounded, until the peer's record of the client's requests passes
// the test; the client sends what it gathered between looks.
bool PeerSees(bool (*test)(const ServerPeerSeen&)) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    for (;;) {
        OnContext([] { NetGameClientFlush(); });
        if (s_peer->WaitFor(test, 20))
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
    }
}

// Waits, bounded, until the UI has seen the line.
bool UiSees(const std::string& line) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    for (;;) {
        const std::vector<std::string> lines = UiLines();
        if (std::find(lines.begin(), lines.end(), line) != lines.end())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        OnContext([] { NetGameClientFlush(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::vector<ServerPeerCharMsg> Requests(std::vector<ServerPeerCharMsg> ServerPeerSeen::*list, u32 id) {
    const ServerPeerSeen seen = s_peer->Seen();
    std::vector<ServerPeerCharMsg> out;
    for (const ServerPeerCharMsg& msg : seen.*list) {
        if (msg.msgId == id)
            out.push_back(msg);
    }
    return out;
}

std::string LastRequestFields(std::vector<ServerPeerCharMsg> ServerPeerSeen::*list, u32 id) {
    const std::vector<ServerPeerCharMsg> msgs = Requests(list, id);
    return msgs.empty() ? std::string() : msgs.back().fields;
}

// No message went unhandled or was dropped, and nothing failed.
void CheckCleanLog() {
    std::vector<std::u16string> untaken;
    {
        std::lock_guard<std::mutex> lock(s_lock);
        // The network client's late transaction result is the auth server's
        // business, not a game message.
        std::copy_if(s_logs.begin(), s_logs.end(), std::back_inserter(untaken), [](const std::u16string& line) {
            return line.find(u"not handled") != std::u16string::npos ||
                   (line.find(u"dropped") != std::u16string::npos && line.rfind(u"GcTrans:", 0) != 0);
        });
    }
    for (const std::u16string& line : untaken)
        std::fprintf(stderr, "not taken: %s\n", std::string(line.begin(), line.end()).c_str());
    CHECK(untaken.empty());
    std::lock_guard<std::mutex> lock(s_errorLock);
    for (const std::u16string& line : s_errors)
        std::fprintf(stderr, "error: %s\n", std::string(line.begin(), line.end()).c_str());
    CHECK(s_errors.empty());
}

// After the map ready the client holds the world file's bags, places, first
// equip set, gold, party and tournaments.
void CheckBelongings() {
    const DemoWorld& world = *s_world;
    OnContext([&] {
        CHECK(ItemCliHasOwnInventory());
        for (const DemoWorldBag& bag : world.bags) {
            // The equipment is no bag slot: its places are read as equip slots.
            if (bag.index >= ITEM_BAG_SLOTS)
                continue;
            CHECK(ItemCliGetBagId((i32)bag.index) == bag.id);
            CHECK(ItemCliGetBagSlotCount(bag.index) == bag.slots);
            CHECK(ItemCliGetBagItem(bag.index) == bag.container);
        }
        for (const DemoWorldPlace& place : world.places) {
            const auto bag = std::find_if(world.bags.begin(), world.bags.end(),
                                          [&](const DemoWorldBag& b) { return b.id == place.bag; });
            CHECK(bag != world.bags.end());
            CHECK(ItemCliValidate(place.item));
            CHECK(ItemCliGetBagIndex(place.item) == bag->index);
            CHECK(ItemCliGetSlot(place.item) == place.slot);
            if (bag->index >= ITEM_BAG_SLOTS) {
                CHECK(ItemCliGetEquipSlot(place.item) == place.slot);
                CHECK(ItemCliGetEquipped(world.inventory, place.slot, nullptr) == place.item);
            }
        }
        for (const DemoWorldItem& item : world.items) {
            if (ItemCliValidate(item.id))
                CHECK(ItemCliGetQuantity(item.id) == item.quantity);
        }
        for (const DemoWorldSet& set : world.sets) {
            u32 pair[2] = {};
            ItemCliGetEquipSetItems(set.set, pair);
            CHECK(pair[0] == set.main && pair[1] == set.off);
        }
        CHECK(ItemCliGetEquipSet() == 0);
        CHECK(ItemCliGetGold() == world.gold);
        CHECK(ItemCliGetStorageGold() == world.storageGold);

        const u32 party = PartyCliGetPlayerPartyId();
        CHECK(party == world.partyId);
        CHECK(PartyCliIsLeader());
        CHECK(PartyCliGetPlayerCount(party) == 1);
        CHECK(PartyCliGetHenchmanCount(party) == world.henchmen.size());
        for (const DemoWorldHenchman& henchman : world.henchmen) {
            u32 position = 0;
            CHECK(PartyCliFindHenchman(party, henchman.agent, &position));
        }

        CHECK(MissionCliTournGetCount() == world.tournaments.size());
        for (const DemoWorldTournament& tournament : world.tournaments)
            CHECK(MissionCliTournGet(tournament.id));
        for (const DemoWorldEntry& entry : world.entries)
            CHECK(MissionCliTournGetEntryValue(entry.tournament) == entry.value);
    });
}

void Belongings() {
    EnterTown();
    CheckBelongings();
    // The run's log tells of the belongings, the party and the tournaments.
    CHECK(Logged(u"ItemCli: the own inventory 1"));
    CHECK(Logged(u"PartyCli: the own party is 4 (1 players, 1 henchmen), led by the player"));
    CHECK(Logged(u"MissionCli: 3 tournaments"));

    // A move into a free slot of the pack: the bag's id and the slot go out,
    // and the answer takes the item out of its old place before it shows it
    // in the new one.
    constexpr u32 MOVED = 104, PACK = 0, FREE_SLOT = 5;
    OnContext([] { fr_test::UiLogTake(); });
    u32 moveSent = 0;
    OnContext([&] { moveSent = ItemCliRequestMove(MOVED, PACK, FREE_SLOT); });
    CHECK(moveSent);
    CHECK(PeerSees([](const ServerPeerSeen& seen) {
        return std::any_of(seen.itemRequests.begin(), seen.itemRequests.end(),
                           [](const ServerPeerCharMsg& m) { return m.msgId == C2S_ITEM_MOVE; });
    }));
    CHECK(LastRequestFields(&ServerPeerSeen::itemRequests, C2S_ITEM_MOVE) == "u32 104, u16 10, u8 5");
    const std::string placed = fr_test::UiLogHead(ITEM_UI_ITEM_ADDED) + " {1, 104, 0, 5}";
    CHECK(UiSees(placed));
    {
        std::vector<std::string> lines;
        OnContext([&] { lines = fr_test::UiLogTake(); });
        CHECK(lines ==
              (std::vector<std::string>{fr_test::UiLogHead(ITEM_UI_ITEM_REMOVED) + " {1, 104, 0, 0}", placed}));
    }
    OnContext([] {
        CHECK(ItemCliGetBagIndex(MOVED) == PACK);
        CHECK(ItemCliGetSlot(MOVED) == FREE_SLOT);
    });

    // The satchel item 111 equipped into the free carried bag slot 2: the
    // wire names the slot one up, and the answer forms a bag there.
    OnContext([] { ItemCliRequestEquipBag(111, 2); });
    CHECK(PeerSees([](const ServerPeerSeen& seen) {
        return std::any_of(seen.itemRequests.begin(), seen.itemRequests.end(),
                           [](const ServerPeerCharMsg& m) { return m.msgId == C2S_ITEM_EQUIP_BAG; });
    }));
    CHECK(LastRequestFields(&ServerPeerSeen::itemRequests, C2S_ITEM_EQUIP_BAG) == "u32 111, u8 3");
    const auto formed = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    for (u32 bagItem = 0; bagItem != 111 && std::chrono::steady_clock::now() < formed;) {
        OnContext([&] {
            NetGameClientFlush();
            bagItem = ItemCliGetBagItem(2);
        });
    }
    OnContext([&] {
        CHECK(ItemCliGetBagItem(2) == 111);
        CHECK(ItemCliGetBagSlotCount(2) == 8);
    });

    // A PvP item with two unlocks: the array goes out with its count.
    OnContext([&] {
        const u32 unlocks[] = {7, 9};
        ItemCliRequestPvpItem(s_world->inventory, 5, 2, unlocks, 1, 0, 0);
    });
    CHECK(PeerSees([](const ServerPeerSeen& seen) {
        return std::any_of(seen.itemRequests.begin(), seen.itemRequests.end(),
                           [](const ServerPeerCharMsg& m) { return m.msgId == C2S_ITEM_PVP; });
    }));
    CHECK(LastRequestFields(&ServerPeerSeen::itemRequests, C2S_ITEM_PVP) == "u16 1, u16 5, a2[2] {7, 9}, u8 1, u8 0, u8 0");

    // The leader locks the party; a second lock before the answer sends
    // nothing and tells the chat the client is busy.
    OnContext([] {
        PartyCliRequestLock();
        PartyCliRequestLock();
    });
    CHECK(PeerSees([](const ServerPeerSeen& seen) {
        return std::any_of(seen.partyRequests.begin(), seen.partyRequests.end(),
                           [](const ServerPeerCharMsg& m) { return m.msgId == C2S_PARTY_LOCK; });
    }));
    CHECK(UiSees(fr_test::UiLogHead(PARTY_UI_NOTICE) + " {2}"));
    {
        std::string busy;
        OnContext([&] { busy = "chat 10 " + fr_test::Narrow(PartyCliResultText(2)); });
        CHECK(UiSees(busy));
    }
    const auto locked = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    for (bool isLocked = false; !isLocked && std::chrono::steady_clock::now() < locked;) {
        OnContext([&] {
            NetGameClientFlush();
            isLocked = PartyCliIsLocked();
        });
    }
    OnContext([] { CHECK(PartyCliIsLocked()); });
    CHECK(Requests(&ServerPeerSeen::partyRequests, C2S_PARTY_LOCK).size() == 1);

    StepClocks(500);
    CheckCleanLog();
}

// Waits, bounded, until the trade's request is answered.
bool TradeAnswered() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    for (bool pending = true;;) {
        OnContext([&] {
            NetGameClientFlush();
            pending = TradeCliIsPending();
        });
        if (!pending)
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The trader asks for a trade 8 s after the ready and offers its gold and
// the ring; the player offers an item and gold and accepts, which ends it.
void PartnerTrade() {
    EnterTown();
    const DemoWorldPartner& partner = s_world->maps[0].partner;
    CHECK(s_world->maps[0].hasPartner);
    StepClocks(partner.afterMs - 1000);
    CHECK(Requests(&ServerPeerSeen::tradeRequests, 0).empty());
    StepClocks(1500);
    CHECK(UiSees(fr_test::UiLogHead(TRADE_UI_OPENED) + " {1, " + std::to_string(partner.agent) + "}"));
    CHECK(UiSees(fr_test::UiLogHead(TRADE_UI_PARTNER_GOLD)));
    const auto offered = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    for (u32 rows = 0; !rows && std::chrono::steady_clock::now() < offered;) {
        OnContext([&] {
            u32 gold = 0;
            const TradeItem* items = nullptr;
            TradeCliGetPartnerOffer(&gold, &rows, &items);
        });
    }
    OnContext([&] {
        CHECK(TradeCliGetFlags() & TRADE_FLAG_OPEN);
        u32 gold = 0, rows = 0;
        const TradeItem* items = nullptr;
        TradeCliGetPartnerOffer(&gold, &rows, &items);
        CHECK(gold == partner.gold);
        CHECK(rows == 1 && items[0].itemId == partner.item && items[0].quantity == partner.quantity);
        CHECK(ItemCliValidate(partner.item));
        CHECK(TradeCliOfferItem(104, 1));
        // One request at a time.
        CHECK(!TradeCliSubmitOffer(100));
    });
    CHECK(TradeAnswered());
    OnContext([] { CHECK(TradeCliSubmitOffer(100)); });
    CHECK(TradeAnswered());
    OnContext([] {
        u32 gold = 0, rows = 0;
        const TradeItem* items = nullptr;
        TradeCliGetOwnOffer(&gold, &rows, &items);
        CHECK(gold == 100 && rows == 1 && items[0].itemId == 104 && items[0].quantity == 1);
        CHECK(TradeCliGetFlags() & TRADE_FLAG_SUBMITTED);
        CHECK(TradeCliAccept());
    });
    CHECK(UiSees(fr_test::UiLogHead(TRADE_UI_ENDED)));
    CHECK(TradeAnswered());
    OnContext([] { CHECK(!(TradeCliGetFlags() & TRADE_FLAG_OPEN)); });
    std::vector<u32> sent;
    for (const ServerPeerCharMsg& msg : s_peer->Seen().tradeRequests)
        sent.push_back(msg.msgId);
    CHECK(sent == (std::vector<u32>{0, 2, 3, 7}));
    CHECK(LastRequestFields(&ServerPeerSeen::tradeRequests, 0) == "u32 " + std::to_string(partner.agent));
    CheckCleanLog();
}

void RunOnWorld(ServerPeerScript script, void (*scenario)()) {
    LogAddHandler(OnLog);
    LogAddHandler(OnErrorLog);
    ExeInitialize();
    s_world = LoadWorld();
    CHECK(s_world);
    script.world = s_world;
    script.steppedClock = true;
    ServerPeer peer(std::move(script));
    s_peer = &peer;
    CHECK(peer.AuthPort() && peer.GamePort());
    u32 error = 0;
    s_archive = FileArchiveOpen(u"/data/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
    CHECK(s_archive);
    FileArchiveSetDefault(s_archive);
    Run(Create, scenario, End);
}

TEST(MissionBelongPeer, TheBelongingsMatchTheWorldAndTheRequestsAreAnswered) {
    EXPECT_SCENARIO_CHILD(120, RunOnWorld({}, Belongings));
}

TEST(MissionBelongPeer, ThePartnersTradeRunsFromItsAskToItsEnd) {
    EXPECT_SCENARIO_CHILD(120, RunOnWorld({}, PartnerTrade));
}

}  // namespace
