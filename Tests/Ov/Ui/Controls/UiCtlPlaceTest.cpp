// The placement handle over its target window: waiting for a target without
// a size, sizing from a handle, the key focus and the arrow keys with the
// window preference; the edge classification; and the stat line.
#include <gtest/gtest.h>

#include "Base/Rtl/RtlTime.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Event/Event.h"
#include "Engine/Text/Text.h"
#include "FrInputFixture.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/UiPlace.h"
#include "UiCtlArtProbe.h"

namespace {

// The same number goes to the handle in MakePlace and to the PrefGetWindow calls, so a test reads
// the very record the handle writes.
constexpr u32 PREF = 7;
// The handle is given this code rather than a frame id to name its target. The handle itself is
// created under TARGET_CODE + 1, so that the two root children never share a code.
constexpr u32 TARGET_CODE = 40;
constexpr FramePoint TARGET_SIZE = {100, 50};

// A window of a fixed size.
int TargetProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // The measure answer stays 100 by 50 whatever rectangle a test drags out. The drag test relies
    // on that to tell a held edge from a moved one.
    if (hdr->msgId == FRAME_MSG_MEASURE) {
        *((const FrameMsgMeasure*)msg)->out = TARGET_SIZE;
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

// Each test makes its target first and the handle second, then drives the handle by hand with
// Tick, Element or Send. Placements are read back after a layout pass.
class UiCtlPlace : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        PrefInitialize();
        // The arrow key test saves into this record, so it is reset for each test and no saved
        // position carries over into the next.
        PrefResetWindow(PREF);
    }
    // Time moves only when a test calls this: one 16 ms tick, then the frame event with the same
    // step and a zeroed data buffer.
    static void Tick() {
        const u32 ms = 16;
        u8 frameData[8] = {};
        EventTestDispatch(EVENT_TICK, sizeof(ms), &ms);
        EventTestDispatch(EVENT_FRAME, sizeof(ms), &ms, frameData);
    }
    static FramePoint Pos(FrameId id) {
        FramePoint pos = {}, size = {};
        FrameGetPlacement(id, &pos, &size, nullptr, nullptr);
        return pos;
    }
    static FramePoint Size(FrameId id) {
        FramePoint pos = {}, size = {};
        FrameGetPlacement(id, &pos, &size, nullptr, nullptr);
        return size;
    }
    FrameId MakeTarget(FramePoint pos, FramePoint size, u32 styles = 0, FrameProc proc = TargetProc) {
        const FrameId target = FrameCreate(0, styles, TARGET_CODE, proc, nullptr, nullptr);
        FramePlace(target, pos, size);
        FrameLayoutPass();
        return target;
    }
    static FrameId MakePlace() {
        // The creation record is a local, so its address is good only until FrameCreate returns
        // and MakePlace is left.
        UiCtlPlaceCreate create = {TARGET_CODE, PREF};
        const FrameId place = FrameCreate(0, 0, TARGET_CODE + 1, UiCtlPlaceProc, &create, nullptr);
        FrameLayoutPass();
        return place;
    }
    // A frame system message, as the frame system sends it.
    static void Send(FrameId id, u32 msgId, const void* msg) { FrameFromId(id)->msg.Send(msgId, msg, nullptr); }
    // Stands in for the mouse picking a part of the handle. The drag test sends it before the
    // rectangle change, because the picked element decides which edge of the target is held.
    static void Element(FrameId place, u32 element, u32 mouseFlags = 0) {
        const FrameMsgNcElements msg = {mouseFlags, ~0u, element, element};
        Send(place, FRAME_MSG_NC_ELEMENTS, &msg);
    }
};

TEST_F(UiCtlPlace, HandlesSitOnTheCornersAndEdges) {
    // The rectangle reads left, bottom, right, top, with y growing upwards, so the top handles sit
    // at y = 60.
    const FrameRect r = {0, 0, 100, 60};
    struct Case {
        u32 handle;
        FramePoint at;
    };
    const Case cases[] = {{FRAME_NC_SIZE_TOPLEFT, {0, 60}},    {FRAME_NC_SIZE_TOPRIGHT, {100, 60}},
                          {FRAME_NC_SIZE_BOTTOMRIGHT, {100, 0}}, {FRAME_NC_SIZE_BOTTOMLEFT, {0, 0}},
                          {FRAME_NC_SIZE_TOP, {50, 60}},         {FRAME_NC_SIZE_RIGHT, {100, 30}},
                          {FRAME_NC_SIZE_BOTTOM, {50, 0}},       {FRAME_NC_SIZE_LEFT, {0, 30}}};
    for (const Case& c : cases) {
        // A handle is an 8 by 8 box centred on its point: the top right one covers 96 to 104
        // across and 56 to 64 up.
        uictltest::ExpectRect(UiCtlPlaceHandleRect(r, c.handle), {c.at.x - 4, c.at.y - 4, c.at.x + 4, c.at.y + 4});
        // The probe is one unit off the centre. For the top right handle that is (101, 59),
        // outside the rectangle and still a hit; for the top left it is (1, 59), inside it, where
        // the handle wins over the caption.
        EXPECT_EQ(UiCtlPlaceHitHandle(r, {c.at.x + 1, c.at.y - 1}), c.handle);
    }
    // (30, 20) is inside the rectangle but clear of all eight boxes, so it counts as the caption;
    // (150, 20) is outside everything and gives 0.
    EXPECT_EQ(UiCtlPlaceHitHandle(r, {30, 20}), (u32)FRAME_NC_CAPTION);
    EXPECT_EQ(UiCtlPlaceHitHandle(r, {150, 20}), 0u);
}

