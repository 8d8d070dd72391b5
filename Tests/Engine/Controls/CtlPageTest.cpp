// The page control on the whole frame system: tab widths sharing the row,
// wrapped rows, the single-page look and its look procedures, switching by
// pointer and by message, disabled tabs, tabs whose texts arrive late, page
// notifications and measuring; and the drag model's one model.
#include <map>

#include "CtlPointerFixture.h"
#include "Fakes/FakeText.h"

namespace ctltest {
namespace {

// The control sits at (100, 100) in the parent; its tabs' bottom is at
// 100 + height - 20 in root units.
constexpr float LEFT = 100;
constexpr float BOTTOM = 100;
constexpr float TAB_HEIGHT = 20;

// What the tabs measure, by page code, and the look the control's skin gives.
std::map<u32, float> g_tabWidths;
CtlPageLook g_look;
CtlPageLook g_singleLook;
// The notifications of page 8 as the parent sees them: "page <code> <notification> <param>".
Log g_pageNotes;

// Tabs of the widths the test gives, without the button's insets.
int TabWidthProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const int result = FrameDefProc(hdr, msg, out);
    if (hdr->msgId == FRAME_MSG_GET_INSETS)
        *(FrameRect*)out = {};
    if (hdr->msgId == FRAME_MSG_MEASURE) {
        const auto* measure = (const FrameMsgMeasure*)msg;
        measure->out->x = g_tabWidths[~FrameGetChildCode(hdr->frameId)];
    }
    return result;
}

// A second look procedure, so that a test sees which look a tab took.
int SingleTabProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}

int LookSkinProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == CTL_PAGE_MSG_GET_LOOK) {
        *(CtlPageLook*)out = CtlMsgValue(msg) ? g_singleLook : g_look;
        return 0;
    }
    return FrameDefProc(hdr, msg, out);
}

// Page n measures 50 + 10 n wide and 200 - 30 n high.
int SizedPageProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const int result = FrameDefProc(hdr, msg, out);
    if (hdr->msgId == FRAME_MSG_MEASURE) {
        const float code = (float)FrameGetChildCode(hdr->frameId);
        *((const FrameMsgMeasure*)msg)->out = {50 + 10 * code, 200 - 30 * code};
    }
    return result;
}

int PageParentProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto& notify = *(const FrameMsgNotify*)msg;
        if (notify.code == CTL_PAGE_NOTIFY_PAGE) {
            const auto* record = (const CtlPageNotify*)notify.notifyData;
            g_pageNotes.push_back("page " + W(record->pageCode) + " " + W(record->code) + " " + W(record->param));
        }
    }
    return NotifyLogProc(hdr, msg, out);
}

class CtlPage : public CtlPointerTest {
protected:
    void SetUp() override {
        CtlPointerTest::SetUp();
        g_tabWidths.clear();
        g_look = {nullptr, &TabWidthProc, 0, 1, 0, TAB_HEIGHT, 0};
        g_singleLook = {nullptr, &SingleTabProc, 0, 1, 0, TAB_HEIGHT, 0};
        g_pageNotes.clear();
    }

    // A page control of the size under the logging parent, laid out by the
    // frame system (whose pass lays out children of laid-out frames only).
    FrameId Make(u32 styles, float width, float height) {
        FrameFromId(m_parent)->state.Change(FRAME_STATE_LAID_OUT, 0, 0);
        const FrameId id = FrameCreate(m_parent, styles, 1, &CtlPageProc, nullptr, nullptr);
        FrameSubclass(id, &LookSkinProc, 0);
        FramePlace(id, {LEFT, BOTTOM}, {width, height});
        return id;
    }
    FrameId Add(FrameId id, u32 code, float tabWidth = 50, FrameProc pageProc = &SizedPageProc) {
        g_tabWidths[code] = tabWidth;
        const CtlPageItem item = {u"", 0, code, pageProc, nullptr};
        return CtlPageAddPage(id, &item);
    }
    void Layout() {
        Step(16);
        Take();
    }
    // A tab's or page's rect relative to the control.
    static FrameRect Rect(FrameId id, u32 code) {
        const FrameRect r = FrameGetFrameRect(FrameGetChild(id, code));
        return {r.left - LEFT, r.bottom - BOTTOM, r.right - LEFT, r.top - BOTTOM};
    }
    static float TabWidth(FrameId id, u32 pageCode) {
        const FrameRect r = Rect(id, ~pageCode);
        return r.right - r.left;
    }
    // Presses the tab of the page (tabs click on press).
    void Click(FrameId id, u32 pageCode) {
        const FrameRect r = FrameGetFrameRect(FrameGetChild(id, ~pageCode));
        PointerDown((r.left + r.right) / 2, (r.bottom + r.top) / 2);
        PointerUp((r.left + r.right) / 2, (r.bottom + r.top) / 2);
    }
};

