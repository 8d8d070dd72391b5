// Template codes: the fixed vectors, the headers and old codes, the validity
// rules, and round trips of random valid records.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/Const/Const.h"

namespace {

// Code text of bit fields {width, value}, low bits first, written here
// independently of the encoder so that malformed codes can be built.
std::u16string Code(const std::vector<std::pair<u32, u32>>& fields) {
    // The usual Base64 letters in order: a character's position is its value, so A is 0 and / is
    // 63.
    static const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<bool> bits;
    // Low bits go first, so {4, 14} becomes 0, 1, 1, 1.
    for (auto [width, value] : fields)
        for (u32 i = 0; i < width; ++i)
            bits.push_back((value >> i) & 1);
    // The bits are filled up to whole bytes before they are cut into sixes, and this decides the
    // length: 19 bits become 24 and give four characters.
    while (bits.size() % 8)
        bits.push_back(false);
    std::u16string text;
    // The first bit of a group is its lowest, unlike in ordinary Base64. The skill header starts
    // with 0, 1, 1, 1, 0, 0, which is 2 + 4 + 8 = 14, the letter O.
    for (size_t at = 0; at < bits.size(); at += 6) {
        u32 group = 0;
        // The last group may be short, as whole bytes need not divide by six; its missing bits
        // count as 0.
        for (u32 i = 0; i < 6 && at + i < bits.size(); ++i)
            group |= (u32)bits[at + i] << i;
        text += (wchar)ALPHABET[group];
    }
    return text;
}

using Fields = std::vector<std::pair<u32, u32>>;

// A skill body: professions in 4 bits, attributes {id, rank} in 6 bits, skills in 12 bits.
Fields SkillBody(u32 primary, u32 secondary, const Fields& attribs, const std::vector<u32>& skills,
                 u32 attribCount = ~0u) {
    Fields fields = {{2, 0}, {4, primary}, {4, secondary}};
    // The count is normally the number of attributes given. A caller can pass another one to build
    // a code whose count does not match its entries.
    fields.push_back({4, attribCount == ~0u ? (u32)attribs.size() : attribCount});
    // Widths are stored less a base: 2 + 4 is the 6 bits of an attribute id, and further down 4 +
    // 8 is the 12 bits of a skill.
    fields.push_back({4, 2});
    for (auto [id, rank] : attribs) {
        fields.push_back({6, id});
        fields.push_back({4, rank});
    }
    fields.push_back({4, 4});
    // A skill code has eight slots whatever is in use; the ones not given are written as 0.
    for (u32 i = 0; i < 8; ++i)
        fields.push_back({12, i < skills.size() ? skills[i] : 0});
    return fields;
}

// An equipment body with 9-bit widths; items {slot, index, color, modifiers...}.
Fields EquipBody(const std::vector<std::vector<u32>>& items) {
    // Unlike in a skill body, the two widths are stored as they are. The item count has 3 bits, so
    // seven items is the most a code can hold.
    Fields fields = {{4, 9}, {4, 9}, {3, (u32)items.size()}};
    for (const auto& item : items) {
        fields.push_back({3, item[0]});
        fields.push_back({9, item[1]});
        // What follows slot, index and colour is the modifiers, so {3, 10, 0} has none. Their
        // count comes before the colour in the code, although the colour comes first in the
        // braces. An item needs at least its three leading numbers.
        fields.push_back({2, (u32)item.size() - 3});
        fields.push_back({4, item[2]});
        for (size_t m = 3; m < item.size(); ++m)
            fields.push_back({9, item[m]});
    }
    return fields;
}

// The head is taken by value, so the shared header constants are not changed when a body is
// appended.
Fields operator+(Fields head, const Fields& body) {
    head.insert(head.end(), body.begin(), body.end());
    return head;
}

// A header is a kind nibble, 14 for skills and 15 for equipment, and then a version nibble, of
// which only 0 is accepted.
const Fields SKILL_HEADER = {{4, 14}, {4, 0}};
const Fields EQUIP_HEADER = {{4, 15}, {4, 0}};

// Reads up to the terminator, so the encoder must have written one.
std::u16string Text(const std::vector<wchar>& code) {
    return std::u16string(code.data());
}

}  // namespace

