// The script assembler: the text, the bytes it gives and the lines it refuses.
#include <gtest/gtest.h>

#include <set>

#include "Tools/SoundScript/SoundScript.h"

namespace {

// The file's header and its chunks, as bytes.
std::vector<u8> Chunk(u32 id, const std::vector<u8>& data) {
    // The chunk header is the id and the data size, four bytes each with the low byte first. Only
    // the low byte of the id and the low two of the size are filled, which is enough for ids under
    // 256 and data under 65,536 bytes: five bytes in chunk 2 start with 2 0 0 0 5 0 0 0.
    std::vector<u8> out = {(u8)id, 0, 0, 0, (u8)data.size(), (u8)(data.size() >> 8), 0, 0};
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<u8> Header() {
    return {'f', 'f', 'q', 'e', 8};
}

// Jump operands are 16-bit offsets from the start of the code, low byte first. In the JumpIfZero
// case the jump takes bytes 0 to 2 and Drop byte 3, so the label end is 4, although it is defined
// after its use.
TEST(SoundScriptAssemble, CodeBytes) {
    const struct {
        const char* text;
        std::vector<u8> code;
    } cases[] = {
        {"PushInt 1", {2, 1, 0, 0, 0}},
        {"pushint -2 ; any letter case, a comment", {2, 0xFE, 0xFF, 0xFF, 0xFF}},
        {"PushInt 0xFFFFFFFF", {2, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"PushVar 31\nStoreVar 255", {0, 31, 1, 255}},
        {"top:\nDrop\nJump top", {3, 9, 0, 0}},
        {"JumpIfZero end\nDrop\nend:\nEnd", {7, 4, 0, 3, 10}},
        {"JumpIfNonZero 0x1234", {8, 0x34, 0x12}},
        {"byte 48\nbyte 0", {48, 0}},
        {"\n  ; only comments\n\tWait\n", {11}},
        {"PushVar32", {47}},
    };
    for (const auto& c : cases) {
        std::vector<u8> file;
        std::string error;
        ASSERT_TRUE(SoundScriptAssemble(c.text, &file, &error)) << c.text << ": " << error;
        std::vector<u8> expected = Header();
        // A script without strings has no string chunk, so the code chunk follows the header
        // directly.
        const std::vector<u8> chunk = Chunk(2, c.code);
        expected.insert(expected.end(), chunk.begin(), chunk.end());
        EXPECT_EQ(file, expected) << c.text;
    }
}

// A semicolon inside a string line belongs to the name and doesn't start a comment. The two UTF-8
// bytes of the second name become one 16-bit unit, E9 00, and the string chunk comes before the
// code.
TEST(SoundScriptAssemble, StringTableIsWideAndNulEnded) {
    std::vector<u8> file;
    std::string error;
    ASSERT_TRUE(SoundScriptAssemble("string a;b.mp3\nstring \xC3\xA9\nPushInt 1\nPlay", &file, &error)) << error;
    std::vector<u8> expected = Header();
    for (const auto& chunk : {Chunk(1, {'a', 0, ';', 0, 'b', 0, '.', 0, 'm', 0, 'p', 0, '3', 0, 0, 0, 0xE9, 0, 0, 0}),
                              Chunk(2, {2, 1, 0, 0, 0, 13})})
        expected.insert(expected.end(), chunk.begin(), chunk.end());
    EXPECT_EQ(file, expected);
}

TEST(SoundScriptAssemble, RefusedLinesNameTheLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"Drop\nFly", "line 2: unknown instruction 'Fly'"},
        {"PushInt", "line 1: PushInt needs a 32-bit value"},
        {"PushInt 0x100000000", "line 1: PushInt needs a 32-bit value"},
        {"PushInt 12abc", "line 1: PushInt needs a 32-bit value"},
        {"PushVar 256", "line 1: PushVar needs a variable index 0..255"},
        {"Drop 1", "line 1: Drop takes no operand"},
        {"Jump", "line 1: Jump needs a label or an offset"},
        {"Drop\n\nJump nowhere", "line 3: unknown label 'nowhere'"},
        {"a:\na:", "line 2: label 'a' defined twice"},
        {"a b:", "line 1: bad label 'a b'"},
        {"byte 256", "line 1: byte needs a value 0..255"},
        {"string", "line 1: string without a name"},
    };
    for (const auto& c : cases) {
        std::vector<u8> file;
        std::string error;
        EXPECT_FALSE(SoundScriptAssemble(c.text, &file, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(SoundScriptAssemble, EveryOpcodeHasOneName) {
    std::set<std::string> names;
    for (u32 op = 0; op < 48; ++op) {
        // A null name would be undefined behaviour in the std::string made below, so the test
        // stops here.
        ASSERT_TRUE(SoundScriptMnemonic(op)) << op;
        names.insert(SoundScriptMnemonic(op));
    }
    // The set drops duplicates, so 48 entries prove that no two opcodes share a name.
    EXPECT_EQ(names.size(), 48u);
    // The first value past the opcodes has no name, though a byte line can still write it into the
    // code.
    EXPECT_EQ(SoundScriptMnemonic(48), nullptr);
    EXPECT_STREQ(SoundScriptMnemonic(39), "RandomOther");
}

}  // namespace
