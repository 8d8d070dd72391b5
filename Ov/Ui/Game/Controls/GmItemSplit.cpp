// The stack split dialog: how many of a stack the player means, from 1 up
// to the stack's quantity, which it follows while it is open.
#include <cstdio>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Controls/CtlDef.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameInput.h"
#include "Engine/Frame/FrameTree.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Controls/Private/GmGoldLocal.h"

namespace {
// Its own names: the module is built in batches of sources.
namespace gmitemsplit {

constexpr u32 OK_STYLES = 0x444000;
constexpr u32 MAX_STYLES = 0x440000;
constexpr u32 CANCEL_STYLES = 0x442000;
// Seven characters with the terminator.
constexpr u32 EDIT_CHARS = 7;
constexpr u32 TEXT_CHARS = 16;
// The spinner serves only for its up and down notifications. The count itself is kept in m_count,
// so this range does not limit it.
constexpr UiCtlSpinRange SPIN_RANGE = {0, 1};
// Marks a count or maximum that has not been set yet. ReadMax relies on it to tell the first
// reading from a later change.
constexpr u32 UNREAD = ~0u;

// m_count is the chosen number and m_max the stack's quantity. SetCount is the one place that
// changes m_count, so the edit's text and the OK button stay in step with it. A count of 0 means
// nothing usable is entered.
class ItemSplit : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate* msg) override {
        const auto* create = (const GmItemSplitCreate*)msg->createParam;
        m_item = create ? create->item : 0;
        const FrameId prompt =
            FrameCreate(m_frameId, 0, GM_ITEM_SPLIT_CHILD_PROMPT, CtlTextProc, nullptr, u"TxtPrompt");
        if (create && create->prompt)
            CtlTextSetCoded(prompt, create->prompt);
        const FrameId edit = FrameCreate(m_frameId, CTL_EDIT_STYLE_NUMERIC, GM_ITEM_SPLIT_CHILD_EDIT, UiCtlEditProc,
                                         nullptr, u"EditValue");
        CtlEditSetMaxLength(edit, EDIT_CHARS);
        const FrameId spin = FrameCreate(m_frameId, UI_SPIN_STYLE_VERTICAL, GM_ITEM_SPLIT_CHILD_SPIN, UiCtlSpinProc,
                                         nullptr, u"Spinner");
        FrameSendMessage(spin, UI_SPIN_MSG_SET_RANGE, &SPIN_RANGE, nullptr);
        MakeButton(OK_STYLES, GM_ITEM_SPLIT_CHILD_OK, u"BtnOk", create ? create->okText : nullptr);
        MakeButton(MAX_STYLES, GM_ITEM_SPLIT_CHILD_MAX, u"BtnMax", nullptr);
        MakeButton(CANCEL_STYLES, GM_ITEM_SPLIT_CHILD_CANCEL, u"BtnCancel", TextFromId(GM_GOLD_TEXT_CANCEL));
        FrameApplyForm(m_frameId, u"GmItemSplit");
        FrameRegisterMessage(m_frameId, ITEM_UI_ITEM_CHANGED);
        FrameRegisterMessage(m_frameId, ITEM_UI_ITEM_REMOVED);
        // Must follow the creation of the buttons, since it writes the quantity into the Max
        // button's text. m_count is still UNREAD here, so nothing is clamped yet.
        ReadMax();
        if (m_max <= 1)
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Split: item %u holds %u", m_item, m_max);
        // Starts at 1, or at 0 with OK disabled when the item has no quantity.
        SetCount(m_max ? 1 : 0);
        FrameSetFocus(edit);
    }
    void OnFrameChildNotify(const FrameMsgNotify* msg) override {
        const FrameId self = m_frameId;
        switch (msg->controlId) {
            case GM_ITEM_SPLIT_CHILD_EDIT:
                // SetCount writes to this same edit; the m_writing test keeps that write from
                // being taken for typing and calling Typed again.
                if (msg->code == CTL_EDIT_NOTIFY_CHANGED && !m_writing)
                    Typed();
                break;
            case GM_ITEM_SPLIT_CHILD_SPIN:
                if (msg->code == UI_SPIN_NOTIFY_UP || msg->code == UI_SPIN_NOTIFY_DOWN) {
                    // The count is unsigned, so one step down from 0 gives 0xFFFFFFFF, which the
                    // limit check rejects. Stepping down from 1 gives 0 and is ignored as well:
                    // the spinner stays within 1 to m_max.
                    const u32 next = msg->code == UI_SPIN_NOTIFY_UP ? m_count + 1 : m_count - 1;
                    if (next != 0 && next <= m_max)
                        SetCount(next);
                }
                break;
            case GM_ITEM_SPLIT_CHILD_OK:
                if (msg->code == CTL_BTN_NOTIFY_ACTIVATED) {
                    // The result lives on the stack, so the parent can use the pointer only during
                    // the notification and must copy what it wants to keep. The dialog is
                    // destroyed afterwards, and no member is used after that.
                    GmItemSplitResult result = {m_item, m_count};
                    FrameNotifyParent(self, GM_ITEM_SPLIT_NOTIFY_OK, m_count, &result);
                    FrameDestroy(self);
                }
                break;
            case GM_ITEM_SPLIT_CHILD_MAX:
                if (msg->code == CTL_BTN_NOTIFY_ACTIVATED) {
                    SetCount(m_max);
                    // Returns the focus to the edit, so the player can go on typing after the
                    // click.
                    FrameSetFocus(Child(GM_ITEM_SPLIT_CHILD_EDIT));
                }
                break;
            case GM_ITEM_SPLIT_CHILD_CANCEL:
                if (msg->code == CTL_BTN_NOTIFY_ACTIVATED)
                    FrameDestroy(self);
                break;
            default:
                break;
        }
    }
    // Returns true for a message the dialog handles itself, with *result set to 1, and false for
    // the others. Item messages about other items count as handled too, but change nothing.
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void* out, int* result) {
        *result = 1;
        switch (hdr->msgId) {
            case GM_ITEM_SPLIT_MSG_GET_SLOT:
                if (out) {
                    ((u32*)out)[0] = m_slot[0];
                    ((u32*)out)[1] = m_slot[1];
                }
                return true;
            case GM_ITEM_SPLIT_MSG_SET_SLOT:
                if (msg) {
                    // The dialog only stores these two words for whoever opened it and hands them
                    // back on request; it does not interpret them. They are 0 until set.
                    m_slot[0] = ((const u32*)msg)[0];
                    m_slot[1] = ((const u32*)msg)[1];
                }
                return true;
            case ITEM_UI_ITEM_CHANGED:
                if (msg && *(const u32*)msg == m_item)
                    ReadMax();
                return true;
            case ITEM_UI_ITEM_REMOVED:
                // The item id is the second word of this message, but the first word of
                // ITEM_UI_ITEM_CHANGED. Once the item is gone there is nothing left to split, so
                // the dialog closes without notifying OK.
                if (msg && ((const u32*)msg)[1] == m_item)
                    FrameDestroy(m_frameId);
                return true;
            default:
                return false;
        }
    }

