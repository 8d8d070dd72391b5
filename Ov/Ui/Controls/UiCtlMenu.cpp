// The drop menu: a button that opens a pop-up list of entries the owner fills
// each time, its entries and separators, and the two-state toggle that such
// buttons and the lists' expand arrows are made of.
#include <algorithm>

#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrScene.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "UiCtlLocal.h"

namespace {

constexpr u32 MENU_ART_FLAGS = 7;
// The list: as wide as its widest entry, a pop-up that a click elsewhere closes.
constexpr u32 MENU_LIST_STYLES = (u32)CTL_FRAMELIST_STYLE_FIT_WIDTH | FRAME_STYLE_POPUP | FRAME_STYLE_EPHEMERAL;
// Hangs from the menu's bottom-left corner and grows downward.
constexpr u32 LIST_ANCHOR = FRAME_ANCHOR_LEFT | FRAME_ANCHOR_TOP;
constexpr u32 GAMEPAD_ITEM_FLAGS = FRAME_GAMEPAD_CANDIDATE | FRAME_GAMEPAD_SNAP;
// Either child may be absent, so the code that colors or lays out an entry tests for each.
constexpr u32 ENTRY_CHILD_ICON = 0, ENTRY_CHILD_TEXT = 1;
constexpr u32 ICON_STYLES = (u32)CTL_STYLE_TABSTOP | FRAME_STYLE_RELAYOUT_PARENT | FRAME_STYLE_RESIZE_PARENT;
constexpr u32 TEXT_STYLES = (u32)CTLTEXT_STYLE_CENTER_V | CTLTEXT_STYLE_SINGLELINE | FRAME_STYLE_RESIZE_PARENT;
constexpr u32 TEXT_FONT_FLAGS = 64;
constexpr float ENTRY_SIDE = 2, ICON_GAP = 4;

FrameId Button(FrameId menu) {
    return FrameGetChild(menu, UI_DROPMENU_CHILD_BUTTON);
}

// The menu keeps no flag for being open: the list exists only while it is, and a zero handle means
// closed.
FrameId List(FrameId menu) {
    return FrameGetChild(menu, UI_DROPMENU_CHILD_LIST);
}

// Does nothing on a closed menu. Destroying the list comes back to OnChildNotify as
// FRAME_NOTIFY_DESTROYING, which resets the button, so callers need not do that.
void CloseList(FrameId menu) {
    if (const FrameId list = List(menu))
        FrameDestroy(list);
}

void OpenList(FrameId menu, const FrameMsgNotify& notify) {
    const FrameId button = Button(menu);
    // The click that closed the list reaches the button after it: the list
    // stays closed and the button goes back off.
    if (FrameGetUserData(button) == 1) {
        FrameSendMessage(button, UI_TOGGLE_MSG_SET_ON, nullptr, nullptr);
        return;
    }
    ASSERTMSG(!List(menu), "!FrameGetChild(thisFrame, CTL_LIST_ENTRIES)");
    const FrameId list =
        FrameCreate(menu, MENU_LIST_STYLES, UI_DROPMENU_CHILD_LIST, &CtlFrameListProc, nullptr, nullptr);
    FrameSubclass(list, &UiCtlTipProc, 0);
    FramePlaceAnchored(list, {0, 0}, {0, 0}, LIST_ANCHOR);
    // The list has to exist by now, as the owner answers this call by adding entries to it.
    FrameNotifyParent(menu, UI_DROPMENU_NOTIFY_FILL, 0, nullptr);
    // The owner's code has just run and may have closed the menu, so the handle is tested before
    // it is used again.
    if (!FrameIsValid(list))
        return;
    // The toggle passes on the mouse event that switched it. If a gamepad made the press, the list
    // takes the gamepad focus so that the user can go on into the entries; without an event, or
    // with a real mouse, the focus stays put.
    const auto* mouse = (const FrameMouseEvent*)notify.notifyData;
    if (mouse && (mouse->flags & FRAME_MOUSE_EVENT_GAMEPAD)) {
        FrameSetGamepadFlags(list, FRAME_GAMEPAD_FOCUSABLE, 0);
        FrameSetGamepadFocus(list);
    }
}

// Works only while the list is open, which it is during the fill notification.
void AddEntry(FrameId menu, const void* msg, bool enabled) {
    const FrameId list = List(menu);
    ASSERTMSG(list, "listFrame");
    ASSERTMSG(msg, "msg");
    const auto& entry = *(const UiCtlDropMenuEntry*)msg;
    // An entry without a procedure of its own gets the standard one, which then expects
    // createParam to be null or a UiCtlDropMenuEntryCreate.
    const FrameProc proc = entry.proc ? entry.proc : &UiCtlDropMenuEntryProc;
    const FrameId item = CtlFrameListAddItem(list, 0, UI_DROPMENU_ITEM_ENTRY, proc, (void*)entry.createParam);
    // The value is stored in the item's user data and read back when it is chosen, so a custom
    // entry procedure must leave that slot alone.
    FrameSetUserData(item, entry.value);
    if (!enabled)
        FrameEnable(item, false);
}

void OnChildNotify(FrameId menu, const FrameMsgNotify& notify) {
    if (notify.controlId == UI_DROPMENU_CHILD_BUTTON) {
        // The toggle reports going on as CHECKED and going off as ACTIVATED, so these two codes
        // open and close the list.
        if (notify.code == CTL_BTN_NOTIFY_CHECKED)
            OpenList(menu, notify);
        else if (notify.code == CTL_BTN_NOTIFY_ACTIVATED)
            CloseList(menu);
        return;
    }
    if (notify.controlId != UI_DROPMENU_CHILD_LIST)
        return;
    if (notify.code == FRAME_NOTIFY_DESTROYING) {
        // Until the next frame a press on the button is the one that closed
        // the list. A toggle follows the list, so it does not stay down after
        // a choice or a click elsewhere; other buttons read 87 otherwise.
        const FrameId button = Button(menu);
        // Take a press on the button of an open menu. The list goes first, the mark becomes 1 and
        // the toggle goes off; the press then switches it on, and OpenList finds the 1 and puts it
        // off again. The next update resets the mark to 0, and a later press opens the list.
        FrameSetUserData(button, 1);
        if (FrameHasClass(button, &UiCtlToggleProc))
            FrameSendMessage(button, UI_TOGGLE_MSG_SET_ON, nullptr, nullptr);
        FrameRegisterMessage(menu, FRAME_MSG_UPDATE);
        return;
    }
    // The list wraps what its items send. Only FRAME_NOTIFY_EX from an item is a choice, so a
    // custom entry procedure has to send that code to be chosen.
    const auto* item = (const CtlFrameListItemNotify*)notify.notifyData;
    if (notify.code != CTL_FRAMELIST_NOTIFY_ITEM || !item || item->code != FRAME_NOTIFY_EX)
        return;
    // The value is taken first because closing the list destroys the item that holds it. The owner
    // is told last, when the menu is already closed and may be opened or changed again.
    const u32 value = (u32)FrameGetUserData(item->itemFrameId);
    CloseList(menu);
    FrameNotifyParent(menu, UI_DROPMENU_NOTIFY_CHOSEN, value, nullptr);
}

// --- entry ---

const UiCtlDropMenuEntryCreate* EntryRecord(const void* createMsg) {
    return (const UiCtlDropMenuEntryCreate*)((const FrameMsgCreate*)createMsg)->createParam;
}

void EntryColors(FrameId entry) {
    // The state is read from the frame each time and not stored, so the same call serves creation,
    // enabling and hovering. Disabled goes before hover: such an entry stays dim even under the
    // pointer.
    const bool enabled = FrameIsEnabled(entry);
    const bool lit = enabled && FrameIsMouseOver(entry);
    if (const FrameId text = FrameGetChild(entry, ENTRY_CHILD_TEXT))
        CtlSendValue<CTLTEXT_MSG_SET_COLOR>(text, !enabled ? TEXT_DIM_COLOR : lit ? TEXT_LIT_COLOR : TEXT_COLOR);
    if (const FrameId icon = FrameGetChild(entry, ENTRY_CHILD_ICON))
        FrameSendMessage(icon, 85, (const void*)(unsigned_ptr)(lit ? 1 : 0), nullptr);
    FrameInvalidate(entry);
}

void EntryCreate(FrameId entry, const UiCtlDropMenuEntryCreate* record) {
    // The record may be null, and each of its parts may be missing: an entry can be an icon, a
    // text, both or neither.
    if (record && record->iconProc)
        FrameCreate(entry, ICON_STYLES, ENTRY_CHILD_ICON, record->iconProc, record->iconParam, nullptr);
    if (record && record->codedText) {
        const FrameId text =
            FrameCreate(entry, TEXT_STYLES, ENTRY_CHILD_TEXT, &CtlTextProc, (void*)record->codedText, nullptr);
        CtlSendValue<CTLTEXT_MSG_SET_FONT_FLAGS>(text, TEXT_FONT_FLAGS);
    }
    FrameSetMouseFlags(entry, FRAME_MOUSE_LEFT | FRAME_MOUSE_HOVER, 0);
    FrameSetGamepadFlags(entry, GAMEPAD_ITEM_FLAGS, 0);
    // The first colors are set here, without waiting for a hover message.
    EntryColors(entry);
}

// The icon at the left, the text after a gap; both measured or placed.
FramePoint EntryLayout(FrameId entry, FrameRect margins, bool place) {
    // One routine does both passes so that measuring and placing cannot drift apart. When placing,
    // the text starts at 2 + 16 + 4 = 22 beside an icon 16 wide, and at 2 without one, as the gap
    // is taken only along with an icon. The result has a meaning only when measuring.
    FramePoint used = {0, 0};
    if (place) {
        FrameMarginsShrink(ENTRY_SIDE, FRAME_PLACE_LEFT | FRAME_PLACE_RIGHT, &margins);
    } else {
        FrameMarginsConsume(ENTRY_SIDE, FRAME_PLACE_LEFT | FRAME_PLACE_RIGHT, &margins, &used);
    }
    const u32 iconFlags = FRAME_PLACE_CENTER | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_X;
    if (const FrameId icon = FrameGetChild(entry, ENTRY_CHILD_ICON)) {
        if (place) {
            FramePlaceInMargins(icon, iconFlags, &margins, nullptr);
            FrameMarginsShrink(ICON_GAP, FRAME_PLACE_LEFT, &margins);
        } else {
            FrameMeasureInMargins(icon, iconFlags, &margins, &used, nullptr);
            FrameMarginsConsume(ICON_GAP, FRAME_PLACE_LEFT, &margins, &used);
        }
    }
    // When placed, the text gets all the room that is left; when measured, it reports the size it
    // wants within that room.
    if (const FrameId text = FrameGetChild(entry, ENTRY_CHILD_TEXT)) {
        if (place)
            FramePlaceInMargins(text, FRAME_PLACE_FILL_X | FRAME_PLACE_FILL_Y, &margins, nullptr);
        else
            FrameMeasureInMargins(text, FRAME_PLACE_CENTER | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_X, &margins,
                                  &used, nullptr);
    }
    return used;
}

// --- separator ---

void DrawSeparator(FrameId frameId, const FrameMsgDraw& draw) {
    if (!(draw.layers & 1))
        return;
    const FrameRect r = UiCtlDrawClientArea(draw);
    ASSERTMSG(r.left <= r.right && r.bottom <= r.top, "MathRectIsValid(rect)");
    const bool vertical = FrameTestStyles(frameId, UI_SEPARATOR_STYLE_VERTICAL) != 0;
    // A vertical rule is the horizontal one laid out across, centred on the
    // origin, then turned a quarter turn onto the rectangle's centre.
    const float w = r.right - r.left, h = r.top - r.bottom;
    // A client area 2 wide and 40 high gives {-20, -1, 20, 1}: a rule 40 long and 2 thick. Turned
    // and moved to the centre (1, 20), it covers the area exactly.
    const FrameRect across = vertical ? FrameRect{-h / 2, -w / 2, h / 2, w / 2} : r;
    HGrModel model = nullptr;
    if (FrameTestStyles(frameId, UI_SEPARATOR_STYLE_BAR)) {
        const float borders[4] = {5, 0, 5, 0};
        const u32 dims[2] = {32, 16};
        // The bar reaches past its area at both ends, by 7 at the start and 8 at the end: a length
        // of 100 is drawn from -7 to 108.
        FrameContentAddArtSliced(frameId, UiCtlRectAdd(across, {-7, 0, 8, 0}), borders,
                                 UiCtlArtName(UI_CTL_ART_SEPARATOR_BAR).name, dims, GR_TEXOP_BLEND, MENU_ART_FLAGS, 0,
                                 &model);
    } else {
        const u32 art = FrameTestStyles(frameId, UI_SEPARATOR_STYLE_ALT) ? UI_CTL_ART_SEPARATOR_ALT
                                                                         : UI_CTL_ART_SEPARATOR;
        // Only the top row of the 32 by 4 art is used, a strip of 32 by 1 stretched over the whole
        // rule.
        const u32 dims[2] = {32, 4}, pos[2] = {0, 0}, size[2] = {32, 1};
        FrameContentAddArt(frameId, across, UiCtlArtName(art).name, dims, pos, size, GR_TEXOP_BLEND, MENU_ART_FLAGS, 0,
                           &model);
    }
    // Without a model there is nothing to turn and no handle to close.
    if (!model)
        return;
    if (vertical) {
        // A quarter turn that takes the rule's start downward, then onto the
        // client's centre.
        const float x[4] = {0, -1, 0, 0}, y[4] = {1, 0, 0, 0}, z[4] = {0, 0, 1, 0};
        const float centre[3] = {(r.left + r.right) / 2, (r.bottom + r.top) / 2, 0};
        // The world transform is state outside this function, so it is reset before the move and
        // the turn are put in. The model then takes the result.
        GrTransIdentity(GR_TRANSFORM_WORLD);
        GrTransTranslate(GR_TRANSFORM_WORLD, centre);
        GrTransMultiply(GR_TRANSFORM_WORLD, x, y, z);
        GrModelSetTransform(model, 0);
    }
    // The handle from the call that added the art belongs to this function, whether or not the
    // rule was turned.
    HandleClose(model);
}

// --- toggle ---

class UiCtlToggle : public UiCtlInstance {
public:
    // PRESSED lasts while the button is held, ON is the lasting state that the owner hears about.
    // Either one draws the toggle as down.
    enum : u32 { HIGHLIGHTED = 0x1, PRESSED = 0x2, ON = 0x4 };

    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void* out, int* result) {
        const u32 value = CtlMsgValue(msg);
        switch (hdr->msgId) {
            // Shares its bit with the pointer: the next hover message overrides what the owner has
            // set here.
            case UI_TOGGLE_MSG_SET_HIGHLIGHT:
                SetBit(HIGHLIGHTED, value != 0);
                return true;
            case UI_TOGGLE_MSG_SET_PARAM:
                if (m_param != value) {
                    m_param = value;
                    FrameInvalidate(m_frameId);
                }
                return true;
            // Changes the state without telling the parent, unlike a press. The menu relies on
            // this when it resets its button from inside a notification.
            case UI_TOGGLE_MSG_SET_ON:
                SetBit(ON, value != 0);
                return true;
            default:
                return false;
        }
    }
    void OnFrameCreate(const FrameMsgCreate* msg) override {
        m_param = (u32)(unsigned_ptr)msg->createParam;
        // A passive toggle takes no mouse or gamepad input and draws no face; its state changes
        // through the messages above.
        if (FrameTestStyles(m_frameId, UI_TOGGLE_STYLE_PASSIVE))
            FrameSetMouseFlags(m_frameId, 0, ~0u);
        else {
            FrameSetMouseFlags(m_frameId, FRAME_MOUSE_LEFT | FRAME_MOUSE_HOVER, 0);
            FrameSetGamepadFlags(m_frameId, GAMEPAD_ITEM_FLAGS, 0);
        }
    }
    void OnFrameMouseDown(const FrameMouseEvent* msg) override {
        if (msg->button != 0 || !msg->under)
            return;
        // Set before Toggle, which runs the owner's code before it returns; that code may already
        // send UI_TOGGLE_MSG_SET_ON back to this toggle.
        SetBit(PRESSED, true);
        // A touch waits for its release and counts only if it ends over the toggle. Any other
        // press switches at once.
        if (msg->flags & FRAME_MOUSE_EVENT_TOUCH)
            m_pending = true;
        else
            Toggle(msg);
    }
    void OnFrameMouseUp(const FrameMouseEvent* msg) override {
        if (msg->button != 0)
            return;
        // Redrawn here rather than left to the owner's answer: a release
        // that changes nothing would otherwise leave the face pressed.
        SetBit(PRESSED, false);
        // The flag is cleared before Toggle runs the owner's code, and also when the touch ends
        // elsewhere, so an abandoned touch cannot switch the toggle later.
        const bool pending = m_pending;
        m_pending = false;
        if (pending && msg->under)
            Toggle(msg);
    }
    // The hover message carries 1 or 0 in place of its record.
    void OnFrameMouseHover(const FrameMouseEvent* msg) override { SetBit(HIGHLIGHTED, msg != nullptr); }
    void OnFrameDraw(const FrameMsgDraw* msg) override {
        const FrameRect r = UiCtlDrawFrameArea(*msg);
        // Subtracted from the element codes below: the drawing for down must have the code just
        // before the one for up, both for the face and for the content.
        const u32 down = (m_state & (PRESSED | ON)) ? 1 : 0;
        if ((msg->layers & 1u << UI_TOGGLE_LAYER_FACE) && !FrameTestStyles(m_frameId, UI_TOGGLE_STYLE_PASSIVE))
            FrameDrawElement(m_frameId, UI_TOGGLE_ELEMENT_FACE - down, 0, r, UI_TOGGLE_LAYER_FACE, nullptr);
        // Drawing an element may run code outside this class that destroys the frame, so the
        // handle is tested before each further use of it or of the state.
        if (!FrameIsValid(m_frameId))
            return;
        if (msg->layers & 1u << UI_TOGGLE_LAYER_CONTENT)
            FrameDrawElement(m_frameId, UI_TOGGLE_ELEMENT_CONTENT - down, m_param, r, UI_TOGGLE_LAYER_CONTENT,
                             nullptr);
        if (!FrameIsValid(m_frameId))
            return;
        // The highlight shows only on a toggle that is up. It needs the bit or the pointer itself,
        // so it also shows when no hover message has come yet.
        if ((msg->layers & 1u << UI_TOGGLE_LAYER_HOVER) && !down &&
            ((m_state & HIGHLIGHTED) || FrameIsMouseOver(m_frameId)))
            FrameDrawElement(m_frameId, UI_TOGGLE_ELEMENT_HOVER, 0, r, UI_TOGGLE_LAYER_HOVER, nullptr);
    }
    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        if (!msg->out)
            return;
        // Always a square that fits, at most 24 a side: room of 100 by 18 gives 18 by 18, room of
        // 40 by 30 gives 24 by 24.
        const float side = std::min({msg->maxWidth, msg->maxHeight, 24.0f});
        *msg->out = {side, side};
    }

