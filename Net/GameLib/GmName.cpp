/*
 * Checks character names, guild names and guild tags against the rules of the chosen script, and
 * answers questions about those rules from constant tables. Each public validator asserts its
 * arguments, picks limits, rule bits and caller flags, and hands them to Validate. Validate asks
 * Judge about one character at a time and adds what depends on the character before it or on the
 * whole text. The mode number indexes the tables directly, so their rows must stay in the order of
 * the NAME_MODE values.
 */
#include "Base/Os/OsErr.h"
#include "Base/Services/SvcCharClass.h"
#include "Net/GameLib/GmRules.h"

namespace {

// Limits are in weighted characters: for names an ideograph counts 2, so a range of 4 to 16 means
// 2 to 8 ideographs.
struct ModeRow {
    unsigned rules;
    unsigned charMin, charMax;
    unsigned guildMin, guildMax;
};

// 0x77 leaves out only the two-word bit; 0x17 also drops the digit and space bits, which is what
// lets Korean names contain both.
constexpr ModeRow kModes[NAME_MODES] = {
    {0x77, 4, 16, 4, 16}, {0x77, 3, 16, 3, 16}, {0x3B, 3, 19, 3, 31}, {0x77, 4, 16, 4, 16}, {0x17, 3, 19, 3, 31},
};

// Entries past count are zero, which equals NAME_MODE_CHS, so a reader must stop at count.
struct ModeList {
    unsigned count;
    unsigned modes[2];
};

constexpr ModeList kTerritoryModes[NAME_TERRITORIES] = {
    {1, {2}}, {2, {4, 2}}, {1, {2}}, {2, {1, 2}}, {2, {3, 2}}, {2, {0, 2}}, {2, {0, 2}},
};
constexpr ModeList kTerritoryTagModes[NAME_TERRITORIES] = {
    {1, {2}}, {1, {4}}, {1, {2}}, {1, {1}}, {1, {3}}, {1, {0}}, {1, {0}},
};

enum CharKind : unsigned {
    KIND_START,
    KIND_SPACE,
    KIND_LOWER,
    KIND_UPPER,
    KIND_DIGIT,
    KIND_IDEOGRAPH,
    KIND_KANA,
    KIND_MIDDLE_DOT,
    KIND_PROLONGED,
    KIND_HANGUL,
    KIND_OTHER,
};

constexpr unsigned Bit(CharKind kind) {
    return 1u << kind;
}

constexpr wchar kMiddleDot = 0x30FB;
constexpr wchar kProlongedMark = 0x30FC;

struct Judged {
    CharKind kind;
    bool rejected;
    unsigned allowedPrev;  // Bit() of the kinds this one may follow
    bool doubleWidth;
};

// What a script makes of one character; the space, digit and letter rules
// that all scripts share are settled by Judge below.
struct Script {
    unsigned mode;
    bool spaces;  // spaces allowed at all (English and Korean)
    bool digits;  // digits allowed unless rule 0x20 (Korean)
    unsigned lowerAfter;
    unsigned upperRelaxedAfter;
    unsigned nativeForEnd;  // kinds that meet rule 0x04
};

constexpr unsigned kLetters = Bit(KIND_LOWER) | Bit(KIND_UPPER);

const Script kScripts[NAME_MODES] = {
    {NAME_MODE_CHS, false, false, Bit(KIND_START) | kLetters | Bit(KIND_IDEOGRAPH), kLetters | Bit(KIND_IDEOGRAPH),
     Bit(KIND_IDEOGRAPH)},
    {NAME_MODE_CHT, false, false, Bit(KIND_START) | kLetters | Bit(KIND_IDEOGRAPH), kLetters | Bit(KIND_IDEOGRAPH),
     Bit(KIND_IDEOGRAPH)},
    {NAME_MODE_ENGLISH, true, false, Bit(KIND_START) | kLetters, kLetters, 0},
    {NAME_MODE_JPN, false, false, Bit(KIND_START) | kLetters | Bit(KIND_IDEOGRAPH) | Bit(KIND_KANA),
     kLetters | Bit(KIND_IDEOGRAPH) | Bit(KIND_KANA), Bit(KIND_IDEOGRAPH) | Bit(KIND_KANA)},
    {NAME_MODE_KOREAN, true, true, Bit(KIND_START) | kLetters | Bit(KIND_DIGIT) | Bit(KIND_HANGUL),
     kLetters | Bit(KIND_HANGUL), Bit(KIND_HANGUL)},
};

constexpr unsigned kAnywhere = ~0u;

// Handles what is neither space, digit nor ASCII letter. Whatever the script does not claim is
// rejected as KIND_OTHER, and since no letter may follow KIND_OTHER, a letter right after a
// foreign character is marked too.
Judged JudgeNative(const Script& script, wchar ch) {
    const u8 ideograph = CharClassIdeographFlags(ch);
    switch (script.mode) {
        case NAME_MODE_CHS:
        case NAME_MODE_CHT: {
            const u8 need = script.mode == NAME_MODE_CHS ? IDEOGRAPH_FLAG_GB2312 : 0x10;
            if (ideograph & need)
                return {KIND_IDEOGRAPH, false, kAnywhere, true};
            break;
        }
        case NAME_MODE_JPN:
            if (ideograph & 0x04)
                return {KIND_IDEOGRAPH, false, kAnywhere, true};
            if ((ch >= 0x3041 && ch <= 0x3094) || (ch >= 0x30A1 && ch <= 0x30FA))
                return {KIND_KANA, false, kAnywhere, true};
            if (ch == kMiddleDot)
                return {KIND_MIDDLE_DOT, false, kLetters | Bit(KIND_DIGIT) | Bit(KIND_IDEOGRAPH) | Bit(KIND_KANA), true};
            if (ch == kProlongedMark)
                return {KIND_PROLONGED, false, Bit(KIND_IDEOGRAPH) | Bit(KIND_KANA), true};
            break;
        case NAME_MODE_KOREAN:
            // Hangul syllables count 1 against the limits, unlike ideographs and kana, so a Korean
            // character name can hold 19 of them.
            if (ch >= 0xAC00 && ch <= 0xD7A3)
                return {KIND_HANGUL, false, kAnywhere, false};
            break;
    }
    return {KIND_OTHER, true, 0, false};
}

Judged Judge(const Script& script, unsigned rules, unsigned callerFlags, wchar ch) {
    const bool relaxed = callerFlags & NAME_CALLER_RELAXED_CASE;
    if (ch == ' ') {
        const bool rejected = !script.spaces || (rules & NAME_RULE_FLAG_NO_SPACES);
        // Only a doubled space fails on its position here. Validate starts strict names as if
        // after a space, so a leading space fails the same way.
        return {KIND_SPACE, rejected, kAnywhere & ~Bit(KIND_SPACE), false};
    }
    if (ch >= 'a' && ch <= 'z')
        return {KIND_LOWER, false, script.lowerAfter, false};
    // Without relaxed case a capital may only open a word: in "McCoy" the second capital follows a
    // lower-case letter and is marked.
    if (ch >= 'A' && ch <= 'Z')
        return {KIND_UPPER, false, Bit(KIND_START) | Bit(KIND_SPACE) | (relaxed ? script.upperRelaxedAfter : 0), false};
    if (ch >= '0' && ch <= '9')
        return {KIND_DIGIT, !script.digits || (rules & NAME_RULE_FLAG_NO_DIGITS), kAnywhere, false};
    return JudgeNative(script, ch);
}

// Serves characters refused outright. One that is merely in the wrong place bypasses this and
// counts as foreign, so a doubled space in an English name sets 0x10, not 0x40.
unsigned RejectFlag(CharKind kind) {
    if (kind == KIND_SPACE)
        return NAME_RULE_FLAG_NO_SPACES;
    if (kind == KIND_DIGIT)
        return NAME_RULE_FLAG_NO_DIGITS;
    return NAME_RULE_FLAG_NO_FOREIGN_CHARS;
}

void AssertRules(unsigned mode, unsigned rules) {
    switch (mode) {
        case NAME_MODE_CHS:
            ASSERT((rules & NAME_RULE_FLAGS_CHS_FORCE) == NAME_RULE_FLAGS_CHS_FORCE);
            break;
        case NAME_MODE_CHT:
            ASSERT((rules & NAME_RULE_FLAGS_CHT_FORCE) == NAME_RULE_FLAGS_CHT_FORCE);
            break;
        case NAME_MODE_ENGLISH:
            ASSERT((rules & NAME_RULE_FLAGS_ENGLISH_FORCE) == NAME_RULE_FLAGS_ENGLISH_FORCE);
            break;
        case NAME_MODE_JPN:
            ASSERT((rules & NAME_RULE_FLAGS_JPN_FORCE) == NAME_RULE_FLAGS_JPN_FORCE);
            break;
        default:
            ASSERT(rules & (NAME_RULE_FLAG_MAXIMUM_CHARS | NAME_RULE_FLAG_MINIMUM_CHARS |
                            NAME_RULE_FLAG_NO_FOREIGN_CHARS));
            break;
    }
}

struct Limits {
    unsigned cchMin, cchMax, rules, callerFlags;
};

// One pass copies, judges and counts; checks on the whole text follow. The English character name
// "Ann lee" becomes "Ann #ee" with flag 0x10, because l follows a space; its weight of 7 leaves 12
// of 19 places vacant. src is read again after dst was written, so the two must be separate
// buffers.
void Validate(wchar* dst, const wchar* src, unsigned maxDstChars, unsigned mode, const Limits& limits,
              unsigned* failedRuleFlags, unsigned* vacantEnglishCount) {
    if (mode == NAME_MODE_JPN) {
        ASSERTMSG(maxDstChars > 1, "maxDstChars > 1");
        ASSERTMSG(limits.cchMax > 1, "maxValidChars > 1");
    } else {
        ASSERTMSG(1 < maxDstChars, "1 < maxDstChars");
        ASSERTMSG(1 < limits.cchMax, "1 < maxValidChars");
    }
    AssertRules(mode, limits.rules);
    const Script& script = kScripts[mode];
    // A strict name starts as if after a space, so a leading ASCII letter must be a capital;
    // relaxed case starts at KIND_START, which lower case may follow.
    const CharKind first = (limits.callerFlags & NAME_CALLER_RELAXED_CASE) ? KIND_START : KIND_SPACE;
    unsigned flags = 0, vacant = limits.cchMax, weighted = 0, seen = 0;
    CharKind prev = first;
    unsigned i = 0;
    for (; i < maxDstChars && src[i]; ++i) {
        dst[i] = src[i];
        const Judged judged = Judge(script, limits.rules, limits.callerFlags, src[i]);
        // English judges a character after a digit as if it stood first.
        const CharKind after = (mode == NAME_MODE_ENGLISH && prev == KIND_DIGIT) ? first : prev;
        if (judged.rejected) {
            dst[i] = '#';
            flags |= RejectFlag(judged.kind);
        } else if (!(judged.allowedPrev & Bit(after))) {
            dst[i] = '#';
            flags |= NAME_RULE_FLAG_NO_FOREIGN_CHARS;
        }
        const unsigned width = judged.doubleWidth ? 2 : 1;
        // Stops at 0 because the unsigned subtraction would wrap. Double width costs 2 here even
        // when NAME_CALLER_NATIVE_SINGLE makes it weigh 1 below: a tag of two ideographs weighs 2
        // but leaves 4 - 4 = 0 vacant.
        vacant = vacant > width ? vacant - width : 0;
        weighted += (judged.doubleWidth && !(limits.callerFlags & NAME_CALLER_NATIVE_SINGLE)) ? 2 : 1;
        // Marked characters are recorded with their kind too, so a refused space still lets a
        // capital follow it.
        seen |= Bit(judged.kind);
        prev = judged.kind;
    }
    // True when src has at least maxDstChars characters. With maxDstChars 5 and a five-letter
    // name, four letters stay and the terminator takes the last place.
    const bool cut = i == maxDstChars;
    const unsigned end = cut ? maxDstChars - 1 : i;
    dst[end] = 0;

    if (weighted < limits.cchMin)
        flags |= NAME_RULE_FLAG_MINIMUM_CHARS;
    // Empty text fails on length and on the missing word or native character, whatever the rules
    // say: 0x0A for English, 0x06 for the others.
    if (!i) {
        flags |= mode == NAME_MODE_ENGLISH ? NAME_RULE_FLAG_TWO_WORDS : NAME_RULE_FLAG_NATIVE_CHAR;
    } else {
        if (weighted > limits.cchMax || cut)
            flags |= NAME_RULE_FLAG_MAXIMUM_CHARS;
        // After a cut, dst[i - 1] is the terminator and must stay, so the check for a trailing
        // separator is skipped.
        if (!cut && (prev == KIND_SPACE || prev == KIND_MIDDLE_DOT) && dst[i - 1] != '#') {
            dst[i - 1] = '#';
            flags |= NAME_RULE_FLAG_NO_FOREIGN_CHARS;
        }
        if (mode == NAME_MODE_ENGLISH) {
            if (!(seen & Bit(KIND_SPACE)) && !(limits.callerFlags & NAME_CALLER_SINGLE_WORD) &&
                !(limits.rules & NAME_RULE_FLAG_NO_SPACES))
                flags |= NAME_RULE_FLAG_TWO_WORDS;
        } else if ((limits.rules & NAME_RULE_FLAG_NATIVE_CHAR) && !(seen & script.nativeForEnd)) {
            flags |= NAME_RULE_FLAG_NATIVE_CHAR;
        }
    }

    if (flags & NAME_RULE_FLAG_MAXIMUM_CHARS) {
        // Marks what lies beyond cchMax, so the player sees where to cut.
        unsigned pos = 0;
        // Nine Japanese ideographs in a character name weigh 18 against a limit of 16: the eighth
        // ends at 16 and stays, the ninth reaches 18 and becomes '#'.
        for (unsigned k = 0; k < end; ++k) {
            const Judged judged = Judge(script, limits.rules, limits.callerFlags, src[k]);
            pos += (judged.doubleWidth && !(limits.callerFlags & NAME_CALLER_NATIVE_SINGLE)) ? 2 : 1;
            if (pos > limits.cchMax)
                dst[k] = '#';
        }
    }
    *failedRuleFlags = flags;
    *vacantEnglishCount = vacant;
}

void CheckArgs(const wchar* dst, const wchar* src, unsigned cchMaxDst, unsigned nameMode,
               const unsigned* failedRuleFlags, const unsigned* vacantEnglishCount) {
    ASSERT(dst);
    ASSERT(src);
    ASSERT(cchMaxDst);
    ASSERT(failedRuleFlags);
    ASSERT(vacantEnglishCount);
    ASSERT((unsigned)nameMode < NAME_MODES);
}

void GetLimits(unsigned* cchMin, unsigned* cchMax, unsigned min, unsigned max) {
    ASSERT(cchMin);
    ASSERT(cchMax);
    *cchMin = min;
    *cchMax = max;
}

const unsigned* GetModes(const ModeList* table, unsigned territory, unsigned* nameModeCount) {
    ASSERT(nameModeCount);
    const ModeList& row = table[territory < NAME_TERRITORIES ? territory : 0];
    *nameModeCount = row.count;
    return row.modes;
}

}  // namespace

