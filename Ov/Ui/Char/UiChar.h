// The character screens' records: a character's summary.
#pragma once

#include <vector>

#include "Base/Rtl/RtlTypes.h"
#include "Ov/Ui/CharModel/UiCharModel.h"
#include "Ov/Ui/CharSummary/UiChSummary.h"

// ---------------------------------------------------------------------------
// The info panel beside the selected character card: name, professions, PvP
// line, campaign, level, location and mode icons. The create parameter is
// the character's name; message 90 shows another character.
// ---------------------------------------------------------------------------
enum : u32 {
    UI_CH_INFO_MSG_GET_CHAPTER = 85,          // out i32: -1 for none
    UI_CH_INFO_MSG_GET_PVP = 86,              // out u32
    UI_CH_INFO_MSG_GET_PROF_PRIMARY = 87,     // out u32: CHAR_PROFESSION_NONE for none
    UI_CH_INFO_MSG_GET_PROF_SECONDARY = 88,   // out u32: CHAR_PROFESSION_NONE for none
    UI_CH_INFO_MSG_GET_SUMMARY_VALID = 89,    // out u32
    UI_CH_INFO_MSG_SHOW = 90,                 // const wchar*: the character's name
};
// The children, by child code; the mode icons follow from UI_CH_INFO_CHILD_ICON.
enum : u32 {
    UI_CH_INFO_CHILD_CAMPAIGN = 0,
    UI_CH_INFO_CHILD_LEVEL = 1,
    UI_CH_INFO_CHILD_LOCATION = 2,
    UI_CH_INFO_CHILD_NAME = 3,
    UI_CH_INFO_CHILD_PROFESSIONS = 4,
    UI_CH_INFO_CHILD_INVALID = 5,
    UI_CH_INFO_CHILD_PVP = 6,
    UI_CH_INFO_CHILD_ICON = 7,
};
struct FrameMsgHdr;
int UiChInfoProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// ---------------------------------------------------------------------------
// The character selection screen "UiCharSelect", child 1 of the pregame: the
// account's characters as cards in a fixed number of slots, the selected
// one's info panel and the buttons that play, create, delete and rename. It
// reports to the pregame with the PREGAME_SELECT_NOTIFY_* notifications; a
// play hands up the character (const CharacterInfo*) with its starting
// friend status in the parameter.
// ---------------------------------------------------------------------------
#include <string>
#include <vector>

#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Ui/CharModel/UiCharScreens.h"
#include "Ov/Ui/Shell/UiScreens.h"

// The screen's children by child code.
enum : u32 {
    UI_CH_SELECT_CHILD_ACCT_RESTRICT = 1,
    UI_CH_SELECT_CHILD_CHAR_RESTRICT = 2,
    UI_CH_SELECT_CHILD_HOVER = 3,
    UI_CH_SELECT_CHILD_HOVER_PAIR = 4,
    UI_CH_SELECT_CHILD_LOGOUT = 6,
    UI_CH_SELECT_CHILD_PLAY = 7,
    UI_CH_SELECT_CHILD_PLAY_NO_CHAR = 8,
    UI_CH_SELECT_CHILD_PURCHASE = 9,
    UI_CH_SELECT_CHILD_CREATE = 10,
    UI_CH_SELECT_CHILD_CREATE_NO_CHAR = 11,
    UI_CH_SELECT_CHILD_DELETE = 12,
    UI_CH_SELECT_CHILD_EDIT_ACCOUNT = 13,
    UI_CH_SELECT_CHILD_INFO = 14,
    UI_CH_SELECT_CHILD_DELETE_DLG = 15,
    UI_CH_SELECT_CHILD_RENAME = 16,
    UI_CH_SELECT_CHILD_STATUS_OVERRIDE = 17,
    UI_CH_SELECT_CHILD_SLOT_OPTION = 18,
    UI_CH_SELECT_CHILD_PAID_RENAME_DLG = 19,
    UI_CH_SELECT_CHILD_RENAME_DLG = 20,
    UI_CH_SELECT_CHILD_SELECTOR = 21,
    UI_CH_SELECT_CHILD_SLOT_COUNT = 22,
    UI_CH_SELECT_CHILD_SORT = 23,
    UI_CH_SELECT_CHILD_WAIT_DELETE = 24,
    UI_CH_SELECT_CHILD_WAIT_SELECT = 25,
    UI_CH_SELECT_CHILD_ERROR = 26,
};
// The art behind the info panel, 128 x 128, drawn sliced in thirds over the
// panel with its top raised for the name.
constexpr u32 UI_CH_ART_INFO_BACKGROUND = 296984;
// The character status that asks for a new name before the character plays.
constexpr u32 UI_CH_STATUS_NEEDS_RENAME = 107;
// Sort orders of the list: by slot (SlotOrder), by name, PvP first.
enum : u32 {
    UI_CH_SORT_SLOTS = 0,
    UI_CH_SORT_NAME = 1,
    UI_CH_SORT_PVP = 2,
    UI_CH_SORTS = 3,
};
int UiChSelectProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// Its row: the pregame makes it as its child "CharSelect".
extern const UiScreenRow g_uiChSelectScreenRow;

