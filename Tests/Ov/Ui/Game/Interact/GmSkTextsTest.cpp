// The skill texts through the fake text engine: the type, attack and title
// lines of every type and flag, the scaled numbers and the description's
// frame, times in quarters; the allowed rules, ranks and the hot key's choice
// of target on the neighbours' fakes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTime.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeCharCliSkillUse.h"
#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeSkillTable.h"
#include "Fakes/FakeText.h"
#include "FrInputFixture.h"
#include "Ov/Const/Const.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/Controls/GmInteract.h"
#include "Ov/Ui/Game/Controls/GmInteractCore.h"
#include "Ov/Ui/Game/Controls/GmInteractDialogs.h"

namespace {

// Set to 0 in SetUp, so a test sees the full texts unless it turns the flag on itself.
constexpr PrefId PREF_CONCISE = 50;
// The three bits are adjacent, so a loop that counts from 0 to 14 in steps of TOUCH meets each of
// their eight combinations once.
constexpr u32 TOUCH = 0x2, ELITE = 0x4, HALF = 0x8;

// A fake coded string with its id marks written '#'.
std::string Read(CodedString text) {
    // A null text reads as an empty string. Any character from 0x80 up other than the id mark
    // becomes '?', so a comparison through this function cannot tell one such character from
    // another; TimesInQuarters checks its fractions on the raw text for that reason.
    std::string out;
    for (const wchar* c = text; c && *c; ++c)
        out += *c == 0x100 ? '#' : *c < 0x80 ? (char)*c : '?';
    return out;
}
// What Read gives for a text that is a single id without parameters; Id(3) is the placeholder in
// Read's form.
std::string Id(u32 textId) {
    return "#" + std::to_string(textId);
}

// The error lines logged while it is set.
std::vector<std::u16string>& Errors() {
    // One list shared by OnLog, which appends to it, and the tests, which must clear it before
    // each step they count.
    static std::vector<std::u16string> s_errors;
    return s_errors;
}
// Lines of other severities are passed over, so the counts below are of errors alone.
void OnLog(int severity, const wchar* text) {
    if (severity == LOG_ERROR)
        Errors().push_back(text);
}

class GmSkTexts : public frtest::FrInput {
protected:
    // Brings the preferences, the skill and map tables and the fakes to one known state. The tests
    // overwrite rows and fields freely and rely on this instead of undoing their changes.
    void SetUp() override {
        FrInput::SetUp();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        // Set before PrefInitialize runs, and cleared again in TearDown so that it does not
        // outlast the test.
        ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
        PrefInitialize();
        PrefSetFlag(PREF_CONCISE, 0);
        PrefSetValue(PREF_VALUE_SEALED_SEED, 0);
        // Emptied before FakeSkillTableInstall fills it; the other way round, the rows the tests
        // name, such as FAKE_SKILL_SPELL, would be gone.
        FakeConstSkills().clear();
        FakeConstMaps().clear();
        FakeSkillTableInstall();
        FakeMissionCliGet() = {};
        FakeCharCliGet() = {};
        FakeCharCliSkillUseGet() = {};
        FakeAgentViewGet() = {};
        FakeCalls().clear();
    }
    // Undoes this fixture's own state first and leaves the base fixture's TearDown for last, the
    // reverse of the order in SetUp.
    void TearDown() override {
        FakeConstSkills().clear();
        FakeConstMaps().clear();
        FakeCalls().clear();
        ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 0);
        TextReleaseBuffers();
        FrInput::TearDown();
    }
};

// The texts of the type table by type: normal, elite, half range, elite half
// range, touch, elite touch; 0 where the table holds no such skill.
struct TypeTexts {
    u32 type;
    u32 normal, elite, half, eliteHalf, touch, eliteTouch;
};
// Types 14 and 22 have no row because their lines also depend on weapons, combo state, title or
// profession, and 17 and 18 because they give text 1; these have tests of their own. A 0 here
// stands for the placeholder, which Expected turns into 3.
const TypeTexts TYPE_TEXTS[] = {
    {1, 34036, 0, 0, 0, 0, 0},       {2, 931, 0, 0, 0, 0, 0},
    {3, 956, 957, 0, 0, 0, 0},       {4, 948, 949, 64890, 71977, 64891, 64889},
    {5, 946, 947, 64887, 71976, 64888, 64886},
    {6, 950, 951, 0, 0, 950, 951},   // touch is ignored
    {7, 936, 937, 82819, 82818, 64885, 64884},
    {8, 940, 941, 0, 0, 0, 0},       {9, 32224, 32225, 0, 0, 0, 0},
    {10, 960, 961, 71979, 71978, 64895, 64894},
    {11, 32222, 32223, 0, 0, 0, 0},  {12, 952, 953, 0, 0, 0, 0},
    {13, 52243, 0, 0, 0, 0, 0},      {15, 944, 945, 0, 0, 0, 0},
    {16, 942, 943, 0, 0, 0, 0},      {19, 923, 924, 0, 0, 0, 0},
    {20, 938, 939, 0, 0, 0, 0},      {21, 958, 959, 0, 0, 0, 0},
    {23, 32219, 0, 0, 0, 0, 0},      {24, 32220, 32221, 0, 0, 0, 0},
    {25, 954, 955, 0, 0, 0, 0},      {26, 38863, 39729, 0, 0, 0, 0},
    {27, 36382, 36383, 0, 0, 0, 0},  {28, 18450, 18451, 0, 0, 0, 0},
    {29, 51773, 0, 0, 0, 0, 0},
};

