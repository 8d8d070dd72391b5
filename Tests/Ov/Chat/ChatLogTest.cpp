// The chat log on its own: the ring of lines, the channel preferences, the
// account server's whispers and notices as the chat lines they become (on a
// stepped clock), player names without their suffix, and the dumps in a data
// folder of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "ChatState.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeCommCli.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakePartyCli.h"
#include "Fakes/FakeText.h"
#include "FrUiMsgLog.h"
#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/Chat/Chat.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Friend/Friend.h"
#include "Ov/Pref/Pref.h"
#include "TestContext.h"
#include "TestFile.h"
#include "Tests/Engine/Event/EvtTestDrive.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

constexpr u32 MINUTE_MS = 60000;

// The game clock and the system's move together.
void Step(u32 ms) {
    // Both clocks must move by the same amount, or code that reads one would disagree with code
    // that reads the other about how much time has passed.
    ExeTimeTestStep(ms);
    TimeContextAdvance(ms);
}

// Each byte becomes one unit, which is right for ASCII only.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The recorded chat lines as "<commType> <coded text after its first unit>".
Lines TakeLines() {
    // Taking the lines also clears the record, so a later call in the same test sees only what
    // came after this one.
    Lines lines;
    for (const FakeCommCli::Line& line : FakeCommCliGet().lines)
        lines.push_back(std::to_string(line.commType) + " " + fr_test::Narrow(line.codedText.c_str() + 1));
    FakeCommCliGet().lines.clear();
    return lines;
}

// This reads the call record without clearing it, so the number grows over a test: 1, 1, 2, 3 in
// the sound test below.
u32 Sounds() {
    u32 count = 0;
    for (const std::string& call : FakeCalls())
        count += call.rfind("SndPlay ", 0) == 0;
    return count;
}

void Whisper(const std::string& name, const std::string& text) {
    // The event starts zeroed and both copies are bounded by the size of their field, as in the
    // other helpers that post.
    NetWhisperEvent event{};
    StrCopy(event.name, Wide(name).c_str(), NET_CHARACTER_NAME_CHARS);
    StrCopy(event.text, Wide(text).c_str(), NET_CODED_TEXT_CHARS);
    EventTestPost(NET_EVENT_WHISPER, &event, sizeof(event));
}

void Notice(u32 type, u32 value, const std::string& text, const std::string& text2 = "") {
    NetNoticeEvent event{};
    event.type = type;
    event.value = value;
    StrCopy(event.text, Wide(text).c_str(), NET_NOTICE_CHARS);
    StrCopy(event.text2, Wide(text2).c_str(), NET_NOTICE_CHARS);
    EventTestPost(NET_EVENT_NOTICE, &event, sizeof(event));
}

// The account server's answer that puts a name on the friend list.
void ServerFriend(const std::string& name, u32 category) {
    NetFriendEvent event{};
    event.typeOrState = category;
    // The id comes from the category, so names of different categories get different ids. Two
    // names of one category would share an id, which is why each test uses a category once.
    event.friendId[0] = (u8)category;
    StrCopy(event.characterName, Wide(name).c_str(), NET_CHARACTER_NAME_CHARS);
    StrCopy(event.friendName, Wide(name).c_str(), NET_CHARACTER_NAME_CHARS);
    EventTestPost(NET_EVENT_FRIEND, &event, sizeof(event));
}

std::string FormatWords(u32 msgId, const void* msg) {
    return fr_test::UiLogWords(msgId, msg, 3);
}

std::vector<u32> s_loginStates;
// The bytes behind the header are read only when the record is long enough to hold the state. Both
// reads are copies, as the data has no promised alignment.
void OnLoginState(const EventInfo* info, const void* data) {
    EventPostHeader header;
    std::memcpy(&header, data, sizeof(header));
    if (header.type == NET_EVENT_LOGIN_STATE && info->bytes >= sizeof(header) + 4) {
        u32 state;
        std::memcpy(&state, (const u8*)data + sizeof(header), sizeof(state));
        s_loginStates.push_back(state);
    }
}