private:
    void SetBit(u32 bit, bool on) {
        // Only a real change redraws, so callers may set a bit again at no cost.
        const u32 state = on ? m_state | bit : m_state & ~bit;
        if (state == m_state)
            return;
        m_state = state;
        FrameInvalidate(m_frameId);
    }
    void Toggle(const FrameMouseEvent* msg) {
        // The state is flipped before the parent is told, so the owner may override it from its
        // handler. The event goes along as the notification's data, where OpenList looks for the
        // gamepad flag.
        SetBit(ON, !(m_state & ON));
        FrameNotifyParent(m_frameId, (m_state & ON) ? CTL_BTN_NOTIFY_CHECKED : CTL_BTN_NOTIFY_ACTIVATED, 0,
                          (void*)msg);
    }

    u32 m_state = 0;
    // Starts as the create parameter and is passed to the content element when it is drawn; the
    // toggle itself does not interpret it.
    u32 m_param = 0;
    bool m_pending = false;
};

}  // namespace

FrameRect UiCtlDrawClientArea(const FrameMsgDraw& draw) {
    // Moves the client area to its own origin: {10, 20, 110, 60} becomes {0, 0, 100, 40}.
    return {0, 0, draw.clientRect[2] - draw.clientRect[0], draw.clientRect[3] - draw.clientRect[1]};
}

