// The item commands that end in the game view (dropping, splitting, moving
// into a bag slot, identification and salvage kits) and the notifications of
// its floating dialogs.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Dialog/Dialog.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrameLayout.h"
#include "Engine/Frame/FrameTree.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Mission/Manifest/MissionManifest.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Controls/GmInteractCore.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"

namespace {

// These are the ids GmViewOnItemUiMessage handles. An id added to one place needs the other: an
// unregistered message has a case that waits in vain, and an unhandled one returns 0.
constexpr u32 ITEM_MESSAGES[] = {ITEM_UI_KIT_USE, GM_UI_MSG_KIT_PENDING, GM_UI_MSG_ITEM_TO_SLOT, UI_MSG_ITEM_EQUIP_ON};

// A drop soon after a trade may be an item the player meant to trade.
constexpr u32 TRADE_RECENT_MS = 60000;
constexpr TextId TEXT_DROP_IN_TRADE = 1111;
constexpr TextId TEXT_DROP_AFTER_TRADE = 1112;
constexpr TextId TEXT_YES = 25;
constexpr TextId TEXT_NO = 26;
constexpr u32 CONFIRM_STYLES = 0x94000;
constexpr u32 KIT_STYLES = 0x254030;

// Kits.
constexpr u32 ITEM_KIND_CODE_NONE = 1498;
constexpr u32 ITEM_FLAGS_NO_KIT = 0x1100;
constexpr u32 ITEM_FLAGS_KIT_ANYWAY = 0x4110000;
constexpr u32 ITEM_FLAGS_ASK_IDENTIFY = 0x420000;
constexpr u32 ITEM_FLAG_ASK_SALVAGE = 0x800000;
constexpr u32 KIT_KIND_IDENTIFY = 3;
constexpr TextId TEXT_NO_KIT = 2516;
constexpr TextId TEXT_ASK_IDENTIFY = 31618;
constexpr TextId TEXT_ASK_SALVAGE = 44178;
constexpr u32 COMM_TYPE_KIT = 7;

constexpr PrefId PREF_WINDOW_INV_AGGREGATE = 67;
// What the view's children take from it.
constexpr u32 TRADE_MSG_IS_TRADING = 86;
// Message numbers belong to the window that receives them. 86 sets the slot in the split window,
// tells the inventory that the aggregate has closed and carries the map window's data to the
// compass.
constexpr u32 SPLIT_MSG_SET_SLOT = 86;
constexpr u32 INVENTORY_MSG_AGGREGATE_OPENED = 85;
constexpr u32 INVENTORY_MSG_AGGREGATE_CLOSED = 86;
constexpr u32 COMPASS_MSG_MAP_WINDOW = 86;
constexpr u32 PARTY_MSG_CONTEXT_MENU = 86;
constexpr u32 PARTY_MSG_MISSION_CHOSEN = 90;
constexpr u32 PARTY_MSG_MISSION_CLOSED = 92;
// The split windows' texts.
constexpr TextId TEXT_SPLIT_TITLE = 806;
constexpr TextId TEXT_SPLIT_PROMPT = 807;
constexpr TextId TEXT_SPLIT_TO_SLOT_TITLE = 32942;
constexpr TextId TEXT_SPLIT_TO_SLOT_PROMPT = 32945;

struct KitPending {
    u32 word;
    u32 kit;
};
// Set by GM_UI_MSG_KIT_PENDING and read by the next kit prompt, so the pending message has to come
// before ITEM_UI_KIT_USE. It starts as zeros and is kept after use.
KitPending s_kit;

// The salvage dialog's create record.
struct SalvageCreate {
    u32 item;
    // Words 2 to 4 of the kit request, handed on unread.
    u32 values[3];
    KitPending kit;
};

GmViewState& View() {
    return GmViewGetState();
}

FrameId Dialog(FrameId view, u32 dialog) {
    return FrameGetChild(view, GmWindowDialogCode(dialog));
}

// A yes-or-no message box at code about an item, which it keeps as its
// user data; the yes button notifies DLG_MSG_NOTIFY_OPTION_A.
void Ask(FrameId view, u32 code, u32 styles, TextId text, u32 item) {
    // An older question at this code goes first, so the box that is left names the same item in
    // its text and in its user data.
    GmViewDestroyChild(view, code);
    DlgMsgCreate create = {
        TextFormat(text, TEXT_PARAM_CODED1, ItemCliGetDescription(item, 0, ItemCliGetQuantity(item)), TEXT_PARAM_END)};
    // The window table must have a row for the code, since the lookup's result is dereferenced
    // unchecked.
    const FrameId box = GmViewMakeWindow(view, *GmViewFindWindow(code), styles, &create, false);
    FrameSubclass(box, UiCtlDlgProc, 0);
    FrameSendMessage(box, DLG_MSG_MSG_SET_OPTION_A_TEXT, TextFromId(TEXT_YES), nullptr);
    FrameSendMessage(box, DLG_MSG_MSG_SET_OPTION_B_TEXT, TextFromId(TEXT_NO), nullptr);
    FrameSetUserData(box, item);
}

bool TradeIsActive(FrameId view) {
    const FrameId trade = Dialog(view, DLG_TRADE);
    // The answer starts at 0, so a closed trade dialog, or one that leaves the answer alone,
    // counts as not trading.
    u32 trading = 0;
    if (trade)
        FrameSendMessage(trade, TRADE_MSG_IS_TRADING, nullptr, &trading);
    return trading != 0;
}

void ShowTradeButton(FrameId view, bool shown) {
    GmViewSetVisibility(view, GM_WINDOW_BTN_TRADE, shown ? 1 : 0, GM_SHOW_TYPE_LAYOUT);
}

}  // namespace

