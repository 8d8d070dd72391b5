// Coded texts of dates, clock times, durations and elapsed times; the wording
// and the order of the parts are the text data's.
#include <iterator>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/Const.h"

namespace {

// Turns file times and second counts into coded strings. Each formatter splits its input into
// calendar fields or units, then hands them to TextFormat under a text id that decides the layout.
// Names go in as coded texts, plain numbers as numeric parameters, and numbers that need a fixed
// width are printed first and passed as strings.
constexpr u32 s_dayStr[] = {1592, 1593, 1594, 1595, 1596, 1597, 1598};
// Months count from 1, so slot 0 is a filler that lets the month index the table directly.
constexpr u32 s_monthStr[] = {CONST_TEXT_ID_NONE, 1606, 1607, 1608, 1609, 1610, 1611,
                              1612,               1613, 1614, 1615, 1616, 1617};
// Must stay as long as s_monthStr, because CheckMonth measures only that one.
constexpr u32 s_monthStrB[] = {CONST_TEXT_ID_NONE, 1618, 1619, 1620, 1621, 1622, 1623,
                               1624,               1625, 1626, 1627, 1628, 1629};
constexpr u32 s_unitStrs[] = {1636, 1637, 1638, 1639, 1640, 1641, 1642};
// The unit indexes s_unitStrs directly, so a unit added after the year must bring its text or the
// build stops.
static_assert(std::size(s_unitStrs) == TIME_UNIT_YEAR + 1);

enum : u32 {
    TEXT_DATE = 1631,
    TEXT_DATE_NUMERIC = 1630,
    TEXT_DATE_NUMERIC_B = 61774,
    TEXT_DURATION_MINUTES = 31896,
    TEXT_DURATION_HOURS = 31895,
    TEXT_UNITS = 1635,
    TEXT_HOURS_MINUTES = 59835,
    TEXT_HOURS = 1638,
    TEXT_MINUTES = 1637,
    TEXT_CLOCK_AM_PM = 1634,
    TEXT_CLOCK = 100275,
    TEXT_AM = 1632,
    TEXT_PM = 1633,
};

constexpr u32 SECONDS_PER_HOUR = 3600;
constexpr u32 SECONDS_PER_MINUTE = 60;

// A number as the texts show it: "%u", or "%02u" for two digits.
struct Number {
    // Room for the largest u32, 4294967295, which is ten digits and the terminator.
    wchar text[12];
    Number(u32 value, bool twoDigits) {
        StrPrintf(text, (unsigned)std::size(text), twoDigits ? u"%02u" : u"%u", value);
    }
};

// Month 0 has a slot but no name, so it needs a check apart from the upper bound.
void CheckMonth(u32 month) {
    ASSERTMSG(month, "month");
    ASSERTMSG(month < std::size(s_monthStr), "month < arrsize(s_monthStr)");
}

}  // namespace

u32 ConstTimeGetMonthName(u32 month, bool flag) {
    CheckMonth(month);
    return flag ? s_monthStrB[month] : s_monthStr[month];
}

const wchar* ConstTimeFormatDate(u64 fileTime) {
    OsTimeDesc desc;
    OsTimeToLocalDesc(fileTime, &desc);
    CheckMonth(desc.month);
    ASSERTMSG(desc.dayOfWeek < std::size(s_dayStr), "dayOfWeek < arrsize(s_dayStr)");
    return TextFormat(TEXT_DATE, TEXT_PARAM_CODED1, TextFromId(s_dayStr[desc.dayOfWeek]), TEXT_PARAM_NUM2, desc.day,
                      TEXT_PARAM_CODED3, TextFromId(s_monthStr[desc.month]), TEXT_PARAM_NUM4, desc.year,
                      TEXT_PARAM_END);
}

const wchar* ConstTimeFormatDateNumeric(u64 fileTime, bool flag) {
    OsTimeDesc desc;
    OsTimeToLocalDesc(fileTime, &desc);
    return TextFormat(flag ? TEXT_DATE_NUMERIC : TEXT_DATE_NUMERIC_B, TEXT_PARAM_NUM2, desc.day, TEXT_PARAM_NUM3,
                      desc.month, TEXT_PARAM_NUM4, desc.year, TEXT_PARAM_END);
}

