// The item colours: one panel per piece of the starter outfit with its icon
// and the eight dyes, the head's panel also with the switch that shows the
// headgear. The panel in use is bright, the others faint.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/Const.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/CharCreate/CrContext.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/UiServices.h"
#include "Private/CrLocal.h"

namespace {

constexpr u32 PICKER_ROWS = 1;
// Slots are panel numbers, which serve as child ids on the page and as indices into the name
// tables below.
constexpr u32 SLOT_HEAD = 0, SLOT_TORSO = 1;
constexpr TextId TEXT_SHOW_HEAD = 409;
constexpr TextId TEXT_FIRST_LABEL = 385;
constexpr u32 SHOW_HEAD_STYLES = CTL_BTN_STYLE_CHECKBOX;
constexpr float BRIGHT = 1, FAINT = 0.1f, HIGHLIGHT_SECONDS = 0.25f;
// Professions whose headgear keeps its own colour.
constexpr bool KeepsHelmColor(u32 profession) {
    return profession == 6 || profession == 9;
}

const wchar* const SLOT_NAMES[CR_ITEM_COLOR_SLOTS] = {u"Head", u"Torso", u"Legs", u"Hands", u"Feet"};
const wchar* const LABEL_NAMES[CR_ITEM_COLOR_SLOTS] = {u"HeadLabel", u"TorsoLabel", u"LegsLabel", u"HandsLabel",
                                                       u"FeetLabel"};

// Passed from the page to CreateSlot while the frame is being made. It lives on the page's stack,
// so the slot frame keeps the slot number and not a pointer to this.
struct SlotParam {
    CrContext* context;
    u32 slot;
};

// A slot frame's record: the picker answers a selection made for it as it
// would a click, which must not count as the player's choice.
struct SlotData {
    // The context is not kept here: after creation a slot frame learns of changes by message and
    // reports choices to the page, which alone writes them to the context.
    u32 slot;
    // True only while SelectColor is sending its selection to the picker; OnPicked returns at once
    // in that time.
    bool selecting;
};

SlotData* SlotDataOf(FrameId slotFrame) {
    return (SlotData*)FrameGetUserData(slotFrame);
}

// The panel that is bright before the mouse has chosen one. For profession 6 it is the torso,
// since the head's panel has no dyes to offer.
u32 BrightSlot(const CrContext& context) {
    return context.GetProfession() == 6 ? SLOT_TORSO : SLOT_HEAD;
}

const wchar* SlotForm(u32 slot, u32 profession) {
    if (slot != SLOT_HEAD)
        return u"CharCreate-ItemColorPick";
    return KeepsHelmColor(profession) ? u"CharCreate-ItemColorNoHelmColor" : u"CharCreate-ItemColorPickHead";
}

void ApplySlotForm(FrameId slotFrame, u32 slot, u32 profession) {
    const FrameId picker = FrameGetChild(slotFrame, CR_ITEM_SLOT_CHILD_COLORS);
    // Set on each call, not just hidden when needed, so the head's dyes come back when the
    // profession changes to one that can dye its headgear.
    FrameShow(picker, slot != SLOT_HEAD || !KeepsHelmColor(profession));
    FrameApplyForm(slotFrame, SlotForm(slot, profession));
}

// Shows a colour of the context in the picker without reporting it back. The context holds colour
// values while the picker works with positions, so the value is first looked up among the dyes.
void SelectColor(FrameId slotFrame, u32 color) {
    const FrameId picker = FrameGetChild(slotFrame, CR_ITEM_SLOT_CHILD_COLORS);
    if (!picker)
        return;
    i32 index = -1;
    for (u32 i = 0; i < CR_DYE_COLORS; ++i) {
        if (ConstItemColorGetSlot(i) == color)
            index = (i32)i;
    }
    // A colour that is none of the dyes leaves the picker's selection as it was.
    if (index < 0)
        return;
    SlotDataOf(slotFrame)->selecting = true;
    FrameSendMessage(picker, GM_CTL_COLOR_PICK_MSG_SELECT, (const void*)(unsigned_ptr)index, nullptr);
    // The record is deleted with the frame, so it is touched again only if the frame outlived the
    // message.
    if (FrameIsValid(slotFrame))
        SlotDataOf(slotFrame)->selecting = false;
}

void SetItem(FrameId slotFrame, u32 item) {
    const GmCtlItemImageItem record = {0, item, GM_CTL_ITEM_TYPE_ITEM};
    FrameSendMessage(FrameGetChild(slotFrame, CR_ITEM_SLOT_CHILD_ICON), GM_CTL_ITEM_MSG_SET_ITEM, &record, nullptr);
}

// Passes a click on a dye up to the page as an index; the page turns it into a colour value. The
// index is checked first, so one out of range makes no sound and changes nothing.
void OnPicked(FrameId slotFrame, u32 index) {
    if (SlotDataOf(slotFrame)->selecting)
        return;
    if (index >= CR_DYE_COLORS) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CrItemColor: dye %u is dropped", index);
        return;
    }
    UiPlaySound(CR_SOUND_CHOICE, false);
    FrameNotifyParent(slotFrame, CR_ITEM_SLOT_NOTIFY_COLOR, index, nullptr);
    // A dyed helmet is one the player wants to see.
    const FrameId showHead = FrameGetChild(slotFrame, CR_ITEM_SLOT_CHILD_SHOW_HEAD);
    // Only the head's frame has this switch, so for the other slots the lookup gives no frame and
    // the step is skipped. A switch that is already on is left alone, which spares the parent a
    // needless notification.
    if (showHead && !CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(showHead)) {
        FrameSendMessage(showHead, CTL_BTN_MSG_SET_CHECKED, (const void*)1, nullptr);
        FrameNotifyParent(slotFrame, CR_ITEM_SLOT_NOTIFY_SHOW_HEAD, 1, nullptr);
    }
}

