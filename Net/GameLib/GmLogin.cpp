// The password digest and the proof built from it, and the access masks of
// special accounts.
#include "Base/Crypt/Crypt.h"
#include "Base/Os/OsErr.h"
#include "Base/Os/OsSys.h"
#include "Net/GameLib/GmRules.h"

namespace {

// Two account types of special accounts get fewer of the widened bits.
constexpr u32 kNarrowTypeA = 10;
constexpr u32 kNarrowTypeB = 12;
constexpr u32 kFirstLowNarrow = 0x2D;
constexpr u32 kFirstLowWide = 0x3F;
constexpr u32 kSecondLowWide = 0x20000;
constexpr u32 kSecondHighWide = 0x1;

// Appends at most maxChars characters of text as UTF-16LE; returns the bytes written.
u32 AppendUtf16Le(u8* dst, const wchar* text, unsigned maxChars, bool lowerAscii) {
    u32 bytes = 0;
    for (unsigned i = 0; i < maxChars && text[i]; ++i) {
        wchar ch = text[i];
        if (lowerAscii && ch >= u'A' && ch <= u'Z')
            ch = (wchar)(ch + (u'a' - u'A'));
        dst[bytes++] = (u8)ch;
        dst[bytes++] = (u8)(ch >> 8);
    }
    return bytes;
}

// CptSha1Buffers leaves each 4-byte group reversed; the wire carries the standard bytes.
void Sha1Standard(u8 digest[CPT_SHA1_DIGEST_BYTES], u32 count, const u32* sizes, const void* const* datas) {
    CptSha1Buffers(digest, count, sizes, datas);
    CptSwapWords(digest, CPT_SHA1_DIGEST_BYTES);
}

void PutU32Le(u8* p, u32 value) {
    p[0] = (u8)value;
    p[1] = (u8)(value >> 8);
    p[2] = (u8)(value >> 16);
    p[3] = (u8)(value >> 24);
}

}  // namespace

void GmLoginDigest(const wchar* accountName, const wchar* password, u8 digest[GM_LOGIN_DIGEST_BYTES]) {
    ASSERT(accountName);
    ASSERT(password);
    ASSERT(digest);
    u8 text[(GM_LOGIN_PASSWORD_CHARS_MAX + GM_LOGIN_NAME_CHARS_MAX) * 2];
    u32 bytes = AppendUtf16Le(text, password, GM_LOGIN_PASSWORD_CHARS_MAX, false);
    bytes += AppendUtf16Le(text + bytes, accountName, GM_LOGIN_NAME_CHARS_MAX, true);
    const void* datas[] = {text};
    const u32 sizes[] = {bytes};
    Sha1Standard(digest, 1, sizes, datas);
    OsSecureZeroMemory(text, sizeof(text));
}

void GmLoginProof(u32 a, u32 b, const u8 digest[GM_LOGIN_DIGEST_BYTES], u8 proof[GM_LOGIN_DIGEST_BYTES]) {
    ASSERT(digest);
    ASSERT(proof);
    u8 words[8];
    PutU32Le(words, a);
    PutU32Le(words + 4, b);
    const void* datas[] = {words, digest};
    const u32 sizes[] = {sizeof(words), GM_LOGIN_DIGEST_BYTES};
    Sha1Standard(proof, 2, sizes, datas);
}

void GmAdjustAccessBits(GmAccessMask* first, GmAccessMask* second, u32 accountType) {
    ASSERT(first);
    ASSERT(second);
    if (!(first->high & GM_ACCESS_HIGH_SPECIAL))
        return;
    if (accountType == kNarrowTypeA || accountType == kNarrowTypeB) {
        first->low |= kFirstLowNarrow;
        return;
    }
    first->low |= kFirstLowWide;
    second->low |= kSecondLowWide;
    second->high |= kSecondHighWide;
}
