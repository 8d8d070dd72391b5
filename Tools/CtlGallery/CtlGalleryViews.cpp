// Panel bodies of the controls that hold other frames: the model view, the
// scroll view, the page control's tabs, the selectable frame list, the list,
// the drop list and the message dialog.
#include <cmath>

#include "CtlGalleryInt.h"
#include "Engine/Dialog/Dialog.h"

namespace {

using L = Ui::CLayout;

// Builds the panel bodies that show container controls, one class per panel, each reached through
// an exported procedure at the end that hands its messages to IGalleryBodyProc. On creation a body
// makes its child controls under small codes, and later finds them again by those codes instead of
// keeping their ids. Children are laid out either by a BuildLayout column or by Place, which gets
// the client size on each place message. Bodies that react to their controls do so in OnMessage: a
// child notification is matched by control code and notify code, then updates a label or the
// model's eye. Labels must therefore exist before a notification or a direct call fills them.
constexpr float PI = 3.14159265f;

// Text of a text id in a mark-up control, inside a margin; the create
// param is the text id.
class Passage : public CtlInstance {
public:
    enum : u32 { CODE_TEXT = 1 };
    static constexpr float MARGIN = 8;

    // The create param is the id itself widened to pointer size, not an address, so there is
    // nothing to keep alive or free. ScrollView and Tabs pack it with the opposite cast.
    void OnCreate(const FrameMsgCreate* create) {
        const FrameId text = FrameCreate(frameId, 0, CODE_TEXT, &CtlTextMlProc, nullptr, nullptr);
        CtlTextMlSetCoded(text, TextFromId((TextId)(unsigned_ptr)create->createParam));
    }
    void BuildLayout(L& layout) override {
        layout.BeginColumn(L::PLACE_FILL, L::PLACE_FILL, 1);
        layout.AddFrame(CODE_TEXT, L::PLACE_FILL, L::PLACE_NEAR, 1)->SetMargins({MARGIN, MARGIN, MARGIN, MARGIN});
        layout.End();
    }
};

// --- model view ---

// The lit test model in a well, turned by a slider under it.
class ModelView : public IGalleryWellBody {
public:
    // Makes IGalleryBodyProc call Place with the client size before CtlInstanceProc sees the place
    // message.
    static constexpr bool PLACES_CHILDREN = true;
    enum : u32 { CODE_VIEW = 1, CODE_TURN, CODE_TURN_LABEL };
    // The eye circles the model at this distance and height (z grows
    // downward); the slider's middle looks from the model's front right.
    static constexpr float EYE_DISTANCE = 10.4f;
    static constexpr float EYE_HEIGHT = -5.6f;
    // The direction of the eye when the slider stands at TURN_MIDDLE; Turn adds the slider's
    // offset from the middle to it.
    static constexpr float FRONT_DEGREES = -52;
    // Also half the slider's range. Its ends, 0 and 360, give -232 and 128 degrees, a full circle
    // apart, so both ends show the same view.
    static constexpr i32 TURN_MIDDLE = 180;

