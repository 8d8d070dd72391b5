// The list control on the whole frame system, laid out for real with a font
// whose lines are 20 units high: rows that fit and the scroll bar, paging,
// the selection under removal, keys, the pointer, cells still being decoded,
// finding, reading and changing cells, owner drawing, and the misuse that
// fails its assertion.
#include "CtlLaidOutFixture.h"

namespace ctltest {
namespace {

// The list at x 100..300, y 100..200 in the parent: five rows of 20 fit.
constexpr FramePoint LIST_POS = {100, 100};
constexpr FramePoint LIST_SIZE = {200, 100};
constexpr float LINE = LIST_LINE;

// "notify <code> <param>" and, for the notifications with a record, the row
// and column it names.
int ListParentProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId != FRAME_MSG_CHILD_NOTIFY || ((const FrameMsgNotify*)msg)->code < FRAME_NOTIFY_EX)
        return FrameDefProc(hdr, msg, out);
    const auto& notify = *(const FrameMsgNotify*)msg;
    std::string line = "notify " + W(notify.code);
    switch (notify.code) {
    case CTL_LIST_NOTIFY_DOUBLE_CLICK: {
        const auto* click = (const CtlListClick*)notify.notifyData;
        line += " row " + W(click->row) + " column " + W(click->column);
        break;
    }
    case CTL_LIST_NOTIFY_PRESS: {
        const auto* press = (const CtlListPress*)notify.notifyData;
        line += " row " + W(press->row) + " column " + W(press->column) + " param " + W(press->param) + " at " +
                frtest::Num(press->point.x) + "," + frtest::Num(press->point.y);
        break;
    }
    case CTL_LIST_NOTIFY_ACTIVATE:
    case CTL_LIST_NOTIFY_ACTIVATE_THIRD:
        line += " row " + W(((const CtlListActivate*)notify.notifyData)->row);
        break;
    case CTL_LIST_NOTIFY_HOVER_ENTER:
    case CTL_LIST_NOTIFY_HOVER_LEAVE: {
        const auto* hover = (const CtlListHover*)notify.notifyData;
        line += " row " + W(hover->row) + " column " + W(hover->column);
        break;
    }
    case CTL_LIST_NOTIFY_FREEING:
    case CTL_LIST_NOTIFY_SELECTION:
        line += " " + std::to_string((i32)notify.notifyParam);
        break;
    default:
        break;
    }
    InputLog().push_back(line);
    return 0;
}

// Owner drawing: cells 30 high, one quad of the cell's rect each.
HGrMaterial g_listOwnerMaterial;
int ListOwnerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto& notify = *(const FrameMsgNotify*)msg;
        if (notify.code == CTL_LIST_NOTIFY_MEASURE_CELL) {
            const auto* measure = (const CtlListMeasureCell*)notify.notifyData;
            *measure->size = {measure->limitWidth, 30};
            return 0;
        }
        if (notify.code == CTL_LIST_NOTIFY_RENDER_CELL) {
            const auto* render = (const CtlListRenderCell*)notify.notifyData;
            const float rect[4] = {render->rect.left, render->rect.bottom, render->rect.right, render->rect.top};
            const float tex[2] = {0, 0};
            const float texMax[2] = {1, 1};
            render->models->Add(FrameMakeQuadModel(rect, tex, texMax, g_listOwnerMaterial));
            InputLog().push_back("render " + W(render->row) + " " + W(render->column) + " at " +
                                 frtest::Num(render->cellPos.x) + "," + frtest::Num(render->cellPos.y));
            return 0;
        }
    }
    return FrameDefProc(hdr, msg, out);
}

CtlListMetrics g_listMetrics;
int ListMetricsSkinProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == CTL_LIST_MSG_GET_METRICS) {
        *(CtlListMetrics*)out = g_listMetrics;
        return 0;
    }
    return FrameDefProc(hdr, msg, out);
}

// A skin that keeps the rows 5 units off the frame's edges, as a well's edge would.
int ListInsetSkinProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_INSETS) {
        *(FrameRect*)out = {5, 5, 5, 5};
        return 0;
    }
    return ListMetricsSkinProc(hdr, msg, out);
}

