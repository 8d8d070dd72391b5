// The two variable-length codes of packed model files against hand-made
// bytes, against the writer's encoders on random sequences, and the
// checksum logged beside a failed chunk.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Engine/Model/Private/MdlDecomp.h"
#include "Tests/Engine/Model/MdlFileFixture.h"

namespace {

using MdlDecompCodec = MdlFileFixture;

// One row for the 16-bit code. The bytes are the whole input, so a row that succeeds must use them
// up, and a row that fails must leave the cursor where it began.
struct WordCase {
    std::vector<u8> bytes;
    u16 previous;
    bool ok;
    u16 value;         // when ok
    std::string line;  // the log line when not
};

TEST_F(MdlDecompCodec, SignedDeltaTable) {
    // The first byte holds six bits of the step, with 0x40 for a downward step and 0x80 when
    // another byte follows. Later bytes add their bits from bit 6 and then bit 13, so 0x81 0x01 is
    // 1 + (1 << 6) = 65. Only three bits of the third byte fit in a word: 0x07 passes, while 0x08
    // would mean 8 << 13 = 65536 and is refused at level 3.
    const WordCase cases[] = {
        {{0x45}, 10, true, 5, ""},               // subtract 5
        {{0x81, 0x01}, 0, true, 65, ""},         // 1 + 64
        {{0x81, 0x81, 0x07}, 0, true, 57409, ""},  // 1 + 64 + 7 << 13
        {{0x41}, 0, true, 0xFFFF, ""},           // wraps below 0
        {{0x3F}, 0xFFF0, true, 0x002F, ""},      // and above 0xFFFF
        {{}, 0, false, 0, "ExpandSignedDeltaVLEToWord() parse error lvl(0)"},
        {{0x81}, 0, false, 0, "ExpandSignedDeltaVLEToWord() parse error lvl(1)"},
        {{0x81, 0x81}, 0, false, 0, "ExpandSignedDeltaVLEToWord() parse error lvl(2)"},
        {{0x81, 0x81, 0x08}, 0, false, 0, "ExpandSignedDeltaVLEToWord() parse error lvl(3)"},
    };
    for (const WordCase& c : cases) {
        Lines().clear();
        const u8* cursor = c.bytes.data();
        u16 value = 0xABCD;
        const bool ok = ExpandSignedDeltaVLEToWord(&cursor, c.bytes.data() + c.bytes.size(), &value, c.previous);
        ASSERT_EQ(ok, c.ok) << c.line;
        if (ok) {
            EXPECT_EQ(value, c.value);
            EXPECT_EQ(cursor, c.bytes.data() + c.bytes.size());
        } else {
            EXPECT_EQ(CountLines(c.line), 1u) << c.line;
            EXPECT_EQ(cursor, c.bytes.data());
        }
    }
}

struct DwordCase {
    std::vector<u8> bytes;
    u32 count;
    bool ok;
    std::vector<u32> values;         // when ok
    std::vector<std::string> lines;  // when not
};

TEST_F(MdlDecompCodec, DeltaDeltaTable) {
    const std::string lvl = "ExpandUnsignedDeltaDeltaVLEToDword() parse error lvl";
    // The code stores how much each step differs from the step before, and here 0x40 means add.
    // 0x4A makes the first step 10 and each 0x40 changes it by 0, giving 10, 20, 30. Without 0x40
    // the amount is taken off: 0x0A turns the step of 10 into 0, and 0x14 turns it into -10, which
    // is refused. The fifth byte starts at bit 27, so 0x1F fills the top five bits and 0x20 no
    // longer fits.
    const DwordCase cases[] = {
        {{0x4A, 0x40, 0x40}, 3, true, {10, 20, 30}, {}},
        {{0x4A, 0x0A}, 2, true, {10, 10}, {}},  // a repeat is not below the one before
        {{0xC0, 0x80, 0x80, 0x80, 0x1F}, 1, true, {0xF8000000}, {}},
        {{0x4A, 0x14}, 2, false, {}, {"ExpandUnsignedDeltaDeltaVLEToDword() decomp error 0 10 0 20", lvl + "(5)"}},
        {{0xC0}, 1, false, {}, {lvl + "(0)"}},
        {{0xC0, 0x80}, 1, false, {}, {lvl + "(1)"}},
        {{0xC0, 0x80, 0x80}, 1, false, {}, {lvl + "(2)"}},
        {{0xC0, 0x80, 0x80, 0x80}, 1, false, {}, {lvl + "(3)"}},
        {{0xC0, 0x80, 0x80, 0x80, 0x20}, 1, false, {}, {lvl + "(4)"}},
        {{0x4A}, 2, false, {}, {}},  // a missing first byte says nothing
    };
    for (const DwordCase& c : cases) {
        Lines().clear();
        // The extra element keeps its marker unless the decoder writes past the requested count.
        std::vector<u32> out(c.count + 1, 0xEEEEEEEE);
        u32* at = out.data();
        const u8* cursor = c.bytes.data();
        const bool ok = ExpandUnsignedDeltaDeltaVLEToDword(&at, &cursor, c.bytes.data() + c.bytes.size(), c.count);
        ASSERT_EQ(ok, c.ok) << c.bytes.size();
        if (ok) {
            EXPECT_EQ(std::vector<u32>(out.begin(), out.begin() + c.count), c.values);
            EXPECT_EQ(at, out.data() + c.count);
            EXPECT_EQ(out[c.count], 0xEEEEEEEE);
        } else {
            EXPECT_EQ(Lines().size(), c.lines.size());
            for (const std::string& line : c.lines)
                EXPECT_EQ(CountLines(line), 1u) << line;
        }
    }
}

TEST_F(MdlDecompCodec, EncodersRoundTripRandomSequences) {
    std::mt19937 random(20261215);
    for (u32 run = 0; run < 200; ++run) {
        // Words: any jump, small steps and the wrap at both ends.
        const u32 count = 1 + random() % 64;
        std::vector<u16> words(count);
        // In even runs words[0] is still 0 while its own value is computed, so it lands within 50
        // of 0, wrapped to 16 bits. The other words then stay within 50 of it, which lets short
        // steps cross between 0 and 0xFFFF.
        for (u16& w : words)
            w = run % 2 ? (u16)random() : (u16)(words[0] + random() % 100 - 50);
        std::vector<u8> bytes;
        u16 previous = 0;
        for (u16 w : words) {
            ModelWriteSignedDelta(&bytes, w, previous);
            previous = w;
        }
        const u8* cursor = bytes.data();
        // The decoder must start from the same previous word as the encoder and carry it along in
        // the same way, since the bytes hold differences only.
        previous = 0;
        for (u16 w : words) {
            u16 value = 0;
            ASSERT_TRUE(ExpandSignedDeltaVLEToWord(&cursor, bytes.data() + bytes.size(), &value, previous));
            ASSERT_EQ(value, w);
            previous = value;
        }
        EXPECT_EQ(cursor, bytes.data() + bytes.size());

        // Non-decreasing dwords: repeats, steps, and jumps up to the top.
        std::vector<u32> times(count);
        u32 time = 0;
        for (u32& t : times) {
            const u32 kind = random() % 4;
            const u32 step = kind == 0 ? 0 : kind == 1 ? random() % 20000 : kind == 2 ? random() % 3 : random();
            // The sum stops at the top instead of wrapping, because a wrapped time would fall
            // below the one before it and the code cannot carry a falling sequence. Once at the
            // top, the remaining times are repeats.
            time = step > 0xFFFFFFFFu - time ? 0xFFFFFFFFu : time + step;
            t = time;
        }
        std::vector<u8> coded;
        ModelWriteDeltaDelta(&coded, times);
        std::vector<u32> decoded(count);
        u32* out = decoded.data();
        const u8* in = coded.data();
        ASSERT_TRUE(ExpandUnsignedDeltaDeltaVLEToDword(&out, &in, coded.data() + coded.size(), count));
        EXPECT_EQ(decoded, times);
        EXPECT_EQ(in, coded.data() + coded.size());
    }
}

TEST(MdlDecompChecksum, FixedBytes) {
    const std::string text = "packed chunk";
    EXPECT_EQ(MdlDecompChecksum((const u8*)text.data(), text.size()), 0xB57E41BEu);
    const u8 one = 1;
    EXPECT_EQ(MdlDecompChecksum(&one, 1), 0x4416ADE0u);
    EXPECT_EQ(MdlDecompChecksum(nullptr, 0), 0xA20B56F5u);
}

}  // namespace