TEST_F(UiCtlPlace, EdgesAreClassifiedByTheNearerSide) {
    const FramePoint parent = {1000, 800};
    struct Case {
        FramePoint pos, size;
        bool noCentre;
        u32 flags;
    };
    // The gaps on both sides are compared. In the first case they are 10 on the left against 890
    // on the right, and 10 below against 690 above. At (450, 350) they are equal, which gives no
    // anchor, or left and bottom when noCentre is set. At (460, 20) the right gap of 440 beats the
    // left one of 460.
    const Case cases[] = {
        {{10, 10}, {100, 100}, false, FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM},
        {{880, 690}, {100, 100}, false, FRAME_ANCHOR_RIGHT | FRAME_ANCHOR_TOP},
        {{450, 350}, {100, 100}, false, 0},  // the middle
        {{450, 350}, {100, 100}, true, FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM},
        {{460, 20}, {100, 100}, true, FRAME_ANCHOR_RIGHT | FRAME_ANCHOR_BOTTOM},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UiRectClassifyEdges(c.pos, c.size, parent, c.noCentre), c.flags) << c.pos.x << "," << c.pos.y;
}

TEST_F(UiCtlPlace, AHandleWaitsForItsTargetsSizeAndThenFollowsIt) {
    // FrameDefProc is used here because TargetProc would answer a measure with 100 by 50, and this
    // test needs a target without a size.
    const FrameId target = MakeTarget({100, 100}, {0, 0}, FRAME_STYLE_HIDDEN, FrameDefProc);
    const FrameId place = MakePlace();
    Tick();
    EXPECT_EQ(Size(place).x, 0);
    FramePlace(target, {200, 150}, {120, 80});
    // The first pass settles the target, the tick lets the handle read its new size, and the pass
    // after the tick lays out the handle itself.
    FrameLayoutPass();
    Tick();
    FrameLayoutPass();
    EXPECT_EQ(Pos(place).x, 200);
    EXPECT_EQ(Pos(place).y, 150);
    EXPECT_EQ(Size(place).x, 120);
    EXPECT_EQ(Size(place).y, 80);
    // Once caught up it no longer listens to the ticks.
    FramePlace(target, {300, 150}, {120, 80});
    Tick();
    FrameLayoutPass();
    EXPECT_EQ(Pos(place).x, 200);
}

TEST_F(UiCtlPlace, DraggingTheLeftHandleKeepsTheRightEdge) {
    const FrameId target = MakeTarget({200, 200}, TARGET_SIZE);
    const FrameId place = MakePlace();
    Element(place, FRAME_NC_SIZE_LEFT);
    // The target spans 200 to 300. The dragged rectangle runs from 140 to 300, but the target
    // still measures 100 wide, so holding the right edge leaves it at 200; holding the left one
    // would end it at 240.
    const FrameMsgRectChanged grown = {140, 200, 160, 50, frtest::ROOT_W, frtest::ROOT_H};
    Send(place, FRAME_MSG_RECT_CHANGED, &grown);
    FrameLayoutPass();
    EXPECT_EQ(Pos(target).x + Size(target).x, 300);  // 140 + 160: where the right edge was
    EXPECT_EQ(Size(target).x, TARGET_SIZE.x);
    // The bottom handle keeps the top.
    Element(place, FRAME_NC_SIZE_BOTTOM);
    // The new rectangle spans 170 to 250 upwards while the target stays 50 high. With the top held
    // it ends at 250; with the bottom held it would end at 220.
    const FrameMsgRectChanged taller = {200, 170, 100, 80, frtest::ROOT_W, frtest::ROOT_H};
    Send(place, FRAME_MSG_RECT_CHANGED, &taller);
    FrameLayoutPass();
    EXPECT_EQ(Pos(target).y + Size(target).y, 250);
}

TEST_F(UiCtlPlace, APressTakesTheFocusAndShowsTheHandles) {
    MakeTarget({200, 200}, TARGET_SIZE);
    const FrameId place = MakePlace();
    // The contents are built once before the count, so that the difference after the press comes
    // from the press alone.
    FrameUpdateContents(0);
    const auto models = [place] {
        const auto& layers = FrameFromId(place)->content.layers;
        return layers.Count() ? layers[0].Count() : 0u;
    };
    const u32 idle = models();
    Element(place, FRAME_NC_CAPTION);
    EXPECT_TRUE(FrameHasFocus(place));
    FrameUpdateContents(0);
    // One model for each of the eight handles.
    EXPECT_EQ(models(), idle + 8);
}