FrameRect UiCtlDrawFrameArea(const FrameMsgDraw& draw) {
    // Measured from the client's origin, so insets make the left and bottom edges negative: frame
    // {4, 16, 116, 64} around a client at (10, 20) gives {-6, -4, 106, 44}.
    const float x = draw.clientRect[0], y = draw.clientRect[1];
    return {draw.frameRect[0] - x, draw.frameRect[1] - y, draw.frameRect[2] - x, draw.frameRect[3] - y};
}

int UiCtlDropMenuProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE: {
            const auto* create = (const FrameMsgCreate*)msg;
            ASSERTMSG(create && create->createParam, "msg.createParam");
            // Read only during creation: the button gets its procedure and parameter from it, and
            // the menu keeps no pointer to it.
            const auto& record = *(const UiCtlDropMenuCreate*)create->createParam;
            FrameCreate(frameId, FRAME_STYLE_FILL_PARENT, UI_DROPMENU_CHILD_BUTTON, record.buttonProc,
                        record.buttonParam, nullptr);
            return 1;
        }
        case FRAME_MSG_ENABLE: {
            // Disabling closes an open list first, so no entry can be chosen from a disabled menu.
            // Enabling does not open it again.
            const bool enabled = CtlMsgValue(msg) != 0;
            if (!enabled)
                CloseList(frameId);
            if (const FrameId button = Button(frameId))
                FrameEnable(button, enabled);
            return 1;
        }
        case FRAME_MSG_MEASURE: {
            const auto& measure = *(const FrameMsgMeasure*)msg;
            if (measure.out)
                *measure.out = FrameMeasure(Button(frameId), {measure.maxWidth, measure.maxHeight});
            return 1;
        }
        case FRAME_MSG_UPDATE:
            // Runs once after a list has closed: it lifts the mark that makes OpenList ignore a
            // press, then stops the updates until the next closing.
            FrameSetUserData(Button(frameId), 0);
            FrameUnregisterMessage(frameId, FRAME_MSG_UPDATE);
            return 1;
        case FRAME_MSG_CHILD_NOTIFY:
            OnChildNotify(frameId, *(const FrameMsgNotify*)msg);
            return 1;
        case UI_DROPMENU_MSG_ADD:
        case UI_DROPMENU_MSG_ADD_DISABLED:
            AddEntry(frameId, msg, hdr->msgId == UI_DROPMENU_MSG_ADD);
            return 1;
        case UI_DROPMENU_MSG_ADD_SEPARATOR: {
            const FrameId list = List(frameId);
            ASSERTMSG(list, "listFrame");
            // Here out is an input: it may point to a procedure for the separator. A null pointer,
            // or a null procedure behind it, means the standard one.
            const FrameProc proc = out && *(FrameProc*)out ? *(FrameProc*)out : &UiCtlDropMenuSeparatorProc;
            CtlFrameListAddItem(list, 0, UI_DROPMENU_ITEM_SEPARATOR, proc, nullptr);
            return 1;
        }
        case UI_DROPMENU_MSG_GET_BUTTON: {
            const FrameId button = Button(frameId);
            ASSERTMSG(button, "buttonFrameId");
            ASSERTMSG(out, "out");
            *(FrameId*)out = button;
            return 1;
        }
        case UI_DROPMENU_MSG_REFILL:
            // The list stays open and only its contents change, so the button stays on and the
            // position is kept. A closed menu needs nothing, because each opening asks for the
            // entries anyway.
            if (const FrameId list = List(frameId)) {
                CtlSendMsg<CTL_FRAMELIST_MSG_REMOVE_ALL>(list);
                FrameNotifyParent(frameId, UI_DROPMENU_NOTIFY_FILL, 0, nullptr);
            }
            return 1;
        case UI_DROPMENU_MSG_SET_BUTTON:
            FrameSendMessage(Button(frameId), 86, msg, nullptr);
            return 1;
        default:
            return FrameDefProc(hdr, msg, out);
    }
}

int UiCtlDropMenuEntryProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE:
            EntryCreate(frameId, EntryRecord(msg));
            return 1;
        case FRAME_MSG_ENABLE:
        case FRAME_MSG_MOUSE_HOVER:
            EntryColors(frameId);
            return 1;
        case FRAME_MSG_DRAW: {
            const auto& draw = *(const FrameMsgDraw*)msg;
            if (draw.layers & 1)
                UiArtAddHighlight(frameId, UiCtlDrawClientArea(draw), 0, false, FrameIsMouseOver(frameId), nullptr);
            return 1;
        }
        case FRAME_MSG_MOUSE_UP: {
            const auto& mouse = *(const FrameMouseEvent*)msg;
            // An entry is chosen on release, with button 0 and the pointer over it. The
            // notification leads through the list to the menu, which closes the list and this
            // entry with it, so nothing may use the frame after the call.
            if (mouse.button == 0 && mouse.under)
                FrameNotifyParent(frameId, FRAME_NOTIFY_EX, 0, nullptr);
            return 1;
        }
        // In the order left, bottom, right, top: 2 below and above. The room at the sides comes
        // from ENTRY_SIDE in EntryLayout.
        case FRAME_MSG_GET_INSETS:
            *(FrameRect*)out = {0, 2, 0, 2};
            return 1;
        case FRAME_MSG_PLACE: {
            const auto& place = *(const FrameMsgPlace*)msg;
            EntryLayout(frameId, {0, 0, place.clientWidth, place.clientHeight}, true);
            return 1;
        }
        case FRAME_MSG_MEASURE: {
            const auto& measure = *(const FrameMsgMeasure*)msg;
            if (measure.out)
                *measure.out = EntryLayout(frameId, {0, 0, measure.maxWidth, measure.maxHeight}, false);
            return 1;
        }
        default:
            return FrameDefProc(hdr, msg, out);
    }
}

int UiCtlDropMenuSeparatorProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE:
            // Without mouse input a separator can be neither lit nor chosen.
            FrameSetMouseFlags(frameId, 0, ~0u);
            return 1;
        case FRAME_MSG_MEASURE: {
            const auto& measure = *(const FrameMsgMeasure*)msg;
            // The thickness is 12 pixels for a bar and 1 for a rule, given for both axes, so the
            // same answer serves either direction.
            if (!measure.out)
                return 1;
            // The length is the list's to give: the rule stretches over it.
            const float t = (FrameTestStyles(frameId, UI_SEPARATOR_STYLE_BAR) ? 12 : 1) * FrameGetPixelSize();
            *measure.out = {t, t};
            return 1;
        }
        case FRAME_MSG_GET_INSETS: {
            // A bar leaves the insets as they came. A horizontal rule takes 3 pixels below and 4
            // above, 3 + 1 + 4 = 8 in all with its line; a vertical one takes 3 on each side, 7 in
            // all.
            if (FrameTestStyles(frameId, UI_SEPARATOR_STYLE_BAR))
                return 1;
            const float t = 3 * FrameGetPixelSize();
            *(FrameRect*)out = FrameTestStyles(frameId, UI_SEPARATOR_STYLE_VERTICAL)
                                   ? FrameRect{t, 0, t, 0}
                                   : FrameRect{0, t, 0, 4 * FrameGetPixelSize()};
            return 1;
        }
        case FRAME_MSG_DRAW:
            DrawSeparator(frameId, *(const FrameMsgDraw*)msg);
            return 1;
        default:
            return FrameDefProc(hdr, msg, out);
    }
}

int UiCtlToggleProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<UiCtlToggle>(hdr, msg, out);
}