unsigned GmNameGetRuleFlags(unsigned nameMode) {
    return nameMode < NAME_MODES ? kModes[nameMode].rules : 0;
}

unsigned GmNameGetTagRuleFlags() {
    return NAME_RULE_FLAGS_TAG;
}

void GmNameGetCharLimits(unsigned nameMode, unsigned* cchMin, unsigned* cchMax) {
    const bool known = nameMode < NAME_MODES;
    GetLimits(cchMin, cchMax, known ? kModes[nameMode].charMin : 0, known ? kModes[nameMode].charMax : 0);
}

void GmNameGetGuildLimits(unsigned nameMode, unsigned* cchMin, unsigned* cchMax) {
    const bool known = nameMode < NAME_MODES;
    GetLimits(cchMin, cchMax, known ? kModes[nameMode].guildMin : 0, known ? kModes[nameMode].guildMax : 0);
}

void GmNameGetTagLimits(unsigned nameMode, unsigned* cchMin, unsigned* cchMax) {
    GetLimits(cchMin, cchMax, NAME_TAG_CHARS_MIN, NAME_TAG_CHARS_MAX);
}

const unsigned* GmNameGetModes(unsigned territory, unsigned* nameModeCount) {
    return GetModes(kTerritoryModes, territory, nameModeCount);
}

