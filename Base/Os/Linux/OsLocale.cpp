// Locale-derived defaults: language, code page and country, from the locale names
// of the environment (language[_territory][.codeset][@modifier]).
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Base/Os/OsSys.h"
#include "Base/Private/OsLocale.h"

namespace {
// Primary language ids and Chinese sub-language ids of the locale's language tags.
enum : unsigned {
    LANG_CATALAN = 3,
    LANG_CHINESE = 4,
    LANG_GERMAN = 7,
    LANG_SPANISH = 10,
    LANG_FRENCH = 12,
    LANG_ITALIAN = 16,
    LANG_JAPANESE = 17,
    LANG_KOREAN = 18,
    LANG_POLISH = 21,
    LANG_RUSSIAN = 25,
    LANG_BASQUE = 45,
    LANG_GALICIAN = 86,
};

struct Pair {
    const char* tag;
    unsigned id;
};

const Pair s_languages[] = {
    {"ca", LANG_CATALAN}, {"zh", LANG_CHINESE},  {"de", LANG_GERMAN},  {"es", LANG_SPANISH},
    {"fr", LANG_FRENCH},  {"it", LANG_ITALIAN},  {"ja", LANG_JAPANESE}, {"ko", LANG_KOREAN},
    {"pl", LANG_POLISH},  {"ru", LANG_RUSSIAN},  {"eu", LANG_BASQUE},  {"gl", LANG_GALICIAN},
};

// Sub-languages of Chinese: 1 Taiwan, 2 PRC, 3 Hong Kong, 4 Singapore, 5 Macau.
const Pair s_chineseRegions[] = {{"TW", 1}, {"CN", 2}, {"HK", 3}, {"SG", 4}, {"MO", 5}};

// Territories with the calling code 1 (the North American numbering plan).
const char* const s_nanp[] = {"US", "CA", "PR", "VI", "GU", "AS", "MP", "UM", "AG",
                              "AI", "BB", "BM", "BS", "DM", "DO", "GD", "JM", "KN",
                              "KY", "LC", "MS", "SX", "TC", "TT", "VC", "VG"};

void SplitLocale(const std::string& name, std::string* language, std::string* territory) {
    const size_t end = name.find_first_of(".@");
    const std::string head = name.substr(0, end);
    const size_t sep = head.find_first_of("_-");
    *language = head.substr(0, sep);
    *territory = sep == std::string::npos ? std::string() : head.substr(sep + 1);
    for (auto& ch : *language)
        ch = (char)tolower((unsigned char)ch);
    for (auto& ch : *territory)
        ch = (char)toupper((unsigned char)ch);
}
}  // namespace

std::string OsLocaleName(const char* categoryVariable) {
    const char* names[] = {"LC_ALL", categoryVariable, "LANG"};
    for (const char* variable : names) {
        const char* value = variable ? getenv(variable) : nullptr;
        if (value && *value)
            return value;
    }
    return "C";
}

u32 OsLanguageFromLocaleName(const std::string& name) {
    std::string language;
    std::string territory;
    SplitLocale(name, &language, &territory);
    unsigned primary = 0;
    for (const Pair& p : s_languages) {
        if (language == p.tag)
            primary = p.id;
    }
    switch (primary) {
    case LANG_KOREAN: return OS_LANGUAGE_KOREAN;
    case LANG_FRENCH: return OS_LANGUAGE_FRENCH;
    case LANG_GERMAN: return OS_LANGUAGE_GERMAN;
    case LANG_ITALIAN: return OS_LANGUAGE_ITALIAN;
    case LANG_SPANISH:
    case LANG_CATALAN:
    case LANG_BASQUE:
    case LANG_GALICIAN: return OS_LANGUAGE_SPANISH;
    case LANG_JAPANESE: return OS_LANGUAGE_JAPANESE;
    case LANG_POLISH: return OS_LANGUAGE_POLISH;
    case LANG_RUSSIAN: return OS_LANGUAGE_RUSSIAN;
    case LANG_CHINESE:
        for (const Pair& p : s_chineseRegions) {
            if (territory == p.tag)
                return (p.id == 2 || p.id == 4) ? OS_LANGUAGE_CHINESE_SIMPLIFIED
                                                : OS_LANGUAGE_CHINESE_TRADITIONAL;
        }
        return OS_LANGUAGE_DEFAULT;
    default: return OS_LANGUAGE_DEFAULT;
    }
}

int OsCountryFromLocaleName(const std::string& name) {
    std::string language;
    std::string territory;
    SplitLocale(name, &language, &territory);
    for (const char* code : s_nanp) {
        if (territory == code)
            return 0;
    }
    return territory == "KR" ? 1 : -1;
}

u32 OsGetDefaultLanguage() {
    return OsLanguageFromLocaleName(OsLocaleName("LC_MESSAGES"));
}

u32 OsGetCodePageId() {
    return 0;
}

int OsGetDefaultCountry() {
    return OsCountryFromLocaleName(OsLocaleName("LC_TELEPHONE"));
}