// The sort chooser "Sort": a drop list of the orders (child 0) behind its
// label (child 1); the list's notifications above 6 go to the parent as
// they are, CTL_DROPLIST_NOTIFY_CHOSEN with the order in the parameter.
int UiChSelectSortProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// One slot of the list: a character, or a free slot (empty name), and the
// slot number it stands in, -1 until given.
struct UiChSelectSlot {
    i32 slot = -1;
    CharacterInfo info{};
    bool IsFilled() const { return info.characterName[0] != 0; }
};
using UiChSelectSlots = std::vector<UiChSelectSlot>;

// Appends the listed characters to slots, sorts all by name and fills up
// with free slots to capacity.
void UiChSelectCollect(u32 capacity, UiChSelectSlots* slots);
// Gives each slot of a name-ordered list the slot number that the SlotOrder
// text holds for it (one character per filled slot, slot number + 1); slots
// the text leaves open take the lowest free numbers. False when the text was
// inconsistent (a repeated number, one past the list, or more bytes than the
// list has slots) and is to be written again.
bool UiChSelectResolveSlotOrder(const wchar* order, UiChSelectSlots* slots);
// The SlotOrder text of a name-ordered list.
std::u16string UiChSelectSlotOrderText(const UiChSelectSlots& slots);
// The SlotOrder text with a new character of that name in that slot, given
// the names of the characters already listed.
std::u16string UiChSelectSlotOrderInsert(const wchar* order, std::vector<std::u16string> names, const wchar* name,
                                         u32 slot);
// True when a sorts after b in the PvP-first order: free slots last, then
// summaries that do not decode, PvP characters first, names within each.
bool UiChSelectCompareSlots(const UiChSelectSlot& a, const UiChSelectSlot& b);

