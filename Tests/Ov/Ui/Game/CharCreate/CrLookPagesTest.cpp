// The look pages of creation on a stepped clock: a choice grid's key walks,
// cells, opening and closing and its thumbnails refilled a cell a tick; the
// appearance group opening one grid at a time; the height slider; and the
// item colours' dyes, headgear switch and highlight.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "CrTestFixture.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlSlider.h"
#include "FrTestPass.h"
#include "Ov/Char/Char.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Doll/GmDoll.h"
#include "Ov/Ui/Pregame/UiPregame.h"
#include "Private/CrLocal.h"
#include "Tests/Ov/Ui/UiFrameDeliver.h"

namespace crlook {

using crtest::Heard;
using crtest::Requests;

// Ten choices at four to a row leave the third row half empty, holding 8 and 9 alone, which gives
// the key walks and layout tests their edge cases.
constexpr u32 HAIR_STYLES = 10;
// The composite numbers hair styles by sex, 13 for sex 0 and 12 for sex 1. A test that changes the
// sex must set the count under the other one.
constexpr u32 KIND_HAIR_STYLES_SEX_0 = 13, KIND_HAIR_STYLES_SEX_1 = 12;

// What each doll cell was given, by frame.
std::map<FrameId, std::vector<u32>>& Thumbnails() {
    // One map lives for the whole run, so SetUp empties it; cells of an earlier test would
    // otherwise count as filled.
    static std::map<FrameId, std::vector<u32>> s_thumbnails;
    return s_thumbnails;
}

// Notes each appearance given to a cell and passes the message on. The appearance is a packed u32
// carried in the message pointer itself, and messages without a frame are left out because the map
// is keyed by frame.
int SpyProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->frameId && hdr->msgId == GM_DOLL_MSG_SET_APPEARANCE)
        Thumbnails()[hdr->frameId].push_back((u32)(unsigned_ptr)msg);
    return FrameDefProc(hdr, msg, out);
}

