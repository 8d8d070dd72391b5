// The UI messages that open and close floating dialogs: the character and
// item clients' windows, the vendor and the trade, the templates, and the
// book.
#include <cstddef>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrameLayout.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Friend/Friend.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Trade/TradeCli.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"
#include "Ov/Ui/UiServices.h"

namespace {

enum : u32 {
    DLG_ANNOUNCEMENT = 7,
    DLG_AUTO_TOURN = 9,
    DLG_DYE = 11,
    DLG_FEAT_BOARD = 12,
    DLG_HAIR_STYLE = 15,
    DLG_INV_ACCOUNT = 18,
    DLG_INV_UPGRADE = 22,
    DLG_MERCENARY_ROSTER = 24,
    DLG_SKILL_CAPTURE = 44,
    DLG_SKILL_PLACE = 45,
    DLG_SKILL_TOME = 46,
    DLG_VOTE = 57,
};
constexpr u32 DIALOG_MSG_ARGUMENT = 85;  // a dialog's message 85: the payload handed on

// The deck builder opens for stat 9 at value 2, but not in these maps.
constexpr u32 STAT_DECK_BUILDER = 9;
constexpr u32 STAT_DECK_BUILDER_VALUE = 2;
// Either test alone bars the deck builder: this bit in the map's flags, or the one map id below,
// which is compared whether or not the bit is set.
constexpr u32 MAP_FLAG_NO_DECK_BUILDER = 0x40000;
constexpr u32 MAP_NO_DECK_BUILDER = 212;

// The first item picked up in the first region opens the inventory once.
constexpr PrefId PREF_FLAG_FIRST_ITEM_GUIDE = 48;
constexpr u32 REGION_FIRST = 1;
constexpr u32 ITEM_TYPE_NO_GUIDE_A = 6;
constexpr u32 ITEM_TYPE_NO_GUIDE_B = 20;
constexpr u32 INVENTORY_MSG_FIRST_ITEM = 87;

// The web page asked for when no value is stored.
constexpr u32 URL_STORE = 48;

// The vendor: kinds 8 and 9 want the big window; kind 6 is its second page.
constexpr u32 VENDOR_KIND_PAGE = 6;
constexpr u32 VENDOR_KIND_BIG_A = 8;
constexpr u32 VENDOR_KIND_BIG_B = 9;
constexpr u32 VENDOR_CHROME_BIG = 0x4;
constexpr PrefId VENDOR_PLACE_PREF = 95;
constexpr u32 TEXT_NO_NAME = 3;

// The trade partner asked: the prompt's chime.
constexpr u32 SOUND_TRADE_PROMPT = 96693;

// The template kinds' dialogs, by the request's which.
enum : u32 {
    TEMPLATE_CODE_EQUIP = 0,
    TEMPLATE_CODE_SKILL = 1,
    TEMPLATE_LOAD_EQUIP = 2,
    TEMPLATE_LOAD_SKILL = 3,
    TEMPLATE_SAVE_EQUIP = 5,
    TEMPLATE_SAVE_SKILL = 6,
    // One past the highest kind, so 0 to 6 are in range; handlers that take a kind from a message
    // compare against this before turning it into a dialog.
    TEMPLATE_KINDS = 7,
};

// Handlers are given the view state's frame, which can be 0. With no view this opens nothing and
// returns 0, so a caller can test the result alone before it sends a message or sets a title.
FrameId Open(FrameId view, u32 dialog, const void* argument = nullptr) {
    return view ? GmViewOpenDialog(view, dialog, 1, argument) : 0;
}

// Looks the dialog up as a child of the view under its window code. A result of 0 means there is
// no such dialog or no view; nothing is created.
FrameId Shown(FrameId view, u32 dialog) {
    return view ? FrameGetChild(view, GmWindowDialogCode(dialog)) : 0;
}

// Closing a dialog that isn't shown does nothing, so callers need not check first.
void Close(FrameId view, u32 dialog) {
    if (Shown(view, dialog))
        GmViewOpenDialog(view, dialog, 0, nullptr);
}

// Closed and made anew with the payload.
void Reopen(FrameId view, u32 dialog, const void* argument) {
    if (!view)
        return;
    // The close is sent whether or not the dialog is open. It has to come first, so that the new
    // window starts from this payload and keeps nothing of the old one.
    GmViewOpenDialog(view, dialog, 0, nullptr);
    GmViewOpenDialog(view, dialog, 1, argument);
}

// A dialog's row for a message: a handler that opens it.
template <u32 DIALOG>
void OpenRow(FrameId view, u32, const void*, void*) {
    Open(view, DIALOG);
}
// Unlike OpenRow, this hands the message pointer on unread as the dialog's argument, so a repeated
// message replaces what the dialog shows.
template <u32 DIALOG>
void ReopenRow(FrameId view, u32, const void* msg, void*) {
    Reopen(view, DIALOG, msg);
}

// Only a board opened here gets the message, under its own id and with its payload. While one is
// shown, further messages are ignored.
void OnFeatBoard(FrameId view, u32 msgId, const void* msg, void*) {
    if (!view || Shown(view, DLG_FEAT_BOARD))
        return;
    if (const FrameId board = Open(view, DLG_FEAT_BOARD))
        FrameSendMessage(board, msgId, msg, nullptr);
}

// Asks by broadcast for the stored value, which the receiver writes through the out pointer. If
// nobody answers, it stays 0 and the web page is opened; any other value leads to a confirmation
// request instead.
void OnStore(FrameId, u32, const void*, void*) {
    u32 stored = 0;
    FrameBroadcastMessage(UI_MSG_STORED_GET, nullptr, &stored);
    if (!stored) {
        UiOpenUrl(URL_STORE);
        return;
    }
    const u32 ask = 1;
    FrameBroadcastMessage(UI_MSG_CONFIRM, &ask, nullptr);
}

// The payload is the stat's number itself, cast to a pointer, so it must not be dereferenced. It
// names only the stat; the value is fetched from the char client. Stat 9 at value 2 opens the deck
// builder, while stat 9 at value 1 or any other stat does nothing.
void OnStat(FrameId view, u32, const void* msg, void*) {
    const u32 stat = (u32)(unsigned_ptr)msg;
    if (!view || stat != STAT_DECK_BUILDER || (MissionCliGetMapFlags() & MAP_FLAG_NO_DECK_BUILDER) ||
        MissionCliGetMapId() == MAP_NO_DECK_BUILDER)
        return;
    if (CharCliGetStat(STAT_DECK_BUILDER) == STAT_DECK_BUILDER_VALUE)
        Open(view, DLG_DECK_BUILDER);
}

// Closes the other interaction dialogs before opening its own, then records the message's agent as
// the one the dialog belongs to. The dialog receives the whole payload; only the first word is
// used here.
void OnSkillPlace(FrameId view, u32, const void* msg, void*) {
    u32 words[3] = {};  // {agent, skill, owned}
    if (!view || !GmViewRead(msg, &words))
        return;
    GmViewCloseInteractionDialogs(view);
    Open(view, DLG_SKILL_PLACE, msg);
    GmViewGetState().npcDialogAgent = words[0];
}

void OnNpcDialog(FrameId view, u32, const void* msg, void*) {
    CharDialogOpenMsg open{};
    if (!view || !GmViewRead(msg, &open))
        return;
    // A null or empty text is the request to close. It returns before the other interaction
    // dialogs are touched and leaves npcDialogAgent as it was.
    if (!open.text || !*open.text) {
        Close(view, DLG_NPC_INTERACT);
        return;
    }
    GmViewCloseInteractionDialogs(view);
    Open(view, DLG_NPC_INTERACT, msg);
    GmViewGetState().npcDialogAgent = open.agent;
}

// A name is formatted as a literal string, so its characters are not looked up as a text id. An
// agent with a null or empty name gets the fixed fallback text.
void TitleByAgent(FrameId frame, u32 agent) {
    const wchar* name = CharCliAgentGetName(agent);
    FrameSetTitle(frame, name && *name ? TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1, name, TEXT_PARAM_END)
                                       : TextFromId(TEXT_NO_NAME));
}