// A data folder, the preferences and the fakes start afresh for each test. The friend list and the
// chat then run on the test's own event context, with a clock that moves only when stepped.
class ChatLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string dir = std::string(std::getenv("OV_TEST_ROOT")) + "/chatlogXXXXXX";
        ASSERT_TRUE(mkdtemp(dir.data()));
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
        m_data = fs::path(dir) / "Orvane";
        m_prop.Start(PROP_FLAG_INTERACTIVE | TEST_MANUAL_CLOCK | TEST_CLOCK_NOW);
        ASSERT_TRUE(EventTestHasContext());
        PrefInitialize();
        PrefResetAccount();
        // At level zero only the player's own filter file applies, so no server file is needed in
        // these tests.
        PrefSetChatFilterLevel(0);
        IChatTestReset();
        FakeCommCliGet() = {};
        FakeTextReset();
        FakeCharCliGet() = {};
        FakeMissionCliGet() = {};
        FakePartyCliGet() = {};
        FakeTradeCliGet() = {};
        FakeNetGameClientGet() = {};
        FakeCalls().clear();
        s_loginStates.clear();
        const u32 ids[] = {UI_MSG_PROMOTION_WARNING};
        fr_test::UiLogStart(ids, 1, FormatWords);
        EventRegisterHandler(EVENT_POSTED, OnLoginState, 0);
        FriendInit();
        ChatInit();
    }
    void TearDown() override {
        // Chat and friend list stop first, then the handler is removed, and the context they all
        // registered with goes last.
        IChatTestReset();
        FriendShutdown();
        EventUnregisterHandler(EVENT_POSTED, OnLoginState);
        fr_test::UiLogStop();
        m_prop.Stop();
    }

    // The position starts at zero and ChatLogEnum moves it on until it returns null. That last
    // call also sets the type to COMM_TYPES and the time to zero, which is checked on each use.
    static std::vector<std::pair<u32, std::string>> Log() {
        std::vector<std::pair<u32, std::string>> log;
        u32 position = 0;
        u32 commType;
        u64 time;
        while (const wchar* text = ChatLogEnum(&position, &commType, &time))
            log.emplace_back(commType, fr_test::Narrow(text));
        EXPECT_EQ(commType, COMM_TYPES);
        EXPECT_EQ(time, 0u);
        return log;
    }

    fs::path m_data;

private:
    TestContext m_prop;
};

TEST_F(ChatLogTest, TheRingKeepsTheNewest512LinesButNoFriendLines) {
    ChatLogAdd(u"friend", COMM_TYPE_FRIEND);
    for (u32 i = 0; i <= CHAT_LOG_SIZE; ++i)
        ChatLogAdd(Wide("line " + std::to_string(i)).c_str(), i % 3);
    const auto log = Log();
    ASSERT_EQ(log.size(), CHAT_LOG_SIZE);
    EXPECT_EQ(log.front(), std::make_pair(1u, std::string("line 1")));
    EXPECT_EQ(log.back(), std::make_pair(CHAT_LOG_SIZE % 3, "line " + std::to_string(CHAT_LOG_SIZE)));

    u32 position = 0;
    u32 commType;
    u64 time = 0;
    ChatLogEnum(&position, &commType, &time);
    // One call moves the position from 0 to 1, ready for the next line.
    EXPECT_EQ(position, 1u);
    EXPECT_NE(time, 0u);

    // Without a log nothing is kept and nothing is found.
    ChatShutdown();
    ChatLogAdd(u"lost", 0);
    EXPECT_TRUE(Log().empty());
}

