// Key names and action labels on the fake text engine, which spells out the
// text id and each parameter as "[kind:value]".
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "Fakes/FakeOsInput.h"
#include "Fakes/FakeText.h"
#include "Ov/Const/Const.h"

namespace {

// The text id of a fake coded string.
u32 IdOf(const wchar* coded) {
    return (u32)std::stoul(std::string(coded + 1, coded + std::char_traits<char16_t>::length(coded)));
}

// Its parameters, "" when it has none.
std::u16string ParamsOf(const wchar* coded) {
    const std::u16string text = coded;
    const size_t open = text.find(u'[');
    return open == std::u16string::npos ? std::u16string() : text.substr(open);
}

class ConstKeyName : public testing::Test {
protected:
    void TearDown() override { FakeOsInputRemove(); }
};

TEST_F(ConstKeyName, NumberedCodesCarryTheirNumberAndGroup) {
    struct Case {
        u32 code;
        const char16_t* params;
        u32 sameTextAs;  // a code whose name text it shares, or itself
    };
    const Case cases[] = {
        {32, u"[1:1]", 32},          {43, u"[1:12]", 32},         {95, u"[1:0]", 95},
        {104, u"[1:9]", 95},         {107, u"[1:1]", 107},        {111, u"[1:5]", 107},
        {129, u"[1:1]", 129},        {132, u"[1:4]", 129},        {150, u"[1:1]", 150},
        {157, u"[1:8]", 150},        {198, u"[1:9]", 150},        {201, u"[1:12]", 150},
        {164, u"[1:1]", 164},        {181, u"[1:2]", 180},        {229, u"[1:1][2:1]", 229},
        {236, u"[1:8][2:1]", 229},   {237, u"[1:1][2:2]", 229},   {262, u"[1:1][2:4]", 229},
        {293, u"[1:8][2:7]", 229},   {253, u"", 253},             {128, u"", 128},
        {297, u"", 297},             {65, u"", 65},               {105, u"", 105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        const std::u16string name = ConstKeyGetName(c.code);
        EXPECT_EQ(ParamsOf(name.c_str()), c.params);
        EXPECT_EQ(IdOf(name.c_str()), IdOf(ConstKeyGetName(c.sameTextAs)));
        if (c.code >= CONST_KEY_ACTION_FIRST) {
            const std::u16string label = ConstKeyGetActionLabel(c.code);
            EXPECT_EQ(ParamsOf(label.c_str()), c.params);
            EXPECT_NE(IdOf(label.c_str()), IdOf(name.c_str()));
        }
    }
    // Keys without a name share text 1; the plain actions have texts of their own.
    for (u32 key : {44u, 47u, 58u, 64u, 116u})
        EXPECT_EQ(std::u16string(ConstKeyGetName(key)), u"\x100" u"1") << key;
    EXPECT_NE(IdOf(ConstKeyGetName(253)), IdOf(ConstKeyGetName(254)));
}

TEST_F(ConstKeyName, LayoutCharactersNameKeysOutsideTheNumberPad) {
    FakeOsInput* input = FakeOsInputInstall();
    input->keyChar[65] = 'q';
    input->keyChar[3] = 0xE9;      // é
    input->keyChar[21] = ' ';      // not printable: the key's own name
    input->keyChar[18] = 127;
    input->keyChar[97] = '2';      // number pad: always its own name
    input->keyChar[35] = 0x1F600;  // outside the first plane
    EXPECT_EQ(std::u16string(ConstKeyGetName(65)), u"\x100" u"8[7:q]");
    EXPECT_EQ(std::u16string(ConstKeyGetName(3)), u"\x100" u"8[7:\xE9]");
    EXPECT_EQ(std::u16string(ConstKeyGetName(35)), u"\x100" u"8[7:\xD83D\xDE00]");
    EXPECT_EQ(ParamsOf(ConstKeyGetName(97)), u"[1:2]");
    FakeOsInputRemove();
    for (u32 key : {21u, 18u}) {
        const std::u16string plain = ConstKeyGetName(key);
        FakeOsInputInstall()->keyChar[key] = key == 21 ? ' ' : 127;
        EXPECT_EQ(std::u16string(ConstKeyGetName(key)), plain) << key;
        FakeOsInputRemove();
    }
}

// The demo's key page and loading screen read English texts for every key,
// action and demo map name.
TEST_F(ConstKeyName, EveryTextIdHasADemoText) {
    std::ifstream file(OV_DEMO_TEXTS);
    ASSERT_TRUE(file);
    std::set<u32> described;
    for (std::string line; std::getline(file, line);)
        if (!line.empty() && line[0] >= '0' && line[0] <= '9' && line.find('=') != std::string::npos)
            described.insert((u32)std::stoul(line));
    std::set<u32> used;
    for (u32 key = 0; key < CONST_KEY_BINDINGS; ++key)
        used.insert(IdOf(ConstKeyGetName(key)));
    used.erase(1);  // unnamed keys
    for (u32 action = CONST_KEY_ACTION_FIRST; action < CONST_KEY_ACTION_TERM; ++action) {
        used.insert(IdOf(ConstKeyGetName(action)));
        used.insert(IdOf(ConstKeyGetActionLabel(action)));
    }
    for (u32 map = 1; map <= 3; ++map)
        used.insert(ConstMissionGetClientData(map)->words[CONST_MISSION_WORD_NAME]);
    for (u32 id : used)
        EXPECT_TRUE(described.count(id)) << id;
}

TEST(ConstKeyNameDeathTest, CodesThatAreNeitherKeysNorActions) {
    EXPECT_DEATH(ConstKeyGetName(117), "key - CONST_KEY_FIRST < arrsize\\(s_keyInfo\\)");
    EXPECT_DEATH(ConstKeyGetName(120), "key - CONST_KEY_FIRST < arrsize\\(s_keyInfo\\)");
    EXPECT_DEATH(ConstKeyGetName(298), "key - CONST_KEY_FIRST < arrsize\\(s_keyInfo\\)");
    EXPECT_DEATH(ConstKeyGetActionLabel(127), "key >= CONST_KEY_FIRST");
    EXPECT_DEATH(ConstKeyGetActionLabel(65), "key >= CONST_KEY_FIRST");
    EXPECT_DEATH(ConstKeyGetActionLabel(298), "key < CONST_KEY_TERM");
}

}  // namespace