private:
    FrameId Child(u32 code) const { return FrameGetChild(m_frameId, code); }
    // The text goes in as the button's create parameter. The Max button is made with null because
    // ReadMax supplies its text.
    void MakeButton(u32 styles, u32 code, const wchar* name, const wchar* text) {
        const FrameId button = FrameCreate(m_frameId, styles, code, UiCtlBtnProc, (void*)text, name);
        FrameSetSubclassFlags(button, UiCtlBtnProc, UI_BTN_SMALL, 0);
    }
    // Follows the stack while the dialog is open. If 8 of 10 are chosen and the stack shrinks to
    // 5, the count drops to 5; if the stack grows, the count stays.
    void ReadMax() {
        const u32 quantity = ItemCliGetQuantity(m_item);
        if (quantity == m_max)
            return;
        m_max = quantity;
        const wchar* text = TextFormat(GM_ITEM_SPLIT_TEXT_MAX, TEXT_PARAM_NUM1, quantity, TEXT_PARAM_END);
        CtlSendData<CTL_BTN_MSG_SET_TEXT>(Child(GM_ITEM_SPLIT_CHILD_MAX), text);
        if (m_count != UNREAD && m_count > quantity)
            SetCount(quantity);
    }
    // Stores the count, then shows it. 0 appears as an empty edit and not as "0", so the player
    // can clear the field and type a new number.
    void SetCount(u32 count) {
        m_count = count;
        wchar text[TEXT_CHARS] = {};
        if (count) {
            char digits[TEXT_CHARS];
            // A 32-bit number has at most ten digits, which fits in 16 characters with the
            // terminator. The digits are plain ASCII, so widening them one by one is enough.
            std::snprintf(digits, sizeof(digits), "%u", count);
            for (u32 i = 0; digits[i]; ++i)
                text[i] = (wchar)digits[i];
        }
        m_writing = true;
        CtlEditSetText(Child(GM_ITEM_SPLIT_CHILD_EDIT), text);
        m_writing = false;
        FrameEnable(Child(GM_ITEM_SPLIT_CHILD_OK), count != 0);
    }
    // Typed counts are decimal, as the gold edit's: "010" is 10.
    void Typed() {
        wchar text[TEXT_CHARS];
        CtlEditGetText(Child(GM_ITEM_SPLIT_CHILD_EDIT), TEXT_CHARS, text);
        const u32 count = GmGoldParseNumber(text);
        // A number above the maximum is undone by writing the previous count back: with 20 in the
        // stack and 2 chosen, typing 25 shows 2 again. An emptied edit gives 0, which disables OK.
        SetCount(count > m_max ? m_count : count);
    }

    u32 m_item = 0;
    u32 m_count = UNREAD;
    u32 m_max = UNREAD;
    u32 m_slot[2] = {};
    bool m_writing = false;
};

}  // namespace gmitemsplit
}  // namespace

int GmItemSplitProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Class creation comes before there is an instance, so it is answered here: the dialog styles
    // are added to those already set, and CtlDefDlgProc becomes the base procedure.
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE) {
        const auto& create = *(const FrameMsgClassCreate*)msg;
        *create.styles |= GM_GOLD_DIALOG_CLASS_STYLES;
        *create.baseProc = &CtlDefDlgProc;
        return 1;
    }
    return UiCtlInstanceProc<gmitemsplit::ItemSplit>(hdr, msg, out);
}

void GmSplitDlgOpen(FrameId parent, u32 code, TextId title, TextId prompt, u32 item) {
    // An unknown item counts as 0, so one test covers it, an empty stack and a single item that
    // cannot be divided.
    const u32 quantity = item && ItemCliValidate(item) ? ItemCliGetQuantity(item) : 0;
    if (quantity <= 1) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Split: item %u with %u in its stack opens no dialog", item,
                         quantity);
        return;
    }
    // These buffers hold the texts that the create record points to, so they must outlive the call
    // that makes the dialog.
    TGrowArray<wchar> promptText, okText;
    const GmItemSplitCreate create = {item, TextFromIdTo(&okText, GM_GOLD_TEXT_OK), TextFromIdTo(&promptText, prompt)};
    GmGoldMakeDialog(parent, code, 0, GmItemSplitProc, (void*)&create, title);
}