    void OnCreate(const FrameMsgCreate*) {
        const FrameId view = FrameCreate(frameId, 0, CODE_VIEW, &Ctl3dModelProc, nullptr, nullptr);
        // A warm light from above, behind the eye on its right, over a little cool ambient light.
        const Ctl3dModelLight light = {{40, 44, 56}, 1.0f, {-0.5f, 0.3f, 0.8f}, {255, 236, 208}, 1.0f};
        Ctl3dModelSetLight(view, &light);
        Ctl3dModelSetModel(view, u"Cube.mdl");
        const Vec3 target = {0, 0, 0};
        Ctl3dModelSetTarget(view, &target);
        IGalleryLabel(frameId, CODE_TURN_LABEL, GALLERY_TEXT_TURN, SKIN_TEXT_STYLE_BODY, GALLERY_LABEL_STYLES);
        const CtlSliderRange range = {0, 2 * TURN_MIDDLE};
        // The slider gets the address of a local, which is good only until OnCreate returns.
        const FrameId turn = IGalleryCreate(frameId, CTL_STYLE_TABSTOP, CODE_TURN, &CtlSliderProc, (void*)&range);
        CtlSendValue<CTL_SLIDER_MSG_SET_VALUE>(turn, (u32)TURN_MIDDLE);
        // Called directly, so the first eye position does not depend on whether setting the value
        // sends a notification. Turn looks the view up by its code, so the view has to be created
        // before this.
        Turn(TURN_MIDDLE);
    }
    // Rects run left, bottom, right, top, with heights counted from the bottom. In a body of 200
    // by 150 the well is {0, 30, 200, 150} and the view 2, 32, 198, 148, which leaves the well's
    // edge visible around it. The well is stored here and read by DrawWell at the next draw, so
    // both follow a resize.
    void Place(float width, float height) {
        m_well = {0, GALLERY_ROW + 6, width, height};
        IGalleryPlace(FrameGetChild(frameId, CODE_VIEW), 2, m_well.bottom + 2, width - 2, height - 2);
        IGalleryPlace(FrameGetChild(frameId, CODE_TURN_LABEL), 0, 0, 44, GALLERY_ROW);
        IGalleryPlace(FrameGetChild(frameId, CODE_TURN), 48, 1, width, GALLERY_ROW - 1);
    }
    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        // DrawWell returns true for every draw message, even one that leaves out the background
        // layer, so no draw message gets past this test and only child notifications are read as
        // FrameMsgNotify.
        if (DrawWell(hdr, msg) || hdr->msgId != FRAME_MSG_CHILD_NOTIFY)
            return;
        const auto& notify = *(const FrameMsgNotify*)msg;
        if (notify.controlId == CODE_TURN && notify.code == CTL_SLIDER_NOTIFY_CHANGED)
            Turn((i32)notify.notifyParam);
    }

private:
    // Turns a slider value into a point on a circle around the model, one degree a step. At 180
    // the angle is -52 degrees and the eye stands at about (6.4, -8.2, -5.6); at 270 it is 38
    // degrees. The height does not change with the value.
    void Turn(i32 value) {
        const float radians = (FRONT_DEGREES + (float)(value - TURN_MIDDLE)) * PI / 180;
        const Vec3 eye = {EYE_DISTANCE * std::cos(radians), EYE_DISTANCE * std::sin(radians), EYE_HEIGHT};
        Ctl3dModelSetEye(FrameGetChild(frameId, CODE_VIEW), &eye);
    }
};

// --- scroll view ---

class ScrollView : public CtlInstance {
public:
    enum : u32 { CODE_VIEW = 1 };
    static constexpr u32 LINE_STEP = 18;

    void OnCreate(const FrameMsgCreate*) {
        // The view makes its content from this record: a Passage whose create param is the id of
        // the log text. The record is a local, so the pointer passed below ends with OnCreate.
        const CtlViewContent content = {0, &IGalleryBodyProc<Passage>, (void*)(unsigned_ptr)GALLERY_TEXT_LOG};
        const FrameId view = IGalleryCreate(frameId, CTL_VIEW_STYLE_SCROLL_ON_RIGHT, CODE_VIEW, &CtlViewProc,
                                            (void*)&content);
        CtlViewSetLineStep(view, LINE_STEP);
    }
    void BuildLayout(L& layout) override {
        layout.BeginColumn(L::PLACE_FILL, L::PLACE_FILL, 1);
        layout.AddFrame(CODE_VIEW, L::PLACE_FILL, L::PLACE_FILL, 1);
        layout.End();
    }
};

// --- tabs ---

class Tabs : public CtlInstance {
public:
    enum : u32 { CODE_PAGES = 1 };

