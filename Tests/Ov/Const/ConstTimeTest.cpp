// Date, clock, duration and elapsed-time texts: the text id and the
// parameters handed to the text engine (the fake writes each as [kind:value]).
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>

#include "Base/Os/OsSys.h"
#include "Fakes/FakeText.h"
#include "Ov/Const/Const.h"

namespace {

std::u16string U16(const std::string& text) {
    // Widens byte by byte, which is right for the ASCII digits and brackets used here.
    return std::u16string(text.begin(), text.end());
}

// The fake's coded form of a text id with its parameters.
std::u16string Coded(u32 textId, const std::string& params = "") {
    // The unit 0x100 comes first, then the id in decimal and the parameters: Coded(31896,
    // "[8:00][9:00]") is that unit followed by 31896[8:00][9:00].
    return u"\x100" + U16(std::to_string(textId) + params);
}

std::string Nested(u32 textId) {
    return "~" + std::to_string(textId);  // "~" stands for the nested text's first unit
}

// Coded() with every nested text's marker turned into the fake's first unit.
std::u16string Expect(u32 textId, const std::string& params) {
    // Every '~' is replaced, so the parameters must not contain one for any other purpose.
    std::u16string text = Coded(textId, params);
    for (char16_t& c : text) {
        if (c == u'~')
            c = u'\x100';
    }
    return text;
}

// The date is fixed, so the tests do not depend on the day they run.
u64 UtcTime(u32 hour, u32 minute) {
    OsTimeDesc desc = {2024, 3, 9, 0, hour, minute, 30};
    return OsDescToFileTime(desc);
}

// The fake is reset before each test and the text buffers are released after it, so no test sees
// texts left by another.
class ConstTime : public testing::Test {
protected:
    void SetUp() override { FakeTextReset(); }
    void TearDown() override { TextReleaseBuffers(); }
};

TEST_F(ConstTime, ClockForms) {
    // Hour 0 shows as 12 on the 12-hour clock, and 13 as 1, or 01 with two digits. Minutes have
    // two digits in each case. The half-day text is passed even in 24-hour form: 1632 before noon,
    // 1633 from 12 on.
    const struct {
        u32 hour, minute, flags;
        std::u16string text;
    } cases[] = {
        {0, 0, CONST_CLOCK_AM_PM, Expect(1634, "[7:12][8:00][12:" + Nested(1632) + "]")},
        {13, 5, 0, Expect(100275, "[7:1][8:05][12:" + Nested(1633) + "]")},
        {13, 5, CONST_CLOCK_TWO_DIGITS, Expect(100275, "[7:01][8:05][12:" + Nested(1633) + "]")},
        {13, 5, CONST_CLOCK_24, Expect(100275, "[7:13][8:05][12:" + Nested(1633) + "]")},
        {12, 59, CONST_CLOCK_AM_PM, Expect(1634, "[7:12][8:59][12:" + Nested(1633) + "]")},
        {11, 7, CONST_CLOCK_24 | CONST_CLOCK_TWO_DIGITS, Expect(100275, "[7:11][8:07][12:" + Nested(1632) + "]")},
        {0, 30, CONST_CLOCK_24 | CONST_CLOCK_TWO_DIGITS, Expect(100275, "[7:00][8:30][12:" + Nested(1632) + "]")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute << " flags " << c.flags);
        // The UTC flag keeps the result independent of the machine's time zone.
        EXPECT_EQ(ConstTimeFormatClock(UtcTime(c.hour, c.minute), c.flags | CONST_CLOCK_UTC), c.text);
    }
}

// Without the UTC flag the clock shows the local hour.
TEST_F(ConstTime, ClockUsesLocalTimeByDefault) {
    const u64 time = UtcTime(13, 5);
    OsTimeDesc local;
    OsTimeToLocalDesc(time, &local);
    // The minute is taken from the local time too, as some zones are not whole hours away from
    // UTC.
    const std::string minute = (local.minute < 10 ? "0" : "") + std::to_string(local.minute);
    EXPECT_EQ(ConstTimeFormatClock(time, CONST_CLOCK_24),
              Expect(100275, "[7:" + std::to_string(local.hour) + "][8:" + minute + "][12:" +
                                 Nested(local.hour < 12 ? 1632 : 1633) + "]"));
}

TEST_F(ConstTime, Durations) {
    // Below 3600 seconds the text has no hour parameter. Hours are not turned into days: 360000 /
    // 3600 = 100.
    const struct {
        u32 seconds;
        std::u16string text;
    } cases[] = {
        {0, Expect(31896, "[8:00][9:00]")},
        {3599, Expect(31896, "[8:59][9:59]")},
        {3600, Expect(31895, "[7:01][8:00][9:00]")},
        {3661, Expect(31895, "[7:01][8:01][9:01]")},
        {360000, Expect(31895, "[7:100][8:00][9:00]")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConstTimeFormatDuration(c.seconds), c.text) << c.seconds;
}

TEST_F(ConstTime, ElapsedTakesTheLargestUnitThatFits) {
    // Counts are cut off, not rounded: 3599 seconds are 59 minutes. A time equal to a unit's
    // length already uses that unit, so 60 gives 1 minute.
    const struct {
        u32 seconds, count, unitText;
    } cases[] = {
        {0, 0, 1636},       {59, 59, 1636},      {60, 1, 1637},       {3599, 59, 1637},
        {7200, 2, 1638},    {86400, 1, 1639},    {604800, 1, 1640},   {2629744, 1, 1641},
        {31556926, 1, 1642},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConstTimeFormatElapsed(c.seconds),
                  Expect(1635, "[1:" + std::to_string(c.count) + "][10:" + Nested(c.unitText) + "]"))
            << c.seconds;
    }
    // 3725 is 1 hour, 2 minutes and 5 seconds; the seconds are dropped.
    EXPECT_EQ(ConstTimeFormatHoursMinutes(3725), Expect(59835, "[1:1][10:" + Nested(1638) + "][2:2][11:" +
                                                                   Nested(1637) + "]"));
}

TEST_F(ConstTime, DatesAndMonthNames) {
    const u64 time = UtcTime(12, 0);
    // Even at noon UTC the local date can be the next day, so day, month and weekday are read from
    // the local time.
    OsTimeDesc local;
    OsTimeToLocalDesc(time, &local);
    // Weekdays count from 0 and months from 1, so month 1 is text 1605 + 1 = 1606.
    EXPECT_EQ(ConstTimeFormatDate(time),
              Expect(1631, "[10:" + Nested(1592 + local.dayOfWeek) + "][2:" + std::to_string(local.day) + "][12:" +
                               Nested(1605 + local.month) + "][4:" + std::to_string(local.year) + "]"));
    const std::string numeric =
        "[2:" + std::to_string(local.day) + "][3:" + std::to_string(local.month) + "][4:2024]";
    // The flag picks the text, and with it the order of the parts; the parameters stay the same.
    EXPECT_EQ(ConstTimeFormatDateNumeric(time, true), Expect(1630, numeric));
    EXPECT_EQ(ConstTimeFormatDateNumeric(time, false), Expect(61774, numeric));

    EXPECT_EQ(ConstTimeGetMonthName(1, false), 1606u);
    EXPECT_EQ(ConstTimeGetMonthName(12, false), 1617u);
    EXPECT_EQ(ConstTimeGetMonthName(1, true), 1618u);
    EXPECT_EQ(ConstTimeGetMonthName(12, true), 1629u);
}

TEST(ConstTimeDeathTest, BadArgumentsStopWithTheirAssertion) {
    const struct {
        std::function<void()> call;
        const char* text;
    } cases[] = {
        {[] { ConstTimeGetMonthName(0, false); }, "month"},
        {[] { ConstTimeGetMonthName(13, true); }, "month < arrsize(s_monthStr)"},
        {[] { ConstTimeFormatUnits(7, 1); }, "simpleElapsedDesc.timeUnit < arrsize(s_unitStrs)"},
        {[] { ConstTimeFormatClock(0, CONST_CLOCK_24 | CONST_CLOCK_AM_PM); }, "!showAmPm || !use24"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Puts a backslash before brackets, dots and bars, so that the text matches literally.
        // Without it the || would split the pattern into alternatives.
        const std::string pattern = std::regex_replace(c.text, std::regex(R"([().|])"), R"(\$&)");
        EXPECT_DEATH(c.call(), pattern);
    }
}

}  // namespace
