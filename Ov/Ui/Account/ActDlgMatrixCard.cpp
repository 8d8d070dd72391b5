// The matrix card challenge: the server asks for three cells of the
// player's printed security card. The card is drawn with its labels and the
// three cells marked 1 to 3; the answer is typed or entered on a keypad whose
// digits move at every layout, so that a watcher of the pointer learns
// little.
#include "Private/ActDlgLocal.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlRandom.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Gr/Gr.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"

namespace {

constexpr TextId TEXT_CARD_TITLE = 58760;
constexpr TextId TEXT_CARD_PROMPT = 58761;
constexpr TextId TEXT_OK = 31;
constexpr TextId TEXT_CLEAR = 61655;
constexpr u32 CARD_TEXT_STYLES = 256;
constexpr u32 CARD_TITLE_TEXT_STYLE = 7;
constexpr u32 KEY_STYLES = 0x40000;
constexpr u32 ANSWER_EDIT_STYLES = 0x1000100;
constexpr u32 PART_STYLES = 768;
constexpr u32 CELL_STYLES = 256;
constexpr u32 CELL_TEXT_STYLES = 0x24080;
constexpr u32 CELL_CHILD_TEXT = 0;
constexpr u32 CELL_KINDS = 3;
// Indexed by the cell's kind and read as ARGB: 0x7F0000FF is blue and 0x7F00FF00 green, both about
// half transparent.
constexpr u32 CELL_COLORS[CELL_KINDS] = {0, 0x7F0000FF, 0x7F00FF00};
constexpr u32 CELL_LINE_COLOR = 0xFF5A6274;
constexpr u32 DIGITS = 10;
constexpr float CARD_SIZE = 256, EDIT_HEIGHT = 24;
constexpr float KEY_SIZE = 32;

// --- a cell of the card ---
class ActMatrixCell : public CtlInstance {
public:
    void OnCreate(const FrameMsgCreate*) {
        FrameCreate(frameId, CELL_TEXT_STYLES, CELL_CHILD_TEXT, UiCtlTextProc, nullptr, nullptr);
    }

    void BuildLayout(Ui::CLayout& layout) override {
        using L = Ui::CLayout;
        layout.BeginColumn(L::PLACE_FILL, L::PLACE_FILL, 1);
        layout.AddFrame(CELL_CHILD_TEXT, L::PLACE_FILL, L::PLACE_FILL, 1);
        layout.End();
    }

    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        if (hdr->msgId == FRAME_MSG_DRAW)
            Draw(*(const FrameMsgDraw*)msg);
    }

    // The text child shows the character, while the backdrop is drawn by this frame; hence the
    // invalidate after the kind changes.
    void Set(u32 kind, wchar character) {
        m_kind = kind;
        m_character = character;
        const wchar text[2] = {character, 0};
        CtlTextSetLiteral(FrameGetChild(frameId, CELL_CHILD_TEXT), text);
        FrameInvalidate(frameId);
    }

    u32 m_kind = ACT_MATRIX_CELL_PLAIN;
    wchar m_character = 0;

private:
    void Quad(const FrameRect& rect, u32 argb, u32 layer) {
        // The material is made for this one quad, and its handle is closed as soon as the quad has
        // been added.
        HGrMaterial material = GrMaterialCreateColor(&argb, 0x20003E0, 0);
        FrameContentAddQuad(frameId, rect, material, {1, 1}, {0, 0}, layer, nullptr);
        HandleClose(material);
    }

    // The kind's backdrop, then the cell's ruling over the whole cell.
    void Draw(const FrameMsgDraw& draw) {
        ASSERTMSG(m_kind < CELL_KINDS, "m_type < TYPES");
        if (m_kind != ACT_MATRIX_CELL_PLAIN)
            Quad({0, 0, draw.width, draw.height}, CELL_COLORS[m_kind], 0);
        // Each cell draws just two of its edges, one unit thick; inside the grid the neighbouring
        // cells supply the other two. Layer 1 keeps the lines apart from the backdrop on layer 0.
        Quad({0, 0, draw.width, 1}, CELL_LINE_COLOR, 1);
        Quad({draw.width - 1, 0, draw.width, draw.height}, CELL_LINE_COLOR, 1);
    }
};

int CellProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case ACT_MATRIX_CELL_MSG_LABEL:
        case ACT_MATRIX_CELL_MSG_CHALLENGED:
            // For both setting messages the msg pointer is the character itself, not an address,
            // matching what SetCell sends.
            CtlInstanceGet<ActMatrixCell>(hdr)->Set(
                hdr->msgId == ACT_MATRIX_CELL_MSG_LABEL ? ACT_MATRIX_CELL_LABEL : ACT_MATRIX_CELL_CHALLENGED,
                (wchar)(unsigned_ptr)msg);
            return 1;
        case ACT_MATRIX_CELL_MSG_GET: {
            const ActMatrixCell* cell = CtlInstanceGet<ActMatrixCell>(hdr);
            *(ActMatrixCellState*)out = {cell->m_kind, cell->m_character};
            return 1;
        }
        default:
            return CtlInstanceProc<ActMatrixCell>(hdr, msg, out);
    }
}

// Cells are children numbered row by row, so the child id is row times the grid lines plus column:
// with 10 lines, row 4 and column 5 give child 45. Row 0 and column 0 hold the labels.
void SetCell(FrameId card, u32 row, u32 column, u32 msgId, wchar character) {
    ASSERTMSG(row < ACT_MATRIX_GRID_LINES, "row < MATRIX_ROW_COUNT");
    ASSERTMSG(column < ACT_MATRIX_GRID_LINES, "column < MATRIX_COLUMN_COUNT");
    FrameSendMessage(FrameGetChild(card, row * ACT_MATRIX_GRID_LINES + column), msgId,
                     (const void*)(unsigned_ptr)character, nullptr);
}

// --- the card: 10 x 10 cells from the top left, row by row ---
class ActMatrixCard : public CtlInstance {
public:
    static constexpr bool PLACES_CHILDREN = true;

    void OnCreate(const FrameMsgCreate* create) {
        ASSERTMSG(create && create->createParam, "msg.createParam");
        const auto& challenge = *(const ActMatrixChallenge*)create->createParam;
        const u32 lines = ACT_MATRIX_GRID_LINES;
        // All cells must exist before the loops below, which address them by child id.
        for (u32 i = 0; i < lines * lines; ++i)
            FrameCreate(frameId, CELL_STYLES, i, CellProc, nullptr, nullptr);
        for (u32 i = 1; i < lines; ++i) {
            SetCell(frameId, i, 0, ACT_MATRIX_CELL_MSG_LABEL, (wchar)(u'1' + i - 1));
            SetCell(frameId, 0, i, ACT_MATRIX_CELL_MSG_LABEL, (wchar)(u'A' + i - 1));
        }
        for (u32 j = 0; j < arrsize(challenge.cells); ++j) {
            const u32 index = challenge.cells[j];
            ASSERTMSG(index < ACT_MATRIX_CELLS, "index < MATRIX_CELLS");
            // The index counts the 9 by 9 inner cells, and the added 1 steps over the labels.
            // Index 31 gives row 31 / 9 + 1 = 4 and column 31 % 9 + 1 = 5, the cell labelled E4.
            // The mark is the position in the challenge, which is the order of the answer.
            SetCell(frameId, index / 9 + 1, index % 9 + 1, ACT_MATRIX_CELL_MSG_CHALLENGED, (wchar)(u'1' + j));
        }
    }

    void Place(const FrameMsgPlace& place) {
        const u32 lines = ACT_MATRIX_GRID_LINES;
        const float w = place.clientWidth / lines, h = place.clientHeight / lines;
        for (u32 i = 0; i < lines * lines; ++i) {
            const u32 row = i / lines, column = i % lines;
            // Frame positions grow upward, so row 0 gets the highest y. With a height of 256 each
            // row is 25.6 high: row 0 lies at 230.4 and row 9 at 0.
            FramePlace(FrameGetChild(frameId, i), {column * w, place.clientHeight - (row + 1) * h}, {w, h});
        }
    }
};

