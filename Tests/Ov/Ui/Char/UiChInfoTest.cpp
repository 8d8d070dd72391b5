// The info panel of a character: its lines from the character list's
// summary, spelt out by the fake text engine, its answers, and its layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameLayout.h"
#include "Engine/Frame/FrameText.h"
#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakeText.h"
#include "Ov/Char/Char.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/Char/UiChar.h"
#include "Tests/Ov/Ui/UiFrameFixture.h"

namespace {

// The only map in the fake table and the text id of its name. A summary on this map spells its
// location as "#455[10:#700]".
constexpr u32 MAP_NAMED = 40, MAP_NAME_TEXT = 700;

// Appearance(3, 1) gives 0x300001. Nothing is masked, so sex has to stay below bit 20.
u32 Appearance(u32 profession, u32 sex) {
    return profession << 20 | sex;  // slots 3 and 6
}

// A list entry before Info packs it. The summary is raw bytes, so a test can also give one that
// does not read.
struct Character {
    std::u16string name;
    std::vector<u8> summary;
};

std::vector<u8> Encoded(const UiChSummary& summary) {
    std::vector<u8> bytes;
    summary.Encode(&bytes);
    return bytes;
}

// The name is cut to its field, but the summary is copied at full length and must fit
// info.summary. summaryBytes tells how much of that field counts, and the rest stays zero.
CharacterInfo Info(const Character& c) {
    CharacterInfo info{};
    StrCopy(info.characterName, c.name.c_str(), NET_CHARACTER_NAME_CHARS);
    info.summaryBytes = (u32)c.summary.size();
    std::copy(c.summary.begin(), c.summary.end(), info.summary);
    return info;
}

// A record of version 6, which the codec reads by upgrading it.
std::vector<u8> OlderVersion() {
    std::vector<u8> b = {6, 0, MAP_NAMED, 0, 0, 0, 0, 0};
    const u32 appearance = Appearance(2, 0);
    // The appearance goes in with its lowest byte first: Appearance(2, 0) is 0x200000 and becomes
    // 0, 0, 0x20, 0.
    for (u32 i = 0; i < 4; ++i)
        b.push_back((u8)(appearance >> 8 * i));
    b.resize(37, 0);
    return b;
}

// What the panel shows and answers.
struct Shown {
    std::vector<std::string> lines;  // "child: text" of each shown text child, in child order
    std::vector<u32> icons;          // the icons that take room
    std::vector<i64> answers;        // chapter, PvP, primary, secondary, valid
    bool operator==(const Shown&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it when a comparison of two Shown
// values fails, giving each line of the panel its own row.
void PrintTo(const Shown& s, std::ostream* os) {
    for (const std::string& line : s.lines)
        *os << "\n  " << line;
    *os << "\n  icons";
    for (u32 i : s.icons)
        *os << " " << i;
    *os << "\n  answers";
    for (i64 a : s.answers)
        *os << " " << a;
}

class UiChInfo : public UiFrameTest {
protected:
    void SetUp() override {
        UiFrameTest::SetUp();
        FakeTextReset();
        FakeNetGameClientGet() = {};
        MissionClientData named{};
        named.words[CONST_MISSION_WORD_NAME] = MAP_NAME_TEXT;
        FakeConstMaps() = {{MAP_NAMED, named}};
    }
    // The map table is global, so it is emptied here, or later tests would find this map in it.
    void TearDown() override {
        FakeConstMaps().clear();
        UiFrameTest::TearDown();
    }

    // Adds to the fake client's list, and has to run before a panel looks a name up there.
    static void List(const std::vector<Character>& characters) {
        for (const Character& c : characters)
            FakeNetGameClientGet().characters.push_back(Info(c));
    }

    // The name is the creation parameter, so the panel shows that character from the start. It
    // sits on the root, where the layout pass reaches it.
    static FrameId Open(const char16_t* name) {
        const FrameId panel = FrameCreate(0, 0, 1, UiChInfoProc, (void*)name, nullptr);
        FramePlace(panel, {0, 0}, {400, 300});
        return panel;
    }

    // The coded text with its text ids as "#id".
    static std::string Spelt(FrameId text) {
        TGrowArray<wchar> coded;
        CtlTextGetCoded(text, &coded);
        std::string out;
        for (u32 i = 0; i < coded.Count() && coded[i]; ++i)
            out += coded[i] == 0x100 ? '#' : (char)coded[i];
        return out;
    }

    // The texts are delivered before the layout pass, since lines take their room from them. Only
    // then are the children and the answers read.
    static Shown Show(FrameId panel) {
        FakeTextDeliverAll();
        FrameLayoutPass();
        Shown s;
        // Relies on the text children having consecutive codes that end just before the first
        // icon. A shown child with no text still counts, as in "2: ".
        for (u32 code = UI_CH_INFO_CHILD_CAMPAIGN; code < UI_CH_INFO_CHILD_ICON; ++code)
            if (FrameIsShown(FrameGetChild(panel, code)))
                s.lines.push_back(std::to_string(code) + ": " + Spelt(FrameGetChild(panel, code)));
        for (u32 i = 0; i < 4; ++i) {
            const FrameId icon = FrameGetChild(panel, UI_CH_INFO_CHILD_ICON + i);
            const FrameRect r = FrameGetFrameRect(icon);
            // An icon may be shown and yet have no width, so both are checked.
            if (FrameIsShown(icon) && r.right > r.left)
                s.icons.push_back(i);
        }
        i32 chapter = 0;
        // These start at 9, which no readable case expects, so a message left unanswered shows up
        // as a mismatch.
        u32 pvp = 9, primary = 9, secondary = 9, valid = 9;
        FrameSendMessage(panel, UI_CH_INFO_MSG_GET_CHAPTER, nullptr, &chapter);
        FrameSendMessage(panel, UI_CH_INFO_MSG_GET_PVP, nullptr, &pvp);
        FrameSendMessage(panel, UI_CH_INFO_MSG_GET_PROF_PRIMARY, nullptr, &primary);
        FrameSendMessage(panel, UI_CH_INFO_MSG_GET_PROF_SECONDARY, nullptr, &secondary);
        FrameSendMessage(panel, UI_CH_INFO_MSG_GET_SUMMARY_VALID, nullptr, &valid);
        s.answers = {chapter, pvp, primary, secondary, valid};
        return s;
    }
};

// Sets only the fields most cases share. The rest keep their defaults until a test sets them on
// the result.
UiChSummary Summary(u32 appearance, u32 chapter, u32 secondary, u32 level) {
    UiChSummary s;
    s.appearance = appearance;
    s.chapter = chapter;
    s.secondaryProfession = secondary;
    s.level = level;
    return s;
}

TEST_F(UiChInfo, ShowsTheLinesOfTheSummaryInTheFormsOfTheCharactersSex) {
    UiChSummary ann = Summary(Appearance(3, 1), 2, 5, 17);
    ann.map = MAP_NAMED;
    // The two mode bits bring icons 0 and 3. flagA is set as well and must add nothing to the
    // panel.
    ann.modeBit0 = ann.modeBit3 = ann.flagA = 1;
    UiChSummary bob = Summary(Appearance(7, 0), 0, 0, 20);
    bob.pvp = 1;
    bob.placeId[3] = 1;
    bob.map = MAP_NAMED;  // the place comes first
    bob.modeBit1 = 1;
    // The answers still return 6, 12 and 11 as stored, while the panel leaves out the campaign
    // line and the second profession.
    UiChSummary cy = Summary(Appearance(12, 0), 6, 11, 1);  // past every table
    UiChSummary dot = Summary(Appearance(0, 1), 5, 10, 3);
    dot.map = 900;  // a map the table does not hold
    std::vector<u8> newer = Encoded(Summary(0, 1, 0, 1));
    // Overwrites the version byte, the one that holds 6 in OlderVersion.
    newer[0] = 9;
    List({{u"Ann", Encoded(ann)},
          {u"Bob", Encoded(bob)},
          {u"Cy", Encoded(cy)},
          {u"Dot", Encoded(dot)},
          {u"Eve", newer},
          {u"Fay", OlderVersion()}});
    // A newer version, an older one and a name missing from the list all end alike: the name,
    // child 5 and these answers.
    const std::vector<i64> invalid = {-1, 0, CHAR_PROFESSION_NONE, CHAR_PROFESSION_NONE, 0};
    struct Case {
        const char16_t* name;
        Shown shown;
    };
    // The closing "#10" or "#11" picks the form for the sex: Ann and Dot, of sex 1, get "#10",
    // while Bob and Cy, of sex 0, get "#11". Unreadable summaries get "#11" too.
    const Case cases[] = {
        {u"Ann",
         {{"0: #40924#10", "1: #458[1:17]#10", "2: #455[10:#700]#10", "3: #8[7:Ann]", "4: #767[10:#2043][11:#2045]#10",
           "6: #456#10"},
          {0, 3},
          {2, 0, 3, 5, 1}}},
        {u"Bob",
         {{"1: #458[1:20]#11", "2: #455[10:#511]#11", "3: #8[7:Bob]", "4: #2047#11", "6: #457#11"}, {1}, {0, 1, 7, 0, 1}}},
        {u"Cy", {{"1: #458[1:1]#11", "2: ", "3: #8[7:Cy]", "4: #3#11", "6: #456#11"}, {}, {6, 0, 12, 11, 1}}},
        {u"Dot",
         {{"0: #72578#10", "1: #458[1:3]#10", "2: ", "3: #8[7:Dot]", "4: #767[10:#2040][11:#31549]#10", "6: #456#10"},
          {},
          {5, 0, 0, 10, 1}}},
        {u"Eve", {{"3: #8[7:Eve]", "5: #460#11"}, {}, invalid}},
        {u"Fay", {{"3: #8[7:Fay]", "5: #460#11"}, {}, invalid}},
        // Gone from the list since the screen named it.
        {u"Gus", {{"3: #8[7:Gus]", "5: #460#11"}, {}, invalid}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + StrLen(c.name)));
        const FrameId panel = Open(c.name);
        EXPECT_EQ(Show(panel), c.shown);
        FrameDestroy(panel);
    }
    // One panel going from character to character shows each as a fresh one.
    const FrameId panel = Open(u"Ann");
    // The order moves between unreadable and readable characters in both directions, so a line or
    // icon left over from the one before would show.
    for (const Case& c : {cases[4], cases[0], cases[1], cases[6], cases[1]}) {
        SCOPED_TRACE(std::string(c.name, c.name + StrLen(c.name)));
        FrameSendMessage(panel, UI_CH_INFO_MSG_SHOW, c.name, nullptr);
        EXPECT_EQ(Show(panel), c.shown);
    }
    FrameDestroy(panel);
}

class UiChInfoStacks : public UiChInfo, public testing::WithParamInterface<bool> {};

// Lines whose texts arrive after the panel was laid out take their room then.
TEST_P(UiChInfoStacks, TheShownLinesFromTheTopBesideTheMargin) {
    const bool laidOutBeforeTheTexts = GetParam();
    UiChSummary ann = Summary(Appearance(3, 1), 2, 5, 17);
    ann.map = MAP_NAMED;
    ann.modeBit0 = ann.modeBit1 = 1;
    List({{u"Ann", Encoded(ann)}, {u"Eve", {9, 0}}});
    const FrameId panel = Open(u"Ann");
    // With the parameter set, a first pass runs while the texts are still undelivered. Show then
    // delivers them and lays out again, and both variants must end in the same places.
    if (laidOutBeforeTheTexts)
        FrameLayoutPass();
    Show(panel);
    const float f = FrameGetFontHeight(panel);
    const FrameRect frame = FrameGetFrameRect(panel);
    float top = frame.top;
    // This is the order on the panel from top to bottom, which is not the order of the child
    // codes.
    for (u32 code : {UI_CH_INFO_CHILD_NAME, UI_CH_INFO_CHILD_PROFESSIONS, UI_CH_INFO_CHILD_PVP,
                     UI_CH_INFO_CHILD_CAMPAIGN, UI_CH_INFO_CHILD_LEVEL, UI_CH_INFO_CHILD_LOCATION}) {
        SCOPED_TRACE(code);
        const FrameRect r = FrameGetFrameRect(FrameGetChild(panel, code));
        // Y grows upwards, so each line starts half a font height below the bottom of the one
        // before, and the first that far below the panel's top.
        EXPECT_FLOAT_EQ(r.top, top - f / 2);
        EXPECT_FLOAT_EQ(r.left, frame.left + 15);
        EXPECT_GT(r.top, r.bottom);
        top = r.bottom;
    }
    // The icons of the character's modes follow the name on its line, each a
    // square of the line's height and half a font height more.
    const FrameRect name = FrameGetFrameRect(FrameGetChild(panel, UI_CH_INFO_CHILD_NAME));
    const FrameRect first = FrameGetFrameRect(FrameGetChild(panel, UI_CH_INFO_CHILD_ICON));
    const FrameRect second = FrameGetFrameRect(FrameGetChild(panel, UI_CH_INFO_CHILD_ICON + 1));
    const float side = name.top - name.bottom + f / 2;
    EXPECT_FLOAT_EQ(first.left, name.right + f / 2);
    EXPECT_FLOAT_EQ(first.right - first.left, side);
    EXPECT_FLOAT_EQ(first.top - first.bottom, side);
    EXPECT_FLOAT_EQ(second.left, first.right);
    EXPECT_FLOAT_EQ((first.top + first.bottom) / 2, (name.top + name.bottom) / 2);

    FramePoint size = FrameMeasure(panel, {0, 0});
    // top now holds the bottom of the last line. The height is the used part plus 15, but at least
    // 140: 100 used still gives 140, and 130 gives 145.
    EXPECT_FLOAT_EQ(size.y, std::max(140.0f, frame.top - top + 15));
    EXPECT_GE(size.x, 256.0f);
    // The icons can reach further right than the lines, so the width has to cover the last one and
    // the margin.
    EXPECT_GE(size.x, second.right - frame.left + 15);

    // A summary that cannot be read: the name, then its line.
    FrameSendMessage(panel, UI_CH_INFO_MSG_SHOW, u"Eve", nullptr);
    Show(panel);
    const FrameRect eveName = FrameGetFrameRect(FrameGetChild(panel, UI_CH_INFO_CHILD_NAME));
    const FrameRect line = FrameGetFrameRect(FrameGetChild(panel, UI_CH_INFO_CHILD_INVALID));
    EXPECT_FLOAT_EQ(eveName.top, frame.top - f / 2);
    EXPECT_FLOAT_EQ(line.top, eveName.bottom - f / 2);
    size = FrameMeasure(panel, {0, 0});
    // The same panel falls back to its least size, so the lines and icons of the character before
    // no longer take room.
    EXPECT_EQ(size.x, 256.0f);
    EXPECT_EQ(size.y, 140.0f);
    FrameDestroy(panel);
}

INSTANTIATE_TEST_SUITE_P(Texts, UiChInfoStacks, testing::Bool(),
                         [](const auto& p) { return p.param ? "ArrivingLate" : "AtOnce"; });

}  // namespace