// Builds the children from the context as it stands now. Later changes come through the page as
// CR_ITEM_SLOT messages, or through the two item messages registered at the end.
void CreateSlot(FrameId slotFrame, const FrameMsgCreate* create) {
    ASSERTMSG(create && create->createParam, "msg.createParam");
    const auto& param = *(const SlotParam*)create->createParam;
    const CrContext& context = *param.context;
    // The record has to exist before SelectColor runs below, as that writes its selecting flag. It
    // is deleted in SlotProc on destroy.
    FrameSetUserData(slotFrame, (unsigned_ptr) new SlotData{param.slot, false});
    if (param.slot == SLOT_HEAD) {
        const FrameId showHead =
            FrameCreate(slotFrame, SHOW_HEAD_STYLES, CR_ITEM_SLOT_CHILD_SHOW_HEAD, UiCtlBtnProc, nullptr, u"ShowHead");
        CtlBtnSetText(showHead, TextFromId(TEXT_SHOW_HEAD));
        // The switch starts as the context's flag stands, so a page made again shows the earlier
        // choice.
        FrameSendMessage(showHead, CTL_BTN_MSG_SET_CHECKED,
                         (const void*)(unsigned_ptr)(context.TestFlags(CR_FLAG_SHOW_HEADGEAR) ? 1 : 0), nullptr);
    }
    const u32 item = context.GetEquippedItem(param.slot);
    GmCtlItemImageCreate image = {0, 0, item, item ? GM_CTL_ITEM_TYPE_ITEM : GM_CTL_ITEM_TYPE_NONE};
    const FrameId icon = FrameCreate(slotFrame, 0, CR_ITEM_SLOT_CHILD_ICON, GmCtlItemImageProc, &image, u"ItemIcon");
    FrameSetMouseFlags(icon, 0, ~0u);
    u32 colors[CR_DYE_COLORS];
    // The picker's position i shows dye i. SelectColor and the page's notify handler rely on this
    // same order to convert between positions and colours.
    for (u32 i = 0; i < CR_DYE_COLORS; ++i)
        colors[i] = ConstItemColorGetSlot(i);
    GmCtlColorPickCreate pick = {colors, false, false, CR_DYE_COLORS, PICKER_ROWS, -1};
    FrameCreate(slotFrame, 0, CR_ITEM_SLOT_CHILD_COLORS, GmCtlColorPickProc, &pick, u"Colors");
    // Comes after the picker is made, because SelectColor finds it by child id and does nothing
    // without it.
    SelectColor(slotFrame, context.GetSlotColor(param.slot));
    ApplySlotForm(slotFrame, param.slot, context.GetProfession());
    // An item's data changed, or the files of waiting items arrived.
    FrameRegisterMessage(slotFrame, ITEM_UI_ITEM_CHANGED);
    FrameRegisterMessage(slotFrame, ITEM_UI_FILES_ARRIVED);
}

int SlotProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (!hdr->frameId)
        return FrameDefProc(hdr, msg, out);
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE:
            CreateSlot(hdr->frameId, (const FrameMsgCreate*)msg);
            return 0;
        case FRAME_MSG_DESTROY:
            delete SlotDataOf(hdr->frameId);
            // Cleared after the delete, so a message that still arrives falls into the check below
            // instead of reading a freed record.
            FrameSetUserData(hdr->frameId, 0);
            return FrameDefProc(hdr, msg, out);
        default:
            break;
    }
    // Everything below may use the record without checking it.
    if (!SlotDataOf(hdr->frameId))
        return FrameDefProc(hdr, msg, out);
    switch (hdr->msgId) {
        case CR_ITEM_SLOT_MSG_COLOR:
            SelectColor(hdr->frameId, (u32)(unsigned_ptr)msg);
            return 1;
        case CR_ITEM_SLOT_MSG_ITEM:
            SetItem(hdr->frameId, (u32)(unsigned_ptr)msg);
            return 1;
        case CR_ITEM_SLOT_MSG_REDRAW:
        case ITEM_UI_ITEM_CHANGED:
        case ITEM_UI_FILES_ARRIVED:
            // Only the icon is drawn again; the item and the colour stay as last set.
            FrameInvalidate(FrameGetChild(hdr->frameId, CR_ITEM_SLOT_CHILD_ICON));
            return 1;
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto& notify = *(const FrameMsgNotify*)msg;
            if (notify.controlId == CR_ITEM_SLOT_CHILD_COLORS && notify.code == GM_CTL_COLOR_PICK_NOTIFY_PICKED) {
                // The notify parameter is the position of the picked dye, not its colour.
                OnPicked(hdr->frameId, notify.notifyParam);
            } else if (notify.controlId == CR_ITEM_SLOT_CHILD_SHOW_HEAD &&
                       (notify.code == CTL_BTN_NOTIFY_CHECKED || notify.code == CTL_BTN_NOTIFY_UNCHECKED)) {
                UiPlaySound(CR_SOUND_CHOICE, false);
                // Both button codes become one notification to the page, with 1 for shown and 0
                // for hidden.
                FrameNotifyParent(hdr->frameId, CR_ITEM_SLOT_NOTIFY_SHOW_HEAD,
                                  notify.code == CTL_BTN_NOTIFY_CHECKED ? 1 : 0, nullptr);
            }
            return 1;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

FrameId SlotFrame(FrameId page, u32 slot) {
    return FrameGetChild(page, slot);
}

// Sets the brightness at once, without a fade, for a new page or a new profession. Exactly one
// panel ends up bright.
void SetHighlightNow(FrameId page, const CrContext& context) {
    const u32 bright = BrightSlot(context);
    for (u32 slot = 0; slot < CR_ITEM_COLOR_SLOTS; ++slot)
        FrameSetOpacity(SlotFrame(page, slot), slot == bright ? BRIGHT : FAINT);
}

// Moves the brightness to the panel under the mouse. When the mouse leaves for something outside
// the panels, the last one stays bright.
void OnFocus(FrameId page, const FrameMsgMouseFocusChanged& changed) {
    if (!changed.newFocus || !FrameIsValid(changed.newFocus))
        return;
    // The slot count stands for no panel found.
    u32 focused = CR_ITEM_COLOR_SLOTS;
    for (u32 slot = 0; slot < CR_ITEM_COLOR_SLOTS; ++slot) {
        // The focus is usually on a child, such as the picker or the icon, so the panel is found
        // by ancestry.
        if (FrameIsAncestor(SlotFrame(page, slot), changed.newFocus))
            focused = slot;
    }
    // Moving between the children of a bright panel must not start its fade again.
    if (focused == CR_ITEM_COLOR_SLOTS || FrameGetOpacity(SlotFrame(page, focused)) == BRIGHT)
        return;
    for (u32 slot = 0; slot < CR_ITEM_COLOR_SLOTS; ++slot) {
        const FrameId frame = SlotFrame(page, slot);
        if (slot == focused)
            FrameAnimateOpacity(frame, FAINT, BRIGHT, HIGHLIGHT_SECONDS, FRAME_FADE_FROM_SOURCE);
        else if (FrameGetOpacity(frame) != FAINT)
            FrameAnimateOpacity(frame, BRIGHT, FAINT, HIGHLIGHT_SECONDS, FRAME_FADE_FROM_SOURCE);
    }
}

void OnSlotItem(FrameId page, const CrContext& context, u32 slot) {
    // The message carries an equip slot, which may be one that has no panel here.
    if (slot >= CR_ITEM_COLOR_SLOTS)
        return;
    const FrameId frame = SlotFrame(page, slot);
    FrameSendMessage(frame, CR_ITEM_SLOT_MSG_ITEM, (const void*)(unsigned_ptr)context.GetEquippedItem(slot), nullptr);
    FrameSendMessage(frame, CR_ITEM_SLOT_MSG_COLOR, (const void*)(unsigned_ptr)context.GetSlotColor(slot), nullptr);
    FrameSendMessage(frame, CR_ITEM_SLOT_MSG_REDRAW, nullptr, nullptr);
}

void OnProfession(FrameId page, const CrContext& context) {
    const u32 profession = context.GetProfession();
    for (u32 slot = 0; slot < CR_ITEM_COLOR_SLOTS; ++slot) {
        const FrameId frame = SlotFrame(page, slot);
        // For a slot with nothing equipped neither item nor colour is sent; its form and redraw
        // still follow.
        if (const u32 item = context.GetEquippedItem(slot)) {
            FrameSendMessage(frame, CR_ITEM_SLOT_MSG_ITEM, (const void*)(unsigned_ptr)item, nullptr);
            FrameSendMessage(frame, CR_ITEM_SLOT_MSG_COLOR, (const void*)(unsigned_ptr)context.GetSlotColor(slot),
                             nullptr);
        }
        ApplySlotForm(frame, slot, profession);
        FrameSendMessage(frame, CR_ITEM_SLOT_MSG_REDRAW, nullptr, nullptr);
    }
    // A new profession may change which panel starts bright, so a highlight chosen by the mouse is
    // dropped here.
    SetHighlightNow(page, context);
    FrameApplyForm(page, KeepsHelmColor(profession) ? u"CharCreate-ItemColorGroupNoHelmColor"
                                                    : u"CharCreate-ItemColorGroup");
}

// Builds the five panels and their labels, then registers the context's messages that
// CrItemColorProc answers.
void CreateItemColorPage(FrameId page, const FrameMsgCreate* create) {
    ASSERTMSG(create && create->createParam, "msg.createParam");
    auto* context = (CrContext*)create->createParam;
    // The page only borrows the context and never deletes it. CrItemColorProc treats a missing
    // pointer as a page that is not set up yet.
    FrameSetUserData(page, (unsigned_ptr)context);
    for (u32 slot = 0; slot < CR_ITEM_COLOR_SLOTS; ++slot) {
        SlotParam param = {context, slot};
        // The slot is also the child id, which lets SlotFrame find a panel and the notify handler
        // read the slot from controlId.
        const FrameId frame = FrameCreate(page, 0, slot, SlotProc, &param, SLOT_NAMES[slot]);
        FrameSubclass(frame, UiCtlTipProc, 0);
        // Labels are children of the page, not of the panels, so they do not fade with them. The
        // text ids run in slot order: the feet, slot 4, get 385 + 4 = 389.
        CrCreateLabel(page, 0, CR_ITEM_COLOR_FIRST_LABEL + slot, TEXT_FIRST_LABEL + slot, LABEL_NAMES[slot], true);
    }
    SetHighlightNow(page, *context);
    FrameApplyForm(page, KeepsHelmColor(context->GetProfession()) ? u"CharCreate-ItemColorGroupNoHelmColor"
                                                                  : u"CharCreate-ItemColorGroup");
    for (u32 msgId : {(u32)CR_MSG_SLOT_ITEM, (u32)CR_MSG_PROFESSION, (u32)CR_MSG_SEX,
                      (u32)FRAME_MSG_MOUSE_FOCUS_CHANGED})
        FrameRegisterMessage(page, msgId);
}

}  // namespace

int CrItemColorProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (!hdr->frameId)
        return FrameDefProc(hdr, msg, out);
    if (hdr->msgId == FRAME_MSG_CREATE) {
        CreateItemColorPage(hdr->frameId, (const FrameMsgCreate*)msg);
        return 0;
    }
    auto* context = (CrContext*)FrameGetUserData(hdr->frameId);
    if (!context)
        return FrameDefProc(hdr, msg, out);
    switch (hdr->msgId) {
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto& notify = *(const FrameMsgNotify*)msg;
            // Only the panels report choices; a notification from another child, such as a label,
            // is swallowed.
            if (notify.controlId >= CR_ITEM_COLOR_SLOTS)
                return 1;
            if (notify.code == CR_ITEM_SLOT_NOTIFY_SHOW_HEAD) {
                if (notify.notifyParam)
                    context->SetFlags(CR_FLAG_SHOW_HEADGEAR);
                else
                    context->ClearFlags(CR_FLAG_SHOW_HEADGEAR);
            } else if (notify.code == CR_ITEM_SLOT_NOTIFY_COLOR && notify.notifyParam < CR_DYE_COLORS) {
                // The position becomes a colour value here, the reverse of the lookup in
                // SelectColor.
                context->SetSlotColor(notify.controlId, ConstItemColorGetSlot(notify.notifyParam));
            }
            return 1;
        }
        case CR_MSG_SLOT_ITEM:
            OnSlotItem(hdr->frameId, *context, (u32)(unsigned_ptr)msg);
            return 1;
        case CR_MSG_PROFESSION:
            OnProfession(hdr->frameId, *context);
            return 1;
        case CR_MSG_SEX:
            // Items and dyes are not read again for a change of sex; the icons are just redrawn.
            for (u32 slot = 0; slot < CR_ITEM_COLOR_SLOTS; ++slot)
                FrameSendMessage(SlotFrame(hdr->frameId, slot), CR_ITEM_SLOT_MSG_REDRAW, nullptr, nullptr);
            return 1;
        case FRAME_MSG_MOUSE_FOCUS_CHANGED:
            // The focus message goes on to the default handling as well, whereas the context's
            // messages end here.
            if (msg)
                OnFocus(hdr->frameId, *(const FrameMsgMouseFocusChanged*)msg);
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