class CtlListTest : public CtlLaidOutTest {
protected:
    void SetUp() override {
        CtlLaidOutTest::SetUp();
        FrameSubclass(m_parent, &ListParentProc, 0);
        g_listMetrics = {};
    }

    FrameId Make(u32 styles = 0, const CtlListCreateParam* param = nullptr, FrameProc skin = nullptr) {
        const FrameId id = FrameCreate(m_parent, styles, 1, &CtlListProc, (void*)param, nullptr);
        if (skin)
            FrameSubclass(id, skin, 0);
        FramePlace(id, LIST_POS, LIST_SIZE);
        Step(16);
        Take();
        return id;
    }
    // One row of one cell with the coded text "\x100<text>", decoded at once.
    static void Add(FrameId list, const char16_t* text, u32 style = 0, u32 param = 0) {
        const std::u16string coded = Coded(text);
        CtlListItemMsg item = {};
        item.fieldMask = CtlListItem::FIELD_TEXT | CtlListItem::FIELD_STYLE | CtlListItem::FIELD_PARAM;
        item.text = coded.c_str();
        item.style = style;
        item.param = param;
        FrameSendMessage(list, CTL_LIST_MSG_INSERT, &item, nullptr);
        FakeTextDeliverAll();
    }
    void AddRows(FrameId list, u32 count, u32 first = 0) {
        for (u32 i = first; i < first + count; ++i)
            Add(list, (u"Row" + std::u16string(1, (char16_t)(u'A' + i % 26))).c_str(), 0, i);
        Step(16);
        Take();
    }
    static u32 Query(FrameId list, u32 msgId) {
        u32 value = 0;
        FrameSendMessage(list, msgId, nullptr, &value);
        return value;
    }
    static u32 Selection(FrameId list) { return Query(list, CTL_LIST_MSG_GET_SELECTION); }
    static u32 FirstRow(FrameId list) { return Query(list, CTL_LIST_MSG_GET_FIRST_ROW); }
    static u32 Rows(FrameId list) { return Query(list, CTL_LIST_MSG_GET_COUNT); }
    static FrameId Bar(FrameId list) { return FrameGetChild(list, 0); }
    static void Select(FrameId list, u32 row) { CtlSendValue<CTL_LIST_MSG_SELECT>(list, row); }
    // A point in root units over the middle of a shown row (rows from the top).
    static FramePoint RowPoint(u32 shown) { return {150, LIST_POS.y + LIST_SIZE.y - LINE * (float)shown - LINE / 2}; }
    // A press of a page key on the bar, which notifies the list.
    void PageKey(FrameId list, u32 key) {
        FrameSetFocus(Bar(list));
        Press(key);
        Step(16);
    }
    static std::u16string Text(FrameId list, u32 row, u32 chars = 32) {
        wchar buffer[32] = {};
        CtlListItemMsg item = {};
        item.fieldMask = CtlListItem::FIELD_TEXT;
        item.index = row;
        item.textChars = chars;
        item.textBuffer = buffer;
        FrameSendMessage(list, CTL_LIST_MSG_GET_ITEM, nullptr, &item);
        return buffer;
    }
};

TEST_F(CtlListTest, RowsBeyondTheHeightBringTheBarWithOnePositionPerRow) {
    EXPECT_EQ(FrameGetFontHeight(m_parent), LINE);
    const FrameId few = Make();
    AddRows(few, 3);
    EXPECT_FALSE(FrameIsShown(Bar(few)));
    const FrameId many = Make();
    AddRows(many, 30);
    const FrameId bar = Bar(many);
    ASSERT_TRUE(FrameIsShown(bar));
    EXPECT_EQ(CtlQueryMsg87(bar), 5u);
    CtlScrollRange range = {};
    CtlQueryData89(bar, &range);
    EXPECT_EQ(range.max, 29u);
    // The bar sits at the right edge, 12 wide; the cells take the rest but a quarter line.
    const FrameRect r = FrameGetFrameRect(bar);
    EXPECT_EQ(r.left, 288);
    EXPECT_EQ(r.right, 300);
    const FrameId always = Make(CTL_LIST_STYLE_SCROLL_ALWAYS);
    AddRows(always, 1);
    EXPECT_TRUE(FrameIsShown(Bar(always)));
}