    void OnCreate(const FrameMsgCreate*) {
        const FrameId pages = IGalleryCreate(frameId, 0, CODE_PAGES, &CtlPageProc, nullptr);
        const struct {
            TextId tab, page;
        } items[] = {{GALLERY_TEXT_TAB_STATS, GALLERY_TEXT_PAGE_STATS},
                     {GALLERY_TEXT_TAB_SKILLS, GALLERY_TEXT_PAGE_SKILLS},
                     {GALLERY_TEXT_TAB_LORE, GALLERY_TEXT_PAGE_LORE}};
        // Page codes count from 1 in the order of the table: stats 1, skills 2, lore 3.
        u32 code = 1;
        for (const auto& item : items) {
            // Each page is a separate Passage, told apart by the text id in its create param; the
            // tab's caption is a text of its own.
            const CtlPageItem page = {TextFromId(item.tab), 0, code++, &IGalleryBodyProc<Passage>,
                                      (void*)(unsigned_ptr)item.page};
            CtlPageAddPage(pages, &page);
        }
    }
    void BuildLayout(L& layout) override {
        layout.BeginColumn(L::PLACE_FILL, L::PLACE_FILL, 1);
        layout.AddFrame(CODE_PAGES, L::PLACE_FILL, L::PLACE_FILL, 1);
        layout.End();
    }
};

// --- frame list ---

constexpr u32 MEMBERS = 5;
// Indexed by member, in step with the five names and five callings among the text ids. A sixth
// member needs a level here and an id in both of those runs, or the texts shift into each other.
// Sorted by ByLevel, the members appear in the order 2, 0, 1, 3, 4.
constexpr u32 LEVELS[MEMBERS] = {12, 9, 14, 7, 3};
constexpr float MEMBER_HEIGHT = 24;

// A row of the list: name, calling and level of one member of a party. The
// create param is the member's index; its level is its user data, by which
// the list sorts.
class Member : public CtlInstance {
public:
    static constexpr bool PLACES_CHILDREN = true;
    enum : u32 { CODE_NAME = 1, CODE_CALLING, CODE_LEVEL };

    void OnCreate(const FrameMsgCreate* create) {
        // The index is not checked, so it must be below MEMBERS; it picks the level, the name and
        // the calling alike.
        const u32 index = (u32)(unsigned_ptr)create->createParam;
        FrameSetUserData(frameId, LEVELS[index]);
        FrameSetMouseFlags(frameId, FRAME_MOUSE_LEFT | FRAME_MOUSE_HOVER, 0);
        IGalleryLabel(frameId, CODE_NAME, GALLERY_TEXT_MEMBER_FIRST + index, SKIN_TEXT_STYLE_BODY, GALLERY_LABEL_STYLES);
        IGalleryLabel(frameId, CODE_CALLING, GALLERY_TEXT_CALLING_FIRST + index, SKIN_TEXT_STYLE_DIM, GALLERY_LABEL_STYLES);
        const FrameId level = IGalleryLabel(frameId, CODE_LEVEL, GALLERY_TEXT_LEVEL, SKIN_TEXT_STYLE_ACCENT,
                                            GALLERY_LABEL_STYLES | CTLTEXT_STYLE_RIGHT);
        TGrowArray<wchar> text;
        // The label was made with the raw pattern, so it is replaced at once by the filled one:
        // "Lv 12" for member 0.
        CtlTextSetCoded(level, TextFormatTo(&text, GALLERY_TEXT_LEVEL, TEXT_PARAM_NUM1, LEVELS[index], TEXT_PARAM_END));
    }
    // The columns are shares of the width, with a fixed margin at the ends. In a row 300 wide the
    // name takes 12 to 132, the calling 132 to 225 and the level 225 to 290, right-aligned.
    void Place(float width, float height) {
        IGalleryPlace(FrameGetChild(frameId, CODE_NAME), 12, 0, 12 + width * 0.4f, height);
        IGalleryPlace(FrameGetChild(frameId, CODE_CALLING), 12 + width * 0.4f, 0, width * 0.75f, height);
        IGalleryPlace(FrameGetChild(frameId, CODE_LEVEL), width * 0.75f, 0, width - 10, height);
    }
    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        switch (hdr->msgId) {
            case FRAME_MSG_DRAW: {
                const auto* draw = (const FrameMsgDraw*)msg;
                // The row paints just the background layer, the one that Select and the hover
                // message invalidate.
                if (!(draw->layers & 1u))
                    break;
                // Selection wins over the pointer, and the pointer over the stripes, so a selected
                // row looks the same whether or not the pointer is on it.
                u32 state = RowIndex() % 2 ? SKIN_ROW_ALTERNATE : SKIN_ROW_PLAIN;
                if (m_selected)
                    state = SKIN_ROW_SELECTED;
                else if (FrameIsMouseOver(frameId))
                    state = SKIN_ROW_HOVER;
                SkinDrawRow(frameId, {0, 0, draw->width, draw->height}, state, 0);
                break;
            }
            case FRAME_MSG_MOUSE_HOVER:
                // The hover state is not stored; the redraw asks FrameIsMouseOver afresh.
                FrameInvalidateLayers(frameId, 1);
                break;
            case FRAME_MSG_MOUSE_DOWN:
                // A left press just tells the parent list. The row does not mark itself:
                // m_selected changes through Select, when the list sends the selected or
                // deselected message to MemberProc.
                if (((const FrameMouseEvent*)msg)->button == 0)
                    FrameNotifyParent(frameId, CTL_FRAMELIST_ITEM_NOTIFY_SELECT, 0, nullptr);
                break;
            default:
                break;
        }
    }
    void Select(bool selected) {
        m_selected = selected;
        FrameInvalidateLayers(frameId, 1);
    }