// The pregame scene's answer to the height slider's question.
float g_range[2] = {0, 0};
// Reports the two ends set in g_range, which the slider tests change between frames. Without an
// output buffer the question falls through to the default procedure.
int PregameProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == PREGAME_MSG_GET_CREATE_SCREEN_RANGE && out) {
        ((float*)out)[0] = g_range[0];
        ((float*)out)[1] = g_range[1];
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

// Holds a creation context and a plain page on which each test builds the control it needs.
// Thumbnails are seen through SpyProc, and time moves just when a test calls Ticks, Prepare or
// FrameUpdateContents.
class CrLookTest : public crtest::CrTest {
protected:
    void SetUp() override {
        CrTest::SetUp();
        // Both sexes get the same count before the context and grids exist, so the hair style
        // tests do not depend on the sex creation starts with.
        FakeCompositeGet().choiceCounts[KIND_HAIR_STYLES_SEX_0] = HAIR_STYLES;
        FakeCompositeGet().choiceCounts[KIND_HAIR_STYLES_SEX_1] = HAIR_STYLES;
        Thumbnails().clear();
        g_range[0] = g_range[1] = 0;
        pregame = FrameCreate(0, 0, 91, PregameProc, nullptr, nullptr);
        context = new CrContext(pregame);
        context->Start(false);
        // Grids refuse to open in other steps, so the appearance step is the common starting
        // point.
        context->SetState(CR_STATE_APPEARANCE);
        page = FrameCreate(0, 0, 92, FrameDefProc, nullptr, nullptr);
        FramePlace(page, {0, 0}, {1024, 768});
        // Starting the context may announce changes; clearing them lets a test count its own from
        // zero.
        Heard().clear();
    }
    void TearDown() override {
        // The page goes first because its controls hold a pointer to the context, and the context
        // goes before the pregame it was built on.
        FrameDestroy(page);
        delete context;
        FrameDestroy(pregame);
        CrTest::TearDown();
    }
    FrameId MakeGrid(u32 slot) {
        CrPickParam param = {context, slot, GM_DOLL_VIEW_HAIR};
        const FrameId grid = FrameCreate(page, 256, 0, CrAppearancePickProc, &param, nullptr);
        // The spies are attached after the grid is created, so a thumbnail given during creation
        // would not be recorded.
        for (u32 i = 0; i < CR_PICK_CELLS; ++i)
            FrameSubclass(Cell(grid, i), SpyProc, 0);
        return grid;
    }
    // The cells follow the grid's other children and start at code 3, so cell 7 is child 10. Click
    // messages have to carry the same code.
    static FrameId Cell(FrameId grid, u32 i) { return FrameGetChild(grid, 3 + i); }
    static bool Expanded(FrameId grid) {
        // Starts at 0, so a grid that gives no answer reads as closed.
        u32 expanded = 0;
        FrameSendMessage(grid, CR_PICK_MSG_IS_EXPANDED, nullptr, &expanded);
        return expanded != 0;
    }
    static void Expand(FrameId grid, bool open) {
        FrameSendMessage(grid, CR_PICK_MSG_EXPAND, (const void*)(unsigned_ptr)open, nullptr);
    }
    static void Ticks(u32 count) {
        // Steps the clock by one thirty-second of a second at a time, so the refill of one cell a
        // tick can be counted exactly.
        for (u32 i = 0; i < count; ++i)
            frtest::AdvanceTimers(1.0f / 32);
    }
    static void Prepare(float seconds) {
        const FrameMsgPrepare prepare = {seconds};
        frtest::Broadcast(FRAME_MSG_PREPARE, &prepare);
    }
    // The appearance a cell shows for a choice of the hair style.
    u32 ThumbnailOf(u32 choice) const {
        // Packing -1 sets all bits of a field, so its complement is the mask that clears it. The
        // hair style field is replaced by the choice, and the height is then filled with -1, so
        // all thumbnails stand at one height whatever the slider says.
        u32 a = context->GetAppearance();
        a = (a & ~CharCliAppearancePack(CHAR_APPEARANCE_HAIR_STYLE, -1)) |
            CharCliAppearancePack(CHAR_APPEARANCE_HAIR_STYLE, (i32)choice);
        return (a & ~CharCliAppearancePack(CHAR_APPEARANCE_HEIGHT, -1)) |
               CharCliAppearancePack(CHAR_APPEARANCE_HEIGHT, -1);
    }
    u32 Filled(FrameId grid) const {
        u32 filled = 0;
        // Asks with count because operator[] would add an empty entry and make an untouched cell
        // look filled. A cell counts once however many thumbnails it was given.
        for (u32 i = 0; i < CR_PICK_CELLS; ++i)
            filled += Thumbnails().count(Cell(grid, i)) ? 1 : 0;
        return filled;
    }
    FrameId pregame = 0;
    FrameId page = 0;
    CrContext* context = nullptr;
};

// --- the choice grid ---

TEST(CrPickKeys, WalkTheGridAndWrap) {
    // With four to a row the column is the cell modulo 4. Down from 9 of 10 would be 13, so it
    // wraps to 9 % 4 = 1. Up from 2 would land on 10 in the last row, which does not exist, so it
    // stops one row earlier at 6.
    struct Case {
        u32 key, from, count, to;
    } const cases[] = {
        {CR_PICK_KEY_DOWN, 9, 10, 1},    // the last row wraps to the same column of the first
        {CR_PICK_KEY_DOWN, 1, 10, 5},
        {CR_PICK_KEY_DOWN, 7, 10, 3},    // cell 11 does not exist
        {CR_PICK_KEY_LEFT, 0, 10, 9},    // before 0 wraps to the last
        {CR_PICK_KEY_LEFT, 5, 10, 4},
        {CR_PICK_KEY_RIGHT, 9, 10, 0},
        {CR_PICK_KEY_RIGHT, 3, 10, 4},
        {CR_PICK_KEY_UP, 1, 10, 9},      // the same column of the last row
        {CR_PICK_KEY_UP, 2, 10, 6},      // ...or of the row before when that cell is missing
        {CR_PICK_KEY_UP, 3, 10, 7},
        {CR_PICK_KEY_UP, 6, 10, 2},
        {CR_PICK_KEY_UP, 0, 1, 0},
        {CR_PICK_KEY_DOWN, 0, 1, 0},
        {CR_PICK_KEY_UP, 3, 16, 15},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CrPickKeyWalk(c.key, c.from, c.count), c.to) << c.key << " from " << c.from << " of " << c.count;
        EXPECT_LT(CrPickKeyWalk(c.key, c.from, c.count), c.count);
    }
    // A current value past the choices (an appearance from outside) still lands inside.
    for (u32 key = CR_PICK_KEY_DOWN; key <= CR_PICK_KEY_UP; ++key)
        EXPECT_LT(CrPickKeyWalk(key, 13, 10), 10u) << key;
}

