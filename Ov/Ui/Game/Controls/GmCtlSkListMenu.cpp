// The menu buttons above a skill list: a drop menu whose button shows the
// current choice's icon and whose entries offer the values of one mode
// (rarity, on/off, sort method, view mode or sealed-deck choice).
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "GmCtlSkLocal.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Controls/UiTip.h"
#include "Ov/Ui/Game/Controls/GmControls.h"

namespace {

using namespace gmctlsk;

constexpr u32 DROP_STYLES = 0x280;
// Zero can never be a real mode, because modes count from 1. It has to be ruled out before
// MODES[mode - 1] is read.
constexpr u32 NO_MODE = 0;
constexpr TextId TEXT_UNAVAILABLE = 58762;
// Pictures 6 and 11 are the two cells of the 36 in the icon art that no plain and lit pair in
// ICON_BASE covers, so they are free to stand for a disabled button.
constexpr u32 ICON_DISABLED_SMALL = 6;
constexpr u32 ICON_DISABLED_LARGE = 11;

// One menu row. The value is what messages and notifications carry; the icon is an index into
// ICON_BASE, not a picture number. The sort row with value 4 has icon 8, which draws picture 24
// plain and 25 lit.
struct MenuValue {
    u32 value;
    u32 icon;
    TextId label;
    TextId tip;
};
struct MenuMode {
    const MenuValue* values;  // in menu order
    // Must equal the length of the values table, since the pointer carries no length and the loops
    // over the rows trust this number.
    u32 count;
    // View mode and sealed deck share one code, so a parent cannot tell those two apart by the
    // code alone.
    u32 notifyCode;
    // Text for the assertion raised when a message sets a value that has no row in the mode's
    // table.
    const char* what;
};

constexpr MenuValue RARITY[] = {{2, 2, 57742, 57743}, {1, 1, 57740, 57741}, {0, 0, 57738, 57739}};
constexpr MenuValue ON_OFF[] = {{0, 4, 57749, 57750}, {1, 3, 57747, 57748}};
// Row order is menu order and does not follow the values, so a row has to be found by searching
// for its value, never by using the value as an index.
constexpr MenuValue SORT[] = {{0, 5, 901, 57811},     {4, 8, 57816, 57817},   {6, 10, 57825, 57826},
                              {2, 7, 57814, 57815},   {7, 11, 57827, 57828},  {5, 9, 57823, 57824},
                              {3, 2, 59867, 59868},   {1, 6, 57812, 57813}};
constexpr MenuValue VIEW[] = {{2, 14, 57751, 57752}, {1, 13, 57755, 57756}, {0, 12, 57753, 57754}};
constexpr MenuValue SEALED[] = {{1, 15, 89070, 89071}, {0, 16, 89072, 89073}};
// By mode, from 1.
constexpr MenuMode MODES[] = {
    {RARITY, 3, GM_SK_MENU_NOTIFY_RARITY, "rarityFilter"},
    {ON_OFF, 2, GM_SK_MENU_NOTIFY_ON_OFF, "onOff"},
    {SORT, 8, GM_SK_MENU_NOTIFY_SORT, "sortMethod"},
    {VIEW, 3, GM_SK_MENU_NOTIFY_VIEW, "viewMode"},
    {SEALED, 2, GM_SK_MENU_NOTIFY_VIEW, "sealedDeck"},
};
constexpr u32 MODE_COUNT = sizeof(MODES) / sizeof(MODES[0]);

// The first of each icon's two pictures (plain, then lit) in the icon art.
constexpr u32 ICON_BASE[] = {16, 14, 12, 9, 7, 18, 20, 22, 24, 26, 28, 30, 4, 2, 0, 34, 32};
// Valid icon indexes are 0 to 16. A new icon needs its own entry in ICON_BASE and two neighbouring
// pictures in the art.
constexpr u32 ICON_COUNT = sizeof(ICON_BASE) / sizeof(ICON_BASE[0]);

// The three lists are shared by every menu of this class. They are made at class init and are null
// before it and after class term.
HFrameImageList s_backgroundImageList;
HFrameImageList s_iconImageList;
HFrameImageList s_highlightImageList;

HFrameImageList MakeImageList(u32 art, u32 width, u32 height, u32 cell, u32 count) {
    const u32 cellDims[2] = {cell, cell};
    const u32 dims[2] = {width, height};
    // The temporary that UiCtlArtName returns lives until the end of this full expression, so its
    // name stays valid for the call but must not be kept in a pointer beyond it.
    return FrameImageListCreateFromArt(GR_FORMAT_ARGB8888, GR_TEXOP_BLEND,
                                       GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_CONSTANT_ALPHA, cellDims, dims,
                                       UiCtlArtName(art).name, count);
}

// Draws the drop menu's button: face, icon and hover glow.
int ButtonElementProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId != FRAME_MSG_DRAW_ELEMENT || !msg)
        return FrameDefProc(hdr, msg, out);
    const auto& element = *(const FrameMsgDrawElement*)msg;
    const FrameRect rect = {element.rect[0], element.rect[1], element.rect[2], element.rect[3]};
    const bool enabled = FrameIsEnabledInTree(hdr->frameId);
    HFrameImageList list = s_backgroundImageList;
    u32 image = 0;
    switch (element.element) {
        case UI_TOGGLE_ELEMENT_FACE_DOWN:
        case UI_TOGGLE_ELEMENT_FACE:
            // The face art holds three pictures: 0 disabled, 1 up, 2 pressed. Being disabled wins
            // over being pressed.
            image = !enabled ? 0 : element.element == UI_TOGGLE_ELEMENT_FACE_DOWN ? 2 : 1;
            break;
        case UI_TOGGLE_ELEMENT_HOVER:
            list = s_highlightImageList;
            break;
        case UI_TOGGLE_ELEMENT_CONTENT_DOWN:
        case UI_TOGGLE_ELEMENT_CONTENT: {
            list = s_iconImageList;
            // The element's parameter is the icon index that Refresh last gave the button through
            // UI_DROPMENU_MSG_SET_BUTTON.
            const u32 icon = element.param;
            ASSERTMSG(icon < ICON_COUNT, "No valid case for switch variable 'skillMenuIconIndex'");
            // Icon 3 gives picture 9, or 10 while pressed. A disabled button loses its own icon:
            // indexes 0 to 2 all become picture 11 and the rest picture 6.
            if (enabled)
                image = ICON_BASE[icon] + (element.element == UI_TOGGLE_ELEMENT_CONTENT_DOWN ? 1 : 0);
            else
                image = icon >= 3 ? ICON_DISABLED_SMALL : ICON_DISABLED_LARGE;
            break;
        }
        default:
            return 0;
    }
    // Without a list nothing is added, yet the element still counts as handled.
    if (list)
        FrameContentAddImage(hdr->frameId, rect, list, image, element.layer, nullptr);
    return 1;
}

