// The map road on a stepped clock against the network client's fake: map
// change requests and their results, connects and connect orders, the ready
// message, the map load hand-off, the resume record, losses and leaving.
#include "MissionTestFixture.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Ov/Mission/MissionMsg.h"

// Catches the mission client's sends and drives its map road one event at a time. By the linker's
// wrap convention, calls to MsgConnSend land here, and the record is kept as whole words in
// Sent(), so nothing reaches a real connection. A test makes a request, posts its result or feeds
// a server record, then compares three logs: the words sent, the network client fake's road calls
// and the UI lines. Those logs and the client context are shared state, so tests take or clear
// them between steps, and a result must be posted after the request it answers.
extern "C" void __wrap__Z11MsgConnSendP7MsgConnjPKv(MsgConn*, u32 bytes, const void* record) {
    const u32* words = (const u32*)record;
    mission_test::Sent().emplace_back(words, words + bytes / sizeof(u32));
}

namespace {

using namespace mission_test;
using Calls = std::vector<std::string>;

// The UI line of a connect that succeeded. The first of its eight words is the result, so a
// failure prints a nonzero number there instead, as in {5, 0, ...}.
const Lines CONNECTED = {fr_test::UiLogHead(MISSION_UI_CONNECT_RESULT) + " {0, 0, 0, 0, 0, 0, 0, 0}"};
const u8 CHAR_ID[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// Swaps the fake's log out, so each expectation sees just the calls made since the previous take.
Calls TakeRoad() {
    Calls calls;
    calls.swap(FakeNetGameClientGet().roadCalls);
    return calls;
}

// Adds to the base fixture a client whose connect is still in flight: the play result has been
// posted but no connect result, so the test decides how the connect ends.
class MissionRoadTest : public MissionTest {
protected:
    // A map change to map 1, an outpost, whose connect has started; what it
    // sent and told so far is taken.
    static void StartConnect() {
        SetMapType(1, 2);
        // The fake prints this request as "play 1 1 0 -3 -1": the district comes after the zero,
        // and 0xFFFFFFFF shows as a signed -1.
        MissionCliRedirect(1, 1, -3, 0, 0xFFFFFFFF);
        PostPlay(0, 1, 1);
        TakeRoad();
        fr_test::UiLogTake();
    }
};

// Reads a little-endian word at any offset, aligned or not; the caller must make sure that at + 3
// lies inside the string. The cast to u8 comes first because a signed char of 0x80 or more would
// otherwise spread its sign over the upper bytes.
u32 Le32(const std::string& bytes, u32 at) {
    return (u32)(u8)bytes[at] | (u32)(u8)bytes[at + 1] << 8 | (u32)(u8)bytes[at + 2] << 16 |
           (u32)(u8)bytes[at + 3] << 24;
}

// Builds a record that the client accepts when minutes is near its clock: the running program's
// build, an outpost on map 1 and a check sum made by the packer. Tests then spoil single bytes or
// shift the age.
std::string RecordBytes(u32 minutes, const u8* characterId = CHAR_ID) {
    MissionResumeRecord record{};
    record.version = 1;
    record.build = ProgramGetBuild();
    record.gameType = 1;
    record.mapId = 1;
    record.outpostFlag = 1;
    // The loopback address as it lies in memory, read as a little-endian word. In the road log it
    // appears in decimal as 16777343.
    record.address[0] = 0x0100007F;
    record.value = 55;
    std::memcpy(record.characterId, characterId, 16);
    record.minutes = minutes;
    u8 bytes[MISSION_RESUME_BYTES];
    MissionResumePack(record, bytes);
    // The length is passed explicitly because the packed bytes contain zeros, at which a plain C
    // string would end.
    return std::string((const char*)bytes, sizeof(bytes));
}

// The connect order 0x1A5 to a map, district -3.
MsgTestRecord ConnectOrder(u32 gameType, u32 mapId, u32 outpost, u32 value) {
    MsgTestRecord order;
    // The address field is six words long; the five not named here are zero.
    const u32 address[6] = {0x0200007F};
    // The district travels as 0xFD, which is -3 when read as a signed byte (253 - 256); the road
    // log accordingly shows "district -3".
    order.Raw(address, sizeof(address)).Dword(gameType).Dword(0xFD).Dword(mapId).Dword(outpost).Dword(value);
    return order;
}

// Walks through a plain map change: the request marks the client as changing maps, the play result
// starts the connect to the address it carries, and the connect result clears the mark and sets
// the connected state.
TEST_F(MissionRoadTest, AMapChangeConnectsToTheServerItNames) {
    SetMapType(1, 2);
    MissionCliRedirect(1, 1, -3, 0, 0xFFFFFFFF);
    EXPECT_TRUE(MissionCliIsChangingMap());
    PostPlay(0, 1, 1);
    EXPECT_EQ(TakeRoad(), (Calls{"play 1 1 0 -3 -1", "connect 1 1 address 16777343 55 0 0"}));
    // The first word is the map. The last is 1 for a requested or ordered connect, but 0 when a
    // resume record starts it.
    EXPECT_EQ(fr_test::UiLogTake(), Lines{fr_test::UiLogHead(MISSION_UI_MAP_LOAD_START) + " {1, 0, 1}"});
    PostConnect(0);
    EXPECT_TRUE(MissionCliIsConnected());
    EXPECT_FALSE(MissionCliIsChangingMap());
    EXPECT_EQ(TakeRoad(), Calls{"connected"});
    EXPECT_EQ(fr_test::UiLogTake(), CONNECTED);
    // A connect result nobody waits for changes nothing.
    PostConnect(0);
    EXPECT_TRUE(TakeRoad().empty());
    EXPECT_TRUE(fr_test::UiLogTake().empty());
}

// The client remembers whichever of the two events comes first and sends its ready on the second.
// Sending on the first would announce a client that lacks either its connection or its map.
TEST_F(MissionRoadTest, ReadyOnceConnectAndMapInfoHaveArrivedInEitherOrder) {
    PrefSetValue(PREF_VALUE_LANGUAGE, 3);
    PrefSetValue(PREF_VALUE_LANGUAGE_AUDIO, 4);
    SetMapType(1, 2);
    struct Case {
        const char* what;
        bool mapFirst;
        bool observer;
        Words sent;
    };
    const Case cases[] = {
        {"connect, then the map", false, false, {{MISSION_SEND_READY, 3, 4}}},
        {"the map, then connect", true, false, {{MISSION_SEND_READY, 3, 4}}},
        {"an observer's connection", false, true, {{MISSION_SEND_OBSERVER_READY}}},
        {"an observer's, the other way", true, true, {{MISSION_SEND_OBSERVER_READY}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this reset the connect and map info remembered from the previous case would let
        // the ready go out too early.
        MissionCliContextReset(m_context);
        Sent().clear();
        MissionCliRedirect(1, 1, -3, 0, 0xFFFFFFFF);
        PostPlay(0, 1, 1);
        auto mapInfo = [&] {
            if (c.observer)
                ReceiveWords(MISSION_RECV_OBSERVER_READY, {});
            else
                MapInfo(1, MISSION_MAP_OUTPOST);
        };
        if (c.mapFirst)
            mapInfo();
        else
            PostConnect(0);
        // One event alone must send nothing, whichever it is.
        EXPECT_TRUE(Sent().empty());
        if (c.mapFirst)
            PostConnect(0);
        else
            mapInfo();
        EXPECT_EQ(Sent(), c.sent);
    }
    // The last case was an observer's and brought no player's map info, so one is fed here before
    // the getters are read.
    MapInfo(1, MISSION_MAP_OUTPOST);
    EXPECT_EQ(MissionCliGetPlayerId(), 9u);
    EXPECT_EQ(MissionCliGetMapId(), 1u);
    EXPECT_EQ(MissionCliGetDistrictNumber(), 4);
    EXPECT_EQ(MissionCliGetDistrictLanguage(), 2u);
}

// The second argument is a predicate that says whether a language may be used. Both it and the
// upper bound of 10 must pass, or else 0 is returned.
TEST_F(MissionRoadTest, ReadyLanguagesPastTenAreSentAsZero) {
    bool (*any)(u32) = [](u32) { return true; };
    bool (*none)(u32) = [](u32) { return false; };
    EXPECT_EQ(MissionCliReadyLanguage(10, any), 10u);
    EXPECT_EQ(MissionCliReadyLanguage(11, any), 0u);
    EXPECT_EQ(MissionCliReadyLanguage(0xFFFFFFFF, any), 0u);
    EXPECT_EQ(MissionCliReadyLanguage(3, none), 0u);
}

TEST_F(MissionRoadTest, LanguagesGoToAConnectedServerOnly) {
    MissionCliSetLanguage(3);
    EXPECT_TRUE(Sent().empty());
    EnterOutpost();
    // Entering the outpost has already sent messages of its own, which would otherwise mix with
    // the language messages compared below.
    Sent().clear();
    MissionCliSetLanguage(3);
    MissionCliSetAudioLanguage(10);
    MissionCliSetLanguage(11);
    MissionCliSetAudioLanguage(0xFFFFFFFF);
    // The values 11 and 0xFFFFFFFF produce no message at all here, whereas the ready message
    // replaces such a language with 0.
    EXPECT_EQ(Sent(), (Words{{MISSION_SEND_LANGUAGE, 3}, {MISSION_SEND_ALT_LANGUAGE, 10}}));
}

TEST_F(MissionRoadTest, ObservingKeepsTheOwnMap) {
    MapInfo(1, MISSION_MAP_OUTPOST);
    MapInfo(5, MISSION_MAP_GAME, 1);
    EXPECT_TRUE(MissionCliIsObserver());
    EXPECT_EQ(MissionCliGetMapId(), 5u);
    EXPECT_EQ(MissionCliGetMap(), MISSION_MAP_GAME);
    // While observing, this getter returns the player's own map, 1, and MissionCliGetMapId returns
    // the observed one, 5.
    EXPECT_EQ(MissionCliGetObserveMapId(), 1u);
    EXPECT_EQ(MissionCliGetOwnMapKind(), MISSION_MAP_OUTPOST);
    // A map past the table, or a kind that is none, is dropped.
    MapInfo(MISSION_MAP_NONE, MISSION_MAP_GAME);
    MapInfo(2, MISSION_MAPS);
    EXPECT_EQ(MissionCliGetMapId(), 5u);
    EXPECT_EQ(MissionCliGetMap(), MISSION_MAP_GAME);
}

// An order that arrives during a connect is held back: its district is noted at once, but its own
// connect starts when the running one ends, whether that succeeds or fails.
TEST_F(MissionRoadTest, AConnectOrderDuringAConnectWaitsEvenPastAFailure) {
    StartConnect();
    Receive(ConnectOrder(5, 2, 0, 66), MISSION_RECV_CONNECT_ORDER);
    EXPECT_EQ(TakeRoad(), Calls{"district -3"});
    EXPECT_TRUE(fr_test::UiLogTake().empty());
    // The running connect fails: the order starts all the same.
    PostConnect(NET_ERR_GAME_CONNECT_FAILED);
    EXPECT_EQ(TakeRoad(), Calls{"connect 5 2 address 33554559 66 0 0"});
    // The failed connect is reported before the order's load start, so the UI sees the old attempt
    // end before the new one begins.
    EXPECT_EQ(fr_test::UiLogTake(), (Lines{fr_test::UiLogHead(MISSION_UI_CONNECT_RESULT) + " {5, 0, 0, 0, 0, 0, 0, 0}",
                                           fr_test::UiLogHead(MISSION_UI_MAP_LOAD_START) + " {2, 0, 1}"}));
    MapInfo(2, MISSION_MAP_GAME);
    EXPECT_TRUE(Sent().empty());  // no connect has finished yet
    PostConnect(0);
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_TRUE(MissionCliIsConnected());
    // With no connect running, an order starts at once.
    Receive(ConnectOrder(6, 3, 0, 67), MISSION_RECV_CONNECT_ORDER);
    // The leading "connected" belongs to the successful connect above, whose road calls had not
    // been taken yet.
    EXPECT_EQ(TakeRoad(), (Calls{"connected", "district -3", "connect 6 3 address 33554559 67 0 0"}));
}

// Each connect carries the guild client's sequence as it stands then; only a
// connect that succeeds starts the guild client on the map.
TEST_F(MissionRoadTest, ConnectsCarryTheGuildSequenceAndASuccessBeginsTheGuildsMap) {
    // The mark is read when a connect starts and goes out as the next to last number of the
    // connect line: 9 for the first connect, 12 for the ordered one after the change below.
    FakeGuildCliGet().highMark = 9;
    SetMapType(1, 2);
    MissionCliRedirect(1, 1, -3, 0, 0xFFFFFFFF);
    PostPlay(0, 1, 1);
    EXPECT_EQ(TakeRoad(), (Calls{"play 1 1 0 -3 -1", "connect 1 1 address 16777343 55 9 0"}));
    FakeCalls().clear();
    PostConnect(NET_ERR_GAME_CONNECT_FAILED);
    EXPECT_TRUE(FakeCalls().empty());
    FakeGuildCliGet().highMark = 12;
    Receive(ConnectOrder(5, 2, 0, 66), MISSION_RECV_CONNECT_ORDER);
    EXPECT_EQ(TakeRoad(), (Calls{"district -3", "connect 5 2 address 33554559 66 12 0"}));
    PostConnect(0);
    EXPECT_EQ(FakeCalls(), std::vector<std::string>{"GuildCliClearPlayerGuild"});
}

// Shows how a failed play request is handled by result and by kind of request. Result 20 leads to
// a second request, "play 1 0 0 -3 -1", unless the first map was being asked for, in which case
// the UI is told; result 1 ends silently, and 13 goes to the UI.
TEST_F(MissionRoadTest, RequestResults) {
    SetMapType(7, 2);
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything and must
        // spell out their own arguments.
        void (*request)();
        u32 result;
        Calls calls;
        Lines ui;
    };
    const Case cases[] = {
        {"result 20 after the first map is told",
         [] { MissionCliConnectFirst(nullptr); },
         20,
         {"play default"},
         {fr_test::UiLogHead(MISSION_UI_CONNECT_RESULT) + " {20, 16777343, 0, 0, 0, 0, 0, 9}"}},
        {"result 20 after a map by game type goes to an outpost",
         [] { MissionCliRedirect(5, 7, 2, 0, 0xFFFFFFFF); },
         20,
         {"play 5 7 0 2 -1", "play 1 0 0 -3 -1"},
         {}},
        {"result 20 after a key goes to an outpost",
         [] {
             const u8 key[16] = {};
             MissionCliConnectMap(2, key);
         },
         20,
         {"play 2 0 0 -3 -1", "play 1 0 0 -3 -1"},
         {}},
        {"a cancelled request says nothing",
         [] { MissionCliRedirect(5, 7, 2, 0, 0xFFFFFFFF); },
         1,
         {"play 5 7 0 2 -1"},
         {}},
        {"other failures are told",
         [] { MissionCliRedirect(5, 7, 2, 0, 0xFFFFFFFF); },
         13,
         {"play 5 7 0 2 -1"},
         {fr_test::UiLogHead(MISSION_UI_CONNECT_RESULT) + " {13, 16777343, 0, 0, 0, 0, 0, 9}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A request left over from the previous case, such as the outpost fallback that is never
        // answered, must not be pending when the next one is made.
        MissionCliContextReset(m_context);
        c.request();
        // The UI line repeats these values: the result, six address words of which only the first
        // is set, and the value 9, which makes eight words.
        PostPlay(c.result, 0, 0, 0x0100007F, 9);
        EXPECT_EQ(TakeRoad(), c.calls);
        EXPECT_EQ(fr_test::UiLogTake(), c.ui);
    }
}

// A redirect by the server names just a map, so the game type has to come from the map's type:
// type 21 gives none and is logged, type 2 gives game type 1. A redirect by the client passes the
// game type itself, and 17 and 0x31 are refused.
TEST_F(MissionRoadTest, RedirectsWithoutAGameTypeAreLoggedAndDropped) {
    SetMapType(3, 21);
    SetMapType(4, 2);
    ReceiveWords(MISSION_RECV_REDIRECT_ON_ERROR, {3});
    MissionCliRedirect(17, 5, -3, 0, 0);
    MissionCliRedirect(0x31, 5, -3, 0, 0);
    EXPECT_TRUE(TakeRoad().empty());
    EXPECT_FALSE(MissionCliIsChangingMap());
    // The refused game type is logged in hexadecimal, so 17 reads 00000011.
    EXPECT_EQ(LogLines(), (Lines{"OnErrorRedirect: ms3 mp0", "RedirectMission: 5 00000011",
                                 "RedirectMission: 5 00000031"}));
    ReceiveWords(MISSION_RECV_REDIRECT_ON_ERROR, {4});
    EXPECT_EQ(TakeRoad(), Calls{"play 1 4 0 -3 -1"});
}

// Map ready, not the map info before it, writes the record at once and starts a repeating timer of
// 60000 ms that writes it again.
TEST_F(MissionRoadTest, MapReadySavesTheResumeRecordAndAgainAMinuteLater) {
    MissionCliSetCharacterId(CHAR_ID);
    EnterOutpost();
    EXPECT_FALSE(HasResumeFile());
    ReceiveWords(MISSION_RECV_MAP_READY, {});
    ASSERT_TRUE(HasResumeFile());
    const std::string bytes = ResumeFile();
    ASSERT_EQ(bytes.size(), MISSION_RESUME_BYTES);
    // The check sum covers bytes 0 to 68 and sits in the last four, 69 to 72, which makes 73 bytes
    // in all.
    EXPECT_EQ(Le32(bytes, 69), (u32)crc32(0, (const Bytef*)bytes.data(), 69));
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(Le32(bytes, 1), ProgramGetBuild());
    EXPECT_EQ(Le32(bytes, 9), 1u);   // the map
    EXPECT_EQ(Le32(bytes, 13), 1u);  // an outpost
    EXPECT_EQ(Le32(bytes, 17), 0x0100007Fu);
    EXPECT_EQ(bytes.substr(49, 16), std::string((const char*)CHAR_ID, 16));
    EXPECT_EQ(Le32(bytes, 65), TimeGetMinutes());
    EXPECT_TRUE(MissionCliHasResumeRecord(CHAR_ID));

    // Deleting the file first means that its return can only come from the timer: nothing at 59999
    // ms, a new record one millisecond later.
    MissionCliDeleteResumeRecord();
    EventTestFireTimers(59999);
    EXPECT_FALSE(HasResumeFile());
    EventTestFireTimers(1);
    EXPECT_TRUE(HasResumeFile());
    MissionCliDeleteResumeRecord();
    // A second full period shows that the timer repeats and does not fire just once.
    EventTestFireTimers(60000);
    EXPECT_TRUE(HasResumeFile());
}

TEST_F(MissionRoadTest, OnlyAPlayersOutpostIsResumed) {
    SetMapType(2, 1);
    MissionCliRedirect(5, 2, -3, 0, 0xFFFFFFFF);
    PostPlay(0, 5, 2);
    PostConnect(0);
    MapInfo(2, MISSION_MAP_GAME);
    // A valid record is planted first, so its absence afterwards shows that map ready on a map of
    // this kind deletes a record as well as not writing one.
    FakeArchivePut(Container(), MISSION_RESUME_FILE_ID, 0, RecordBytes(TimeGetMinutes()));
    ReceiveWords(MISSION_RECV_MAP_READY, {});
    EXPECT_FALSE(HasResumeFile());
}

TEST_F(MissionRoadTest, ALossWithReasonSevenKeepsTheRecordOthersDeleteIt) {
    struct Case {
        u32 reason;
        bool mapReady;
        bool kept;
    };
    // A record remains in just one combination, reason 7 on a map that was ready. Reason 7 before
    // map ready leaves none.
    const Case cases[] = {{7, true, true}, {5, true, false}, {0, true, false}, {7, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reason " << c.reason << (c.mapReady ? " on a ready map" : ""));
        EnterOutpost();
        if (c.mapReady)
            ReceiveWords(MISSION_RECV_MAP_READY, {});
        // The record from map ready is removed before the loss, so one found afterwards was
        // written by the handling of the loss itself.
        MissionCliDeleteResumeRecord();
        FakeCalls().clear();
        fr_test::UiLogTake();
        PostLost(c.reason);
        EXPECT_EQ(HasResumeFile(), c.kept);
        EXPECT_FALSE(MissionCliIsConnected());
        // MISSION_MAPS lies one past the valid kinds and stands for no map.
        EXPECT_EQ(MissionCliGetMap(), MISSION_MAPS);
        EXPECT_EQ(fr_test::UiLogTake(),
                  Lines{fr_test::UiLogHead(MISSION_UI_GAME_LEFT) + " {" + std::to_string(c.reason) + "}"});
        EXPECT_EQ(FakeCalls().size(), 6u);
        // The timer went with the connection.
        MissionCliDeleteResumeRecord();
        EventTestFireTimers(60000);
        EXPECT_FALSE(HasResumeFile());
    }
}

// Checks the record's rules twice, first by unpacking bytes against a given minute, then through
// the archive file and the running clock. Age is counted in whole minutes: for a record saved at
// 1000, the minutes 1000 and 1010 pass, while 1011 and 999 do not.
TEST_F(MissionRoadTest, ResumeRecordsAreValidForTenMinutes) {
    const u32 saved = 1000;
    const std::string good = RecordBytes(saved);
    struct Case {
        const char* what;
        std::string bytes;
        u32 now;
        bool valid;
    };
    std::string badCrc = good;
    // Byte 70 lies inside the stored check sum, so the data itself stays intact and just the
    // comparison fails.
    badCrc[70] ^= 1;
    std::string otherBuild = good;
    otherBuild[1] ^= 1;
    std::string version2 = good;
    version2[0] = 2;
    const Case cases[] = {
        {"just saved", good, saved, true},
        {"ten minutes old", good, saved + 10, true},
        {"eleven minutes old", good, saved + 11, false},
        {"from the future", good, saved - 1, false},
        {"a bad check sum", badCrc, saved, false},
        {"another build", otherBuild, saved, false},
        {"another version", version2, saved, false},
        {"one byte short", good.substr(0, 72), saved, false},
        {"one byte long", good + "x", saved, false},
        {"empty", "", saved, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MissionResumeRecord record;
        EXPECT_EQ(MissionResumeUnpack((u32)c.bytes.size(), (const u8*)c.bytes.data(), ProgramGetBuild(), c.now,
                                      &record),
                  c.valid);
        // A rejected record reads as map 0, so a caller finds no leftover map in it.
        EXPECT_EQ(record.mapId, c.valid ? 1u : 0u);
    }
    // Through the file, against the clock.
    const u8 other[16] = {9};
    FakeArchivePut(Container(), MISSION_RESUME_FILE_ID, 0, RecordBytes(TimeGetMinutes() - 10));
    EXPECT_TRUE(MissionCliHasResumeRecord(CHAR_ID));
    // The age and check sum are good here; the character's id alone makes the client refuse it.
    EXPECT_FALSE(MissionCliHasResumeRecord(other));
    u32 address[6];
    MissionCliGetResumeAddress(address);
    EXPECT_EQ(address[0], 0x0100007Fu);
    FakeArchivePut(Container(), MISSION_RESUME_FILE_ID, 0, RecordBytes(TimeGetMinutes() - 11));
    EXPECT_FALSE(MissionCliHasResumeRecord(CHAR_ID));
    EXPECT_FALSE(MissionCliResume());
    MissionCliGetResumeAddress(address);
    // The address read from the valid record before is overwritten with zero, not left standing in
    // the caller's array.
    EXPECT_EQ(address[0], 0u);
    EXPECT_TRUE(TakeRoad().empty());
}

// Resuming skips the map change request: the road log holds a connect and no "play", because the
// record already carries the address, the map and the value 55.
TEST_F(MissionRoadTest, ResumeConnectsToTheRecordsMap) {
    FakeArchivePut(Container(), MISSION_RESUME_FILE_ID, 0, RecordBytes(TimeGetMinutes()));
    EXPECT_TRUE(MissionCliResume());
    // The guild client starts over before the connect.
    EXPECT_EQ(FakeCalls(), std::vector<std::string>{"GuildCliReset"});
    EXPECT_EQ(TakeRoad(), Calls{"connect 1 1 address 16777343 55 0 0"});
    EXPECT_EQ(fr_test::UiLogTake(), Lines{fr_test::UiLogHead(MISSION_UI_MAP_LOAD_START) + " {1, 0, 0}"});
}

TEST_F(MissionRoadTest, LeavingTheGameResetsTheClientsInOrder) {
    EnterOutpost();
    // Map ready writes a resume record, so the check further down that no file exists shows that
    // leaving deleted it.
    ReceiveWords(MISSION_RECV_MAP_READY, {});
    FakeCalls().clear();
    MissionCliLeaveGame();
    // The account and comm clients run for real here: the others' fakes tell the order.
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"CinematicCliReset", "PartyCliReset", "CharCliReset",
                                                     "ItemCliReset", "GuildCliReset", "TradeCliReset"}));
    EXPECT_FALSE(MissionCliIsConnected());
    EXPECT_EQ(MissionCliGetMap(), MISSION_MAPS);
    EXPECT_EQ(MissionCliGetObserveMapId(), 1u);  // the own map stays
    EXPECT_FALSE(HasResumeFile());
    // The network layer's results no longer reach the client.
    TakeRoad();
    MissionCliRedirect(1, 1, -3, 0, 0);
    PostPlay(0, 1, 1);
    // The request still goes out, but its posted result starts no connect, since the client has
    // stopped listening for network results.
    EXPECT_EQ(TakeRoad(), Calls{"play 1 1 0 -3 0"});
    // Leaving with no connection resets nothing.
    FakeCalls().clear();
    MissionCliLeaveGame();
    EXPECT_TRUE(FakeCalls().empty());
}

TEST_F(MissionRoadTest, LossesOfConnectionsTheClientNoLongerHolds) {
    // The player leaves: the connection closes and the game screen hears of
    // it on the next pass; the network layer's later report finds nothing.
    EnterOutpost();
    TakeRoad();
    fr_test::UiLogTake();
    MissionCliOnLeave();
    EXPECT_EQ(TakeRoad(), Calls{"disconnect 0"});
    EXPECT_FALSE(MissionCliIsConnected());
    EXPECT_TRUE(fr_test::UiLogTake().empty());
    // The UI message is deferred, not sent from inside the leave call, so the clock has to move
    // before it appears.
    EventTestFireTimers(1);
    EXPECT_EQ(fr_test::UiLogTake(), Lines{fr_test::UiLogHead(MISSION_UI_GAME_LEFT) + " {0}"});
    PostLost(1);
    EXPECT_TRUE(fr_test::UiLogTake().empty());

    // A loss while a new connect runs is the earlier connection's: the new
    // connect goes on and is not told as a game left.
    EnterOutpost();
    Receive(ConnectOrder(6, 3, 0, 67), MISSION_RECV_CONNECT_ORDER);
    fr_test::UiLogTake();
    PostLost(7);
    EXPECT_TRUE(fr_test::UiLogTake().empty());
    EXPECT_FALSE(MissionCliIsConnected());
    EXPECT_TRUE(MissionCliIsChangingMap());
    PostConnect(0);
    EXPECT_TRUE(MissionCliIsConnected());
    EXPECT_EQ(fr_test::UiLogTake(), CONNECTED);

    // Leaving while a map change runs cancels it.
    MissionCliContextReset(m_context);
    TakeRoad();
    MissionCliRedirect(1, 1, -3, 0, 0);
    MissionCliOnLeave();
    MissionCliOnLeave();
    // Leaving twice gives a single cancel, because the first call has already ended the map
    // change.
    EXPECT_EQ(TakeRoad(), (Calls{"play 1 1 0 -3 0", "cancel 15"}));
}

// The player leaves (Back on character creation) after the connection came
// up but before its result was handled: the cancel reaches no transaction,
// so the connection that comes up is left as a connected one is, and the
// game screen hears that the game was left.
TEST_F(MissionRoadTest, AConnectThatComesUpAfterItsCancelIsLeft) {
    StartConnect();
    MissionCliOnLeave();
    EXPECT_EQ(TakeRoad(), Calls{"cancel 16"});
    PostConnect(0);
    EXPECT_EQ(TakeRoad(), (Calls{"connected", "disconnect 0"}));
    EXPECT_FALSE(MissionCliIsConnected());
    EXPECT_FALSE(MissionCliIsChangingMap());
    EventTestFireTimers(1);
    const Lines lines = fr_test::UiLogTake();
    // Searches for the line instead of comparing the whole log, so other UI lines of the same
    // connect do not matter.
    EXPECT_NE(std::find(lines.begin(), lines.end(), fr_test::UiLogHead(MISSION_UI_GAME_LEFT) + " {0}"), lines.end());
    // Its loss, when the network layer reports it, finds no connection.
    PostLost(1);
    EXPECT_TRUE(fr_test::UiLogTake().empty());
}

TEST_F(MissionRoadTest, TheMapLoadGoesToTheUi) {
    SetMapType(1, 2);
    wchar name[16];
    FileIdToPath(0x20001, name);
    // The angle arrives as a byte with 255 for a full turn: 64 gives 2 * 64 * pi / 255, or 1.5770
    // after rounding, slightly more than a quarter turn.
    const float angle = 2.0f * 64 * std::numbers::pi_v<float> / 255.0f;
    char expected[160];
    std::snprintf(expected, sizeof(expected), "%s %s map 1 kind 0 at 2048,1024 angle %.4f load 1",
                  fr_test::UiLogHead(MISSION_UI_MAP_PREPARE).c_str(), fr_test::Narrow(name).c_str(), angle);
    // Sends a map instance in which just the map, the x position and the file vary, so each
    // refused case below differs from the accepted one in a single field.
    auto instance = [](u32 mapId, float x, u32 file = 0x20001) {
        MsgTestRecord record;
        record.Dword(9).Dword(mapId).Dword(MISSION_MAP_OUTPOST).Dword(4).Dword(2).Dword(0).Dword(file);
        const float y = 1024;
        record.Raw(&x, 4).Raw(&y, 4).Dword(0).Dword(64).Dword(1).Str(u"Hero", 20).Zeros(8);
        Receive(record, MISSION_RECV_MAP_INSTANCE);
    };
    instance(1, 2048);
    EXPECT_EQ(fr_test::UiLogTake(), Lines{expected});
    EXPECT_EQ(fr_test::Narrow(MissionCliGetCharacterName()), "Hero");
    EXPECT_EQ(MissionCliGetObserveMapId(), 1u);
    // A player's load that succeeds is not reported to the server at this point; an observer's is,
    // as the end of this test shows.
    EXPECT_TRUE(Sent().empty());

    // A load that fails: the map's dependent files go, and the server is told.
    LoadResult() = 0;
    // Ties the two files that follow to the map file 0x20001. Both must be gone after the failed
    // load.
    FakeArchiveSetRange(Container(), 0x20001, 0x20002, 0x20003);
    FakeArchivePut(Container(), 0x20002, 0, "a");
    FakeArchivePut(Container(), 0x20003, 0, "b");
    instance(1, 2048);
    EXPECT_FALSE(FakeArchiveHas(Container(), 0x20002, 0));
    EXPECT_FALSE(FakeArchiveHas(Container(), 0x20003, 0));
    EXPECT_EQ(Sent(), Words{{MISSION_SEND_MAP_LOAD_FAILED}});

    // A map past the table, a position that is no number or a file the
    // archive cannot name is dropped.
    Sent().clear();
    fr_test::UiLogTake();
    instance(MISSION_MAP_NONE, 2048);
    instance(1, std::nanf(""));
    instance(1, 2048, 0);
    instance(1, 2048, FILE_ID_MAX + 1);
    EXPECT_TRUE(fr_test::UiLogTake().empty());
    EXPECT_TRUE(Sent().empty());

    // An observer's load that works tells the server the session's id.
    LoadResult() = 1;
    FakeNetGameClientGet().guid[0] = 0xAB;
    MsgTestRecord observed;
    const float x = 10, y = 20;
    // An observer's record starts directly with the file and has no player id, map or kind before
    // it.
    observed.Dword(0x20001).Raw(&x, 4).Raw(&y, 4).Dword(0).Dword(0).Dword(0).Zeros(8);
    Receive(observed, MISSION_RECV_OBSERVER_LOAD);
    // The session's id goes out as four words, of which only the first was set above.
    EXPECT_EQ(Sent(), (Words{{MISSION_SEND_MAP_LOADED, 0xAB, 0, 0, 0}}));
}

// The server's time is in the last eight bytes of the map instance, which the other test fills
// with zeros. The client has to return that time and not its own clock's.
TEST_F(MissionRoadTest, TheServerTimeFollowsTheMapInstance) {
    // File time counts in units of 100 ns, so the server is about 1.23 seconds ahead. The exact
    // comparison below relies on the clock standing still between here and there.
    const u64 serverTime = TimeGetFileTime() + 12345678;
    MsgTestRecord record;
    record.Dword(9).Dword(1).Dword(MISSION_MAP_OUTPOST).Dword(4).Dword(2).Dword(0).Dword(0x20001);
    const float zero = 0;
    record.Raw(&zero, 4).Raw(&zero, 4).Dword(0).Dword(0).Dword(0).Str(u"Hero", 20).Raw(&serverTime, 8);
    Receive(record, MISSION_RECV_MAP_INSTANCE);
    EXPECT_EQ(MissionCliGetServerTime(), serverTime);
}

}  // namespace