TEST_F(ChatLogTest, ChannelsHideByTheirFlagPreference) {
    // The index is the comm type and the value its preference flag. PREF_FLAGS stands for a
    // channel without a flag, which can't be hidden this way.
    const PrefId prefs[COMM_TYPES] = {4, 9, PREF_FLAGS, 8, PREF_FLAGS, PREF_FLAGS, 6, 7,
                                      PREF_FLAGS, 7, PREF_FLAGS, 9, 10, PREF_FLAGS, PREF_FLAGS};
    for (u32 commType = 0; commType < COMM_TYPES; ++commType) {
        EXPECT_EQ(ChatLogGetChannelPref(commType), prefs[commType]) << commType;
        EXPECT_EQ(ChatLogIsChannelHidden(commType), 0u) << commType;
        EXPECT_EQ(ChatLogIsLogged(commType), commType != COMM_TYPE_FRIEND);
    }
    // Types 1 and 11 share flag 9, so setting it hides both; type 2 has no flag and stays visible.
    PrefSetFlag(9, 1);
    EXPECT_EQ(ChatLogIsChannelHidden(1), 1u);
    EXPECT_EQ(ChatLogIsChannelHidden(11), 1u);
    EXPECT_EQ(ChatLogIsChannelHidden(2), 0u);
    EXPECT_DEATH(ChatLogIsChannelHidden(COMM_TYPES), "commType < COMM_TYPES");
}

TEST_F(ChatLogTest, NamesLoseTheirSuffix) {
    struct Case {
        const char16_t* source;
        u32 chars;
        const char16_t* expected;
    };
    // A suffix begins at a bracket that follows a blank or starts the name, so "Mi(ra)" keeps its
    // brackets. Leading blanks stay and trailing ones go. The size includes the terminator: 6
    // leaves five units, "Mira " with its blank, and 1 leaves nothing.
    const Case cases[] = {
        {u"Mira Stone (2)", 20, u"Mira Stone"},
        {u"Mira [TAG] Stone", 20, u"Mira"},
        {u"Mi(ra) Stone", 20, u"Mi(ra) Stone"},
        {u"  Mira\tStone  ", 20, u"  Mira\tStone"},
        {u"(2)", 20, u""},
        {u"Mira Stone", 6, u"Mira "},
        {u"Mira", 1, u""},
    };
    for (const Case& c : cases) {
        wchar dest[20];
        ChatNameStripSuffix(dest, c.source, c.chars);
        EXPECT_EQ(std::u16string(dest), c.expected) << fr_test::Narrow(c.source);
    }
}

TEST_F(ChatLogTest, WhispersWaitForTheChatWindowAndComeInOrder) {
    ChatEditSetActive();
    Whisper("Mira", "one");
    Whisper("Bo", "two");
    // Until the window is ready, whispers are held back and not lost. SetReady then delivers them
    // in the order they came.
    EXPECT_TRUE(TakeLines().empty());
    ChatWhispersSetReady();
    EXPECT_EQ(TakeLines(), (Lines{"14 1645[7:Mira][8:one]", "14 1645[7:Bo][8:two]"}));
    // The sender is the edit line's last whisper partner.
    EXPECT_EQ(std::u16string(ChatEditGetLastWhisperName()), u"Bo");
    // Not ready again, the chat goes back to holding whispers. The single line below also shows
    // that the two delivered earlier are not repeated.
    ChatWhispersSetNotReady();
    Whisper("Mira", "three");
    EXPECT_TRUE(TakeLines().empty());
    ChatWhispersSetReady();
    EXPECT_EQ(TakeLines(), Lines{"14 1645[7:Mira][8:three]"});
}

TEST_F(ChatLogTest, TheQueueKeepsTheNewestWhispers) {
    // Of 300 whispers 256 are kept, so the first 44, numbers 0 to 43, are dropped and 44 is the
    // oldest left.
    for (u32 i = 0; i < 300; ++i)
        Whisper("Mira", std::to_string(i));
    ChatWhispersSetReady();
    const Lines lines = TakeLines();
    ASSERT_EQ(lines.size(), 256u);
    EXPECT_EQ(lines.front(), "14 1645[7:Mira][8:44]");
}