// The cap goes from 100 to 80, then to the equal share of 300 / 5, which is
// above the next width 40.
TEST_F(CtlPage, TabsTooWideForTheRowShareItUpToTheirOwnWidths) {
    struct Case {
        float tabLeft;
        std::vector<float> tabs;
        std::vector<float> placed;
    };
    const Case cases[] = {
        {0, {100, 100, 80, 40, 40}, {60, 60, 60, 40, 40}},
        {0, {50, 120, 30}, {50, 120, 30}},  // fits: each its own width
        {0, {100, 100, 100, 100, 100}, {60, 60, 60, 60, 60}},
        {100, {150, 100}, {100, 100}},  // the room right of the tabs' start
        // No room right of the first tab's place: every tab is squeezed to
        // nothing (which the frame system then sizes as the tab measures)
        // instead of the cap being lowered for ever.
        {400, {10, 10}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tabLeft);
        g_look.tabLeft = c.tabLeft;
        const FrameId id = Make(0, 300, 200);
        for (u32 i = 0; i < c.tabs.size(); ++i)
            Add(id, i, c.tabs[i]);
        Layout();
        float x = c.tabLeft;
        for (u32 i = 0; i < c.placed.size(); ++i) {
            EXPECT_FLOAT_EQ(Rect(id, ~i).left, x) << i;
            if (c.placed[i] > 0) {
                EXPECT_FLOAT_EQ(TabWidth(id, i), c.placed[i]) << i;
            }
            EXPECT_FLOAT_EQ(Rect(id, ~i).bottom, 200 - TAB_HEIGHT) << i;
            x += c.placed[i] + 1;
        }
        // Pages take what the tab row leaves.
        EXPECT_FLOAT_EQ(Rect(id, 0).top, 200 - TAB_HEIGHT);
        FrameDestroy(id);
    }
}

// The row is placed before the tabs' texts arrive; each tab then grows to
// the width its text measures, and the tabs after it move along.
TEST_F(CtlPage, ATabWhoseTextArrivesLateGetsItsFullWidth) {
    FakeTextReset();
    g_look.buttonProc = nullptr;  // the button measures its own text
    const FrameId id = Make(0, 300, 200);
    const wchar* texts[] = {u"\x100General", u"\x100Graphics", u"\x100Sound"};
    for (u32 code = 0; code < 3; ++code) {
        const CtlPageItem item = {texts[code], 0, code, &SizedPageProc, nullptr};
        CtlPageAddPage(id, &item);
    }
    Layout();
    const float empty = TabWidth(id, 0);
    ASSERT_EQ(FakeText().pending.size(), 3u);
    FakeTextDeliver(1, u"Graphics");
    Layout();
    const FrameId graphics = FrameGetChild(id, ~1u);
    EXPECT_FLOAT_EQ(TabWidth(id, 1), FrameMeasureUnbounded(graphics).x);
    EXPECT_GT(TabWidth(id, 1), empty);
    EXPECT_FLOAT_EQ(TabWidth(id, 0), empty);  // still waiting for its text
    EXPECT_FLOAT_EQ(Rect(id, ~2u).left, Rect(id, ~1u).right + 1);

    FakeTextDeliverAll();
    Layout();
    EXPECT_FLOAT_EQ(TabWidth(id, 0), FrameMeasureUnbounded(FrameGetChild(id, ~0u)).x);
    EXPECT_GT(TabWidth(id, 0), TabWidth(id, 2));  // "General" is longer than "Sound"
    EXPECT_FLOAT_EQ(Rect(id, ~1u).left, Rect(id, ~0u).right + 1);

    // A literal text set later places the row again too.
    CtlBtnSetLiteral(graphics, u"Gfx");
    Layout();
    EXPECT_FLOAT_EQ(TabWidth(id, 1), FrameMeasureUnbounded(graphics).x);
    EXPECT_LT(TabWidth(id, 1), TabWidth(id, 0));
    FakeTextReset();
}