TEST(CrPickSize, FourCellsARowPlusTheLabelStrip) {
    // The width is fixed at four cells of 73 plus 16. The height takes the rows rounded up plus a
    // strip of 27: ten choices need three rows and give 246, and no choices leave the strip alone.
    EXPECT_EQ(CrPickMeasure(10).x, 308);
    EXPECT_EQ(CrPickMeasure(10).y, 3 * 73 + 27);
    EXPECT_EQ(CrPickMeasure(16).y, 4 * 73 + 27);
    EXPECT_EQ(CrPickMeasure(4).y, 73 + 27);
    EXPECT_EQ(CrPickMeasure(0).y, 27);
}

TEST_F(CrLookTest, KeyDownOnTheLastRowMovesChoiceNineToOne) {
    const FrameId grid = MakeGrid(CHAR_APPEARANCE_HAIR_STYLE);
    Expand(grid, true);
    // The choice is set to 9 by hand, since the key walks from the context's current value and not
    // from anything the grid keeps.
    context->SetAppearanceSlot(CHAR_APPEARANCE_HAIR_STYLE, 9);
    const FrameMsgKey key = {CR_PICK_KEY_DOWN, 0, 0};
    FrameSubclass(grid, UiFrameDeliverProc, 0);
    UiFrameDeliver(grid, FRAME_MSG_KEY_ACTION, &key, nullptr);
    // The slot holds an appearance value, so it is turned back into a choice index before it is
    // compared with the expected cell.
    EXPECT_EQ(CrAppearanceValueToChoice(CHAR_APPEARANCE_HAIR_STYLE,
                                        (u32)context->GetAppearanceSlot(CHAR_APPEARANCE_HAIR_STYLE), 0,
                                        context->GetSex(), context->GetProfession()),
              1u);
}

TEST_F(CrLookTest, CellsStandFourToARowUpFromTheBottom) {
    const FrameId grid = MakeGrid(CHAR_APPEARANCE_HAIR_STYLE);
    // Makes cell 0 the current one, so the cells measured first are ordinary ones and cell 0 can
    // then be checked for the raised look.
    context->SetAppearanceSlot(CHAR_APPEARANCE_HAIR_STYLE, 0);
    const FramePoint size = FrameMeasureUnbounded(grid);
    EXPECT_EQ(size.x, 308);
    EXPECT_EQ(size.y, 246);
    FramePlace(grid, {0, 0}, size);
    FrameLayoutPass();
    for (u32 i : {1u, 4u, 6u, 9u}) {
        FramePoint pos, dims;
        FrameGetPlacement(Cell(grid, i), &pos, &dims, nullptr, nullptr);
        // The y axis points up, so later rows have smaller values. Cell 6 is in column 2 of row 1:
        // x is 2 * 73 + 8 = 154 and y is 246 - 146 - 23 = 77.
        EXPECT_FLOAT_EQ(pos.x, (float)(i % 4) * 73 + 8) << i;
        EXPECT_FLOAT_EQ(pos.y, 246 - (float)(i / 4 + 1) * 73 - 23) << i;
        EXPECT_FLOAT_EQ(dims.x, 68) << i;
        EXPECT_EQ(FrameGetLayer(Cell(grid, i)), 1) << i;
    }
    // The current choice's cell is raised, grown about its middle, and framed.
    FramePoint pos, dims;
    FrameGetPlacement(Cell(grid, 0), &pos, &dims, nullptr, nullptr);
    // The raised cell is 1.15 times as large: 68 becomes 78.2, and half of the extra 10.2 moves
    // the left edge back by 5.1.
    EXPECT_FLOAT_EQ(pos.x, 8 - 5.1f);
    EXPECT_FLOAT_EQ(dims.x, 78.2f);
    EXPECT_EQ(FrameGetLayer(Cell(grid, 0)), 2);
    // Child 2 is the border around the current cell. It starts 3 left of the grown cell and
    // reaches 3.9 past its right edge and 2 above its top, so its margins are not even.
    FrameGetPlacement(FrameGetChild(grid, 2), &pos, &dims, nullptr, nullptr);
    EXPECT_FLOAT_EQ(pos.x, 8 - 8.1f);
    EXPECT_FLOAT_EQ(pos.y + dims.y, 246 - 73 - 23 + 68 + 7.1f);
    EXPECT_FLOAT_EQ(dims.x, 85.1f);
}

