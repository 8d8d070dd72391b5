// Compression: the exact streams the encoder's rules give for inputs whose
// tokens are known, the choice of method and of storing, and round trips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlHash.h"
#include "CmpCorpus.h"
#include "CmpTestUtil.h"

namespace {

u32 MethodOf(const Bytes& packed) {
    return packed[3] >> 4;
}

TEST(CmpCompress, SmallSizesAreStored) {
    for (u32 n = 0; n < 8; ++n) {
        const Bytes data(n, 'a');
        const Bytes packed = CmpTestCompress(data);
        EXPECT_EQ(packed, data) << n;
    }
}

// A run of one byte: a literal, then window matches at distance 0 of up to
// 258 bytes, and literals for a tail shorter than 3. The stream is stored
// exactly when it saves fewer than 4 bytes.
TEST(CmpCompress, RunOfOneByteGivesTheExpectedStream) {
    bool savedFour = false, savedThree = false;
    for (u32 n = 8; n <= 1200; ++n) {
        SCOPED_TRACE(n);
        CmpTestBlock tokens = {Lit('x')};
        for (u32 pos = 1; pos < n;) {
            const u32 left = n - pos;
            if (left < 3) {
                tokens.push_back(Lit('x'));
                ++pos;
            } else {
                const u32 length = std::min<u32>(left, 258);
                tokens.push_back(Win(length, 0));
                pos += length;
            }
        }
        const Bytes expected = CmpBuildStream(CMP_METHOD_WINDOW, {tokens});
        const Bytes data(n, 'x');
        const Bytes packed = CmpTestCompress(data);
        if (expected.size() + 4 > n) {
            EXPECT_EQ(packed, data);
            savedThree |= expected.size() + 3 == n;
        } else {
            EXPECT_EQ(packed, expected);
            savedFour |= expected.size() + 4 == n;
        }
    }
    EXPECT_TRUE(savedFour);
    EXPECT_TRUE(savedThree);
}

// Data that is its old copy with a prefix cut off: delta matches of 261
// bytes; the first two are far from the previous old position (the cursor
// moves by the length), later ones near it (the cursor follows the copy).
// Old positions at or past the new data's size (less the best length) are
// not taken as candidates, so the tail goes out as literals.
TEST(CmpCompress, DeltaStreamFollowsTheOldCopy) {
    const Bytes old = CmpCorpus::Random(1600, 9);
    const Bytes data(old.begin() + 400, old.end());
    CmpTestBlock tokens = {Delta(261, 400), Delta(261, 400), Delta(261, 0), Delta(261, 0)};
    for (size_t i = 4 * 261; i < data.size(); ++i)
        tokens.push_back(Lit(data[i]));
    EXPECT_EQ(CmpTestCompress(data, &old), CmpBuildStream(CMP_METHOD_DELTA, {tokens}));

    const Bytes same(old.begin(), old.begin() + 793);
    EXPECT_EQ(CmpTestCompress(same, &same),
              CmpBuildStream(CMP_METHOD_DELTA, {{Delta(261, 0), Delta(261, 0), Delta(261, 0), Delta(10, 0)}}));
}

TEST(CmpCompress, DeltaMethodOnlyForOldCopiesOfSimilarSize) {
    const Bytes data = CmpCorpus::Text(250, 4);
    struct Case {
        u32 oldBytes;
        u32 method;
    };
    const Case cases[] = {{100, 0}, {124, 0}, {125, 1}, {500, 1}, {501, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oldBytes);
        const Bytes old = CmpCorpus::Text(c.oldBytes, 4);
        const Bytes packed = CmpTestCompress(data, &old);
        ASSERT_LT(packed.size(), data.size());
        EXPECT_EQ(MethodOf(packed), c.method);
        Bytes out;
        ASSERT_TRUE(CmpTestDecompress(packed, (u32)data.size(), &out, &old));
        EXPECT_EQ(out, data);
    }
}

TEST(CmpCompress, IncompressibleDataIsStored) {
    const Bytes data = CmpCorpus::Random(20000, 8);
    EXPECT_EQ(CmpTestCompress(data), data);
}

// Two 3-byte strings whose window hashes differ only in bit 14, repeated among
// filler: small inputs share one head between them.
Bytes CollidingStrings(u32 units) {
    std::vector<u32> first(32768);  // window hash -> (y << 8 | z) + 1 of the string {0, y, z}
    u32 a = 0, b = 0;
    for (u32 yz = 0x8080; yz < 0x10000 && !b; ++yz) {
        if ((yz & 0xff) < 0x80)
            continue;
        const u32 h = (g_hashTable[0] + g_hashTable[yz >> 8] + g_hashTable[yz & 0xff]) & 32767;
        if (first[h ^ 16384]) {
            a = first[h ^ 16384] - 1;
            b = yz;
        }
        first[h] = yz + 1;
    }
    CRandom random;
    random.Seed(units);
    Bytes data;
    for (u32 i = 0; i < units; ++i) {
        const u32 yz = i % 2 ? a : b;
        for (const u32 byte : {0u, yz >> 8, yz & 0xff, 'a' + random.Get() % 4, 'a' + random.Get() % 4})
            data.push_back((u8)byte);
    }
    return data;
}

// The streams of inputs on both sides of the head table's size, folded into one value.
u64 StreamsHash() {
    u64 hash = 14695981039346656037ull;
    auto fold = [&hash](const Bytes& bytes) {
        hash = (hash ^ bytes.size()) * 1099511628211ull;
        for (const u8 b : bytes)
            hash = (hash ^ b) * 1099511628211ull;
    };
    for (const u32 size : {64u, 700u, 2047u, 5000u, 8191u, 8192u, 33000u, 70000u}) {
        Bytes noise = CmpCorpus::Random(size, size);
        for (u32 i = 0; i < size / 8; ++i)
            noise[size / 2 + i % 64] = noise[i % 64];  // one repeated piece: near the storing limit
        const Bytes text = CmpCorpus::Text(size, size + 1);
        const Bytes old = CmpCorpus::Edit(text, size + 2);
        fold(CmpTestCompress(noise));
        fold(CmpTestCompress(text));
        fold(CmpTestCompress(CmpCorpus::Binary(size, size + 3)));
        fold(CmpTestCompress(text, &old));
    }
    fold(CmpTestCompress(CollidingStrings(800)));
    return hash;
}

// The encoder's choices fix its output: the streams must not change when the
// encoder is made faster.
TEST(CmpCompress, StreamsStayTheSame) {
    EXPECT_EQ(StreamsHash(), 0xdb43288077ec41e7ull);
}

// The mixed corpus, with and without an edited old copy, and with an
// unrelated one: every item comes back byte for byte.
TEST(CmpCompress, MixedCorpusRoundTrips) {
    for (const auto& item : CmpCorpus::Mixed(70000, 21)) {
        SCOPED_TRACE(item.name);
        const Bytes plain = CmpTestCompress(item.data);
        Bytes out;
        ASSERT_TRUE(CmpTestDecompress(plain, (u32)item.data.size(), &out));
        EXPECT_EQ(out, item.data);

        const Bytes old = CmpCorpus::Edit(item.data, 5);
        const Bytes delta = CmpTestCompress(item.data, &old);
        ASSERT_TRUE(CmpTestDecompress(delta, (u32)item.data.size(), &out, &old));
        EXPECT_EQ(out, item.data);
        // An old copy of the same data leaves little but the edits to send.
        if (item.name != "zeros") {
            EXPECT_LT(delta.size() * 5, std::max<size_t>(plain.size(), 5000));
        }

        const Bytes unrelated = CmpCorpus::Text(60000, 99);
        const Bytes other = CmpTestCompress(item.data, &unrelated);
        ASSERT_TRUE(CmpTestDecompress(other, (u32)item.data.size(), &out, &unrelated));
        EXPECT_EQ(out, item.data);
    }
    const auto& zeros = CmpCorpus::Zeros(70000);
    EXPECT_LT(CmpTestCompress(zeros).size(), 400u);
    EXPECT_LT(CmpTestCompress(CmpCorpus::Text(70000, 21)).size(), 70000u / 2);
}

// Inputs of many blocks, closed by the token count and by match density,
// and matches reaching back across the whole window.
TEST(CmpCompress, LargeInputsRoundTrip) {
    Bytes data = CmpCorpus::Text(300000, 2);
    const Bytes binary = CmpCorpus::Binary(200000, 3);
    data.insert(data.end(), binary.begin(), binary.end());
    const Bytes noise = CmpCorpus::Random(32760, 4);
    data.insert(data.end(), noise.begin(), noise.end());
    data.insert(data.end(), noise.begin(), noise.begin() + 1000);  // 32760 back
    for (const bool withOld : {false, true}) {
        const Bytes old = withOld ? CmpCorpus::Edit(data, 6) : Bytes();
        const Bytes packed = CmpTestCompress(data, withOld ? &old : nullptr);
        ASSERT_LT(packed.size(), data.size());
        Bytes out;
        ASSERT_TRUE(CmpTestDecompress(packed, (u32)data.size(), &out, &old));
        EXPECT_EQ(out, data);
    }
}

}  // namespace