TEST_F(CtlListTest, PagingForwardMovesTheShownRowsLessOneAndBackTheShownRowsPlusOne) {
    struct Case {
        u32 styles;
        u32 from;
        u32 key;
        u32 to;
    };
    // Five rows show; with the header, the header and four.
    const Case cases[] = {
        {0, 10, OS_KEY_PAGE_DOWN, 14},
        {0, 14, OS_KEY_PAGE_UP, 8},
        {0, 3, OS_KEY_PAGE_UP, 0},
        {0, 23, OS_KEY_PAGE_DOWN, 25},  // 30 rows, 5 on the page: 25 is the last position
        {CTL_LIST_STYLE_HEADER, 10, OS_KEY_PAGE_DOWN, 14},
        {CTL_LIST_STYLE_HEADER, 14, OS_KEY_PAGE_UP, 8},
    };
    for (const Case& c : cases) {
        const CtlListItemMsg header = {.fieldMask = CtlListItem::FIELD_TEXT, .text = u"\x100Name"};
        const CtlListCreateParam param = {1, nullptr, &header};
        const FrameId list = Make(c.styles, &param);
        AddRows(list, 30);
        CtlSendValue<CTL_LIST_MSG_SCROLL_TO>(list, c.from);
        Step(16);
        ASSERT_EQ(FirstRow(list), c.from);
        PageKey(list, c.key);
        EXPECT_EQ(FirstRow(list), c.to) << c.styles << " " << c.from << " " << c.key;
        EXPECT_EQ(CtlQueryMsg88(Bar(list)), c.to);
        FrameDestroy(list);
        Step(16);
    }
}

TEST_F(CtlListTest, RemovingTheSelectedRowSelectsItsSuccessorOrTheNearestSelectableRowAndNotifies) {
    struct Case {
        u32 disabled;  // a row whose first cell is disabled, or none
        u32 selected;
        const char* selection;  // after the removal
    };
    // Rows 0..4; the selected row goes.
    const Case cases[] = {
        {CTL_LIST_INDEX_NULL, 4, "notify 18 3"},  // the last: the new last
        {CTL_LIST_INDEX_NULL, 1, "notify 18 1"},  // the row that now has its index
        {2, 1, "notify 18 0"},                    // that one is disabled: the nearest above
        {1, 0, "notify 18 1"},                    // nothing above: the nearest below
    };
    for (const Case& c : cases) {
        const FrameId list = Make();
        for (u32 i = 0; i < 5; ++i)
            Add(list, u"Row", i == c.disabled ? (u32)CTL_LIST_CELL_DISABLED : 0u);
        Select(list, c.selected);
        Take();
        CtlSendValue87(list, c.selected);
        EXPECT_EQ(Take(), Log({"notify 8 " + W(c.selected), c.selection})) << c.selected;
        FrameDestroy(list);
        Step(16);
    }
    // A row after the selection goes without a notification of the selection.
    const FrameId list = Make();
    AddRows(list, 3);
    Select(list, 0);
    CtlSendValue87(list, 2);
    EXPECT_EQ(Take(), Log({"notify 8 2"}));
    EXPECT_EQ(Selection(list), 0u);
    // The selection's own row, by CTL_LIST_INDEX_NULL; out of range does nothing.
    CtlSendValue87(list, 7);
    CtlSendValue87(list, CTL_LIST_INDEX_NULL);
    EXPECT_EQ(Take(), Log({"notify 8 0", "notify 18 0"}));
    EXPECT_EQ(Rows(list), 1u);

    // Cleared from the last row back, scrolled or not; a press before the
    // next draw finds no row instead of rows that were drawn.
    AddRows(list, 20);
    CtlSendValue<CTL_LIST_MSG_SCROLL_TO>(list, 12);
    Step(16);
    Take();
    CtlSendMsg<CTL_LIST_MSG_CLEAR>(list);
    const Log cleared = Take();
    ASSERT_EQ(cleared.size(), 21u);
    EXPECT_EQ(cleared.front(), "notify 8 20");
    EXPECT_EQ(cleared.back(), "notify 8 0");
    const FramePoint p = RowPoint(1);
    PointerDown(p.x, p.y);
    PointerUp(p.x, p.y);
    EXPECT_EQ(Take(), Log{});
    EXPECT_EQ(FirstRow(list), 0u);
    EXPECT_EQ(CtlQueryMsg88(Bar(list)), 0u);
}

