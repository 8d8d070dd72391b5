// Unsigned multi-precision integers for the key agreement of the encrypted
// connections: 512-bit numbers, modular exponentiation and random exponents.
#include <algorithm>
#include <cstring>
#include <x86intrin.h>

#include "Base/Crypt/Crypt.h"
#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "CptLocal.h"

namespace {

using Val = BigNum::Val;
using u128 = unsigned __int128;

constexpr u32 VAL_BITS = 8 * sizeof(Val);

// Temporaries of the algorithms live on the stack up to this many limbs
// (2048-bit operands and their double-width products); larger ones move to the heap.
constexpr u32 STACK_LIMBS = 2 * 64 + 2;

// v must not be 0, for which __builtin_clz is undefined. The result is 0 for 1 and 31 for
// 0x80000000.
inline u32 HighBitPos(Val v) {
    return VAL_BITS - 1 - u32(__builtin_clz(v));
}

// Compares two runs of count limbs from the top.
inline int CompareLimbs(const Val* a, const Val* b, u32 count) {
    // The highest limb that differs decides. Two runs of zero limbs compare equal.
    for (u32 k = count; k--;) {
        if (a[k] != b[k])
            return a[k] > b[k] ? 1 : -1;
    }
    return 0;
}

// Two adjacent limbs as one little-endian 64-bit word: the long loops below
// run on pairs of limbs, with the processor's carry chain.
inline u64 Load2(const Val* p) {
    // Limbs are only sure to be aligned for 32 bits, so memcpy does the 64-bit access without an
    // alignment or aliasing problem.
    u64 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline void Store2(Val* p, u64 v) {
    std::memcpy(p, &v, sizeof(v));
}

// r[0 .. count - 1] -= d[0 .. count - 1]; returns the borrow out.
inline u32 SubtractRun(Val* r, const Val* d, u32 count) {
    unsigned char borrow = 0;
    u32 k = 0;
    for (; k + 2 <= count; k += 2) {
        unsigned long long out;
        borrow = _subborrow_u64(borrow, Load2(r + k), Load2(d + k), &out);
        Store2(r + k, out);
    }
    // An odd count leaves one limb, which takes the borrow of the last pair.
    if (k < count) {
        unsigned int out;
        borrow = _subborrow_u32(borrow, r[k], d[k], &out);
        r[k] = out;
    }
    return borrow;
}

// r[0 .. count] -= d[0 .. count - 1]; returns the borrow out of r[count].
inline u32 SubtractLimbs(Val* r, const Val* d, u32 count) {
    unsigned int out;
    const unsigned char borrow = _subborrow_u32(u8(SubtractRun(r, d, count)), r[count], 0, &out);
    r[count] = out;
    return borrow;
}

// r[0 .. count] -= q * d[0 .. count - 1]; returns the borrow out of r[count].
inline u32 SubtractMultiple(Val* r, const Val* d, u32 count, u64 q) {
    u64 carry = 0;
    unsigned char borrow = 0;
    u32 k = 0;
    for (; k + 2 <= count; k += 2) {
        const u128 p = u128(q) * Load2(d + k) + carry;
        carry = u64(p >> 64);
        unsigned long long out;
        borrow = _subborrow_u64(borrow, Load2(r + k), u64(p), &out);
        Store2(r + k, out);
    }
    unsigned int out;
    if (k < count) {
        const u64 p = q * d[k] + carry;
        carry = p >> 32;
        borrow = _subborrow_u32(borrow, r[k], Val(p), &out);
        r[k] = out;
    }
    borrow = _subborrow_u32(borrow, r[count], Val(carry), &out);
    r[count] = out;
    return borrow;
}

// floor(x / t) for 2^31 < t <= 2^32 through a reciprocal: the estimate from
// the multiplication is at most 1 short and is corrected.
struct Reciprocal {
    // The divisor must exceed 2^31, since 2^95 / 2^31 = 2^64 would no longer fit in inv. With t =
    // 2^32, inv is 2^63 and Divide reduces to x >> 32.
    explicit Reciprocal(u64 divisor) : t(divisor), inv(u64((u128(1) << 95) / divisor)) {}
    u64 Divide(u64 x) const {
        u64 q = u64((u128(x) * inv) >> 95);
        if (x - q * t >= t)
            ++q;
        return q;
    }
    u64 t;
    u64 inv;
};

}  // namespace

BigNum::BigNum(Val value) {
    SetUnsigned(value);
}

BigNum::BigNum(u32 bytes, const void* data) {
    SetBytes(bytes, data);
}

// Borrowed storage belongs to someone else and is only forgotten. The object is left as a zero
// without storage, and Resize can allocate for it again.
void BigNum::Free() {
    if (!m_borrowed)
        MemFree(m_data);
    m_data = nullptr;
    m_alloc = 0;
    m_count = 0;
    m_borrowed = 0;
}

BigNum::Val& BigNum::operator[](u32 index) {
    ASSERT(index < m_count);
    return m_data[index];
}

BigNum::Val BigNum::operator[](u32 index) const {
    ASSERT(index < m_count);
    return m_data[index];
}

// Keeps the existing limbs but leaves added ones uninitialised; SetCount clears them. It can move
// m_data, so callers must fetch limb pointers afterwards. A smaller count keeps the allocation.
void BigNum::Resize(u32 count) {
    if (count > m_alloc) {
        u32 alloc = count;
        // The first allocation is exact, small ones then double, and larger ones round up to whole
        // chunks. With a chunk of 16, growing from 4 to 5 limbs allocates 8, and growing to 20
        // allocates 32.
        if (m_alloc && count < m_chunk)
            alloc = std::max(2 * m_alloc, count);
        else if (m_alloc)
            alloc = (count + m_chunk - 1) / m_chunk * m_chunk;
        Val* data;
        // A borrowed buffer cannot be reallocated, so its limbs are copied to the heap, and from
        // then on the object owns its storage.
        if (m_borrowed || !m_data) {
            data = static_cast<Val*>(MEMALLOC(std::size_t(alloc) * sizeof(Val), 0));
            if (m_count)
                std::memcpy(data, m_data, std::size_t(m_count) * sizeof(Val));
        } else {
            data = static_cast<Val*>(MEMREALLOC(m_data, std::size_t(alloc) * sizeof(Val), 0));
        }
        m_data = data;
        m_alloc = alloc;
        m_borrowed = 0;
    }
    m_count = count;
}

// Only the fields change hands, including m_borrowed, so no limbs are copied. A borrowed buffer
// may end up in the other object and must outlive it.
void BigNum::Swap(BigNum& other) {
    std::swap(m_data, other.m_data);
    std::swap(m_alloc, other.m_alloc);
    std::swap(m_count, other.m_count);
    std::swap(m_chunk, other.m_chunk);
    std::swap(m_borrowed, other.m_borrowed);
}

void BigNum::SetCount(u32 count) {
    const u32 old = m_count;
    Resize(count);
    if (count > old)
        std::memset(m_data + old, 0, std::size_t(count - old) * sizeof(Val));
}

// Cuts off high limbs whatever they hold and does not strip zeros below them; a Trim must follow
// before the number is compared.
void BigNum::Truncate(u32 count) {
    ASSERTMSG(count <= this->m_count, "count <= this->m_count");
    m_count = count;
}

// Considers the low count limbs only and drops zero limbs from their top. Zero therefore has no
// limbs at all. Compare and the divisions assert a nonzero top limb, so each arithmetic result
// ends with this step.
void BigNum::Trim(u32 count) {
    ASSERTMSG(count <= Count(), "count <= Count()");
    while (count && !m_data[count - 1])
        --count;
    m_count = count;
}

void BigNum::SetUnsigned(Val value) {
    if (!value) {
        m_count = 0;
        return;
    }
    Resize(1);
    m_data[0] = value;
}

// The bytes are taken least significant first. data must not point into this number's own limbs,
// which Resize may move.
void BigNum::SetBytes(u32 bytes, const void* data) {
    ASSERT(data || !bytes);
    const u32 count = (bytes + 3) / 4;
    Resize(count);
    if (count) {
        // Clears the bytes of the top limb that the copy may not reach: 5 input bytes make 2
        // limbs, and the second receives just one byte.
        m_data[count - 1] = 0;
        std::memcpy(m_data, data, bytes);
    }
    Trim();
}

// Returns the limbs themselves, not a copy, so the pointer holds only until the number is resized
// or freed. The size is a multiple of 4: a 5-byte value is reported as 8 bytes.
const void* BigNum::GetBytes(u32* bytes) const {
    *bytes = m_count * sizeof(Val);
    return m_data;
}

void BigNum::Copy(const BigNum& a) {
    if (&a == this)
        return;
    Resize(a.m_count);
    if (a.m_count)
        std::memcpy(m_data, a.m_data, std::size_t(a.m_count) * sizeof(Val));
}

int BigNum::Compare(const BigNum& a) const {
    const u32 thisCount = m_count;
    const u32 compCount = a.m_count;
    ASSERT(!thisCount || (*this)[thisCount - 1]);
    ASSERT(!compCount || a[compCount - 1]);
    // With both top limbs nonzero, more limbs means a larger value. Untrimmed operands would break
    // this shortcut.
    if (thisCount != compCount)
        return thisCount > compCount ? 1 : -1;
    return CompareLimbs(m_data, a.m_data, thisCount);
}

void BigNum::ShiftLeft(const BigNum& a, u32 bits) {
    const u32 b = bits;
    ASSERT(b < 8 * sizeof(Val));
    // A shift by 0 must not reach the loop, where the opposite shift by VAL_BITS - b = 32 would be
    // undefined.
    if (!b || !a.m_count) {
        Copy(a);
        return;
    }
    const u32 n = a.m_count;
    Resize(n + 1);  // keeps a's limbs when a is this
    // The source pointer is read after Resize, which moves the limbs when a is this object.
    const Val* s = a.m_data;
    Val* r = m_data;
    // From the top down, so that a source that is also the result is read
    // before it is overwritten.
    r[n] = s[n - 1] >> (VAL_BITS - b);
    for (u32 k = n - 1; k; --k)
        r[k] = (s[k] << b) | (s[k - 1] >> (VAL_BITS - b));
    r[0] = s[0] << b;
    Trim();
}

void BigNum::ShiftRight(const BigNum& a, u32 bits) {
    const u32 b = bits;
    ASSERT(b < 8 * sizeof(Val));
    if (!b || !a.m_count) {
        Copy(a);
        return;
    }
    const u32 n = a.m_count;
    Resize(n);
    const Val* s = a.m_data;
    Val* r = m_data;
    // Runs from the bottom up, so an operand that is also the result has each limb read before it
    // is overwritten.
    for (u32 k = 0; k + 1 < n; ++k)
        r[k] = (s[k] >> b) | (s[k + 1] << (VAL_BITS - b));
    r[n - 1] = s[n - 1] >> b;
    Trim();
}

// Makes the number whose bits first to first + count - 1 are ones and the rest zeros. SetBits(30,
// 4) fills two limbs: 0xC0000000 from the first pass and 3 from the second.
void BigNum::SetBits(u32 first, u32 count) {
    if (!count) {
        m_count = 0;
        return;
    }
    const u32 last = first + count - 1;
    // Dropping the old count first makes SetCount clear every limb, so the OR below starts from
    // zeros.
    m_count = 0;
    SetCount(last / VAL_BITS + 1);
    for (u32 bit = first; bit <= last;) {
        const u32 shift = bit % VAL_BITS;
        const u32 take = std::min(VAL_BITS - shift, last - bit + 1);
        // A full limb is handled apart because shifting a 32-bit value by 32 is undefined.
        const Val field = take == VAL_BITS ? ~Val(0) : ((Val(1) << take) - 1);
        m_data[bit / VAL_BITS] |= field << shift;
        bit += take;
    }
}

namespace {

// An operand as 64-bit words (pairs of limbs, a zero limb above an odd top),
// copied so that the product may overwrite the operand itself.
class Words {
public:
    // count must be at least 1, which Multiply and Square ensure by returning early for zero
    // operands. The top word is cleared before the copy, so an odd count leaves zero in its upper
    // half.
    Words(const Val* limbs, u32 count) : m_count((count + 1) / 2) {
        m_words = m_count <= arrsize(m_stack) ? m_stack
                                               : static_cast<u64*>(MEMALLOC(sizeof(u64) * m_count, 0));
        m_words[m_count - 1] = 0;
        std::memcpy(m_words, limbs, std::size_t(count) * sizeof(Val));
    }
    ~Words() {
        if (m_words != m_stack)
            MemFree(m_words);
    }
    // Copying is ruled out because m_words may point at the object's own m_stack or at memory that
    // the destructor frees.
    Words(const Words&) = delete;
    Words& operator=(const Words&) = delete;
    const u64* Ptr() const { return m_words; }
    u32 Count() const { return m_count; }

private:
    u64 m_stack[STACK_LIMBS / 2];
    u64* m_words;
    u32 m_count;
};

// A column sum of 128-bit products: up to 2^64 of them fit.
struct Column {
    u128 low = 0;
    u64 high = 0;
    inline void Add(u128 product) {
        low += product;
        // The unsigned sum wrapped exactly when it is smaller than what was just added; high
        // counts these wraps.
        high += low < product;
    }
};

// Adds a column's carry (its bits from 64 up) into the words from `at` upward.
inline void AddColumnCarry(Val* r, u32 at, u128 carry) {
    // Each round adds 64 bits of the carry and moves on by one word with the rest. The words above
    // must already hold their values. The loop ends inside the result, because the partial sum
    // never exceeds the full product.
    for (; carry; at += 2) {
        const u128 t = u128(Load2(r + at)) + u64(carry);
        Store2(r + at, u64(t));
        carry = (carry >> 64) + u64(t >> 64);
    }
}

}  // namespace

// Schoolbook on pairs of limbs: each column of 64-bit words is summed from
// its 128-bit partial products and stored, its carry added into the words
// above, from the most significant column down.
void BigNum::Multiply(const BigNum& a, const BigNum& b) {
    const u32 ca = a.m_count;
    const u32 cb = b.m_count;
    if (!ca || !cb) {
        m_count = 0;
        return;
    }
    const Words wa(a.m_data, ca);
    const Words wb(b.m_data, cb);
    const u32 na = wa.Count(), nb = wb.Count();
    const u64* pa = wa.Ptr();
    const u64* pb = wb.Ptr();
    const u32 words = na + nb;
    Resize(2 * words);
    Val* r = m_data;
    // The columns run from 0 to words - 2, so none stores the top word. It is cleared here to
    // receive carries.
    Store2(r + 2 * (words - 1), 0);
    for (u32 k = words - 1; k--;) {
        // The bounds keep both i and k - i inside their operands. With two words each, column 1
        // sums i = 0 and 1, and column 2 has only i = 1.
        const u32 lo = k >= nb - 1 ? k - (nb - 1) : 0;
        const u32 hi = std::min(k, na - 1);
        Column sum;
        for (u32 i = lo; i <= hi; ++i)
            sum.Add(u128(pa[i]) * pb[k - i]);
        Store2(r + 2 * k, u64(sum.low));
        AddColumnCarry(r, 2 * (k + 1), (sum.low >> 64) | (u128(sum.high) << 64));
    }
    Trim();
}

void BigNum::Square(const BigNum& a) {
    const u32 ca = a.m_count;
    if (!ca) {
        m_count = 0;
        return;
    }
    const Words wa(a.m_data, ca);
    const u32 na = wa.Count();
    const u64* pa = wa.Ptr();
    const u32 words = 2 * na;
    Resize(2 * words);
    Val* r = m_data;
    Store2(r + 2 * (words - 1), 0);
    for (u32 k = words - 1; k--;) {
        // Each cross product once, then doubled; the square term on even columns.
        const u32 lo = k >= na - 1 ? k - (na - 1) : 0;
        Column cross;
        u32 i = lo;
        // The indices close in from both ends and stop before meeting. For two words, column 1 has
        // the single pair 0 and 1, and column 2 has none, only the square of word 1.
        for (u32 j = k - i; i < j; ++i, --j)
            cross.Add(u128(pa[i]) * pa[j]);
        Column sum;
        // Doubling shifts the 192-bit sum left by one, so the top bit of low has to move into
        // high.
        sum.high = (cross.high << 1) | u64(cross.low >> 127);
        sum.low = cross.low << 1;
        if (!(k & 1))
            sum.Add(u128(pa[k / 2]) * pa[k / 2]);
        Store2(r + 2 * k, u64(sum.low));
        AddColumnCarry(r, 2 * (k + 1), (sum.low >> 64) | (u128(sum.high) << 64));
    }
    Trim();
}

// Long division, one 32-bit quotient limb at a time from the top. The denominator's highest bit
// must be set, which keeps the estimates close. remainder and quotient may each be null or the
// same object as an operand, but must differ from each other.
void BigNum::DivideNormalized(const BigNum& numer, const BigNum& denom, BigNum* remainder,
                              BigNum* quotient) {
    const BigNum& b = denom;
    ASSERT(b.Count() && b[b.Count() - 1]);
    ASSERTMSG(HighBitPos(b[b.Count() - 1]) == 8 * sizeof(Val) - 1,
              "MathHighBitPos(b[b.Count() - 1]) == 8 * sizeof(Val) - 1");
    BigNum* instance = quotient;
    ASSERTMSG(!remainder || instance != remainder, "instance != remainder");

    const u32 numerCount = numer.m_count;
    const u32 denomCount = denom.m_count;
    if (numerCount < denomCount || numer.Compare(denom) < 0) {
        // The remainder is copied before the quotient is cleared, since the quotient may be the
        // numerator itself.
        if (remainder)
            remainder->Copy(numer);
        if (quotient)
            quotient->m_count = 0;
        return;
    }

    Val denomBuf[STACK_LIMBS];
    BigNum denomCopy(denomBuf);
    const BigNum* d = &denom;
    if (d == remainder || d == quotient) {
        denomCopy.Copy(denom);
        d = &denomCopy;
    }
    Val remBuf[STACK_LIMBS];
    BigNum remTemp(remBuf);
    BigNum* rem = remainder ? remainder : &remTemp;
    rem->Copy(numer);  // before the quotient can overwrite an aliased numer
    // The extra zero limb on top gives the first step its high limb, so the window is denomCount +
    // 1 limbs in each round.
    rem->SetCount(numerCount + 1);

    const u32 quotCount = numerCount - denomCount + 1;
    if (quotient)
        quotient->Resize(quotCount);

    const Val* dv = d->m_data;
    Val* r = rem->m_data;
    // Rounding the top limb up by one makes the estimate never too large, so the subtraction
    // cannot borrow. The limb is at least 2^31, so t stays within the range Reciprocal needs.
    const u64 t = u64(dv[denomCount - 1]) + 1;
    const Reciprocal divider(t);
    for (u32 quotientIndex = quotCount; quotientIndex--;) {
        Val* ri = r + quotientIndex;
        const u64 high = ri[denomCount];
        ASSERT(high < t);
        u64 q = divider.Divide((high << 32) | ri[denomCount - 1]);
        if (q) {
            const u32 borrow = SubtractMultiple(ri, dv, denomCount, q);
            ASSERT(!borrow);
        }
        // Makes up for a low estimate. Dividing 2^32 by 0x80000000, the last round estimates 1 and
        // leaves 2^31; one more subtraction gives 2 with remainder 0.
        while (ri[denomCount] || CompareLimbs(ri, dv, denomCount) >= 0) {
            ++q;
            const u32 borrow = SubtractLimbs(ri, dv, denomCount);
            ASSERT(!borrow);
        }
        ASSERTMSG((quotientIndex + denomCount == numerCount) || !(*rem)[quotientIndex + denomCount],
                  "(quotientIndex + denomCount == numerCount) || !(*numer)[quotientIndex + denomCount]");
        if (quotient)
            quotient->m_data[quotientIndex] = Val(q);
    }
    // Each round leaves less than the denominator in its window, so the limbs cut off here are
    // zero.
    rem->Truncate(denomCount);
    rem->Trim();
    if (quotient)
        quotient->Trim(quotCount);
}

void BigNum::Divide(const BigNum& numer, const BigNum& denom, BigNum* remainder, BigNum* quotient) {
    BigNum* instance = quotient;
    ASSERTMSG(!remainder || instance != remainder, "instance != remainder");
    const BigNum& b = denom;
    ASSERT(b.Count() && b[b.Count() - 1]);
    // The number of leading zero bits in the denominator's top limb. Shifting both operands by it
    // leaves the quotient unchanged and scales the remainder by 2^s. For 7 / 3, s is 30, the
    // quotient is 2, and the remainder 2^30 shifts back to 1.
    const u32 s = VAL_BITS - 1 - HighBitPos(b[b.Count() - 1]);
    if (!s) {
        DivideNormalized(numer, denom, remainder, quotient);
        return;
    }
    // The two spare limbs of STACK_LIMBS are used on this path: a 128-limb product can gain one in
    // ShiftLeft and another as the zero limb in DivideNormalized.
    Val numerBuf[STACK_LIMBS];
    Val denomBuf[STACK_LIMBS];
    BigNum numerShifted(numerBuf);
    BigNum denomShifted(denomBuf);
    numerShifted.ShiftLeft(numer, s);
    denomShifted.ShiftLeft(denom, s);
    DivideNormalized(numerShifted, denomShifted, remainder, quotient);
    if (remainder)
        remainder->ShiftRight(*remainder, s);
}

// Does no normalising of its own, so the highest bit of the modulus's top limb must be set. Divide
// takes other moduli.
void BigNum::Mod(const BigNum& numer, const BigNum& modulus) {
    DivideNormalized(numer, modulus, this, nullptr);
}

// Works through the exponent from the top, two bits at a time: square twice, then multiply by the
// power the window selects. Exponent 11 is the windows 2 and 3, giving base^2, then base^8, then
// base^11. Exponent 0 gives 1, or 0 for modulus 1.
void BigNum::ModExp(const BigNum& base, const BigNum& exponent, const BigNum& modulus) {
    const BigNum& m = modulus;
    ASSERT(m.Count() && m[m.Count() - 1]);

    // The result is written only at the end, so operands that are the result
    // object need no copies.
    Val t2Buf[STACK_LIMBS], t3Buf[STACK_LIMBS], modBuf[STACK_LIMBS];
    Val accBuf[STACK_LIMBS], prodBuf[STACK_LIMBS];
    BigNum t2(t2Buf), t3(t3Buf), shiftedMod(modBuf), acc(accBuf), prod(prodBuf);

    // Powers 1 to 3 of the base for the 2-bit window.
    prod.Square(base);
    Divide(prod, m, &t2, nullptr);
    prod.Multiply(t2, base);
    Divide(prod, m, &t3, nullptr);
    const BigNum* powers[4] = {nullptr, &base, &t2, &t3};

    // The accumulator holds the running result times 2^s, so that it reduces
    // modulo the normalised modulus directly.
    const u32 s = VAL_BITS - 1 - HighBitPos(m[m.Count() - 1]);
    shiftedMod.ShiftLeft(m, s);
    // This is 1 in scaled form, 2^s. It reaches the shifted modulus m * 2^s only when m is 1.
    acc.SetBits(s, 1);
    if (acc.Compare(shiftedMod) >= 0)
        acc.m_count = 0;  // modulus 1: everything is 0

    bool started = false;
    for (u32 limb = exponent.m_count; limb--;) {
        const Val e = exponent.m_data[limb];
        for (int shift = VAL_BITS - 2; shift >= 0; shift -= 2) {
            const u32 w = (e >> shift) & 3;
            // Until the first nonzero window the accumulator is still 1 or 0, which squaring would
            // not change.
            if (started) {
                for (int k = 0; k < 2; ++k) {
                    prod.Square(acc);
                    // Squaring doubles the scale to 2^(2s), and this shift brings it back to 2^s.
                    // No bits are lost, because the accumulator is always a multiple of 2^s.
                    prod.ShiftRight(prod, s);
                    DivideNormalized(prod, shiftedMod, &prod, nullptr);
                    // Exchanges buffers instead of copying limbs. Both belong to this call's
                    // frame, so either object may hold either one.
                    acc.Swap(prod);
                }
            }
            if (w) {
                started = true;
                // The power is not scaled, so the product keeps the factor 2^s and needs no shift.
                prod.Multiply(acc, *powers[w]);
                DivideNormalized(prod, shiftedMod, &prod, nullptr);
                acc.Swap(prod);
            }
        }
    }
    ShiftRight(acc, s);
}

// Fills the number with bits drawn from the seed limbs, used in turn, and stores the advanced
// states back, so the next call continues from them. The seed must be another object, and an empty
// one first receives a constant limb.
void BigNum::Random(u32 bits, BigNum* seed) {
    ASSERT(seed != this);
    if (!seed->m_count) {
        seed->Resize(1);
        seed->m_data[0] = CPT_BIGNUM_RANDOM_EMPTY_SEED;
    }
    const u32 seedCount = seed->m_count;
    const u32 count = (bits + VAL_BITS - 1) / VAL_BITS;
    Resize(count);
    Val* words = seed->m_data;
    u32 seedIndex = 0;
    for (u32 j = 0; j < count; ++j) {
        u32 state = words[seedIndex];
        // Holds only on the first pass over the seed; after wrapping round, seedIndex stays below
        // j. Each seed limb is thus masked at most once per call.
        if (seedIndex == j)
            state ^= CPT_BIGNUM_RANDOM_MASK;
        state = CptBigNumRandomStep(state);
        // Each output limb joins the low 16 bits of two successive states, the first in its lower
        // half.
        const Val low = state & 0xFFFF;
        state = CptBigNumRandomStep(state);
        m_data[j] = low | ((state & 0xFFFF) << 16);
        words[seedIndex] = state;
        if (++seedIndex == seedCount)
            seedIndex = 0;
    }
    // Clears the excess bits of the top limb: 40 bits take 2 limbs, and the second is masked with
    // 0xFF.
    if (bits % VAL_BITS)
        m_data[count - 1] &= (Val(1) << (bits % VAL_BITS)) - 1;
    Trim();
    // Brings the seed limb whose turn is next to the front, where the next call starts. After 4
    // output limbs from a 3-limb seed, seedIndex is 1 and the second limb becomes the first.
    if (seedIndex)
        std::rotate(words, words + seedIndex, words + seedCount);
}