TEST_F(CrLookTest, ExpandingShowsTheChoicesAndFillsEveryCellAtOnceTheFirstTime) {
    const FrameId grid = MakeGrid(CHAR_APPEARANCE_HAIR_STYLE);
    EXPECT_FALSE(Expanded(grid));
    // A grid standing alone hides its cells while closed. In the appearance group closed grids
    // keep them in sight, as a later test shows.
    EXPECT_FALSE(FrameIsShown(Cell(grid, 0)));
    Expand(grid, true);
    EXPECT_TRUE(Expanded(grid));
    for (u32 i = 0; i < CR_PICK_CELLS; ++i)
        EXPECT_EQ(FrameIsShown(Cell(grid, i)), i < HAIR_STYLES) << i;
    // No tick has run yet, so the first opening must have filled the cells within the call itself.
    EXPECT_EQ(Filled(grid), HAIR_STYLES);
    for (u32 i = 0; i < HAIR_STYLES; ++i)
        EXPECT_EQ(Thumbnails()[Cell(grid, i)].back(), ThumbnailOf(i)) << i;
    Expand(grid, false);
    EXPECT_FALSE(Expanded(grid));
}

TEST_F(CrLookTest, OnlyTheAppearanceStepExpands) {
    // The step is left before the grid is made, so the request to open is what gets refused, and
    // no thumbnail work may start either.
    context->SetState(CR_STATE_BODY);
    const FrameId grid = MakeGrid(CHAR_APPEARANCE_HAIR_STYLE);
    Expand(grid, true);
    EXPECT_FALSE(Expanded(grid));
    EXPECT_EQ(Filled(grid), 0u);
}

TEST_F(CrLookTest, StaleThumbnailsRefillOneCellATick) {
    const FrameId grid = MakeGrid(CHAR_APPEARANCE_HAIR_STYLE);
    Expand(grid, true);
    // Forgets the thumbnails of the first opening, so that from here on Filled counts refills
    // alone.
    Thumbnails().clear();
    // The height and the grid's own slot leave the thumbnails as they are.
    context->SetAppearanceSlot(CHAR_APPEARANCE_HEIGHT, 3);
    context->SetAppearanceSlot(CHAR_APPEARANCE_HAIR_STYLE, 4);
    Ticks(4);
    EXPECT_EQ(Filled(grid), 0u);

    const i32 skin = context->GetAppearanceSlot(CHAR_APPEARANCE_SKIN_COLOR);
    // Picks a value that differs from the current one, since setting the same colour again would
    // be no change to react to.
    context->SetAppearanceSlot(CHAR_APPEARANCE_SKIN_COLOR, skin ? 0 : 1);
    EXPECT_EQ(Filled(grid), 0u);
    // The change itself fills nothing and just marks the cells stale. Tick 1 then refills cell 0,
    // tick 2 cell 1, and so on in order.
    for (u32 tick = 1; tick <= HAIR_STYLES; ++tick) {
        Ticks(1);
        EXPECT_EQ(Filled(grid), tick);
        EXPECT_EQ(Thumbnails()[Cell(grid, tick - 1)].back(), ThumbnailOf(tick - 1));
    }
    // Extra ticks after the last cell must not start another round, so each cell has been given
    // exactly one thumbnail.
    Ticks(3);
    EXPECT_EQ(Filled(grid), HAIR_STYLES);
    for (const auto& [cell, given] : Thumbnails())
        EXPECT_EQ(given.size(), 1u);
}

TEST_F(CrLookTest, ACollapsedGridRefillsWhenItOpensAgain) {
    const FrameId grid = MakeGrid(CHAR_APPEARANCE_HAIR_STYLE);
    Expand(grid, true);
    Expand(grid, false);
    Thumbnails().clear();
    const i32 skin = context->GetAppearanceSlot(CHAR_APPEARANCE_SKIN_COLOR);
    context->SetAppearanceSlot(CHAR_APPEARANCE_SKIN_COLOR, skin ? 0 : 1);
    // A closed grid standing alone does no refill work, though the change must be remembered for
    // later.
    Ticks(HAIR_STYLES);
    EXPECT_EQ(Filled(grid), 0u);
    Expand(grid, true);
    // Opening again does not fill at once as the first opening did: the cells still have old
    // thumbnails to show, so the refill is spread over the ticks.
    EXPECT_EQ(Filled(grid), 0u);
    Ticks(HAIR_STYLES);
    EXPECT_EQ(Filled(grid), HAIR_STYLES);
}