// What the table gives for the flags the text keeps; 3 for a combination it
// does not hold.
u32 Expected(const TypeTexts& row, u32 flags) {
    // Picks the column by flags, half range before touch. Type 4 with HALF | ELITE reads
    // eliteHalf, 71977. With HALF | TOUCH it gives 3, since no type has a text for both; type 6
    // skips that branch because it ignores touch, but its half column is 0, so it ends at 3 too.
    const bool elite = flags & ELITE;
    u32 text;
    if ((flags & HALF) && (flags & TOUCH) && row.type != 6)
        text = 0;
    else if (flags & HALF)
        text = elite ? row.eliteHalf : row.half;
    else if (flags & TOUCH)
        text = elite ? row.eliteTouch : row.touch;
    else
        text = elite ? row.elite : row.normal;
    return text ? text : 3;
}

// Each row is tried with every flag combination under both settings of the concise preference.
// Type 4 with HALF | ELITE shows the difference: 71977 when concise, 949 in the full form, where
// only elite counts, and 948 in the plain form.
TEST_F(GmSkTexts, EveryTypeAndFlagGivesItsTypeLineOrThePlaceholder) {
    for (const TypeTexts& row : TYPE_TEXTS) {
        // Runs through 0, 2, 4 and so on to 14, the sum of the three flags.
        for (u32 flags = 0; flags <= (TOUCH | ELITE | HALF); flags += TOUCH) {
            const u32 skill = FakeSkillTableAddTyped({row.type, flags});
            SCOPED_TRACE("type " + std::to_string(row.type) + " flags " + std::to_string(flags));
            PrefSetFlag(PREF_CONCISE, 1);
            EXPECT_EQ(GmSkGetTypeTextId(skill, 0), Expected(row, flags));
            // Without the concise texts the full description states touch and
            // half range; the plain form drops elite too.
            PrefSetFlag(PREF_CONCISE, 0);
            // Masking with ELITE drops touch and half range from the expectation, so a combination
            // that is a placeholder when concise has a normal or elite line here, provided the row
            // holds one.
            EXPECT_EQ(GmSkGetTypeTextId(skill, 0), Expected(row, flags & ELITE));
            // The second argument asks for the plain form. It must agree with GmSkGetTypeName and
            // GmSkGetTypeText, which take no such argument and give the normal text even for an
            // elite skill.
            EXPECT_EQ(GmSkGetTypeTextId(skill, 1), row.normal);
            EXPECT_EQ(GmSkGetTypeName(skill), row.normal);
            EXPECT_EQ(Read(GmSkGetTypeText(skill)), Id(row.normal));
        }
    }
    // Type 4 touch, the example of both preferences.
    const u32 touchHex = FakeSkillTableAddTyped({4, TOUCH});
    EXPECT_EQ(GmSkGetTypeTextId(touchHex, 0), 948u);
    PrefSetFlag(PREF_CONCISE, 1);
    EXPECT_EQ(GmSkGetTypeTextId(touchHex, 0), 64891u);
}

TEST_F(GmSkTexts, TypesWithoutALineAndTypesNoTextDescribes) {
    PrefSetFlag(PREF_CONCISE, 1);
    struct Case {
        u32 type;
        bool campaign5;
        u32 text;
    };
    // Type 29 is listed twice because its answer depends on the map: 51773 normally, 1 when
    // mapCampaign5 is set. Type 30, written 14 + 16, is the first past the table's last type.
    const Case cases[] = {
        {17, false, 1}, {18, false, 1}, {29, false, 51773}, {29, true, 1},
        // "No string describes skill %u's type": types outside the table.
        {0, false, 3},  {14 + 16, false, 3}, {0xFFFFFFFF, false, 3},
    };
    // The checks up to LogRemoveHandler are EXPECTs, which do not leave the test on failure, so
    // the handler is removed in either case.
    LogAddHandler(OnLog);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Flushed before the list is cleared, so that whatever the flush still sends to OnLog is
        // not counted for this case.
        LogThrottleFlush();
        Errors().clear();
        FakeMissionCliGet().mapCampaign5 = c.campaign5;
        EXPECT_EQ(GmSkGetTypeTextId(FakeSkillTableAddTyped({c.type}), 0), c.text);
        // Each placeholder comes with one error line, a text that fits with none.
        EXPECT_EQ(Errors().size(), c.text == 3 ? 1u : 0u);
    }
    // The same for an attack and a title skill no text describes, and the
    // description of a skill outside the table.
    for (const FakeSkillTypedRow& row : {FakeSkillTypedRow{14, 0, 4, 8}, FakeSkillTypedRow{22, 0, 0, 0, 3, 7}}) {
        // The attack row pairs combo state 4 with weapons 8 and the title row profession 3 with
        // title 7; both pairs appear again as placeholders in the two tests that follow.
        LogThrottleFlush();
        Errors().clear();
        EXPECT_EQ(GmSkGetTypeTextId(FakeSkillTableAddTyped(row), 0), 3u);
        EXPECT_EQ(Errors().size(), 1u);
    }
    LogThrottleFlush();
    Errors().clear();
    // SKILLS is the first id past the table. The whole description collapses to the placeholder,
    // without a frame around it, and still logs just one error.
    EXPECT_EQ(Read(GmSkillGetDescription(SKILLS, 0, 0, false)), Id(3));
    EXPECT_EQ(Errors().size(), 1u);
    LogRemoveHandler(OnLog);
    // Type 6's second pair, and a skill the table lacks.
    EXPECT_EQ(GmSkGetTypeTextId(FakeSkillTableAddTyped({6, 0x800000}), 0), 92313u);
    // With flag 0x800000 type 6 leaves 950 and 951 for 92313 and 92312. The second pair has no
    // half range text either, so HALF gives the placeholder.
    EXPECT_EQ(GmSkGetTypeTextId(FakeSkillTableAddTyped({6, 0x800000 | ELITE}), 0), 92312u);
    EXPECT_EQ(GmSkGetTypeTextId(FakeSkillTableAddTyped({6, 0x800000 | HALF}), 0), 3u);
    EXPECT_EQ(GmSkGetTypeTextId(SKILLS, 0), 3u);
    EXPECT_EQ(GmSkGetTypeTextId(0xFFFFFFFF, 0), 3u);
}