// An entry's icon in the open menu; the create parameter is the icon index,
// and message 85 lights it while the pointer is over its entry.
constexpr u32 ENTRY_ICON_SIZE = 24;
constexpr u32 ENTRY_ICON_MSG_LIT = 85;
// The lit flag shares the user data word with the icon index. It lies above every valid index, so
// icon 5 is stored as 0x5 and becomes 0x105 while lit.
constexpr unsigned_ptr ENTRY_ICON_LIT = 0x100;

int EntryIconProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE:
            FrameSetUserData(hdr->frameId, (unsigned_ptr)((const FrameMsgCreate*)msg)->createParam);
            break;
        case ENTRY_ICON_MSG_LIT: {
            // The old flag is stripped first, so repeated messages do not pile up. A null message
            // means unlit, any other pointer means lit.
            const unsigned_ptr data = FrameGetUserData(hdr->frameId) & ~ENTRY_ICON_LIT;
            FrameSetUserData(hdr->frameId, msg ? data | ENTRY_ICON_LIT : data);
            FrameInvalidate(hdr->frameId);
            return 1;
        }
        case FRAME_MSG_MEASURE:
            if (const auto& measure = *(const FrameMsgMeasure*)msg; measure.out) {
                *measure.out = {(float)ENTRY_ICON_SIZE, (float)ENTRY_ICON_SIZE};
                return 1;
            }
            break;
        case FRAME_MSG_DRAW: {
            const auto& draw = *(const FrameMsgDraw*)msg;
            const unsigned_ptr data = FrameGetUserData(hdr->frameId);
            const u32 icon = (u32)(data & ~ENTRY_ICON_LIT);
            // Drawing happens on layer 0 only. The index is checked here because the create
            // parameter was stored unchecked.
            if (!(draw.layers & 1) || icon >= ICON_COUNT || !s_iconImageList)
                return 1;
            const FrameRect rect = {draw.clientRect[0], draw.clientRect[1], draw.clientRect[2], draw.clientRect[3]};
            FrameContentAddImage(hdr->frameId, rect, s_iconImageList,
                                 ICON_BASE[icon] + ((data & ENTRY_ICON_LIT) ? 1 : 0), 0, nullptr);
            return 1;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

class SkMenu : public UiCtlInstance {
public:
    // The drop menu is created with child code 0, which is how Drop finds it again. It must exist
    // before Refresh, which sends to it and to its button.
    void OnFrameCreate(const FrameMsgCreate*) override {
        const UiCtlDropMenuCreate create = {UiCtlToggleProc, nullptr};
        const FrameId drop = FrameCreate(m_frameId, DROP_STYLES, 0, UiCtlDropMenuProc, (void*)&create, nullptr);
        FrameSubclass(Button(drop), ButtonElementProc, 0);
        Refresh();
    }
    void OnFrameEnable(bool enabled) override {
        // The drop menu has to change state first, because Refresh picks the tip by asking whether
        // that child is enabled.
        FrameEnable(Drop(), enabled);
        Refresh();
    }
    void OnFrameChildNotify(const FrameMsgNotify* msg) override {
        if (m_mode == NO_MODE)
            return;
        const MenuMode& mode = MODES[m_mode - 1];
        // Entries are supplied on request from the current mode's table, so m_mode must already
        // hold the new mode when a refill is asked for.
        if (msg->code == UI_DROPMENU_NOTIFY_FILL) {
            for (u32 i = 0; i < mode.count; ++i) {
                const UiCtlDropMenuEntryCreate label = {EntryIconProc, (void*)(unsigned_ptr)mode.values[i].icon,
                                                        TextFromId(mode.values[i].label)};
                const UiCtlDropMenuEntry entry = {mode.values[i].value, nullptr, &label};
                FrameSendMessage(Drop(), UI_DROPMENU_MSG_ADD, &entry, nullptr);
            }
        } else if (msg->code == UI_DROPMENU_NOTIFY_CHOSEN) {
            // SetValue stores the chosen row before Refresh shows it, and the parent hears of it
            // last, once the button is up to date. A value with no row changes nothing and is not
            // reported.
            if (!SetValue(m_mode, msg->notifyParam))
                return;
            Refresh();
            FrameNotifyParent(m_frameId, mode.notifyCode, msg->notifyParam, nullptr);
        }
    }
    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        if (msg->out)
            *msg->out = FrameMeasure(Drop(), {msg->maxWidth, msg->maxHeight});
    }
    void OnFramePlace(const FrameMsgPlace* msg) override {
        FramePlace(Drop(), {0, 0}, {msg->clientWidth, msg->clientHeight});
    }
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void*, int* result) {
        if (hdr->msgId < GM_SK_MENU_MSG_RARITY || hdr->msgId > GM_SK_MENU_MSG_SEALED)
            return false;
        *result = 1;
        // Relies on the mode messages being numbered consecutively in the order of MODES: the
        // rarity message gives mode 1, the next one mode 2.
        const u32 mode = hdr->msgId - GM_SK_MENU_MSG_RARITY + 1;
        if (mode != m_mode) {
            m_mode = mode;
            SendValue(Drop(), UI_DROPMENU_MSG_REFILL, 0);
        }
        // The sealed-deck message carries no value that is read here; it selects the row with
        // value 0, icon 16.
        const u32 value = hdr->msgId == GM_SK_MENU_MSG_SEALED ? 0 : CtlMsgValue(msg);
        ASSERTMSG(SetValue(mode, value), MODES[mode - 1].what);
        Refresh();
        return true;
    }

