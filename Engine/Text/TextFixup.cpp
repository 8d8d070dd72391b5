// The fix-up rules of localised strings, sorted by token hash; the stand-in
// and the fake of the text engine both carry them until the engine is built.
#include "Engine/Text/Text.h"

namespace {

constexpr u32 ANY = TEXT_LANGUAGE_ANY;
constexpr u32 EN = TEXT_LANGUAGE_ENGLISH, KO = TEXT_LANGUAGE_KOREAN, FR = TEXT_LANGUAGE_FRENCH;
constexpr u32 DE = TEXT_LANGUAGE_GERMAN, IT = TEXT_LANGUAGE_ITALIAN, ES = TEXT_LANGUAGE_SPANISH;
constexpr u32 ESCAPE = FIXUP_TYPE_ESCAPE, PLURAL = FIXUP_TYPE_PLURAL, ARTICLE = FIXUP_TYPE_ARTICLE;
constexpr u32 AFTER = FIXUP_POSITION_AFTER_WORD, START = FIXUP_POSITION_WORD_START, EITHER = FIXUP_POSITION_ANY;

// Rows of one hash stay in this order: the first that fits wins.
const TextFixupData s_fixupTable[TEXT_FIXUP_COUNT] = {
    {ANY, 4, 0x0477E01A, START},
    {ANY, 4, 0x0B81B762, START},        // "m"
    {ANY, 4, 0x0C5AEFEC, START},
    {ANY, 4, 0x0EE05402, START},        // "u"
    {IT, PLURAL, 0x0EE05432, AFTER},    // "e"
    {DE, PLURAL, 0x0EE05432, AFTER},    // "e"
    {KO, 6, 0x0F42F2A2, EITHER},
    {DE, ARTICLE, 0x16B35BF5, EITHER},  // "einem"
    {ANY, 4, 0x1BFFDE88, START},        // "pn"
    {ANY, 4, 0x25A194EB, START},        // "pf"
    {DE, ARTICLE, 0x2BF9BD5E, EITHER},  // "den"
    {EN, ARTICLE, 0x2D1887E4, EITHER},  // "an"
    {ANY, 4, 0x2F8DE7BE, START},        // "nosep"
    {ES, PLURAL, 0x33A5EAC2, AFTER},    // "s"
    {EN, PLURAL, 0x33A5EAC2, AFTER},    // "s"
    {FR, PLURAL, 0x33A5EAC2, AFTER},    // "s"
    {DE, PLURAL, 0x33A5EAC2, AFTER},    // "s"
    {IT, PLURAL, 0x37CA9163, AFTER},
    {ANY, 4, 0x41CD9892, START},        // "f"
    {ANY, ESCAPE, 0x45FB21B0, EITHER},  // a literal "]"
    {KO, 6, 0x46E6B73D, EITHER},
    {DE, PLURAL, 0x47988030, AFTER},    // "en"
    {ES, ARTICLE, 0x47988080, EITHER},  // "un"
    {FR, ARTICLE, 0x47988080, EITHER},  // "un"
    {IT, ARTICLE, 0x47988080, EITHER},  // "un"
    {ANY, 4, 0x48D633B8, EITHER},       // "plur"
    {IT, PLURAL, 0x5B0236BF, AFTER},    // "a"
    {DE, ARTICLE, 0x5EAF9055, EITHER},  // "eines"
    {ES, ARTICLE, 0x66DDF346, EITHER},  // "el"
    {ANY, ESCAPE, 0x69D5F712, EITHER},  // a literal "["
    {IT, PLURAL, 0x6E0D3F25, AFTER},    // "hi"
    {IT, PLURAL, 0x6F0D9D1D, AFTER},    // "i"
    {KO, 6, 0x733972C1, EITHER},
    {DE, PLURAL, 0x7754090C, AFTER},    // "er"
    {ANY, ESCAPE, FIXUP_ESCAPE_AUTO_DIGIT_SEPARATOR, EITHER},  // "sep"
    {DE, ARTICLE, 0x7A253792, EITHER},  // "der"
    {ANY, 4, 0x7E23DCAA, START},
    {ANY, 2, 0x81FF8DB2, AFTER},
    {DE, ARTICLE, 0x820B988D, EITHER},  // "des"
    {DE, ARTICLE, 0x86A175A2, EITHER},  // "einen"
    {ANY, ESCAPE, 0x9439A742, EITHER},  // "null"
    {DE, PLURAL, 0x9BB7CEB3, AFTER},    // "n"
    {ANY, 4, 0x9BB7CEB3, START},        // "n"
    {ANY, 4, 0x9F439ECD, EITHER},       // "sing"
    {FR, ARTICLE, 0x9FAFBBCC, EITHER},  // "le"
    {ANY, 4, 0x9FFDDB59, START},        // "p"
    {ES, PLURAL, 0xAF66AC63, AFTER},    // "es"
    {DE, ARTICLE, 0xB3910700, EITHER},  // "ein"
    {EN, ARTICLE, 0xC067241E, EITHER},  // "the"
    {FR, PLURAL, 0xCFDDB272, AFTER},    // "al"
    {ANY, 4, 0xD2D31168, START},        // "pm"
    {DE, ARTICLE, 0xDBEFE72D, EITHER},
    {KO, 6, 0xE55CD33A, EITHER},
    {IT, ARTICLE, 0xE7DD7DAA, EITHER},  // "il"
    {ANY, PLURAL, 0xE87B47C7, AFTER},
    {ANY, 0, 0xE87B47E7, EITHER},       // "b"
    {KO, 6, 0xF29C088E, EITHER},
    {ANY, PLURAL, 0xF327AD12, AFTER},
    {FR, PLURAL, 0xF86832CC, AFTER},    // "x"
};

bool Fits(u32 query, u32 row, u32 any) {
    return query == row || query == any || row == any;
}

}  // namespace

const TextFixupData* TextFixupFind(u32 hash, u32 language, u32 position) {
    // The first row whose hash is not below the one sought.
    u32 lo = 0, hi = TEXT_FIXUP_COUNT;
    for (;;) {
        const u32 mid = lo + (hi - lo) / 2;
        if (hash <= s_fixupTable[mid].fixup)
            hi = mid;
        if (mid == lo)
            break;
        if (hash > s_fixupTable[mid].fixup)
            lo = mid;
    }
    for (u32 row = hi; row < TEXT_FIXUP_COUNT && s_fixupTable[row].fixup == hash; ++row) {
        const TextFixupData& data = s_fixupTable[row];
        if (Fits(language, data.language, TEXT_LANGUAGE_ANY) && Fits(position, data.position, FIXUP_POSITION_ANY))
            return &data;
    }
    return nullptr;
}
