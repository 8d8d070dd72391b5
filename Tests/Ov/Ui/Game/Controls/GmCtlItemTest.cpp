// The colour picker's grid, selection and notifications, and the item image's
// stack counts, key glyphs, rarity tints, item kinds and download placeholder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlTime.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Event/Event.h"
#include "Base/Rtl/RtlFile.h"
#include "Fakes/FakeArchive.h"
#include "Fakes/FakeGmInteract.h"
#include "Fakes/FakeItemCli.h"
#include "GmCtlFixture.h"
#include "Ov/Const/Const.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"

namespace {

using gmctltest::GmCtl;

// The 0xDEAD start value survives when no handler writes the answer, so an unanswered message
// fails a comparison with 0 instead of passing as one.
u32 Query(FrameId id, u32 msg) {
    u32 out = 0xDEAD;
    FrameSendMessage(id, msg, nullptr, &out);
    return out;
}

// The number travels as the pointer value itself, not behind an address. Messages that take a
// record, such as the colour and item setters, must not go through here.
void Send(FrameId id, u32 msg, u32 value) {
    FrameSendMessage(id, msg, (const void*)(unsigned_ptr)value, nullptr);
}

// Runs one tick and one frame of the same length. Adding 0.5 before the cast rounds to the nearest
// millisecond, so 0.15f gives 150 even if the product lands slightly below it.
void Step(float seconds) {
    const u32 ms = (u32)(seconds * 1000 + 0.5f);
    u8 frameData[8] = {};
    EventTestDispatch(EVENT_TICK, sizeof(ms), &ms);
    EventTestDispatch(EVENT_FRAME, sizeof(ms), &ms, frameData);
}

// --- pure rules ---

TEST(GmCtlItemRules, KeyCodesPickTheirGlyphs) {
    // The rows probe the ends of each run and the codes just outside. 96 to 104 repeat the glyphs
    // of '1' to '9', and 95 shares glyph 9 with '0'. 32 gives 10 and 43 gives 21, one glyph for
    // each step of the code. 31, 44 and 105 fall just past a run and give no glyph.
    const struct {
        u32 key, glyph;
    } cases[] = {{'1', 0}, {'9', 8}, {'0', 9}, {95, 9}, {32, 10}, {43, 21}, {96, 0}, {104, 8},
                 {0, GM_CTL_ITEM_NO_GLYPH}, {44, GM_CTL_ITEM_NO_GLYPH}, {105, GM_CTL_ITEM_NO_GLYPH},
                 {31, GM_CTL_ITEM_NO_GLYPH}};
    for (const auto& c : cases)
        EXPECT_EQ(GmCtlItemImageKeyGlyph(c.key), c.glyph) << "key " << c.key;
}

TEST(GmCtlItemRules, StacksShowDigitsFromTwoOn) {
    // 0 and 1 give an empty string because a single item shows no number. The larger values cover
    // one to four digits, including both sides of 9 to 10 and 99 to 100.
    const struct {
        u32 n;
        const char* shown;
    } cases[] = {{0, ""}, {1, ""}, {2, "2"}, {9, "9"}, {10, "10"}, {99, "99"}, {100, "100"}, {250, "250"},
                 {1000, "1000"}, {9999, "9999"}};
    for (const auto& c : cases) {
        u32 digits[4] = {};
        // The return value is how many digits were written, highest place first: 250 writes 2, 5,
        // 0 and returns 3. Only that many entries are read back, so the zeros left in the array do
        // not show up as digits.
        const u32 count = GmCtlItemImageDigits(c.n, digits);
        std::string shown;
        for (u32 i = 0; i < count; ++i)
            shown += (char)('0' + digits[i]);
        EXPECT_EQ(shown, c.shown) << c.n;
    }
}

// The bits are tested in a fixed order: 0x10 wins over 0x400000, which wins over 0x20000.
// 0x10000000 changes the result only together with 0x10, and a value with none of the deciding
// bits gives plain white.
TEST(GmCtlItemRules, RarityFlagsPickTheTint) {
    EXPECT_EQ(GmCtlItemImageRarityColor(0), 0xFFFFFFFFu);
    EXPECT_EQ(GmCtlItemImageRarityColor(0x10), 0xFF00FF00u);
    EXPECT_EQ(GmCtlItemImageRarityColor(0x10 | 0x10000000), 0xFFED1C24u);
    EXPECT_EQ(GmCtlItemImageRarityColor(0x10 | 0x400000 | 0x20000), 0xFF00FF00u) << "green comes first";
    EXPECT_EQ(GmCtlItemImageRarityColor(0x400000 | 0x20000), 0xFFAF78FFu);
    EXPECT_EQ(GmCtlItemImageRarityColor(0x20000), 0xFFFFD232u);
    EXPECT_EQ(GmCtlItemImageRarityColor(0x10000000), 0xFFFFFFFFu) << "red only with green's bit";
}

TEST(GmCtlItemRules, TheGridTakesTheWholeHeightForEveryRow) {
    FramePoint pos;
    float side = 0;
    // Six colours in two rows of three: the cell is bounded by the width per
    // column and the full height, so the second row falls below the frame.
    ASSERT_TRUE(GmCtlColorPickCell(4, 6, 2, 300, 60, &pos, &side));
    // Three columns give 300 / 3 = 100 of width, but the height allows only 60, so the side is 60.
    // Index 4 is column 1 of row 1: x is 1 * 60, and y counts up from the bottom, 60 - 2 * 60 =
    // -60.
    EXPECT_EQ(side, 60);
    EXPECT_EQ(pos.x, 60);
    EXPECT_EQ(pos.y, -60);
    // Here the width decides: 90 / 3 = 30 is less than 200, and the top row starts at 200 - 30 =
    // 170.
    ASSERT_TRUE(GmCtlColorPickCell(0, 6, 2, 90, 200, &pos, &side));
    EXPECT_EQ(side, 30);
    EXPECT_EQ(pos.y, 170) << "the first row lies at the top";
    // The column count rounds up, 7 / 2 to 4, so the side is 80 / 4 = 20 and index 6 lands in
    // column 2 of the second row.
    ASSERT_TRUE(GmCtlColorPickCell(6, 7, 2, 80, 200, &pos, &side));
    EXPECT_EQ(side, 20) << "seven in two rows makes four columns";
    EXPECT_EQ(pos.x, 40);
    // A width of zero or a negative height leaves no room for a cell, so the call reports failure
    // and the outputs are not looked at.
    EXPECT_FALSE(GmCtlColorPickCell(0, 6, 2, 0, 60, &pos, &side));
    EXPECT_FALSE(GmCtlColorPickCell(0, 6, 2, 60, -1, &pos, &side));
}

// --- the colour picker ---

class ColorPick : public GmCtl {
protected:
    // The colours move into the fixture because the create record holds only a pointer to them;
    // that array then outlives this call. The frame gets 40 units of width for each colour and a
    // height of 40, which makes square cells when there is one row.
    FrameId MakePicker(std::vector<u32> colors, i32 selected, bool guild = false, u32 rows = 1) {
        m_colors = std::move(colors);
        const GmCtlColorPickCreate create = {m_colors.data(), guild, true, (u32)m_colors.size(), rows, selected};
        const FrameId id = FrameCreate(m_owner, 0, 5, GmCtlColorPickProc, (void*)&create, nullptr);
        FramePlace(id, {10, 10}, {40.0f * (float)m_colors.size(), 40});
        FrameLayoutPass();
        return id;
    }
    // A swatch's child code is its index among the colours, so the index finds the button
    // directly.
    static u32 Checked(FrameId picker, u32 index) {
        return Query(FrameGetChild(picker, index), CTL_BTN_MSG_GET_CHECKED);
    }
    std::vector<u32> m_colors;
};

TEST_F(ColorPick, PickingASwatchTellsTheParentAndChecksOnlyIt) {
    const FrameId picker = MakePicker({0, 2, 3, 4, 5}, -1);
    // No selection is -1, which comes back through an unsigned word and needs the cast to compare.
    EXPECT_EQ((i32)Query(picker, GM_CTL_COLOR_PICK_MSG_GET_SELECTED), -1);
    for (u32 i = 0; i < 5; ++i)
        EXPECT_EQ(Checked(picker, i), 0u) << "nothing is chosen at start";
    // Empties the log, so that the next comparison sees only what the selection itself sends.
    Take();

    Send(picker, GM_CTL_COLOR_PICK_MSG_SELECT, 3);
    EXPECT_EQ(Take(), frtest::Log{"notify 7 3"});
    EXPECT_EQ(Query(picker, GM_CTL_COLOR_PICK_MSG_GET_SELECTED), 3u);
    EXPECT_EQ(Checked(picker, 3), 1u);

    // Moving the choice from 3 to 1 logs a single notice with the new index; unchecking swatch 3
    // adds none of its own.
    Send(picker, GM_CTL_COLOR_PICK_MSG_SELECT, 1);
    EXPECT_EQ(Take(), frtest::Log{"notify 7 1"});
    EXPECT_EQ(Checked(picker, 1), 1u);
    EXPECT_EQ(Checked(picker, 3), 0u) << "the swatches are one radio group";
}

TEST_F(ColorPick, NewColoursUncheckTheOldSelectionFirst) {
    const FrameId picker = MakePicker({0, 2, 3, 4}, 2);
    EXPECT_EQ(Checked(picker, 2), 1u);
    const u32 colors[4] = {5, 6, 7, 8};
    // The new array has as many colours as the one given at creation, so swatch 2 still exists and
    // can be asked whether it was unchecked.
    const GmCtlColorPickColors fresh = {colors, 0};
    FrameSendMessage(picker, GM_CTL_COLOR_PICK_MSG_SET_COLORS, &fresh, nullptr);
    EXPECT_EQ(Checked(picker, 2), 0u);
    EXPECT_EQ(Checked(picker, 0), 1u);
    EXPECT_EQ(Query(picker, GM_CTL_COLOR_PICK_MSG_GET_SELECTED), 0u);

    // A selection past the colours selects none.
    const GmCtlColorPickColors past = {colors, 4};
    // Index 4 is the first one past four colours. It also has to clear swatch 0, which the message
    // before had checked.
    FrameSendMessage(picker, GM_CTL_COLOR_PICK_MSG_SET_COLORS, &past, nullptr);
    EXPECT_EQ((i32)Query(picker, GM_CTL_COLOR_PICK_MSG_GET_SELECTED), -1);
    EXPECT_EQ(Checked(picker, 0), 0u);
}

TEST_F(ColorPick, GuildColoursPastTheTableAreLeftPlain) {
    // Colour 300 is no guild colour: its swatch keeps the mask as it is.
    const FrameId picker = MakePicker({0x12, 300, 0xFF}, 1, true);
    EXPECT_EQ(Checked(picker, 1), 1u);
    // Runs a frame with the odd colour in place. The test checks that its swatch can be selected
    // and that the picker survives; it does not look at the tint.
    Step(0.05f);
    EXPECT_TRUE(FrameIsValid(picker));
}

TEST_F(ColorPick, SwatchesFillTheGridInChildOrder) {
    const FrameId picker = MakePicker({1, 2, 3, 4, 5, 6}, -1, false, 2);
    // Replaces the helper's single-row size. The layout pass must follow, since the swatches'
    // positions are read straight afterwards. Six colours in two rows make three columns with a
    // side of 60, so child 2 sits at x = 120 and child 3 starts the second row at y = 60 - 120 =
    // -60.
    FramePlace(picker, {0, 0}, {300, 60});
    FrameLayoutPass();
    FramePoint pos, dims;
    FrameGetPlacement(FrameGetChild(picker, 2), &pos, &dims, nullptr, nullptr);
    EXPECT_EQ(pos.x, 120);
    EXPECT_EQ(pos.y, 0);
    EXPECT_EQ(dims.x, 60);
    FrameGetPlacement(FrameGetChild(picker, 3), &pos, &dims, nullptr, nullptr);
    EXPECT_EQ(pos.x, 0);
    EXPECT_EQ(pos.y, -60);
}

// --- the item image ---

constexpr u32 ITEM = 31, FILE_MISSING = 900001;

class ItemImage : public GmCtl {
protected:
    void SetUp() override {
        GmCtl::SetUp();
        // The slot reads the rarity colours' flag; the local file is not read.
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        // The flag has to be set before PrefInitialize, which is the call that would otherwise
        // read the local file.
        ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
        PrefInitialize();
        FakeItemCliItems().clear();
        FakeItemCliQuantities().clear();
        // The first value is the icon's file number, which no archive holds until a test puts it
        // there. The quantity of 7 below is what an image without an override reports.
        FakeItemCliItems()[ITEM] = {FILE_MISSING, 2, 0, 0, 0, 0x10};
        FakeItemCliQuantities()[ITEM] = 7;
    }
    // Each image takes a fresh child code, so one test can hold several under the same owner. A
    // null create record makes an empty slot.
    FrameId MakeImage(const GmCtlItemImageCreate* create) {
        const FrameId id = FrameCreate(m_owner, 0, m_nextCode++, GmCtlItemImageProc, (void*)create, nullptr);
        FramePlace(id, {10, 10}, {52, 64});
        FrameLayoutPass();
        return id;
    }
    // The default archive is set outside the frame system's context.
    void SetDefaultArchive(HArchive archive) {
        PropContextSet(nullptr);
        FileArchiveSetDefault(archive);
        // The frame system's context must be back before the caller goes on, because the frame
        // calls that follow run in it.
        PropContextSet(m_prop.Get());
    }
    // The kind travels with the number because the number alone is ambiguous: 12 is valid as an
    // unlock, while the item table of these tests holds only ITEM.
    static void SetItem(FrameId id, u32 item, u32 type) {
        const GmCtlItemImageItem value = {0, item, type};
        FrameSendMessage(id, GM_CTL_ITEM_MSG_SET_ITEM, &value, nullptr);
    }
};

TEST_F(ItemImage, TheStackCountIsTheOverrideOrTheItemsQuantity) {
    const FrameId empty = MakeImage(nullptr);
    EXPECT_EQ(Query(empty, GM_CTL_ITEM_MSG_GET_ITEM), 0u);
    EXPECT_EQ(Query(empty, GM_CTL_ITEM_MSG_GET_STACK_COUNT), 0u) << "no item, no quantity";

    const GmCtlItemImageCreate create = {GM_CTL_ITEM_FLAG_STACK_COUNT, 0, ITEM, GM_CTL_ITEM_TYPE_ITEM};
    const FrameId id = MakeImage(&create);
    EXPECT_EQ(Query(id, GM_CTL_ITEM_MSG_GET_ITEM), ITEM);
    EXPECT_EQ(Query(id, GM_CTL_ITEM_MSG_GET_STACK_COUNT), 7u);
    Send(id, GM_CTL_ITEM_MSG_SET_STACK_COUNT, 250);
    EXPECT_EQ(Query(id, GM_CTL_ITEM_MSG_GET_STACK_COUNT), 250u);
    // This special value withdraws the override rather than being shown as a count, so the answer
    // falls back to the item's own quantity of 7.
    Send(id, GM_CTL_ITEM_MSG_SET_STACK_COUNT, GM_CTL_ITEM_STACK_ITEM);
    EXPECT_EQ(Query(id, GM_CTL_ITEM_MSG_GET_STACK_COUNT), 7u);
}

TEST_F(ItemImage, ItemsTheTablesDoNotHoldShowAnEmptySlot) {
    const FrameId id = MakeImage(nullptr);
    const struct {
        u32 item, type;
        u32 shown;
    } cases[] = {
        {ITEM, GM_CTL_ITEM_TYPE_ITEM, ITEM},
        {77, GM_CTL_ITEM_TYPE_ITEM, 0},                             // not in the item table
        {ITEM, 7, 0},                                               // no such kind
        {ITEM_PVP_ITEM_COUNT, GM_CTL_ITEM_TYPE_PVP_ITEM, 0},        // past the PvP items
        {ITEM_PVP_UNLOCK_COUNT, GM_CTL_ITEM_TYPE_PVP_UNLOCK, 0},    // past the unlocks
        {12, GM_CTL_ITEM_TYPE_PVP_UNLOCK, 12},
    };
    // All cases go through one frame, so a rejected item must also clear what the case before had
    // shown. The step lets the slot run a frame in each state, the empty one included.
    for (const auto& c : cases) {
        SetItem(id, c.item, c.type);
        EXPECT_EQ(Query(id, GM_CTL_ITEM_MSG_GET_ITEM), c.shown) << c.item << " of kind " << c.type;
        Step(0.02f);
    }
}

TEST_F(ItemImage, AMissingIconFileBringsThePlaceholderUntilTheItemChanges) {
    const GmCtlItemImageCreate create = {0, 0, ITEM, GM_CTL_ITEM_TYPE_ITEM};
    const FrameId id = MakeImage(&create);
    EXPECT_FALSE(GmCtlItemImageIsIconReady(ITEM, GM_CTL_ITEM_TYPE_ITEM));
    Step(0.02f);
    const FrameId pending = FrameGetChild(id, GM_CTL_ITEM_CHILD_PENDING);
    ASSERT_TRUE(pending);
    // It keeps polling while the file is missing.
    Step(0.15f);
    Step(0.15f);
    // Comparing with the first id shows that polling keeps the same placeholder rather than
    // building a new one each time.
    EXPECT_EQ(FrameGetChild(id, GM_CTL_ITEM_CHILD_PENDING), pending);

    SetItem(id, 0, GM_CTL_ITEM_TYPE_ITEM);
    // Checked before any step: changing the item removes the placeholder at once, without a fade.
    EXPECT_FALSE(FrameGetChild(id, GM_CTL_ITEM_CHILD_PENDING));
    Step(0.02f);
    EXPECT_FALSE(FrameGetChild(id, GM_CTL_ITEM_CHILD_PENDING)) << "an empty slot needs none";
}

TEST_F(ItemImage, ThePlaceholderFadesOnceTheIconFileArrives) {
    FakeArchiveReset();
    u32 error = 0;
    HArchive archive = FileArchiveOpen(u"/data/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
    ASSERT_TRUE(archive);
    SetDefaultArchive(archive);
    const GmCtlItemImageCreate create = {0, 0, ITEM, GM_CTL_ITEM_TYPE_ITEM};
    const FrameId id = MakeImage(&create);
    Step(0.02f);
    const FrameId pending = FrameGetChild(id, GM_CTL_ITEM_CHILD_PENDING);
    ASSERT_TRUE(pending);

    // The file appears in the archive that is already open and set as default, so the next poll
    // can find it without any message to the image.
    FakeArchivePut(FakeArchiveGet(u"/data/Ov.dat"), FILE_MISSING, 0, "icon");
    EXPECT_TRUE(GmCtlItemImageIsIconReady(ITEM, GM_CTL_ITEM_TYPE_ITEM));
    Step(0.15f);
    EXPECT_TRUE(FrameIsValid(pending)) << "it fades rather than vanishing";
    // Twenty steps of 0.05 s make 1 s, enough to outlast the fade.
    for (u32 frame = 0; frame < 20; ++frame)
        Step(0.05f);
    EXPECT_FALSE(FrameIsValid(pending)) << "gone after the 0.75 s fade";
    Step(0.02f);
    EXPECT_FALSE(FrameGetChild(id, GM_CTL_ITEM_CHILD_PENDING)) << "the rebuilt slot finds its icon";
    // The default is withdrawn before the handle is closed, so it does not go on naming a closed
    // archive.
    SetDefaultArchive(nullptr);
    HandleClose(archive);
}

TEST_F(ItemImage, TheTooltipFollowsTheKindAndTheCountOverride) {
    FakeGmSkReset();
    // Clears the log, shows the tip once and returns a copy, so each call reports only its own
    // tooltip and later calls do not alter the result.
    const auto shownTip = [](FrameId id) {
        FakeGmSk().itemTips.clear();
        ShowTipOnce(id);
        return FakeGmSk().itemTips;
    };
    using Tips = std::vector<std::string>;
    const GmCtlItemImageCreate create = {0, 0, ITEM, GM_CTL_ITEM_TYPE_ITEM};
    const FrameId id = MakeImage(&create);
    EXPECT_EQ(shownTip(id), Tips{"ItemTipProc 31 255"});
    Send(id, GM_CTL_ITEM_MSG_SET_STACK_COUNT, 5);
    EXPECT_EQ(shownTip(id), Tips{"ItemTipCountedProc 31 5 255"});
    // The count of 5 was not withdrawn by the test, yet an unlock's tooltip carries only its
    // number and no count.
    SetItem(id, 12, GM_CTL_ITEM_TYPE_PVP_UNLOCK);
    EXPECT_EQ(shownTip(id), Tips{"PvpUnlockTipProc 12 255"});
    SetItem(id, 0, GM_CTL_ITEM_TYPE_ITEM);
    EXPECT_EQ(shownTip(id), Tips{}) << "an empty slot has none";

    // The faded look and the no-tip flag give an item no tooltip.
    for (u32 flags : {(u32)GM_CTL_ITEM_FLAG_FADED, (u32)GM_CTL_ITEM_FLAG_NO_TIP}) {
        const GmCtlItemImageCreate quiet = {flags, 0, ITEM, GM_CTL_ITEM_TYPE_ITEM};
        // The flags are given at creation, so each one needs an image of its own.
        EXPECT_EQ(shownTip(MakeImage(&quiet)), Tips{}) << flags;
    }
}

}  // namespace
