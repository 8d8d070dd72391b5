// The account's unlocks: hero, PvP and skill bits, the PvP values with their
// bulk transfer, the descriptions through the item client, and the server's
// out-of-range values.
#include "AccountCliFixture.h"

#include "Engine/Frame/FrUiMsgLog.h"
#include "Fakes/FakeItemCli.h"
#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/Const/Const.h"

namespace accountcli_test {
namespace {

using Lines = std::vector<std::string>;

// Adds the faked item client's answer to the fixture, and helpers that read the PvP list directly
// so that the checks do not lean on the client's own lookups.
class AccountCliUnlockTest : public AccountCliFixture {
protected:
    void SetUp() override {
        AccountCliFixture::SetUp();
        // The fake keeps its recorded calls between tests, so they are cleared first; the tests
        // below count calls exactly. The text and value set next are what each description
        // returns.
        FakeItemCliDescribeGet() = {};
        FakeItemCliDescribeGet().text = u"Sundering";
        FakeItemCliDescribeGet().value = 15;
    }
    static AccountCliPvpList& Pvp() { return Context().unlocks.pvp; }
    // The values the account holds for the unlock, empty when none.
    static std::vector<u32> Values(u32 index) {
        for (const AccountCliPvpEntry& entry : Pvp().entries) {
            // An entry does not own its values: first and count mark a range in the one array
            // shared by all entries. The result is a copy, so later messages do not change it.
            if (entry.unlockIndex == index)
                return {Pvp().values.begin() + entry.first, Pvp().values.begin() + entry.first + entry.count};
        }
        // An unlock held with no values also gives an empty result, so use Indices to tell whether
        // it is held.
        return {};
    }
    static std::vector<u32> Indices() {
        std::vector<u32> indices;
        // The list's own order is kept, so comparing with a sorted vector also checks the sorting.
        for (const AccountCliPvpEntry& entry : Pvp().entries)
            indices.push_back(entry.unlockIndex);
        return indices;
    }
};

TEST_F(AccountCliUnlockTest, HeroBits) {
    // Hero 40 is bit 8 of the second word, since 40 = 32 + 8. The last word of the record is the
    // silent flag.
    Recv({ACCOUNTCLI_S2C_HERO_UNLOCK, 40, 2, 300, 400, 0});
    Recv({ACCOUNTCLI_S2C_HERO_UNLOCK, 3, 1, 1, 1, 1});  // silent
    EXPECT_EQ((AccountCliBits{1u << 3, 1u << 8}), Context().unlocks.heroBits);
    Recv({ACCOUNTCLI_S2C_HERO_REMOVE, 40});
    // Clearing hero 40 leaves the second word zero, and the word is dropped. Bit arrays are
    // compared as whole vectors, so a zero word left at the end would fail here.
    EXPECT_EQ((AccountCliBits{1u << 3}), Context().unlocks.heroBits);
    Recv({ACCOUNTCLI_S2C_HERO_BITS, 3, 0xF0, 0x1, 0x80000000});
    Recv({ACCOUNTCLI_S2C_HERO_BITS, 1, 0x3});  // fewer words: the higher heroes go
    EXPECT_EQ((AccountCliBits{0x3}), Context().unlocks.heroBits);
    // Five records make four lines, as the silent unlock of hero 3 changes its bit without a
    // message. A bulk update sends one message with no payload.
    EXPECT_EQ((Lines{fr_test::UiLogHead(UI_MSG_HERO_UNLOCKED) + " {40, 2, 300, 400}",
                     fr_test::UiLogHead(UI_MSG_HERO_UNLOCK_REMOVED) + " {40}", fr_test::UiLogHead(UI_MSG_HERO_UNLOCKS),
                     fr_test::UiLogHead(UI_MSG_HERO_UNLOCKS)}),
              UiLogTake());
}

TEST_F(AccountCliUnlockTest, SkillBits) {
    Recv({ACCOUNTCLI_S2C_SKILL_UNLOCK, 3435, 0});
    Recv({ACCOUNTCLI_S2C_SKILL_UNLOCK, 0, 1});  // silent
    u32 words = 0;
    const u32* bits = AccountCliGetSkillUnlockBits(&words);
    // 3435 / 32 is 107, so the array needs 108 words, and the skill is bit 11 of the last one.
    ASSERT_EQ(3435u / 32 + 1, words);
    EXPECT_EQ(1u, bits[0]);
    EXPECT_EQ(1u << (3435 % 32), bits[words - 1]);
    Recv({ACCOUNTCLI_S2C_SKILL_UNLOCK_REMOVE, 3435});
    AccountCliGetSkillUnlockBits(&words);
    EXPECT_EQ(1u, words);  // trailing zero words go
    // The first word after the id counts the words that follow. Only zero words at the end are
    // cut: the leading 0 stays, since it gives 0x10 its place as skill 36.
    Recv({ACCOUNTCLI_S2C_SKILL_BITS, 2, 0, 0x10});
    EXPECT_EQ((AccountCliBits{0, 0x10}), Context().unlocks.skillBits);
    EXPECT_EQ(
        (Lines{fr_test::UiLogHead(UI_MSG_SKILL_UNLOCKED) + " {3435}",
               fr_test::UiLogHead(UI_MSG_SKILL_UNLOCK_REMOVED) + " {3435}", fr_test::UiLogHead(UI_MSG_SKILL_UNLOCKS)}),
        UiLogTake());
}

TEST_F(AccountCliUnlockTest, SetChangesValuesInPlaceOrInANewRange) {
    ConstItemPvpGetUnlock(9);
    const u32 recordWord = ConstItemPvpGetUnlock(9)->id;
    // The record holds the index, the silent flag, the number of values and the values.
    Recv({ACCOUNTCLI_S2C_PVP_UNLOCK, 9, 0, 2, 10, 20});
    // The text and the 15 come from the faked item client, the last word from the constant table's
    // record for the unlock.
    EXPECT_EQ((Lines{fr_test::UiLogHead(UI_MSG_PVP_UNLOCKED) + " {9, \"Sundering\", 15, " + std::to_string(recordWord) +
                     "}"}),
              UiLogTake());
    ASSERT_EQ(1u, FakeItemCliDescribeGet().calls.size());
    EXPECT_EQ(1u, FakeItemCliDescribeGet().calls[0].flags);
    EXPECT_EQ((std::vector<u32>{10, 20}), FakeItemCliDescribeGet().calls[0].values);

    Recv({ACCOUNTCLI_S2C_PVP_UNLOCK, 2, 1, 1, 7});  // silent, sorted in before 9
    EXPECT_EQ(Lines{}, UiLogTake());
    EXPECT_EQ((std::vector<u32>{2, 9}), Indices());
    // The same count: in place.
    Recv({ACCOUNTCLI_S2C_PVP_UNLOCK, 9, 1, 2, 11, 21});
    // Two values for unlock 9 and one for unlock 2. The update had two values again, so it reused
    // the range and the array did not grow.
    EXPECT_EQ(3u, Pvp().values.size());
    EXPECT_EQ((std::vector<u32>{11, 21}), Values(9));
    // Another count: a new range at the end, the old one left behind.
    Recv({ACCOUNTCLI_S2C_PVP_UNLOCK, 9, 1, 3, 1, 2, 3});
    // The three new values go after the first three, and entry 9 now points at position 3. Its old
    // two stay in the array unused, which keeps the range of unlock 2 where it was.
    EXPECT_EQ(6u, Pvp().values.size());
    EXPECT_EQ((std::vector<u32>{1, 2, 3}), Values(9));
    EXPECT_EQ((std::vector<u32>{7}), Values(2));
    EXPECT_EQ((AccountCliBits{1u << 2 | 1u << 9}), Pvp().bits);
}

TEST_F(AccountCliUnlockTest, RemoveOnlyWhatIsHeld) {
    Recv({ACCOUNTCLI_S2C_PVP_UNLOCK, 33, 1, 1, 5});
    // 34 is a valid index in the same bit word as 33 but is not held, so neither the list nor the
    // UI hears of it.
    Recv({ACCOUNTCLI_S2C_PVP_UNLOCK_REMOVE, 34});
    EXPECT_EQ(Lines{}, UiLogTake());
    Recv({ACCOUNTCLI_S2C_PVP_UNLOCK_REMOVE, 33});
    EXPECT_EQ(Lines{fr_test::UiLogHead(UI_MSG_PVP_UNLOCK_REMOVED) + " {33}"}, UiLogTake());
    EXPECT_TRUE(Pvp().bits.empty() && Pvp().entries.empty());
}

TEST_F(AccountCliUnlockTest, CommitReplacesTheListWithTheTransfer) {
    Recv({ACCOUNTCLI_S2C_PVP_UNLOCK, 5, 1, 1, 50});
    // Holding an unlock is not enough: the flag is set by a commit, which tells that the whole
    // list has arrived.
    EXPECT_FALSE(AccountCliUnlockIsComplete());
    Recv({ACCOUNTCLI_S2C_PVP_UNLOCK_PENDING, 3, 1, 30});
    Recv({ACCOUNTCLI_S2C_PVP_UNLOCK_PENDING, 7, 2, 70, 71});
    EXPECT_EQ((std::vector<u32>{5}), Indices());  // nothing changes before the commit
    Recv({ACCOUNTCLI_S2C_PVP_UNLOCK_COMMIT});
    EXPECT_EQ(Lines{fr_test::UiLogHead(UI_MSG_PVP_UNLOCKS_COMMITTED)}, UiLogTake());
    // Bit 5 is gone: a commit replaces the held unlocks and does not merge with them.
    EXPECT_EQ((AccountCliBits{1u << 3 | 1u << 7}), Pvp().bits);
    EXPECT_EQ((std::vector<u32>{3, 7}), Indices());
    EXPECT_EQ((std::vector<u32>{70, 71}), Values(7));
    EXPECT_TRUE(AccountCliUnlockIsComplete());
    // An empty transfer empties the list; the flag stays.
    Recv({ACCOUNTCLI_S2C_PVP_UNLOCK_COMMIT});
    EXPECT_TRUE(Pvp().bits.empty() && Pvp().entries.empty() && Pvp().values.empty());
    EXPECT_TRUE(AccountCliUnlockIsComplete());
}

TEST_F(AccountCliUnlockTest, ATransferOutOfOrderIsSortedAndItsLastRepeatHolds) {
    Recv({ACCOUNTCLI_S2C_PVP_UNLOCK_PENDING, 300, 1, 1});
    Recv({ACCOUNTCLI_S2C_PVP_UNLOCK_PENDING, 12, 1, 2});
    // A repeat with another count: the values 3 and 4 must replace the single 1, not join it.
    Recv({ACCOUNTCLI_S2C_PVP_UNLOCK_PENDING, 300, 2, 3, 4});
    // Index 0 with no values is still an unlock, and it must sort to the front.
    Recv({ACCOUNTCLI_S2C_PVP_UNLOCK_PENDING, 0, 0});
    Recv({ACCOUNTCLI_S2C_PVP_UNLOCK_COMMIT});
    EXPECT_EQ((std::vector<u32>{0, 12, 300}), Indices());
    EXPECT_EQ((std::vector<u32>{3, 4}), Values(300));
    // Sorting moves the entries but must leave each one with its own range of values.
    EXPECT_EQ((std::vector<u32>{2}), Values(12));
    // Lookups by bisection find every one of them.
    Recv({ACCOUNTCLI_S2C_PVP_UNLOCK_REMOVE, 300});
    Recv({ACCOUNTCLI_S2C_PVP_UNLOCK_REMOVE, 0});
    EXPECT_EQ((Lines{fr_test::UiLogHead(UI_MSG_PVP_UNLOCKS_COMMITTED),
                     fr_test::UiLogHead(UI_MSG_PVP_UNLOCK_REMOVED) + " {300}",
                     fr_test::UiLogHead(UI_MSG_PVP_UNLOCK_REMOVED) + " {0}"}),
              UiLogTake());
    EXPECT_EQ((std::vector<u32>{12}), Indices());
}

TEST_F(AccountCliUnlockTest, DescribeTakesHeldValuesElseTheTableDefaults) {
    Recv({ACCOUNTCLI_S2C_PVP_UNLOCK, 20, 1, 2, 8, 9});
    // The stale text and the 99 show that the call writes both outputs.
    const wchar* text = u"stale";
    u32 value = 99;
    EXPECT_EQ(1u, AccountCliPvpUnlockDescribe(20, 0, &text, &value));
    EXPECT_EQ(std::u16string(u"Sundering"), text);
    EXPECT_EQ(15u, value);
    const ConstPvpUnlock* unlock = ConstItemPvpGetUnlock(21);
    ASSERT_NE(nullptr, unlock);
    // The item client's result is passed on, so a 0 from it must come back as 0.
    FakeItemCliDescribeGet().result = 0;
    EXPECT_EQ(0u, AccountCliPvpUnlockDescribe(21, 4, &text, &value));
    const auto& calls = FakeItemCliDescribeGet().calls;
    // Two calls for two descriptions: the silent unlock at the start asked for none.
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ((std::vector<u32>{8, 9}), calls[0].values);
    EXPECT_EQ(21u, calls[1].unlockIndex);
    EXPECT_EQ(4u, calls[1].flags);
    // Unlock 21 is not held, so the values handed to the item client are the defaults of its table
    // record.
    EXPECT_EQ(std::vector<u32>(unlock->defaultValues, unlock->defaultValues + unlock->defaultCount), calls[1].values);
}

TEST_F(AccountCliUnlockTest, ValuesOutOfRangeDropTheMessage) {
    Recv({ACCOUNTCLI_S2C_PVP_UNLOCK, 5, 1, 1, 50});
    Recv({ACCOUNTCLI_S2C_SKILL_UNLOCK, 5, 1});
    // A copy, not a reference, so that it keeps the state from before the bad records.
    const AccountCliUnlocks before = Context().unlocks;
    // The counts themselves are the first indices out of range, so a check written with <= in
    // place of < would show up here.
    const std::vector<std::vector<u32>> records = {
        {ACCOUNTCLI_S2C_PVP_UNLOCK_REMOVE, ITEM_PVP_UNLOCK_COUNT},
        {ACCOUNTCLI_S2C_PVP_UNLOCK, ITEM_PVP_UNLOCK_COUNT, 0, 1, 1},
        {ACCOUNTCLI_S2C_PVP_UNLOCK_PENDING, 0xFFFF, 1, 1},
        {ACCOUNTCLI_S2C_SKILL_UNLOCK_REMOVE, SKILLS},
        {ACCOUNTCLI_S2C_SKILL_UNLOCK, 0xFFFF, 0},
    };
    for (const std::vector<u32>& record : records) {
        // Throttling could hold back a repeat of the same line, and the check after it would then
        // miss the drop.
        LogThrottleFlush();  // one source line logs them all
        Logs().clear();
        Recv(record);
        EXPECT_TRUE(Logged("dropped")) << record[0];
    }
    EXPECT_EQ(Lines{}, UiLogTake());
    EXPECT_EQ(before.pvp.bits, Context().unlocks.pvp.bits);
    EXPECT_EQ(before.pvp.values, Context().unlocks.pvp.values);
    EXPECT_EQ(before.skillBits, Context().unlocks.skillBits);
    EXPECT_TRUE(Context().unlocks.pending.entries.empty());
}

TEST_F(AccountCliUnlockTest, AHeldUnlockWithoutValuesIsLoggedNotFatal) {
    // A state the messages cannot make; the lookups still must not assert.
    AccountCliBitSet(&Pvp().bits, 8);
    Recv({ACCOUNTCLI_S2C_PVP_UNLOCK_REMOVE, 8});
    EXPECT_TRUE(Logged("dropped"));
    const wchar* text = u"stale";
    u32 value = 3;
    // With the bit set but no entry, the description gives up before asking the item client. It
    // returns 0 and clears both outputs, so the caller is not left with the stale text.
    EXPECT_EQ(0u, AccountCliPvpUnlockDescribe(8, 0, &text, &value));
    EXPECT_EQ(nullptr, text);
    EXPECT_EQ(0u, value);
    EXPECT_TRUE(FakeItemCliDescribeGet().calls.empty());
    EXPECT_EQ(Lines{}, UiLogTake());
}

// A plain TEST, as the check fires before any client state is needed. The message path drops a bad
// index and logs it, but a direct call with one is a programming error and ends the process.
TEST(AccountCliUnlockDeathTest, DescribePastTheTableIsFatal) {
    EXPECT_DEATH(
        {
            const wchar* text;
            u32 value;
            AccountCliPvpUnlockDescribe(ITEM_PVP_UNLOCK_COUNT, 0, &text, &value);
        },
        "unlockIndex < ITEM_PVP_UNLOCK_COUNT");
}

}  // namespace
}  // namespace accountcli_test