TEST_F(CtlListTest, ACellStillBeingDecodedIsALineThreeUnitsHigh) {
    const FrameId list = Make();
    const CtlListItemMsg item = {.fieldMask = CtlListItem::FIELD_TEXT, .text = u"\x100Slow"};
    FrameSendMessage(list, CTL_LIST_MSG_INSERT, &item, nullptr);
    EXPECT_EQ(FrameMeasure(list, {200, 100}).y, 3);
    Step(16);
    const auto models = Layer(list, CTL_LAYER_TEXT);
    ASSERT_EQ(models.size(), 1u);
    const FakeGrModel* line = FakeGrModelOf(models[0]);
    EXPECT_TRUE(line->text.empty()) << "a quad, not text";
    EXPECT_EQ(Text(list, 0), u"");
    FakeTextDeliverAll();
    Step(16);
    EXPECT_EQ(FrameMeasure(list, {200, 100}).y, LINE);
    EXPECT_EQ(Text(list, 0), u"Slow");
    EXPECT_EQ(Text(list, 0, 3), u"Sl") << "truncated to the room";
}

TEST_F(CtlListTest, ArrowKeysStepOverRowsThatCannotBeSelectedAndNeverReachTheHeader) {
    const CtlListItemMsg header = {.fieldMask = CtlListItem::FIELD_TEXT, .text = u"\x100Name"};
    const CtlListCreateParam param = {1, nullptr, &header};
    const FrameId empty = Make(CTL_LIST_STYLE_HEADER, &param);
    FakeTextDeliverAll();
    FrameSetFocus(empty);
    Press(OS_KEY_DOWN);
    Press(OS_KEY_UP);
    EXPECT_EQ(Selection(empty), CTL_LIST_INDEX_NULL);
    EXPECT_EQ(Take(), Log({"notify 18 -1", "notify 18 -1"}));
    Step(16);
    // The header alone is drawn.
    EXPECT_EQ(Layer(empty, CTL_LAYER_TEXT).size(), 1u);

    const FrameId list = Make(CTL_LIST_STYLE_HEADER, &param);
    Add(list, u"One");
    Add(list, u"Two", CTL_LIST_CELL_DISABLED);
    Add(list, u"Three");
    FrameSetFocus(list);
    Take();
    Press(OS_KEY_DOWN);  // from none: the first selectable row
    Press(OS_KEY_DOWN);  // over the disabled row
    Press(OS_KEY_DOWN);  // at the end: stays
    Press(OS_KEY_UP);
    Press(OS_KEY_UP);  // the header is not a row to select: stays
    EXPECT_EQ(Take(), Log({"notify 18 1", "notify 18 3", "notify 18 3", "notify 18 1", "notify 18 1"}));
    Select(list, CTL_LIST_INDEX_NULL);
    Press(OS_KEY_LEFT);  // from none: the last
    EXPECT_EQ(Selection(list), 3u);
    Select(list, 2);  // a disabled row: none
    EXPECT_EQ(Selection(list), CTL_LIST_INDEX_NULL);

    const FrameId fixed = Make(CTL_LIST_STYLE_NO_SELECT);
    AddRows(fixed, 3);
    FrameSetFocus(fixed);
    Press(OS_KEY_DOWN);
    Select(fixed, 1);
    EXPECT_EQ(Selection(fixed), CTL_LIST_INDEX_NULL);
    EXPECT_EQ(Take(), Log{});
}