private:
    // Counts the siblings before this row, so the first gives 0 and is plain, the second 1 and is
    // striped. It is worked out at each draw because the index given at creation says nothing
    // about the place after sorting: member 2 is created third but sorts first.
    u32 RowIndex() const {
        u32 index = 0;
        const FrameId list = FrameGetParent(frameId);
        for (FrameId item = FrameEnumChild(list, FRAME_ENUM_PREV_CHILD, frameId); item;
             item = FrameEnumChild(list, FRAME_ENUM_PREV_CHILD, item))
            ++index;
        return index;
    }

    bool m_selected = false;
};

// The procedure of each list item. It answers the list's own item messages and the measure message
// itself, and leaves the rest to the common body procedure.
int MemberProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case CTL_FRAMELIST_ITEM_MSG_SELECTED:
        case CTL_FRAMELIST_ITEM_MSG_DESELECTED:
            // One call serves both messages; the comparison is true for selected and false for
            // deselected.
            CtlInstanceGet<Member>(hdr)->Select(hdr->msgId == CTL_FRAMELIST_ITEM_MSG_SELECTED);
            return 0;
        case FRAME_MSG_MEASURE: {
            // The default runs first so that the size written after it is the one that stands: all
            // the width on offer and a fixed height.
            const int result = FrameDefProc(hdr, msg, out);
            const auto& measure = *(const FrameMsgMeasure*)msg;
            *measure.out = {measure.maxWidth, MEMBER_HEIGHT};
            return result;
        }
        default:
            return IGalleryBodyProc<Member>(hdr, msg, out);
    }
}

// The highest level first.
int ByLevel(FrameId a, FrameId b) {
    // Returns 1 when a belongs behind b: level 9 against 14 gives 1, 14 against 9 gives 0. Equal
    // levels give 0 both ways round, which keeps the comparison strict.
    return FrameGetUserData(a) < FrameGetUserData(b) ? 1 : 0;
}

// The party list in a well, with a line under it naming the selected member. Items are known to
// the list by code, index + 1, and notifications bring that code back, so sorting does not disturb
// which name is shown.
class FrameList : public IGalleryWellBody {
public:
    static constexpr bool PLACES_CHILDREN = true;
    enum : u32 { CODE_LIST = 1, CODE_SELECTED };
    // Member 1 has item code 2 and level 9, so it stands third in the sorted list, behind levels
    // 14 and 12.
    static constexpr u32 FIRST_SELECTED = 1;  // the member's index; item codes are indices + 1

