// The gold edit, the gold amount dialog and the stack split dialog driven by
// any bytes: strings typed or pasted into their edits, spins, bounds, the
// player's money and the stack changing under them, and their buttons.
// Typed text and the server's amounts are outside input; nothing may stop
// the program.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Fakes/FakeItemCli.h"
#include "Fakes/FakeText.h"
#include "Fuzz/FuzzFrames.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzReader.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmControls.h"

namespace {

constexpr u32 EMPTY_FILE_ID = 3;
constexpr u32 MAX_STEPS = 64;
constexpr u32 MAX_TEXT = 12;
constexpr u32 ITEM = 50;
// Child codes under the root frame; Step finds the three windows again by them.
enum : u32 { CODE_EDIT = 1, CODE_GOLD_DIALOG = 2, CODE_SPLIT = 3 };

// Up to MAX_TEXT characters, mostly digits, sometimes anything.
std::u16string ReadText(FuzzReader& in) {
    std::u16string text;
    const u32 length = in.Read(1) % (MAX_TEXT + 1);
    for (u32 i = 0; i < length; ++i) {
        const u32 pick = in.Read(1);
        // The raw character may be a zero or half of a surrogate pair, so the text need not be
        // valid UTF-16.
        text += pick < 200 ? (char16_t)(u'0' + pick % 10) : (char16_t)in.Read(2);
    }
    return text;
}

// A string into an edit, as a paste leaves it, with the edit's notification.
void Type(FrameId edit, const std::u16string& text) {
    if (!edit)
        return;
    // c_str() is read up to the first zero character, so a text with a zero inside is cut there.
    // The text is set before the notification so that the parent's handler finds it in place.
    CtlEditSetText(edit, text.c_str());
    FrameNotifyParent(edit, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
}

// Passes a missing parent on as 0, so lookups can be chained through a dialog that is closed.
FrameId Child(FrameId parent, u32 code) {
    return parent ? FrameGetChild(parent, code) : 0;
}

// Both amounts are stored before the broadcast, so a handler that asks the fake client sees the
// new ones.
void Purse(FuzzReader& in) {
    FakeItemCliCommandsGet().gold = in.Read(4);
    FakeItemCliCommandsGet().storageGold = in.Read(4);
    const u32 words[2] = {1, FakeItemCliCommandsGet().gold};
    FrameBroadcastMessage(in.Read(1) & 1 ? ITEM_UI_GOLD : ITEM_UI_STORAGE_GOLD, words, nullptr);
}

// The windows are looked up afresh in every step, because an earlier step may have closed or
// reopened a dialog; an id kept from before could be stale. A closed dialog gives 0, and the cases
// then skip it.
void Step(FuzzReader& in, FrameId root) {
    const FrameId edit = Child(root, CODE_EDIT);
    const FrameId dialog = Child(root, CODE_GOLD_DIALOG);
    const FrameId split = Child(root, CODE_SPLIT);
    const FrameId dialogEdit = Child(dialog, GM_GOLD_SPLIT_CHILD_EDIT);
    switch (in.Read(1) % 12) {
        case 0:
        case 1: {
            const FrameId target = in.Read(1) & 1 ? edit : dialogEdit;
            const u32 part = in.Read(1) & 1 ? GM_GOLD_EDIT_CHILD_GOLD : GM_GOLD_EDIT_CHILD_PLATINUM;
            const std::u16string text = ReadText(in);
            Type(Child(target, part), text);
            break;
        }
        // The text is read even when the dialog is closed, since Type tests the edit only after
        // its arguments are evaluated; the bytes used do not depend on the dialog being open.
        case 2: Type(Child(split, GM_ITEM_SPLIT_CHILD_EDIT), ReadText(in)); break;
        case 3: {
            const FrameId target = in.Read(1) & 1 ? edit : split;
            // The split dialog has one spin, so the extra byte that chooses between gold and
            // platinum is read only for the gold edit.
            const u32 spin = target == split ? (u32)GM_ITEM_SPLIT_CHILD_SPIN
                             : in.Read(1) & 1  ? (u32)GM_GOLD_EDIT_CHILD_SPIN_GOLD
                                               : (u32)GM_GOLD_EDIT_CHILD_SPIN_PLATINUM;
            if (const FrameId button = Child(target, spin))
                FrameNotifyParent(button, in.Read(1) & 1 ? UI_SPIN_NOTIFY_UP : UI_SPIN_NOTIFY_DOWN, 0, nullptr);
            break;
        }
        case 4: {
            // Covers four consecutive message codes starting at GM_GOLD_EDIT_MSG_SET_VALUE;
            // renumbering them changes what this case sends.
            const u32 message = GM_GOLD_EDIT_MSG_SET_VALUE + in.Read(1) % 4;
            const u32 amount = in.Read(4);
            // The amount travels in the pointer argument itself and is not an address.
            if (edit)
                FrameSendMessage(edit, message, (const void*)(unsigned_ptr)amount, nullptr);
            break;
        }
        case 5: Purse(in); break;
        case 6:
            // Half of the picks give a small stack of 0 to 255, the others any 32-bit quantity;
            // zero is possible in both.
            FakeItemCliQuantities()[ITEM] = in.Read(1) & 1 ? in.Read(1) : in.Read(4);
            FrameBroadcastMessage(ITEM_UI_ITEM_CHANGED, &ITEM, nullptr);
            break;
        case 7: {
            // Only the message is sent: the fake keeps its item and quantity, and the id may name
            // an item that does not exist.
            const u32 removed[4] = {1, in.Read(1) & 1 ? ITEM : in.Read(4), in.Read(1), in.Read(1)};
            FrameBroadcastMessage(ITEM_UI_ITEM_REMOVED, removed, nullptr);
            break;
        }
        case 8: {
            const u32 codes[] = {GM_GOLD_SPLIT_CHILD_MAX, GM_GOLD_SPLIT_CHILD_OK, GM_GOLD_SPLIT_CHILD_CANCEL};
            // Posts the button's notification directly, with no mouse or key input; the index byte
            // is used up even when the dialog is closed.
            if (const FrameId button = Child(dialog, codes[in.Read(1) % 3]))
                FrameNotifyParent(button, CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
            break;
        }
        case 9: {
            const u32 codes[] = {GM_ITEM_SPLIT_CHILD_MAX, GM_ITEM_SPLIT_CHILD_OK, GM_ITEM_SPLIT_CHILD_CANCEL};
            if (const FrameId button = Child(split, codes[in.Read(1) % 3]))
                FrameNotifyParent(button, CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
            break;
        }
        case 10:
            // Opens at most one dialog per step, the gold dialog first. The split dialog may be
            // opened for an unknown item id.
            if (!dialog)
                GmGoldDlgOpen(root, CODE_GOLD_DIALOG, 809, 808);
            else if (!split)
                GmSplitDlgOpen(root, CODE_SPLIT, 806, 807, in.Read(1) & 1 ? ITEM : in.Read(4));
            break;
        default: FakeTextDeliverAll(); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool s_started =
        (FuzzFramesStart(EMPTY_FILE_ID), ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1), PrefInitialize(), true);
    (void)s_started;
    // The fakes outlive an input, so texts, items, quantities and money are cleared before the new
    // values are read.
    FakeTextReset();
    FakeItemCliItems().clear();
    FakeItemCliQuantities().clear();
    FakeItemCliCommandsGet() = {};
    FuzzReader in = {data, size};
    // The item and its quantity, 0 to 65535 from two bytes, must be in place before the split
    // dialog is opened for it below.
    FakeItemCliItems()[ITEM] = {};
    FakeItemCliQuantities()[ITEM] = in.Read(2);
    FakeItemCliCommandsGet().gold = in.Read(4);
    FakeItemCliCommandsGet().storageGold = in.Read(4);
    const FrameId root = FrameCreate(0, 0, 1, FrameDefProc, nullptr, nullptr);
    FramePlace(root, {0, 0}, {800, 600});
    const u32 sources[] = {0, GM_GOLD_EDIT_STYLE_DEPOSIT, GM_GOLD_EDIT_STYLE_WITHDRAW, GM_GOLD_EDIT_STYLE_CARRIED};
    const FrameId edit = FrameCreate(root, sources[in.Read(1) % 4], CODE_EDIT, GmGoldEditProc, nullptr, nullptr);
    FramePlace(edit, {10, 10}, {220, 32});
    // Both dialogs start open so that the first steps already have targets; case 10 brings them
    // back once closed.
    GmGoldDlgOpen(root, CODE_GOLD_DIALOG, 809, 808);
    GmSplitDlgOpen(root, CODE_SPLIT, 806, 807, ITEM);
    // Ends after 64 steps or when the bytes run out, which bounds the time one input can take.
    for (u32 step = 0; step < MAX_STEPS && in.Left(); ++step)
        Step(in, root);
    FrameLayoutPass();
    FrameUpdateContents(0);
    FrameDestroy(root);
    FuzzFramesEndInput();
    return 0;
}