// Switches an open vendor to its big form.
void MakeVendorBig(FrameId view, FrameId vendor) {
    // The user data is the mark that the window already has the big form: 1 for big, 0 for normal.
    // OnVendor reads it so that later replies of kind 8 or 9 don't apply the form again.
    FrameSetUserData(vendor, 1);
    FrameApplyForm(view, u"GmView-Vendor-Big");
    FrameSetSubclassFlags(vendor, UiCtlDlgProc, VENDOR_CHROME_BIG, 0);
}

// Serves both the first reply of a visit and the ones that follow it. With opened set, the old
// window is closed and a new one made; without it, a shown window is kept and only receives the
// new payload. For example, kind 8 with opened set closes DLG_VENDOR, makes it again, switches it
// to the big form, titles it after the agent and sends it the reply. Kind 6 goes the same way with
// DLG_VENDOR_INTERACT, which has no big form.
void OnVendor(FrameId view, u32, const void* msg, void*) {
    // The reply's head, which every kind has; the window reads the rest.
    struct {
        u32 kind, agent, value, opened;
    } reply{};
    // The local struct repeats the first four words of the real reply. This stops the build if
    // opened moves from byte 12, where the copy expects it.
    static_assert(offsetof(CharVendorReply, opened) == 3 * sizeof(u32));
    if (!view || !GmViewRead(msg, &reply))
        return;
    const u32 dialog = reply.kind == VENDOR_KIND_PAGE ? DLG_VENDOR_INTERACT : DLG_VENDOR;
    if (reply.opened) {
        Close(view, dialog);
        GmViewGetState().npcDialogAgent = reply.agent;
        GmViewCloseInteractionDialogs(view);
    }
    FrameId window = Shown(view, dialog);
    // Taken after the close above, so a window that was just closed for a new visit counts as new
    // and gets its title again.
    const bool existed = window != 0;
    if (dialog == DLG_VENDOR) {
        const bool big = reply.kind == VENDOR_KIND_BIG_A || reply.kind == VENDOR_KIND_BIG_B;
        if (window) {
            // A shown normal window grows when a big kind arrives. The reverse has no branch: a
            // normal kind leaves a big window big.
            if (big && !FrameGetUserData(window))
                MakeVendorBig(view, window);
        } else {
            window = Open(view, DLG_VENDOR);
            if (window && big) {
                MakeVendorBig(view, window);
            } else if (window) {
                // The mark is cleared along with applying the normal form, so that a later big
                // kind still finds 0 and can switch. The stored place is restored after the form,
                // which would otherwise lay the window out over it, and not at all in mobile mode.
                FrameSetUserData(window, 0);
                FrameApplyForm(view, u"GmView-Vendor");
                if (!GmViewIsMobileMode())
                    GmViewRestoreWindow(window, 0, 0, VENDOR_PLACE_PREF);
            }
        }
    } else if (!window) {
        window = Open(view, DLG_VENDOR_INTERACT);
    }
    if (!window)
        return;
    if (!existed)
        TitleByAgent(window, reply.agent);
    // Sent for new and kept windows alike, since the window was opened without an argument and
    // learns the reply's contents from this message.
    FrameSendMessage(window, DIALOG_MSG_ARGUMENT, msg, nullptr);
}