    void OnCreate(const FrameMsgCreate*) {
        const FrameId list = FrameCreate(frameId, 0, CODE_LIST, &CtlFrameListSelProc, nullptr, nullptr);
        CtlFrameListSetSortHandler(list, &ByLevel);
        for (u32 i = 0; i < MEMBERS; ++i)
            CtlFrameListAddItem(list, 0, i + 1, &MemberProc, (void*)(unsigned_ptr)i);
        IGalleryLabel(frameId, CODE_SELECTED, GALLERY_TEXT_SELECTED, SKIN_TEXT_STYLE_DIM, GALLERY_LABEL_STYLES);
        // The label comes before this call because nothing else here fills it: its text is set
        // when the list's selected notification reaches OnMessage and ShowSelected looks the label
        // up.
        CtlFrameListSelectItem(list, FIRST_SELECTED + 1);
    }
    void Place(float width, float height) {
        m_well = {0, GALLERY_ROW + 4, width, height};
        IGalleryPlace(FrameGetChild(frameId, CODE_LIST), 2, m_well.bottom + 2, width - 2, height - 2);
        IGalleryPlace(FrameGetChild(frameId, CODE_SELECTED), 0, 0, width, GALLERY_ROW);
    }
    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        if (DrawWell(hdr, msg) || hdr->msgId != FRAME_MSG_CHILD_NOTIFY)
            return;
        const auto& notify = *(const FrameMsgNotify*)msg;
        if (notify.controlId == CODE_LIST && notify.code == CTL_FRAMELIST_NOTIFY_SELECTED)
            ShowSelected(notify.notifyParam - 1);
    }

private:
    // Takes a member's index, not an item code. A notification with code 0 arrives here as the
    // largest u32 after the subtraction, fails the range test and leaves the line as it was.
    void ShowSelected(u32 index) {
        if (index >= MEMBERS)
            return;
        TGrowArray<wchar> name;
        TextFromIdTo(&name, GALLERY_TEXT_MEMBER_FIRST + index);
        CtlTextSetCoded(FrameGetChild(frameId, CODE_SELECTED),
                        TextFormatTo(&m_text, GALLERY_TEXT_SELECTED, TEXT_PARAM_CODED1, name.Ptr(), TEXT_PARAM_END));
    }

    TGrowArray<wchar> m_text;
};

// --- list ---

constexpr u32 GOODS = 10;
struct Goods {
    u32 quantity, price;
};
// Entry i goes with the text GALLERY_TEXT_GOODS_FIRST + i and stands in list row i + 1. The text
// ids set aside exactly ten places, so raising GOODS alone would run on into the drop list's
// texts.
constexpr Goods CARGO[GOODS] = {{40, 3}, {12, 18}, {3, 95}, {25, 4}, {8, 11},
                                {16, 6}, {5, 9},   {30, 7}, {9, 22}, {200, 1}};
constexpr u32 LIST_COLUMNS = 3;
// Shares of the list's width for the first two columns; they leave 0.28 for the price.
constexpr float LIST_WIDTHS[LIST_COLUMNS - 1] = {0.5f, 0.22f};  // the price takes the rest

CtlListItemMsg TextCell(const wchar* coded) {
    CtlListItemMsg cell = {};
    // The mask tells the list which fields are given; the others stay zero from the initialiser.
    cell.fieldMask = CtlListItem::FIELD_TEXT;
    cell.text = coded;
    return cell;
}

// A ship's cargo under a header, more rows than fit, one of them selected.
class List : public CtlInstance {
public:
    static constexpr bool PLACES_CHILDREN = true;
    enum : u32 { CODE_LIST = 1, CODE_SELECTED };
    static constexpr u32 FIRST_SELECTED = 2;  // a row; the header is row 0, the goods follow