// An attack's line is looked up by combo state, weapons and flags together, and the weapons have
// to match as a whole: 1 and 2 each have a line, while 3 has none.
TEST_F(GmSkTexts, AttackLinesByComboStateAndWeapons) {
    PrefSetFlag(PREF_CONCISE, 1);
    struct Case {
        u8 combo;
        u32 compat, flags, text;
    };
    // Weapons 185 give the same pair, 919 and 920, for the states 0, 2 and 3 tried here. Weapons 8
    // have a pair for each of the states 1 to 3 and none for state 0, and the ids do not rise with
    // the state: 3 has the lowest, 925.
    const Case cases[] = {
        {0, 255, 0, 911},     {0, 255, ELITE, 912},     {0, 1, 0, 913},       {0, 1, ELITE, 914},
        {0, 2, 0, 915},       {0, 2, ELITE, 916},       {0, 2, HALF, 64883},  {0, 2, HALF | ELITE, 71973},
        {0, 16, 0, 917},      {0, 16, ELITE, 918},      {0, 128, 0, 921},     {0, 128, ELITE, 922},
        {0, 32, 0, 36630},    {0, 32, ELITE, 36631},    {0, 64, 0, 36632},    {0, 64, ELITE, 36633},
        {0, 64, TOUCH, 71975}, {0, 64, TOUCH | ELITE, 71974}, {0, 70, 0, 40705}, {0, 70, ELITE, 40706},
        {0, 185, 0, 919},     {2, 185, ELITE, 920},     {3, 185, 0, 919},     {1, 8, 0, 927},
        {1, 8, ELITE, 928},   {2, 8, 0, 929},           {2, 8, ELITE, 930},   {3, 8, 0, 925},
        {3, 8, ELITE, 926},
        // Combinations no attack has: half range off the bow, touch off the
        // scythe, combo states off their weapons or above 3, unknown weapons.
        {0, 255, HALF, 3},    {0, 64, HALF, 3},         {0, 2, TOUCH, 3},     {0, 2, TOUCH | HALF, 3},
        {1, 8, HALF, 3},      {1, 2, 0, 3},             {4, 8, 0, 3},         {4, 185, 0, 3},
        {0, 8, 0, 3},         {0, 3, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.combo) + " " + std::to_string(c.compat) + " " + std::to_string(c.flags));
        EXPECT_EQ(GmSkGetTypeTextId(FakeSkillTableAddTyped({14, c.flags, c.combo, c.compat}), 0), c.text);
    }
}

// Title 40 has its own pair of texts whatever the profession, shown with 0 and 5. Titles 7 and 48
// share a pair chosen by the profession, 2 or 8; any other profession tried gives the placeholder.
TEST_F(GmSkTexts, TitleLinesByTitleAndProfession) {
    PrefSetFlag(PREF_CONCISE, 1);
    struct Case {
        u8 profession, title;
        u32 flags, text;
    };
    const Case cases[] = {
        {0, 40, 0, 73526}, {5, 40, ELITE, 73527}, {2, 7, 0, 932},   {2, 48, ELITE, 933},
        {8, 7, 0, 934},    {8, 7, ELITE, 935},    {3, 7, 0, 3},     {0, 48, 0, 3},
        {2, 7, HALF, 3},   {0, 40, TOUCH, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.profession) + " " + std::to_string(c.title));
        // The two zeros fill the combo and weapon fields, which play no part in a title skill's
        // line.
        EXPECT_EQ(GmSkGetTypeTextId(FakeSkillTableAddTyped({22, c.flags, 0, 0, c.profession, c.title}), 0), c.text);
    }
}

