// The game library: the rules the client applies to text a player types
// before a server sees it, and the game channel's share of engine modules.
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

//============================================================================
// Login digest and proof
//============================================================================
enum : unsigned {
    GM_LOGIN_DIGEST_BYTES = 20,
    GM_LOGIN_PASSWORD_CHARS_MAX = 100,  // longer passwords are cut before hashing
    GM_LOGIN_NAME_CHARS_MAX = 63,
};

// The digest that stands for a password on the wire: SHA-1 over the UTF-16LE
// password (cut to 100 characters) followed by the account name (cut to 63,
// ASCII letters lower-cased). The digest is the standard SHA-1 byte string.
// The copies of the password made here are wiped.
void GmLoginDigest(const wchar* accountName, const wchar* password, u8 digest[GM_LOGIN_DIGEST_BYTES]);
// SHA-1 over a and b (little-endian) and the 20 digest bytes.
void GmLoginProof(u32 a, u32 b, const u8 digest[GM_LOGIN_DIGEST_BYTES], u8 proof[GM_LOGIN_DIGEST_BYTES]);

//============================================================================
// Entropy pool
//============================================================================
// One pool for the whole process, safe to stir from any thread: the buffer's
// bytes go into the pool and the buffer comes back as pool output. A buffer of
// 0 bytes only stirs the pool with the clocks.
void GmEntropyFill(u32 bytes, void* buffer);
void GmEntropyFill32(u32* value);

//============================================================================
// Access masks of special accounts
//============================================================================
struct GmAccessMask {
    u32 low;
    u32 high;
};

enum : u32 {
    GM_ACCESS_HIGH_SPECIAL = 1u << 30,  // in the first mask's high word
};

// Widens both masks in place for an account whose first mask carries
// GM_ACCESS_HIGH_SPECIAL; others are left alone.
void GmAdjustAccessBits(GmAccessMask* first, GmAccessMask* second, u32 accountType);

//============================================================================
// Territories and district languages
//============================================================================
enum : i32 {
    TERRITORIES = 7,
    TERRITORY_INTERNATIONAL = -2,  // a district open to most territories
};

enum : u32 {
    DISTRICT_REGION_LANGUAGES = 2,  // the one region that offers more than language 0
};

bool GmTerritoryIsCompatible(i32 territory, i32 districtTerritory);
// The language when the region offers it, else 0.
u32 GmDistrictLanguageValidate(u32 region, u32 language);
// The region's languages in the order they are offered.
const u32* GmDistrictGetLanguages(u32 region, u32* count);

// Hands the agent module the message layer and runs its start-up, which
// registers its messages on the game channel.
void GmAgentMsgStaticInit();