// --- the keypad ---
class ActMatrixKeypad : public CtlInstance {
public:
    static constexpr bool PLACES_CHILDREN = true;

    void OnCreate(const FrameMsgCreate*) {
        for (u32 digit = 0; digit < DIGITS; ++digit) {
            const wchar caption[2] = {(wchar)(u'0' + digit), 0};
            // The child id is the digit itself, so a press can be reported from the id alone,
            // wherever the button currently lies.
            const FrameId key = FrameCreate(frameId, KEY_STYLES, digit, UiCtlBtnProc, nullptr, nullptr);
            CtlBtnSetLiteral(key, caption);
        }
        ActButton(frameId, KEY_STYLES, ACT_MATRIX_KEY_CLEAR, TextFromId(TEXT_CLEAR), nullptr);
    }

    void Measure(const FrameMsgMeasure& measure) {
        const float font = FrameGetFontHeight(frameId);
        // Three 32-unit keys and two gaps of half the font height across, four keys and three gaps
        // down. A font height of 16 gives 96 + 16 = 112 by 128 + 24 = 152.
        if (measure.out)
            *measure.out = {font + 96, 1.5f * font + 128};
    }

    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void* out) {
        switch (hdr->msgId) {
            case FRAME_MSG_CHILD_NOTIFY: {
                const auto& notify = *(const FrameMsgNotify*)msg;
                // Other button notifications are ignored, so only a completed press counts as
                // input.
                if (notify.code != CTL_BTN_NOTIFY_ACTIVATED)
                    break;
                if (notify.controlId < DIGITS)
                    FrameNotifyParent(frameId, ACT_MATRIX_KEYPAD_NOTIFY_DIGIT, notify.controlId, nullptr);
                else if (notify.controlId == ACT_MATRIX_KEY_CLEAR)
                    FrameNotifyParent(frameId, ACT_MATRIX_KEYPAD_NOTIFY_CLEAR, 0, nullptr);
                break;
            }
            default:
                break;
        }
    }

    // A new order at every layout: entry i swaps with one of the first nine.
    void Place() {
        // slots[digit] is the position of that digit. The array starts as 0 to 9 and is only ever
        // changed by swaps, so no two digits can share a position.
        u32 slots[DIGITS];
        for (u32 i = 0; i < DIGITS; ++i)
            slots[i] = i;
        for (u32 i = 0; i < DIGITS; ++i) {
            const u32 other = RandomRange(0, DIGITS - 1);
            const u32 swap = slots[i];
            slots[i] = slots[other];
            slots[other] = swap;
        }
        const FrameRect client = FrameGetClientRect(frameId);
        const float top = client.top - client.bottom;
        // The distance from one key to the next: the key plus a gap of half the font height, the
        // same gap that Measure counts.
        const float cell = KEY_SIZE + FrameGetFontHeight(frameId) / 2;
        for (u32 digit = 0; digit < DIGITS; ++digit) {
            const u32 slot = slots[digit];
            // Positions run three to a row from the top. With a font height of 16 the step is 40,
            // so slot 7 is column 1 of row 2, at x 40 and y top - 120.
            const float x = (slot % 3) * cell, y = top - (slot / 3 + 1) * cell;
            FramePlace(FrameGetChild(frameId, digit), {x, y}, {KEY_SIZE, KEY_SIZE});
        }
        // Slot 9 takes the first column of the fourth row, and the clear button covers the other
        // two. It does not take part in the shuffle.
        FramePlace(FrameGetChild(frameId, ACT_MATRIX_KEY_CLEAR), {cell, top - 4 * cell}, {KEY_SIZE + cell, KEY_SIZE});
    }
};