TEST_F(ChatLogTest, FilteredAndIgnoredWhispers) {
    fs::create_directories(m_data);
    // The file has to be there before the whispers, because each one passes the filter on arrival.
    std::ofstream(m_data / "ChatFilter.ini") << "[ChatFilter]\nevil = Suppress\nbad = Censor\n";
    ServerFriend("Pest", FRIEND_CATEGORY_IGNORED);
    ChatWhispersSetReady();
    Whisper("Mira", "so evil");      // suppressed text
    Whisper("evil one", "hello");    // suppressed sender
    Whisper("Pest", "hello");        // on the ignore list
    Whisper("badguy", "bad news");   // censored: the name shown as it came
    // Sender and text are treated differently: "bad" becomes hyphens in the text, while "badguy"
    // keeps its name although it holds the same phrase. A suppress rule, however, drops the
    // whisper for either.
    EXPECT_EQ(TakeLines(), Lines{"14 1645[7:badguy][8:--- news]"});
    // Only the whisper that was shown made a sound; the three dropped ones were silent.
    EXPECT_EQ(Sounds(), 1u);
}

TEST_F(ChatLogTest, KnownSendersOnlyWhenTheFlagIsSet) {
    PrefSetFlag(85, 1);
    ServerFriend("Ally", FRIEND_CATEGORY_FRIEND);
    FriendAdd(u"Local", u"Local", FRIEND_CATEGORY_LOCAL);
    // Trader and Other have the same category. Only the partner of the current trade gets through,
    // so the category by itself is not enough.
    FriendAdd(u"Trader", u"Trader", FRIEND_CATEGORY_LOCAL_2);
    FriendAdd(u"Other", u"Other", FRIEND_CATEGORY_LOCAL_2);
    FakeTradeCliGet().partner = u"Trader";
    // Mate is known through the party: player 4 is in it. Player 5 has a name too but is in no
    // party, so Stranger is turned away like Nobody.
    FakeCharCliGet().playerNames = {{4, u"Mate"}, {5, u"Stranger"}};
    FakePartyCliGet().parties[PARTY_OWN] = {{4, 0, PARTY_PLAYER_PRESENT}};
    ChatWhispersSetReady();
    for (const char* name : {"Ally", "Local", "Trader", "Other", "Mate", "Stranger", "Nobody"})
        Whisper(name, "hi");
    EXPECT_EQ(TakeLines(), (Lines{"14 1645[7:Ally][8:hi]", "14 1645[7:Local][8:hi]", "14 1645[7:Trader][8:hi]",
                                  "14 1645[7:Mate][8:hi]"}));
    EXPECT_EQ(Sounds(), 4u);
}

TEST_F(ChatLogTest, TheWhisperSoundWaitsThreeMinutesPerSender) {
    ChatWhispersSetReady();
    Whisper("Mira", "a");
    // In minutes: "a" at 0 sounds, "b" at 2 and "c" at 4 do not, and "d" at 8 does. "c" is four
    // minutes after the last sound but only two after "b", and each whisper starts the wait again.
    Step(2 * MINUTE_MS);
    Whisper("Mira", "b");
    EXPECT_EQ(Sounds(), 1u);
    // The gap counts from the last whisper.
    Step(2 * MINUTE_MS);
    Whisper("Mira", "c");
    EXPECT_EQ(Sounds(), 1u);
    Step(4 * MINUTE_MS);
    Whisper("Mira", "d");
    EXPECT_EQ(Sounds(), 2u);
    Whisper("Bo", "e");
    EXPECT_EQ(Sounds(), 3u);
    // The wait concerns the sound alone; all five whispers are shown.
    EXPECT_EQ(TakeLines().size(), 5u);
}

