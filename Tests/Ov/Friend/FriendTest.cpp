// The friend list's own operations, without a server: local entries, ids,
// the requests it makes of the account server, and its broken contracts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlProp.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Fakes/FakeNetGameClient.h"
#include "Ov/Friend/Friend.h"
#include "FriendUiLog.h"
#include "TestContext.h"

namespace {

using Lines = std::vector<std::string>;

// Fixture that gives each test an empty friend list, a fresh fake account server and a running UI
// log, so the literal ids in the tests can count from 1.
class FriendList : public ::testing::Test {
protected:
    void SetUp() override {
        m_prop.Start(PROP_FLAG_INTERACTIVE);
        friend_test::UiLogStart();
        FakeNetGameClientGet() = {};
        FriendClear();
    }
    // Runs in the reverse order of SetUp: the list is emptied while the log and the context are
    // still up, and the context stops last.
    void TearDown() override {
        FriendClear();
        fr_test::UiLogStop();
        m_prop.Stop();
    }
    // Swapping with an empty vector hands over the requests and clears the fake's list, so each
    // check sees just the requests made since the previous one.
    static Lines Calls() {
        Lines calls;
        calls.swap(FakeNetGameClientGet().friendCalls);
        return calls;
    }

private:
    TestContext m_prop;
};

TEST_F(FriendList, LocalEntriesAreTheClientsOwn) {
    const FriendRecord* bo = FriendAdd(u"Bo Char", u"Bo", FRIEND_CATEGORY_LOCAL);
    ASSERT_TRUE(bo);
    // The friend name is the key for duplicates. The second add returns the existing entry, and
    // the single log line below still shows the first call's category and character name.
    EXPECT_EQ(FriendAdd(u"Another", u"Bo", FRIEND_CATEGORY_LOCAL_2), bo);
    EXPECT_EQ(fr_test::UiLogTake(), Lines{fr_test::UiLogHead(UI_MSG_FRIEND_ADDED) +
                                          " {#1 cat 3 status 1 \"Bo\" \"Bo Char\" guid 00 extra 0}"});
    EXPECT_EQ(FriendFindByCharacterName(u"Bo Char"), bo);
    EXPECT_EQ(FriendFindByName(u"Bo Char"), nullptr);
    EXPECT_EQ(FriendGetCategoryCount(FRIEND_CATEGORY_LOCAL), 1u);
    FriendRemove(bo->friendId);
    EXPECT_EQ(fr_test::UiLogTake(), Lines{fr_test::UiLogHead(UI_MSG_FRIEND_REMOVED) + " {1}"});
    EXPECT_EQ(FriendGetCategoryCount(FRIEND_CATEGORY_LOCAL), 0u);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(FriendList, IdsAreReusedLastFreedFirst) {
    for (const char16_t* name : {u"A", u"B", u"C"})
        FriendAdd(name, name, FRIEND_CATEGORY_LOCAL);
    // Ids 1, 2 and 3 are in use; freeing 1 and then 3 leaves 3 on top. D therefore gets 3, E gets
    // 1, and F, with nothing left to reuse, gets the new id 4.
    FriendRemove(1);
    FriendRemove(3);
    std::vector<u32> ids;
    for (const char16_t* name : {u"D", u"E", u"F"})
        ids.push_back(FriendAdd(name, name, FRIEND_CATEGORY_LOCAL)->friendId);
    EXPECT_EQ(ids, (std::vector<u32>{3, 1, 4}));
    std::vector<u32> seen;
    u32 cursor = 0;
    // The cursor starts at 0 and the enumeration ends with null. It goes by id, not by time of
    // adding, so the order here is E, B, D, F.
    while (const FriendRecord* record = FriendEnum(&cursor))
        seen.push_back(record->friendId);
    EXPECT_EQ(seen, (std::vector<u32>{1, 2, 3, 4}));
}

TEST_F(FriendList, NamesAreCutToTheirField) {
    const FriendRecord* record =
        FriendAdd(u"a character name longer than its field", u"a friend name longer than its field", 3);
    // Both fields keep 19 characters and the terminator. Lookup compares with the stored text, so
    // the cut name finds the entry.
    EXPECT_EQ(std::u16string(record->friendName), u"a friend name longe");
    EXPECT_EQ(std::u16string(record->characterName), u"a character name lo");
    EXPECT_EQ(FriendFindByName(u"a friend name longe"), record);
}

TEST_F(FriendList, RequestsGoToTheServer) {
    FriendAdd(u"Cy", u"Cy", FRIEND_CATEGORY_NONE);
    FriendAdd(u"Cy", u"Cy", FRIEND_CATEGORY_FRIEND);
    FriendAdd(u"Cy", u"Cy", FRIEND_CATEGORY_IGNORED);
    // Category 9 reaches the server as 3, while 0, 1 and 2 go out as they are.
    FriendAdd(u"Cy", u"Cy", 9);
    EXPECT_EQ(Calls(), (Lines{"add 0 Cy Cy", "add 1 Cy Cy", "add 2 Cy Cy", "add 3 Cy Cy"}));
    EXPECT_EQ(FriendGetCategoryCount(FRIEND_CATEGORY_FRIEND), 0u);

    // A local entry moved to a server category is asked of the server and
    // leaves the list until the server's answer.
    struct Case {
        u32 category;
        const char* call;
    };
    const Case cases[] = {{FRIEND_CATEGORY_FRIEND, "add 1 Dee Char Dee"},
                          {FRIEND_CATEGORY_IGNORED, "add 2 Dee Char Dee"},
                          {FRIEND_CATEGORY_LOCAL_2, "add 3 Dee Char Dee"}};
    for (const Case& c : cases) {
        const u32 id = FriendAdd(u"Dee Char", u"Dee", FRIEND_CATEGORY_LOCAL)->friendId;
        // Drops the line of the add, so that the check below compares the removal alone.
        fr_test::UiLogTake();
        FriendSetCategory(id, c.category);
        EXPECT_EQ(Calls(), Lines{c.call}) << c.category;
        EXPECT_EQ(fr_test::UiLogTake(),
                  Lines{fr_test::UiLogHead(UI_MSG_FRIEND_REMOVED) + " {" + std::to_string(id) + "}"});
        EXPECT_EQ(FriendFindByName(u"Dee"), nullptr);
    }

    FriendSetMyStatus(FRIEND_STATUS_AWAY);
    EXPECT_EQ(FriendGetMyStatus(), FRIEND_STATUS_AWAY);
    EXPECT_EQ(Calls(), Lines{"status 3"});
    // Clearing the list also forgets the player's own status.
    FriendClear();
    EXPECT_EQ(FriendGetMyStatus(), FRIEND_STATUS_UNKNOWN);
}

TEST_F(FriendList, RenameOnlyForServerEntries) {
    const u32 id = FriendAdd(u"Eve", u"Eve", FRIEND_CATEGORY_LOCAL)->friendId;
    FriendRename(id, u"Eva");
    EXPECT_TRUE(Calls().empty());
}

using FriendListDeathTest = FriendList;

// Each EXPECT_DEATH runs its statement in a child process and matches a regular expression against
// its error output, hence the escaped signs.
TEST_F(FriendListDeathTest, BrokenContractsAreFatal) {
    const u32 id = FriendAdd(u"Gil", u"Gil", FRIEND_CATEGORY_LOCAL)->friendId;
    FriendRemove(id);
    EXPECT_DEATH(FriendAdd(u"", u"Gil", 3), "characterName && \\*characterName");
    EXPECT_DEATH(FriendAdd(u"Gil", nullptr, 3), "friendName && \\*friendName");
    EXPECT_DEATH(FriendGet(99), "friendId < m_array.Count\\(\\)");
    // The freed id is still inside the array, so it passes the range check that stops 99 and fails
    // on the empty slot instead.
    EXPECT_DEATH(FriendGet(id), "data");
    EXPECT_DEATH(FriendSetMyStatus(FRIEND_STATUSES), "status < FRIEND_STATUSES");
    EXPECT_DEATH(FriendGetCategoryCount(FRIEND_CATEGORIES), "category < FRIEND_CATEGORIES");
}

}  // namespace