// A stack of two or more goes to the split window before the trade checks are made. Only a single
// item gets the two trade questions or is dropped at once.
void GmViewDropItemPrompt(FrameId view, u32 item) {
    if (ItemCliGetQuantity(item) >= 2) {
        GmSplitDlgOpen(view, GM_WINDOW_SPLIT, TEXT_SPLIT_TITLE, TEXT_SPLIT_PROMPT, item);
        return;
    }
    if (TradeIsActive(view)) {
        Ask(view, GM_WINDOW_ITEM_CONFIRM, CONFIRM_STYLES, TEXT_DROP_IN_TRADE, item);
        return;
    }
    // The time is set by the trade dialog's notification 7. A drop 59999 ms later still asks, one
    // 60000 ms later does not.
    if (TimeGetMs() - View().lastTradeEvent < TRADE_RECENT_MS) {
        Ask(view, GM_WINDOW_ITEM_CONFIRM, CONFIRM_STYLES, TEXT_DROP_AFTER_TRADE, item);
        return;
    }
    if (GmViewIsExplorable())
        CharCliDropItem(item);
}

void GmViewSplitToSlot(FrameId view, u32 item, u32 bag, u32 slot) {
    GmSplitDlgOpen(view, GM_WINDOW_SPLIT_TO_SLOT, TEXT_SPLIT_TO_SLOT_TITLE, TEXT_SPLIT_TO_SLOT_PROMPT, item);
    // The place can be sent only once the window is open. The window gives it back through
    // GM_ITEM_SPLIT_MSG_GET_SLOT when the player accepts.
    const u32 place[2] = {bag, slot};
    GmViewSendToChild(view, GM_WINDOW_SPLIT_TO_SLOT, SPLIT_MSG_SET_SLOT, place);
}

// Word 1 of the request is the item, and words 2 to 4 go to the salvage dialog. Signal 78 goes out
// on a refusal or a No, and 7A when the kit may go ahead without a further question.
void GmViewKitPrompt(FrameId view, const u32 request[5]) {
    const u32 item = request[1];
    const ItemData* data = ItemCliGetData(item);
    // An item without data counts as having no flags, so only its kind code can then refuse the
    // kit.
    const u32 flags = data ? data->flags : 0;
    const bool noKit = ItemCliGetKindCode(item) == ITEM_KIND_CODE_NONE || (flags & ITEM_FLAGS_NO_KIT);
    // The second flag set overrides the refusal. Flags 0x100 alone are refused; 0x10100 passes
    // and, with a salvage kit, reaches the salvage dialog below because noKit is still true.
    if (noKit && !(flags & ITEM_FLAGS_KIT_ANYWAY)) {
        CommCliDisplayCodedText(COMM_TYPE_KIT, TextFromId(TEXT_NO_KIT));
        ItemCliSendSignal78();
        return;
    }
    // The kind comes from the pending kit, not from the request. An identification kit ends in
    // this block and never reaches the salvage steps.
    if (ItemCliGetUseKind(s_kit.kit) == KIT_KIND_IDENTIFY) {
        if (flags & ITEM_FLAGS_ASK_IDENTIFY)
            Ask(view, GM_WINDOW_KIT_CONFIRM, KIT_STYLES, TEXT_ASK_IDENTIFY, item);
        else
            ItemCliSendSignal7A();
        return;
    }
    // This question comes before the salvage dialog, and its Yes sends signal 79 instead of 7A.
    if (flags & ITEM_FLAG_ASK_SALVAGE) {
        Ask(view, GM_WINDOW_SALVAGE_CONFIRM, KIT_STYLES, TEXT_ASK_SALVAGE, item);
        return;
    }
    if (noKit || (flags & (ITEM_FLAGS_KIT_ANYWAY | ITEM_FLAGS_ASK_IDENTIFY))) {
        const SalvageCreate create = {item, {request[2], request[3], request[4]}, s_kit};
        GmViewOpenDialog(view, DLG_SALVAGE, 1, &create);
        return;
    }
    // Only an item with no refusal and none of the flags tested above gets here.
    ItemCliSendSignal7A();
}

