// The gold edit: an amount typed as platinum and gold, stepped with spin
// buttons and kept between a minimum and a maximum that may follow the
// player's money.
#include <algorithm>
#include <cstdio>

#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Frame/FrameInput.h"
#include "Engine/Frame/FrameTimer.h"
#include "Engine/Frame/FrameTree.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Controls/UiTip.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Controls/Private/GmGoldLocal.h"

namespace {
// Its own names: the module is built in batches of sources.
namespace gmgoldedit {

// Keeps one amount and shows it in two edits, platinum and gold. Typing and the spin buttons
// change the amount and tell the parent when it differs; the set messages change it without
// telling. After a change Display writes the halves back into the edits, with a flag up so that
// its own writing is not taken for typing. With a source style the maximum comes from the player's
// money and is worked out again at each gold message, which may pull the amount down.
constexpr u32 EDIT_STYLES = CTL_EDIT_STYLE_NUMERIC;
// Characters with the terminator: four digits of platinum, three of gold.
constexpr u32 PLATINUM_CHARS = 5;
constexpr u32 GOLD_CHARS = 4;
// Room for the longest u32, ten digits, and its terminator.
constexpr u32 TEXT_CHARS = 16;
constexpr u32 ICON_MOUSE_FLAGS = 16;
constexpr u32 SOURCE_STYLES = GM_GOLD_EDIT_STYLE_DEPOSIT | GM_GOLD_EDIT_STYLE_WITHDRAW | GM_GOLD_EDIT_STYLE_CARRIED;
constexpr UiCtlSpinRange SPIN_RANGE = {0, 1};
// The user data of an edit that no number was written to yet. Zero could not serve, as it is a
// number to show.
constexpr unsigned_ptr NOTHING_WRITTEN = ~(unsigned_ptr)0;

class GoldEdit : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate*) override {
        const HFrameImageList icons = GmGoldIconsHold();
        MakeEdit(GM_GOLD_EDIT_CHILD_GOLD, u"EditGold", GOLD_CHARS);
        MakeEdit(GM_GOLD_EDIT_CHILD_PLATINUM, u"EditPlat", PLATINUM_CHARS);
        MakeSpin(GM_GOLD_EDIT_CHILD_SPIN_GOLD, u"SpinGold");
        MakeSpin(GM_GOLD_EDIT_CHILD_SPIN_PLATINUM, u"SpinPlat");
        MakeIcon(icons, GM_GOLD_EDIT_CHILD_GOLD_ICON, u"IconGold", GM_GOLD_IMAGE_GOLD, GM_GOLD_TEXT_GOLD);
        MakeIcon(icons, GM_GOLD_EDIT_CHILD_PLATINUM_ICON, u"IconPlat", GM_GOLD_IMAGE_PLATINUM, GM_GOLD_TEXT_PLATINUM);
        // The hold covers the making of the two icons and ends here, so the class has nothing to
        // release when its frame goes.
        GmGoldIconsRelease();
        FrameApplyForm(m_frameId, u"GmGoldEdit");
        if (FrameTestStyles(m_frameId, SOURCE_STYLES)) {
            Listen(true);
            FollowSource();
        }
        Display(true);
    }
    // A disabled control must not keep the keyboard, so the focus is dropped if one of its edits
    // has it.
    void OnFrameEnable(bool enabled) override {
        if (enabled)
            return;
        for (u32 code : {GM_GOLD_EDIT_CHILD_GOLD, GM_GOLD_EDIT_CHILD_PLATINUM}) {
            if (FrameHasFocus(Child(code))) {
                FrameSetFocus(0);
                break;
            }
        }
    }
    void OnFrameChildNotify(const FrameMsgNotify* msg) override {
        switch (msg->controlId) {
            case GM_GOLD_EDIT_CHILD_GOLD:
            case GM_GOLD_EDIT_CHILD_PLATINUM:
                // Each change by the player is taken at once, so Enter and Escape have nothing
                // left to confirm or undo and only drop the focus.
                if (msg->code == CTL_EDIT_NOTIFY_CHANGED && !m_writing)
                    Typed(msg->controlId);
                else if (msg->code == CTL_EDIT_NOTIFY_ENTER || msg->code == CTL_EDIT_NOTIFY_ESCAPE)
                    FrameSetFocus(0);
                break;
            case GM_GOLD_EDIT_CHILD_SPIN_GOLD:
            case GM_GOLD_EDIT_CHILD_SPIN_PLATINUM:
                // The gold spin steps by 1 and the platinum spin by one platinum's worth of gold,
                // both on the same amount.
                if (msg->code == UI_SPIN_NOTIFY_UP || msg->code == UI_SPIN_NOTIFY_DOWN)
                    Spin(msg->controlId == GM_GOLD_EDIT_CHILD_SPIN_GOLD ? 1 : GM_GOLD_PER_PLATINUM,
                         msg->code == UI_SPIN_NOTIFY_UP);
                break;
            default:
                break;
        }
    }
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void* out, int* result) {
        *result = 1;
        // For the control's own messages the pointer carries the number itself. The gold messages
        // do not use it.
        const u32 value = (u32)(unsigned_ptr)msg;
        switch (hdr->msgId) {
            case GM_GOLD_EDIT_MSG_LISTEN:
                if (FrameTestStyles(m_frameId, SOURCE_STYLES))
                    Listen(value != 0);
                return true;
            case GM_GOLD_EDIT_MSG_GET_VALUE:
            case GM_GOLD_EDIT_MSG_GET_MAX:
                if (out)
                    *(u32*)out = hdr->msgId == GM_GOLD_EDIT_MSG_GET_VALUE ? m_value : m_max;
                return true;
            // The value is clamped and the parent is not notified; a sender that depends on the
            // new value must act on it itself.
            case GM_GOLD_EDIT_MSG_SET_VALUE:
                m_value = Clamp(value);
                Display(false);
                return true;
            case GM_GOLD_EDIT_MSG_SET_TO_MAX:
                m_value = std::max(m_max, m_min);
                Display(false);
                return true;
            // Moving a limit may move the value too, again without a notification. With a source
            // style, a maximum set here lasts only until a gold message brings a different one.
            case GM_GOLD_EDIT_MSG_SET_MAX:
            case GM_GOLD_EDIT_MSG_SET_MIN:
                (hdr->msgId == GM_GOLD_EDIT_MSG_SET_MAX ? m_max : m_min) = value;
                m_value = Clamp(m_value);
                Display(false);
                return true;
            case ITEM_UI_GOLD:
            case ITEM_UI_STORAGE_GOLD:
                FollowSource();
                return true;
            default:
                return false;
        }
    }