// The book is a window of the window table, not a numbered dialog, so its row must exist and have
// a procedure before one can be made. A book that is still there is reused; the form is applied
// only when one is created, and the payload is sent in both cases.
void OnBook(FrameId view, u32, const void* msg, void*) {
    const GmWindowRow* row = GmViewFindWindow(GM_WINDOW_BOOK);
    if (!view || !row || !row->proc) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a book without its window: dropped");
        return;
    }
    GmViewCloseInteractionDialogs(view);
    FrameId book = FrameGetChild(view, GM_WINDOW_BOOK);
    if (!book) {
        book = GmViewMakeWindow(view, *row, 32, nullptr, true);
        FrameApplyForm(view, u"GmView");
    }
    FrameSendMessage(book, DIALOG_MSG_ARGUMENT, msg, nullptr);
}

// The preference flag is set while the guide is still due. In the first region, an item without
// data or of type 6 or 20 returns early and leaves the flag set, so a later item can still trigger
// the guide. In any other region the first pickup clears the flag without opening the inventory.
void OnItemPickedUp(FrameId view, u32, const void* msg, void*) {
    u32 item = 0;
    if (!view || !GmViewRead(msg, &item) || !PrefGetFlag(PREF_FLAG_FIRST_ITEM_GUIDE))
        return;
    if (MissionCliGetMapRegion() == REGION_FIRST) {
        const ItemData* data = ItemCliGetData(item);
        if (!data || data->type == ITEM_TYPE_NO_GUIDE_A || data->type == ITEM_TYPE_NO_GUIDE_B)
            return;
        if (const FrameId inventory = Open(view, DLG_INVENTORY))
            FrameSendMessage(inventory, INVENTORY_MSG_FIRST_ITEM, nullptr, nullptr);
    }
    PrefSetFlag(PREF_FLAG_FIRST_ITEM_GUIDE, 0);
}