TEST_F(GmSkTexts, ScaledNumbersAreColouredOnlyWhenTheyGrow) {
    // The frame put around a number that changes with rank. Inside it stands either #859 with the
    // values at both ends of the range or #4 with a single value.
    const std::string open = "#99100[10:", close = "]";
    struct Case {
        i32 from, to;
        u32 low, high;
        std::string text;
    };
    // The value at a rank is from + (to - from) x rank / 15. Rank 5 of 10 to 40 gives 10 + 30 x 5
    // / 15 = 20, and rank 15 of 5 to -40 gives -40, shown as 0. Whether the frame appears depends
    // on from and to alone, and whether two values appear on the two ranks, so a single rank of a
    // changing number is still framed.
    const Case cases[] = {
        {10, 10, 0, 15, "#4[1:10]"},                         // never grows: one uncoloured value
        {10, 40, 0, 12, open + "#859[1:10][2:34]" + close},  // 10 + 30 x 12 / 15
        {10, 40, 5, 5, open + "#4[1:20]" + close},           // one rank, no range
        {0, 7, 1, 2, open + "#859[1:0][2:1]" + close},       // 0.47 and 0.93, to the nearest
        {20, 5, 0, 15, open + "#859[1:20][2:5]" + close},    // falling numbers too
        {5, -40, 15, 15, open + "#4[1:0]" + close},          // never below 0
        {7, 7, 3, 9, "#4[1:7]"},
    };
    TGrowArray<wchar> buffer;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.to));
        // The buffer is reused from case to case. The text put in here would show up in front of
        // the expected one if GmSkFormatScaledValue appended instead of replacing.
        TextFormatTo(&buffer, 77, TEXT_PARAM_END);  // emptied first
        GmSkFormatScaledValue(&buffer, c.from, c.to, c.low, c.high);
        EXPECT_EQ(Read(buffer.Ptr()), c.text);
    }
}

TEST_F(GmSkTexts, TheDescriptionLeadsWithTheTypeAndEndsWithWhatScalesIt) {
    SkillData& spell = FakeConstSkills()[FAKE_SKILL_SPELL];  // type 10, attribute 14
    spell.scale1[0] = 10, spell.scale1[1] = 40;
    // The second number is the same at both ends and so comes out unframed as 3; the third is left
    // alone and reads 0.
    spell.scale2[0] = spell.scale2[1] = 3;
    // Parameters 10, 11 and 12 carry the three scaled numbers. The first runs over ranks 0 to 12,
    // from 10 to 10 + 30 x 12 / 15 = 34.
    const std::string numbers = "[10:#99100[10:#859[1:10][2:34]]][11:#4[1:3]][12:#4[1:0]]";
    const std::string attribute = "#878[10:#" + std::to_string(ConstAttribGetName(14)) + "]";
    // The two numbers after the skill are the lowest and highest rank. The last argument picks the
    // concise description, which changes the text id from 2009 to 3009 and leaves the numbers and
    // the attribute line as they are.
    EXPECT_EQ(Read(GmSkillGetDescription(FAKE_SKILL_SPELL, 0, 12, false)),
              "#876[10:#960][11:#2009" + numbers + "][12:" + attribute + "]");
    EXPECT_EQ(Read(GmSkillGetDescription(FAKE_SKILL_SPELL, 0, 12, true)),
              "#876[10:#960][11:#3009" + numbers + "][12:" + attribute + "]");
    // The range asks the concise preference and runs to 12 for an attribute,
    // 15 for a title; one rank shows single values.
    PrefSetFlag(PREF_CONCISE, 1);
    EXPECT_EQ(Read(GmSkGetRangeDescription(FAKE_SKILL_SPELL)), Read(GmSkillGetDescription(FAKE_SKILL_SPELL, 0, 12, true)));
    // Rank 15 stands for both ends of the range, so the first number is the single value 40.
    EXPECT_EQ(Read(GmSkGetRankDescription(FAKE_SKILL_SPELL, 15)),
              "#876[10:#960][11:#3009[10:#99100[10:#4[1:40]]][11:#4[1:3]][12:#4[1:0]]][12:" +
                  attribute + "]");
    // For a title skill the title's name takes the place of the attribute in parameter 12, inside
    // text 97702 instead of 878.
    const std::string title = "#97702[10:#" + std::to_string(ConstTitleGetClientData(7)->nameText) + "]";
    EXPECT_EQ(Read(GmSkGetRangeDescription(FAKE_SKILL_TITLE)),
              "#876[10:#960][11:#3017[10:#4[1:0]][11:#4[1:0]][12:#4[1:0]]][12:" + title + "]");
    // Type 8 and attribute 51 have no attribute line; types 17 and 18 no type line.
    EXPECT_EQ(Read(GmSkillGetDescription(FAKE_SKILL_SPECIAL, 0, 0, false)),
              "#876[10:#940][11:#2001[10:#4[1:0]][11:#4[1:0]][12:#4[1:0]]][12:#1]");
    // Without a type line the outer text is 877 instead of 876 and the parameters move up: the
    // description is now 10 and the attribute 11. At rank 3 the first number is 10 + 30 x 3 / 15 =
    // 16.
    FakeConstSkills()[FAKE_SKILL_SPELL].type = 17;
    EXPECT_EQ(Read(GmSkillGetDescription(FAKE_SKILL_SPELL, 3, 3, false)),
              "#877[10:#2009[10:#99100[10:#4[1:16]]][11:#4[1:3]][12:#4[1:0]]][11:" + attribute + "]");
    // Outside the table, and an attribute or title past theirs: the placeholder.
    EXPECT_EQ(Read(GmSkillGetDescription(SKILLS, 0, 12, false)), Id(3));
    EXPECT_EQ(Read(GmSkGetRangeDescription(0xFFFFFFFF)), Id(3));
    FakeConstSkills()[FAKE_SKILL_SPELL].attribute = 60;
    // Only the attribute's part becomes the placeholder; the description around it stays. It is
    // looked for in parameter 11 because the skill still has type 17 from above.
    EXPECT_NE(Read(GmSkillGetDescription(FAKE_SKILL_SPELL, 0, 0, false)).find("[11:#3]"), std::string::npos);
    EXPECT_EQ(Read(GmSkGetAttributeText(FAKE_SKILL_SPELL)), Id(3));
    FakeConstSkills()[FAKE_SKILL_SPELL].attribute = 14;
    EXPECT_EQ(Read(GmSkGetAttributeText(FAKE_SKILL_SPELL)), Id(ConstAttribGetName(14)));
    // Attribute 51 is a known case without a name and gives text 1, unlike attribute 60, which
    // gives the placeholder.
    EXPECT_EQ(Read(GmSkGetAttributeText(FAKE_SKILL_SPECIAL)), Id(1));
}

