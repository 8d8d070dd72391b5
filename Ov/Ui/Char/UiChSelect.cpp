// The character selection screen: the account's characters as cards in
// their slots, the selected one's info panel, and the requests that play,
// delete and rename them. The character list is the network client's; the
// screen reads it afresh on every refresh and keeps only the selection, the
// counts and the sort order.
#include <algorithm>
#include <cstring>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlList.h"
#include "Engine/Controls/CtlText.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Download.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Char/UiChar.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/UiServices.h"
#include "Private/UiChDlgLocal.h"

namespace {

// Keeps the selection and its counts in step with the cards in the selector and with the parent,
// which hears of slots, selection and play through notices. A refresh collects the characters,
// orders them, rebuilds both lists and selects again. Requests to the server disable the screen
// and put up a wait box; the matching net event counts only while that box exists. Notices to the
// parent can destroy the screen, so steps that follow one test the frame first.
enum : u32 {
    TEXT_CREATE = 447,
    TEXT_EDIT_ACCOUNT = 449,
    TEXT_LOGOUT = 450,
    TEXT_PLAY = 451,
    TEXT_RESTRICT_CHAPTER = 459,
    TEXT_RESTRICT_NO_CHAPTER = 85984,
    TEXT_RESTRICT_LATER_CHAPTER = 1260,
    TEXT_ACCOUNT_RESTRICT = 73015,
    TEXT_RENAME = 87533,
    TEXT_SLOT_COUNT = 41843,
};
enum : u32 {
    BTN_STYLES = 0x440000,
    BTN_STYLES_DEFAULT = 0xC40000,
    BTN_STYLES_ESCAPE = 0x442000,
    BTN_STYLES_SMALL = 0x440002,
    DLG_STYLES = 48,
    SORT_STYLES = 768,
    SLOT_COUNT_STYLES = 0x4000,
    SLOT_COUNT_FONT_FLAGS = 8,
    HINT_STYLE = 2,
};
enum : u32 {
    UPGRADE_SLOTS = 1,
    // RenamesLeft compares the count of this upgrade with the client's counter of renames.
    UPGRADE_RENAMES = 89,
    // Added to the slot upgrades: three of them make a capacity of five.
    BASE_SLOTS = 2,
    // These two tell NetGameClientCancel which pending request to give up.
    TRANSACTION_DELETE = 12,
    TRANSACTION_SELECT = 17,
    FEATURE_IN_GAME_STORE = 10,
    URL_STORE = 48,
    SOUND_CLICK = 175328,
    GAMEPAD_FLAGS = 8,
    PROFESSION_NONE = 11,
    LAST_NAMED_CHAPTER = 5,
    PROMOTION_STORE = 0x1,
    HINT_NOTIFY_LINK = 12,
    HOVER_NOTIFY_COUNT = 8,
    HOVER_NOTIFY_LEFT = 9,
};
// The account's record changed; the client names no event of its own for it yet.
constexpr u32 NET_EVENT_ACCOUNT_CHANGED = 20;
constexpr float FADE_SECONDS = 0.25f;
constexpr float HOVER_FADE_SECONDS = 0.5f;
constexpr float INFO_BACKGROUND_RAISE = 36;
// The size of the stored selection and of the local copies made from it.
constexpr u32 SELECTED_CHARS = 64;
// The whole account is barred: no create and no play, and the account hint is up instead of the
// character's.
constexpr u32 FLAG_RESTRICTED = 0x1;
// Concerns the selected character alone and is worked out anew each time its info is shown.
constexpr u32 FLAG_CHAR_RESTRICT = 0x2;

struct StatusEntry {
    u32 text;
    u32 value;
};
// The order is that of the drop list and differs from the values. The values run from 0 to 3
// without a gap, which the assertion in EnterWorld relies on when it compares one with the table's
// length.
constexpr StatusEntry STATUS_ENTRIES[] = {{0x11923, 1}, {0x11920, 3}, {0x11921, 2}, {0x11922, 0}};

struct Button {
    u32 code;
    u32 styles;
    u32 text;
    const wchar* name;
};
// Play and Create come in two versions, one for a screen with a selection and one without;
// UpdateButtons shows one version at a time.
constexpr Button BUTTONS[] = {
    {UI_CH_SELECT_CHILD_PLAY, BTN_STYLES_DEFAULT, TEXT_PLAY, u"Play"},
    {UI_CH_SELECT_CHILD_CREATE, BTN_STYLES, TEXT_CREATE, u"CharCreate"},
    {UI_CH_SELECT_CHILD_PLAY_NO_CHAR, BTN_STYLES, TEXT_PLAY, u"PlayNoChar"},
    {UI_CH_SELECT_CHILD_CREATE_NO_CHAR, BTN_STYLES_DEFAULT, TEXT_CREATE, u"CharCreateNoChar"},
    {UI_CH_SELECT_CHILD_DELETE, BTN_STYLES_SMALL, UI_CH_TEXT_DELETE, u"CharDelete"},
    {UI_CH_SELECT_CHILD_LOGOUT, BTN_STYLES_ESCAPE, TEXT_LOGOUT, u"Logout"},
    {UI_CH_SELECT_CHILD_EDIT_ACCOUNT, BTN_STYLES, TEXT_EDIT_ACCOUNT, u"EditAcct"},
    {UI_CH_SELECT_CHILD_RENAME, BTN_STYLES_SMALL, TEXT_RENAME, u"CharRename"},
};

// Over the info panel: the panel art behind its lines, reaching above it.
int UiChSelectInfoBackgroundProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Paints first and then lets the default handler run, so the panel's usual drawing is not
    // lost.
    if (hdr->msgId == FRAME_MSG_DRAW && (((const FrameMsgDraw*)msg)->layers & 1)) {
        FrameRect r = UiCtlDrawFrameArea(*(const FrameMsgDraw*)msg);
        r.top += INFO_BACKGROUND_RAISE;
        const u32 dims[2] = {128, 128};
        FrameContentAddArtSlicedThirds(hdr->frameId, r, UiCtlArtName(UI_CH_ART_INFO_BACKGROUND).name, dims,
                                       GR_TEXOP_BLEND, 0, 0, nullptr);
    }
    return FrameDefProc(hdr, msg, out);
}

// Compares at most NET_CHARACTER_NAME_CHARS characters; StrCmp gives 0 for equal names, hence the
// negation.
bool SameName(const wchar* a, const wchar* b) {
    return !StrCmp(a, b, NET_CHARACTER_NAME_CHARS);
}

class CUiChSelect : public UiCtlInstance {
public:
    void OnFrameDraw(const FrameMsgDraw* msg) override {
        if (msg->layers & 1)
            UiArtAddBar(m_frameId, {msg->width, msg->height}, 0);
    }