    void OnCreate(const FrameMsgCreate*) {
        const CtlListItemMsg header[LIST_COLUMNS] = {TextCell(TextFromId(GALLERY_TEXT_CARGO)),
                                                     TextCell(TextFromId(GALLERY_TEXT_QUANTITY)),
                                                     TextCell(TextFromId(GALLERY_TEXT_PRICE))};
        const CtlListCreateParam param = {LIST_COLUMNS, LIST_WIDTHS, header};
        const FrameId list = IGalleryCreate(frameId, (u32)CTL_LIST_STYLE_HEADER | CTL_STYLE_TABSTOP, CODE_LIST,
                                            &CtlListProc, (void*)&param);
        for (u32 i = 0; i < GOODS; ++i) {
            // Each number has its own buffer because both texts are needed at once when the row is
            // sent. The buffers last to the end of the pass, beyond the send.
            TGrowArray<wchar> quantity, price;
            const CtlListItemMsg row[LIST_COLUMNS] = {
                TextCell(TextFromId(GALLERY_TEXT_GOODS_FIRST + i)),
                TextCell(TextFormatTo(&quantity, GALLERY_TEXT_NUMBER, TEXT_PARAM_NUM1, CARGO[i].quantity,
                                      TEXT_PARAM_END)),
                TextCell(TextFormatTo(&price, GALLERY_TEXT_NUMBER, TEXT_PARAM_NUM1, CARGO[i].price, TEXT_PARAM_END))};
            FrameSendMessage(list, CTL_LIST_MSG_INSERT, row, nullptr);
        }
        // Selected before the list has a size, the row would be scrolled to the top.
        CtlSendValue<CTL_LIST_MSG_SELECT>(list, FIRST_SELECTED);
        // Brings the header and first rows back into sight after the selection; row 2 is near
        // enough to the top to be seen with them.
        CtlSendValue<CTL_LIST_MSG_SCROLL_TO>(list, 0);
        IGalleryLabel(frameId, CODE_SELECTED, GALLERY_TEXT_SELECTED, SKIN_TEXT_STYLE_DIM, GALLERY_LABEL_STYLES);
        // Fills the line directly, so it is right whether or not the select message above sent a
        // notification.
        ShowSelected(FIRST_SELECTED);
    }
    void Place(float width, float height) {
        IGalleryPlace(FrameGetChild(frameId, CODE_LIST), 0, GALLERY_ROW + 4, width, height);
        IGalleryPlace(FrameGetChild(frameId, CODE_SELECTED), 0, 0, width, GALLERY_ROW);
    }
    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        if (hdr->msgId != FRAME_MSG_CHILD_NOTIFY)
            return;
        const auto& notify = *(const FrameMsgNotify*)msg;
        if (notify.controlId == CODE_LIST && notify.code == CTL_LIST_NOTIFY_SELECTION)
            ShowSelected(notify.notifyParam);
    }

private:
    // Takes a list row, where 0 is the header and 1 to GOODS are goods; other rows leave the line
    // unchanged. Row 2 names the second good, CARGO[1], hence the - 1 on the text id.
    void ShowSelected(u32 row) {
        if (row < 1 || row > GOODS)
            return;
        TGrowArray<wchar> name;
        TextFromIdTo(&name, GALLERY_TEXT_GOODS_FIRST + row - 1);
        CtlTextSetCoded(FrameGetChild(frameId, CODE_SELECTED),
                        TextFormatTo(&m_text, GALLERY_TEXT_SELECTED, TEXT_PARAM_CODED1, name.Ptr(), TEXT_PARAM_END));
    }

    TGrowArray<wchar> m_text;
};

// --- drop list ---

constexpr u32 PORTS = 5;  // the last one closed: shown, but not for the pointer to choose
// The second port. Each item's value equals its position in the list, so this number fits either
// reading.
constexpr u32 FIRST_PORT = 1;
constexpr float BOX_HEIGHT = 28;
constexpr float SAIL_TO_WIDTH = 64;

// A port to sail to; the open list hangs under the box, inside the panel.
class DropList : public CtlInstance {
public:
    static constexpr bool PLACES_CHILDREN = true;
    enum : u32 { CODE_LABEL = 1, CODE_DROP };