// A time is shown as whole seconds followed by a fraction, each left out when it is zero: 2 has no
// fraction and 0.25 no whole number. Text 1 stands alone for zero, negative times and values that
// are not finite.
TEST_F(GmSkTexts, TimesInQuarters) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float seconds;
        std::string text;
    };
    const Case cases[] = {
        {0, "#1"},
        {0.05f, "#1#8[7:?]"},  // any time above 0 shows a quarter
        {0.1f, "#1#8[7:?]"},
        {0.25f, "#1#8[7:?]"},
        {1.5f, "#4[1:1]#8[7:?]"},
        {2, "#4[1:2]"},
        {3.75f, "#4[1:3]#8[7:?]"},
        {-1, "#1"},
        {std::nanf(""), "#1"},
        {-inf, "#1"},
        {inf, "#1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const CodedString text = GmSkFormatQuarterSeconds(c.seconds);
        EXPECT_EQ(Read(text), c.text);
    }
    // The fraction characters themselves.
    const auto fraction = [](float seconds) {
        // The fraction is the parameter of the last text, so it is followed by one closing
        // character and sits second from the end.
        const std::u16string text = GmSkFormatQuarterSeconds(seconds);
        return text[text.size() - 2];
    };
    EXPECT_EQ(fraction(0.05f), u'\u00BC');
    EXPECT_EQ(fraction(1.5f), u'\u00BD');
    EXPECT_EQ(fraction(3.75f), u'\u00BE');
    // The whole seconds are held at the largest u32 value instead of wrapping round.
    EXPECT_EQ(Read(GmSkFormatQuarterSeconds(1e12f)), "#4[1:4294967295]");
}

