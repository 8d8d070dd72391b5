/*
 * Copies chat text into a bounded buffer and puts '#' in place of each character that the chosen
 * language's masks refuse. The reasons collect as flags, so one pass can report several, and a
 * nonzero flag set makes the return value CHAT_TEXT_RESULT_CHANGED. Replacement is one for one, so
 * the remaining characters keep their positions.
 */
#include "Net/GameLib/GmRules.h"

#include "Base/Os/OsErr.h"
#include "Base/Services/SvcCharClass.h"

namespace {

struct LanguageMasks {
    u32 ranges;
    u8 ideographs;
};

// Bit r allows range r of CharClassRangeIndex; ideographs (range 11) must
// share a bit of their CharClassIdeographFlags with the second mask.
constexpr LanguageMasks kLanguageMasks[CHAT_TEXT_LANGUAGES] = {
    {0x1E, 0x00},    {0x17C76, 0x03}, {0x1E, 0x00},    {0x16A76, 0x10},
    {0x1E9FE, 0x0C}, {0x16856, 0xC0}, {0x16856, 0xC0}, {0xFFFFFFFF, 0xFF},
};

constexpr int kRangeControl = 0;
constexpr int kRangeIdeograph = 11;

}  // namespace

unsigned GmChatTextValidate(wchar* dst, const wchar* src, unsigned maxDstChars, unsigned language,
                            bool unrestricted, unsigned* failureFlags) {
    ASSERT(dst);
    ASSERT(maxDstChars);
    ASSERT(src);
    ASSERT(failureFlags);
    LanguageMasks masks = kLanguageMasks[language < CHAT_TEXT_LANGUAGES ? language : 0];
    // Lifts the language masks only: control characters and those without a range are still
    // replaced below.
    if (unrestricted)
        masks = {0xFFFFFFFF, 0xFF};

    unsigned flags = 0;
    // Text runs repeat characters; the cache spares most range look-ups.
    wchar cachedChar = 0;
    int cachedRange = kRangeControl;
    unsigned i = 0;
    for (; i < maxDstChars; ++i) {
        const wchar ch = src[i];
        dst[i] = ch;
        if (!ch)
            break;
        if (ch != cachedChar) {
            cachedChar = ch;
            cachedRange = CharClassRangeIndex(ch);
        }
        bool allowed;
        if (cachedRange == kRangeControl || cachedRange < 0) {
            flags |= CHAT_TEXT_FAIL_BAD_CHAR;
            allowed = false;
        } else {
            // Ideographs bypass their range bit: flags of 0x02 pass language 1 (mask 0x03) but
            // fail language 3 (mask 0x10).
            if (cachedRange == kRangeIdeograph)
                allowed = (CharClassIdeographFlags(ch) & masks.ideographs) != 0;
            else
                allowed = (masks.ranges >> cachedRange) & 1;
            if (!allowed)
                flags |= CHAT_TEXT_FAIL_LANGUAGE;
        }
        if (!allowed)
            dst[i] = '#';
    }
    // No terminator within maxDstChars: with 4, "abcd" becomes "abc" and is flagged, while "abc"
    // fits.
    if (i == maxDstChars) {
        dst[maxDstChars - 1] = 0;
        flags |= CHAT_TEXT_FAIL_TRUNCATED;
    }
    *failureFlags = flags;
    return flags ? (unsigned)CHAT_TEXT_RESULT_CHANGED : 0u;
}
