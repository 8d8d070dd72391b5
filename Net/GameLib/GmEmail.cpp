/*
 * Checks e-mail addresses, normalizes names and tests password length. The address check walks the
 * source once, marks refused characters with '#' in a private copy and reduces its findings to one
 * result. The name function rewrites its argument in place.
 */
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Services/SvcCharClass.h"
#include "Net/GameLib/GmRules.h"

namespace {

bool IsDigit(wchar ch) {
    return ch >= '0' && ch <= '9';
}

bool IsWhitespace(wchar ch) {
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

}  // namespace

// Of the letters only lowercase a to z pass; capitals count as bad characters.
bool ValidateEmailChar(wchar ch, unsigned flags) {
    if (IsDigit(ch) || (ch >= 'a' && ch <= 'z'))
        return true;
    if (ch == '+' || ch == '-' || ch == '.' || ch == '@' || ch == '_')
        return true;
    return (flags & EMAIL_FLAG_BACKSLASH) && (ch == ';' || ch == '\\');
}

unsigned GmNameValidateEmail(wchar* dst, const wchar* src, unsigned cchMaxDst, unsigned flags) {
    ASSERT(cchMaxDst);
    ASSERT(dst);
    ASSERT(src);
    // The pattern "*@*.*" (or "*@*"): its literals, met in this order.
    const wchar literals[] = {'@', '.'};
    const unsigned literalCount = (flags & EMAIL_FLAG_NO_DOT) ? 1 : 2;
    unsigned matched = 0;
    bool seenAt = false;
    bool emptyLocal = false;
    unsigned worst = 0;
    wchar prev = 0;
    std::vector<wchar> copy(cchMaxDst);
    unsigned i = 0;
    for (; i < cchMaxDst; ++i) {
        const wchar ch = src[i];
        copy[i] = ch;
        if (!ch)
            break;
        // A backslash acts as '@' in the rules below, yet the copy keeps the character itself.
        const wchar as = ((flags & EMAIL_FLAG_BACKSLASH) && ch == '\\') ? '@' : ch;
        const bool last = !src[i + 1];
        bool bad = !ValidateEmailChar(ch, flags);
        bad |= last && !IsDigit(ch) && !CharClassIsLetter(ch);
        bad |= as == '+' && seenAt;
        bad |= as == '@' && seenAt;
        // prev also records refused characters, so "a@b...c" has both its second and third dot
        // replaced.
        bad |= (as == '.' || as == '@') && (prev == '.' || prev == '@');
        if (bad) {
            copy[i] = '#';
            worst = EMAIL_RESULT_BAD_CHAR;
        }
        // A dot before the '@' does not count: "a.b@c" is incomplete when a dot is required.
        if (matched < literalCount && as == literals[matched]) {
            if (as == '@' && i == 0)
                emptyLocal = true;
            ++matched;
        }
        if (as == '@')
            seenAt = true;
        prev = as;
    }
    unsigned result;
    // Excess length outranks a missing part, which outranks bad characters.
    if (i == cchMaxDst) {
        copy[cchMaxDst - 1] = 0;
        result = EMAIL_RESULT_TOO_LONG;
    } else if (matched < literalCount || emptyLocal) {
        result = NAME_RESULT_INCOMPLETE;
    } else {
        result = worst;
    }
    for (unsigned k = 0; k < cchMaxDst; ++k) {
        dst[k] = copy[k];
        if (!copy[k])
            break;
    }
    return result;
}

// Turns "  jOHN   smith " into "John Smith". Writing in place works because out never passes in:
// each space written stands for at least one whitespace character skipped. The count takes every
// non-whitespace character, so "a b" is enough and "a" is not.
unsigned GmNameNormalize(wchar* name) {
    ASSERT(name);
    wchar* out = name;
    bool wordStart = true;
    unsigned letters = 0;
    for (const wchar* in = name; *in; ++in) {
        if (IsWhitespace(*in)) {
            wordStart = true;
            continue;
        }
        if (wordStart && out != name)
            *out++ = ' ';
        *out++ = wordStart ? CharClassToUpper(*in) : StrCharLower(*in);
        wordStart = false;
        ++letters;
    }
    *out = 0;
    return letters < 2 ? (unsigned)NAME_RESULT_INCOMPLETE : 0u;
}

bool GmPasswordIsLongEnough(const wchar* password) {
    return StrLen(password) >= PASSWORD_CHARS_MIN;
}