TEST_F(UiCtlPlace, ArrowKeysMoveTheWindowAPixelAndSaveIt) {
    const FrameId target = MakeTarget({200, 200}, TARGET_SIZE);
    const FrameId place = MakePlace();
    PrefWindow before;
    PrefGetWindow(PREF, &before);
    const FrameMsgKey right = {30, 0, 0};
    Send(place, FRAME_MSG_KEY_ACTION, &right);
    FrameLayoutPass();
    // The step is one screen pixel expressed in frame units, hence FrameGetPixelSize and not a
    // plain 1.
    EXPECT_EQ(Pos(target).x, 200 + FrameGetPixelSize());
    PrefWindow after;
    PrefGetWindow(PREF, &after);
    EXPECT_FALSE(PrefWindowEqual(before, after));
    // A double click on the middle puts back the record of the start.
    Element(place, FRAME_NC_CAPTION, FRAME_MOUSE_EVENT_DOUBLE_CLICK);
    // Only the stored record is compared here; the target's placement is not read again after the
    // double click.
    PrefGetWindow(PREF, &after);
    EXPECT_TRUE(PrefWindowEqual(before, after));
}

TEST_F(UiCtlPlace, TheStatLineShowsNumbersAndAFramedValue) {
    const FrameId stat = MakeAt(UiCtlStatProc, 0, {10, 10, 200, 40});
    uictltest::ExpectRect(FrameGetInsets(stat), {0, 2, 0, 2});
    const FrameId value = FrameGetChild(stat, UI_STAT_CHILD_VALUE);
    // The number travels in the pointer argument. Going through u32 first makes -12 into
    // 0xFFFFFFF4 without sign extension, so the receiver has to take it as a signed 32-bit value.
    // The sign picks the text: format 5 with the magnitude 12 here, format 4 with 7 below.
    FrameSendMessage(stat, UI_STAT_MSG_SET_VALUE, (const void*)(unsigned_ptr)(u32)-12, nullptr);
    TGrowArray<wchar> coded;
    CtlTextGetCoded(value, &coded);
    EXPECT_EQ(std::u16string(coded.Ptr()),
              std::u16string(TextFormat(5, TEXT_PARAM_NUM1, 12u, TEXT_PARAM_END)));
    FrameSendMessage(stat, UI_STAT_MSG_SET_VALUE, (const void*)(unsigned_ptr)7, nullptr);
    CtlTextGetCoded(value, &coded);
    EXPECT_EQ(std::u16string(coded.Ptr()), std::u16string(TextFormat(4, TEXT_PARAM_NUM1, 7u, TEXT_PARAM_END)));
    // An empty value still measures the least width, on its panel.
    FrameSendMessage(stat, UI_STAT_MSG_SET_TEXT, TextFromId(0), nullptr);
    const FrameRect insets = FrameGetInsets(value);
    EXPECT_GE(FrameMeasure(value, {0, 0}).x, UI_STAT_VALUE_MIN_WIDTH + insets.left + insets.right);
    EXPECT_EQ(insets.bottom, 2);  // the panel's 4, two less
}

}  // namespace

namespace {

TEST_F(UiCtlPlace, TheTitleBandAndThePlusButtonTakeTheirRoom) {
    const FrameId panel = MakeAt(FrameDefProc, 0, {10, 10, 210, 110});
    FrameSubclass(panel, UiCtlTitleBandProc, 0);
    EXPECT_EQ(FrameGetInsets(panel).top, 20);
    FrameUpdateContents(0);
    EXPECT_EQ(uictltest::LayerArt(panel, 0), uictltest::ArtFiles({UI_CTL_ART_TITLE_BAND}));

    const FrameId plus = MakeAt(UiCtlPlusBtnProc, 0, {10, 200, 40, 220});
    EXPECT_TRUE(FrameTestStyles(plus, UI_BTN_STYLE_FACE));
    // The comparison button has the same face style, the same "+" text and the small flag, so the
    // 16 units are what the plus button adds by itself. It is never placed, as an unbounded
    // measure needs no layout.
    const FrameId plain = FrameCreate(0, UI_BTN_STYLE_FACE, 99, UiCtlBtnProc,
                                      (void*)TextFormat(8, TEXT_PARAM_STR1, u"+", TEXT_PARAM_END), nullptr);
    FrameSetSubclassFlags(plain, UiCtlBtnProc, UI_BTN_SMALL, 0);
    EXPECT_EQ(FrameMeasureUnbounded(plus).x, FrameMeasureUnbounded(plain).x + 16);
}

}  // namespace