TEST_F(CrLookTest, ASexChangeFillsAnOpenGridAtOnceWithItsNewCount) {
    const FrameId grid = MakeGrid(CHAR_APPEARANCE_HAIR_STYLE);
    Expand(grid, true);
    Thumbnails().clear();
    // The new count goes under the sex about to be chosen and must be in place before SetSex,
    // which reads it while the grid refreshes.
    FakeCompositeGet().choiceCounts[context->GetSex() ? KIND_HAIR_STYLES_SEX_0 : KIND_HAIR_STYLES_SEX_1] = 6;
    context->SetSex(context->GetSex() ^ 1);
    // Stale pictures of the other sex are not left to the ticks; all six cells are filled before
    // SetSex returns.
    EXPECT_EQ(Filled(grid), 6u);
    for (u32 i = 0; i < CR_PICK_CELLS; ++i)
        EXPECT_EQ(FrameIsShown(Cell(grid, i)), i < 6) << i;
    // Six choices take two rows, so the measured height falls from 246 to 173.
    EXPECT_EQ(FrameMeasureUnbounded(grid).y, 2 * 73 + 27);
}

TEST_F(CrLookTest, ClickingACellChoosesIt) {
    const FrameId grid = MakeGrid(CHAR_APPEARANCE_HAIR_STYLE);
    Expand(grid, true);
    FrameSubclass(grid, UiFrameDeliverProc, 0);
    // The grid acts on the mouse button going down in a cell. The notification names the cell's
    // frame and its child code, 3 above the cell number.
    const FrameMsgNotify click = {Cell(grid, 7), 3 + 7, FRAME_NOTIFY_MOUSE_DOWN, 0, nullptr};
    UiFrameDeliver(grid, FRAME_MSG_CHILD_NOTIFY, &click, nullptr);
    EXPECT_EQ(context->GetAppearanceSlot(CHAR_APPEARANCE_HAIR_STYLE), 7);
    // Heard was cleared in SetUp and opening a grid announces nothing, so the single message comes
    // from the click.
    EXPECT_EQ(Heard()[CR_MSG_APPEARANCE], 1u);
}

// --- the appearance group ---

TEST_F(CrLookTest, TheGroupOpensTheGridThePointerMovesInto) {
    const FrameId group = FrameCreate(page, 0, 1, CrAppearanceProc, context, nullptr);
    const FrameId hairStyle = FrameGetChild(group, CR_APPEARANCE_HAIR_STYLE);
    const FrameId face = FrameGetChild(group, CR_APPEARANCE_FACE);
    // The group opens the hair style grid on its own when it is created, before the pointer has
    // moved.
    EXPECT_TRUE(Expanded(hairStyle));
    EXPECT_FALSE(Expanded(face));
    // The pointer goes to a child of the face grid that is not a cell, so being anywhere inside
    // the grid has to be enough to open it.
    const FrameMsgMouseFocusChanged changed = {FrameGetChild(face, 1), 0};
    frtest::Broadcast(FRAME_MSG_MOUSE_FOCUS_CHANGED, &changed);
    EXPECT_TRUE(Expanded(face));
    for (u32 i : {CR_APPEARANCE_HAIR_STYLE, CR_APPEARANCE_HAIR_COLOR, CR_APPEARANCE_SKIN_COLOR})
        EXPECT_FALSE(Expanded(FrameGetChild(group, i))) << i;

    // Left column: hair style under the top, hair colour 40 under it; right
    // column the same from the right edge.
    FramePlace(group, {0, 0}, {1024, 580});
    FrameLayoutPass();
    FramePoint pos, dims, colorPos, colorDims;
    FrameGetPlacement(hairStyle, &pos, &dims, nullptr, nullptr);
    FrameGetPlacement(FrameGetChild(group, CR_APPEARANCE_HAIR_COLOR), &colorPos, &colorDims, nullptr, nullptr);
    EXPECT_FLOAT_EQ(pos.x, 20);
    EXPECT_FLOAT_EQ(pos.y, 580 - dims.y - 36);
    EXPECT_FLOAT_EQ(colorPos.y, pos.y - colorDims.y - 40);
    FrameGetPlacement(face, &pos, &dims, nullptr, nullptr);
    EXPECT_FLOAT_EQ(pos.x, 1024 - 308 - 20);
}