TEST(AccountTemplateCode, FixedVectors) {
    AccountTemplateDataSkill skill{};
    // Primary profession 0 is not valid in a decoded skill code, so 1 makes the smallest useful
    // record.
    skill.profPrimary = 1;
    std::vector<wchar> code;
    AccountTemplateSkillToCode(skill, &code);
    EXPECT_EQ(Text(code), u"OQAAAAAAAAAAAAAA");
    // The 8 header bits, 22 bits of professions, counts and widths, and eight skills of 8 bits
    // make 94. Filled up to 96 they give 16 characters.
    EXPECT_EQ(code.size(), 17u);  // with the terminator

    AccountTemplateDataEquip equip{};
    // The vector still holds the longer skill code, and the encoder must replace it, not add to
    // it.
    AccountTemplateEquipToCode(equip, &code);
    EXPECT_EQ(Text(code), u"PkJA");

    // The helper that builds the other cases writes the same bits.
    EXPECT_EQ(Code({{4, 14}, {4, 0}, {2, 0}, {4, 1}, {4, 0}, {4, 0}, {4, 0}, {4, 0}, {8, 0}, {8, 0}, {8, 0},
                    {8, 0}, {8, 0}, {8, 0}, {8, 0}, {8, 0}}),
              u"OQAAAAAAAAAAAAAA");
}

TEST(AccountTemplateCode, Classification) {
    // Codes that begin with neither 14 nor 15 are old ones with no version nibble. The first
    // nibble does not tell their kind: 1 stands before equipment here and before a skill in the
    // next test. The body has to decode as well, so a truncated code or a primary profession of 0
    // makes the code invalid.
    const struct {
        const char* what;
        std::u16string code;
        u32 type;
    } cases[] = {
        {"skill", u"OQAAAAAAAAAAAAAA", ACCOUNT_TEMPLATE_CODE_SKILL},
        {"equipment", u"PkJA", ACCOUNT_TEMPLATE_CODE_EQUIP},
        {"old skill, nibble 0", Code(Fields{{4, 0}} + SkillBody(1, 0, {}, {})), ACCOUNT_TEMPLATE_CODE_SKILL},
        {"old skill, nibble 2", Code(Fields{{4, 2}} + SkillBody(2, 0, {}, {446})), ACCOUNT_TEMPLATE_CODE_SKILL},
        {"old skill, nibble 13", Code(Fields{{4, 13}} + SkillBody(1, 0, {}, {})), ACCOUNT_TEMPLATE_CODE_SKILL},
        {"old equipment, nibble 1", Code(Fields{{4, 1}} + EquipBody({{3, 10, 0}})), ACCOUNT_TEMPLATE_CODE_EQUIP},
        {"skill version 1", Code(Fields{{4, 14}, {4, 1}} + SkillBody(1, 0, {}, {})), ACCOUNT_TEMPLATE_CODE_INVALID},
        {"equipment version 1", Code(Fields{{4, 15}, {4, 1}} + EquipBody({})), ACCOUNT_TEMPLATE_CODE_INVALID},
        {"primary profession 0", Code(SKILL_HEADER + SkillBody(0, 1, {}, {})), ACCOUNT_TEMPLATE_CODE_INVALID},
        {"old code, primary 0", Code(Fields{{4, 0}} + SkillBody(0, 0, {}, {})), ACCOUNT_TEMPLATE_CODE_INVALID},
        {"truncated", u"OQAAAAAA", ACCOUNT_TEMPLATE_CODE_INVALID},
        {"empty", u"", ACCOUNT_TEMPLATE_CODE_INVALID},
        {"not a code", u"hello world", ACCOUNT_TEMPLATE_CODE_INVALID},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AccountTemplateGetCodeType(c.code.c_str()), c.type) << c.what;
}

TEST(AccountTemplateCode, HeaderOfTheOtherKindFailsTheTypedDecoder) {
    AccountTemplateDataSkill skill;
    AccountTemplateDataEquip equip;
    // Starts at a value that is no expected result, so the checks show that the decoder wrote it.
    u32 error = 99;
    EXPECT_FALSE(AccountTemplateSkillFromCode(u"PkJA", &skill, &error));
    EXPECT_EQ(error, ACCOUNT_TEMPLATE_ERROR_DATA);
    EXPECT_FALSE(AccountTemplateEquipFromCode(u"OQAAAAAAAAAAAAAA", &equip, &error));
    EXPECT_EQ(error, ACCOUNT_TEMPLATE_ERROR_DATA);
    // Any other nibble is an old code of the decoder's own kind.
    EXPECT_TRUE(AccountTemplateEquipFromCode(Code(Fields{{4, 7}} + EquipBody({{1, 2, 3}})).c_str(), &equip, &error));
    // Success overwrites the error left by the failed call before it.
    EXPECT_EQ(error, ACCOUNT_TEMPLATE_ERROR_NONE);
    EXPECT_EQ(equip.count, 1u);
    EXPECT_EQ(equip.item[0].pvpItemIndex, 2u);
    // The error pointer is optional. Nibble 1 is accepted here although the same nibble opens an
    // equipment code above.
    EXPECT_TRUE(AccountTemplateSkillFromCode(Code(Fields{{4, 1}} + SkillBody(4, 0, {}, {115})).c_str(), &skill,
                                             nullptr));
    EXPECT_EQ(skill.skill[0], 115u);
}