void GmViewRegisterItemMessages(FrameId view) {
    for (u32 id : ITEM_MESSAGES)
        FrameRegisterMessage(view, id);
}

// Returns 1 for each of its messages, even when the payload can't be read and nothing is done, and
// 0 for a message that is not its own.
int GmViewOnItemUiMessage(FrameId view, u32 msgId, const void* msg) {
    switch (msgId) {
        case ITEM_UI_KIT_USE: {
            u32 request[5];
            if (GmViewRead(msg, &request))
                GmViewKitPrompt(view, request);
            return 1;
        }
        case GM_UI_MSG_KIT_PENDING:
            GmViewRead(msg, &s_kit);
            return 1;
        case GM_UI_MSG_ITEM_TO_SLOT: {
            // Holds {item, bag, slot, split}. A nonzero last word asks for a count first; zero
            // moves the whole stack.
            u32 move[4];
            if (!GmViewRead(msg, &move))
                return 1;
            if (move[3])
                GmViewSplitToSlot(view, move[0], move[1], move[2]);
            else
                GmItemMove(move[0], ItemCliGetQuantity(move[0]), move[1], move[2]);
            return 1;
        }
        case UI_MSG_ITEM_EQUIP_ON: {
            u32 equip[2];  // {item, agent}
            if (!GmViewRead(msg, &equip))
                return 1;
            if (!equip[0] || !equip[1]) {
                LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: an item to equip names no item or agent: dropped");
                return 1;
            }
            GmItemEquip(equip[0], equip[1]);
            return 1;
        }
        default:
            return 0;
    }
}

int GmViewOnItemNotify(FrameId view, const FrameMsgNotify& notify) {
    const u32 code = notify.controlId;
    // Floating dialogs are sorted out first, since their notification codes mean something else
    // than those of the boxes below.
    if (const u32 dialog = GmWindowDialogFromCode(code); dialog < GM_FLOATING_DIALOGS) {
        GmViewOnDialogNotify(view, dialog, notify);
        return 1;
    }
    const bool yes = notify.code == DLG_MSG_NOTIFY_OPTION_A;
    switch (code) {
        case GM_WINDOW_ITEM_CONFIRM:
            if (yes)
                CharCliDropItem((u32)FrameGetUserData(notify.frameId));
            return 1;
        case GM_WINDOW_KIT_CONFIRM:
        case GM_WINDOW_SALVAGE_CONFIRM:
            // Both boxes answer No with signal 78, but Yes sends 7A for the kit question and 79
            // for the salvage question. Other notifications are taken without effect.
            if (yes)
                code == GM_WINDOW_KIT_CONFIRM ? ItemCliSendSignal7A() : ItemCliSendSignal79();
            else if (notify.code == DLG_MSG_NOTIFY_OPTION_B)
                ItemCliSendSignal78();
            return 1;
        case GM_WINDOW_GOLD_DROP:
            if (notify.code == FRAME_NOTIFY_EX) {
                ASSERTMSG(notify.notifyData, "param.notifyData");
                CharCliDropGold(*(const u32*)notify.notifyData);
            }
            return 1;
        case GM_WINDOW_SPLIT_TO_SLOT:
            if (notify.code == GM_ITEM_SPLIT_NOTIFY_OK && notify.notifyData) {
                const auto* split = (const GmItemSplitResult*)notify.notifyData;
                // The count comes with the notification but the place has to be asked for, so the
                // dialog must still exist here. Without an answer the place stays {0, 0}.
                u32 place[2] = {};  // {bag, slot} as the dialog was given them
                FrameSendMessage(notify.frameId, GM_ITEM_SPLIT_MSG_GET_SLOT, nullptr, place);
                GmItemMove(split->item, split->count, place[0], place[1]);
            }
            return 1;
        default:
            return 0;
    }
}