// The grids the group has not opened keep their choices in sight, dimmed
// and fresh, and a click on one chooses it.
TEST_F(CrLookTest, TheGroupsOtherGridsShowTheirChoicesFaintAndTakeAClick) {
    const FrameId group = FrameCreate(page, 0, 1, CrAppearanceProc, context, nullptr);
    // Gives the cells half a second to reach their faint opacity before it is read.
    FrameUpdateContents(0.5f);
    for (u32 i : {CR_APPEARANCE_HAIR_COLOR, CR_APPEARANCE_FACE, CR_APPEARANCE_SKIN_COLOR}) {
        SCOPED_TRACE(i);
        const FrameId grid = FrameGetChild(group, i);
        EXPECT_FALSE(Expanded(grid));
        // Undoes the size rule of CrPickMeasure and so yields rows, not choices: a height of 173
        // gives 2. Being above zero is all the test needs, to know that cell 0 stands for a real
        // choice.
        const u32 count = FrameMeasureUnbounded(grid).y > 27 ? (u32)((FrameMeasureUnbounded(grid).y - 27) / 73) : 0;
        ASSERT_GT(count, 0u);
        EXPECT_TRUE(FrameIsShown(Cell(grid, 0)));
        EXPECT_FLOAT_EQ(FrameGetOpacity(Cell(grid, 0)), 0.5f);
    }
    // The faint grids follow a change of the look as the open one does.
    const FrameId face = FrameGetChild(group, CR_APPEARANCE_FACE);
    // The group made this grid itself rather than MakeGrid, so the spies have to be attached here.
    for (u32 i = 0; i < CR_PICK_CELLS; ++i)
        FrameSubclass(Cell(face, i), SpyProc, 0);
    const i32 skin = context->GetAppearanceSlot(CHAR_APPEARANCE_SKIN_COLOR);
    context->SetAppearanceSlot(CHAR_APPEARANCE_SKIN_COLOR, skin ? 0 : 1);
    // As many ticks as there are cells is enough for a full refill at one cell a tick.
    Ticks(CR_PICK_CELLS);
    EXPECT_GT(Filled(face), 0u);
    FrameSubclass(face, UiFrameDeliverProc, 0);
    const FrameMsgNotify click = {Cell(face, 1), 3 + 1, FRAME_NOTIFY_MOUSE_DOWN, 0, nullptr};
    UiFrameDeliver(face, FRAME_MSG_CHILD_NOTIFY, &click, nullptr);
    // What a face value means depends on race, sex and profession, so the comparison is made on
    // the choice index.
    EXPECT_EQ(CrAppearanceValueToChoice(CHAR_APPEARANCE_FACE, (u32)context->GetAppearanceSlot(CHAR_APPEARANCE_FACE),
                                        context->GetRace(), context->GetSex(), context->GetProfession()),
              1u);
}

// --- the height slider ---

TEST_F(CrLookTest, TheSliderSetsTheHeightAndFollowsTheAppearance) {
    // Heights are signed and pass through unsigned parameters, hence the casts both ways. This one
    // is set before the slider exists, to show that the slider starts from the context's value.
    context->SetAppearanceSlot(CHAR_APPEARANCE_HEIGHT, (u32)-3);
    const FrameId body = FrameCreate(page, 0, 1, CrBodyScaleProc, context, nullptr);
    const FrameId slider = FrameGetChild(body, CR_BODY_CHILD_SLIDER);
    EXPECT_EQ((i32)CtlQueryMsg<CTL_SLIDER_MSG_GET_VALUE>(slider), -3);

    // Both the change while dragging and the release at the end write the height, the second with
    // a negative value.
    FrameNotifyParent(slider, CTL_SLIDER_NOTIFY_CHANGED, 5, nullptr);
    EXPECT_EQ(context->GetAppearanceSlot(CHAR_APPEARANCE_HEIGHT), 5);
    FrameNotifyParent(slider, CTL_SLIDER_NOTIFY_RELEASED, (u32)-8, nullptr);
    EXPECT_EQ(context->GetAppearanceSlot(CHAR_APPEARANCE_HEIGHT), -8);

    // Another sex or profession has its own remembered height.
    CtlSendValue<CTL_SLIDER_MSG_SET_VALUE>(slider, 2);
    context->SetSex(context->GetSex() ^ 1);
    EXPECT_EQ((i32)CtlQueryMsg<CTL_SLIDER_MSG_GET_VALUE>(slider), context->GetAppearanceSlot(CHAR_APPEARANCE_HEIGHT));
    CtlSendValue<CTL_SLIDER_MSG_SET_VALUE>(slider, 2);
    context->OnProfessionChanged(3);
    EXPECT_EQ((i32)CtlQueryMsg<CTL_SLIDER_MSG_GET_VALUE>(slider), context->GetAppearanceSlot(CHAR_APPEARANCE_HEIGHT));
}

