// The connection status icon's figures: the light a ping gives, when the
// download icon shows, and the tip's texts with their numbers; the clock's
// forms of the time.
#include <gtest/gtest.h>

#include <string>

#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Text/Text.h"
#include "Ov/Ui/Frames/UiFrames.h"
#include "Ov/Ui/UiClock.h"
#include "TestContext.h"

namespace {

// Runs tables of figures through the status icon's and the clock's functions and compares what
// comes back. The expected tips are put together with TextFormat and TextFromId from the same text
// ids, so the tests fix which texts and numbers appear, not their wording. The tip test runs
// between the start and the stop of a TestContext; the other tests do without one.
TEST(UiDnStat, PingGivesTheLight) {
    const struct {
        // The last ping sets the light: 249 still gives 0, 250 to 749 give 1, and 750 gives 2 even
        // with an average of 0. The average counts only when the last ping is 0, to tell a sample
        // of 0 from no sample.
        u32 last, average, state;
    } cases[] = {
        {0, 0, 3},      // no ping: no light
        {0, 120, 0},    // a sample came in, the last one read 0
        {249, 300, 0},  {250, 100, 1}, {749, 749, 1}, {750, 0, 2}, {5000, 5000, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UiDnStatStateFromPing(c.last, c.average), c.state) << c.last << " " << c.average;
}

TEST(UiDnStat, DownloadIconShowsWhileDataComes) {
    const struct {
        bool enabled, rateChanged;
        float idle;
        bool pending, shown;
    } cases[] = {
        {true, true, 10, false, true},    // the rate moved
        {true, false, 3, false, true},    // within 3 s of the last change
        {true, false, 3.01f, false, false},
        {true, false, 60, true, true},    // waiting files keep it
        {false, true, 0, true, false},    // not while a map loads
    };
    for (const auto& c : cases)
        EXPECT_EQ(UiDnStatDownloadShown(c.enabled, c.rateChanged, c.idle, c.pending), c.shown) << c.idle;
}

TEST(UiDnStat, TipHoldsTheFiguresThatAreKnown) {
    TestContext context(0);
    auto tip = [](u32 last, u32 average, const wchar* address, u32 rate) {
        TGrowArray<wchar> text;
        UiDnStatBuildTip(60, last, average, address, rate, &text);
        return std::u16string(text.Ptr());
    };
    const std::u16string perf = TextFormat(47357, TEXT_PARAM_NUM1, 60, TEXT_PARAM_END);
    // Each further part of the tip is set off from the one before by text 2, twice.
    const std::u16string gap = std::u16string(TextFromId(2)) + TextFromId(2);
    EXPECT_EQ(tip(0, 0, nullptr, 0), perf);
    EXPECT_EQ(tip(120, 80, nullptr, 0),
              perf + gap + TextFormat(47339, TEXT_PARAM_NUM1, 120, TEXT_PARAM_NUM2, 80, TEXT_PARAM_END));
    EXPECT_EQ(tip(0, 0, u"127.0.0.1", 0),
              perf + gap + TextFormat(47338, TEXT_PARAM_STR1, u"127.0.0.1", TEXT_PARAM_END));
    // One below 1000 * 1024: divided by 1024 and cut, not rounded, it stays at 999 in the smaller
    // unit.
    EXPECT_EQ(tip(0, 0, nullptr, 1023999), perf + gap + TextFormat(47336, TEXT_PARAM_NUM1, 999, TEXT_PARAM_END));
    // 1536000 / 1024 is 1500, shown in the larger unit as 1 and 5 tenths.
    EXPECT_EQ(tip(0, 0, nullptr, 1536000),
              perf + gap + TextFormat(47337, TEXT_PARAM_NUM1, 1, TEXT_PARAM_NUM2, 5, TEXT_PARAM_END));
    context.Stop();
}

TEST(UiClock, TimeInTheLocalesForm) {
    const struct {
        u32 hour, minute, flags;
        const wchar* shown;
    } cases[] = {
        {7, 5, TIME_FORMAT_24_HOUR | TIME_FORMAT_TWO_DIGIT_HOUR, u"07:05"},
        {7, 5, TIME_FORMAT_24_HOUR, u"7:05"},
        {23, 59, TIME_FORMAT_24_HOUR, u"23:59"},
        {0, 30, TIME_FORMAT_AM_PM, u"12:30 AM"},
        {12, 0, TIME_FORMAT_AM_PM, u"12:00 PM"},
        {15, 45, TIME_FORMAT_AM_PM | TIME_FORMAT_TWO_DIGIT_HOUR, u"03:45 PM"},
        {15, 45, 0, u"3:45"},
        {15, 45, TIME_FORMAT_24_HOUR | UI_CLOCK_SERVER_TIME, u"15:45"},
    };
    // Hour 0 and hour 12 both show as 12 on the 12-hour clock; with no flags 15 becomes 3 without
    // AM or PM, and the server time flag leaves the text alone.
    for (const auto& c : cases) {
        OsTimeDesc time = {2026, 12, 14, 1, c.hour, c.minute, 0};
        wchar shown[UI_CLOCK_CHARS];
        UiClockFormat(time, c.flags, shown, UI_CLOCK_CHARS);
        EXPECT_EQ(std::u16string(shown), std::u16string(c.shown)) << c.hour << " " << c.flags;
    }
}

}  // namespace