    void OnCreate(const FrameMsgCreate*) {
        IGalleryLabel(frameId, CODE_LABEL, GALLERY_TEXT_SAIL_TO, SKIN_TEXT_STYLE_BODY, GALLERY_LABEL_STYLES);
        const FrameId drop = IGalleryCreate(frameId, CTL_STYLE_TABSTOP, CODE_DROP, &CtlDropListProc, nullptr);
        // Stops one short of PORTS: ports 0 to 3 are added as normal items, and port 4 follows as
        // the disabled one.
        for (u32 i = 0; i + 1 < PORTS; ++i)
            CtlDropListAddItem(drop, TextFromId(GALLERY_TEXT_PORT_FIRST + i), i);
        CtlDropListAddDisabledItem(drop, TextFromId(GALLERY_TEXT_PORT_FIRST + PORTS - 1), PORTS - 1);
        CtlSendValue<CTL_DROPLIST_MSG_SELECT>(drop, FIRST_PORT);
    }
    // Puts the label and box along the top edge and gives the open list the space beneath. In a
    // panel 150 high the box runs from 122 to 150 and the list may be 120 high, which leaves a gap
    // of 2. The list height depends on the panel's, so it is set again on every place.
    void Place(float width, float height) {
        const float boxBottom = height - BOX_HEIGHT;
        IGalleryPlace(FrameGetChild(frameId, CODE_LABEL), 0, boxBottom, SAIL_TO_WIDTH, height);
        const FrameId drop = FrameGetChild(frameId, CODE_DROP);
        IGalleryPlace(drop, SAIL_TO_WIDTH, boxBottom, width, height);
        CtlDropListSetListHeight(drop, boxBottom - 2);
    }
};

// --- message dialog ---

// The message dialog in its panel. DlgMsgProc makes every message dialog a
// modal popup, which the frame system centres on the screen, dims the rest
// for and hands every key: right for the game, which waits for the answer,
// but the gallery's other panels stay in use. So this class takes those two
// styles back while the dialog's class is created, and is DlgMsgProc in all
// else, in the skin's look.
int PanelDlgMsgProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE: {
            const auto& create = *(const FrameMsgClassCreate*)msg;
            constexpr u32 TAKEN_BACK = FRAME_STYLE_MODAL | FRAME_STYLE_POPUP;
            const u32 given = *create.styles;
            // DlgMsgProc gets a copy of the message whose styles pointer leads to this local, so
            // the value originally given stays known for the merge.
            u32 styles = given;
            FrameMsgClassCreate own = create;
            own.styles = &styles;
            // Afterwards the two taken-back bits are restored to what was given and all other bits
            // are as DlgMsgProc left them. If neither was given, the class ends up with neither;
            // one that was given on purpose would be kept.
            const int result = DlgMsgProc(hdr, &own, out);
            *create.styles = (styles & ~TAKEN_BACK) | (given & TAKEN_BACK);
            return result;
        }
        case FRAME_MSG_CREATE: {
            const int result = DlgMsgProc(hdr, msg, out);
            // The skin is laid over the dialog after DlgMsgProc has handled its creation, so it
            // sits on top of the dialog's own procedure.
            FrameSubclass(hdr->frameId, &SkinDlgMsgProc, 0);
            return result;
        }
        default:
            return DlgMsgProc(hdr, msg, out);
    }
}

// The dialog's width is fixed; the answer beside it gets what is left, from 358 to the right edge.
constexpr float DIALOG_WIDTH = 350;

// The harbour master's question, kept open so that it can be answered
// again, and the last answer beside it.
class MessageDialog : public CtlInstance {
public:
    static constexpr bool PLACES_CHILDREN = true;
    enum : u32 { CODE_DIALOG = 1, CODE_ANSWER };
    static constexpr u32 STYLES = DLG_MSG_STYLE_BTN_ACCEPT | DLG_MSG_STYLE_BTN_CANCEL | DLG_MSG_STYLE_BTN_CHECK |
                                  DLG_MSG_STYLE_ICON_IMAGE1 | DLG_MSG_STYLE_KEEP_OPEN;