TEST_F(CtlListTest, ThePointerSelectsActivatesAndTracksTheCellUnderIt) {
    const float widths[] = {0.5f};
    const CtlListCreateParam param = {2, widths, nullptr};
    const FrameId list = Make(0, &param);
    for (u32 i = 0; i < 3; ++i) {
        CtlListItemMsg items[2] = {};
        items[0] = {.fieldMask = CtlListItem::FIELD_TEXT | CtlListItem::FIELD_PARAM, .param = 10 + i,
                    .text = u"\x100Left"};
        items[1] = {.fieldMask = CtlListItem::FIELD_TEXT, .text = u"\x100Right"};
        FrameSendMessage(list, CTL_LIST_MSG_INSERT, items, nullptr);
    }
    FakeTextDeliverAll();
    Step(16);
    Take();
    const FramePoint p = RowPoint(1);
    PointerMove(p.x, p.y);
    PointerDown(p.x, p.y);
    PointerUp(p.x, p.y);
    // 150 is in the left column; the point in the parent is the root point.
    EXPECT_EQ(Take(), Log({"notify 19 row 1 column 0", "notify 18 1", "notify 9 row 1 column 0 param 11 at 150,170",
                           "notify 11 row 1"}));
    PointerDown(p.x, p.y, 1);
    PointerUp(p.x, p.y);
    EXPECT_EQ(Take(), Log({"notify 18 1", "notify 7 row 1 column 0", "notify 11 row 1"}));
    PointerMove(250, p.y);  // the right column of the same row
    PointerMove(250, RowPoint(0).y);
    PointerMove(1000, 700);  // off the list
    EXPECT_EQ(Take(), Log({"notify 20 row 1 column 0", "notify 19 row 1 column 1", "notify 20 row 1 column 1",
                           "notify 19 row 0 column 1", "notify 20 row 0 column 1"}));
    const CtlListActivate third = {2, 0, {0, 0}};
    FrameSendMessage(list, CTL_LIST_MSG_ACTIVATE_THIRD, &third, nullptr);
    EXPECT_EQ(Take(), Log({"notify 17 row 2"}));
    CtlListHitTest hit = {{120, 45}, 0, 0};
    FrameSendMessage(list, CTL_LIST_MSG_HIT_TEST, nullptr, &hit);
    EXPECT_EQ(hit.row, 2u);
    EXPECT_EQ(hit.column, 1u);
}

TEST_F(CtlListTest, TheWheelScrollsARowPerNotchTowardTheStartOrTheEnd) {
    for (u32 styles : {0u, (u32)CTL_LIST_STYLE_ORIGIN_BOTTOM}) {
        const FrameId list = Make(styles);
        AddRows(list, 30);
        CtlSendValue<CTL_LIST_MSG_SCROLL_TO>(list, 10);
        const FramePoint p = RowPoint(2);
        PointerMove(p.x, p.y);
        Input({OS_MSG_WHEEL, Cx(p.x), Cy(p.y), (u32)(i32)-120, 0, nullptr});
        EXPECT_EQ(FirstRow(list), styles ? 9u : 11u);
        Input({OS_MSG_WHEEL, Cx(p.x), Cy(p.y), 60, 0, nullptr});
        Input({OS_MSG_WHEEL, Cx(p.x), Cy(p.y), 60, 0, nullptr});
        EXPECT_EQ(FirstRow(list), 10u);
        // Rows stacking from the bottom put position 0 of the bar at the top rows.
        EXPECT_EQ(CtlQueryMsg88(Bar(list)), styles ? 15u : 10u);
        FrameDestroy(list);
        Step(16);
    }
}