    void OnFrameCreate(const FrameMsgCreate*) override;
    void OnFrameEnable(bool) override { UpdateButtons(); }
    void OnFrameNet(const FrameMsgNet* net) override;
    void OnFrameChildNotify(const FrameMsgNotify* notify) override;
    void OnFrameShow(bool shown) override {
        if (const FrameId selector = Child(UI_CH_SELECT_CHILD_SELECTOR))
            FrameShow(selector, shown);
    }

    // True means the message was one of the screen's own and result has been set; on false result
    // is untouched.
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void* out, int* result);

private:
    FrameId Child(u32 code) const { return FrameGetChild(m_frameId, code); }
    // For use where the selector must exist; Child is the lookup for children that may be absent.
    FrameId Selector() const {
        const FrameId selector = Child(UI_CH_SELECT_CHILD_SELECTOR);
        ASSERTMSG(selector, "selector");
        return selector;
    }
    // An empty name is the one mark for no selection, so clearing the first character deselects.
    bool Selected() const { return m_selectedChar[0] != 0; }
    bool Restricted() const { return (m_flags & FLAG_RESTRICTED) != 0; }
    // Renames remain while the two numbers differ: three held against a counter of two leaves one,
    // three against three leaves none.
    static bool RenamesLeft() {
        return NetGameClientGetUpgradeCount(UPGRADE_RENAMES) != NetGameClientGetCounter();
    }

    void CreateAccountRestrict();
    void Refresh(u32 order);
    void AddSlot(const UiChSelectSlot& entry);
    void Reselect();
    void Select(const wchar* name, bool notify);
    void ShowInfo(const wchar* name);
    void HideInfo();
    void UpdateCharRestrict();
    void UpdateButtons();
    void UpdateAccount();
    void UpdateSlotCount();
    void UpdateRename();
    void Play();
    void EnterWorld(const wchar* name);
    void OnPromotionBits(const FrameMsgNet& net);
    void OpenPurchase();
    void RemoveCharacter(const wchar* name);
    void Renamed(const UiChRename& rename);
    void BeginWait(u32 waitChild);
    void OpenDialog(u32 code, FrameProc proc, const void* param);
    void EndWait(u32 waitChild);
    void PressCreate();

    // Counts characters, not cards; the empty slots that fill up the capacity are left out.
    u32 m_charCount = 0;
    i32 m_hoverCount = -1;
    u32 m_flags = 0;
    // The last bits the server sent, kept for the purchase panel, the store request and whoever
    // asks with UI_MSG_PROMOTION_BITS.
    u32 m_promotionBits = 0;
    u32 m_promotionReceived = 0;
    wchar m_selectedChar[SELECTED_CHARS] = {};
    // Kept at 0 or above: a selector answer of -1 is stored as 0.
    i32 m_selectedSlot = 0;
    // Stays 0 until the first Refresh; UpdateAccount reads the old value to know how many empty
    // cards to add.
    u32 m_capacity = 0;
    u32 m_sortOrder = 0;
};

// Builds the children first, then fills them through Refresh, and registers for messages only at
// the end, once it is sure the screen still exists.
void CUiChSelect::OnFrameCreate(const FrameMsgCreate*) {
    FrameSetMouseFlags(m_frameId, 0, ~0u);
    // At creation the account counts as restricted when neither chapter mask has a bit set; later
    // UpdateAccount decides.
    if (!MissionCliGetPveChapterMask() && !MissionCliGetPvpChapterMask()) {
        m_flags |= FLAG_RESTRICTED;
        CreateAccountRestrict();
    }
    for (const Button& b : BUTTONS) {
        const FrameId button = FrameCreate(m_frameId, b.styles, b.code, UiCtlBtnProc, nullptr, b.name);
        FrameSendMessage(button, CTL_BTN_MSG_SET_TEXT, TextFromId(b.text), nullptr);
    }
    // Must follow the loop, since it looks up the rename button made there.
    UpdateRename();
    const FrameId status =
        FrameCreate(m_frameId, 0, UI_CH_SELECT_CHILD_STATUS_OVERRIDE, UiCtlDropListProc, nullptr, u"StatusOverride");
    for (const StatusEntry& entry : STATUS_ENTRIES)
        CtlDropListAddItem(status, TextFromId(entry.text), entry.value);
    FrameSendMessage(status, CTL_DROPLIST_MSG_SELECT, (void*)(unsigned_ptr)0, nullptr);
    const i32 territory = NetGameClientGetAccountTerritory();
    // Other territories never ask for promotion bits from here.
    if (territory >= 0 && territory <= 3)
        NetGameClientShopGetPromotionBits();
    const FrameId selector =
        FrameCreate(m_frameId, 0, UI_CH_SELECT_CHILD_SELECTOR, UiChSelectorProc, nullptr, u"Selector");
    FrameSetLayer(selector, -1);
    const FrameId sort = FrameCreate(m_frameId, SORT_STYLES, UI_CH_SELECT_CHILD_SORT, UiChSelectSortProc, nullptr, u"Sort");
    FrameSetLayer(sort, 2);
    // Made before Refresh, which writes the slot count into it.
    const FrameId count =
        FrameCreate(m_frameId, SLOT_COUNT_STYLES, UI_CH_SELECT_CHILD_SLOT_COUNT, UiCtlTextProc, nullptr, u"SlotCount");
    FrameSendMessage(count, CTLTEXT_MSG_SET_FONT_FLAGS, (void*)(unsigned_ptr)SLOT_COUNT_FONT_FLAGS, nullptr);
    m_selectedChar[0] = 0;
    const i32 order = PrefGetEnum(PREF_ENUM_CHAR_SORT_ORDER);
    // A stored sort order outside the known range, negative included, falls back to the slot
    // order.
    Refresh(order >= 0 && order < (i32)UI_CH_SORTS ? (u32)order : UI_CH_SORT_SLOTS);
    FrameAnimateOpacity(m_frameId, 0, 1, FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
    // An account without characters goes straight to creation. Pressing the button notifies the
    // parent, which may replace this screen, so the state of the frame is tested next.
    if (!m_charCount && !Restricted())
        PressCreate();
    if (!FrameIsValid(m_frameId) || FrameIsDestroying(m_frameId))
        return;
    // Applied now that the children exist, so that the form can reach them.
    FrameApplyForm(m_frameId, u"UiCharSelect");
    FrameRegisterMessage(m_frameId, MISSION_UI_CHAPTER_MASKS);
    FrameRegisterMessage(m_frameId, UI_MSG_PROMOTION_BITS);
    FrameRegisterMessage(m_frameId, FRAME_MSG_NET);
    FrameSetGamepadFlags(m_frameId, GAMEPAD_FLAGS, 0);
    FrameSetGamepadFocus(m_frameId);
}

// Expects that no such hint exists; UpdateAccount destroys the old one before it calls this. The
// hint's link notice leads to a logout.
void CUiChSelect::CreateAccountRestrict() {
    const FrameId hint = FrameCreate(m_frameId, 0, UI_CH_SELECT_CHILD_ACCT_RESTRICT, UiCtlTextProc, nullptr,
                                     u"TxtAcctRestrict");
    FrameSubclass(hint, UiCtlHintProc, HINT_STYLE);
    FrameSetLayer(hint, 3);
    CtlTextSetCoded(hint, TextFromId(TEXT_ACCOUNT_RESTRICT));
}

bool CUiChSelect::HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void* out, int* result) {
    switch (hdr->msgId) {
        case CHAR_SELECT_MSG_GET_SELECTED:
            ASSERT(out);
            *(u32*)out = (u32)m_selectedSlot;
            break;
        case CHAR_SELECT_MSG_PLAY:
            // Selects without a notice to the parent. A null or empty name leaves nothing
            // selected, and the request is then logged and dropped.
            Select((const wchar*)msg, false);
            if (Selected())
                Play();
            else
                LogMsgA(LOG_ERROR, "CharSelect: play without a character to play; dropped");
            break;
        case CHAR_SELECT_MSG_SELECTED:
            Select((const wchar*)msg, false);
            break;
        case CHAR_SELECT_MSG_REFRESH:
            // Passes the current order back in, so the rebuilt list keeps its sorting.
            Refresh(m_sortOrder);
            break;
        case MISSION_UI_CHAPTER_MASKS:
            UpdateAccount();
            break;
        case UI_MSG_PROMOTION_BITS:
            // The asker supplies room for three words; the bits go into the middle one and the
            // outer two are zeroed.
            if (out) {
                u32* words = (u32*)out;
                words[0] = 0;
                words[1] = m_promotionBits;
                words[2] = 0;
            }
            break;
        default:
            // Leaves messages that are not the screen's own to the caller.
            return false;
    }
    *result = 1;
    return true;
}