private:
    FrameId Child(u32 code) const { return FrameGetChild(m_frameId, code); }
    // A maximum below the minimum gives the minimum.
    u32 Clamp(u32 value) const { return std::max(m_min, std::min(value, m_max)); }

    void MakeEdit(u32 code, const wchar* name, u32 chars) {
        const FrameId edit = FrameCreate(m_frameId, EDIT_STYLES, code, UiCtlEditProc, nullptr, name);
        CtlEditSetMaxLength(edit, chars);
        FrameSetUserData(edit, NOTHING_WRITTEN);
    }
    // The range is only 0 to 1 because the spin's own value is not used: the class acts on its up
    // and down notifications and keeps the amount itself.
    void MakeSpin(u32 code, const wchar* name) {
        const FrameId spin = FrameCreate(m_frameId, UI_SPIN_STYLE_VERTICAL, code, UiCtlSpinProc, nullptr, name);
        FrameSendMessage(spin, UI_SPIN_MSG_SET_RANGE, &SPIN_RANGE, nullptr);
    }
    void MakeIcon(HFrameImageList icons, u32 code, const wchar* name, u32 image, TextId tip) {
        const CtlImageListImage create = {icons, image};
        const FrameId icon = FrameCreate(m_frameId, 0, code, CtlImageListProc, (void*)&create, name);
        FrameSetMouseFlags(icon, ICON_MOUSE_FLAGS, 0);
        const wchar* text = TextFromId(tip);
        FrameSetTip(icon, 0, UiTipTextProc, (void*)text, (StrLen(text) + 1) * sizeof(wchar));
    }
    void Listen(bool on) {
        // A deposit or withdrawal is limited by both purses, a carried amount by one, so only the
        // first two need the storage message.
        const bool storage = FrameTestStyles(m_frameId, GM_GOLD_EDIT_STYLE_DEPOSIT | GM_GOLD_EDIT_STYLE_WITHDRAW) != 0;
        for (u32 id : {ITEM_UI_GOLD, ITEM_UI_STORAGE_GOLD}) {
            if (id == ITEM_UI_STORAGE_GOLD && !storage)
                continue;
            if (on)
                FrameRegisterMessage(m_frameId, id);
            else
                FrameUnregisterMessage(m_frameId, id);
        }
    }
    u32 SourceMax() const {
        if (FrameTestStyles(m_frameId, GM_GOLD_EDIT_STYLE_DEPOSIT))
            return GmGoldEditGetMaxDeposit();
        if (FrameTestStyles(m_frameId, GM_GOLD_EDIT_STYLE_WITHDRAW))
            return GmGoldEditGetMaxWithdraw();
        if (FrameTestStyles(m_frameId, GM_GOLD_EDIT_STYLE_CARRIED))
            return ItemCliGetGold();
        // Without a source the maximum stays as set, and FollowSource finds no change.
        return m_max;
    }
    // An unchanged maximum ends it at once, so an edit made while its source gives 0 sends no
    // notifications: m_max starts at 0. Otherwise the parent hears of the value first, then of the
    // maximum, then that the maximum is below the minimum.
    void FollowSource() {
        const u32 max = SourceMax();
        if (max == m_max)
            return;
        m_max = max;
        const u32 before = m_value;
        m_value = Clamp(m_value);
        Display(false);
        // A copy, because the instance and its fields may be gone after a notification. The later
        // steps test it before they read a field.
        const FrameId self = m_frameId;
        if (m_value != before)
            FrameNotifyParent(self, GM_GOLD_EDIT_NOTIFY_VALUE, m_value, nullptr);
        // The parent may have closed over the notification.
        if (!FrameIsValid(self))
            return;
        FrameNotifyParent(self, GM_GOLD_EDIT_NOTIFY_MAX, m_max, nullptr);
        if (FrameIsValid(self) && m_max < m_min)
            FrameNotifyParent(self, GM_GOLD_EDIT_NOTIFY_BELOW_MIN, 0, nullptr);
    }
    // The user data remembers the last number written, and an equal one is not written again
    // unless forced. Typed text that parses to that number is thus left as it stands.
    void Write(u32 code, u32 number, bool force) {
        const FrameId edit = Child(code);
        if (!force && FrameGetUserData(edit) == number)
            return;
        FrameSetUserData(edit, number);
        wchar text[TEXT_CHARS];
        char digits[TEXT_CHARS];
        std::snprintf(digits, sizeof(digits), "%u", number);
        u32 i = 0;
        for (; digits[i]; ++i)
            text[i] = (wchar)digits[i];
        text[i] = 0;
        // If the edit reports the change while its text is being set, this keeps
        // OnFrameChildNotify from passing it to Typed.
        m_writing = true;
        CtlEditSetText(edit, text);
        m_writing = false;
    }
    // Both halves are written because one step can change both: one gold more on a full remainder
    // sets the gold to 0 and adds a platinum.
    void Display(bool force) {
        Write(GM_GOLD_EDIT_CHILD_PLATINUM, m_value / GM_GOLD_PER_PLATINUM, force);
        Write(GM_GOLD_EDIT_CHILD_GOLD, m_value % GM_GOLD_PER_PLATINUM, force);
    }
    void Changed(u32 before) {
        Display(false);
        if (m_value != before)
            FrameNotifyParent(m_frameId, GM_GOLD_EDIT_NOTIFY_VALUE, m_value, nullptr);
    }
    void Typed(u32 code) {
        wchar text[TEXT_CHARS];
        CtlEditGetText(Child(code), TEXT_CHARS, text);
        const u64 n = GmGoldParseNumber(text);
        // The typed half is replaced and the other kept: 3 typed over 2 platinum and 5 gold gives
        // 3 platinum and 5 gold. The sum is in 64 bits so that a large platinum number is compared
        // with the maximum before it is cut to 32.
        const u64 value = code == GM_GOLD_EDIT_CHILD_PLATINUM
                              ? n * GM_GOLD_PER_PLATINUM + m_value % GM_GOLD_PER_PLATINUM
                              : n + (u64)(m_value / GM_GOLD_PER_PLATINUM) * GM_GOLD_PER_PLATINUM;
        const u32 before = m_value;
        // A typed amount outside the limits is refused, not clamped. Writing back must then be
        // forced, because the user data still holds the old number and Write would see nothing to
        // do.
        if (value >= m_min && value <= m_max) {
            m_value = (u32)value;
            Changed(before);
        } else {
            // The edits show the kept value again.
            Display(true);
        }
    }
    void Spin(u32 step, bool up) {
        u32 next;
        if (up) {
            // A step that would wrap past the top of u32 goes to the maximum instead; Clamp
            // handles the steps that merely pass it.
            next = m_value > 0xFFFFFFFFu - step ? m_max : m_value + step;
        } else {
            // A step larger than the amount is ignored and does not go to zero: with less than one
            // platinum, the platinum spin does nothing downwards.
            if (step > m_value)
                return;
            next = m_value - step;
        }
        const u32 before = m_value;
        m_value = Clamp(next);
        Changed(before);
    }

    // Kept between m_min and m_max by every change, or at m_min while the maximum is lower.
    u32 m_value = 0;
    u32 m_max = 0;
    u32 m_min = 0;
    bool m_writing = false;
};

}  // namespace gmgoldedit
}  // namespace

// The smaller of what is carried and what storage has room for: 100 carried with room for 40 gives
// 40. The early return also keeps the unsigned subtraction from wrapping when storage is at or
// over its limit.
u32 GmGoldMaxDeposit(u32 carried, u32 storage) {
    if (storage >= GM_GOLD_STORAGE_MAX)
        return 0;
    return std::min(carried, GM_GOLD_STORAGE_MAX - storage);
}

// The same rule the other way, with the limit on carried gold: 500 stored and room for 30 gives
// 30.
u32 GmGoldMaxWithdraw(u32 carried, u32 storage) {
    if (carried >= GM_GOLD_CARRIED_MAX)
        return 0;
    return std::min(storage, GM_GOLD_CARRIED_MAX - carried);
}

u32 GmGoldEditGetMaxDeposit() {
    return GmGoldMaxDeposit(ItemCliGetGold(), ItemCliGetStorageGold());
}

u32 GmGoldEditGetMaxWithdraw() {
    return GmGoldMaxWithdraw(ItemCliGetGold(), ItemCliGetStorageGold());
}

int GmGoldEditProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<gmgoldedit::GoldEdit>(hdr, msg, out);
}