TEST_F(CtlPage, WrappedTabsStartANewRowAndThePagesShrinkBelowIt) {
    g_look.pageGap = 4;
    g_look.minTabWidth = 40;
    const FrameId id = Make(CTL_PAGE_STYLE_WRAP_TABS, 200, 200);
    for (u32 code = 0; code < 4; ++code)
        Add(id, code, code == 2 ? 10 : 90);
    Layout();
    // The third tab, 10 raised to the minimum 40, would end at 222, past
    // 200 - 1: it starts the second row, which the fourth joins.
    EXPECT_FLOAT_EQ(Rect(id, ~0u).left, 0);
    EXPECT_FLOAT_EQ(Rect(id, ~1u).left, 91);
    EXPECT_FLOAT_EQ(Rect(id, ~2u).left, 0);
    EXPECT_FLOAT_EQ(Rect(id, ~2u).bottom, 160);
    EXPECT_FLOAT_EQ(TabWidth(id, 2), 40);
    EXPECT_FLOAT_EQ(Rect(id, ~3u).left, 41);
    EXPECT_FLOAT_EQ(Rect(id, ~3u).bottom, 160);
    EXPECT_FLOAT_EQ(Rect(id, 0).top, 156);
    // Two rows of tabs on top of the highest page (page 0: 200).
    EXPECT_FLOAT_EQ(FrameMeasure(id, {0, 0}).y, 200 + 2 * TAB_HEIGHT);
}

TEST_F(CtlPage, ALonePageOfTheSinglePageStyleHasNoTabUntilASecondComes) {
    const FrameId id = Make(CTL_PAGE_STYLE_SINGLE, 300, 200);
    const FrameId first = Add(id, 4);
    Layout();
    const FrameId tab = FrameGetChild(id, ~4u);
    EXPECT_FALSE(FrameIsShown(tab));
    EXPECT_TRUE(FrameIsShown(first));
    EXPECT_FLOAT_EQ(Rect(id, 4).top, 200);
    EXPECT_TRUE(FrameHasClass(tab, &SingleTabProc));
    EXPECT_EQ(CtlQueryMsg88(id), 4u);

    Add(id, 9);
    Layout();
    EXPECT_TRUE(FrameIsShown(tab));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(id, ~9u)));
    EXPECT_FALSE(FrameHasClass(tab, &SingleTabProc));
    EXPECT_TRUE(FrameHasClass(tab, &TabWidthProc));
    EXPECT_FLOAT_EQ(Rect(id, 4).top, 200 - TAB_HEIGHT);
    EXPECT_FLOAT_EQ(Rect(id, 9).top, 200 - TAB_HEIGHT);
    // Still the first page; the second waits hidden.
    EXPECT_EQ(CtlQueryMsg88(id), 4u);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(id, 9)));
}

TEST_F(CtlPage, APressedTabShowsItsPageAndTellsTheParentOnce) {
    const FrameId id = Make(0, 300, 200);
    EXPECT_EQ(CtlQueryMsg88(id), CTL_PAGE_NONE);
    Add(id, 0);
    Add(id, 1);
    Add(id, 2);
    Layout();
    Click(id, 2);
    EXPECT_EQ(Take(), Log({"notify 7 2"}));
    EXPECT_EQ(CtlQueryMsg88(id), 2u);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(id, 2)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(id, 0)));
    EXPECT_EQ(CtlQueryMsg87(FrameGetChild(id, ~2u)), 1u);  // the tab is on
    EXPECT_EQ(CtlQueryMsg87(FrameGetChild(id, ~0u)), 0u);
    EXPECT_EQ(FrameGetLayer(FrameGetChild(id, ~2u)), 1);
    EXPECT_EQ(FrameGetLayer(FrameGetChild(id, ~0u)), -1);

    Click(id, 2);  // the current page again
    CtlSendValue92(id, 1);
    EXPECT_EQ(Take(), Log{});
    EXPECT_EQ(CtlQueryMsg88(id), 1u);

    // A disabled tab keeps the page and takes no press.
    CtlSendValue86(id, 1);
    EXPECT_FALSE(CtlPageIsPageEnabled(id, 1));
    EXPECT_EQ(CtlQueryMsg88(id), 1u);
    CtlSendValue86(id, 0);
    Click(id, 0);
    EXPECT_EQ(Take(), Log{});
    CtlSendValue87(id, 0);
    EXPECT_TRUE(CtlPageIsPageEnabled(id, 0));
    Click(id, 0);
    EXPECT_EQ(Take(), Log({"notify 7 0"}));

    EXPECT_EQ(CtlPageGetPageFrame(id, 2), FrameGetChild(id, 2));
    EXPECT_EQ(CtlPageGetPageFrame(id, 7), 0u);
    EXPECT_EQ(CtlPageGetPageCode(id, ~2u), 2u);
}

TEST_F(CtlPage, PagesNotifyThroughTheControl) {
    m_parent = MakeAt(&PageParentProc, 0, {0, 0, frtest::ROOT_W, frtest::ROOT_H});
    const FrameId id = Make(0, 300, 200);
    const FrameId page = Add(id, 3);
    Add(id, 5);
    FrameNotifyParent(page, 12, 77, nullptr);
    // The page's own creation reached the parent too.
    EXPECT_EQ(g_pageNotes, (Log{"page 3 2 0", "page 5 2 0", "page 3 12 77"}));
    EXPECT_EQ(Take(), Log({"notify 8 3", "notify 8 5", "notify 8 3"}));
}

