// Time forms and the units of the high-resolution counter (read in ExeTime.cpp).
#include <langinfo.h>
#include <locale.h>
#include <time.h>

#include <cctype>
#include <string>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsSys.h"
#include "Base/Private/OsLocale.h"

namespace {
// Converts between file times (100 ns units), calendar fields, a packed 32-bit form and counter
// ticks, and works out how the user's locale shows the time. The calendar conversions go through
// whole seconds, so fractions of a second are lost. For the display flags, the locale's strftime
// pattern is first rewritten in letters such as HH:mm, and those letters are then inspected.
constexpr i64 FILETIME_UNIX_EPOCH = (i64)EXE_FILETIME_UNIX_EPOCH;
constexpr i64 TICKS_PER_SECOND = 10000000;

void TmToDesc(const struct tm& t, OsTimeDesc* desc) {
    desc->year = (u32)(t.tm_year + 1900);
    desc->month = (u32)(t.tm_mon + 1);
    desc->day = (u32)t.tm_mday;
    desc->dayOfWeek = (u32)t.tm_wday;
    desc->hour = (u32)t.tm_hour;
    desc->minute = (u32)t.tm_min;
    desc->second = (u32)t.tm_sec;
}

time_t FileTimeToUnix(u64 fileTime) {
    const i64 ft = (i64)fileTime;
    i64 delta = ft - FILETIME_UNIX_EPOCH;
    // Floor division, so times before 1970 round down to their second.
    i64 seconds = delta / TICKS_PER_SECOND;
    // Division cuts toward zero: a delta of -1 gives 0 with remainder -1, and belongs to second
    // -1.
    if (delta % TICKS_PER_SECOND < 0)
        --seconds;
    return (time_t)seconds;
}

// Days from 1970-01-01 of a proleptic Gregorian date.
i64 DaysFromCivil(i64 y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    const i64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = (unsigned)(y - era * 400);
    // Five months from March on have 153 days, and the division spreads them: March 1 gives 0,
    // April 1 gives (153 + 2) / 5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days. For 1970-01-01 era is 4 and doe 135080, so 584388 + 135080 -
    // 719468 gives 0.
    return era * 146097 + (i64)doe - 719468;
}

// Month must be 1 to 12, as it indexes the table; OsDescToFileTime tests it before calling.
unsigned DaysInMonth(unsigned year, unsigned month) {
    static const unsigned s_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return s_days[month - 1];
}
}  // namespace

void OsTimeToDesc(u64 fileTime, OsTimeDesc* desc) {
    ASSERT(desc);
    const time_t t = FileTimeToUnix(fileTime);
    struct tm parts;
    // A time that cannot be broken into fields gives an all-zero description, whose month 0
    // OsDescToFileTime turns down.
    if (!gmtime_r(&t, &parts)) {
        *desc = OsTimeDesc{};
        return;
    }
    TmToDesc(parts, desc);
}

void OsTimeToLocalDesc(u64 fileTime, OsTimeDesc* desc) {
    ASSERT(desc);
    const time_t t = FileTimeToUnix(fileTime);
    struct tm parts;
    if (!localtime_r(&t, &parts)) {
        *desc = OsTimeDesc{};
        return;
    }
    TmToDesc(parts, desc);
}

// Returns 0 for a field out of range, February 29 of a common year included. The fields are taken
// as UTC, and dayOfWeek is not read.
u64 OsDescToFileTime(const OsTimeDesc& desc) {
    if (desc.year < 1601 || desc.year > 30827 || desc.month < 1 || desc.month > 12 ||
        desc.day < 1 || desc.day > DaysInMonth(desc.year, desc.month) || desc.hour > 23 ||
        desc.minute > 59 || desc.second > 59)
        return 0;
    const i64 days = DaysFromCivil(desc.year, desc.month, desc.day);
    const i64 seconds = days * 86400 + desc.hour * 3600 + desc.minute * 60 + desc.second;
    return (u64)(seconds * TICKS_PER_SECOND + FILETIME_UNIX_EPOCH);
}

