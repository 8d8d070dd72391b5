// The mission context: the map before any map message, the game-type table,
// the chapter masks from the account's access bits or the server, the
// player flags, and the messages that only pass their fields on.
#include "MissionTestFixture.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Ov/Mission/MissionMsg.h"

// Takes the place of MsgConnSend at link time: with the linker's wrap option, calls to a symbol go
// to the same name prefixed with __wrap_. The rest of the name is therefore the mangled signature
// and must change with it, and extern "C" keeps the compiler from mangling it again. Nothing goes
// out; each record lands in Sent() for the tests to compare.
extern "C" void __wrap__Z11MsgConnSendP7MsgConnjPKv(MsgConn*, u32 bytes, const void* record) {
    const u32* words = (const u32*)record;
    // Copies the words, since the sender's record need not outlive the call. Bytes beyond the last
    // whole word are left out.
    mission_test::Sent().emplace_back(words, words + bytes / sizeof(u32));
}

namespace {

using namespace mission_test;
using MissionContextTest = MissionTest;

// "Nothing" has a different value in each getter: the counts or none constants for maps, -1 for
// the district number and 18 for the language. Callers have to test for the right one.
TEST_F(MissionContextTest, BeforeAnyMapNothingIsKnown) {
    EXPECT_EQ(MissionCliGetMap(), MISSION_MAPS);
    EXPECT_EQ(MissionCliGetMapId(), MISSION_MAP_NONE);
    EXPECT_EQ(MissionCliGetObserveMapId(), MISSION_MAP_NONE);
    EXPECT_EQ(MissionCliGetDistrictNumber(), -1);
    EXPECT_EQ(MissionCliGetDistrictLanguage(), 18u);
    EXPECT_FALSE(MissionCliIsConnected());
    // Without a map the map's data read as none, not as an assertion.
    EXPECT_EQ(MissionCliGetMapFlags(), 0u);
    EXPECT_FALSE(MissionCliIsMapCampaign5());
}

TEST_F(MissionContextTest, GameTypesByMapTypeAndFlag) {
    struct Case {
        u32 mapType;
        u32 flag;
        u32 gameType;
    };
    // GAME_TYPES, the count, stands for no game type. The flag can choose between two types (map
    // type 12 gives 7 or 8), or decide whether there is one at all (map type 2 has one only with
    // the flag, map type 10 only without). The row {1, 7, 6} shows that a flag above 1 still
    // counts as set.
    const Case cases[] = {
        {13, 0, 0}, {2, 0, GAME_TYPES}, {2, 1, 1},  {14, 1, 1},  {18, 1, 1},  {20, 1, 16}, {20, 0, GAME_TYPES},
        {19, 0, 15}, {4, 0, 2},         {12, 0, 7}, {12, 1, 8},  {3, 1, 10},  {10, 0, 3},  {10, 1, GAME_TYPES},
        {1, 0, 5},   {1, 7, 6},         {21, 0, GAME_TYPES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "map type " << c.mapType << " flag " << c.flag);
        // The same map 7 is given a new type for each case, so the lookup has to read the table
        // afresh.
        SetMapType(7, c.mapType);
        EXPECT_EQ(MissionCliGetGameType(7, c.flag), c.gameType);
    }
    // A map id past the table has no game type.
    EXPECT_EQ(MissionCliGetGameType(MISSION_MAP_NONE, 0), GAME_TYPES);
    EXPECT_EQ(MissionCliGetGameType(0xFFFF, 1), GAME_TYPES);
}

TEST_F(MissionContextTest, ChapterMasksFromTheAccount) {
    struct Case {
        const char* what;
        u64 first, second;
        // Chapter n is bit n, and bit 0 is set along with any open chapter. Chapter 1 gives 1 | 2
        // = 3, chapter 3 gives 1 | 8 = 9, and chapter 5 gives 1 | 0x20 = 0x21.
        u32 masks[4];  // masks 1 to 4
    };
    const Case cases[] = {
        {"no access", 0, 0, {0, 0, 0, 0}},
        {"chapter 1 only", 1ull << 0, 0, {3, 3, 0, 0}},
        {"the second mask's own bit", 1ull << 3, 0, {0, 3, 0, 0}},
        {"chapter 3 for both", 1ull << 2, 0, {9, 9, 0, 0}},
        {"chapter 5", 0, 1ull << 33, {0x21, 0x21, 0, 0}},
        {"chapter 4 by the second's bit 32", 0, 1ull << 32, {0, 0x11, 0, 0}},
        {"masks 3 and 4", (1ull << 21) | (1ull << 42), 1ull << 18, {0, 0, 0x15, 0x19}},
        // Bits outside the listed ones open nothing.
        {"unlisted bits", (1ull << 6) | (1ull << 19) | (1ull << 43), (1ull << 16) | (1ull << 34), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeNetGameClientGet().accessBits[NET_ACCESS_EFFECTIVE] = c.first;
        FakeNetGameClientGet().accessBitsEx[NET_ACCESS_EFFECTIVE] = c.second;
        // The masks are kept between calls, so new access bits count only after this reset.
        MissionCliResetChapterMasks();
        EXPECT_EQ(MissionCliGetChapterMask(), c.masks[0]);
        EXPECT_EQ(MissionCliGetPvpChapterMask(), c.masks[1]);
        // The PvE getter joins the third mask with the first, so chapter 5 reads 0x21 here
        // although its third mask is 0.
        EXPECT_EQ(MissionCliGetPveChapterMask(), c.masks[2] | c.masks[0]);
    }
}

TEST_F(MissionContextTest, ServerMasksHoldUntilReset) {
    // Would give a mask of 3, which differs from the server's 7, so the checks can tell which
    // source is in use.
    FakeNetGameClientGet().accessBits[NET_ACCESS_EFFECTIVE] = 1;
    ReceiveWords(MISSION_RECV_CHAPTER_MASKS, {0x7, 0x3, 0x9, 0});
    EXPECT_EQ(fr_test::UiLogTake(), Lines{fr_test::UiLogHead(MISSION_UI_CHAPTER_MASKS)});
    EXPECT_EQ(MissionCliGetChapterMask(), 7u);
    EXPECT_EQ(MissionCliGetPvpChapterMask(), 3u);
    // 0x9 from the third mask joined with 0x7 from the first.
    EXPECT_EQ(MissionCliGetPveChapterMask(), 0xFu);
    // Leaving the map keeps them; only the reset of the masks goes back to the account's.
    MissionCliContextReset(m_context);
    EXPECT_EQ(MissionCliGetChapterMask(), 7u);
    MissionCliResetChapterMasks();
    EXPECT_EQ(MissionCliGetChapterMask(), 3u);
}

TEST_F(MissionContextTest, PlayerFlagsKeepConnectionAndObserver) {
    // Every flag starts set, so the message with 0 shows which ones the server's word replaces.
    // Connected and observer are the client's own state and must survive it; privilege, game
    // master and the server bit are cleared.
    m_context->playerFlags = PLAYER_FLAG_CONNECTED | PLAYER_FLAG_OBSERVER | PLAYER_FLAG_PRIVILEGE |
                             PLAYER_FLAG_GAME_MASTER | PLAYER_FLAG_SERVER_BIT;
    ReceiveWords(MISSION_RECV_PLAYER_FLAGS, {0});
    EXPECT_EQ(m_context->playerFlags, PLAYER_FLAG_CONNECTED | PLAYER_FLAG_OBSERVER);
    // 0x6 sets both flags at once: privilege and game master.
    ReceiveWords(MISSION_RECV_PLAYER_FLAGS, {0x6});
    EXPECT_TRUE(MissionCliHasPrivilege());
    EXPECT_TRUE(MissionCliIsGameMaster());
    EXPECT_EQ(fr_test::UiLogTake(),
              (Lines{fr_test::UiLogHead(MISSION_UI_PLAYER_FLAGS), fr_test::UiLogHead(MISSION_UI_PLAYER_FLAGS)}));
    // While the path data agree, neither message touches the agents' sync log.
    EXPECT_TRUE(FakeCalls().empty());
    // Path data that differ from the server's are said once a message.
    FakeMapGet().pathVerified = false;
    ReceiveWords(MISSION_RECV_PLAYER_FLAGS, {1});
    EXPECT_EQ(FakeCalls(), std::vector<std::string>{"AgentDisableSyncLog"});
    // ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(LogLines().empty());
    EXPECT_NE(LogLines().back().find("Client pathing data out of sync with server."), std::string::npos);
}

TEST_F(MissionContextTest, MessagesThatPassTheirFieldsOn) {
    ReceiveWords(MISSION_RECV_FLAG_PAIR, {2});
    ReceiveWords(MISSION_RECV_FLAG_PAIR, {1});
    // 0xFF also contains the bit of 2 but gives {0, 0}, so the value is compared as a whole and
    // not tested bit by bit.
    ReceiveWords(MISSION_RECV_FLAG_PAIR, {0xFF});
    ReceiveWords(MISSION_RECV_CREATE_VALUE, {3});
    ReceiveWords(MISSION_RECV_SUMMARY_UPLOAD, {5, 6, 7});
    ReceiveWords(MISSION_RECV_DISTRICT, {12});
    MsgTestRecord info;
    info.Str(u"Server says", 122);
    Receive(info, MISSION_RECV_INFO);
    EXPECT_EQ(fr_test::UiLogTake(), (Lines{fr_test::UiLogHead(MISSION_UI_FLAG_PAIR) + " {0, 1}",
                                           fr_test::UiLogHead(MISSION_UI_FLAG_PAIR) + " {0, 0}",
                                           fr_test::UiLogHead(MISSION_UI_FLAG_PAIR) + " {0, 0}",
                                           fr_test::UiLogHead(MISSION_UI_CREATE_VALUE) + " {3}",
                                           fr_test::UiLogHead(MISSION_UI_SUMMARY_UPLOAD) + " {5, 6, 7}",
                                           fr_test::UiLogHead(MISSION_UI_DISTRICT) + " {12}",
                                           fr_test::UiLogHead(MISSION_UI_INFO) + " \"Server says\""}));
    // The district message does two things: it is passed on to the UI and it is also remembered.
    EXPECT_EQ(MissionCliGetDistrictNumber(), 12);

    // A character made with no summary bytes still reaches the UI.
    MsgTestRecord created;
    // The count is 0, yet the 1024-byte block is still part of the record.
    created.Zeros(16).Str(u"Made", 20).Dword(1).Dword(0).Zeros(1024);
    Receive(created, MISSION_RECV_CHAR_CREATED);
    EXPECT_EQ(fr_test::UiLogTake(), Lines{fr_test::UiLogHead(MISSION_UI_CHAR_CREATED) + " count 0"});
}

TEST_F(MissionContextTest, MessagesWithoutEffectAndNeighbours) {
    // A value other than 0, so that the check further down can notice a message that wrongly
    // resets it.
    m_context->serverNumber = 5;
    ReceiveWords(MISSION_RECV_IGNORED, {77});
    ReceiveWords(MISSION_RECV_NO_EFFECT, {});
    // Fireworks and fades need a map: without one they are dropped, whatever
    // the mode; with one, modes 3 and above do nothing.
    ReceiveWords(MISSION_RECV_FIREWORKS, {1});
    ReceiveWords(MISSION_RECV_ENV_FADE, {3, 4, 1500});
    // One log line for each of the two dropped messages; the two before them log nothing.
    EXPECT_EQ(LogLines().size(), 2u);
    EXPECT_TRUE(FakeCalls().empty());
    FakeMapGet().created = 1;
    ReceiveWords(MISSION_RECV_FIREWORKS, {3});
    ReceiveWords(MISSION_RECV_FIREWORKS, {1});
    ReceiveWords(MISSION_RECV_FIREWORKS, {2});
    // Mode 1 starts and mode 2 stops the fireworks. Mode 3 came first and left no call.
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{
                               "MapStartFireworks 158346 277110 33265 277110 277110 158358 1", "MapStopFireworks"}));
    // Emptied so that the next comparison holds only the calls made from here on.
    FakeCalls().clear();
    EXPECT_EQ(m_context->gameFlags, 0u);
    EXPECT_EQ(m_context->playerFlags, 0u);
    EXPECT_EQ(m_context->serverNumber, 5u);
    EXPECT_TRUE(fr_test::UiLogTake().empty());
    EXPECT_TRUE(Sent().empty());