TEST_F(CtlPage, MeasuresItsLargestPageOrTheCurrentOneAndTheTabRow) {
    struct Case {
        u32 styles;
        FramePoint size;
    };
    // Pages 1 and 4 want 60 x 170 and 90 x 80; page 1 is current.
    const Case cases[] = {
        {0, {90, 170 + TAB_HEIGHT}},
        {CTL_PAGE_STYLE_FIT_HEIGHT, {90, 170 + TAB_HEIGHT}},
        {CTL_PAGE_STYLE_FIT_WIDTH, {60, 170 + TAB_HEIGHT}},
        {CTL_PAGE_STYLE_FIT_HEIGHT | CTL_PAGE_STYLE_FIT_WIDTH, {60, 170 + TAB_HEIGHT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.styles);
        const FrameId id = Make(c.styles, 300, 200);
        Add(id, 1);
        Add(id, 4);
        Layout();
        const FramePoint size = FrameMeasure(id, {0, 0});
        EXPECT_FLOAT_EQ(size.x, c.size.x);
        EXPECT_FLOAT_EQ(size.y, c.size.y);
        CtlSendValue92(id, 4);
        if (c.styles & CTL_PAGE_STYLE_FIT_HEIGHT) {
            EXPECT_FLOAT_EQ(FrameMeasure(id, {0, 0}).y, 80 + TAB_HEIGHT);
        }
        FrameDestroy(id);
    }
    // A lone page of the single-page style has no tab row.
    const FrameId single = Make(CTL_PAGE_STYLE_SINGLE, 300, 200);
    Add(single, 4);
    EXPECT_FLOAT_EQ(FrameMeasure(single, {0, 0}).y, 80);
}

TEST_F(CtlPage, MisuseIsFatal) {
    const FrameId id = Make(0, 300, 200);
    Add(id, 1);
    EXPECT_DEATH(Add(id, ~1u), "!IsBtnCode\\(item.code\\)");
    EXPECT_DEATH(CtlPageGetPageCode(id, 1), "IsBtnCode\\(btnCode\\)");
    EXPECT_DEATH(CtlSendValue92(id, 6), "itemFrame");
    EXPECT_DEATH(CtlPageIsPageEnabled(id, 6), "btnFrame");
}

// ---------------------------------------------------------------------------
// The drag model
// ---------------------------------------------------------------------------
class CtlDragModel : public CtlPointerTest {
protected:
    static HGrModel NewModel() {
        const u32 white = 0xFFFFFFFF;
        HGrMaterial material = GrMaterialCreateColor(&white, 0, 0);
        const float rect[4] = {0, 0, 10, 10};
        const float texMin[2] = {0, 0};
        const float texMax[2] = {1, 1};
        HGrModel model = FrameMakeQuadModel(rect, texMin, texMax, material);
        HandleClose(material);
        return model;
    }
};

TEST_F(CtlDragModel, ShowsItsOwnReferenceOfOneModelInLayer4) {
    HGrModel first = NewModel();
    HGrModel second = NewModel();
    const u32 live = FakeGrScene().liveObjects;
    const FrameId id = MakeControl(&CtlDragModelProc, 0, first, {0, 0, 10, 10});
    EXPECT_EQ(FrameFromId(id)->mouse.m_flags, 0u);
    HandleClose(first);  // the frame keeps its own
    EXPECT_EQ(FakeGrScene().liveObjects, live);
    ASSERT_EQ(Layer(id, CTL_LAYER_BUTTON).size(), 1u);
    EXPECT_TRUE(Layer(id, CTL_LAYER_IMAGE).empty());

    // Rebuilding either layer alone keeps one model in layer 4.
    for (u32 mask : {CTL_LAYER_MASK_IMAGE, CTL_LAYER_MASK_BUTTON}) {
        FrameInvalidateLayers(id, mask);
        Step(16);
        EXPECT_EQ(Layer(id, CTL_LAYER_BUTTON).size(), 1u) << mask;
    }

    CtlSendData<CTL_DRAGMODEL_MSG_SET>(id, second);
    Step(16);
    ASSERT_EQ(Layer(id, CTL_LAYER_BUTTON).size(), 1u);
    EXPECT_EQ(FakeGrModelOf(Layer(id, CTL_LAYER_BUTTON)[0])->serial, FakeGrModelOf(second)->serial);
    CtlSendData<CTL_DRAGMODEL_MSG_SET>(id, nullptr);
    Step(16);
    EXPECT_TRUE(Layer(id, CTL_LAYER_BUTTON).empty());
    HandleClose(second);
    FrameDestroy(id);
    Step(16);
}

}  // namespace
}  // namespace ctltest
