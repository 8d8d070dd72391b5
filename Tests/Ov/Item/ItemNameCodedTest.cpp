// The name builder on the real text engine, whose strict checks stop the
// program at a malformed or empty coded part: every modifier id with values
// in and out of range, after each kind of name part, in every display mode,
// gives a well-formed name and description.
#include <gtest/gtest.h>

#include <vector>

#include "ItemName.h"
#include "Ov/Const/Const.h"
#include "TestContext.h"

namespace {

constexpr u32 Mod(u32 id, u32 a, u32 b) {
    return id << 20 | (b & 0x3FF) << 8 | (a & 0xFF);
}

TEST(ItemNameCoded, EveryModifierBuildsWellFormedText) {
    TestContext context(PROP_FLAG_INTERACTIVE);
    static ItemName builder;
    ItemNameInit(&builder);
    CodedString base = TextFromId(900);
    const u32 values[][2] = {{0, 0}, {1, 1}, {3, 13}, {9, 45}, {5, 46}, {2, 51}, {255, 60}, {11, 1023}, {4, 1021}};
    const u32 parts[] = {0, 595u << 20 | 2, 595u << 20 | 1, 595u << 20 | 0x20000 | 6, 595u << 20 | 559 << 1};
    const u32 restrictions[] = {1, 10, 28, 44, 45, 46, 50, 51, 52};
    const u32 displays[] = {0, 0xFFFFFFFF, 0x1 | 0x200, 0x40 | 0x20 | 0x80 | 0x8};
    const u32 flags[] = {0x1, 0x10 | 0x200000, 0x10000000 | 0x10 | 0x800000, 0x4000000 | 0x8000000 | 0x6 | 0x4000};
    u32 builds = 0;
    for (u32 id = 0; id < 1024; ++id) {
        for (const auto& v : values) {
            const u32 group = id % 3;
            for (u32 part : parts) {
                std::vector<u32> words;
                words.push_back(Mod(633, v[0], restrictions[(id + part) % 9]));
                if (group == 1)
                    words.push_back(Mod(8, 0, 3));
                if (part)
                    words.push_back(part);
                words.push_back(Mod(id, v[0], v[1]) | 0x80000);
                words.push_back(Mod(id, v[1], v[0]));
                const u32 type = (id + v[0]) % ITEM_TYPES;
                const u32 display = displays[(id + part) % 4];
                const u32 itemFlags = flags[(id / 4 + v[1]) % 4];
                CodedString name = nullptr, singular = nullptr, description = nullptr;
                ItemNameBuild(&builder, base, 1 + id % 3, type, v[0] % 21, display, itemFlags, v[1], id % 2 * 2500,
                              (u32)words.size(), words.data(), &name, &singular, &description);
                ASSERT_TRUE(TextValidateCoded(name)) << id;
                ASSERT_TRUE(TextValidateCoded(singular)) << id;
                ASSERT_TRUE(!description || TextValidateCoded(description)) << id;
                ++builds;
            }
            TextReleaseBuffers();
            base = TextFromId(900);
        }
    }
    EXPECT_EQ(builds, 1024u * 9 * 5);
}

}  // namespace
