// Locale names and time formats from any text (the environment and the C
// library's locale data): each maps to one of the known results.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Base/Os/OsInit.h"
#include "Base/Os/OsSys.h"
#include "Base/Private/OsLocale.h"
#include "Fuzz/FuzzInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // A name as it would come from the environment: up to the first NUL.
    const std::string name = text.substr(0, text.find('\0'));
    const u32 language = OsLanguageFromLocaleName(name);
    const u32 known[] = {OS_LANGUAGE_DEFAULT,  OS_LANGUAGE_KOREAN,   OS_LANGUAGE_FRENCH,
                         OS_LANGUAGE_GERMAN,   OS_LANGUAGE_ITALIAN,  OS_LANGUAGE_SPANISH,
                         OS_LANGUAGE_JAPANESE, OS_LANGUAGE_POLISH,   OS_LANGUAGE_RUSSIAN,
                         OS_LANGUAGE_CHINESE_SIMPLIFIED, OS_LANGUAGE_CHINESE_TRADITIONAL};
    bool found = false;
    for (u32 k : known)
        found |= k == language;
    const int country = OsCountryFromLocaleName(name);
    if (!found || country < -1 || country > 1)
        __builtin_trap();

    // A time format and its AM/PM format, split at the first NUL.
    const size_t split = text.find('\0');
    const std::string ampm = split == std::string::npos ? std::string() : text.substr(split + 1);
    const std::string format = OsTimeFormatFromStrftime(name.c_str(), ampm.c_str());
    OsTimeFormatFlagsFromFormat(format.c_str());
    OsTimeFormatFlagsFromFormat(name.c_str());
    return 0;
}