void OnSkillTome(FrameId view, u32, const void* msg, void*) {
    u32 words[3] = {};  // {item, a, b}
    if (!view || !GmViewRead(msg, &words))
        return;
    // The old tome goes before the item is checked, so a message for an item without data ends
    // with no tome open.
    GmViewOpenDialog(view, DLG_SKILL_TOME, 0, nullptr);
    if (!ItemCliGetData(words[0]))
        return;
    if (const FrameId tome = Open(view, DLG_SKILL_TOME, msg)) {
        if (const wchar* description = ItemCliGetDescription(words[0], 0, 1))
            FrameSetTitle(tome, description);
    }
}

// ---- The trade.

void OnTradeOpened(FrameId view, u32, const void* msg, void*) {
    u32 words[2] = {};  // {prompt, player}
    if (!view || !GmViewRead(msg, &words))
        return;
    // Only one trade window can be open. The check comes before the friend entry, the sound and
    // the form, so a dropped second trade changes none of them.
    if (Shown(view, DLG_TRADE)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a second trade while one is open: dropped");
        return;
    }
    const u32 agent = CharCliPlayerGetAgent(words[1]);
    if (!agent)
        return;
    if (const wchar* name = CharCliPlayerGetName(words[1]); name && *name)
        FriendAdd(name, name, FRIEND_CATEGORY_LOCAL_2);
    const wchar* form = u"GmView-Trade";
    // Prompt 1 is a request still to be answered: it chimes and uses the prompt form. Any other
    // value opens the inventory beside the trade and hides the trade button.
    if (words[0] == 1) {
        UiPlaySound(SOUND_TRADE_PROMPT, false);
        form = u"GmView-Trade-Prompt";
    } else {
        Open(view, DLG_INVENTORY);
        GmViewSetVisibility(view, GM_WINDOW_BTN_TRADE, 0, GM_SHOW_TYPE_LAYOUT);
    }
    // The partner is recorded only when the window opened, because OnTradeWith compares against it
    // to tell a repeated request from one for somebody else.
    if (Open(view, DLG_TRADE, msg))
        GmViewGetState().tradePlayer = words[1];
    // Applied last, when the windows it arranges have been opened.
    FrameApplyForm(view, form);
}

void OnTradeWith(FrameId view, u32, const void* msg, void*) {
    u32 agent = 0;
    if (!view || !GmViewRead(msg, &agent))
        return;
    if (!agent || !AvValidate(agent)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a trade with an agent that is gone: dropped");
        return;
    }
    const u32 player = AvCharGetPlayerId(agent);
    if (!player) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a trade with an agent no player has: dropped");
        return;
    }
    // With a trade open, asking for the same player again only notifies that window. Asking for a
    // different player cancels the running trade first.
    if (const FrameId trade = Shown(view, DLG_TRADE)) {
        if (GmViewGetState().tradePlayer == player) {
            FrameSendMessage(trade, GM_TRADE_MSG_AGAIN, nullptr, nullptr);
            return;
        }
        TradeCliCancel();
    }
    // The trade client has no request that starts a trade: the server's
    // answer opens the window (TRADE_UI_OPENED).
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a trade request the trade client cannot send: dropped");
}