TEST_F(CrLookTest, TheSliderFadesOutWithoutTheCharacterOnScreen) {
    const FrameId body = FrameCreate(page, 0, 1, CrBodyScaleProc, context, nullptr);
    const FrameId slider = FrameGetChild(body, CR_BODY_CHILD_SLIDER);
    FramePlace(body, {512, 0}, {512, 768});
    FrameLayoutPass();
    // Each answer holds for a second and a half of frames: a fade once
    // begun runs to its end.
    struct Case {
        // The two ends are in normalized screen units, -1 to 1. An empty range hides the slider,
        // and so does one with an end off the screen, such as 1.5 or -1.5. The good range between
        // the others makes each case start from the opposite state.
        float a, b;
        bool shown;
    } const cases[] = {{0, 0, false}, {-0.2f, 0.6f, true}, {-0.5f, 1.5f, false}, {-0.2f, 0.6f, true},
                       {-1.5f, 0.5f, false}, {-0.2f, 0.6f, true}};
    for (const Case& c : cases) {
        g_range[0] = c.a;
        g_range[1] = c.b;
        for (int frame = 0; frame < 24; ++frame) {
            // The prepare message comes first, so the slider can settle whether it should show
            // before the same sixteenth of a second is applied to the fade.
            Prepare(1.0f / 16);
            FrameUpdateContents(1.0f / 16);
        }
        EXPECT_FLOAT_EQ(FrameGetOpacity(slider), c.shown ? 1 : 0) << c.a << " " << c.b;
    }
    // Shown, the slider spans the heights of the character's top.
    FrameLayoutPass();
    FramePoint pos, dims;
    FrameGetPlacement(slider, &pos, &dims, nullptr, nullptr);
    // Converts the two ends of the last range to the body frame's own heights, so the layout is
    // checked against the same points the pregame reported.
    const float la = FrameNormalizedToLocal(body, {0, -0.2f}).y, lb = FrameNormalizedToLocal(body, {0, 0.6f}).y;
    // The slider starts 48 below the lower height and is 32 longer than the span, so it ends 16
    // short of the upper one: la - 48 + (lb - la) + 32 = lb - 16. The marker covers the span
    // exactly.
    EXPECT_FLOAT_EQ(pos.y, la - 48);
    EXPECT_FLOAT_EQ(dims.y, lb - la + 32);
    FrameGetPlacement(FrameGetChild(body, CR_BODY_CHILD_MARKER), &pos, &dims, nullptr, nullptr);
    EXPECT_FLOAT_EQ(dims.y, lb - la);
}

// --- the item colours ---

class CrItemColorTest : public CrLookTest {
protected:
    // The base comes first because the colour page needs its page and context. The calls are
    // cleared last, so Requests holds what the test itself caused. The page owns this frame, so no
    // TearDown of its own is needed.
    void SetUp() override {
        CrLookTest::SetUp();
        colors = FrameCreate(page, 0, 2, CrItemColorProc, context, nullptr);
        FakeCalls().clear();
    }
    // The slot number is also the child code, with the head at 0.
    FrameId Slot(u32 slot) const { return FrameGetChild(colors, slot); }
    FrameId colors = 0;
};