// --- the dialog ---
class ActDlgMatrixCard : public ActDialog {
public:
    void OnCreate(const FrameMsgCreate* create) {
        ASSERTMSG(create && create->createParam, "msg.createParam");
        // The dialog does not read the challenge itself; the create parameter goes on to the card,
        // which requires it to be non-null.
        FrameCreate(frameId, PART_STYLES, ACT_MATRIX_CHILD_CARD, ActMatrixCardProc, create->createParam, nullptr);
        const FrameId title =
            ActText(frameId, CARD_TEXT_STYLES, ACT_MATRIX_CHILD_TITLE, TextFromId(TEXT_CARD_TITLE), nullptr);
        FrameSetTextStyle(title, CARD_TITLE_TEXT_STYLE);
        // Starts disabled because the field is empty; UpdateOk takes over from there.
        FrameEnable(ActButton(frameId, ACT_BUTTON_STYLES, ACT_MATRIX_CHILD_OK, TextFromId(TEXT_OK), nullptr), false);
        ActButton(frameId, ACT_BUTTON_STYLES, ACT_MATRIX_CHILD_CANCEL, TextFromId(ACT_TEXT_CANCEL), nullptr);
        ActText(frameId, CARD_TEXT_STYLES, ACT_MATRIX_CHILD_PROMPT, TextFromId(TEXT_CARD_PROMPT), nullptr);
        ActEdit(frameId, ANSWER_EDIT_STYLES, ACT_MATRIX_CHILD_EDIT, ACT_MATRIX_ANSWER_CHARS, nullptr);
        FrameCreate(frameId, PART_STYLES, ACT_MATRIX_CHILD_KEYPAD, ActMatrixKeypadProc, nullptr, nullptr);
    }

