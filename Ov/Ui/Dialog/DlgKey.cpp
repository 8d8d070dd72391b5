// The key binding page of the options dialog: every key action, the keys
// bound to the chosen one, and a capture box to bind another key, with
// unbind, restore-defaults and undo-since-opening. Each change is saved at
// once as the key-binding preference, which also hands it to the frame
// system's key handling.
#include <algorithm>
#include <cstring>

#include "Engine/Controls/Controls.h"
#include "Ov/Const/Const.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "DlgLocal.h"

// Edits a working table, s_keys, indexed by key. An entry holds the code of the key's action, or
// the key's own number when it is unbound. The capture box reports a key to the page, the action
// list sets s_action, and Bind or Unbind combines the two in the table. Edits end in Changed,
// which refreshes the buttons and saves the whole table. The state is static and loaded when the
// page is created, so one page can exist at a time.
static_assert(CONST_KEY_ACTION_FIRST == CONST_KEY_FIRST);
// Action codes fill the range from CONST_KEY_FIRST up to CONST_KEY_TERM without a gap. The loop
// that lists the actions and the check in ChooseAction rely on this.
static_assert(CONST_KEY_ACTION_FIRST + CONST_KEY_ACTIONS == CONST_KEY_TERM);

namespace {

constexpr u32 KEY_BINDINGS = CONST_KEY_BINDINGS;
constexpr TextId TEXT_CAPTURED = 164;  // what the key does now: %str1%
constexpr TextId TEXT_UNBOUND = 165;
constexpr TextId TEXT_ACTIONS = 167;
constexpr TextId TEXT_CAPTURE = 168;
constexpr TextId TEXT_KEYS = 169;
constexpr TextId TEXT_BIND = 20;
constexpr TextId TEXT_UNBIND = 21;
constexpr TextId TEXT_KEY_PAGE_HEADER = 38703;
constexpr TextId TEXT_RESTORE = 41930;

constexpr u32 WRAPPED_TEXT_STYLES = 0x40100;
constexpr u32 ACTIONS_VIEW_STYLES = CTL_VIEW_STYLE_SCROLL_ON_RIGHT;
constexpr u32 ACTION_ITEM_STYLES = CTL_TEXTSEL_STYLE_LINE;
constexpr u32 CAPTURE_STYLES = FRAME_STYLE_RELAYOUT_PARENT;
constexpr u32 BIND_STYLES = 0x444102;
constexpr u32 UNBIND_STYLES = 0x440102;
constexpr u32 RESTORE_STYLES = 0x440100;
constexpr u32 UNDO_STYLES = 0x440102;  // nothing to undo at first

constexpr float RIGHT_COLUMN_MIN_WIDTH = 162;
constexpr float COLUMN_BUTTON_MIN_WIDTH = 130;
constexpr float CAPTURED_MIN_LINES = 2.5f;
constexpr float DESCRIPTION_MIN_LINES = 4.5f;

// The capture box's keys.
constexpr u32 KEY_ESCAPE = 9, KEY_BACKSPACE = 18, KEY_ENTER = 20, KEY_TAB = 22;
// CaptureKey refuses this code and everything above it.
constexpr u32 KEY_UNKNOWN = 116;
constexpr u32 KEY_F1 = 32, KEY_F12 = 43;

// One page at a time: the tables live beside it.
u32 s_keys[KEY_BINDINGS];
// The table as it was when the page was created. Undo copies it back, and UpdateControls compares
// with it to decide whether Undo applies.
u32 s_keysAtOpen[KEY_BINDINGS];
// The key shown in the capture box, or DLG_KEY_NONE while there is none to bind.
u32 s_currKey = DLG_KEY_NONE;
u32 s_action;  // the chosen action, 0 before the first choice
u32 s_pageInstance;

// The list is the page inside the scroll view, not a direct child, so the view has to be asked for
// it.
FrameId ActionList(FrameId page) {
    FrameId list = 0;
    FrameSendMessage(FrameGetChild(page, DLG_KEY_CHILD_ACTIONS), CTL_VIEW_MSG_GET_PAGE, nullptr, &list);
    return list;
}

bool DiffersFrom(const u32* table) {
    // Compares the whole array, so the table passed in must have KEY_BINDINGS entries.
    return std::memcmp(s_keys, table, sizeof(s_keys)) != 0;
}

FrameId Button(FrameId page, u32 code, u32 styles, TextId text) {
    const FrameId button = FrameCreate(page, styles, code, UiCtlBtnProc, nullptr, nullptr);
    CtlBtnSetText(button, TextFromId(text));
    return button;
}

// What the captured key does now. A stored table may hold a code that names
// nothing (it came from a preference blob): such a key does nothing.
CodedString CapturedText(u32 key) {
    if (key == DLG_KEY_NONE)
        return TextFromId(CONST_TEXT_ID_EMPTY);
    const u32 code = s_keys[key];
    // An entry equal to its own index means unbound. The check for a name comes before
    // ConstKeyGetName, so a code that names nothing is shown as unbound as well.
    const CodedString what = code == key || !ConstKeyIsNamed(code) ? TextFromId(TEXT_UNBOUND) : ConstKeyGetName(code);
    return TextFormat(TEXT_CAPTURED, TEXT_PARAM_CODED1, what, TEXT_PARAM_END);
}

void UpdateControls(FrameId page, u32 key, bool changed) {
    s_currKey = key;
    // Restore and Undo depend only on the table, so they are skipped when just the captured key or
    // the chosen action has changed.
    if (changed) {
        FrameEnable(FrameGetChild(page, DLG_KEY_CHILD_RESTORE), DiffersFrom(ConstKeyGetDefaultBindings()));
        FrameEnable(FrameGetChild(page, DLG_KEY_CHILD_UNDO), DiffersFrom(s_keysAtOpen));
    }
    // DLG_KEY_NONE is ruled out before s_keys is indexed. Refusing a key that already has the
    // chosen action also keeps Bind from adding a second row for it.
    FrameEnable(FrameGetChild(page, DLG_KEY_CHILD_BIND), key != DLG_KEY_NONE && s_action && s_keys[key] != s_action);
    CtlTextSetCoded(FrameGetChild(page, DLG_KEY_CHILD_CAPTURED), CapturedText(key));
}

void AddKeyRow(FrameId list, u32 key) {
    CtlListItemMsg row = {};
    row.fieldMask = CtlListItem::FIELD_PARAM | CtlListItem::FIELD_TEXT;
    // The row carries its key number, so Unbind can find the table entry whatever the row's
    // position in the list.
    row.param = key;
    row.text = ConstKeyGetName(key);
    CtlSendData<CTL_LIST_MSG_INSERT>(list, &row);
}

void FillKeys(FrameId page) {
    ASSERTMSG(s_action, "actionSelected");
    // Clearing the list leaves no row selected, so there is nothing to unbind.
    FrameEnable(FrameGetChild(page, DLG_KEY_CHILD_UNBIND), false);
    const FrameId list = FrameGetChild(page, DLG_KEY_CHILD_KEYS);
    CtlSendMsg<CTL_LIST_MSG_CLEAR>(list);
    // A key has one action but an action may have several keys, so the whole table is searched.
    for (u32 key = 0; key < KEY_BINDINGS; ++key)
        if (s_keys[key] == s_action)
            AddKeyRow(list, key);
}

void ChooseAction(FrameId page, u32 action) {
    // The subtraction is unsigned, so a code below CONST_KEY_FIRST wraps to a huge number and one
    // comparison rejects both ends. If the range were 10 to 14, 9 would become 4294967295 and 14
    // would become 4, and both would fail.
    if (action - CONST_KEY_FIRST >= CONST_KEY_TERM - CONST_KEY_FIRST)
        return;
    // Set first, because FillKeys and UpdateControls both read it.
    s_action = action;
    CtlTextSetCoded(FrameGetChild(page, DLG_KEY_CHILD_DESCRIPTION), ConstKeyGetActionLabel(action));
    FillKeys(page);
    UpdateControls(page, s_currKey, false);
}

// Bind, unbind, restore and undo: the controls follow the table, and the
// table is saved.
void Changed(FrameId page) {
    UpdateControls(page, s_currKey, true);
    // The full table is saved after each edit, so there is no separate apply step and Undo has to
    // save again.
    PrefSetKeyBindings(KEY_BINDINGS, s_keys);
}

// The box shows a key from its capture on, while the key's name may still be
// decoding, until it is emptied.
bool BoxShowsKey(FrameId box) {
    // The user data is the key plus one, which lets key 0 be told apart from an empty box.
    return FrameGetUserData(box) != 0;
}

void EmptyBox(FrameId box) {
    // A name still being decoded would fill the box again.
    FrameCancelTextDecodes(box);
    FrameSetUserData(box, 0);
    CtlEditSetText(box, u"");
}

void Bind(FrameId page) {
    ASSERTMSG(s_currKey < std::size(s_keys), "s_currKey < arrsize(s_keys)");
    ASSERTMSG(s_action, "actionSelected");
    // This replaces any action the key had before, so binding a key takes it away from its former
    // action.
    s_keys[s_currKey] = s_action;
    AddKeyRow(FrameGetChild(page, DLG_KEY_CHILD_KEYS), s_currKey);
    // EmptyBox does not notify the page, so s_currKey is cleared by hand on the next line. That
    // must come before Changed, which passes s_currKey on and so disables Bind.
    EmptyBox(FrameGetChild(page, DLG_KEY_CHILD_CAPTURE));
    s_currKey = DLG_KEY_NONE;
    Changed(page);
}

void Unbind(FrameId page) {
    const FrameId list = FrameGetChild(page, DLG_KEY_CHILD_KEYS);
    CtlListItemMsg item = {};
    item.fieldMask = CtlListItem::FIELD_PARAM;
    // The selection gives the row's index, and the query below uses that index to fill in param
    // with the row's key.
    item.index = CtlQueryMsg<CTL_LIST_MSG_GET_SELECTION>(list);
    ASSERTMSG(item.index != CTL_LIST_INDEX_NULL, "item.index != CTL_LIST_INDEX_NULL");
    CtlQueryData<CTL_LIST_MSG_GET_ITEM>(list, &item);
    ASSERTMSG(item.param < std::size(s_keys), "(unsigned)item.param < arrsize(s_keys)");
    // A key's own number marks it as unbound, and CapturedText reads it that way.
    s_keys[item.param] = item.param;
    CtlSendValue<CTL_LIST_MSG_REMOVE>(list, item.index);
    Changed(page);
}

void Reset(FrameId page, const u32* table) {
    // Used for both Restore and Undo. The table must not be s_keys itself, because memcpy needs
    // separate memory.
    std::memcpy(s_keys, table, sizeof(s_keys));
    FillKeys(page);
    // The captured key stays in the box, so its text is refreshed too: it may do something else
    // under the new table.
    Changed(page);
}

void OnPageCreate(FrameId page) {
    ASSERTMSG(!s_pageInstance++, "!s_pageInstance++");
    // These statics outlive the page, so a choice left from an earlier opening has to be cleared.
    s_currKey = DLG_KEY_NONE;
    s_action = 0;
    // The table must be loaded before ChooseAction below, which fills the key list from it.
    std::memcpy(s_keys, PrefGetKeyBindings(), sizeof(s_keys));
    std::memcpy(s_keysAtOpen, s_keys, sizeof(s_keys));

    FrameSetTextStyle(DlgText(page, DLG_KEY_CHILD_HEADER, 0, TextFromId(TEXT_KEY_PAGE_HEADER)), DLG_HEADER_TEXT_STYLE);
    DlgText(page, DLG_KEY_CHILD_ACTIONS_LABEL, 0, TextFromId(TEXT_ACTIONS), DLG_LABEL_COLOR);
    const CtlViewContent content = {0, &CtlFrameListSelProc, nullptr};
    FrameCreate(page, ACTIONS_VIEW_STYLES, DLG_KEY_CHILD_ACTIONS, UiCtlScrollViewProc, (void*)&content, nullptr);
    const FrameId actions = ActionList(page);
    for (u32 action = CONST_KEY_FIRST; action < CONST_KEY_TERM; ++action)
        CtlFrameListAddItem(actions, ACTION_ITEM_STYLES, action, CtlTextSelectableProc, (void*)ConstKeyGetName(action));
    // Names may still be decoding at this point. OnNotify sorts each item again when its name
    // arrives.
    CtlFrameListSetSortHandler(actions, &CtlTextSelectableCompare);
    DlgText(page, DLG_KEY_CHILD_DESCRIPTION, WRAPPED_TEXT_STYLES, TextFromId(CONST_TEXT_ID_EMPTY));
    FrameCreate(page, CAPTURE_STYLES, DLG_KEY_CHILD_CAPTURE, DlgKeyCaptureProc, nullptr, nullptr);
    DlgText(page, DLG_KEY_CHILD_CAPTURE_LABEL, 0, TextFromId(TEXT_CAPTURE), DLG_LABEL_COLOR);
    DlgText(page, DLG_KEY_CHILD_CAPTURED, WRAPPED_TEXT_STYLES, TextFromId(CONST_TEXT_ID_EMPTY), DLG_LABEL_COLOR);
    DlgText(page, DLG_KEY_CHILD_KEYS_LABEL, 0, TextFromId(TEXT_KEYS), DLG_LABEL_COLOR);
    FrameCreate(page, 0, DLG_KEY_CHILD_KEYS, UiCtlListProc, nullptr, nullptr);
    Button(page, DLG_KEY_CHILD_BIND, BIND_STYLES, TEXT_BIND);
    Button(page, DLG_KEY_CHILD_UNBIND, UNBIND_STYLES, TEXT_UNBIND);
    Button(page, DLG_KEY_CHILD_RESTORE, RESTORE_STYLES, TEXT_RESTORE);
    Button(page, DLG_KEY_CHILD_UNDO, UNDO_STYLES, DLG_TEXT_UNDO);

    CtlFrameListSelectItem(actions, CONST_KEY_FIRST);
    // Called directly, so the page is filled whether or not the selection sends a notification.
    // Running it twice gives the same result.
    ChooseAction(page, CONST_KEY_FIRST);
    // ChooseAction leaves Restore alone because it reports no table change, so its first state is
    // set here.
    FrameEnable(FrameGetChild(page, DLG_KEY_CHILD_RESTORE), DiffersFrom(ConstKeyGetDefaultBindings()));
}

bool IsText(u32 code) {
    for (const u32 text : {DLG_KEY_CHILD_HEADER, DLG_KEY_CHILD_ACTIONS_LABEL, DLG_KEY_CHILD_DESCRIPTION,
                           DLG_KEY_CHILD_CAPTURE_LABEL, DLG_KEY_CHILD_CAPTURED, DLG_KEY_CHILD_KEYS_LABEL})
        if (code == text)
            return true;
    return false;
}

void OnNotify(FrameId page, const FrameMsgNotify& notify) {
    // A text whose string file came after the page was laid out takes its room now.
    if (notify.code == CTL_TEXT_NOTIFY_DECODED && IsText(notify.controlId))
        FrameInvalidateLayout(page);
    switch (notify.controlId) {
        case DLG_KEY_CHILD_ACTIONS:
            if (notify.code == CTL_FRAMELIST_NOTIFY_SELECTED) {
                ChooseAction(page, notify.notifyParam);
            } else if (notify.code == CTL_FRAMELIST_NOTIFY_ITEM && notify.notifyData) {
                // A name decoded: the item takes its place in the order.
                const auto& item = *(const CtlFrameListItemNotify*)notify.notifyData;
                if (item.code == CTL_TEXTSEL_NOTIFY_DECODED)
                    CtlFrameListSortItem(ActionList(page), item.itemCode);
            }
            break;
        case DLG_KEY_CHILD_KEYS:
            if (notify.code == CTL_LIST_NOTIFY_SELECTION)
                FrameEnable(FrameGetChild(page, DLG_KEY_CHILD_UNBIND), notify.notifyParam != CTL_LIST_INDEX_NULL);
            break;
        case DLG_KEY_CHILD_CAPTURE:
            // A number outside the table becomes DLG_KEY_NONE, so UpdateControls never indexes
            // past the end of s_keys.
            if (notify.code == DLG_KEY_NOTIFY_CAPTURED)
                UpdateControls(page, notify.notifyParam < KEY_BINDINGS ? notify.notifyParam : DLG_KEY_NONE, false);
            break;
        case DLG_KEY_CHILD_BIND:
            if (notify.code == CTL_BTN_NOTIFY_ACTIVATED)
                Bind(page);
            break;
        case DLG_KEY_CHILD_UNBIND:
            if (notify.code == CTL_BTN_NOTIFY_ACTIVATED)
                Unbind(page);
            break;
        case DLG_KEY_CHILD_RESTORE:
            if (notify.code == CTL_BTN_NOTIFY_ACTIVATED)
                Reset(page, ConstKeyGetDefaultBindings());
            break;
        case DLG_KEY_CHILD_UNDO:
            if (notify.code == CTL_BTN_NOTIFY_ACTIVATED)
                Reset(page, s_keysAtOpen);
            break;
        default:
            break;
    }
}

// Places frame at its measured height (at least minHeight) above *bottom,
// width w from x, and raises *bottom past it.
void PlaceUp(FrameId frame, float x, float w, float* bottom, float minHeight = 0) {
    // The area's y grows upward, so the frame sits on *bottom and the next one goes above it.
    const float h = std::max(FrameMeasure(frame, {w, 0}).y, minHeight);
    FramePlace(frame, {x, *bottom}, {w, h});
    *bottom += h;
}

void PlaceButtonUp(FrameId button, float x, float w, float* bottom) {
    const FramePoint size = FrameMeasure(button, {w, 0});
    // In a column 162 wide, a button that measures 90 becomes 130 wide and starts 16 in. A column
    // under 130 limits the button to its own width.
    const float width = std::min(w, std::max(size.x, COLUMN_BUTTON_MIN_WIDTH));
    FramePlace(button, {x + (w - width) / 2, *bottom}, {width, size.y});
    *bottom += size.y;
}

void OnPlace(FrameId page, float w, float h) {
    if (w <= 0 || h <= 0)
        return;
    const float f = FrameGetFontHeight(page);
    DlgStack whole(0, w, h, true);
    whole.Add(FrameGetChild(page, DLG_KEY_CHILD_HEADER));
    const float top = whole.Top() - f;

    // The right column is as wide as its widest unwrapped text of these three, but at least 162.
    float column = RIGHT_COLUMN_MIN_WIDTH;
    for (const u32 code : {DLG_KEY_CHILD_KEYS_LABEL, DLG_KEY_CHILD_CAPTURED, DLG_KEY_CHILD_CAPTURE_LABEL})
        column = std::max(column, FrameMeasureUnbounded(FrameGetChild(page, code)).x);
    // With w 500 and column 162, the right column starts at 338. If the page is narrower than the
    // column, right is 0 and the left column gets no width.
    const float right = std::max(0.0f, w - column), rightW = w - right;
    DlgStack rightColumn(right, rightW, top, true);
    rightColumn.Add(FrameGetChild(page, DLG_KEY_CHILD_KEYS_LABEL));
    const float rightTop = rightColumn.Top();
    // From here the right column is built upward from the page's bottom edge, so the calls run in
    // reverse of the order seen on screen.
    float bottom = 0;
    PlaceButtonUp(FrameGetChild(page, DLG_KEY_CHILD_UNDO), right, rightW, &bottom);
    PlaceButtonUp(FrameGetChild(page, DLG_KEY_CHILD_RESTORE), right, rightW, &bottom);
    bottom += f / 2;
    PlaceButtonUp(FrameGetChild(page, DLG_KEY_CHILD_UNBIND), right, rightW, &bottom);
    PlaceButtonUp(FrameGetChild(page, DLG_KEY_CHILD_BIND), right, rightW, &bottom);
    bottom += f / 2;
    PlaceUp(FrameGetChild(page, DLG_KEY_CHILD_CAPTURED), right, rightW, &bottom, CAPTURED_MIN_LINES * f);
    bottom += f / 2;
    PlaceUp(FrameGetChild(page, DLG_KEY_CHILD_CAPTURE), right, rightW, &bottom);
    PlaceUp(FrameGetChild(page, DLG_KEY_CHILD_CAPTURE_LABEL), right, rightW, &bottom);
    bottom += f / 2;
    // The key list gets what remains between its label and the stack below, or no height when the
    // stack has used it all.
    FramePlace(FrameGetChild(page, DLG_KEY_CHILD_KEYS), {right, bottom}, {rightW, std::max(0.0f, rightTop - bottom)});

    // A font height separates the two columns.
    const float leftW = std::max(0.0f, right - f);
    DlgStack leftColumn(0, leftW, top, true);
    leftColumn.Add(FrameGetChild(page, DLG_KEY_CHILD_ACTIONS_LABEL));
    const float leftTop = leftColumn.Top();
    float leftBottom = 0;
    PlaceUp(FrameGetChild(page, DLG_KEY_CHILD_DESCRIPTION), 0, leftW, &leftBottom, DESCRIPTION_MIN_LINES * f);
    leftBottom += f;
    FramePlace(FrameGetChild(page, DLG_KEY_CHILD_ACTIONS), {0, leftBottom},
               {leftW, std::max(0.0f, leftTop - leftBottom)});
}

// --- the capture box ---
// True when the box takes the key.
bool CaptureKey(FrameId box, u32 key) {
    if (key >= KEY_UNKNOWN)
        return false;
    const bool shows = BoxShowsKey(box);
    // With a key in the box, Escape, Enter and Tab are left to their usual handling. In an empty
    // box they are captured, which is how they can be bound.
    if (shows && (key == KEY_ESCAPE || key == KEY_ENTER || key == KEY_TAB))
        return false;
    // Backspace empties a box that shows a key. In an empty box it is captured like any other key.
    if (shows && key == KEY_BACKSPACE) {
        EmptyBox(box);
        FrameNotifyParent(box, DLG_KEY_NOTIFY_CAPTURED, DLG_KEY_NONE, nullptr);
        return true;
    }
    // Marked before the name is requested, so the box counts as filled while the name is still
    // decoding.
    FrameSetUserData(box, key + 1);
    // The name comes back as FRAME_MSG_DECODED_TEXT, and DlgKeyCaptureProc then puts it into the
    // box.
    FrameDecodeText(box, ConstKeyGetName(key), 0);
    FrameNotifyParent(box, DLG_KEY_NOTIFY_CAPTURED, key, nullptr);
    return true;
}

// Escape and the function keys would otherwise go to their owners first.
void RegisterKeys(FrameId box, bool focused) {
    // One helper does both directions, so a key is unregistered with the same flags it was
    // registered with.
    const auto each = [&](u32 key, u32 flags) {
        if (focused)
            FrameRegisterKey(box, key, flags);
        else
            FrameUnregisterKey(box, key, flags);
    };
    each(KEY_ESCAPE, FRAME_KEY_PRIORITY);
    for (u32 key = KEY_F1; key <= KEY_F12; ++key)
        each(key, FRAME_KEY_ANY_MODIFIERS);
}

}  // namespace

int DlgKeyProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        // The page's cases break rather than return, so FrameDefProc also sees these messages
        // after the page has done its own work.
        case FRAME_MSG_CREATE:
            OnPageCreate(hdr->frameId);
            break;
        case FRAME_MSG_DESTROY:
            ASSERTMSG(!--s_pageInstance, "!--s_pageInstance");
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            OnNotify(hdr->frameId, *(const FrameMsgNotify*)msg);
            break;
        case FRAME_MSG_PLACE: {
            const auto& place = *(const FrameMsgPlace*)msg;
            OnPlace(hdr->frameId, place.clientWidth, place.clientHeight);
            break;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

int DlgKeyCaptureProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->baseProc = &UiCtlEditProc;
            return 1;
        // Swallows typed characters before they reach the edit control, so the box shows key names
        // and not what was typed.
        case FRAME_MSG_KEY_CHAR:
            return 1;
        case FRAME_MSG_KEY_ACTION:
            // A refused key falls through to FrameDefProc and is handled as usual.
            if (msg && CaptureKey(hdr->frameId, ((const FrameMsgKey*)msg)->key))
                return 1;
            break;
        // The keys are held only while the box has the focus, so elsewhere Escape and the function
        // keys keep their normal owners.
        case FRAME_MSG_FOCUS:
            RegisterKeys(hdr->frameId, CtlMsgValue(msg) != 0);
            break;
        case FRAME_MSG_DECODED_TEXT:
            if (msg) {
                CtlEditSetText(hdr->frameId, ((const FrameMsgDecodedText*)msg)->text);
                return 1;
            }
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
