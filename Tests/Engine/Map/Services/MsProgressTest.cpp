/*
 * Checks how a stack of progress ranges turns shares of work into one rising fraction. Init pushes
 * the root range, Begin takes a share of the range on top and pushes it, and End pops it and
 * reports its end. The callback gathers the fractions in s_heard, which the tests share, so each
 * test that listens clears it first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Map/Services/MsProgress.h"

namespace {

std::vector<float> s_heard;

// The user value must come back exactly as given to MsProgressInit, here 77.
void Heard(u32 reserved, u32 user, float fraction) {
    EXPECT_EQ(reserved, 0u);
    EXPECT_EQ(user, 77u);
    s_heard.push_back(fraction);
}

// The top range, as the next Begin would split it.
MsProgressRange Top(const MsProgress& progress) {
    return progress.m_tasks[progress.m_tasks.Count() - 1];
}

TEST(MsProgressTest, SiblingsFollowOneAnotherAndReportAsTheyEnd) {
    s_heard.clear();
    MsProgress progress;
    MsProgressInit(&progress, Heard, 77);
    EXPECT_EQ(progress.m_tasks.Count(), 1u);
    MsProgressBegin(&progress, 0.5f);
    MsProgressEnd(&progress);
    MsProgressBegin(&progress, 0.5f);
    MsProgressEnd(&progress);
    EXPECT_EQ(s_heard, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(progress.reported, 1.0f);
    // Both ranges are popped, but the root from MsProgressInit stays.
    EXPECT_EQ(progress.m_tasks.Count(), 1u);
}

TEST(MsProgressTest, ANestedRangeLiesInsideItsParent) {
    s_heard.clear();
    MsProgress progress;
    MsProgressInit(&progress, Heard, 77);
    MsProgressBegin(&progress, 0.4f);
    MsProgressEnd(&progress);
    MsProgressBegin(&progress, 0.2f);  // 0.4 to 0.6
    MsProgressBegin(&progress, 0.5f);  // half of it
    // Half of the 0.2 share is 0.1, so the child runs from 0.4 to 0.5. Costs are fractions of the
    // parent, not of the whole.
    EXPECT_FLOAT_EQ(Top(progress).begin, 0.4f);
    EXPECT_FLOAT_EQ(Top(progress).end, 0.5f);
    MsProgressEnd(&progress);
    MsProgressBegin(&progress, 0.5f);  // the other half follows it
    EXPECT_FLOAT_EQ(Top(progress).begin, 0.5f);
    EXPECT_FLOAT_EQ(Top(progress).end, 0.6f);
    MsProgressEnd(&progress);
    MsProgressEnd(&progress);
    // One report for each End: 0.4, 0.5, 0.6 and 0.6 again, as the parent ends where its last
    // child did. Equal neighbours are therefore allowed below.
    ASSERT_EQ(s_heard.size(), 4u);
    for (size_t i = 1; i < s_heard.size(); ++i)
        EXPECT_LE(s_heard[i - 1], s_heard[i]);
    EXPECT_FLOAT_EQ(s_heard.back(), 0.6f);
}

// Shares of 1/n add up past their parent's end by rounding for some n; the
// parent's end must still never be heard below what its last child reported.
TEST(MsProgressTest, RoundedSharesNeverReportBackwards) {
    for (u32 outer = 1; outer <= 24; ++outer) {
        for (u32 inner = 1; inner <= 64; ++inner) {
            s_heard.clear();
            MsProgress progress;
            MsProgressInit(&progress, Heard, 77);
            for (u32 i = 0; i < outer; ++i) {
                MsProgressBegin(&progress, 1.0f / (float)outer);
                // The share of 0.9 leaves a gap that the End of the outer range has to close.
                MsProgressBegin(&progress, 0.9f);
                for (u32 k = 0; k < inner; ++k) {
                    MsProgressBegin(&progress, 1.0f / (float)inner);
                    MsProgressEnd(&progress);
                }
                MsProgressEnd(&progress);
                MsProgressEnd(&progress);
            }
            for (size_t i = 1; i < s_heard.size(); ++i)
                ASSERT_LE(s_heard[i - 1], s_heard[i]) << outer << " shares of " << inner << ", report " << i;
            // Compared exactly: the last report must be 1.0 itself, even where the shares of 1/n
            // don't add up to it.
            ASSERT_EQ(s_heard.back(), 1.0f) << outer << " shares of " << inner;
        }
    }
}

TEST(MsProgressTest, WithoutACallbackNothingIsReported) {
    MsProgress progress;
    MsProgressInit(&progress, nullptr, 0);
    MsProgressBegin(&progress, 1.0f);
    MsProgressEnd(&progress);
    EXPECT_FLOAT_EQ(progress.current, 1.0f);
    // The position still advances without a listener, but reported stays at its start value.
    EXPECT_FLOAT_EQ(progress.reported, 0.0f);
}

TEST(MsProgressDeathTest, CallerMistakesAreFatal) {
    MsProgress progress;
    // Begin needs the root range, so it is fatal before MsProgressInit.
    EXPECT_DEATH(MsProgressBegin(&progress, 0.5f), "m_tasks.Count\\(\\)");
    MsProgressInit(&progress, nullptr, 0);
    EXPECT_DEATH(MsProgressBegin(&progress, 1.5f), "cost <= 1.0f");
    // The root range is not the caller's to end: an End without its Begin is fatal.
    EXPECT_DEATH(MsProgressEnd(&progress), "m_tasks.Count\\(\\) > 1");
}

}  // namespace
