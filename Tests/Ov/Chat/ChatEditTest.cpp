// The chat edit line's state: the sent lines' walk, the whisper partners, the
// completion names with their broadcast, and the friend events that rebuild
// them on the test thread's own event context.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Base/Rtl/RtlProp.h"
#include "ChatEditInt.h"
#include "ChatState.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeGuildCli.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakePartyCli.h"
#include "Fakes/FakeText.h"
#include "Ov/Chat/Chat.h"
#include "Ov/Friend/Friend.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "TestContext.h"
#include "Tests/Engine/Event/EvtTestDrive.h"

namespace {

using Lines = std::vector<std::string>;

// The names of a packed set, each read back from the fake text engine's form
// of text 8 with the name as literal text ("?8[7:name]" in ASCII); any other
// coded text shown whole, in braces.
std::string Names(const wchar* set, u32 count) {
    // The text engine's form of a name ends with "]", so "?8[7:Dana]" is read back as "Dana".
    const std::string head = "?8[7:";
    std::string names;
    // Each name ends with a zero unit, so a step is the name's length plus one. The count covers
    // those zeros, and an empty set gives an empty string.
    for (u32 at = 0; at < count; at += (u32)std::char_traits<char16_t>::length(set + at) + 1) {
        const std::string coded = fr_test::Narrow(set + at);
        // The prefix is tested first, which keeps back() from being called on an empty string.
        const bool named = coded.rfind(head, 0) == 0 && coded.back() == ']';
        names += (names.empty() ? "" : " ") +
                 (named ? coded.substr(head.size(), coded.size() - head.size() - 1) : "{" + coded + "}");
    }
    return names;
}

// The blank is written even when the set is empty, so a broadcast of no names reads as the head
// followed by a single " ".
std::string Format(u32 msgId, const void* msg) {
    const auto* set = (const TGrowArray<wchar>*)msg;
    return fr_test::UiLogHead(msgId) + " " + Names(set->Ptr(), set->Count());
}

std::string NameSet() {
    TGrowArray<wchar> set;
    ChatEditGetNameSet(&set);
    return Names(set.Ptr(), set.Count());
}

// A null result becomes the word "null", so the end of a walk can be compared in the same list as
// the texts.
std::string Text(const wchar* text) {
    return text ? fr_test::Narrow(text) : "null";
}

// The copy takes the terminator along and checks no length: the name and its zero must fit the
// member's field.
GuildCliMember Member(const char16_t* charName, u32 value3) {
    GuildCliMember member{};
    std::char_traits<char16_t>::copy(member.charName, charName, std::char_traits<char16_t>::length(charName) + 1);
    member.value3 = value3;
    return member;
}

// A net event as the network client posts it.
template <typename T>
void PostNetEvent(u32 type, const T& event) {
    // Header and event lie back to back in one byte buffer, as a posted event's receiver expects
    // them. They are copied in because a plain byte array promises no alignment for either type.
    const EventPostHeader header{type, 0, sizeof(event)};
    u8 bytes[sizeof(header) + sizeof(event)];
    std::memcpy(bytes, &header, sizeof(header));
    std::memcpy(bytes + sizeof(header), &event, sizeof(event));
    EventTestDispatch(EVENT_POSTED, sizeof(bytes), bytes);
}

// The edit line's state outlives a single test, so SetUp has to bring the module and each fake
// back to a known start. The player is number 1 and is called "Me" throughout.
class ChatEdit : public ::testing::Test {
protected:
    void SetUp() override {
        m_prop.Start(PROP_FLAG_INTERACTIVE);
        FakeNetGameClientGet() = {};
        FakeMissionCliGet() = {};
        FakeMissionCliGet().playerId = 1;
        FakeMissionCliGet().charName = u"Me";
        FakePartyCliGet() = {};
        FakeCharCliGet() = {};
        FakeGuildCliGet() = {};
        FakeTextReset();
        const u32 ids[] = {UI_MSG_CHAT_NAME_SET};
        fr_test::UiLogStart(ids, 1, Format);
        // As the chat's start does, before the friend list starts: the
        // rebuild must still see the list as the event left it.
        ChatEditReset();
        ChatEditRegister();
        // Even an empty fragment holds its terminator. Without these two calls the getters would
        // meet a count of zero, which is fatal, as the death test below shows.
        ChatEditSetMessageFragment(u"", 0);
        ChatEditSetWhisperFragment(u"", 0);
        FriendInit();
    }
    // The parts stop before the context they were started in, so m_prop goes last.
    void TearDown() override {
        IChatTestReset();
        FriendShutdown();
        fr_test::UiLogStop();
        TextReleaseBuffers();
        m_prop.Stop();
    }
    static void Send(std::initializer_list<const char*> lines) {
        for (const char* line : lines)
            ChatEditHistoryAdd(std::u16string(line, line + std::strlen(line)).c_str());
    }
    // 'P' for Prev, 'N' for Next: what each step returns.
    static Lines Walk(const char* steps) {
        // For example, Walk("PN") calls Prev and then Next and returns both results in that order.
        Lines got;
        for (const char* step = steps; *step; ++step)
            got.push_back(Text(*step == 'P' ? ChatEditHistoryPrev() : ChatEditHistoryNext()));
        return got;
    }

private:
    TestContext m_prop;
};

// An empty history gives null both ways. With three lines Prev stays on the oldest, so the fourth
// step returns L1 again, while Next runs off the newest end and returns null.
TEST_F(ChatEdit, HistoryWalksFromTheLastEntry) {
    EXPECT_EQ(Walk("PN"), (Lines{"null", "null"}));
    ChatEditHistoryResetCursor();
    Send({"L1", "L2", "L3"});
    EXPECT_EQ(Walk("PPPPNNN"), (Lines{"L3", "L2", "L1", "L1", "L2", "L3", "null"}));
}

// Sending L2 while the walk stands on it adds nothing, but the walk's start moves there. After the
// null past L3, Prev begins at L2 once more, not at L3.
TEST_F(ChatEdit, RecalledLineSentUnchangedIsNotAddedAgain) {
    Send({"L1", "L2", "L3"});
    EXPECT_EQ(Walk("PP"), (Lines{"L3", "L2"}));
    Send({"L2"});
    ChatEditHistoryResetCursor();
    // The walk starts at L2, and L3 is still the newest.
    EXPECT_EQ(Walk("PNNP"), (Lines{"L2", "L3", "null", "L2"}));

    // Changed, it is a new line.
    ChatEditHistoryResetCursor();
    EXPECT_EQ(Walk("PP"), (Lines{"L2", "L1"}));
    // The walk stands on L1 and the sent text differs from it, so it is appended as the newest
    // line and the next walk starts from it.
    Send({"L1!"});
    ChatEditHistoryResetCursor();
    EXPECT_EQ(Walk("PPN"), (Lines{"L1!", "L3", "L1!"}));
}

TEST_F(ChatEdit, HistoryKeepsTheNewestFifty) {
    // One line more than the history holds is sent, "1" first, so that "1" is the one pushed out.
    for (u32 i = 1; i <= CHAT_EDIT_HISTORY_MAX + 1; ++i)
        Send({std::to_string(i).c_str()});
    std::string oldest;
    u32 steps = 0;
    // Prev repeats the oldest line at the end of the walk, so the same text twice means the end.
    // This works because the numbers differ from one another; the repeated step is not counted.
    for (const wchar* text; (text = ChatEditHistoryPrev()) && Text(text) != oldest; ++steps)
        oldest = Text(text);
    EXPECT_EQ(oldest, "2");
    EXPECT_EQ(steps, CHAT_EDIT_HISTORY_MAX);
    EXPECT_EQ(Text(ChatEditHistoryNext()), "3");
}

TEST_F(ChatEdit, WhisperNamesKeepTheEightMostRecent) {
    ChatEditAddWhisperName(u"Early");  // inactive: not recorded
    EXPECT_EQ(ChatEditGetLastWhisperName(), nullptr);
    ChatEditSetActive();
    for (const char16_t* name : {u"W1", u"W2", u"W3", u"W4", u"W5", u"W6", u"W7", u"W8"})
        ChatEditAddWhisperName(name);
    // The newest partner comes first. A ninth name then pushes out the one at the back, W1.
    EXPECT_EQ(NameSet(), "W8 W7 W6 W5 W4 W3 W2 W1");
    ChatEditAddWhisperName(u"W9");
    EXPECT_EQ(NameSet(), "W9 W8 W7 W6 W5 W4 W3 W2");
    // A known name moves to the front; one past its field is cut.
    ChatEditAddWhisperName(u"W5");
    // The 26 letters are cut to 19. The next call gives just those 19, finds the entry already
    // there and adds no second one; W2 alone falls off the end.
    ChatEditAddWhisperName(u"Abcdefghijklmnopqrstuvwxyz");
    ChatEditAddWhisperName(u"Abcdefghijklmnopqrs");
    EXPECT_EQ(NameSet(), "Abcdefghijklmnopqrs W5 W9 W8 W7 W6 W4 W3");
    EXPECT_EQ(Text(ChatEditGetLastWhisperName()), "Abcdefghijklmnopqrs");

    // Turning the edit line inactive keeps the partners it has and ignores new ones.
    ChatEditSetInactive();
    ChatEditAddWhisperName(u"Late");
    EXPECT_EQ(Text(ChatEditGetLastWhisperName()), "Abcdefghijklmnopqrs");
}

TEST_F(ChatEdit, NameSetOrderAndBroadcasts) {
    // Player 3 is in the party but not present, so "Away" stays out of the set. Player 2 is named
    // "Dana (2)" and enters it without the suffix.
    FakePartyCliGet().parties[PARTY_OWN] = {{1, 0, PARTY_PLAYER_PRESENT}, {2, 0, PARTY_PLAYER_PRESENT}, {3, 0, 0}};
    FakeCharCliGet().playerNames = {{1, u"Me"}, {2, u"Dana (2)"}, {3, u"Away"}};
    FriendAdd(u"Fay", u"Fay", FRIEND_CATEGORY_LOCAL);
    FriendAdd(u"Me", u"Alt", FRIEND_CATEGORY_LOCAL);
    // Hal is left out while value3 is zero, and "Me" is left out as the player's own name, here as
    // among party, friends and whisper partners.
    FakeGuildCliGet().members = {Member(u"Gus", 1), Member(u"Hal", 0), Member(u"Me", 1)};
    ChatEditSetActive();
    ChatEditAddWhisperName(u"Me");
    ChatEditAddWhisperName(u"Wes");
    // Three calls make two broadcasts, because the whisper partner "Me" changes nothing. The order
    // is whisper partners, party, friends, guild.
    EXPECT_EQ(fr_test::UiLogTake(), (Lines{fr_test::UiLogHead(UI_MSG_CHAT_NAME_SET) + " Dana Fay Gus",
                                           fr_test::UiLogHead(UI_MSG_CHAT_NAME_SET) + " Wes Dana Fay Gus"}));
    EXPECT_EQ(NameSet(), "Wes Dana Fay Gus");

    // The same names in the same order: nothing; any change: one broadcast.
    ChatEditRebuildNameSet();
    EXPECT_EQ(fr_test::UiLogTake(), Lines{});
    FakeGuildCliGet().members[1].value3 = 1;
    // The first rebuild finds Hal and sends the set; the second finds the same names and stays
    // silent.
    ChatEditRebuildNameSet();
    ChatEditRebuildNameSet();
    EXPECT_EQ(fr_test::UiLogTake(), Lines{fr_test::UiLogHead(UI_MSG_CHAT_NAME_SET) + " Wes Dana Fay Gus Hal"});

    // Inactive, the set stays as it was.
    ChatEditSetInactive();
    FakeGuildCliGet().members.clear();
    ChatEditRebuildNameSet();
    EXPECT_EQ(fr_test::UiLogTake(), Lines{});
    EXPECT_EQ(NameSet(), "Wes Dana Fay Gus Hal");
}

TEST_F(ChatEdit, FriendEventsRebuildTheNameSet) {
    ChatEditSetActive();
    // Activating with no names to offer sends nothing, as the set was empty before too.
    EXPECT_EQ(fr_test::UiLogTake(), Lines{});

    // The set takes the character's name, "Ivy Char", and not the friend's name, "Ivy". The sizes
    // passed to memcpy include the terminators.
    NetFriendEvent added{};
    added.typeOrState = FRIEND_CATEGORY_FRIEND;
    added.friendId[0] = 0xA1;
    std::memcpy(added.characterName, u"Ivy Char", sizeof(u"Ivy Char"));
    std::memcpy(added.friendName, u"Ivy", sizeof(u"Ivy"));
    PostNetEvent(NET_EVENT_FRIEND, added);
    EXPECT_EQ(fr_test::UiLogTake(), Lines{fr_test::UiLogHead(UI_MSG_CHAT_NAME_SET) + " Ivy Char"});

    NetFriendInfoEvent offline{};
    std::memcpy(offline.name, u"Ivy", sizeof(u"Ivy"));
    std::memcpy(offline.name2, u"Ivy Char", sizeof(u"Ivy Char"));
    offline.word = FRIEND_STATUS_OFFLINE;
    PostNetEvent(NET_EVENT_FRIEND_INFO, offline);
    // An offline friend leaves the set, and the change to an empty set is broadcast like any
    // other.
    EXPECT_EQ(fr_test::UiLogTake(), Lines{fr_test::UiLogHead(UI_MSG_CHAT_NAME_SET) + " "});

    // After the reset the edit line no longer follows the list.
    ChatEditReset();
    offline.word = FRIEND_STATUS_ONLINE;
    PostNetEvent(NET_EVENT_FRIEND_INFO, offline);
    EXPECT_EQ(fr_test::UiLogTake(), Lines{});
    // The online event still reached the friend list, so a rebuild asked for directly finds Ivy
    // although the event itself caused none.
    ChatEditRebuildNameSet();
    EXPECT_EQ(fr_test::UiLogTake(), Lines{fr_test::UiLogHead(UI_MSG_CHAT_NAME_SET) + " Ivy Char"});
}

TEST_F(ChatEdit, FragmentsKeepTextAndFocus) {
    TGrowArray<wchar> text;
    // The 9 is neither of the expected values, so the check for 0 proves that the getter writes
    // the flag.
    u32 hadFocus = 9;
    ChatEditGetMessageFragment(&text, &hadFocus);
    EXPECT_EQ(text.Count(), 1u);
    EXPECT_EQ(hadFocus, 0u);
    ChatEditSetMessageFragment(u"half a line", 1);
    ChatEditSetWhisperFragment(u"Wes", 0);
    ChatEditGetMessageFragment(&text, &hadFocus);
    EXPECT_EQ(Text(text.Ptr()) + " " + std::to_string(hadFocus), "half a line 1");
    // The count includes the terminator: 11 characters and one zero.
    EXPECT_EQ(text.Count(), 12u);
    // The same array is used again, so the shorter text must replace the longer one entirely.
    ChatEditGetWhisperFragment(&text, &hadFocus);
    EXPECT_EQ(Text(text.Ptr()) + " " + std::to_string(hadFocus), "Wes 0");
}

using ChatEditDeathTest = ChatEdit;

// EXPECT_DEATH runs its statement in a child process, so the test goes on after each fatal call.
// The second argument is a regular expression searched for in the error output, hence the escaped
// dots and brackets below.
TEST_F(ChatEditDeathTest, BrokenContractsAreFatal) {
    TGrowArray<wchar> text;
    u32 hadFocus = 0;
    EXPECT_DEATH(ChatEditHistoryAdd(u""), "length");
    EXPECT_DEATH(ChatEditGetMessageFragment(nullptr, &hadFocus), "text");
    EXPECT_DEATH(ChatEditGetWhisperFragment(&text, nullptr), "hadFocus");
    EXPECT_DEATH(ChatEditGetNameSet(nullptr), "packedEncodedTextSet");
    // This call runs in the test's own process and takes away the fragments' terminators, which is
    // what the two getters then fail on.
    ChatEditReset();
    EXPECT_DEATH(ChatEditGetMessageFragment(&text, &hadFocus), "s_fragmentMessage\\.Count\\(\\)");
    EXPECT_DEATH(ChatEditGetWhisperFragment(&text, &hadFocus), "s_fragmentWhisperName\\.Count\\(\\)");
}

}  // namespace
