// The login digest and proof against OpenSSL's SHA-1 of the bytes the rules
// describe, and the access-mask widening.
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <array>
#include <string>

#include "Net/GameLib/GmRules.h"

namespace {

using Digest = std::array<u8, GM_LOGIN_DIGEST_BYTES>;

Digest Sha1(const std::string& bytes) {
    Digest digest;
    SHA1((const unsigned char*)bytes.data(), bytes.size(), digest.data());
    return digest;
}

// Splits each unit by value, low byte first, so the result does not depend on the host's byte
// order: 0x4E00 becomes 00 4E.
std::string Utf16Le(const std::u16string& text) {
    std::string bytes;
    for (char16_t ch : text) {
        bytes += (char)(ch & 0xFF);
        bytes += (char)(ch >> 8);
    }
    return bytes;
}

// Reads two hex digits per digest byte, first pair first, so the text must hold twice
// GM_LOGIN_DIGEST_BYTES digits.
Digest FromHex(const char* hex) {
    Digest digest;
    for (size_t i = 0; i < digest.size(); ++i)
        digest[i] = (u8)std::stoul(std::string(hex + 2 * i, 2), nullptr, 16);
    return digest;
}

// Both strings are passed as terminated text without a length, so a zero character inside one
// would end it there.
Digest LoginDigest(const std::u16string& name, const std::u16string& password) {
    Digest digest;
    GmLoginDigest(name.c_str(), password.c_str(), digest.data());
    return digest;
}

}  // namespace

TEST(GmLogin, DigestKnownAnswer) {
    // Computed outside the project: SHA-1 of "Secret1player@example.com" as UTF-16LE.
    EXPECT_EQ(LoginDigest(u"Player@Example.com", u"Secret1"), FromHex("60678d88f6123cd36262892b2a73135196e1750d"));
}

// The hashed text is the password followed directly by the name, with no separator. The password
// is cut to 100 characters and keeps its case; the name is cut to 63 and has only A to Z lowered,
// so 70 'N' contribute 63 'n'.
TEST(GmLogin, DigestRulesTable) {
    const std::u16string long120(120, u'p');
    const std::u16string long70(70, u'N');
    struct Case {
        const char* what;
        std::u16string name, password;
        std::u16string hashedText;  // what the digest must be the SHA-1 of
    };
    const Case cases[] = {
        {"name lower-cased", u"ME@HOST.ORG", u"pw", u"pwme@host.org"},
        {"password case kept", u"me@host.org", u"PW", u"PWme@host.org"},
        {"password cut to 100", u"a@b", long120, long120.substr(0, 100) + u"a@b"},
        {"name cut to 63", long70, u"pw", u"pw" + std::u16string(63, u'n')},
        {"only ASCII letters lowered", u"\u00C4X@b\u0130", u"pw", u"pw\u00C4x@b\u0130"},
        {"empty password", u"a@b", u"", u"a@b"},
        {"wide characters in the password", u"a@b", u"\u4E00\u00E9", u"\u4E00\u00E9a@b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoginDigest(c.name, c.password), Sha1(Utf16Le(c.hashedText))) << c.what;

    // These compare digests with each other, without the Sha1 helper: name case must not matter,
    // password case must, and password characters past the 100th must not.
    EXPECT_EQ(LoginDigest(u"PLAYER@X.COM", u"Secret"), LoginDigest(u"player@x.com", u"Secret"));
    EXPECT_NE(LoginDigest(u"player@x.com", u"SECRET"), LoginDigest(u"player@x.com", u"secret"));
    EXPECT_EQ(LoginDigest(u"a@b", long120), LoginDigest(u"a@b", long120.substr(0, 100)));
}

// The proof hashes the two words, each as four little-endian bytes, and then the raw digest.
TEST(GmLogin, ProofIsSha1OfBothWordsAndTheDigest) {
    const Digest digest = LoginDigest(u"Player@Example.com", u"Secret1");
    Digest proof;
    GmLoginProof(0x12345678, 0xCAFEBABE, digest.data(), proof.data());
    // Computed outside the project.
    EXPECT_EQ(proof, FromHex("3b648c26df42a14994a7a5ff095f640796690128"));

    // The explicit length 8 is needed because the literal contains zero bytes; without it the
    // string would end after the first byte. The bytes are 1 and 0xFFFFFFFF in call order, so
    // swapped words would change the hash.
    const std::string words("\x01\x00\x00\x00\xFF\xFF\xFF\xFF", 8);
    GmLoginProof(1, 0xFFFFFFFF, digest.data(), proof.data());
    EXPECT_EQ(proof, Sha1(words + std::string((const char*)digest.data(), digest.size())));
}

// Widening only adds bits. With the special bit set, types 10 and 12 gain 0x2D in the first low
// word, so 0x100 becomes 0x12D, and the second mask is left alone. Other types gain 0x3F there,
// plus 0x20000 in the second low word and 1 in the second high word: {5, 6} becomes {0x20005, 7}.
TEST(GmLogin, AccessBitsWidenOnlySpecialAccounts) {
    struct Case {
        const char* what;
        GmAccessMask first, second;
        u32 type;
        GmAccessMask firstOut, secondOut;
    };
    const u32 special = GM_ACCESS_HIGH_SPECIAL;
    // The first row uses type 3, which is neither 10 nor 12, and sets thirty other high bits. Its
    // masks must still come back unchanged, which shows that the special bit alone opens the
    // widening.
    const Case cases[] = {
        {"no special bit", {0, 0x3FFFFFFF}, {0, 0}, 3, {0, 0x3FFFFFFF}, {0, 0}},
        {"type 10", {0x100, special}, {5, 6}, 10, {0x12D, special}, {5, 6}},
        {"type 12", {0, special}, {0, 0}, 12, {0x2D, special}, {0, 0}},
        {"other type", {0x100, special}, {5, 6}, 11, {0x13F, special}, {0x20005, 7}},
        {"type 0", {0, special | 1}, {0, 0}, 0, {0x3F, special | 1}, {0x20000, 1}},
    };
    for (const Case& c : cases) {
        // GmAdjustAccessBits edits both masks in place, so it works on copies and the const row
        // stays intact.
        GmAccessMask first = c.first, second = c.second;
        GmAdjustAccessBits(&first, &second, c.type);
        EXPECT_EQ(first.low, c.firstOut.low) << c.what;
        EXPECT_EQ(first.high, c.firstOut.high) << c.what;
        EXPECT_EQ(second.low, c.secondOut.low) << c.what;
        EXPECT_EQ(second.high, c.secondOut.high) << c.what;
    }
}