TEST_F(GmSkTexts, WhereASkillIsAllowed) {
    constexpr u32 MAP = 40, FLAGGED_MAP = 41, CAP10_MAP = 42, CAP20_MAP = 43, SEALED_MAP = 796, ANY_MAP = 723;
    // The 0x40000 flag is what makes a map refuse skills with flag 0x80000 or 0x2000000. The same
    // skill is allowed on MAP, which has no such flag.
    FakeConstMaps()[FLAGGED_MAP].words[CONST_MISSION_WORD_FLAGS] = 0x40000;
    FakeConstMaps()[CAP10_MAP].words[CONST_MISSION_WORD_TYPE] = 1;
    // This word holds the cap that the elite cases go by: 10 refuses an elite skill and 20 lets it
    // through to the chapter rule.
    FakeConstMaps()[CAP10_MAP].words[13] = 10;
    FakeConstMaps()[CAP20_MAP].words[CONST_MISSION_WORD_TYPE] = 1;
    FakeConstMaps()[CAP20_MAP].words[13] = 20;
    // This map is flagged as well, so one map shows both that chapters are ignored on it and that
    // the flag rule still comes first.
    FakeConstMaps()[ANY_MAP].words[CONST_MISSION_WORD_FLAGS] = 0x40000;
    // Each call adds a new row, and the chapter is written afterwards because it is not one of the
    // values passed for the row. The calls run while the case table is built, before the first
    // check.
    const auto skill = [](u32 flags, u32 chapter) {
        const u32 id = FakeSkillTableAddTyped({10, flags});
        FakeConstSkills()[id].chapter = chapter;
        return id;
    };
    struct Case {
        const char* what;
        u32 map, skill, pveMask, pvpMask;
        bool observe;
        u32 allowed;
    };
    // A chapter is allowed when its bit is set in the mask: chapter 2 needs 1 << 2 = 0x4, so 0x3
    // refuses it, and chapter 3 needs 0x8. Chapter 0 passes with both masks empty. Rows about
    // skill flags and caps use ~0u for both masks, so a refusal there cannot come from the
    // chapter.
    const Case cases[] = {
        {"core skill", MAP, skill(0, 0), 0, 0, false, 1},
        {"chapter in the PvE mask", MAP, skill(0, 2), 0x4, 0, false, 1},
        {"chapter outside it", MAP, skill(0, 2), 0x3, 0x4, false, 0},
        {"observing reads the PvP mask", MAP, skill(0, 2), 0x3, 0x4, true, 1},
        {"observing, outside the PvP mask", MAP, skill(0, 2), 0x4, 0x3, true, 0},
        {"flag 0x80000 on a 0x40000 map", FLAGGED_MAP, skill(0x80000, 0), ~0u, ~0u, false, 0},
        {"flag 0x2000000 on a 0x40000 map", FLAGGED_MAP, skill(0x2000000, 0), ~0u, ~0u, false, 0},
        {"flag 0x80000 elsewhere", MAP, skill(0x80000, 0), ~0u, ~0u, false, 1},
        {"elite at cap 10", CAP10_MAP, skill(ELITE, 0), ~0u, ~0u, false, 0},
        {"elite at cap 20", CAP20_MAP, skill(ELITE, 0), ~0u, ~0u, false, 1},
        {"elite at cap 20, judged by chapter", CAP20_MAP, skill(ELITE, 3), 0, 0, false, 0},
        {"maps 721 to 725 allow all", ANY_MAP, skill(0, 3), 0, 0, false, 1},
        {"but not a flagged skill on a flagged one", ANY_MAP, skill(0x80000, 3), 0, 0, false, 0},
        {"sealed deck, seed 0: the chapter decides", SEALED_MAP, skill(0, 3), 0x8, 0, false, 1},
        {"sealed deck, seed 0, outside the mask", SEALED_MAP, skill(0, 3), 0, 0, false, 0},
        {"skill 0", FLAGGED_MAP, 0, 0, 0, false, 1},
        {"outside the table", MAP, SKILLS, ~0u, ~0u, false, 0},
        {"no map record", 0xFFFFFFFF, skill(0, 1), 0x2, 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeMissionCliGet().map = c.map;
        FakeMissionCliGet().pveChapterMask = c.pveMask;
        FakeMissionCliGet().pvpChapterMask = c.pvpMask;
        FakeMissionCliGet().observeFlag = c.observe;
        EXPECT_EQ(GmSkIsSkillAllowed(c.skill), c.allowed);
    }
    // A PvP-only character reads the PvP mask too.
    FakeMissionCliGet() = {};
    // The PvE mask would refuse chapter 2 and the PvP mask allows it, so the answer 1 tells which
    // of them was read.
    FakeMissionCliGet().map = MAP;
    FakeMissionCliGet().pveChapterMask = 0x3;
    FakeMissionCliGet().pvpChapterMask = 0x4;
    FakeCharCliGet().pvpCharacter = 1;
    EXPECT_EQ(GmSkIsSkillAllowed(skill(0, 2)), 1u);
}

TEST_F(GmSkTexts, ASealedDeckWithASeedHoldsTheDecksSkills) {
    // The real tables' decks: profession 5's fixed skill 40 is in every deck
    // of profession 5; an elite skill of another profession never is.
    FakeMissionCliGet().map = 796;
    // All chapters are open, so a refusal below can only come from the deck rules.
    FakeMissionCliGet().pveChapterMask = ~0u;
    // Any seed but 0 makes the deck decide; with seed 0 the chapter does, as the cases of the test
    // before show.
    PrefSetValue(PREF_VALUE_SEALED_SEED, 4242);
    constexpr u32 OWN = 7;
    FakeCharCliGet().controlledAgent = OWN;
    FakeCharCliGet().professions[OWN] = {5, 0};
    std::vector<u32> deck;
    // The seed and profession must match the preference and the character set above, or the list
    // would not be the deck that GmSkIsSkillAllowed consults.
    ConstSealedDeckBuild(&deck, 4242, 20, 5, false);
    ASSERT_FALSE(deck.empty());
    const u32 inDeck = deck[1];
    // One record reused for each step: it is changed and copied into the table again, and fields
    // not mentioned keep their values from the step before.
    SkillData member = {};
    member.id = inDeck;
    member.profession = 5;
    member.linkedSkill = SKILL_NONE;
    FakeConstSkills()[inDeck] = member;
    EXPECT_EQ(GmSkIsSkillAllowed(inDeck), 1u);
    // Not in this seed's deck (nor in the deck of no profession).
    u32 outside = 0;
    // Finds the first id that neither the deck of profession 5 nor that of no profession holds. A
    // 0 after the loop means that none was found, which the assertion catches.
    for (u32 id = 3; id < 3000 && !outside; ++id)
        if (!ConstSealedDeckHasSkill(id, 4242, 5, false) && !ConstSealedDeckHasSkill(id, 4242, 0, false))
            outside = id;
    ASSERT_NE(outside, 0u);
    member.id = outside;
    FakeConstSkills()[outside] = member;
    EXPECT_EQ(GmSkIsSkillAllowed(outside), 0u);
    // An elite of another profession than the character's primary is never allowed.
    member.id = inDeck;
    // The id is still one the deck holds and was allowed a moment ago; flag and profession alone
    // turn the answer to 0.
    member.flags = ELITE;
    member.profession = 3;
    FakeConstSkills()[inDeck] = member;
    EXPECT_EQ(GmSkIsSkillAllowed(inDeck), 0u);
    // Judged by its PvP version when flag 0x400000 says so.
    member.flags = 0x400000;
    // The skill refused above as outside the deck now points to one inside it, so an answer of 1
    // can only come from the linked skill.
    member.profession = 5;
    member.linkedSkill = inDeck;
    member.id = outside;
    FakeConstSkills()[outside] = member;
    // Takes back the elite flag and profession 3 from the step before; otherwise the linked skill
    // would itself be refused.
    FakeConstSkills()[inDeck].flags = 0;
    FakeConstSkills()[inDeck].profession = 5;
    EXPECT_EQ(GmSkIsSkillAllowed(outside), 1u);
}

TEST_F(GmSkTexts, RanksInAttributesAndTitles) {
    constexpr u32 OWN = 7, HERO = 8, OTHER = 9, TITLE = 7;
    FakeCharCliGet().controlledAgent = OWN;
    // The record holds both 5 and 9, and the rank returned is the 9.
    FakeCharCliGet().attribs[{OWN, 14}] = {14, 5, 9, 0, 0};
    FakeCharCliGet().attribs[{OTHER, 14}] = {14, 5, -3, 0, 0};
    // Listed as an active hero, so the title case below meets an agent that is the player's own
    // hero and still gets 0.
    HeroActive hero = {};
    hero.hero = 1;
    hero.agent = HERO;
    FakeCharCliGet().heroes.push_back(hero);
    struct Case {
        u32 skill, agent;
        std::pair<u32, u32> title;  // track points, points per rank step
        u32 rank;
    };
    // A title's rank is its track points x 30 / points per rank step, rounded down and capped at
    // 15: 7 x 30 / 20 = 10.5 gives 10, and 100 x 30 / 30 = 100 gives 15. A step of 0 gives rank 0
    // instead of a division by zero.
    const Case cases[] = {
        {FAKE_SKILL_SPELL, OWN, {}, 9},          // the rank with bonuses
        {FAKE_SKILL_SPELL, OTHER, {}, 0},        // negative reads as 0
        {FAKE_SKILL_SPELL, 0, {}, 0},
        {FAKE_SKILL_SPECIAL, OWN, {}, 0},        // attribute 51
        {FAKE_SKILL_TITLE, OWN, {5, 30}, 5},     // 5 x 30 / 30
        {FAKE_SKILL_TITLE, OWN, {7, 20}, 10},    // 210 / 20, rounded down
        {FAKE_SKILL_TITLE, OWN, {100, 30}, 15},  // capped
        {FAKE_SKILL_TITLE, OWN, {100, 0}, 0},    // no points per rank
        {FAKE_SKILL_TITLE, HERO, {100, 30}, 0},  // heroes hold no titles
        {FAKE_SKILL_TITLE, OTHER, {100, 30}, 0}, // nor another player's agent
        {0, OWN, {}, 0},
        {SKILLS, OWN, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.skill) + " " + std::to_string(c.agent));
        // Emptied for each case so that a row without a title does not inherit the one before it.
        FakeCharCliSkillUseGet().titleRanks.clear();
        if (c.title.first)
            FakeCharCliSkillUseGet().titleRanks[TITLE] = c.title;
        EXPECT_EQ(GmSkGetAttributeRank(c.skill, c.agent), c.rank);
    }
    // A title the character does not hold ranks 0.
    FakeCharCliSkillUseGet().titleRanks = {{TITLE + 1, {100, 30}}};
    EXPECT_EQ(GmSkGetAttributeRank(FAKE_SKILL_TITLE, OWN), 0u);
}