// FakeCommCli gives a notice type the text id 900000 + type.
TEST_F(ChatLogTest, NoticesBecomeChatLines) {
    ChatEditSetActive();
    // Type 118 gives two lines, 1917 with the name and then its own text. Like type 2 below, it
    // also makes the name the last whisper partner.
    Notice(118, 7, "Mira", "x");
    EXPECT_EQ(std::u16string(ChatEditGetLastWhisperName()), u"Mira");
    Notice(2, 0, "Bo");
    EXPECT_EQ(std::u16string(ChatEditGetLastWhisperName()), u"Bo");
    Notice(231, 3, "a", "b");
    // Type 231 sends this message in addition to its chat line, which appears among the lines
    // below.
    EXPECT_EQ(fr_test::UiLogTake(), Lines{fr_test::UiLogHead(UI_MSG_PROMOTION_WARNING) + " {0, 0, 1}"});
    // Empty texts are still passed on as parameters, so the line ends in "[7:][8:]".
    Notice(5, 1, "", "");
    EXPECT_EQ(TakeLines(), (Lines{"10 1917[7:Mira]", "10 900118[1:7][7:Mira][8:x]", "10 900002[1:0][7:Bo][8:]",
                                  "10 900231[1:3][7:a][8:b]", "10 900005[1:1][7:][8:]"}));

    // A new login is the login screen's to start.
    Notice(123, 0, "");
    EXPECT_EQ(TakeLines(), Lines{"10 900123[1:0][7:][8:]"});
    // The login state is posted, not handled on the spot, so it reaches the handler only after
    // this delivery. The chat itself makes no call to the portal.
    EventTestDeliverPosted();
    EXPECT_EQ(s_loginStates, std::vector<u32>{0});
    EXPECT_TRUE(FakeNetGameClientGet().portalCalls.empty());
}

TEST_F(ChatLogTest, AccountEventsBecomeChatLines) {
    const u32 zero = 0;
    const u32 one = 1;
    // Of the two flag events only one makes a line, 1925.
    EventTestPost(NET_EVENT_NOTICE_FLAG, &zero, sizeof(zero));
    EventTestPost(NET_EVENT_NOTICE_FLAG, &one, sizeof(one));

    NetStoredMessage stored{};
    stored.key[0] = 9;
    StrCopy(stored.text, u"see you", NET_STORED_MESSAGE_TEXT_CHARS);
    FakeNetGameClientGet().storedMessages.push_back(stored);
    // The event carries just the key, and the text is looked up among the client's stored
    // messages. The unknown key posted next finds none and gives no line.
    EventTestPost(NET_EVENT_STORED_MESSAGE, stored.key, sizeof(stored.key));
    const u8 unknown[NET_ID_BYTES] = {7};
    EventTestPost(NET_EVENT_STORED_MESSAGE, unknown, sizeof(unknown));

    NetNameNoticeEvent named{};
    StrCopy(named.name, u"Mira", NET_CHARACTER_NAME_CHARS);
    EventTestPost(NET_EVENT_NAME_NOTICE, &named, sizeof(named));
    // Type 0 was given text 1890; any change to the type leads to another text, here 900004 for
    // type 4.
    named.type = 4;
    EventTestPost(NET_EVENT_NAME_NOTICE, &named, sizeof(named));

    for (u32 count : {29u, 30u})
        EventTestPost(NET_EVENT_STORED_MESSAGES_DONE, &count, sizeof(count));
    // A record shorter than its event is dropped.
    EventTestPost(NET_EVENT_STORED_MESSAGES_DONE, &one, 2);
    EXPECT_EQ(TakeLines(), (Lines{"13 1925", "10 1891[7:see you]", "10 1890[7:Mira]", "10 900004[7:Mira]",
                                  "10 1892[1:29]", "10 1892[1:30]", "10 1926"}));
}

class ChatDumpTest : public ChatLogTest {
protected:
    fs::path Folder() const { return m_data / "ChatDumps"; }
    // The files hold "old", so a dump written over one of them would show in its content.
    void Touch(const std::string& name) {
        fs::create_directories(Folder());
        std::ofstream(Folder() / name) << "old";
    }
    static std::u16string Read(const fs::path& path) {
        const std::string bytes = TestReadFile(path);
        std::u16string text;
        // Two bytes make one unit, low byte first. The casts to u8 keep a byte above 0x7F from
        // being sign-extended into the high half.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            text += (char16_t)((u8)bytes[i] | (u8)bytes[i + 1] << 8);
        return text;
    }
};