// --- the slot list ---

void CUiChSelect::Refresh(u32 order) {
    // Remembered so that later refreshes, after a creation or a deletion for example, can repeat
    // the same order.
    m_sortOrder = order;
    UiChSelectSlots slots;
    UiChSelectCollect(0, &slots);
    // Counted before the list is padded; afterwards the size includes the empty slots.
    m_charCount = (u32)slots.size();
    m_capacity = NetGameClientGetUpgradeCount(UPGRADE_SLOTS) + BASE_SLOTS;
    UpdateSlotCount();
    // Three characters with a capacity of five get two empty slots. More characters than capacity
    // add none, and none is cut off.
    while (slots.size() < m_capacity)
        slots.push_back({});
    // The comparison is called with its arguments exchanged, which turns its order round; stable
    // sorting keeps equal entries in the order they were collected.
    if (order == UI_CH_SORT_PVP) {
        std::stable_sort(slots.begin(), slots.end(),
                         [](const UiChSelectSlot& a, const UiChSelectSlot& b) { return UiChSelectCompareSlots(b, a); });
    } else if (order != UI_CH_SORT_NAME) {
        // Gives each slot its number from the stored text. If the text does not fit the
        // characters, the corrected order is written back, so the next refresh starts from a
        // matching one. The name order skips both branches and keeps the collected order, with the
        // empties last.
        if (!UiChSelectResolveSlotOrder(PrefGetString(PREF_STRING_SLOT_ORDER), &slots)) {
            LogMsgA(LOG_DEBUG, "CharSelect: the slot order did not fit the characters; written again");
            PrefSetString(PREF_STRING_SLOT_ORDER, UiChSelectSlotOrderText(slots).c_str());
        }
        std::stable_sort(slots.begin(), slots.end(),
                         [](const UiChSelectSlot& a, const UiChSelectSlot& b) { return a.slot < b.slot; });
    }
    // The parent and the selector each keep a list of slots; both are emptied here and refilled
    // together so that their indices agree.
    FrameNotifyParent(m_frameId, PREGAME_SELECT_NOTIFY_CLEAR_SLOTS, 0, nullptr);
    FrameSendMessage(Selector(), UI_CH_SELECTOR_MSG_CLEAR, nullptr, nullptr);
    for (u32 slot = 0; slot < slots.size(); ++slot) {
        // Marks the list as the player sees it for whoever follows the log.
        if (slots[slot].IsFilled())
            LogMsg(LOG_DEBUG, u"CharSelect: card %u shows %s", slot, slots[slot].info.characterName);
        AddSlot(slots[slot]);
    }
    // Only now do the cards exist, so the selection can be put back on one of them.
    Reselect();
    i32 slot = -1;
    FrameSendMessage(Selector(), UI_CH_SELECTOR_MSG_GET_SELECTED, nullptr, &slot);
    m_selectedSlot = slot < 0 ? 0 : slot;
}

// Tells the parent first and then the selector. An empty slot is announced to both with null
// pointers, so it still takes up a position.
void CUiChSelect::AddSlot(const UiChSelectSlot& entry) {
    if (!entry.IsFilled()) {
        PregameSlotAdd none{nullptr, nullptr};
        FrameNotifyParent(m_frameId, PREGAME_SELECT_NOTIFY_ADD_SLOT, 0, &none);
        UiChSelectorAdd add{nullptr, nullptr};
        FrameSendMessage(Selector(), UI_CH_SELECTOR_MSG_ADD, &add, nullptr);
        return;
    }
    // One model serves both the parent's slot and the selector's card. The Release at the end
    // gives up this function's own hold once both have been told.
    UiChModel* model = new UiChModel;
    PregameSlotAdd slot{&entry.info, model};
    FrameNotifyParent(m_frameId, PREGAME_SELECT_NOTIFY_ADD_SLOT, 0, &slot);
    UiChSelectorAdd add{&entry.info, model};
    FrameSendMessage(Selector(), UI_CH_SELECTOR_MSG_ADD, &add, nullptr);
    model->Release();
}

// Keeps the present selection if there is one; otherwise it falls back to the character the client
// holds as current.
void CUiChSelect::Reselect() {
    if (Selected()) {
        wchar name[SELECTED_CHARS];
        // Select writes into m_selectedChar, so it must not be given that same buffer as its
        // source.
        StrCopy(name, m_selectedChar, arrsize(name));
        Select(name, true);
    } else {
        CharacterInfo current;
        NetGameClientGetCharacterInfo(nullptr, &current);
        current.characterName[NET_CHARACTER_NAME_CHARS - 1] = 0;
        // A current character with a nonzero state or an empty name is not taken, and nothing is
        // selected.
        Select(current.state != 0 || !current.characterName[0] ? nullptr : current.characterName, true);
    }
    // Select has notified the parent by now, so the screen may be gone.
    if (FrameIsValid(m_frameId))
        FrameSendMessage(Selector(), UI_CH_SELECTOR_MSG_SELECT, Selected() ? m_selectedChar : nullptr, nullptr);
}