// ---- The templates.

u32 TemplateKind(u32 which, u32 ifZero, u32 ifOne) {
    // The request counts the other way round from the kinds: 0 means skill and anything else
    // equipment. Loading with which 0 gives kind 3 and with 1 gives kind 2; saving gives 6 and 5;
    // a code gives 1 and 0.
    return which == 0 ? ifZero : ifOne;
}

void OnTemplateClose(FrameId view, u32, const void* msg, void*) {
    u32 kind = 0;
    if (!view || !GmViewRead(msg, &kind))
        return;
    // The range test must stay first, as the kind comes straight from the message and the second
    // test turns it into a dialog.
    if (kind >= TEMPLATE_KINDS || !Shown(view, GmViewTemplateDialog(kind))) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a template dialog closed that is not open: dropped");
        return;
    }
    GmViewOpenDialog(view, GmViewTemplateDialog(kind), 0, nullptr);
}

void OnTemplateIsOpen(FrameId view, u32, const void* msg, void* out) {
    u32 kind = 0;
    if (!view || !GmViewRead(msg, &kind))
        return;
    // The answer is written through out as a u32, 1 for open and 0 for closed. When the question
    // is dropped, out is left untouched.
    if (!out || kind >= TEMPLATE_KINDS) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a template question without its answer: dropped");
        return;
    }
    *(u32*)out = Shown(view, GmViewTemplateDialog(kind)) ? 1 : 0;
}

// Opens the template dialog of the kind unless it is open.
void OpenTemplate(FrameId view, u32 kind, const void* msg) {
    const u32 dialog = GmViewTemplateDialog(kind);
    if (Shown(view, dialog)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a template dialog opened that is open: dropped");
        return;
    }
    Open(view, dialog, msg);
}

void OnTemplateLoad(FrameId view, u32, const void* msg, void*) {
    u32 which = 0;
    // In an explorable area the load request is ignored without a log line; saving and managing
    // have no such test.
    if (!view || !GmViewRead(msg, &which) || GmViewIsExplorable())
        return;
    OpenTemplate(view, TemplateKind(which, TEMPLATE_LOAD_SKILL, TEMPLATE_LOAD_EQUIP), msg);
}

void OnTemplateManage(FrameId view, u32, const void* msg, void*) {
    // Managing has no which word. Its kind is worked back from the dialog number, so that it can
    // pass through OpenTemplate like the others.
    if (view && msg)
        OpenTemplate(view, DLG_TEMPLATES_MANAGE - DLG_TEMPLATE_FIRST, msg);
}

void OnTemplateSave(FrameId view, u32, const void* msg, void*) {
    u32 which = 0;
    if (view && GmViewRead(msg, &which))
        OpenTemplate(view, TemplateKind(which, TEMPLATE_SAVE_SKILL, TEMPLATE_SAVE_EQUIP), msg);
}

void OnTemplateCode(FrameId view, u32, const void* msg, void*) {
    u32 words[2] = {};  // {?, which}
    if (!view || !GmViewRead(msg, &words))
        return;
    // A new code replaces a dialog that is already open, where loading and saving would drop the
    // request.
    Reopen(view, GmViewTemplateDialog(TemplateKind(words[1], TEMPLATE_CODE_SKILL, TEMPLATE_CODE_EQUIP)), msg);
}

