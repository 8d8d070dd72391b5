/*
 * Compares BigNum's results with OpenSSL's BIGNUM by giving both the same random operands. ToBn
 * carries an operand across, and the two LeBytes overloads bring both results to one minimal form.
 * That form hides zero top limbs, so IsNormalised looks for those separately. Random is compared
 * with ModelRandom instead, and misuse is covered by death tests. The fixture's generator has a
 * fixed seed, so an extra draw in a test changes the operands of the draws after it.
 */
#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "Base/Crypt/Crypt.h"
#include "Base/Crypt/Private/CptLocal.h"
#include "CptTestUtil.h"

namespace {

using Bytes = std::vector<u8>;

struct BnFree {
    void operator()(BIGNUM* bn) const { BN_free(bn); }
};
struct CtxFree {
    void operator()(BN_CTX* ctx) const { BN_CTX_free(ctx); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

Bn ToBn(const BigNum& a) {
    u32 bytes;
    const void* data = a.GetBytes(&bytes);
    // The null last argument makes OpenSSL allocate the number, and the returned Bn owns it.
    return Bn(BN_lebin2bn(static_cast<const u8*>(data), int(bytes), nullptr));
}

// The value as minimal little-endian bytes, for comparing with OpenSSL.
Bytes LeBytes(const BigNum& a) {
    u32 bytes;
    const u8* data = static_cast<const u8*>(a.GetBytes(&bytes));
    Bytes out(data, data + bytes);
    // Zero bytes may remain at the top of the last limb, so they are dropped here. Zero becomes an
    // empty vector, as it does in the BIGNUM overload, where BN_num_bytes gives 0.
    while (!out.empty() && !out.back())
        out.pop_back();
    return out;
}

Bytes LeBytes(const BIGNUM* a) {
    Bytes out(BN_num_bytes(a));
    BN_bn2lebinpad(a, out.data(), int(out.size()));
    return out;
}

bool IsNormalised(const BigNum& a) {
    // Zero is held as no limbs at all; any other value needs a nonzero top limb.
    return !a.Count() || a[a.Count() - 1];
}

// A random number of `limbs` limbs whose top limb takes one of the shapes
// that matter to division: all ones, only the top bit, small, or random.
void RandomNumber(CRandom& random, BigNum* out, u32 limbs) {
    Bytes bytes = RandomBytes(random, 4 * limbs);
    // With no limbs there is no top limb to shape, and the index below would wrap; the number is
    // then 0.
    if (limbs) {
        u32 top;
        // Each shape is nonzero: the small one starts at 1 and the random one has its lowest bit
        // set. The result therefore has exactly the requested limbs, and callers may use it as a
        // divisor or modulus whenever limbs is above 0.
        switch (random.Range(0, 4)) {
            case 0: top = 0xFFFFFFFF; break;
            case 1: top = 0x80000000; break;
            case 2: top = 1 + random.Range(0, 6); break;
            default: top = random.Get() | 1; break;
        }
        std::memcpy(&bytes[4 * (limbs - 1)], &top, 4);
    }
    out->SetBytes(u32(bytes.size()), bytes.data());
}

class CptBigNumTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a test sees the same numbers whether it
    // runs alone or with the others.
    CptBigNumTest() : m_ctx(BN_CTX_new()) { m_random.Seed(0xB16B00B5); }
    std::unique_ptr<BN_CTX, CtxFree> m_ctx;
    CRandom m_random;
};

TEST_F(CptBigNumTest, BytesLimbsAndValues) {
    const u8 five[] = {1, 2, 3, 4, 5};
    BigNum a(5, five);
    ASSERT_EQ(2u, a.Count());
    EXPECT_EQ(0x04030201u, a[0]);
    EXPECT_EQ(5u, a[1]);

    const u8 padded[] = {7, 0, 0, 0, 0, 0};  // top bytes of zero are trimmed
    a.SetBytes(sizeof(padded), padded);
    EXPECT_EQ(1u, a.Count());
    a.SetBytes(0, nullptr);
    EXPECT_EQ(0u, a.Count());

    BigNum zero(0u);
    EXPECT_EQ(0u, zero.Count());
    BigNum one(1u);
    EXPECT_EQ(1, one.Compare(zero));
    EXPECT_EQ(-1, zero.Compare(one));
    BigNum big(5, five);
    EXPECT_EQ(1, big.Compare(one));  // more limbs is larger
    BigNum big2(5, five);
    EXPECT_EQ(0, big.Compare(big2));
    // Copying a number onto itself must leave its value intact.
    big2.Copy(big2);
    EXPECT_EQ(0, big.Compare(big2));
}

TEST_F(CptBigNumTest, SetBitsAndShifts) {
    BigNum a;
    // Bit 35 is bit 3 of limb 1, hence 8 there and 0 in limb 0.
    a.SetBits(35, 1);  // 2^35
    ASSERT_EQ(2u, a.Count());
    EXPECT_EQ(0u, a[0]);
    EXPECT_EQ(8u, a[1]);
    // Bits 30 to 33 are set: the top two of limb 0 and the low two of limb 1. The earlier bit 35
    // is gone, so SetBits replaces the value and does not add to it.
    a.SetBits(30, 4);  // straddles two limbs
    EXPECT_EQ(0xC0000000u, a[0]);
    EXPECT_EQ(3u, a[1]);
    a.SetBits(0, 64);
    EXPECT_EQ(0xFFFFFFFFu, a[0]);
    EXPECT_EQ(0xFFFFFFFFu, a[1]);
    a.SetBits(7, 0);
    EXPECT_EQ(0u, a.Count());

    for (u32 limbs : {1u, 2u, 5u, 16u}) {
        // Counts stay below 32 because a shift by a whole limb is fatal. 0 is worth its place: a
        // carry computed as a shift by 32 - bits would be undefined in C++ there.
        for (u32 bits : {0u, 1u, 13u, 31u}) {
            BigNum x, y, z;
            RandomNumber(m_random, &x, limbs);
            Bn ref = ToBn(x);
            y.ShiftLeft(x, bits);
            Bn shifted(BN_new());
            BN_lshift(shifted.get(), ref.get(), int(bits));
            EXPECT_EQ(LeBytes(y), LeBytes(shifted.get()));
            z.ShiftRight(x, bits);
            BN_rshift(shifted.get(), ref.get(), int(bits));
            EXPECT_EQ(LeBytes(z), LeBytes(shifted.get()));
            // A right shift can empty the top limb, as when a top limb of 1 moves down by one bit,
            // and that limb must then be dropped.
            EXPECT_TRUE(IsNormalised(z));
            // This comes last because ref and y both belong to the unshifted x.
            x.ShiftLeft(x, bits);  // in place
            EXPECT_EQ(0, x.Compare(y));
        }
    }
}

// Products, squares and divisions of numbers from 1 to 40 limbs equal
// OpenSSL's, including results written over an operand.
TEST_F(CptBigNumTest, ArithmeticMatchesOpenSsl) {
    for (int round = 0; round < 400; ++round) {
        const u32 la = 1 + m_random.Range(0, 39);
        const u32 lb = 1 + m_random.Range(0, 39);
        BigNum a, b;
        RandomNumber(m_random, &a, la);
        RandomNumber(m_random, &b, lb);
        Bn ra = ToBn(a), rb = ToBn(b);
        Bn expected(BN_new()), expected2(BN_new());

        BigNum product;
        product.Multiply(a, b);
        BN_mul(expected.get(), ra.get(), rb.get(), m_ctx.get());
        ASSERT_EQ(LeBytes(product), LeBytes(expected.get())) << "multiply " << la << "x" << lb;
        EXPECT_TRUE(IsNormalised(product));

        BigNum square;
        square.Square(a);
        BN_sqr(expected.get(), ra.get(), m_ctx.get());
        ASSERT_EQ(LeBytes(square), LeBytes(expected.get())) << "square " << la;

        BigNum quotient, remainder;
        // An exact division: the product over b must give back a and leave nothing. RandomNumber
        // ensures that b is not zero.
        BigNum::Divide(product, b, &remainder, &quotient);
        EXPECT_EQ(0, quotient.Compare(a));
        EXPECT_EQ(0u, remainder.Count());

        // A numerator that is not a multiple, over any divisor.
        BigNum numer;
        // With la + lb limbs over lb limbs, the quotient has la or la + 1 limbs.
        RandomNumber(m_random, &numer, la + lb);
        Bn rn = ToBn(numer);
        BigNum::Divide(numer, b, &remainder, &quotient);
        // BN_div takes the quotient first, while Divide takes the remainder first, so expected
        // pairs with quotient and expected2 with remainder.
        BN_div(expected.get(), expected2.get(), rn.get(), rb.get(), m_ctx.get());
        ASSERT_EQ(LeBytes(quotient), LeBytes(expected.get())) << "divide " << la + lb << "/" << lb;
        ASSERT_EQ(LeBytes(remainder), LeBytes(expected2.get())) << "divide " << la + lb << "/" << lb;
        EXPECT_TRUE(IsNormalised(quotient));
        EXPECT_TRUE(IsNormalised(remainder));

        // Results over their operands.
        a.Multiply(a, b);
        EXPECT_EQ(0, a.Compare(product));
        BigNum c;
        c.Copy(b);
        c.Square(c);
        BN_sqr(expected.get(), rb.get(), m_ctx.get());
        EXPECT_EQ(LeBytes(c), LeBytes(expected.get()));
        // Both inputs are overwritten in one call, the numerator by the remainder and the divisor
        // by the quotient, so nothing after this may use b as the divisor.
        BigNum::Divide(numer, b, &numer, &b);
        EXPECT_EQ(0, numer.Compare(remainder));
        EXPECT_EQ(0, b.Compare(quotient));
    }
}

TEST_F(CptBigNumTest, DivisionEdgeCases) {
    BigNum max(0xFFFFFFFFu), one(1u), q, r;
    BigNum::Divide(max, one, &r, &q);
    EXPECT_EQ(0, q.Compare(max));
    EXPECT_EQ(0u, r.Count());

    // A top limb of all ones makes the estimate divisor 2^32.
    BigNum numer, denom;
    numer.SetBits(0, 200);
    denom.SetBits(0, 64);
    // DivideNormalized needs the divisor's top bit set, which 64 ones provide. Here 2^200 - 1 over
    // 2^64 - 1 gives 2^136 + 2^72 + 2^8 with remainder 255.
    BigNum::DivideNormalized(numer, denom, &r, &q);
    Bn rn = ToBn(numer), rd = ToBn(denom), eq(BN_new()), er(BN_new());
    BN_CTX* ctx = m_ctx.get();
    BN_div(eq.get(), er.get(), rn.get(), rd.get(), ctx);
    EXPECT_EQ(LeBytes(q), LeBytes(eq.get()));
    EXPECT_EQ(LeBytes(r), LeBytes(er.get()));

    // A smaller numerator: quotient 0, remainder the numerator.
    BigNum::Divide(one, denom, &r, &q);
    EXPECT_EQ(0u, q.Count());
    EXPECT_EQ(0, r.Compare(one));
    // The remainder may be left out by passing null.
    BigNum::Divide(denom, numer, nullptr, &q);
    EXPECT_EQ(0u, q.Count());

    // Mod with a normalised modulus.
    BigNum m;
    m.SetBits(63, 1);
    // The modulus is 2^63, which has the top bit of its second limb set; the numerator of 200 ones
    // leaves 2^63 - 1.
    r.Mod(numer, m);
    BN_nnmod(er.get(), rn.get(), ToBn(m).get(), ctx);
    EXPECT_EQ(LeBytes(r), LeBytes(er.get()));
}

TEST_F(CptBigNumTest, ModExpMatchesOpenSsl512) {
    BN_CTX* ctx = m_ctx.get();
    for (int round = 0; round < 40; ++round) {
        BigNum base, exponent, modulus, result;
        RandomNumber(m_random, &base, 16);
        RandomNumber(m_random, &exponent, 16);
        // Only the top limb is shaped, so the modulus may be even; ModExp cannot rely on an odd
        // one.
        RandomNumber(m_random, &modulus, 16);
        Bn expected(BN_new());
        // The temporary Bn objects live until the end of the full expression, so the raw pointers
        // stay valid throughout the call.
        BN_mod_exp(expected.get(), ToBn(base).get(), ToBn(exponent).get(), ToBn(modulus).get(), ctx);
        result.ModExp(base, exponent, modulus);
        ASSERT_EQ(LeBytes(result), LeBytes(expected.get())) << "round " << round;
        // The result written over the base.
        base.ModExp(base, exponent, modulus);
        EXPECT_EQ(0, base.Compare(result));
    }
}

TEST_F(CptBigNumTest, ModExpOfOtherShapes) {
    BN_CTX* ctx = m_ctx.get();
    struct Case {
        u32 baseLimbs, expLimbs, modLimbs;
    };
    // The shapes include a base much longer than the modulus (20 over 4, 40 over 9), a one-limb
    // base under a long modulus, and a base of 0 limbs, which is the value 0.
    const Case cases[] = {{1, 1, 1}, {3, 2, 1}, {20, 3, 4}, {1, 16, 16}, {40, 1, 9}, {0, 5, 3}};
    for (const Case& c : cases) {
        for (int k = 0; k < 8; ++k) {
            BigNum base, exponent, modulus, result;
            RandomNumber(m_random, &base, c.baseLimbs);
            RandomNumber(m_random, &exponent, c.expLimbs);
            RandomNumber(m_random, &modulus, c.modLimbs);
            Bn expected(BN_new());
            BN_mod_exp(expected.get(), ToBn(base).get(), ToBn(exponent).get(), ToBn(modulus).get(),
                       ctx);
            result.ModExp(base, exponent, modulus);
            ASSERT_EQ(LeBytes(result), LeBytes(expected.get()))
                << c.baseLimbs << "/" << c.expLimbs << "/" << c.modLimbs;
        }
    }
    // Exponent 0 gives 1; a one-limb modulus with a clear top bit agrees with the definition.
    BigNum base(12345u), zero, modulus(1000003u), result;
    result.ModExp(base, zero, modulus);
    EXPECT_EQ(0, result.Compare(BigNum(1u)));
    BigNum three(3u);
    result.ModExp(base, three, modulus);
    // Reducing after each product keeps the sum within 64 bits: 12345 squared leaves 398569, and
    // that times 12345 leaves 319545. The second product exceeds 32 bits, hence the u64.
    EXPECT_EQ(0, result.Compare(BigNum(u32(u64(12345) * 12345 % 1000003 * 12345 % 1000003))));
    // Modulus 1: every power is 0.
    BigNum unit(1u);
    // Exponent 0 must not skip the reduction: 1 modulo 1 is 0.
    result.ModExp(base, zero, unit);
    EXPECT_EQ(0u, result.Count());
    result.ModExp(base, three, unit);
    EXPECT_EQ(0u, result.Count());
}

// A model of the generator written from its rule: the first pass over the
// seed masks each word, two steps make a limb (low halves), and the seed is
// rotated so that the next word to use comes first.
std::vector<u32> ModelRandom(u32 bits, std::vector<u32>* seed) {
    if (seed->empty())
        seed->push_back(CPT_BIGNUM_RANDOM_EMPTY_SEED);
    const u32 count = (bits + 31) / 32;
    std::vector<u32> limbs(count);
    u32 index = 0;
    for (u32 j = 0; j < count; ++j) {
        // index equals j only until index first wraps. With five words, limb 5 uses word 0 again,
        // this time unmasked.
        u32 state = (*seed)[index] ^ (index == j ? CPT_BIGNUM_RANDOM_MASK : 0);
        state = CptBigNumRandomStep(state);
        const u32 low = state & 0xFFFF;
        state = CptBigNumRandomStep(state);
        limbs[j] = low | (state & 0xFFFF) << 16;
        (*seed)[index] = state;
        index = (index + 1) % seed->size();
    }
    // For 33 bits the second limb keeps one bit. A multiple of 32 needs no mask, and this also
    // keeps 0 bits from indexing a limb that does not exist.
    if (bits % 32)
        limbs[count - 1] &= (1u << (bits % 32)) - 1;
    // BigNum drops zero top limbs, so the model must as well for the counts to agree.
    while (!limbs.empty() && !limbs.back())
        limbs.pop_back();
    std::rotate(seed->begin(), seed->begin() + index, seed->end());
    return limbs;
}

TEST_F(CptBigNumTest, RandomFollowsTheSeed) {
    // 512 bits go round the five words several times, 33 and 1 mask the top limb, 0 consumes no
    // word, and 96 stops partway through the seed.
    for (u32 bits : {512u, 33u, 32u, 1u, 0u, 96u}) {
        std::vector<u32> model = {0x11111111, 0x22222222, 0x33333333, 0x44444444, 0x55555555};
        BigNum seed(20, model.data()), value;
        value.Random(bits, &seed);
        // ModelRandom advances model in place, so afterwards it is the expected state of seed.
        const std::vector<u32> expected = ModelRandom(bits, &model);
        ASSERT_EQ(expected.size(), value.Count()) << bits;
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), value.Ptr()));
        ASSERT_EQ(5u, seed.Count());
        EXPECT_EQ(0, std::memcmp(model.data(), seed.Ptr(), 20));
    }
    // 512 bits from 5 words: 16 limbs, the seed rotated by 16 mod 5 = 1.
    std::vector<u32> model = {9, 8, 7, 6, 5};
    BigNum seed(20, model.data()), value;
    value.Random(512, &seed);
    EXPECT_EQ(16u, value.Count());
    ModelRandom(512, &model);
    EXPECT_EQ(0, std::memcmp(model.data(), seed.Ptr(), 20));
    // The seed advances: the next draw differs.
    BigNum next;
    next.Random(512, &seed);
    EXPECT_NE(0, next.Compare(value));
    // An empty seed gets a word of its own.
    BigNum empty;
    value.Random(64, &empty);
    EXPECT_EQ(1u, empty.Count());
    EXPECT_NE(0u, value.Count());
}

// EXPECT_DEATH runs its statement in a child process, so a, b and c keep their values here from
// one check to the next. Each pattern must match the failed condition's text, so rewording a check
// in BigNum means changing it here too.
TEST(CptBigNumDeathTest, MisuseIsFatal) {
    BigNum a(5u), b(7u), c;
    EXPECT_DEATH(c.ShiftLeft(a, 32), "b < 8 \\* sizeof\\(Val\\)");
    EXPECT_DEATH(a.Random(10, &a), "seed != this");
    EXPECT_DEATH(BigNum::Divide(a, b, &c, &c), "instance != remainder");
    // 7 has a clear top bit, which DivideNormalized refuses.
    EXPECT_DEATH(BigNum::DivideNormalized(a, b, &c, nullptr), "MathHighBitPos");
    BigNum zero;
    EXPECT_DEATH(BigNum::Divide(a, zero, &c, nullptr), "b.Count\\(\\)");
    BigNum unnormalised;
    unnormalised.SetCount(2);
    // More limbs counts as larger, so a zero top limb would give a wrong order; Compare stops
    // instead.
    EXPECT_DEATH(unnormalised.Compare(a), "thisCount");
    EXPECT_DEATH(a.Truncate(3), "count <= this->m_count");
}

}  // namespace