// A close is handled alike for all dialogs. Any other code has a meaning only together with its
// dialog: 3 from the trade dialog updates the trade button, while 3 from the mission choice
// informs the party window.
void GmViewOnDialogNotify(FrameId view, u32 dialog, const FrameMsgNotify& notify) {
    if (notify.code == FRAME_NOTIFY_CLOSE) {
        GmViewOpenDialog(view, dialog, 0, nullptr);
        return;
    }
    // May be null, so the cases below test it before they read through it.
    const u32* data = (const u32*)notify.notifyData;
    const u32 code = notify.code;
    switch (dialog) {
        case DLG_INVENTORY:
            // The preference is written along with the close, so the stored visibility agrees with
            // what is on screen.
            if (code == 8) {
                GmViewOpenDialog(view, DLG_INV_AGGREGATE, 0, nullptr);
                PrefSetWindowVisible(PREF_WINDOW_INV_AGGREGATE, 0);
            } else if (code == 9 && notify.notifyData) {
                *(u32*)notify.notifyData = Dialog(view, DLG_INV_AGGREGATE) ? 1 : 0;
            } else if (code == 10) {
                GmViewToggleDialog(view, DLG_INV_EQUIP_SET, nullptr);
            } else if (code == 11 && CharCliIsPvpCharacter() && View().outpost) {
                GmViewToggleDialog(view, DLG_PVP_ITEM_CREATE, nullptr);
            }
            break;
        case DLG_INV_AGGREGATE:
            // Codes 2 and 3 keep the inventory window informed. On a Steam Deck, code 3 closes the
            // inventory instead of sending it a message.
            if (code == 2)
                GmViewSendToChild(view, GmWindowDialogCode(DLG_INVENTORY), INVENTORY_MSG_AGGREGATE_OPENED, nullptr);
            else if (code == 3 && GcPlatformIsSteamDeck())
                GmViewOpenDialog(view, DLG_INVENTORY, 0, nullptr);
            else if (code == 3)
                GmViewSendToChild(view, GmWindowDialogCode(DLG_INVENTORY), INVENTORY_MSG_AGGREGATE_CLOSED, nullptr);
            break;
        case DLG_MAP_WINDOW:
            if (code == 7)
                GmViewSendToChild(view, GM_WINDOW_COMPASS, COMPASS_MSG_MAP_WINDOW, data);
            break;
        case DLG_PARTY_CONTEXT_MENU:
            // Words 0 and 2 must both be nonzero. The choice is handed on first and the menu
            // closed after it.
            if (code == 7 && data && data[0] && data[2]) {
                GmViewSendToChild(view, GM_WINDOW_PARTY_MAIN, PARTY_MSG_CONTEXT_MENU, data);
                GmViewOpenDialog(view, DLG_PARTY_CONTEXT_MENU, 0, nullptr);
            }
            break;
        case DLG_SELECT_MISSION:
            if (code == 3) {
                GmViewSendToChild(view, GM_WINDOW_PARTY_MAIN, PARTY_MSG_MISSION_CLOSED, nullptr);
            } else if (code == 7 && data) {
                const u32 words[2] = {data[0], data[1]};
                GmViewSendToChild(view, GM_WINDOW_PARTY_MAIN, PARTY_MSG_MISSION_CHOSEN, words);
            }
            break;
        case DLG_TRADE:
            if (code == 3) {
                // The button comes back only if the current target can be traded with.
                ShowTradeButton(view, GmViewCanTradeWith(AvGetTarget()) != 0);
            } else if (code == 7) {
                // GmViewDropItemPrompt measures its minute from here.
                View().lastTradeEvent = TimeGetMs();
            } else if (code == 8) {
                // The inventory is opened first, so that it is already a child of the view when
                // the trade form is applied.
                GmViewOpenDialog(view, DLG_INVENTORY, 1, nullptr);
                FrameApplyForm(view, u"GmView-Trade");
                ShowTradeButton(view, false);
            }
            break;
        default:
            break;
    }
}