// The choice runs in a fixed order: the first target, which is the auto target if it is recent and
// otherwise the manual one, then the caster, then the other of the two, and last the manual target
// even if the skill cannot take it.
TEST_F(GmSkTexts, TheHotKeyChoosesATargetTheSkillCanTake) {
    constexpr u32 OWN = 7, MANUAL = 20, AUTO = 21, KIND = 5;
    FakeCharCliGet().controlledAgent = OWN;
    // The skill's target kind. The fake's target set pairs a kind with an agent, so an agent
    // counts as targetable only under this number.
    FakeConstSkills()[FAKE_SKILL_SPELL].bytes[1] = KIND;
    FakeCharCliGet().hotKeySkills[{OWN, 2}] = FAKE_SKILL_SPELL;
    FakeCharCliGet().hotKeySkills[{OWN, 3}] = FAKE_SKILL_SPECIAL;  // no target kind
    // Gives both agents a place in the view; an agent without one is not considered, as the last
    // case shows.
    for (u32 agent : {MANUAL, AUTO})
        FakeAgentViewGet().places[agent] = {};
    struct Case {
        const char* what;
        bool autoRecent, manualTargetable, autoTargetable, selfTargetable, autoValid;
        u32 target, manualAfter;
    };
    // The manual target changes only when the second choice is taken: in the fifth case neither
    // the manual target nor the caster will do, so AUTO is used and becomes the manual target. A
    // recent auto target used as first choice leaves it alone.
    const Case cases[] = {
        {"the manual target first", false, true, true, true, true, MANUAL, MANUAL},
        {"a recent auto target first", true, true, true, true, true, AUTO, MANUAL},
        {"the caster when the first cannot be taken", true, true, false, true, true, OWN, MANUAL},
        {"then the second, made the manual target", true, true, false, false, true, MANUAL, MANUAL},
        {"the auto target as second choice", false, false, true, false, true, AUTO, AUTO},
        {"else the manual target whatever it is", false, false, false, false, true, MANUAL, MANUAL},
        {"an auto target the view does not know", true, false, true, false, false, MANUAL, MANUAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeCalls().clear();
        FakeAgentViewGet().manualTarget = MANUAL;
        FakeAgentViewGet().autoTarget = AUTO;
        FakeAgentViewGet().autoRecent = c.autoRecent;
        if (!c.autoValid)
            FakeAgentViewGet().places.erase(AUTO);
        auto& targets = FakeCharCliSkillUseGet().targets;
        targets.clear();
        if (c.manualTargetable)
            targets.insert({KIND, MANUAL});
        if (c.autoTargetable)
            targets.insert({KIND, AUTO});
        if (c.selfTargetable)
            targets.insert({KIND, OWN});
        EXPECT_EQ(GmSkUseHotKey(OWN, 2), 1u);
        // After the skill and a count of 1 comes the chosen target; the final 0 marks a plain use,
        // which the call key turns into 1.
        EXPECT_EQ(FakeCalls().back(), "70 9 1 " + std::to_string(c.target) + " 0");
        EXPECT_EQ(FakeAgentViewGet().manualTarget, c.manualAfter);
        // Puts back the place that a case may have erased, so the cases do not depend on their
        // order.
        FakeAgentViewGet().places[AUTO] = {};
    }
    // A skill without a target kind goes without one; an empty slot, another
    // agent and a hot key past the bar use nothing.
    FakeCalls().clear();
    EXPECT_EQ(GmSkUseHotKey(OWN, 3), 1u);
    EXPECT_EQ(FakeCalls(), std::vector<std::string>{"70 1 1 0 0"});
    FakeCalls().clear();
    // These four record no call at all: the comparison of the whole list at the end of the test
    // would show any extra entry.
    EXPECT_EQ(GmSkUseHotKey(OWN, 4), 0u);
    EXPECT_EQ(GmSkUseHotKey(OWN + 1, 2), 0u);
    EXPECT_EQ(GmSkUseHotKey(OWN, 8), 0u);
    EXPECT_EQ(GmSkUseHotKey(0, 2), 0u);
    // No pair in the target set has this kind, so neither target nor the caster passes and the
    // manual target, 20, is used as the last resort.
    FakeConstSkills()[FAKE_SKILL_SPELL].bytes[1] = 17;  // a kind no one can be tested against
    EXPECT_EQ(GmSkUseHotKey(OWN, 2), 1u);
    EXPECT_EQ(FakeCalls(), std::vector<std::string>{"70 9 1 20 0"});
}

TEST_F(GmSkTexts, TheCallKeyTurnsAUseIntoAnAnnouncement) {
    constexpr u32 OWN = 7, CALL_KEY = 40, CALL_ACTION = 148;
    u32 remap[KEYS];
    // Every key first maps to itself, so that CALL_KEY is the only one whose meaning changes.
    for (u32 i = 0; i < KEYS; ++i)
        remap[i] = i;
    remap[CALL_KEY] = CALL_ACTION;
    FrameSetKeyRemap(KEYS, remap);
    FakeCharCliGet().controlledAgent = OWN;
    FakeCharCliGet().hotKeySkills[{OWN, 0}] = FAKE_SKILL_SPECIAL;
    EXPECT_EQ(GmChatIsCallKeyDown(), 0u);
    Input({OS_MSG_KEY_DOWN, 0, 0, CALL_KEY, 0, nullptr});
    EXPECT_EQ(GmChatIsCallKeyDown(), 1u);
    EXPECT_EQ(GmSkUseHotKey(OWN, 0), 1u);
    EXPECT_EQ(FakeCalls().back(), "70 1 1 0 1");
    // Never while observing.
    FakeMissionCliGet().observer = true;
    // The key is still held here, so the 0 comes from observing alone.
    EXPECT_EQ(GmChatIsCallKeyDown(), 0u);
    // Cleared before the key is released, so that the last check tests the release and not the
    // observing.
    FakeMissionCliGet().observer = false;
    Input({OS_MSG_KEY_UP, 0, 0, CALL_KEY, 0, nullptr});
    EXPECT_EQ(GmChatIsCallKeyDown(), 0u);
}

}  // namespace