TEST_F(ChatDumpTest, TheShownLinesGoToTheNextFile) {
    ChatLogAdd(u"\x100" u"one", 0);
    ChatLogAdd(u"\x100" u"hidden", 1);
    ChatLogAdd(u"\x100" u"two", 2);
    // The flag is set after the lines were logged, so hiding is decided when the dump is made, not
    // when a line is added.
    PrefSetFlag(9, 1);
    ChatLogDump();
    ASSERT_EQ(FakeText().pending.size(), 1u);
    // Both shown lines go to the text engine as one coded text, and the file is written only once
    // the decoded text comes back. The literals are split because a "2" directly after \x100 would
    // be read as part of the hex escape.
    EXPECT_EQ(FakeText().pending[0].coded, u"\x100" u"one\x100" u"2\x100" u"2\x100" u"two\x100" u"2\x100" u"2");

    Touch("ov001.txt");
    Touch("ov999.txt");
    Touch("ov1000.txt");
    Touch("notes.txt");
    FakeTextDeliver(0, u"one\n\ntwo\n");
    // 001 is the number to follow: 999 leaves no room after it, and "ov1000.txt" and "notes.txt"
    // don't have the dump name's form.
    const fs::path file = Folder() / "ov002.txt";
    // Each line end becomes a carriage return and line feed, and the terminating zero is written
    // to the file as well.
    EXPECT_EQ(Read(file), std::u16string(u"one\r\n\r\ntwo\r\n") + u'\0');
        EXPECT_EQ(TakeLines(), Lines{"10 37650[7:" + file.string() + "]"});
}

TEST_F(ChatDumpTest, AnEmptyLogWritesNothing) {
    ChatLogAdd(u"\x100" u"hidden", 0);
    // Flag 4 hides type 0, the only line's channel, so no text is even asked for.
    PrefSetFlag(4, 1);
    ChatLogDump();
    EXPECT_TRUE(FakeText().pending.empty());
}

TEST_F(ChatDumpTest, EveryNumberUsedIsSaidInTheChat) {
    ChatLogAdd(u"\x100" u"one", 0);
    ChatLogDump();
    fs::create_directories(Folder());
    // The names are taken after ChatLogDump and before the text arrives. The failure reported
    // below shows that the number is picked only on delivery.
    for (u32 i = 1; i < CHAT_DUMP_NUMBERS; ++i) {
        char name[16];
        std::snprintf(name, sizeof(name), "ov%03u.txt", i);
        std::ofstream(Folder() / name);
    }
    FakeTextDeliver(0, u"one");
    EXPECT_EQ(TakeLines(), Lines{"10 37651[7:" + Folder().string() + "]"});
}

TEST(ChatDumpNumber, FollowsTheLargestThenFillsGaps) {
    struct Case {
        std::vector<const char16_t*> names;
        u32 expected;
    };
    // The largest number plus one is preferred, so 4 and 2 give 5 and leave the gaps alone; with
    // 999 in use a gap is filled, here 2. "ov12x.txt" counts as 12 and gives 13, while "ov7.txt"
    // is too short to count.
    const Case cases[] = {
        {{}, 1},
        {{u"ov001.txt", u"ov999.txt"}, 2},
        {{u"ov004.txt", u"ov002.txt"}, 5},
        {{u"ovabc.txt", u"ov7.txt", u"OV005.TXT", u"ov005.txt.bak", u"ov12x.txt"}, 13},
        {{u"ov998.txt"}, 999},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChatDumpPickNumber(c.names.data(), (u32)c.names.size()), c.expected);

    std::vector<std::u16string> all;
    for (u32 i = 1; i < CHAT_DUMP_NUMBERS; ++i)
        all.push_back(u"ov" + Wide(std::string(3 - std::to_string(i).size(), '0') + std::to_string(i)) + u".txt");
    std::vector<const wchar*> names;
    for (const auto& name : all)
        names.push_back(name.c_str());
    // Zero means that no number is free.
    EXPECT_EQ(ChatDumpPickNumber(names.data(), (u32)names.size()), 0u);
    // Index 0 is number 001, so index 499 is number 500, the one gap that must now be found.
    names.erase(names.begin() + 499);
    EXPECT_EQ(ChatDumpPickNumber(names.data(), (u32)names.size()), 500u);
}

}  // namespace