TEST(AccountTemplateCode, TextAfterTheCodeIsIgnored) {
    // Sixteen characters already hold the 94 bits, so the decoder has what it needs before it
    // reaches the tail, even when the tail is made of characters from the alphabet.
    const char16_t* texts[] = {u"OQAAAAAAAAAAAAAA\n", u"OQAAAAAAAAAAAAAA \u00e9 more", u"OQAAAAAAAAAAAAAAxyz+/09",
                               u"OQAAAAAAAAAAAAAA=="};
    for (const char16_t* text : texts) {
        AccountTemplateDataSkill skill;
        EXPECT_TRUE(AccountTemplateSkillFromCode(text, &skill, nullptr));
        EXPECT_EQ(skill.profPrimary, 1u);
    }
    // A character past 0x7F ends the code like any other outside the alphabet.
    EXPECT_EQ(AccountTemplateGetCodeType(u"OQAAAA\u00c1AAAAAAAAA"), ACCOUNT_TEMPLATE_CODE_INVALID);
    // A code copied with its line ending still counts as equipment.
    EXPECT_EQ(AccountTemplateGetCodeType(u"PkJA\r\n"), ACCOUNT_TEMPLATE_CODE_EQUIP);
}

TEST(AccountTemplateCode, SkillValidity) {
    // A skill may belong to either profession or to none. A primary attribute such as 17 counts
    // only for the primary profession: it passes with professions 1 and 2 but fails with 2 and 1.
    // Ranks end at 12 and the attribute count at eleven, although the record has room for twelve.
    const struct {
        const char* what;
        Fields body;
        bool valid;
    } cases[] = {
        {"secondary skill", SkillBody(1, 2, {}, {446, 0, 0, 0, 0, 0, 0, 3068}), true},
        {"skill of no profession", SkillBody(7, 0, {}, {2, 814}), true},
        {"skill of a third profession", SkillBody(1, 0, {}, {446}), false},
        {"not a player skill", SkillBody(1, 0, {}, {3435}), false},
        {"primary attribute", SkillBody(1, 2, {{17, 12}, {22, 3}}, {}), true},
        {"primary attribute of the secondary", SkillBody(2, 1, {{17, 12}}, {}), false},
        {"attribute of no profession", SkillBody(1, 0, {{26, 1}}, {}), false},
        {"attribute of another profession", SkillBody(1, 0, {{29, 1}}, {}), false},
        {"rank 13", SkillBody(1, 0, {{18, 13}}, {}), false},
        {"attribute 51", SkillBody(1, 0, {{51, 1}}, {}), false},
        {"primary profession 11", SkillBody(11, 0, {}, {}), false},
        {"secondary profession 11", SkillBody(1, 11, {}, {}), false},
        {"eleven attributes",
         SkillBody(1, 0, Fields(11, {18, 1}), {}), true},
        {"twelve attributes", SkillBody(1, 0, Fields(12, {18, 1}), {}), false},
        {"count 15, twelve read", SkillBody(1, 0, Fields(12, {18, 1}), {}, 15), false},
    };
    for (const auto& c : cases) {
        AccountTemplateDataSkill skill;
        EXPECT_EQ(AccountTemplateSkillFromCode(Code(SKILL_HEADER + c.body).c_str(), &skill, nullptr), c.valid)
            << c.what;
    }

    // A skill id past the table, written with the widest field.
    Fields wide = SKILL_HEADER + Fields{{2, 0}, {4, 1}, {4, 0}, {4, 0}, {4, 0}, {4, 15}};
    // The stored width 15 stands for 15 + 8 = 23 bits. SKILLS itself is the first id past the
    // table.
    wide.push_back({23, SKILLS});
    // The width holds for all eight slots, so the empty ones take 23 bits too.
    for (u32 i = 1; i < 8; ++i)
        wide.push_back({23, 0});
    AccountTemplateDataSkill skill;
    EXPECT_FALSE(AccountTemplateSkillFromCode(Code(wide).c_str(), &skill, nullptr));
    // Count 12 reads twelve entries: the skill width after them is where the
    // encoder would put it.
    AccountTemplateSkillFromCode(Code(SKILL_HEADER + SkillBody(1, 0, Fields(12, {18, 1}), {2})).c_str(), &skill,
                                 nullptr);
    // The record is filled in even though this count makes the code invalid, so a caller must go
    // by the result and not by the contents. If only eleven entries were read, the twelfth would
    // be taken for the skill width and skill 2 would not come out.
    EXPECT_EQ(skill.attribCount, 12u);
    EXPECT_EQ(skill.attrib[11], 18u);
    EXPECT_EQ(skill.skill[0], 2u);
}