// The order of rows here is free, since the view's table sorts all parts by id. An id may appear
// only once across all the parts, or that table's assertion fails. Two ids may share a handler, as
// the two hair style rows do.
const GmViewUiMsgRow DIALOG_ROWS[] = {
    {UI_MSG_CHAR_VIEW_TEXT, ReopenRow<DLG_ANNOUNCEMENT>},
    {UI_MSG_CHAR_AGENT_NOTICE0, ReopenRow<DLG_INV_ACCOUNT>},
    {UI_MSG_CHAR_AGENT_NOTICE1, OpenRow<DLG_AUTO_TOURN>},
    {UI_MSG_CHAR_AGENT_NOTICE2, OnFeatBoard},
    {UI_MSG_CHAR_AGENT_NOTICE3, OpenRow<DLG_HAIR_STYLE>},
    {UI_MSG_HAIR_STYLE_OPEN, OpenRow<DLG_HAIR_STYLE>},
    {UI_MSG_CHAR_AGENT_NOTICE4, OpenRow<DLG_MERCENARY_ROSTER>},
    {UI_MSG_CHAR_AGENT_NOTICE5, OnStore},
    {UI_MSG_CHAR_SKILL_LIST_OFFER, ReopenRow<DLG_SKILL_CAPTURE>},
    {UI_MSG_CHAR_STAT, OnStat},
    {UI_MSG_CHAR_NAMED_VALUE,
     [](FrameId view, u32, const void* msg, void*) {
         if (msg)
             Open(view, DLG_VOTE, msg);
     }},
    {UI_MSG_CHAR_SKILL_OWNED, OnSkillPlace},
    {UI_MSG_CHAR_DIALOG_OPEN, OnNpcDialog},
    {UI_MSG_CHAR_VENDOR_REPLY, OnVendor},
    {ITEM_UI_SIGNAL_F4, OnBook},
    {AV_UI_ITEM_PICKED_UP, OnItemPickedUp},
    {ITEM_UI_SIGNAL_103, OnSkillTome},
    {ITEM_UI_SIGNAL_10A, [](FrameId view, u32, const void*, void*) { Close(view, DLG_INV_UPGRADE); }},
    {TRADE_UI_OPENED, OnTradeOpened},
    {UI_MSG_TRADE_WITH, OnTradeWith},
    {UI_MSG_AUTO_TOURN_TOGGLE,
     [](FrameId view, u32, const void*, void*) {
         if (view)
             GmViewToggleDialog(view, DLG_AUTO_TOURN, nullptr);
     }},
    {UI_MSG_AUTO_TOURN_OPEN,
     [](FrameId view, u32, const void* msg, void*) {
         // This always ends with the dialog open and given the payload, whereas the toggle row
         // above closes one that is shown.
         if (const FrameId tourn = Open(view, DLG_AUTO_TOURN))
             FrameSendMessage(tourn, DIALOG_MSG_ARGUMENT, msg, nullptr);
     }},
    {UI_MSG_DECK_BUILDER_OPEN,
     [](FrameId view, u32, const void* msg, void*) {
         if (view)
             GmViewToggleDialog(view, DLG_DECK_BUILDER, msg);
     }},
    {UI_MSG_DYE_OPEN,
     [](FrameId view, u32, const void* msg, void*) {
         if (msg)
             Open(view, DLG_DYE, msg);
     }},
    {UI_MSG_HELP_GUIDE_OPEN, OpenRow<DLG_HELP_GUIDE>},
    {UI_MSG_TEMPLATE_CLOSE, OnTemplateClose},
    {UI_MSG_TEMPLATE_IS_OPEN, OnTemplateIsOpen},
    {UI_MSG_TEMPLATE_LOAD, OnTemplateLoad},
    {UI_MSG_TEMPLATE_MANAGE, OnTemplateManage},
    {UI_MSG_TEMPLATE_SAVE, OnTemplateSave},
    {UI_MSG_TEMPLATE_CODE, OnTemplateCode},
    {UI_MSG_VIEW_REBUILD,
     [](FrameId view, u32, const void* msg, void*) {
         u32 reason = 0;
         // Other reasons are ignored, so a rebuild message for another reason leaves the view
         // standing.
         if (GmViewRead(msg, &reason) && reason == GM_VIEW_REBUILD_REASON)
             GmViewRebuild(view);
     }},
};

}  // namespace

std::span<const GmViewUiMsgRow> GmViewUiMsgDialogRows() {
    return DIALOG_ROWS;
}