// Null and the empty name both clear the selection. The info panel and the buttons are brought up
// to date before the parent hears of it.
void CUiChSelect::Select(const wchar* name, bool notify) {
    // Tested before the name is overwritten, so a repeated selection of the same character writes
    // no log line.
    if (StrCmp(m_selectedChar, name ? name : u"", arrsize(m_selectedChar)))
        LogMsg(LOG_DEBUG, u"CharSelect: %s selected", name && *name ? name : u"no character");
    StrCopy(m_selectedChar, name ? name : u"", arrsize(m_selectedChar));
    if (Selected()) {
        ShowInfo(m_selectedChar);
    } else {
        HideInfo();
        // Without a character there is nothing to restrict, and ShowInfo, which would work the
        // flag out again, is not called.
        m_flags &= ~FLAG_CHAR_RESTRICT;
    }
    UpdateButtons();
    if (notify) {
        FrameNotifyParent(m_frameId, PREGAME_SELECT_NOTIFY_SELECT, 0, Selected() ? m_selectedChar : nullptr);
        // The parent may have closed the screen in reply, and the selector would be gone with it.
        if (!FrameIsValid(m_frameId))
            return;
    }
    FrameSendMessage(Selector(), UI_CH_SELECTOR_MSG_SELECT, Selected() ? m_selectedChar : nullptr, nullptr);
}

// --- the info panel and the restriction text ---

