// Rules the client applies to text a player types before a server sees it.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Failure flags of GmChatTextValidate.
enum : unsigned {
    CHAT_TEXT_FAIL_TRUNCATED = 0x01,
    CHAT_TEXT_FAIL_BAD_CHAR = 0x02,
    CHAT_TEXT_FAIL_LANGUAGE = 0x08,
};

enum : unsigned {
    CHAT_TEXT_LANGUAGES = 8,
    CHAT_TEXT_RESULT_CHANGED = 138,
};

// Copies src into dst (at most maxDstChars characters, terminator included),
// replacing every character the language does not allow with '#'. Returns
// CHAT_TEXT_RESULT_CHANGED when any failure flag is set, else 0.
unsigned GmChatTextValidate(wchar* dst, const wchar* src, unsigned maxDstChars, unsigned language,
                            bool unrestricted, unsigned* failureFlags);

//============================================================================
// Names, e-mail addresses and passwords
//============================================================================
// The script a name is written in.
enum : unsigned {
    NAME_MODE_CHS = 0,
    NAME_MODE_CHT = 1,
    NAME_MODE_ENGLISH = 2,
    NAME_MODE_JPN = 3,
    NAME_MODE_KOREAN = 4,
    NAME_MODES = 5,
};

// Rule flags (nameRules) and failed-rule flags (failedRuleFlags) share bits.
enum : unsigned {
    NAME_RULE_FLAG_MAXIMUM_CHARS = 0x01,
    NAME_RULE_FLAG_MINIMUM_CHARS = 0x02,
    NAME_RULE_FLAG_NATIVE_CHAR = 0x04,
    NAME_RULE_FLAG_TWO_WORDS = 0x08,
    NAME_RULE_FLAG_NO_FOREIGN_CHARS = 0x10,
    NAME_RULE_FLAG_NO_DIGITS = 0x20,
    NAME_RULE_FLAG_NO_SPACES = 0x40,
    NAME_RULE_FLAGS_ENGLISH_FORCE = 0x33,
    NAME_RULE_FLAGS_CHS_FORCE = 0x73,
    NAME_RULE_FLAGS_CHT_FORCE = 0x73,
    NAME_RULE_FLAGS_JPN_FORCE = 0x73,
    NAME_RULE_FLAGS_TAG = 0x73,
};

// Caller flags of the validators.
enum : unsigned {
    NAME_CALLER_SINGLE_WORD = 0x01,
    NAME_CALLER_RELAXED_CASE = 0x02,
    NAME_CALLER_NATIVE_SINGLE = 0x04,
};

enum : unsigned {
    NAME_TERRITORIES = 7,
    NAME_TAG_CHARS_MIN = 2,
    NAME_TAG_CHARS_MAX = 4,
    NAME_RESULT_INCOMPLETE = 27,
    EMAIL_RESULT_BAD_CHAR = 28,
    EMAIL_RESULT_TOO_LONG = 30,
    // E-mail flags: a domain without a dot is complete; ';' and '\' allowed,
    // '\' standing for '@'.
    EMAIL_FLAG_NO_DOT = 0x02,
    EMAIL_FLAG_BACKSLASH = 0x04,
    PASSWORD_CHARS_MIN = 7,
};

unsigned GmNameGetRuleFlags(unsigned nameMode);
unsigned GmNameGetTagRuleFlags();
void GmNameGetCharLimits(unsigned nameMode, unsigned* cchMin, unsigned* cchMax);
void GmNameGetGuildLimits(unsigned nameMode, unsigned* cchMin, unsigned* cchMax);
void GmNameGetTagLimits(unsigned nameMode, unsigned* cchMin, unsigned* cchMax);
// The name modes a territory offers; an unknown territory offers those of 0.
const unsigned* GmNameGetModes(unsigned territory, unsigned* nameModeCount);
const unsigned* GmNameGetTagModes(unsigned territory, unsigned* nameModeCount);

// Copy src into dst (cchMaxDst characters, terminator included), offending
// characters shown as '#'; failedRuleFlags is 0 for an acceptable name.
void GmNameValidateCharacterName(wchar* dst, const wchar* src, unsigned cchMaxDst, unsigned nameMode,
                                 unsigned* failedRuleFlags, unsigned* vacantEnglishCount);
void GmNameValidateGuildName(wchar* dst, const wchar* src, unsigned cchMaxDst, unsigned nameMode,
                             unsigned* failedRuleFlags, unsigned* vacantEnglishCount);
void GmNameValidateGuildTag(wchar* dst, const wchar* src, unsigned cchMaxDst, unsigned nameMode,
                            unsigned* failedRuleFlags, unsigned* vacantEnglishCount);

// Collapses whitespace and capitalises each word in place; returns
// NAME_RESULT_INCOMPLETE when fewer than 2 letters remain, else 0.
unsigned GmNameNormalize(wchar* name);

// 0, NAME_RESULT_INCOMPLETE, EMAIL_RESULT_BAD_CHAR or EMAIL_RESULT_TOO_LONG;
// dst may equal src.
unsigned GmNameValidateEmail(wchar* dst, const wchar* src, unsigned cchMaxDst, unsigned flags);
bool ValidateEmailChar(wchar ch, unsigned flags);
bool GmPasswordIsLongEnough(const wchar* password);