TEST_F(CtlListTest, FindReadAndChangeCellsAndALanguageChangeDecodesAgain) {
    const FrameId list = Make();
    const u8 data[3] = {1, 2, 3};
    const u32 images[2] = {4, 5};
    CtlListItemMsg item = {};
    item.fieldMask = CtlListItem::FIELD_TEXT | CtlListItem::FIELD_DATA | CtlListItem::FIELD_IMAGES |
                     CtlListItem::FIELD_PARAM | CtlListItem::FIELD_STYLE;
    item.text = u"\x100Sword";
    item.data = data;
    item.dataBytes = 3;
    item.images = images;
    item.imageCount = 2;
    item.param = 77;
    item.style = CTL_LIST_CELL_SINGLE_LINE;
    AddRows(list, 2);
    FrameSendMessage(list, CTL_LIST_MSG_INSERT, &item, nullptr);
    auto find = [&](CtlListItemMsg query) {
        FrameSendMessage(list, CTL_LIST_MSG_FIND, nullptr, &query);
        return query.index;
    };
    EXPECT_EQ(find({.fieldMask = CtlListItem::FIELD_TEXT, .text = u"\x100Sword"}), CTL_LIST_INDEX_NULL)
        << "not decoded yet";
    FakeTextDeliverAll();
    EXPECT_EQ(find({.fieldMask = CtlListItem::FIELD_TEXT, .text = u"\x100Sword"}), 2u);
    EXPECT_EQ(find({.fieldMask = CtlListItem::FIELD_PARAM, .param = 77}), 2u);
    EXPECT_EQ(find({.fieldMask = CtlListItem::FIELD_DATA, .dataBytes = 2, .data = data}), 2u);
    EXPECT_EQ(find({.fieldMask = CtlListItem::FIELD_DATA, .dataBytes = 4, .data = data}), CTL_LIST_INDEX_NULL);
    EXPECT_EQ(find({.fieldMask = CtlListItem::FIELD_PARAM | CtlListItem::FIELD_STYLE, .param = 77}),
              CTL_LIST_INDEX_NULL);

    u32 readImages[4] = {};
    u8 readData[8] = {};
    CtlListItemMsg read = {};
    read.fieldMask = CtlListItem::FIELD_IMAGES | CtlListItem::FIELD_DATA | CtlListItem::FIELD_STYLE;
    read.index = 2;
    read.imageCount = 4;
    read.imageBuffer = readImages;
    read.dataBytes = 8;
    read.dataBuffer = readData;
    FrameSendMessage(list, CTL_LIST_MSG_GET_ITEM, nullptr, &read);
    EXPECT_EQ(read.imageCount, 2u);
    EXPECT_EQ(readImages[1], 5u);
    EXPECT_EQ(readData[2], 3);
    EXPECT_EQ(read.style, (u32)CTL_LIST_CELL_SINGLE_LINE);

    // New text clears the style's bits and is decoded again.
    const CtlListItemMsg set = {.fieldMask = CtlListItem::FIELD_TEXT, .index = 2, .text = u"\x100" u"Axe"};
    FrameSendMessage(list, CTL_LIST_MSG_SET_ITEM, &set, nullptr);
    EXPECT_EQ(Text(list, 2), u"");
    FakeTextDeliverAll();
    EXPECT_EQ(Text(list, 2), u"Axe");
    read.fieldMask = CtlListItem::FIELD_STYLE;
    FrameSendMessage(list, CTL_LIST_MSG_GET_ITEM, nullptr, &read);
    EXPECT_EQ(read.style, 0u);

    FrameSetLanguage(2, 1);
    EXPECT_EQ(FakeText().pending.size(), 3u);
    EXPECT_EQ(Text(list, 2), u"");
    FakeTextDeliverAll();
    EXPECT_EQ(Text(list, 2), u"Axe");

    // The selection moves with its row.
    Select(list, 0);
    const CtlListMove move = {0, 2};
    FrameSendMessage(list, CTL_LIST_MSG_MOVE, &move, nullptr);
    EXPECT_EQ(Selection(list), 2u);
    EXPECT_EQ(Text(list, 1), u"Axe");
}

TEST_F(CtlListTest, TheSelectedRowIsDrawnUnderItsCellsAndTheOwnerDrawsCellsWhereTheListPlacesThem) {
    const FrameId list = Make();
    AddRows(list, 3);
    Select(list, 1);
    Step(16);
    const auto selection = Layer(list, 4);
    ASSERT_EQ(selection.size(), 1u);
    // Rows from the top: row 1 spans y 60..80 in the list, the inner width is 200 - 17.
    const FakeGrGeoset* quad = FakeGrGeosetOf(FakeGrModelOf(selection[0])->geoset);
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    for (size_t v = 0; v + 5 <= quad->vertices.size(); v += 5) {
        for (int i = 0; i < 2; ++i) {
            lo[i] = std::min(lo[i], quad->vertices[v + i]);
            hi[i] = std::max(hi[i], quad->vertices[v + i]);
        }
    }
    EXPECT_EQ(frtest::Num(lo[0] + 0.0f) + " " + frtest::Num(lo[1]) + " " + frtest::Num(hi[0]) + " " + frtest::Num(hi[1]),
              "0 60 200 80");

    const u32 green = 0xff00ff00;
    g_listOwnerMaterial = GrMaterialCreateColor(&green, 0, 0);
    FrameSubclass(m_parent, &ListOwnerProc, 0);
    const FrameId owned = Make(CTL_LIST_STYLE_OWNER_DRAW | CTL_LIST_STYLE_ORIGIN_BOTTOM);
    const CtlListItemMsg item = {};
    FrameSendMessage(owned, CTL_LIST_MSG_INSERT, &item, nullptr);
    FrameSendMessage(owned, CTL_LIST_MSG_INSERT, &item, nullptr);
    Step(16);
    EXPECT_EQ(Take(), Log({"render 0 0 at 0,0", "render 1 0 at 0,30"}));
    const auto models = Layer(owned, CTL_LAYER_TEXT);
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(FakeGrModelOf(models[1])->world.m[13], 30) << "moved to its row";
    HandleClose(g_listOwnerMaterial);
}