// The parts come from remainders: 3725 seconds give 3725 % 3600 / 60 = 2 minutes, 3725 % 60 = 5
// seconds and 3725 / 3600 = 1 hour, passed as "01", "02" and "05".
const wchar* ConstTimeFormatDuration(u32 seconds) {
    const Number minutes(seconds % SECONDS_PER_HOUR / SECONDS_PER_MINUTE, true);
    const Number secs(seconds % SECONDS_PER_MINUTE, true);
    if (seconds < SECONDS_PER_HOUR) {
        // Minutes and seconds keep parameters 2 and 3 here too, and parameter 1, the hours, is
        // left out.
        return TextFormat(TEXT_DURATION_MINUTES, TEXT_PARAM_STR2, minutes.text, TEXT_PARAM_STR3, secs.text,
                          TEXT_PARAM_END);
    }
    // Hours never roll over into days. Two digits is a minimum width, so 360000 seconds give
    // "100".
    const Number hours(seconds / SECONDS_PER_HOUR, true);
    return TextFormat(TEXT_DURATION_HOURS, TEXT_PARAM_STR1, hours.text, TEXT_PARAM_STR2, minutes.text, TEXT_PARAM_STR3,
                      secs.text, TEXT_PARAM_END);
}

const wchar* ConstTimeFormatUnits(u32 unit, u32 count) {
    ASSERTMSG(unit < std::size(s_unitStrs), "simpleElapsedDesc.timeUnit < arrsize(s_unitStrs)");
    return TextFormat(TEXT_UNITS, TEXT_PARAM_NUM1, count, TEXT_PARAM_CODED1, TextFromId(s_unitStrs[unit]),
                      TEXT_PARAM_END);
}

const wchar* ConstTimeFormatElapsed(u32 seconds) {
    TimeDuration duration;
    TimeSplitDuration(seconds, &duration);
    return ConstTimeFormatUnits(duration.unit, duration.count);
}

// Leftover seconds are dropped: 7500 gives 2 hours and 5 minutes.
const wchar* ConstTimeFormatHoursMinutes(u32 seconds) {
    return TextFormat(TEXT_HOURS_MINUTES, TEXT_PARAM_NUM1, seconds / SECONDS_PER_HOUR, TEXT_PARAM_CODED1,
                      TextFromId(TEXT_HOURS), TEXT_PARAM_NUM2, seconds % SECONDS_PER_HOUR / SECONDS_PER_MINUTE,
                      TEXT_PARAM_CODED2, TextFromId(TEXT_MINUTES), TEXT_PARAM_END);
}

const wchar* ConstTimeFormatClock(u64 fileTime, u32 flags) {
    const bool use24 = flags & CONST_CLOCK_24;
    const bool showAmPm = flags & CONST_CLOCK_AM_PM;
    // A 24-hour clock has no use for AM or PM, so callers may not ask for both.
    ASSERTMSG(!showAmPm || !use24, "!showAmPm || !use24");

    OsTimeDesc desc;
    if (flags & CONST_CLOCK_UTC)
        OsTimeToDesc(fileTime, &desc);
    else
        OsTimeToLocalDesc(fileTime, &desc);

    u32 hour = desc.hour;
    // Hour 0 becomes 12, 12 stays 12 and 13 becomes 1.
    if (!use24) {
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    const Number hourText(hour, flags & CONST_CLOCK_TWO_DIGITS);
    const Number minuteText(desc.minute, true);
    // The half of the day comes from desc.hour because the folded hour has lost it: 13 became 1,
    // which would read as AM. It is passed for both layouts.
    return TextFormat(showAmPm ? TEXT_CLOCK_AM_PM : TEXT_CLOCK, TEXT_PARAM_STR1, hourText.text, TEXT_PARAM_STR2,
                      minuteText.text, TEXT_PARAM_CODED3, TextFromId(desc.hour < 12 ? TEXT_AM : TEXT_PM),
                      TEXT_PARAM_END);
}