    void BuildLayout(Ui::CLayout& layout) override {
        using L = Ui::CLayout;
        layout.BeginColumn(L::PLACE_FILL, L::PLACE_FILL, 1);
        layout.AddFrame(ACT_MATRIX_CHILD_TITLE, L::PLACE_FILL, L::PLACE_NEAR, 1);
        layout.AddSpace(ACT_ROW_SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
        // The row holds the card at a fixed size on the left and a column with prompt, field and
        // keypad on the right. The two End calls after the keypad close that column and then the
        // row, so the buttons fall below both.
        layout.BeginRow(L::PLACE_FILL, L::PLACE_NEAR, 1);
        layout.AddFrame(ACT_MATRIX_CHILD_CARD, L::PLACE_NEAR, L::PLACE_NEAR, 1)
            ->SetDims({CARD_SIZE, CARD_SIZE}, L::SizeNode::DIMS_TYPE_FIXED);
        layout.AddSpace(ACT_ROW_SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
        layout.BeginColumn(L::PLACE_FILL, L::PLACE_FILL, 1);
        layout.AddFrame(ACT_MATRIX_CHILD_PROMPT, L::PLACE_FILL, L::PLACE_NEAR, 1);
        layout.AddSpace(ACT_ROW_SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
        layout.AddFrame(ACT_MATRIX_CHILD_EDIT, L::PLACE_FILL, L::PLACE_NEAR, 1)
            ->SetDims({0, EDIT_HEIGHT}, L::SizeNode::DIMS_TYPE_MIN);
        layout.AddSpace(ACT_ROW_SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
        layout.AddFrame(ACT_MATRIX_CHILD_KEYPAD, L::PLACE_NEAR, L::PLACE_NEAR, 1);
        layout.End();
        layout.End();
        ActLayoutButtons(layout, ACT_MATRIX_CHILD_OK, ACT_MATRIX_CHILD_CANCEL);
        layout.End();
    }

private:
    FrameId Edit() const { return FrameGetChild(frameId, ACT_MATRIX_CHILD_EDIT); }

    void UpdateOk() { FrameEnable(FrameGetChild(frameId, ACT_MATRIX_CHILD_OK), CtlEditGetTextLength(Edit()) != 0); }

    void OnChildNotify(const FrameMsgNotify& notify) override {
        switch (notify.controlId) {
            case ACT_MATRIX_CHILD_KEYPAD:
                // The parameter is checked because AppendDigit turns it straight into a character.
                if (notify.code == ACT_MATRIX_KEYPAD_NOTIFY_DIGIT && notify.notifyParam < DIGITS) {
                    AppendDigit(notify.notifyParam);
                } else if (notify.code == ACT_MATRIX_KEYPAD_NOTIFY_CLEAR) {
                    CtlEditSetText(Edit(), u"");
                    // Called directly after the text is set from code, so the OK button does not
                    // depend on the edit field reporting that change.
                    UpdateOk();
                }
                break;
            case ACT_MATRIX_CHILD_EDIT:
                if (notify.code == CTL_EDIT_NOTIFY_CHANGED)
                    UpdateOk();
                break;
            case ACT_MATRIX_CHILD_OK:
                if (notify.code == CTL_BTN_NOTIFY_ACTIVATED)
                    Answer();
                break;
            case ACT_MATRIX_CHILD_CANCEL:
                if (notify.code == CTL_BTN_NOTIFY_ACTIVATED)
                    FrameNotifyParent(frameId, ACT_MATRIX_NOTIFY_CANCEL, 0, nullptr);
                break;
            default:
                break;
        }
    }

    // Reads the field back, adds the digit at the end and writes the whole text again, so typed
    // and clicked input can be mixed.
    void AppendDigit(u32 digit) {
        wchar text[ACT_MATRIX_ANSWER_CHARS + 1];
        CtlEditGetText(Edit(), arrsize(text), text);
        const u32 chars = StrLen(text);
        // The length limit leaves room for the digit and the terminator. Once the text has
        // ACT_MATRIX_ANSWER_CHARS - 1 characters, further digits from the keypad are dropped
        // without notice.
        if (chars <= ACT_MATRIX_ANSWER_CHARS - 2) {
            text[chars] = (wchar)(u'0' + digit);
            text[chars + 1] = 0;
            CtlEditSetText(Edit(), text);
        }
        UpdateOk();
    }

    // The answer leaves the field before the parent is told, so a second press finds it empty and
    // OK disabled.
    void Answer() {
        wchar text[ACT_MATRIX_ANSWER_CHARS + 1];
        CtlEditGetText(Edit(), arrsize(text), text);
        CtlEditSetText(Edit(), u"");
        UpdateOk();
        // The parent gets a pointer to this local buffer and must use or copy the text during the
        // call, since it is wiped right after. Nothing past this point touches the dialog's frame.
        FrameNotifyParent(frameId, ACT_MATRIX_NOTIFY_ANSWER, 0, text);
        OsSecureZeroMemory(text, sizeof(text));
    }
};

}  // namespace

int ActMatrixCardProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Its size is the dialog's to give.
    if (hdr->msgId == FRAME_MSG_MEASURE)
        return FrameDefProc(hdr, msg, out);
    // Placement runs here first, because it needs the typed message; the message then still goes
    // through the general dispatch.
    if (hdr->msgId == FRAME_MSG_PLACE)
        CtlInstanceGet<ActMatrixCard>(hdr)->Place(*(const FrameMsgPlace*)msg);
    return CtlInstanceProc<ActMatrixCard>(hdr, msg, out);
}

int ActMatrixKeypadProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Unlike the card, whose size the dialog fixes, the keypad works out its own from the font, so
    // this message is answered here and goes no further.
    if (hdr->msgId == FRAME_MSG_MEASURE) {
        CtlInstanceGet<ActMatrixKeypad>(hdr)->Measure(*(const FrameMsgMeasure*)msg);
        return 1;
    }
    // Every placement message shuffles the digits anew, so anything that causes a layout also
    // moves the keys.
    if (hdr->msgId == FRAME_MSG_PLACE)
        CtlInstanceGet<ActMatrixKeypad>(hdr)->Place();
    return CtlInstanceProc<ActMatrixKeypad>(hdr, msg, out);
}

int ActDlgMatrixCardProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return CtlInstanceProc<ActDlgMatrixCard>(hdr, msg, out);
}