TEST_F(CrItemColorTest, ChoosingAHeadColourDyesItAndTurnsShowHeadOn) {
    const FrameId head = Slot(0);
    const FrameId showHead = FrameGetChild(head, CR_ITEM_SLOT_CHILD_SHOW_HEAD);
    ASSERT_TRUE(showHead);
    EXPECT_EQ(CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(showHead), 0u);
    EXPECT_FALSE(context->TestFlags(CR_FLAG_SHOW_HEADGEAR));
    // Takes a dye that differs from the head's current colour, so the choice is a real change and
    // has to send a request.
    const u32 index = ConstItemColorGetSlot(3) == context->GetSlotColor(0) ? 4 : 3;
    FrameNotifyParent(FrameGetChild(head, CR_ITEM_SLOT_CHILD_COLORS), GM_CTL_COLOR_PICK_NOTIFY_PICKED, index, nullptr);
    EXPECT_EQ(context->GetSlotColor(0), ConstItemColorGetSlot(index));
    EXPECT_EQ(CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(showHead), 1u);
    EXPECT_TRUE(context->TestFlags(CR_FLAG_SHOW_HEADGEAR));
    // The head is colour slot 0 but equip slot 4, and the request uses the equip slot. Exactly one
    // is sent; turning the switch on adds none.
    EXPECT_EQ(Requests(), std::vector<std::string>{"item slot colour 4 " + std::to_string(ConstItemColorGetSlot(index))});

    // The flag follows the switch both ways; the other slots have none.
    FrameNotifyParent(showHead, CTL_BTN_NOTIFY_UNCHECKED, 0, nullptr);
    EXPECT_FALSE(context->TestFlags(CR_FLAG_SHOW_HEADGEAR));
    FrameNotifyParent(showHead, CTL_BTN_NOTIFY_CHECKED, 0, nullptr);
    EXPECT_TRUE(context->TestFlags(CR_FLAG_SHOW_HEADGEAR));
    for (u32 slot = 1; slot < CR_ITEM_COLOR_SLOTS; ++slot)
        EXPECT_EQ(FrameGetChild(Slot(slot), CR_ITEM_SLOT_CHILD_SHOW_HEAD), 0u) << slot;
}

TEST_F(CrItemColorTest, AnotherSlotsDyeGoesToItsEquipSlot) {
    const u32 index = ConstItemColorGetSlot(2) == context->GetSlotColor(2) ? 5 : 2;
    FrameNotifyParent(FrameGetChild(Slot(2), CR_ITEM_SLOT_CHILD_COLORS), GM_CTL_COLOR_PICK_NOTIFY_PICKED, index,
                      nullptr);
    EXPECT_EQ(context->GetSlotColor(2), ConstItemColorGetSlot(index));
    // Colour slot 2 is equip slot 3, so the two numberings differ here as well.
    EXPECT_EQ(Requests(), std::vector<std::string>{"item slot colour 3 " + std::to_string(ConstItemColorGetSlot(index))});
    // A dye index past the eight is dropped.
    FrameNotifyParent(FrameGetChild(Slot(2), CR_ITEM_SLOT_CHILD_COLORS), GM_CTL_COLOR_PICK_NOTIFY_PICKED, 8, nullptr);
    EXPECT_EQ(context->GetSlotColor(2), ConstItemColorGetSlot(index));
}

TEST_F(CrItemColorTest, TheHeadIsBrightButTheTorsoForProfessionSix) {
    struct Case {
        u32 profession, bright;
    } const cases[] = {{1, 0}, {6, 1}, {9, 0}, {3, 0}};
    // The order matters: going on from 6 to 9 shows that the brightness returns to the head and
    // does not stay on the torso.
    for (const Case& c : cases) {
        context->OnProfessionChanged(c.profession);
        for (u32 slot = 0; slot < CR_ITEM_COLOR_SLOTS; ++slot)
            EXPECT_FLOAT_EQ(FrameGetOpacity(Slot(slot)), slot == c.bright ? 1 : 0.1f) << c.profession << " " << slot;
        // Headgear that keeps its own colour offers no dyes.
        EXPECT_EQ(FrameIsShown(FrameGetChild(Slot(0), CR_ITEM_SLOT_CHILD_COLORS)), c.profession != 6 && c.profession != 9)
            << c.profession;
    }
}

TEST_F(CrItemColorTest, TheSlotInUseLightsUpAndTheOthersFade) {
    // The pointer is over the colour picker inside slot 3 and not over the slot frame itself, so
    // the slot must recognize its own children.
    const FrameMsgMouseFocusChanged changed = {FrameGetChild(Slot(3), CR_ITEM_SLOT_CHILD_COLORS), 0};
    frtest::Broadcast(FRAME_MSG_MOUSE_FOCUS_CHANGED, &changed);
    // Half a second is enough for the fades to finish, so the opacities are compared at their end
    // values.
    FrameUpdateContents(0.5f);
    for (u32 slot = 0; slot < CR_ITEM_COLOR_SLOTS; ++slot)
        EXPECT_FLOAT_EQ(FrameGetOpacity(Slot(slot)), slot == 3 ? 1 : 0.1f) << slot;
}

}  // namespace crlook
