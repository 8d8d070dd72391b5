/*
 * Checks the Base64 functions against OpenSSL on random data, then against fixed texts for
 * padding, part groups and end markers, and last their fatal checks on arguments. The helpers size
 * their buffers with Base64EncodeSize and Base64DecodeSize, which is the contract the death tests
 * break on purpose.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlRandom.h"
#include "Base/Rtl/RtlTestFatal.h"
#include "Base/Services/Services.h"

namespace {

std::string Encode(const std::vector<u8>& data) {
    std::vector<char> text(Base64EncodeSize((u32)data.size()));
    // data() of an empty vector may be null, so the encoder gets a real address with a count of 0.
    static const u8 s_none = 0;
    const u8* src = data.empty() ? &s_none : data.data();
    const u32 chars = Base64Encode((u32)data.size(), src, (u32)text.size(), text.data());
    // The returned count includes the terminating zero.
    EXPECT_EQ(chars, StrLenA(text.data()) + 1);
    return std::string(text.data());
}

std::vector<u8> Decode(const std::string& text) {
    // The size is an upper bound; the buffer is cut to the bytes really decoded.
    std::vector<u8> data(Base64DecodeSize((u32)text.size()));
    const u32 bytes = Base64Decode((u32)text.size(), text.data(), (u32)data.size(), data.data());
    EXPECT_LE(bytes, data.size());
    data.resize(bytes);
    return data;
}

std::string Text(const std::vector<u8>& data) {
    return std::string(data.begin(), data.end());
}

}  // namespace

TEST(SvcBase64, MatchesOpenSslOnRandomData) {
    RandomSeed(0xBA5E, 64);
    std::vector<u32> sizes = {0, 1, 2, 3, 4, 5, 55, 56, 63, 64, 65, 1000, 4095, 4096, 65535, 65536};
    for (int i = 0; i < 40; ++i)
        sizes.push_back(RandomRange(0, 65537));
    for (u32 size : sizes) {
        std::vector<u8> data(size);
        for (u8& byte : data)
            byte = (u8)RandomGet();
        // Four characters for each started group of three bytes, plus the zero OpenSSL appends: 4
        // bytes need 4 * 2 + 1 = 9.
        std::vector<unsigned char> expected(4 * ((size + 2) / 3) + 1);
        const int length = EVP_EncodeBlock(expected.data(), data.data(), (int)size);
        const std::string text = Encode(data);
        ASSERT_EQ(text, std::string((const char*)expected.data(), (size_t)length)) << "size " << size;
        ASSERT_EQ(Decode(text), data) << "size " << size;
    }
}

TEST(SvcBase64, PaddingTrailingCharactersAndDash) {
    EXPECT_EQ(Encode({'f'}), "Zg==");
    EXPECT_EQ(Encode({'f', 'o'}), "Zm8=");
    EXPECT_EQ(Encode({'f', 'o', 'o'}), "Zm9v");
    EXPECT_EQ(Encode({}), "");
    // "A-A-" is the values 0, 63, 0, 63, so the bits 000000 111111 000000 111111 regroup to 03 F0
    // 3F.
    struct Case {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"Zg==", "f"},
        {"Zm8=", "fo"},
        {"Zm9v", "foo"},
        {"Zm9vYg", "foo"},          // a part group at the end is ignored
        {"Zm9vYmFy", "foobar"},
        {"Zg==Zm9v", "f"},          // "=" ends the text
        {"Pz8-", "???"},            // "-" reads as "/"
        {"Pz8/", "???"},
        {"A-A-", "\x03\xf0\x3f"},
        {"A/A/", "\x03\xf0\x3f"},
        {"Zm9\x80Zm9v", "fo"},     // a byte of 128 and above is an end marker
        {"", ""},
        {"Zm", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(Decode(c.text)), c.bytes) << c.text;
}

TEST(SvcBase64DeathTest, SmallBuffersAreFatal) {
    char text[8];
    u8 bytes[8];
    // Four bytes make 8 characters, and the terminator no longer fits.
    EXPECT_FATAL(Base64Encode(4, "abcd", 8, text), "dstChars >= Base64EncodeSize(srcChars)");
    // The text decodes to 6 bytes, yet 8 are refused: the check uses the bound, not the real
    // length.
    EXPECT_FATAL(Base64Decode(8, "Zm9vYmFy", 8, bytes), "dstChars >= Base64DecodeSize(srcChars)");
    EXPECT_FATAL(Base64Encode(1, nullptr, 8, text), "srcData");
    EXPECT_FATAL(Base64Decode(4, "Zm9v", 8, nullptr), "dstData");
}