    void OnCreate(const FrameMsgCreate*) {
        // The dialog takes its icon from the list as it is created.
        HFrameImageList icons = SkinMakeDialogIcons();
        DlgMsgSetImageList(icons);
        // The handle made by SkinMakeDialogIcons is closed here each time a panel is created; left
        // open, it would leak one per creation.
        HandleClose(icons);
        const DlgMsgCreate create = {TextFromId(GALLERY_TEXT_HARBOUR_FEE)};
        const FrameId dialog = FrameCreate(frameId, STYLES, CODE_DIALOG, &PanelDlgMsgProc, (void*)&create, nullptr);
        // The buttons carry the same text ids that OnMessage passes to ShowPressed, so the answer
        // quotes the button's own caption. Change both together.
        FrameSendMessage(dialog, DLG_MSG_MSG_SET_ACCEPT_TEXT, TextFromId(GALLERY_TEXT_PAY), nullptr);
        FrameSendMessage(dialog, DLG_MSG_MSG_SET_CANCEL_TEXT, TextFromId(GALLERY_TEXT_REFUSE), nullptr);
        FrameSendMessage(dialog, DLG_MSG_MSG_SET_CHECK_TEXT, TextFromId(GALLERY_TEXT_ALWAYS_PAY), nullptr);
        IGalleryLabel(frameId, CODE_ANSWER, GALLERY_TEXT_NOTHING_PRESSED, SKIN_TEXT_STYLE_DIM,
                      CTLTEXT_STYLE_CENTER_H | CTLTEXT_STYLE_CENTER_V);
    }
    void Place(float width, float height) {
        IGalleryPlace(FrameGetChild(frameId, CODE_DIALOG), 0, 0, DIALOG_WIDTH, height);
        IGalleryPlace(FrameGetChild(frameId, CODE_ANSWER), DIALOG_WIDTH + 8, 0, width, height);
    }
    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        if (hdr->msgId != FRAME_MSG_CHILD_NOTIFY)
            return;
        const auto& notify = *(const FrameMsgNotify*)msg;
        if (notify.controlId != CODE_DIALOG)
            return;
        switch (notify.code) {
            case DLG_MSG_NOTIFY_ACCEPT: ShowPressed(GALLERY_TEXT_PAY); break;
            case DLG_MSG_NOTIFY_CANCEL: ShowPressed(GALLERY_TEXT_REFUSE); break;
            // The check box reports its state in the param, non-zero for ticked, and has a whole
            // text for each state, so it needs no formatting.
            case DLG_MSG_NOTIFY_CHECK:
                CtlTextSetCoded(FrameGetChild(frameId, CODE_ANSWER),
                                TextFromId(notify.notifyParam ? GALLERY_TEXT_BOX_TICKED : GALLERY_TEXT_BOX_CLEARED));
                break;
            default: break;
        }
    }

private:
    // Puts the caption into the %str1% of the "last pressed" pattern. The caption's buffer must
    // last until the formatting is done.
    void ShowPressed(TextId button) {
        TGrowArray<wchar> name;
        TextFromIdTo(&name, button);
        CtlTextSetCoded(FrameGetChild(frameId, CODE_ANSWER),
                        TextFormatTo(&m_text, GALLERY_TEXT_LAST_PRESSED, TEXT_PARAM_CODED1, name.Ptr(),
                                     TEXT_PARAM_END));
    }

    TGrowArray<wchar> m_text;
};

}  // namespace

// The body classes live in the unnamed namespace, so other source files reach them through these
// functions, whose signature fits the body field of GalleryPanel.
int GalleryModelViewProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return IGalleryBodyProc<ModelView>(hdr, msg, out);
}

// ScrollView and Tabs do not declare PLACES_CHILDREN and have no Place; the template then leaves
// the Place call out at compile time, and their BuildLayout does the work.
int GalleryScrollViewProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return IGalleryBodyProc<ScrollView>(hdr, msg, out);
}

int GalleryTabsProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return IGalleryBodyProc<Tabs>(hdr, msg, out);
}

// Serves the panel's body alone; the rows inside the list run on MemberProc.
int GalleryFrameListProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return IGalleryBodyProc<FrameList>(hdr, msg, out);
}

int GalleryListProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return IGalleryBodyProc<List>(hdr, msg, out);
}

int GalleryDropListProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return IGalleryBodyProc<DropList>(hdr, msg, out);
}

// The body around the dialog; the dialog itself runs on PanelDlgMsgProc and reports here by child
// notifications.
int GalleryMessageDialogProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return IGalleryBodyProc<MessageDialog>(hdr, msg, out);
}
