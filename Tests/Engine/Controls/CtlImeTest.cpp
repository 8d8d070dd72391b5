// The input method's candidate and reading windows from synthetic records:
// labels, rows and paging controls, the highlight, choosing and paging back
// to the input method, their layout; and the focused edit that makes them
// from the event layer's records and drops malformed ones.
#include <cstring>
#include <vector>

#include "CtlEditFixture.h"

namespace ctltest {
namespace {

using frtest::Num;


std::vector<std::u16string> g_lines;
void KeepLine(int, const wchar* text) {
    g_lines.push_back(text);
}

// Zero-terminated strings back to back.
std::u16string Strings(std::initializer_list<const char16_t*> texts) {
    std::u16string out;
    for (const char16_t* text : texts) {
        out += text;
        out += u'\0';
    }
    return out;
}

// "text <t> <x0> <x1>" of the reading window's strings, and its elements.
int ReadingSkinProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == CTL_IMEREADING_MSG_DRAW_TEXT) {
        const auto& t = *(const FrameMsgText*)msg;
        EditDraws().push_back("text " + U8(t.text, StrLen(t.text)) + " " + Num(t.rect[0]) + " " + Num(t.rect[2]));
    }
    return EditSkinProc(hdr, msg, out);
}

const std::u16string TEN = Strings({u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j"});

class CtlIme : public CtlEditTest {
protected:
    void SetUp() override {
        CtlEditTest::SetUp();
        FakeGrDevice().calls.clear();
    }
    FrameId MakeCand() {
        m_cand = MakeControl(&CtlImeCandProc, 0, nullptr, {100, 100, 400, 130});
        return m_cand;
    }
    void Set(u32 vertical, u32 count, u32 firstLabel, u32 selection, u32 pageStart, u32 pageSize, u32 curPageSize,
             const std::u16string& strings = TEN) {
        const CtlImeCandList list = {vertical, count, firstLabel, selection, pageStart,
                                     pageSize, curPageSize, 0, strings.c_str()};
        FrameSendMessage(m_cand, CTL_IMECAND_MSG_SET, &list, nullptr);
    }
    FrameId Child(u32 code) const { return FrameGetChild(m_cand, code); }
    FrameId Row(u32 r) const { return Child(CTL_IMECAND_CHILD_ROW_FIRST + r); }
    // Each shown row as "<label>:<text>", disabled ones with a "-".
    std::string Rows() const {
        std::string out;
        for (u32 r = 0; r < 10; ++r) {
            const FrameId row = Row(r);
            if (!FrameIsShown(row))
                continue;
            CtlTextSelectableNumber number = {};
            CtlQueryData<CTL_TEXTSEL_MSG_GET_NUMBER>(row, &number);
            TGrowArray<wchar> text;
            CtlTextSelectableGetText(row, &text);
            out += (out.empty() ? "" : " ") + std::to_string(number.number) + ":" +
                   U8(text.Ptr(), StrLen(text.Ptr())) + (FrameIsEnabled(row) ? "" : "-");
        }
        return out;
    }
    std::string PageText() const {
        TGrowArray<wchar> text;
        CtlTextGetDecoded(Child(CTL_IMECAND_CHILD_PAGE_TEXT), &text);
        return U8(text.Ptr(), StrLen(text.Ptr()));
    }
    std::string Shown() const {
        std::string out;
        for (u32 code : {CTL_IMECAND_CHILD_NEXT, CTL_IMECAND_CHILD_PREV, CTL_IMECAND_CHILD_SCROLL,
                         CTL_IMECAND_CHILD_PAGE_TEXT}) {
            if (FrameIsShown(Child(code)))
                out += std::to_string(code) + (FrameIsEnabled(Child(code)) ? " " : "- ");
        }
        return out;
    }

    FrameId m_cand = 0;
};

TEST_F(CtlIme, RowsAreLabelledFromTheFirstLabelAndTenShowsAsZero) {
    MakeCand();
    Set(0, 9, 1, 0, 0, 9, 9);
    EXPECT_EQ(Rows(), "1:a 2:b 3:c 4:d 5:e 6:f 7:g 8:h 9:i");
    Set(0, 10, 1, 0, 0, 10, 10);
    EXPECT_EQ(Rows(), "1:a 2:b 3:c 4:d 5:e 6:f 7:g 8:h 9:i 0:j");
    // Rows past the candidates of the page stand empty and disabled.
    Set(0, 13, 1, 0, 10, 5, 3);
    EXPECT_EQ(Rows(), "1:a 2:b 3:c 4:- 5:-");
}

TEST_F(CtlIme, PagingControlsFollowTheSelectionAndTheLayout) {
    MakeCand();
    // No selection: no paging controls, rows not selectable, the page of pages.
    Set(0, 25, 1, CTL_IME_NONE, 10, 10, 10);
    EXPECT_EQ(Shown(), "14 ");
    EXPECT_EQ(PageText(), "2/3");
    EXPECT_FALSE(CtlTextSelectableIsSelectable(Row(0)));
    // A selection in a row: both page buttons, enabled where there are pages.
    Set(0, 25, 1, 12, 10, 10, 10);
    EXPECT_EQ(Shown(), "0 1 14 ");
    EXPECT_EQ(PageText(), "13/25");
    Set(0, 25, 1, 2, 0, 10, 10);
    EXPECT_EQ(Shown(), "0 1- 14 ");
    Set(0, 25, 1, 22, 20, 10, 5);
    EXPECT_EQ(Shown(), "0- 1 14 ");
    // In a column: the bar over the candidates, no page text.
    Set(1, 25, 1, 22, 20, 10, 5);
    EXPECT_EQ(Shown(), "13 ");
    const FrameId bar = Child(CTL_IMECAND_CHILD_SCROLL);
    CtlScrollRange range = {};
    CtlQueryData89(bar, &range);
    EXPECT_EQ(W(range.min) + "-" + W(range.max) + " page " + W(CtlQueryMsg87(bar)) + " pos " + W(CtlQueryMsg88(bar)),
              "0-24 page 10 pos 15");  // the position held inside the range
    // A page size of 0 counts one page a candidate rather than dividing by it.
    Set(0, 3, 1, CTL_IME_NONE, 2, 0, 0);
    EXPECT_EQ(PageText(), "3/3");
}

TEST_F(CtlIme, TheSelectedCandidateOnThePageIsHighlighted) {
    MakeCand();
    Set(0, 25, 1, 12, 10, 10, 10);
    EXPECT_TRUE(CtlTextSelectableIsSelected(Row(2)));
    Set(0, 25, 1, 13, 10, 10, 10);
    EXPECT_FALSE(CtlTextSelectableIsSelected(Row(2)));
    EXPECT_TRUE(CtlTextSelectableIsSelected(Row(3)));
    Set(0, 25, 1, 3, 0, 10, 10);  // off this page: the row of the new page
    EXPECT_FALSE(CtlTextSelectableIsSelected(Row(2)));
    EXPECT_TRUE(CtlTextSelectableIsSelected(Row(3)));
    Set(0, 25, 1, CTL_IME_NONE, 0, 10, 10);
    EXPECT_FALSE(CtlTextSelectableIsSelected(Row(3)));
}

TEST_F(CtlIme, ChoosingAndPagingGoBackToTheInputMethod) {
    MakeCand();
    Set(0, 25, 1, 12, 10, 10, 10);
    FrameNotifyParent(Row(4), CTL_TEXTSEL_NOTIFY_CHOSEN, 0, nullptr);
    EXPECT_EQ(ImeCommands(), Log({"3 0 14", "2 0 0"}));
    // The page buttons press the page keys for the input method.
    LogThrottleFlush();
    g_lines.clear();
    LogAddHandler(KeepLine);
    CtlSendMsg85(Child(CTL_IMECAND_CHILD_NEXT));
    LogThrottleFlush();
    CtlSendMsg85(Child(CTL_IMECAND_CHILD_PREV));
    LogRemoveHandler(KeepLine);
    EXPECT_EQ(g_lines, (std::vector<std::u16string>{u"not supported: OsInputPressPageDown",
                                                    u"not supported: OsInputPressPageUp"}));
    // The bar's steps and pages show a page from a position, held in range.
    Set(1, 25, 1, 12, 10, 10, 10);
    const FrameId bar = Child(CTL_IMECAND_CHILD_SCROLL);
    struct Case {
        u32 code;
        u32 param;
        const char* command;
    };
    const Case cases[] = {
        {CTL_SCROLL_NOTIFY_STEP_FORWARD, 0, "4 0 11"},
        {CTL_SCROLL_NOTIFY_STEP_BACK, 0, "4 0 9"},
        {CTL_SCROLL_NOTIFY_PAGE_FORWARD, 0, "4 0 15"},  // 19, held at 25 - 10
        {CTL_SCROLL_NOTIFY_PAGE_BACK, 0, "4 0 1"},
        {CTL_SCROLL_NOTIFY_POSITION, 7, "4 0 7"},
    };
    for (const Case& c : cases) {
        FrameNotifyParent(bar, c.code, c.param, nullptr);
        EXPECT_EQ(ImeCommands(), Log({c.command})) << c.code;
    }
}

TEST_F(CtlIme, RowsSitSideBySideOrStackedWithTheSideControlsAtTheRight) {
    MakeCand();
    FrameFromId(m_parent)->state.Change(FRAME_STATE_LAID_OUT, 0, 0);
    const FrameId window = FrameCreate(m_parent, 0, 2, &CtlImeCandProc, nullptr, nullptr);
    m_cand = window;
    Set(0, 3, 1, 0, 0, 3, 3, Strings({u"one", u"two", u"six"}));
    // Each row: a margin of 16, three characters of 5, insets 1 and 1.
    FramePoint size = FrameMeasure(window, {0, 0});
    const float buttons = FrameMeasure(Child(CTL_IMECAND_CHILD_NEXT), {0, 0}).x +
                          FrameMeasure(Child(CTL_IMECAND_CHILD_PREV), {0, 0}).x + 2;
    const float pageText = FrameMeasure(Child(CTL_IMECAND_CHILD_PAGE_TEXT), {0, 0}).x + 6;
    EXPECT_EQ(size.x, 3 * 33 + buttons + pageText);
    FramePlace(window, {0, 200}, size);
    Step(16);
    EXPECT_EQ(FrameGetFrameRect(Row(1)).left, 33);
    EXPECT_EQ(FrameGetFrameRect(Child(CTL_IMECAND_CHILD_PAGE_TEXT)).right, size.x);
    // A column is at least 60 wide and as high as its rows.
    Set(1, 3, 1, CTL_IME_NONE, 0, 3, 3, Strings({u"one", u"two", u"six"}));
    size = FrameMeasure(window, {0, 0});
    EXPECT_EQ(Num(size.x) + " " + Num(size.y), "60 36");
}

TEST_F(CtlIme, TheReadingWindowStandsAtLeastFourLinesHighInAColumn) {
    const FrameId reading = MakeControl(&CtlImeReadingProc, 0, nullptr, {100, 100, 200, 160}, &ReadingSkinProc);
    const std::u16string one = Strings({u"ka"});
    const CtlImeReadingList column = {0, 1, CTL_IME_NONE, 0, one.c_str()};
    FrameSendMessage(reading, CTL_IMEREADING_MSG_SET, &column, nullptr);
    // Four lines of 10 two apart, within insets of 3 and 2.
    FramePoint size = FrameMeasure(reading, {0, 0});
    EXPECT_EQ(Num(size.x) + " " + Num(size.y), "16 50");
    const std::u16string three = Strings({u"ka", u"kan", u"kanji"});
    const CtlImeReadingList row = {1, 3, 1, 0, three.c_str()};
    FrameSendMessage(reading, CTL_IMEREADING_MSG_SET, &row, nullptr);
    size = FrameMeasure(reading, {0, 0});
    EXPECT_EQ(Num(size.x) + " " + Num(size.y), "62 14");  // 10 + 15 + 25 + 2 gaps of 3
    EXPECT_EQ(Draws(), Log({"text ka 0 10", "text kan 13 28", "text kanji 31 56"}));
    // In a column the highlighted line is drawn over its element.
    const CtlImeReadingList highlighted = {0, 3, 1, 0, three.c_str()};
    FrameSendMessage(reading, CTL_IMEREADING_MSG_SET, &highlighted, nullptr);
    EXPECT_EQ(Only(Draws(), "element"), Log({"element 1 4 0 38 100 48"}));
}

// Placed at its size, the column's lines and highlight lie in the client,
// inside the insets of 3 and 2: the first line from the client's top.
TEST_F(CtlIme, TheReadingWindowDrawsInsideItsInsets) {
    FrameFromId(m_parent)->state.Change(FRAME_STATE_LAID_OUT, 0, 0);
    const FrameId reading = FrameCreate(m_parent, 0, 2, &CtlImeReadingProc, nullptr, nullptr);
    FrameSubclass(reading, &ReadingSkinProc, 0);
    const std::u16string three = Strings({u"ka", u"kan", u"kanji"});
    const CtlImeReadingList column = {0, 3, 1, 0, three.c_str()};
    FrameSendMessage(reading, CTL_IMEREADING_MSG_SET, &column, nullptr);
    const FramePoint size = FrameMeasure(reading, {0, 0});
    ASSERT_EQ(Num(size.x) + " " + Num(size.y), "31 50");  // a client of 25 x 46
    FramePlace(reading, {0, 0}, size);
    EXPECT_EQ(Draws(), Log({"text ka 0 25", "element 1 4 0 24 25 34", "text kan 0 25", "text kanji 0 25"}));
}

// The candidates record of the event layer: 8 header words, then the strings.
std::vector<u8> CandidatesRecord(u32 pageSize, u32 curPageSize, const std::u16string& strings) {
    const u32 header[8] = {0, 25, 1, 0, 0, pageSize, curPageSize, (u32)(strings.size() * 2)};
    std::vector<u8> bytes(sizeof(header) + strings.size() * 2);
    std::memcpy(bytes.data(), header, sizeof(header));
    std::memcpy(bytes.data() + sizeof(header), strings.data(), strings.size() * 2);
    return bytes;
}

TEST_F(CtlIme, AFocusedEditMakesTheWindowsFromTheInputMethodsRecords) {
    const FrameId edit = MakeFocused(CTL_EDIT_STYLE_ENABLE_IME);
    ImeCommands();
    std::vector<u8> record = CandidatesRecord(10, 3, Strings({u"x", u"y", u"z"}));
    EventTestDispatch(EVENT_IME_CANDIDATES_CHANGED, (u32)record.size(), record.data());
    EXPECT_EQ(FrameGetChild(edit, CTL_EDIT_CHILD_CANDIDATES), 0u);  // a change makes none
    EventTestDispatch(EVENT_IME_CANDIDATES_OPENED, (u32)record.size(), record.data());
    m_cand = FrameGetChild(edit, CTL_EDIT_CHILD_CANDIDATES);
    ASSERT_NE(m_cand, 0u);
    EXPECT_EQ(Rows(), "1:x 2:y 3:z 4:- 5:- 6:- 7:- 8:- 9:- 0:-");
    record = CandidatesRecord(2, 2, Strings({u"p", u"q"}));
    EventTestDispatch(EVENT_IME_CANDIDATES_CHANGED, (u32)record.size(), record.data());
    EXPECT_EQ(Rows(), "1:p 2:q");
    // Malformed: more than ten a page, or strings that run out of the record.
    for (const std::vector<u8>& bad : {CandidatesRecord(11, 2, Strings({u"m", u"n"})),
                                       CandidatesRecord(2, 2, std::u16string(u"mn", 2))}) {
        EventTestDispatch(EVENT_IME_CANDIDATES_CHANGED, (u32)bad.size(), bad.data());
        EXPECT_EQ(Rows(), "1:p 2:q");
    }
    EventTestDispatch(EVENT_IME_CANDIDATES_CLOSED, 0, nullptr);
    EXPECT_EQ(FrameGetChild(edit, CTL_EDIT_CHILD_CANDIDATES), 0u);

    // Reading strings: {horizontal, count, highlight, bytes}, then the strings.
    const std::u16string strings = Strings({u"ka", u"na"});
    std::vector<u8> reading(16 + strings.size() * 2);
    const u32 header[4] = {1, 2, CTL_IME_NONE, (u32)(strings.size() * 2)};
    std::memcpy(reading.data(), header, sizeof(header));
    std::memcpy(reading.data() + 16, strings.data(), strings.size() * 2);
    EventTestDispatch(EVENT_IME_READING, (u32)reading.size(), reading.data());
    EXPECT_NE(FrameGetChild(edit, CTL_EDIT_CHILD_READING), 0u);
    EventTestDispatch(EVENT_IME_READING_END, 0, nullptr);
    EXPECT_EQ(FrameGetChild(edit, CTL_EDIT_CHILD_READING), 0u);
    // Losing the focus closes the candidate list of the input method too.
    FrameSetFocus(0);
    EXPECT_EQ(ImeCommands(), Log({"2 0 0", "0 0 0"}));
}

}  // namespace
}  // namespace ctltest
