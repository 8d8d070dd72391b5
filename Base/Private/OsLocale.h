// Locale helpers of OsTime and OsLocale, open to the tests.
#pragma once

#include <string>

#include "Base/Rtl/RtlTypes.h"

// Time format flags of a format in the Windows letters (H, h, t, ...).
u32 OsTimeFormatFlagsFromFormat(const char* format);
// A strftime time format in the Windows letters: %H -> HH, %I -> hh, %p -> tt, ...
// Literal letters are dropped so that they cannot pass for format letters.
std::string OsTimeFormatFromStrftime(const char* format, const char* ampmFormat);
// The locale name in force for a category: LC_ALL, then the category's variable, then LANG.
std::string OsLocaleName(const char* categoryVariable);
u32 OsLanguageFromLocaleName(const std::string& name);
int OsCountryFromLocaleName(const std::string& name);