// The low half counts days and the high half minutes from a fixed base: 0x003C0001 is one day and
// 60 minutes after it.
u64 OsTimePackedToFileTime(u32 packed) {
    return (u64)(packed & 0xffff) * 864000000000ull + (u64)(packed >> 16) * 600000000ull +
           94354848000000000ull;
}

//============================================================================
// Time format
//============================================================================
u32 OsTimeFormatFlagsFromFormat(const char* format) {
    u32 flags = 0;
    bool hasH = false;
    bool hasT = false;
    for (const char* p = format; *p; ++p) {
        if (*p == 'H')
            hasH = true;
        else if (*p == 't')
            hasT = true;
        // At the last character p[1] is the terminator, so the pair test stays inside the string.
        if (tolower((unsigned char)p[0]) == 'h' && tolower((unsigned char)p[1]) == 'h')
            flags |= TIME_FORMAT_TWO_DIGIT_HOUR;
    }
    // An H outweighs a t: "HH:mm tt" counts as 24-hour.
    if (hasH)
        flags |= TIME_FORMAT_24_HOUR;
    else if (hasT)
        flags |= TIME_FORMAT_AM_PM;
    return flags;
}

static void AppendStrftime(std::string* out, const char* format, const char* ampmFormat,
                           int depth) {
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            // Plain letters are dropped, since a literal h or t would later be read as an hour or
            // AM/PM mark.
            if (!isalpha((unsigned char)*p))
                *out += *p;
            continue;
        }
        ++p;
        while (*p == '-' || *p == '_' || *p == '0' || *p == '^' || *p == '#' || *p == 'E' ||
               *p == 'O')
            ++p;
        switch (*p) {
        case 0:
            // A lone % at the end must stop here, or the loop would step past the terminator.
            return;
        case 'H': *out += "HH"; break;
        case 'k': *out += "H"; break;
        case 'I': *out += "hh"; break;
        case 'l': *out += "h"; break;
        case 'M': *out += "mm"; break;
        case 'S': *out += "ss"; break;
        case 'p':
        case 'P': *out += "tt"; break;
        case 'T': *out += "HH:mm:ss"; break;
        case 'R': *out += "HH:mm"; break;
        case 'r':
            // The nested call gets no AM/PM pattern, so a %r inside that pattern takes the fixed
            // text and the recursion ends.
            if (depth < 2 && ampmFormat && *ampmFormat)
                AppendStrftime(out, ampmFormat, nullptr, depth + 1);
            else
                *out += "hh:mm:ss tt";
            break;
        case '%': *out += '%'; break;
        default: break;
        }
    }
}

std::string OsTimeFormatFromStrftime(const char* format, const char* ampmFormat) {
    std::string out;
    AppendStrftime(&out, format, ampmFormat, 0);
    return out;
}

u32 OsGetTimeFormatFlags() {
    const std::string name = OsLocaleName("LC_TIME");
    locale_t loc = newlocale(LC_TIME_MASK, name.c_str(), (locale_t)0);
    if (!loc)
        loc = newlocale(LC_TIME_MASK, "C", (locale_t)0);
    if (!loc)
        return TIME_FORMAT_24_HOUR | TIME_FORMAT_TWO_DIGIT_HOUR;
    // The pattern is copied into a string before freelocale, as nl_langinfo_l's text belongs to
    // the locale.
    const std::string format =
        OsTimeFormatFromStrftime(nl_langinfo_l(T_FMT, loc), nl_langinfo_l(T_FMT_AMPM, loc));
    freelocale(loc);
    return OsTimeFormatFlagsFromFormat(format.c_str());
}

//============================================================================
// Counter: nanoseconds of the monotonic clock
//============================================================================
static constexpr u64 TICK_FREQUENCY = 1000000000ull;

u64 OsTimeTicksToMs(u64 ticks) {
    return ticks * 1000 / TICK_FREQUENCY;
}

u32 OsTimeTicksToUs(u64 ticks) {
    return (u32)(ticks * 1000000 / TICK_FREQUENCY);
}