private:
    FrameId Drop() const { return FrameGetChild(m_frameId, 0); }
    static FrameId Button(FrameId drop) {
        FrameId button = 0;
        FrameSendMessage(drop, UI_DROPMENU_MSG_GET_BUTTON, nullptr, &button);
        ASSERTMSG(button, "buttonFrameId");
        return button;
    }
    // Copies the matching row into m_entry. When no row matches, it returns false and leaves the
    // previous entry in place.
    bool SetValue(u32 mode, u32 value) {
        const MenuMode& table = MODES[mode - 1];
        for (u32 i = 0; i < table.count; ++i) {
            if (table.values[i].value == value) {
                m_entry = table.values[i];
                return true;
            }
        }
        return false;
    }
    void Refresh() {
        const FrameId drop = Drop();
        SendValue(drop, UI_DROPMENU_MSG_SET_BUTTON, m_entry.icon);
        TextId tip = m_entry.tip;
        // A disabled menu replaces the entry's tip: the rarity and on/off modes say that the
        // choice is unavailable, the other modes use the unknown text id.
        if (!FrameIsEnabled(drop))
            tip = (m_mode == 1 || m_mode == 2) ? TEXT_UNAVAILABLE : CONST_TEXT_ID_UNKNOWN;
        const CodedString text = TextFromId(tip);
        // The size is in bytes and includes the terminating zero, so a text of 10 characters
        // passes 11 * sizeof(wchar).
        FrameSetTip(Button(drop), 0, UiTipTextProc, (void*)text, (StrLen(text) + 1) * sizeof(wchar));
    }

    // One-based index into MODES. It stays NO_MODE until the first mode message, and until then
    // child notifications are ignored.
    u32 m_mode = NO_MODE;
    MenuValue m_entry = {0, 17, 100298, 100298};
};

}  // namespace

int GmCtlSkListMenuProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_INIT:
            // Init and term must alternate. Term sets the lists back to null, which lets a later
            // init pass this check.
            ASSERTMSG(!s_backgroundImageList, "!sm_backgroundImageList");
            s_backgroundImageList = MakeImageList(GM_CTL_ART_SKILL_MENU_FACES, 64, 64, 24, 3);
            s_iconImageList = MakeImageList(GM_CTL_ART_SKILL_MENU_ICONS, 256, 128, 24, 36);
            s_highlightImageList = MakeImageList(GM_CTL_ART_SKILL_MENU_HOVER, 32, 32, 32, 1);
            return 1;
        case FRAME_MSG_CLASS_TERM:
            ASSERTMSG(s_backgroundImageList, "sm_backgroundImageList");
            for (HFrameImageList* list : {&s_backgroundImageList, &s_iconImageList, &s_highlightImageList}) {
                HandleClose(*list);
                *list = nullptr;
            }
            return 1;
        default:
            break;
    }
    return UiCtlInstanceProc<SkMenu>(hdr, msg, out);
}