TEST(AccountTemplateCode, EquipValidity) {
    // The limits are tried from both sides: item index 339 passes and 340 fails, modifier 389
    // passes and 390 fails. Colour may be 0 or 2 to 13. The seven equal items show that a repeated
    // slot is accepted.
    const struct {
        const char* what;
        std::vector<std::vector<u32>> items;
        bool valid;
    } cases[] = {
        {"colour 0", {{0, 5, 0}}, true},
        {"colour 13 and three modifiers", {{7, 339, 13, 1, 200, 389}}, true},
        {"colour 1", {{0, 5, 1}}, false},
        {"colour 14", {{0, 5, 14}}, false},
        {"colour 15", {{0, 5, 15}}, false},
        {"item index 340", {{0, 340, 2}}, false},
        {"modifier 390", {{0, 5, 2, 390}}, false},
        {"seven items", std::vector<std::vector<u32>>(7, {1, 2, 3, 4}), true},
    };
    for (const auto& c : cases) {
        AccountTemplateDataEquip equip;
        // Left unset on purpose of the check below: the decoder has to write it on success and on
        // failure.
        u32 error;
        EXPECT_EQ(AccountTemplateEquipFromCode(Code(EQUIP_HEADER + EquipBody(c.items)).c_str(), &equip, &error),
                  c.valid)
            << c.what;
        EXPECT_EQ(error, c.valid ? ACCOUNT_TEMPLATE_ERROR_NONE : ACCOUNT_TEMPLATE_ERROR_DATA) << c.what;
    }
}

TEST(AccountTemplateCode, RandomRecordsRoundTrip) {
    // The skills and attributes whose professions the tables fix.
    const u32 skillProfession[][2] = {{0, 0},   {2, 0},  {1, 1},   {446, 2},  {3068, 2}, {115, 4},
                                      {40, 5},  {180, 6}, {814, 7}, {1584, 9}, {1506, 10}};
    // A fixed seed gives the same records in each run, so the round number printed by a failure is
    // enough to find it again.
    std::mt19937 random(20261215);
    // Gives 0 to below - 1. Below must not be 0, since the remainder would then be undefined.
    auto pick = [&](u32 below) { return (u32)(random() % below); };
    std::vector<wchar> code;
    for (u32 round = 0; round < 100000; ++round) {
        AccountTemplateDataSkill skill{};
        skill.profPrimary = 1 + pick(10);
        // 0 means no secondary profession, and it may also come out equal to the primary.
        skill.profSecondary = pick(11);
        std::vector<u32> attribs;
        for (u32 a = 0; a < CHAR_ATTRIBS; ++a) {
            const u32 profession = ConstAttribGetProfession(a);
            // The decoder's own rule: all attributes of the primary profession, but of the
            // secondary only those that are not primary.
            if (profession == skill.profPrimary ||
                (profession == skill.profSecondary && !ConstAttribIsPrimary(a)))
                attribs.push_back(a);
        }
        // At most eleven, the highest count the decoder takes. An empty list must give 0, or the
        // pick from it below would divide by zero.
        skill.attribCount = attribs.empty() ? 0 : pick(12);
        for (u32 i = 0; i < skill.attribCount; ++i) {
            skill.attrib[i] = attribs[pick((u32)attribs.size())];
            skill.attribValue[i] = pick(13);
        }
        for (u32& slot : skill.skill) {
            const auto& row = skillProfession[pick(std::size(skillProfession))];
            // Rows with profession 0 suit everyone. A row that does not fit leaves the slot at 0:
            // with professions 1 and 2, skill 115 of profession 4 is passed over.
            if (!row[1] || row[1] == skill.profPrimary || row[1] == skill.profSecondary)
                slot = row[0];
        }
        AccountTemplateSkillToCode(skill, &code);
        // Not initialised, so the comparison of whole records also shows that the decoder clears
        // the entries the code does not use. The original was zeroed for the same reason.
        AccountTemplateDataSkill back;
        ASSERT_TRUE(AccountTemplateSkillFromCode(code.data(), &back, nullptr)) << round;
        ASSERT_EQ(std::memcmp(&back, &skill, sizeof(skill)), 0) << round;
        ASSERT_EQ(AccountTemplateGetCodeType(code.data()), ACCOUNT_TEMPLATE_CODE_SKILL) << round;

        AccountTemplateDataEquip equip{};
        equip.count = pick(8);
        for (u32 i = 0; i < equip.count; ++i) {
            AccountTemplateItem& item = equip.item[i];
            item.slot = pick(8);
            item.pvpItemIndex = pick(ITEM_PVP_ITEM_COUNT);
            item.modifierCount = pick(4);
            for (u32 m = 0; m < item.modifierCount; ++m)
                item.modifier[m] = pick(ITEM_PVP_UNLOCK_COUNT);
            item.color = pick(13);
            // Moves 1 to 12 up to 2 to 13 and leaves 0 alone, which gives exactly the colours the
            // decoder accepts.
            item.color += item.color != 0;  // never 1
        }
        AccountTemplateEquipToCode(equip, &code);
        AccountTemplateDataEquip equipBack;
        ASSERT_TRUE(AccountTemplateEquipFromCode(code.data(), &equipBack, nullptr)) << round;
        // Unused items and modifiers are compared too, so they must come back as zeros.
        ASSERT_EQ(std::memcmp(&equipBack, &equip, sizeof(equip)), 0) << round;
        ASSERT_EQ(AccountTemplateGetCodeType(code.data()), ACCOUNT_TEMPLATE_CODE_EQUIP) << round;
    }
}

