// The account client's features, promotions, texts and reset, driven through
// its message handlers on a clock the test sets.
#include "AccountCliFixture.h"

#include "Engine/Frame/FrUiMsgLog.h"
#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/Const/Const.h"

namespace accountcli_test {
namespace {

using Lines = std::vector<std::string>;
using AccountCliFeatureTest = AccountCliFixture;
using AccountCliPromotionTest = AccountCliFixture;

// A feature record carries an id, a count and the number used. The UI message repeats these three
// words as received, while the stored list is kept in id order.
TEST_F(AccountCliFeatureTest, UpdatesKeepIdsSortedAndReplaceTheirEntry) {
    Recv({ACCOUNTCLI_S2C_FEATURE, 9, 5, 1});
    Recv({ACCOUNTCLI_S2C_FEATURE, 3, 2, 0});
    // Four used of a count of one must leave 0. An unclamped unsigned 1 - 4 would wrap to a huge
    // number.
    Recv({ACCOUNTCLI_S2C_FEATURE, 7, 1, 4});  // used > count
    // The second record for id 3 overwrites {2, 0}, so four messages leave three entries.
    Recv({ACCOUNTCLI_S2C_FEATURE, 3, 6, 2});
    EXPECT_EQ((Lines{fr_test::UiLogHead(UI_MSG_ACCOUNT_FEATURE) + " {9, 5, 1}",
                     fr_test::UiLogHead(UI_MSG_ACCOUNT_FEATURE) + " {3, 2, 0}",
                     fr_test::UiLogHead(UI_MSG_ACCOUNT_FEATURE) + " {7, 1, 4}",
                     fr_test::UiLogHead(UI_MSG_ACCOUNT_FEATURE) + " {3, 6, 2}"}),
              UiLogTake());
    std::vector<i32> ids;
    for (const AccountCliFeature& feature : Context().features)
        ids.push_back(feature.id);
    EXPECT_EQ((std::vector<i32>{3, 7, 9}), ids);
    struct Case {
        u32 feature, count, remaining;
    };
    // Remaining is count less used: 6 - 2 = 4 for id 3 and 5 - 1 = 4 for id 9. Id 4 falls between
    // held ids and 65535 past the last, so both ways of missing in the sorted list must give 0.
    for (const Case& c : {Case{3, 6, 4}, Case{7, 1, 0}, Case{9, 5, 4}, Case{4, 0, 0}, Case{65535, 0, 0}}) {
        EXPECT_EQ(c.count, AccountCliFeatureGetCount(c.feature)) << c.feature;
        EXPECT_EQ(c.remaining, AccountCliFeatureGetRemaining(c.feature)) << c.feature;
    }
}

TEST_F(AccountCliPromotionTest, StartMarksThePassedThresholds) {
    struct Case {
        u32 duration, remaining;
        u32 warned;
        const char* payload;  // of UI_MSG_PROMOTION_STARTED
    };
    // The bits follow the smaller of duration and seconds left. 480 s left of 3600 has passed
    // 2700, 1800 and 600 s, which gives 0x07; with a duration of 100 one more threshold is behind,
    // which gives 0x0F. In the payload the second word is that smaller number, the third the
    // seconds left, and the fourth the clock time of the end.
    const Case cases[] = {
        {3600, 480, 0x07, "{4, 480, 480, 800000480}"},  // 8 minutes: 45, 30, 10 passed
        {3600, 3000, 0x00, "{4, 3000, 3000, 800003000}"}, {3600, 2000, 0x01, "{4, 2000, 2000, 800002000}"},
        {100, 480, 0x0F, "{4, 100, 480, 800000480}"},  // the display ends first
        {3600, 20, 0x3F, "{4, 20, 20, 800000020}"},       {3600, 0, 0x3F, "{4, 0, 0, 800000000}"},
    };
    for (const Case& c : cases) {
        Recv({ACCOUNTCLI_S2C_PROMOTION_START, 4, c.duration, c.remaining});
        // Promotion 4 is started again in each round, so the list must stay at one entry. Its
        // marks are worked out afresh: the second case goes from 0x07 back to 0x00.
        ASSERT_EQ(1u, Context().promotions.size());
        EXPECT_EQ(c.warned, Context().promotions[0].warned) << c.remaining;
        EXPECT_EQ(Lines{fr_test::UiLogHead(UI_MSG_PROMOTION_STARTED) + " " + c.payload}, UiLogTake());
    }
    EXPECT_EQ(4u, AccountCliGetPromotion());
}

TEST_F(AccountCliPromotionTest, AStartThatIsNotFirstIsSilentButMarksItsThresholds) {
    Recv({ACCOUNTCLI_S2C_PROMOTION_START, 1, 3600, 3600});
    UiLogTake();
    // Not first: the seconds left are limited to its duration.
    Recv({ACCOUNTCLI_S2C_PROMOTION_START, 2, 500, 5000});
    // 1000 s left is under 2700 and 1800 but not under 600, hence 0x03 below.
    Recv({ACCOUNTCLI_S2C_PROMOTION_START, 3, 3600, 1000});
    EXPECT_EQ(Lines{}, UiLogTake());
    ASSERT_EQ(3u, Context().promotions.size());
    // The lesser of 500 and 5000 counts, and 500 s is past the first three thresholds. Taking the
    // 5000 would mark none.
    EXPECT_EQ(0x07u, Context().promotions[1].warned);
    EXPECT_EQ(0x03u, Context().promotions[2].warned);
    // The current promotion is the first in the list, even though the two behind it have less time
    // to show.
    EXPECT_EQ(1u, AccountCliGetPromotion());
    // A restart keeps the entry's place in the list.
    Recv({ACCOUNTCLI_S2C_PROMOTION_START, 2, 3600, 3600});
    EXPECT_EQ(2u, Context().promotions[1].id);
    // The restart also clears the old 0x07, so the thresholds can be announced again over the new
    // 3600 s.
    EXPECT_EQ(0u, Context().promotions[1].warned);
}

TEST_F(AccountCliPromotionTest, UpdatesAnnounceEachCrossedThresholdOnce) {
    Recv({ACCOUNTCLI_S2C_PROMOTION_START, 5, 3600, 3600});
    UiLogTake();
    // 2600 s of the display are left, just under the 2700 s threshold, so the next update has one
    // warning to send.
    SetNow(START + 1000);
    // Longer than the display: duration and display end stay.
    Recv({ACCOUNTCLI_S2C_PROMOTION_UPDATE, 5, 9000});
    EXPECT_EQ(3600u, Context().promotions[0].duration);
    EXPECT_EQ(START + 3600, Context().promotions[0].displayEnd);
    EXPECT_EQ(Lines{fr_test::UiLogHead(UI_MSG_PROMOTION_WARNING) + " {5, 2600, 0}"}, UiLogTake());
    // The threshold's bit in warned is already set, so the same update at the same time sends
    // nothing.
    Recv({ACCOUNTCLI_S2C_PROMOTION_UPDATE, 5, 9000});
    EXPECT_EQ(Lines{}, UiLogTake());
    // With 500 s left, both the 1800 s and the 600 s thresholds have been crossed since the last
    // update. Each gets its own message, and both carry the 500 s really left, not the threshold.
    SetNow(START + 3100);
    Recv({ACCOUNTCLI_S2C_PROMOTION_UPDATE, 5, 3600});
    EXPECT_EQ((Lines{fr_test::UiLogHead(UI_MSG_PROMOTION_WARNING) + " {5, 500, 0}",
                     fr_test::UiLogHead(UI_MSG_PROMOTION_WARNING) + " {5, 500, 0}"}),
              UiLogTake());
    // Shorter than the display: the countdown follows it.
    Recv({ACCOUNTCLI_S2C_PROMOTION_UPDATE, 5, 45});
    EXPECT_EQ(45u, Context().promotions[0].duration);
    // The clock stands at START + 3100, so 45 s more end the display at START + 3145.
    EXPECT_EQ(START + 3145, Context().promotions[0].displayEnd);
    EXPECT_EQ((Lines{fr_test::UiLogHead(UI_MSG_PROMOTION_WARNING) + " {5, 45, 0}",
                     fr_test::UiLogHead(UI_MSG_PROMOTION_WARNING) + " {5, 45, 0}"}),
              UiLogTake());
    // One bit for each warning sent: one, then two, then two more make the five low bits.
    EXPECT_EQ(0x1Fu, Context().promotions[0].warned);
    // Not in the list: nothing.
    Recv({ACCOUNTCLI_S2C_PROMOTION_UPDATE, 6, 10});
    EXPECT_EQ(Lines{}, UiLogTake());
}

TEST_F(AccountCliPromotionTest, EndingTheFirstRearmsTheNext) {
    Recv({ACCOUNTCLI_S2C_PROMOTION_START, 1, 3600, 3600});
    // Promotion 2 ends at START + 7200 but is shown for 1200 s at most.
    Recv({ACCOUNTCLI_S2C_PROMOTION_START, 2, 1200, 7200});
    UiLogTake();
    Recv({ACCOUNTCLI_S2C_PROMOTION_END, 3});  // not in the list
    EXPECT_EQ(Lines{}, UiLogTake());
    SetNow(START + 100);
    Recv({ACCOUNTCLI_S2C_PROMOTION_END, 1});
    EXPECT_EQ((Lines{fr_test::UiLogHead(UI_MSG_PROMOTION_ENDED) + " {1}",
                     fr_test::UiLogHead(UI_MSG_PROMOTION_STARTED) + " {2, 1200, 7100, 800007200}"}),
              UiLogTake());
    // The display period starts when the promotion's turn comes, not when it was received: START +
    // 100 + 1200. Its real end stays at START + 7200, which leaves 7100 s.
    EXPECT_EQ(START + 1300, Context().promotions[0].displayEnd);
    EXPECT_EQ(2u, AccountCliGetPromotion());
    Recv({ACCOUNTCLI_S2C_PROMOTION_END, 2});
    EXPECT_EQ(Lines{fr_test::UiLogHead(UI_MSG_PROMOTION_ENDED) + " {2}"}, UiLogTake());
    // ACCOUNT_PROMOTIONS is the answer for an empty list, so callers must compare with it before
    // using the result as an id.
    EXPECT_EQ(ACCOUNT_PROMOTIONS, AccountCliGetPromotion());
}

TEST_F(AccountCliPromotionTest, ANextPromotionWhoseEndHasPassedShowsNothingLeft) {
    Recv({ACCOUNTCLI_S2C_PROMOTION_START, 1, 3600, 3600});
    Recv({ACCOUNTCLI_S2C_PROMOTION_START, 2, 60, 60});
    UiLogTake();
    // Promotion 2 ended at START + 60, 440 s ago. The seconds left must come out as 0 and not as a
    // wrapped unsigned difference, while the duration of 60 is still reported.
    SetNow(START + 500);
    Recv({ACCOUNTCLI_S2C_PROMOTION_END, 1});
    EXPECT_EQ((Lines{fr_test::UiLogHead(UI_MSG_PROMOTION_ENDED) + " {1}",
                     fr_test::UiLogHead(UI_MSG_PROMOTION_STARTED) + " {2, 60, 0, 800000060}"}),
              UiLogTake());
}

TEST_F(AccountCliPromotionTest, PromotionIdsOutOfRangeAreDropped) {
    for (const std::vector<u32>& record : std::vector<std::vector<u32>>{{ACCOUNTCLI_S2C_PROMOTION_START, 10, 60, 60},
                                                                         {ACCOUNTCLI_S2C_PROMOTION_UPDATE, 255, 60},
                                                                         {ACCOUNTCLI_S2C_PROMOTION_END, 10}}) {
        // Without this, the line logged for an earlier record would satisfy the check for the next
        // one.
        Logs().clear();
        Recv(record);
        EXPECT_TRUE(Logged("dropped")) << record[0];
    }
    EXPECT_EQ(Lines{}, UiLogTake());
    EXPECT_TRUE(Context().promotions.empty());
    EXPECT_EQ(ACCOUNT_PROMOTIONS, AccountCliGetPromotion());
}

TEST_F(AccountCliFeatureTest, TextIsBroadcastAsItCame) {
    // The record is the message id and 61 words of text. The vector starts as zeros, so whatever
    // the text does not fill ends the string.
    std::vector<u32> record(1 + 61);
    record[0] = ACCOUNTCLI_S2C_TEXT;
    const std::u16string text = u"Double experience weekend";
    // Two characters share a word, so these 25 take up twelve and a half of the 61 words.
    std::copy(text.begin(), text.end(), (char16_t*)(record.data() + 1));
    Recv(record);
    EXPECT_EQ(Lines{fr_test::UiLogHead(UI_MSG_ACCOUNT_TEXT) + " \"Double experience weekend\""}, UiLogTake());
}

TEST_F(AccountCliFeatureTest, ResetKeepsOnlyTemplatesAndCommittedUnlocks) {
    Recv({ACCOUNTCLI_S2C_FEATURE, 3, 2, 0});
    Recv({ACCOUNTCLI_S2C_PROMOTION_START, 1, 3600, 3600});
    Recv({ACCOUNTCLI_S2C_SKILL_UNLOCK, 12, 1});
    Recv({ACCOUNTCLI_S2C_PVP_UNLOCK, 4, 1, 1, 77});
    // This goes to the pending transfer only; unlock 6 is not held until a commit.
    Recv({ACCOUNTCLI_S2C_PVP_UNLOCK_PENDING, 6, 1, 5});
    AccountCliReset();
    EXPECT_EQ(0u, AccountCliFeatureGetCount(3));
    EXPECT_EQ(ACCOUNT_PROMOTIONS, AccountCliGetPromotion());
    EXPECT_TRUE(Context().unlocks.pending.entries.empty() && Context().unlocks.pending.bits.empty());
    EXPECT_EQ((AccountCliBits{1u << 12}), Context().unlocks.skillBits);
    EXPECT_EQ((AccountCliBits{1u << 4}), Context().unlocks.pvp.bits);
    // The transfer that was under way is gone: a commit leaves nothing.
    Recv({ACCOUNTCLI_S2C_PVP_UNLOCK_COMMIT});
    // The commit replaces the held list with the pending one, now empty, so even unlock 4, which
    // outlived the reset, goes. Had the reset kept the transfer, bit 6 would be set here.
    EXPECT_TRUE(Context().unlocks.pvp.bits.empty());
}

}  // namespace
}  // namespace accountcli_test