TEST_F(CtlListTest, BordersAndSpacingComeFromTheSkin) {
    g_listMetrics = {nullptr, 4, 6, 4, 10, 2, 0};
    const FrameId list = Make(0, nullptr, &ListMetricsSkinProc);
    AddRows(list, 3);
    // 100 - 16 of borders: three rows of 20 and two gaps of 2.
    EXPECT_EQ(FrameMeasure(list, {200, 100}).y, 3 * LINE + 2 * 2 + 16);
    CtlListHitTest hit = {{10, 100 - 10 - 22 - 5}, 0, 0};
    FrameSendMessage(list, CTL_LIST_MSG_HIT_TEST, nullptr, &hit);
    EXPECT_EQ(hit.row, 1u);
}

// The frame is 100 high, its client 90: the rows are laid out and drawn in
// the client, and the draw holds the client's height against the rows'.
TEST_F(CtlListTest, RowsOfAListWithInsetsAreDrawnInsideThem) {
    g_listMetrics = {nullptr, 4, 6, 4, 10, 2, 0};
    const FrameId list = Make(0, nullptr, &ListInsetSkinProc);
    AddRows(list, 3);
    Select(list, 0);
    Step(16);
    EXPECT_FALSE(FrameIsShown(Bar(list)));
    const auto selection = Layer(list, 4);
    ASSERT_EQ(selection.size(), 1u);
    const FakeGrGeoset* quad = FakeGrGeosetOf(FakeGrModelOf(selection[0])->geoset);
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    for (size_t v = 0; v + 5 <= quad->vertices.size(); v += 5) {
        for (int i = 0; i < 2; ++i) {
            lo[i] = std::min(lo[i], quad->vertices[v + i]);
            hi[i] = std::max(hi[i], quad->vertices[v + i]);
        }
    }
    // Row 0 under the top border of 10: y 60..80; across the client's 190 but the side borders.
    EXPECT_EQ(frtest::Num(lo[0]) + " " + frtest::Num(lo[1]) + " " + frtest::Num(hi[0]) + " " + frtest::Num(hi[1]),
              "4 60 186 80");
    EXPECT_EQ(Layer(list, CTL_LAYER_TEXT).size(), 3u);
}

TEST_F(CtlListTest, MisuseFailsItsAssertion) {
    const CtlListItemMsg header = {.fieldMask = CtlListItem::FIELD_TEXT, .text = u"\x100Name"};
    const CtlListCreateParam param = {1, nullptr, &header};
    const FrameId list = Make(CTL_LIST_STYLE_HEADER, &param);
    AddRows(list, 1);
    const CtlListItemMsg first = {.fieldMask = CtlListItem::FIELD_INDEX | CtlListItem::FIELD_TEXT, .index = 0,
                                  .text = u"\x100Top"};
    EXPECT_DEATH(FrameSendMessage(list, CTL_LIST_MSG_INSERT, &first, nullptr),
                 "header && insert == CTL_LIST_INDEX_HEADER");
    EXPECT_DEATH(CtlSendValue87(list, 0), "index != CTL_LIST_INDEX_HEADER");

    // Widths: a last column of 0 and a sum of exactly 1 are fine; more than the rest is not.
    const float exact[] = {0.25f, 0.75f};
    const CtlListCreateParam full = {3, exact, nullptr};
    EXPECT_NE(Make(0, &full), 0u);
    const float over[] = {0.75f, 0.5f};
    const CtlListCreateParam bad = {3, over, nullptr};
    EXPECT_DEATH(Make(0, &bad), "colWidth <= remainingWidth");
    EXPECT_DEATH(Make(CTL_LIST_STYLE_HEADER | CTL_LIST_STYLE_ORIGIN_BOTTOM, &param), "CTL_LIST_STYLE_ORIGIN_BOTTOM");
}

}  // namespace
}  // namespace ctltest