// ---------------------------------------------------------------------------
// The card selector, child "Selector" of the selection screen: the account's
// character slots as cards of a card selection scene, each face a picture of
// the character. Its parent adds the slots in slot order.
// ---------------------------------------------------------------------------
enum : u32 {
    UI_CH_SELECTOR_MSG_ADD = 85,           // const UiChSelectorAdd*
    UI_CH_SELECTOR_MSG_CLEAR = 86,
    UI_CH_SELECTOR_MSG_SELECT = 87,        // const wchar*: the character's name; null for none
    UI_CH_SELECTOR_MSG_GET_SELECTED = 88,  // out i32: the selected slot, -1 for none
    UI_CH_SELECTOR_MSG_REMOVE = 89,        // const wchar*: the character's name
    UI_CH_SELECTOR_MSG_RENAME = 90,        // const UiChRename*
    UI_CH_SELECTOR_NOTIFY_CHOSEN = 8,      // const UiChSelectorChosen*
};
// A slot: both null for a free one. The selector takes its own reference on the model.
struct UiChSelectorAdd {
    const CharacterInfo* character;
    UiChModel* model;
};
using UiChRename = PregameRename;
// A card was chosen; name is null for a free slot.
struct UiChSelectorChosen {
    const wchar* name;
    u32 activate;
    i32 slot;
};
int UiChSelectorProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// ---------------------------------------------------------------------------
// The selection screen's dialogs and its store offer.
// ---------------------------------------------------------------------------
// Notifications of the dialogs to the screen.
enum : u32 {
    UI_CH_DLG_NOTIFY_DISABLE = 2,  // disable the screen while the dialog is modal
    UI_CH_DLG_NOTIFY_ENABLE = 3,
    UI_CH_DLG_NOTIFY_DONE = 7,     // delete: const wchar* name; renames: const UiChRename*
    UI_CH_DLG_NOTIFY_CANCEL = 8,
};
// The delete dialog's children: the prompt, the edit where the name is
// typed, Delete and Cancel.
enum : u32 {
    UI_CH_DELETE_CHILD_TEXT = 0,
    UI_CH_DELETE_CHILD_EDIT = 1,
    UI_CH_DELETE_CHILD_DELETE = 2,
    UI_CH_DELETE_CHILD_CANCEL = 3,
};
// The rename dialogs' children; the paid rename has all of them, the forced
// rename Cancel, Rename, the wait and error boxes, the name creator (as its
// child 4) and the prompt (as its child 5).
enum : u32 {
    UI_CH_RENAME_CHILD_CANCEL = 0,
    UI_CH_RENAME_CHILD_RENAME = 1,
    UI_CH_RENAME_CHILD_WAIT = 2,
    UI_CH_RENAME_CHILD_ERROR = 3,
    UI_CH_RENAME_CHILD_NAME = 4,
    UI_CH_RENAME_CHILD_TEXT = 5,
    UI_CH_PAID_RENAME_CHILD_CURRENT = 4,  // the edit where the current name is typed
    UI_CH_PAID_RENAME_CHILD_NAME = 5,
    UI_CH_PAID_RENAME_CHILD_TEXT = 6,
    UI_CH_PAID_RENAME_CHILD_CURRENT_LABEL = 7,
    UI_CH_PAID_RENAME_CHILD_NAME_LABEL = 8,
    UI_CH_PAID_RENAME_CHILD_LEFT_MARK = 9,  // whether paid renames remain
    UI_CH_PAID_RENAME_CHILD_LEFT_TEXT = 10,
    UI_CH_PAID_RENAME_CHILD_MATCH_MARK = 11,  // whether the current name was typed
    UI_CH_PAID_RENAME_CHILD_MATCH_TEXT = 12,
    UI_CH_PAID_RENAME_CHILD_CONFIRM = 13,
};
// The account upgrade that counts the paid renames bought.
constexpr u32 UI_CH_UPGRADE_RENAMES = 89;
// Paid renames bought and not used yet; 0 when more were used.
u32 UiChPaidRenamesLeft();
// Delete: the create parameter is the character's name (const wchar*); the
// player types it before Delete is usable.
int UiChDeleteProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// Forced rename of a character the server will not play under its name; the
// create parameter is the name (const wchar*).
int UiChRenameProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// Rename bought in the store; the create parameter is a UiChPaidRenameParam.
struct UiChPaidRenameParam {
    const wchar* characterName;
};
int UiChPaidRenameProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The store offer "Purchase": message 85 gives it the promotion bits (u32);
// notification 7 asks the screen to open the purchase.
enum : u32 {
    UI_CH_PURCHASE_MSG_SET_BITS = 85,
    UI_CH_PURCHASE_NOTIFY_OPEN = 7,
};
int UiChPurchaseProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The offer's children: the button, the title and the second line.
enum : u32 {
    UI_CH_PURCHASE_CHILD_BUTTON = 0,
    UI_CH_PURCHASE_CHILD_TITLE = 1,
    UI_CH_PURCHASE_CHILD_LINE = 2,
};
// The selection hears of the account's promotion bits.
constexpr u32 UI_MSG_PROMOTION_BITS = 0x10000184;
// The store product the offer shows for the account's access masks and
// upgrades; UI_CH_PURCHASE_OFFER_NONE when no promotion applies.
constexpr u32 UI_CH_PURCHASE_OFFER_NONE = 101;
u32 UiChPurchaseChooseOffer();