const unsigned* GmNameGetTagModes(unsigned territory, unsigned* nameModeCount) {
    return GetModes(kTerritoryTagModes, territory, nameModeCount);
}

void GmNameValidateCharacterName(wchar* dst, const wchar* src, unsigned cchMaxDst, unsigned nameMode,
                                 unsigned* failedRuleFlags, unsigned* vacantEnglishCount) {
    CheckArgs(dst, src, cchMaxDst, nameMode, failedRuleFlags, vacantEnglishCount);
    const ModeRow& row = kModes[nameMode];
    // Without caller flags, case is strict, wide characters weigh 2 and an English name needs a
    // space.
    Validate(dst, src, cchMaxDst, nameMode, {row.charMin, row.charMax, row.rules, 0}, failedRuleFlags,
             vacantEnglishCount);
}

void GmNameValidateGuildName(wchar* dst, const wchar* src, unsigned cchMaxDst, unsigned nameMode,
                             unsigned* failedRuleFlags, unsigned* vacantEnglishCount) {
    CheckArgs(dst, src, cchMaxDst, nameMode, failedRuleFlags, vacantEnglishCount);
    const ModeRow& row = kModes[nameMode];
    Validate(dst, src, cchMaxDst, nameMode, {row.guildMin, row.guildMax, row.rules, 0}, failedRuleFlags,
             vacantEnglishCount);
}

// Relaxed case lets an English tag such as "aBc" pass, and wide characters weigh 1, so four
// ideographs just fit the limit of 4. The tag rules lack the native-character bit and forbid
// spaces, so Latin letters alone are enough and no second word is asked for.
void GmNameValidateGuildTag(wchar* dst, const wchar* src, unsigned cchMaxDst, unsigned nameMode,
                            unsigned* failedRuleFlags, unsigned* vacantEnglishCount) {
    CheckArgs(dst, src, cchMaxDst, nameMode, failedRuleFlags, vacantEnglishCount);
    Validate(dst, src, cchMaxDst, nameMode,
             {NAME_TAG_CHARS_MIN, NAME_TAG_CHARS_MAX, NAME_RULE_FLAGS_TAG,
              NAME_CALLER_RELAXED_CASE | NAME_CALLER_NATIVE_SINGLE},
             failedRuleFlags, vacantEnglishCount);
}