void CUiChSelect::ShowInfo(const wchar* name) {
    // The panel is made on the first selection and reused afterwards: HideInfo only fades it out,
    // so later calls just send it the new name and fade it in.
    if (const FrameId info = Child(UI_CH_SELECT_CHILD_INFO)) {
        FrameSendMessage(info, UI_CH_INFO_MSG_SHOW, name, nullptr);
        FrameAnimateOpacity(info, 0, 1, FADE_SECONDS, 0);
    } else {
        const FrameId panel = FrameCreate(m_frameId, 0, UI_CH_SELECT_CHILD_INFO, UiChInfoProc, (void*)name, u"Info");
        FrameApplyForm(m_frameId, u"UiCharSelect");
        FrameSubclass(panel, UiChSelectInfoBackgroundProc, 0);
        FrameSetLayer(panel, 1);
        FrameAnimateOpacity(panel, 0, 1, FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
    }
    // Comes last because it asks the panel about the character the panel has just been given.
    UpdateCharRestrict();
}

// Both children stay in place at opacity 0, which is why ShowInfo and UpdateCharRestrict look for
// an existing one first.
void CUiChSelect::HideInfo() {
    for (u32 code : {UI_CH_SELECT_CHILD_INFO, UI_CH_SELECT_CHILD_CHAR_RESTRICT})
        if (const FrameId child = Child(code))
            FrameAnimateOpacity(child, 1, 0, FADE_SECONDS, 0);
}

// Asks the info panel for the character's details, decides whether its chapter is open to the
// account, and fades the hint in or out to match. The panel must exist already.
void CUiChSelect::UpdateCharRestrict() {
    const FrameId info = Child(UI_CH_SELECT_CHILD_INFO);
    ASSERTMSG(info, "charInfoFrame");
    u32 valid = 0, primary = PROFESSION_NONE, pvp = 0;
    FrameSendMessage(info, UI_CH_INFO_MSG_GET_SUMMARY_VALID, nullptr, &valid);
    FrameSendMessage(info, UI_CH_INFO_MSG_GET_PROF_PRIMARY, nullptr, &primary);
    CodedString text = nullptr;
    // Cleared first, so that a character without a valid summary ends up unrestricted.
    m_flags &= ~FLAG_CHAR_RESTRICT;
    // A profession past the table (the summary has room up to 15) names no campaign.
    if (valid && primary < PROFESSION_NONE) {
        i32 chapter = -1;
        FrameSendMessage(info, UI_CH_INFO_MSG_GET_CHAPTER, nullptr, &chapter);
        FrameSendMessage(info, UI_CH_INFO_MSG_GET_PVP, nullptr, &pvp);
        // A PvP character is judged by the chapter of its primary profession instead of the one
        // the panel reports, and against the PvP mask.
        if (pvp)
            chapter = (i32)ConstCharGetProfessionChapter(primary);
        const u32 mask = pvp ? MissionCliGetPvpChapterMask() : MissionCliGetPveChapterMask();
        // Each chapter is one bit of the mask: with mask 3, chapters 0 and 1 are open, while
        // chapter 2 tests 4, finds 0 and is restricted. The range test also keeps the shift within
        // 32 bits.
        if (chapter >= 0 && chapter < 32 && !(mask & 1u << chapter)) {
            // Chapter 0 has its own text, chapters 1 to 5 are named in the message, and later ones
            // share a general text.
            if (chapter == 0)
                text = TextFromId(TEXT_RESTRICT_NO_CHAPTER);
            else if ((u32)chapter <= LAST_NAMED_CHAPTER)
                text = TextFormat(TEXT_RESTRICT_CHAPTER, TEXT_PARAM_CODED1, TextFromId(ConstChapterGetName((u32)chapter)),
                                  TEXT_PARAM_END);
            else
                text = TextFromId(TEXT_RESTRICT_LATER_CHAPTER);
            m_flags |= FLAG_CHAR_RESTRICT;
        }
    }
    // The account's own hint covers this case. The flag above is up to date all the same, but the
    // character's hint is left as it is.
    if (Restricted())
        return;
    FrameId hint = Child(UI_CH_SELECT_CHILD_CHAR_RESTRICT);
    if (m_flags & FLAG_CHAR_RESTRICT) {
        // Remembered because a new hint needs the form applied and fades in with a different flag
        // than one that was already there.
        const bool created = !hint;
        if (created) {
            hint = FrameCreate(m_frameId, 0, UI_CH_SELECT_CHILD_CHAR_RESTRICT, UiCtlTextProc, nullptr,
                               u"TxtCharRestrict");
            FrameSubclass(hint, UiCtlHintProc, HINT_STYLE);
            FrameSetLayer(hint, 1);
            FrameApplyForm(m_frameId, u"UiCharSelect");
        }
        CtlTextSetCoded(hint, text);
        FrameAnimateOpacity(hint, 0, 1, FADE_SECONDS, created ? (u32)FRAME_FADE_FROM_SOURCE : 0u);
    } else if (hint) {
        FrameAnimateOpacity(hint, 1, 0, FADE_SECONDS, 0);
    }
}

// --- buttons and the account ---

void CUiChSelect::UpdateButtons() {
    // Works from the present state alone, so it can be called again after a change to the
    // selection, counts, flags or enabled state.
    const bool enabled = FrameIsEnabled(m_frameId);
    const bool selected = Selected();
    const bool restricted = Restricted();
    // Missing children are skipped, so a call before the buttons exist does no harm.
    auto set = [&](u32 code, bool on) {
        if (const FrameId child = Child(code))
            FrameEnable(child, on);
    };
    auto show = [&](u32 code, bool on) {
        if (const FrameId child = Child(code))
            FrameShow(child, on);
    };
    // The two versions of Play and Create are exclusive: exactly one of each is to be shown.
    show(UI_CH_SELECT_CHILD_CREATE, selected);
    show(UI_CH_SELECT_CHILD_PLAY, selected);
    show(UI_CH_SELECT_CHILD_CREATE_NO_CHAR, !selected);
    show(UI_CH_SELECT_CHILD_PLAY_NO_CHAR, !selected);
    // With a count equal to the capacity, five of five for example, creating is off; an
    // unrestricted account with one free slot may create.
    const bool create = enabled && !restricted && m_charCount < m_capacity;
    set(UI_CH_SELECT_CHILD_CREATE, create);
    set(UI_CH_SELECT_CHILD_CREATE_NO_CHAR, create);
    // A restricted account may still delete and rename, since this does not ask for the
    // restriction.
    const bool chosen = enabled && m_charCount > 0 && selected;
    set(UI_CH_SELECT_CHILD_DELETE, chosen);
    // An invisible Rename would still take clicks: it waits for a rename left.
    set(UI_CH_SELECT_CHILD_RENAME, chosen && RenamesLeft());
    set(UI_CH_SELECT_CHILD_EDIT_ACCOUNT, enabled);
    set(UI_CH_SELECT_CHILD_LOGOUT, enabled);
    // A restriction of the character alone does not turn Play off; only that of the account does.
    const bool play = enabled && !restricted && selected;
    set(UI_CH_SELECT_CHILD_PLAY, play);
    set(UI_CH_SELECT_CHILD_PLAY_NO_CHAR, play);
    set(UI_CH_SELECT_CHILD_STATUS_OVERRIDE, play);
}

// The paid rename shows only while the account holds renames it has not used.
void CUiChSelect::UpdateRename() {
    const FrameId rename = Child(UI_CH_SELECT_CHILD_RENAME);
    if (!rename)
        return;
    // Works through opacity and not through FrameShow, so the button must also be disabled when it
    // is invisible. Turning it on again is left to UpdateButtons, which knows the other
    // conditions.
    const bool left = RenamesLeft();
    if (!left)
        FrameEnable(rename, false);
    FrameSetOpacity(rename, left ? 1.0f : 0.0f);
}

void CUiChSelect::UpdateSlotCount() {
    // The text takes the capacity as its first number and the characters as its second.
    if (const FrameId count = Child(UI_CH_SELECT_CHILD_SLOT_COUNT))
        CtlTextSetCoded(count, TextFormat(TEXT_SLOT_COUNT, TEXT_PARAM_NUM1, m_capacity, TEXT_PARAM_NUM2, m_charCount,
                                          TEXT_PARAM_END));
}

void CUiChSelect::UpdateAccount() {
    // The old hint goes first, so that the branch below can create a new one without leaving two
    // behind.
    for (u32 code : {0u, (u32)UI_CH_SELECT_CHILD_ACCT_RESTRICT})
        if (const FrameId child = Child(code))
            FrameDestroy(child);
    // No access bits at all means a restricted account. This can lift or set the restriction found
    // at creation.
    if (!NetGameClientGetAccessBits(NET_ACCESS_RECEIVED)) {
        m_flags |= FLAG_RESTRICTED;
        CreateAccountRestrict();
    } else {
        m_flags &= ~FLAG_RESTRICTED;
    }
    FrameApplyForm(m_frameId, u"UiCharSelect");
    const u32 capacity = NetGameClientGetUpgradeCount(UPGRADE_SLOTS) + BASE_SLOTS;
    // Adds cards for the new slots alone and leaves the existing ones untouched: from five to
    // seven it adds two. A capacity that did not grow adds none.
    for (u32 slot = m_capacity; slot < capacity; ++slot)
        AddSlot({});
    UpdateRename();
    // Set after the loop, which starts from the old value.
    m_capacity = capacity;
    UpdateSlotCount();
    // Comes after the flag and the capacity are settled, because Create depends on both.
    UpdateButtons();
}

void CUiChSelect::PressCreate() {
    // Goes through the button, so the usual notice path in OnFrameChildNotify runs just as for a
    // player's press.
    if (const FrameId create = Child(UI_CH_SELECT_CHILD_CREATE))
        FrameSendMessage(create, CTL_BTN_MSG_PRESS, nullptr, nullptr);
}

// --- play ---

void CUiChSelect::Play() {
    // The callers test the selection first; an empty name is an error here, not a case to handle.
    ASSERTMSG(Selected(), "m_selectedChar[0]");
    CharacterInfo info;
    NetGameClientGetCharacterInfo(m_selectedChar, &info);
    // This status opens the rename dialog in place of playing. A rename that succeeds does not
    // continue the play by itself; it has to be asked for again.
    if (info.lastWord == UI_CH_STATUS_NEEDS_RENAME) {
        OpenDialog(UI_CH_SELECT_CHILD_RENAME_DLG, UiChRenameProc, m_selectedChar);
        return;
    }
    // Other nonzero status words are shown as an error code, and the character is not played.
    if (info.lastWord) {
        UiErrorCreateCodeTextFrame(m_frameId, UI_CH_SELECT_CHILD_ERROR, info.lastWord);
        return;
    }
    CharacterInfo current;
    NetGameClientGetCharacterInfo(nullptr, &current);
    // The server must first switch to the chosen character. In that case the play stops here and
    // goes on in OnFrameNet when the select event reports success; if the character is already
    // current, no request is needed.
    if (!SameName(current.characterName, m_selectedChar)) {
        BeginWait(UI_CH_SELECT_CHILD_WAIT_SELECT);
        const u32 session[2] = {0, 0};
        FrameBroadcastMessage(UI_MSG_GAME_SESSION, session, nullptr);
        NetGameClientCharacterSelect(m_selectedChar);
        return;
    }
    EnterWorld(m_selectedChar);
}

void CUiChSelect::EnterWorld(const wchar* name) {
    CharacterInfo info;
    // Read afresh, since the list may have changed while the server was answering.
    NetGameClientGetCharacterInfo(name, &info);
    if (!SameName(name, info.characterName)) {
        // The list lost the character while its selection was under way.
        LogMsg(LOG_ERROR, u"CharSelect: character %s is no longer listed; not played", name);
        return;
    }
    const FrameId list = Child(UI_CH_SELECT_CHILD_STATUS_OVERRIDE);
    // The selected index is turned into the entry's value: the first item, index 0, carries the
    // value 1.
    const u32 statusOverride = CtlDropListGetItemParam(list, CtlDropListGetSelected(list));
    ASSERTMSG(statusOverride < arrsize(STATUS_ENTRIES), "statusOverride < FRIEND_STATUSES");
    FrameNotifyParent(m_frameId, PREGAME_SELECT_NOTIFY_PLAY_CHARACTER, statusOverride, &info);
}

// The wait box doubles as the record of a pending request: OnFrameNet drops a delete or select
// event when its box is absent. EndWait is the counterpart.
void CUiChSelect::BeginWait(u32 waitChild) {
    FrameEnable(m_frameId, false);
    if (!Child(waitChild))
        FrameCreate(m_frameId, 0, waitChild, DlgNetCancelProc, nullptr, nullptr);
}

// A dialog opens once; a second request while it is up changes nothing.
void CUiChSelect::OpenDialog(u32 code, FrameProc proc, const void* param) {
    if (Child(code))
        return;
    const FrameId dialog = FrameCreate(m_frameId, DLG_STYLES, code, proc, const_cast<void*>(param), nullptr);
    // Makes the new child a dialog by adding the dialog behaviour on top of its own proc.
    if (dialog)
        FrameSubclass(dialog, UiCtlDlgProc, 0);
}

// Enables the screen even if the box has already gone, so an answer cannot leave it disabled.
void CUiChSelect::EndWait(u32 waitChild) {
    if (const FrameId wait = Child(waitChild))
        FrameDestroy(wait);
    FrameEnable(m_frameId, true);
}

// --- the server's answers ---

void CUiChSelect::OnFrameNet(const FrameMsgNet* net) {
    // Guards each event's data before it is copied or read; a message that is too short or has no
    // data is logged and skipped.
    const auto result = [&](u32 bytes) {
        if (net->bytes < bytes || !net->data) {
            LogMsgA(LOG_ERROR, "CharSelect: net event %u of %u bytes is too short; dropped", net->type, net->bytes);
            return false;
        }
        return true;
    };
    switch (net->type) {
        case NET_EVENT_ACCOUNT_CHANGED:
        case NET_EVENT_RIGHTS_CHANGED:
            UpdateAccount();
            break;
        case NET_EVENT_CHARACTER_DELETE: {
            // Without the wait box this screen is not waiting for a deletion, and the event is
            // ignored.
            if (!Child(UI_CH_SELECT_CHILD_WAIT_DELETE) || !result(sizeof(NetCharacterDeleteEvent)))
                break;
            // The screen is enabled again before the outcome is handled, so success, failure and
            // cancel leave it usable alike.
            EndWait(UI_CH_SELECT_CHILD_WAIT_DELETE);
            NetCharacterDeleteEvent event;
            std::memcpy(&event, net->data, sizeof(event));
            // Ends the name inside the copy, in case the message filled the whole field.
            event.characterName[NET_CHARACTER_NAME_CHARS - 1] = 0;
            if (!event.result && !m_charCount) {
                // A list refreshed while the delete ran no longer lists it.
                LogMsg(LOG_ERROR, u"CharSelect: deleted %s, but no character is listed; the list is read again",
                       event.characterName);
                // RemoveCharacter requires a count above zero, so with none listed the whole list
                // is rebuilt instead.
                Refresh(m_sortOrder);
            } else if (!event.result) {
                RemoveCharacter(event.characterName);
            } else if (event.result != 1) {
                // Result 1 is left out above: it ends the wait without a message.
                UiErrorRecord record;
                record.code = event.result;
                record.name = event.characterName;
                UiErrorCreateFrame(m_frameId, UI_CH_SELECT_CHILD_ERROR, NET_EVENT_CHARACTER_DELETE, record);
            }
            break;
        }
        case NET_EVENT_CHARACTER_SELECT: {
            if (!Child(UI_CH_SELECT_CHILD_WAIT_SELECT) || !result(sizeof(u32)))
                break;
            EndWait(UI_CH_SELECT_CHILD_WAIT_SELECT);
            const u32 code = *(const u32*)net->data;
            if (!code) {
                // The selection may have been cleared while the request ran; nothing is played
                // then.
                if (Selected()) {
                    wchar name[SELECTED_CHARS];
                    StrCopy(name, m_selectedChar, arrsize(name));
                    EnterWorld(name);
                }
            } else if (code != 1) {
                UiErrorRecord record;
                record.code = code;
                UiErrorCreateFrame(m_frameId, UI_CH_SELECT_CHILD_ERROR, NET_EVENT_CHARACTER_SELECT, record);
            }
            break;
        }
        case NET_EVENT_CHARACTER_CREATE:
            // A new character changes the count, the order and the cards, so the full rebuild is
            // used.
            Refresh(m_sortOrder);
            break;
        case NET_EVENT_SHOP_PROMOTION_BITS:
            if (result(sizeof(NetShopPromotionBitsEvent)))
                OnPromotionBits(*net);
            break;
        default:
            break;
    }
}

// Its size was checked by the caller. Stores the bits even if no purchase panel is wanted, since
// other code can ask for them.
void CUiChSelect::OnPromotionBits(const FrameMsgNet& net) {
    NetShopPromotionBitsEvent event;
    std::memcpy(&event, net.data, sizeof(event));
    m_promotionBits = event.bits;
    m_promotionReceived = 1;
    // Both are needed: the server's store bit and the in-game store feature on this account.
    const bool wanted = (event.bits & PROMOTION_STORE) && AccountFeatureIsEnabled(FEATURE_IN_GAME_STORE);
    // The conditional covers the whole expression, so 1 is sent only when the offer is wanted and
    // the login provider is NET_LOGIN_PROVIDER_OTHER.
    const u32 stored = wanted && NetGameClientGetLoginProvider() == NET_LOGIN_PROVIDER_OTHER ? 1 : 0;
    FrameBroadcastMessage(UI_MSG_STORED_SET, &stored, nullptr);
    // Tested after the broadcast, whose receivers may have closed the screen. An existing panel is
    // left as it is when the offer is no longer wanted.
    if (!wanted || !FrameIsValid(m_frameId))
        return;
    // Later events reuse the panel and just send it the new bits.
    if (!Child(UI_CH_SELECT_CHILD_PURCHASE))
        FrameCreate(m_frameId, 0, UI_CH_SELECT_CHILD_PURCHASE, UiChPurchaseProc, nullptr, u"Purchase");
    FrameSendMessage(Child(UI_CH_SELECT_CHILD_PURCHASE), UI_CH_PURCHASE_MSG_SET_BITS,
                     (void*)(unsigned_ptr)m_promotionBits, nullptr);
    FrameApplyForm(m_frameId, u"UiCharSelect");
    u32 pending = 0;
    FrameBroadcastMessage(UI_MSG_CONFIRM_GET, nullptr, &pending);
    // A purchase was asked for before the bits arrived. The mark is cleared before the store
    // opens, so one request does not open it twice.
    if (pending) {
        const u32 clear = 0;
        FrameBroadcastMessage(UI_MSG_CONFIRM, &clear, nullptr);
        OpenPurchase();
    }
}

// Only accounts of NET_LOGIN_PROVIDER_OTHER get the store through the parent; the others are sent
// to the store's web page.
void CUiChSelect::OpenPurchase() {
    if (NetGameClientGetLoginProvider() != NET_LOGIN_PROVIDER_OTHER) {
        UiOpenUrl(URL_STORE);
        return;
    }
    // Stays 0 when the screen has no slot option list.
    u32 option = 0;
    if (const FrameId slots = Child(UI_CH_SELECT_CHILD_SLOT_OPTION))
        option = CtlDropListGetSelected(slots);
    u32 request[3] = {option, m_promotionBits, 0};
    FrameNotifyParent(m_frameId, PREGAME_SELECT_NOTIFY_STORE, 0, request);
}

// --- a deleted or renamed character ---

void CUiChSelect::RemoveCharacter(const wchar* name) {
    // The count is lowered further down and is unsigned, so calling this with none listed would
    // wrap it round.
    ASSERTMSG(m_charCount, "m_charCount");
    wchar removed[NET_CHARACTER_NAME_CHARS];
    StrCopy(removed, name, arrsize(removed));
    FrameNotifyParent(m_frameId, PREGAME_SELECT_NOTIFY_REMOVE, 0, removed);
    // The parent and the selector are told one after the other, with a test after each, because
    // either step may end the screen.
    if (!FrameIsValid(m_frameId))
        return;
    FrameSendMessage(Selector(), UI_CH_SELECTOR_MSG_REMOVE, removed, nullptr);
    if (!FrameIsValid(m_frameId))
        return;
    LogMsg(LOG_DEBUG, u"CharSelect: the card of %s is gone", removed);
    // Cleared before the refresh at the end, so Reselect does not look for the deleted name.
    m_selectedChar[0] = 0;
    UpdateButtons();
    HideInfo();
    // The deleted character keeps its place in the name order while the
    // others' slots are read, so that none of them moves into its slot.
    UiChSelectSlots slots(1);
    StrCopy(slots[0].info.characterName, removed, NET_CHARACTER_NAME_CHARS);
    UiChSelectCollect(m_capacity, &slots);
    UiChSelectResolveSlotOrder(PrefGetString(PREF_STRING_SLOT_ORDER), &slots);
    // The deleted character has done its part as a placeholder once the slots are numbered; it
    // must not reach the stored text.
    slots.erase(std::remove_if(slots.begin(), slots.end(),
                               [&](const UiChSelectSlot& s) { return s.IsFilled() && SameName(s.info.characterName, removed); }),
                slots.end());
    // Written before Refresh, which reads this text to place the remaining cards.
    PrefSetString(PREF_STRING_SLOT_ORDER, UiChSelectSlotOrderText(slots).c_str());
    // With the last character gone, the screen clears what belongs to a selection and asks the
    // parent for character creation. With others left, only the refresh follows.
    if (!--m_charCount) {
        m_selectedChar[0] = 0;
        HideInfo();
        m_flags &= ~FLAG_CHAR_RESTRICT;
        UpdateButtons();
        FrameSendMessage(Selector(), UI_CH_SELECTOR_MSG_SELECT, nullptr, nullptr);
        FrameNotifyParent(m_frameId, PREGAME_SELECT_NOTIFY_CREATE, 0, nullptr);
        if (!FrameIsValid(m_frameId))
            return;
    }
    // Collects and counts the characters again, so the count lowered above is replaced by the
    // client's own list.
    Refresh(m_sortOrder);
}

void CUiChSelect::Renamed(const UiChRename& rename) {
    // A copy, so that both names can be ended at their last character before they are used as
    // strings.
    UiChRename names = rename;
    names.oldName[PREGAME_NAME_CHARS - 1] = 0;
    names.newName[PREGAME_NAME_CHARS - 1] = 0;
    HideInfo();
    // Loads the panel under the new name, because the details of the old one no longer match a
    // listed character.
    ShowInfo(names.newName);
    // The selection is known by name alone, so it has to follow the rename or later requests would
    // ask for the old name.
    StrCopy(m_selectedChar, names.newName, arrsize(m_selectedChar));
    FrameNotifyParent(m_frameId, PREGAME_SELECT_NOTIFY_RENAME, 0, &names);
    if (FrameIsValid(m_frameId))
        FrameSendMessage(Selector(), UI_CH_SELECTOR_MSG_RENAME, &names, nullptr);
}

// --- the children ---

void CUiChSelect::OnFrameChildNotify(const FrameMsgNotify* notify) {
    const u32 code = notify->code;
    // The texts' code 7 says their text was decoded: no click.
    const bool text = notify->controlId == UI_CH_SELECT_CHILD_ACCT_RESTRICT ||
                      notify->controlId == UI_CH_SELECT_CHILD_CHAR_RESTRICT ||
                      notify->controlId == UI_CH_SELECT_CHILD_SLOT_COUNT;
    // Child 0 and the text children are left out, so the click sounds for real controls only.
    if (code == FRAME_NOTIFY_EX && notify->controlId != 0 && !text)
        UiPlaySound(SOUND_CLICK, false);
    switch (notify->controlId) {
        case UI_CH_SELECT_CHILD_ACCT_RESTRICT:
            // The link in the account hint acts as a logout.
            if (code == HINT_NOTIFY_LINK)
                FrameNotifyParent(m_frameId, PREGAME_SELECT_NOTIFY_LOGOUT, 0, nullptr);
            break;
        case UI_CH_SELECT_CHILD_HOVER:
            if (code == HOVER_NOTIFY_COUNT) {
                // The number itself travels in the data pointer. Zero is stored too, but starts no
                // fade.
                m_hoverCount = (i32)(unsigned_ptr)notify->notifyData;
                if (m_hoverCount)
                    FrameAnimateOpacity(notify->frameId, 0, 1, HOVER_FADE_SECONDS, 0);
            } else if (code == FRAME_NOTIFY_EX) {
                // The pair child fades in while this one fades out, so the two take each other's
                // place.
                if (const FrameId pair = Child(UI_CH_SELECT_CHILD_HOVER_PAIR))
                    FrameAnimateOpacity(pair, 0, 1, HOVER_FADE_SECONDS, FRAME_FADE_FOCUS);
                FrameAnimateOpacity(notify->frameId, 1, 0, HOVER_FADE_SECONDS, 0);
            }
            break;
        case UI_CH_SELECT_CHILD_HOVER_PAIR:
            if (code == HOVER_NOTIFY_LEFT) {
                if (notify->notifyData)
                    --m_hoverCount;
                // Uses the count after it was lowered: a nonzero rest brings the hover child back,
                // and zero fades it from 1 to 0.
                if (const FrameId hover = Child(UI_CH_SELECT_CHILD_HOVER))
                    FrameAnimateOpacity(hover, m_hoverCount ? 0.0f : 1.0f, m_hoverCount ? 1.0f : 0.0f,
                                        HOVER_FADE_SECONDS, 0);
                FrameAnimateOpacity(notify->frameId, 1, 0, HOVER_FADE_SECONDS, 0);
            }
            break;
        case UI_CH_SELECT_CHILD_LOGOUT:
            if (code == FRAME_NOTIFY_EX)
                FrameNotifyParent(m_frameId, PREGAME_SELECT_NOTIFY_LOGOUT, 0, nullptr);
            break;
        case UI_CH_SELECT_CHILD_EDIT_ACCOUNT:
            if (code == FRAME_NOTIFY_EX)
                FrameNotifyParent(m_frameId, PREGAME_SELECT_NOTIFY_PLAY, 0, nullptr);
            break;
        case UI_CH_SELECT_CHILD_PLAY:
        case UI_CH_SELECT_CHILD_PLAY_NO_CHAR:
            // The version of Play without a character reaches this too, and is stopped by the test
            // for a selection.
            if (code == FRAME_NOTIFY_EX && Selected())
                Play();
            break;
        case UI_CH_SELECT_CHILD_PURCHASE:
            if (code == UI_CH_PURCHASE_NOTIFY_OPEN)
                OpenPurchase();
            break;
        case UI_CH_SELECT_CHILD_CREATE:
        case UI_CH_SELECT_CHILD_CREATE_NO_CHAR:
            if (code == FRAME_NOTIFY_EX) {
                // Starts at -1, so a selector that names no slot leaves the choice to the last
                // remembered one.
                i32 slot = -1;
                FrameSendMessage(Selector(), UI_CH_SELECTOR_MSG_GET_SELECTED, nullptr, &slot);
                FrameNotifyParent(m_frameId, PREGAME_SELECT_NOTIFY_CREATE, slot < 0 ? (u32)m_selectedSlot : (u32)slot,
                                  nullptr);
                // Cleared only after the parent was told and if the screen survived it; the member
                // must not be touched once the screen is gone.
                if (FrameIsValid(m_frameId))
                    m_selectedChar[0] = 0;
            }
            break;
        case UI_CH_SELECT_CHILD_DELETE:
            if (code == FRAME_NOTIFY_EX && Selected())
                OpenDialog(UI_CH_SELECT_CHILD_DELETE_DLG, UiChDeleteProc, m_selectedChar);
            break;
        case UI_CH_SELECT_CHILD_DELETE_DLG:
            if (code == UI_CH_DLG_NOTIFY_DISABLE || code == UI_CH_DLG_NOTIFY_ENABLE) {
                // The dialog asks for the screen to be disabled while it works and enabled when it
                // is done.
                FrameEnable(m_frameId, code == UI_CH_DLG_NOTIFY_ENABLE);
            } else if (code == UI_CH_DLG_NOTIFY_DONE) {
                ASSERTMSG(notify->notifyData, "characterName");
                // Copied while the dialog's data is at hand, before the wait box is created.
                wchar name[NET_CHARACTER_NAME_CHARS];
                StrCopy(name, (const wchar*)notify->notifyData, arrsize(name));
                BeginWait(UI_CH_SELECT_CHILD_WAIT_DELETE);
                NetGameClientCharacterDelete(name);
            }
            break;
        case UI_CH_SELECT_CHILD_RENAME:
            if (code == FRAME_NOTIFY_EX && Selected()) {
                // Lives only until the end of this branch, so the dialog has to take the name from
                // it while it is being created.
                const UiChPaidRenameParam param{m_selectedChar};
                OpenDialog(UI_CH_SELECT_CHILD_PAID_RENAME_DLG, UiChPaidRenameProc, &param);
            }
            break;
        case UI_CH_SELECT_CHILD_PAID_RENAME_DLG:
        case UI_CH_SELECT_CHILD_RENAME_DLG:
            if (code == UI_CH_DLG_NOTIFY_DISABLE || code == UI_CH_DLG_NOTIFY_ENABLE)
                FrameEnable(m_frameId, code == UI_CH_DLG_NOTIFY_ENABLE);
            else if (code == UI_CH_DLG_NOTIFY_DONE && notify->notifyData)
                Renamed(*(const UiChRename*)notify->notifyData);
            break;
        case UI_CH_SELECT_CHILD_SELECTOR:
            if (code == UI_CH_SELECTOR_NOTIFY_CHOSEN && notify->notifyData) {
                // Copied first, because Select notifies the parent and the notice's data may not
                // outlast that.
                const UiChSelectorChosen chosen = *(const UiChSelectorChosen*)notify->notifyData;
                Select(chosen.name, true);
                // Returns from the whole handler, since the members below belong to a screen that
                // may no longer exist.
                if (!FrameIsValid(m_frameId))
                    return;
                m_selectedSlot = chosen.slot < 0 ? 0 : chosen.slot;
                if (chosen.activate) {
                    const FrameId button = Child(chosen.name ? UI_CH_SELECT_CHILD_PLAY : UI_CH_SELECT_CHILD_CREATE);
                    // Activating a card presses the matching button: Play on a character, Create
                    // on an empty slot. The press is sent only to an enabled button, so the rules
                    // in UpdateButtons hold here as well.
                    if (button && FrameIsEnabled(button))
                        FrameSendMessage(button, CTL_BTN_MSG_PRESS, nullptr, nullptr);
                }
            }
            break;
        case UI_CH_SELECT_CHILD_SORT:
            // The bound keeps an unknown order out of the stored preference.
            if (code == CTL_DROPLIST_NOTIFY_CHANGED && notify->notifyParam < UI_CH_SORTS) {
                PrefSetEnum(PREF_ENUM_CHAR_SORT_ORDER, (i32)notify->notifyParam);
                Refresh(notify->notifyParam);
            }
            break;
        case UI_CH_SELECT_CHILD_WAIT_DELETE:
        case UI_CH_SELECT_CHILD_WAIT_SELECT:
            // Only asks for the cancel. The box stays and the screen remains disabled until the
            // server's answer runs EndWait.
            if (code == UI_NET_WAIT_NOTIFY_CANCEL)
                NetGameClientCancel(notify->controlId == UI_CH_SELECT_CHILD_WAIT_DELETE ? TRANSACTION_DELETE
                                                                                         : TRANSACTION_SELECT);
            break;
        case UI_CH_SELECT_CHILD_ERROR:
            // Gives the screen back after an error, whichever way the box was closed.
            if (code == UI_ERROR_NOTIFY_CLOSED || code == UI_ERROR_NOTIFY_YES)
                FrameEnable(m_frameId, true);
            break;
        default:
            break;
    }
}

}  // namespace

int UiChSelectProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<CUiChSelect>(hdr, msg, out);
}

namespace {
// A named array and not a literal in the row below, because a string literal cannot be a template
// argument.
constexpr wchar SELECT_FRAME_NAME[] = u"CharSelect";
}  // namespace

// Binds the screen's name to a create function instantiated for this proc and frame name; the
// three remaining entries are left null.
const UiScreenRow g_uiChSelectScreenRow = {UI_SCREEN_VERSION, "CharSelect",
                                           UiScreenCreateFrame<UiChSelectProc, SELECT_FRAME_NAME>, nullptr, nullptr,
                                           nullptr};