TEST(AccountTemplateCode, SecondaryProfessionUse) {
    const struct {
        const char* what;
        // The braces below give primary, secondary, attribute count, attribute ids, ranks and
        // skills, in that order.
        AccountTemplateDataSkill data;
        bool uses;
    } cases[] = {
        {"no secondary", {1, 0, 0, {}, {}, {446}}, false},
        {"secondary skill", {1, 2, 0, {}, {}, {0, 0, 0, 0, 0, 0, 0, 446}}, true},
        {"secondary attribute", {1, 2, 2, {17, 22}, {1, 1}, {}}, true},
        {"attribute past the count", {1, 2, 1, {17, 22}, {1, 1}, {}}, false},
        {"nothing of the secondary", {1, 2, 1, {17}, {5}, {1, 2}}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AccountTemplateSkillUsesSecondary(c.data), c.uses) << c.what;
        // Pruning changes the record in place, so it works on a copy and the case can still be
        // compared with it.
        AccountTemplateDataSkill pruned = c.data;
        AccountTemplateSkillPruneSecondary(&pruned);
        // An attribute counts as used only below attribCount: with a count of 1, attribute 22 in
        // the second place does not keep profession 2, and the secondary becomes 0.
        EXPECT_EQ(pruned.profSecondary, c.uses ? c.data.profSecondary : 0u) << c.what;
    }
}

TEST(AccountTemplateCodeDeathTest, EncoderPreconditions) {
    // Each record breaks a single rule and is valid before that point, so the text shows which
    // check stopped it. The texts are regular expressions, hence the escaped brackets.
    const struct {
        AccountTemplateDataSkill data;
        const char* text;
    } cases[] = {
        {{11}, "data.profPrimary < CHAR_PROFESSIONS"},
        {{1, 11}, "data.profSecondary < CHAR_PROFESSIONS"},
        {{1, 0, 12}, "data.attribCount < arrsize\\(data.attrib\\)"},
        {{1, 0, 1, {51}}, "data.attrib\\[index\\] < CHAR_ATTRIBS"},
        {{1, 0, 1, {17}, {13}}, "data.attribValue\\[index\\] <= 12"},
        {{1, 0, 0, {}, {}, {0, SKILLS}}, "data.skill\\[index\\] < SKILLS"},
    };
    std::vector<wchar> code;
    // A death test runs its statement in a child process, so the loop goes on after each failure.
    for (const auto& c : cases)
        EXPECT_DEATH(AccountTemplateSkillToCode(c.data, &code), c.text);
    AccountTemplateDataEquip equip{};
    equip.count = 1;
    // Four does not fit the 2-bit modifier count, and the failure comes from the mask helper, not
    // from a check that names the field.
    equip.item[0].modifierCount = 4;
    EXPECT_DEATH(AccountTemplateEquipToCode(equip, &code), "MathBitMaskCreate");
    // The record with primary profession 1 is valid, so the missing output is the only thing left
    // to fail.
    EXPECT_DEATH(AccountTemplateSkillToCode({1}, nullptr), "code");
}