    // The same fade that was dropped above now goes through, with its 1500 turned into 1.5.
    ReceiveWords(MISSION_RECV_ENV_FADE, {3, 4, 1500});
    ReceiveWords(MISSION_RECV_MUSIC, {23});
    // Beyond being stored, the server number is handed to the item client's file tracking.
    ReceiveWords(MISSION_RECV_SERVER_NUMBER, {41});
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"MapEnvFade 3 4 1.5", "AvMusicSetTrack 23",
                                                     "ItemCliEnableFileTracking 41"}));
    EXPECT_EQ(MissionCliGetServerNumber(), 41u);
    // 0x3F000000 is the bit pattern of the float 0.5, which is exact, so plain equality is enough
    // below.
    ReceiveWords(MISSION_RECV_SERVER_VALUES, {0x3F000000, 9});
    EXPECT_EQ(FakeNetGameClientGet().serverLoad, 0.5f);
    EXPECT_EQ(FakeNetGameClientGet().serverLoadWord, 9u);
    MsgTestRecord name;
    name.Str(u"Renamed", 20);
    Receive(name, MISSION_RECV_CHAR_NAME);
    EXPECT_EQ(fr_test::Narrow(MissionCliGetCharacterName()), "Renamed");
    ReceiveWords(MISSION_RECV_MISSION_NUMBER, {88});
    EXPECT_EQ(MissionCliGetMissionNumber(), 88u);
    // The creation agent's preparation is answered.
    ReceiveWords(MISSION_RECV_CREATE_PREPARED, {});
    // The answer is a single word, the message id with no fields, and it is the only record sent
    // in the whole test.
    EXPECT_EQ(Sent(), Words{{MISSION_SEND_CREATE_READY}});
    EXPECT_EQ(fr_test::UiLogTake(), Lines{fr_test::UiLogHead(MISSION_UI_CHAR_CREATE_READY)});
}

}  // namespace
