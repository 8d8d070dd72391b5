// The floating dialogs: made, rebuilt and closed from their rows of the
// window table, the mobile menu that takes their place in mobile mode, the
// start menu's commands, the party window, the exit prompt and the world map.
#include <iterator>

#include "Base/Os/OsErr.h"
#include "Engine/Dialog/Dialog.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrameGamepad.h"
#include "Engine/Frame/FrameInput.h"
#include "Engine/Frame/FrameTimer.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/Const.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Party/PartyCli.h"
#include "Ov/Ui/UiGameFrame.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Controls/GmInteractDialogs.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"

namespace {

// Given to FrameSetHotkey for an action without a named key, so that a label from an earlier
// binding does not stay.
constexpr u32 TEXT_NO_HOTKEY = 1;  // the empty text
enum : u32 {
    DIALOG_FLAG_REMEMBERED = 0x1,    // open state and place in the window preference, reopened at map start
    DIALOG_FLAG_REOPEN_ALWAYS = 0x2,  // reopened even without a start-menu item
    DIALOG_FLAG_NO_FOCUS = 0x4,       // the gamepad focus stays where it is
};
// The pin takes over the style bit of the maximize button. GmViewOpenDialog clears it where
// pinning does not apply.
constexpr u32 DIALOG_STYLE_PIN = UI_DLG_MAXIMIZE;
constexpr u32 DIALOG_GAMEPAD_FLAGS = 72;

constexpr u32 MOBILE_MENU_STYLE = 0x320;
constexpr i32 MOBILE_MENU_LAYER = 7;

constexpr u32 PARTY_STYLE = 32;
constexpr u32 PARTY_GAMEPAD_FLAGS = 64;
constexpr u32 PARTY_MSG_COMPACT = 89;
constexpr u32 PARTY_MSG_MISSION_SELECT = 92;

constexpr u32 EXIT_PROMPT_STYLE = 0x254000;
constexpr u32 TEXT_EXIT_TITLE = 830;
constexpr u32 TEXT_EXIT_QUESTION = 831;
constexpr u32 TEXT_EXIT_YES = 25;
constexpr u32 TEXT_EXIT_NO = 26;

constexpr u32 WORLD_MAP_STYLE = 160;
constexpr float WORLD_MAP_FADE_SECONDS = 0.3f;
// A timer code on the view, not on the map. GmViewOnDialogTimer claims it, so another timer of the
// view must not use 1.
constexpr i32 WORLD_MAP_TIMER = 1;
constexpr u32 WORLD_MAP_MSG_SHOW = 85;

// The dialogs a page of the mobile menu stands for.
struct MobilePage {
    u32 dialog;
    u32 page;
};
// Several dialogs can share a page: 17 and 19 both lead to page 5. A dialog without a row opens as
// an ordinary window even in mobile mode.
constexpr MobilePage MOBILE_PAGES[] = {
    {8, 4},  {10, 15}, {13, 1},  {14, 2},  {16, 3},  {17, 5},  {18, 6},  {19, 5},
    {20, 7}, {23, 8},  {26, 9},  {30, 11}, {39, 12}, {40, 13}, {42, 14}, {54, 16},
};
// Page numbers in the table start at 1, which leaves 0 free to mean none.
constexpr u32 NO_PAGE = 0;

u32 MobilePageOf(u32 dialog) {
    for (const MobilePage& entry : MOBILE_PAGES) {
        if (entry.dialog == dialog)
            return entry.page;
    }
    return NO_PAGE;
}

// Indexed by template kind: kind 0 is dialog 47, kind 2 is dialog 49 and kind 6 is dialog 53.
constexpr u32 TEMPLATE_DIALOGS[] = {47, 48, 49, 50, 51, 52, 53};

// A window whose module is not built yet: an empty body that its chrome
// makes a real, movable, closable window. It keeps the argument it was made
// with in its user data.
constexpr FramePoint EMPTY_BODY_SIZE = {360, 300};

int EmptyBodyProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE:
            if (const auto* create = (const FrameMsgCreate*)msg)
                FrameSetUserData(hdr->frameId, (unsigned_ptr)create->createParam);
            break;
        case FRAME_MSG_MEASURE:
            if (const auto* measure = (const FrameMsgMeasure*)msg; measure && measure->out)
                *measure->out = EMPTY_BODY_SIZE;
            // Answered even when there is nowhere to write the size, so the default measuring
            // never runs for this body.
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// A missing row and a row without a procedure both get the empty body, so FrameCreate is never
// handed a null procedure.
FrameProc ProcOf(const GmWindowRow* row) {
    return row && row->proc ? row->proc : EmptyBodyProc;
}

void FocusUnless(FrameId frame, u32 flags) {
    if (!(flags & DIALOG_FLAG_NO_FOCUS))
        FrameSetGamepadFocus(frame);
}

// The page matters only when the menu is about to open. With the menu open, any page's command
// closes it, including one for a different page.
void ToggleMobilePage(FrameId view, u32 page) {
    GmViewShowMobileMenu(view, FrameGetChild(view, GM_WINDOW_MOBILE_MENU) ? 0 : 1, page);
}

// Runs a start menu item's dialog: a mobile page when it has one in mobile
// mode, else the dialog's toggle.
void StartMenuDialog(FrameId view, u32 dialog, u32 page) {
    // The page given by the start menu is used directly here; GmViewToggleDialog would look it up
    // in MOBILE_PAGES by dialog.
    if (page != NO_PAGE && GmViewIsMobileMode())
        ToggleMobilePage(view, page);
    else
        GmViewToggleDialog(view, dialog, nullptr);
}

FrameId WorldMap(FrameId view) {
    return FrameGetChild(view, GM_WINDOW_WORLD_MAP);
}

// The state lives in the map frame's user data and goes away with the frame. The create argument
// is null, so a new map's state has to be set after it is made.
void SetWorldMapState(FrameId map, u32 state) {
    FrameSetUserData(map, state);
}

// The empty world map covers the view in the plain chrome.
FrameId MakeWorldMap(FrameId view) {
    const GmWindowRow* row = GmViewFindWindow(GM_WINDOW_WORLD_MAP);
    // A map with its own procedure draws itself whole; the chrome is added only around the empty
    // body.
    const bool built = row && row->proc;
    // Its builder reads the current map's region from the mission client.
    const FrameId map = FrameCreate(view, WORLD_MAP_STYLE, GM_WINDOW_WORLD_MAP, ProcOf(row), nullptr, nullptr);
    if (!built)
        FrameSubclass(map, UiCtlDlgProc, UI_DLG_FILL_ROOT | UI_DLG_NO_MOVE_NOTIFY | UI_DLG_NO_CLOSE_KEYS);
    // Starts invisible, so it does not flash at full strength before GmViewShowWorldMap begins the
    // fade.
    FrameSetOpacity(map, 0);
    FrameSetGamepadFocus(map);
    return map;
}

}  // namespace

// Run when a dialog is made and again after a key remap, so it must be repeatable on an open
// window. The row's title wins; a window with a procedure but no title text keeps what it wrote
// itself.
void GmViewApplyDialogLook(FrameId frame, const GmWindowRow& row) {
    if (row.title)
        FrameSetTitle(frame, TextFromId(row.title));
    else if (!row.proc && row.dialog.startMenuItem < START_MENU_ITEMS)
        // A built window writes its own title; its empty body takes the
        // start menu's name for it.
        FrameSetTitle(frame, StartMenuItemGetText(row.dialog.startMenuItem));
    // Leaves the hotkey of a dialog without a key action untouched.
    if (row.dialog.keyAction == GM_DIALOG_NO_KEY)
        return;
    const CodedString key = GmViewBoundKeyName(row.dialog.keyAction);
    FrameSetHotkey(frame, key ? key : TextFromId(TEXT_NO_HOTKEY));
}

// Goes through the keys bound to the action and returns the first that has a name. The index
// carries the position from call to call and must start at 0. With no named key the result is
// null, and the caller supplies a replacement.
CodedString GmViewBoundKeyName(u32 action) {
    u32 index = 0, osKey = 0;
    while (FrameEnumOsKeys(action, &index, &osKey))
        if (ConstKeyIsNamed(osKey))
            return ConstKeyGetName(osKey);
    return nullptr;
}

// Opens, activates, rebuilds or closes a dialog, depending on shown, on whether the frame exists
// and on the argument. It returns the frame, or 0 after closing.
FrameId GmViewOpenDialog(FrameId view, u32 dialog, u32 shown, const void* argument) {
    // Opening and closing are both passed on to DLG_INV_AGGREGATE first. The non-null argument
    // also means that a window already open is rebuilt, not just activated.
    if (dialog == DLG_INVENTORY && GcPlatformIsSteamDeck()) {
        GmViewOpenDialog(view, DLG_INV_AGGREGATE, shown, (const void*)1);
        argument = (const void*)1;
    }
    const GmWindowRow* row = GmViewFindDialog(dialog);
    ASSERTMSG(row, "dialog < arrsize(s_floatingDialogs)");
    const GmWindowDialog& d = row->dialog;
    // Written before the frame is looked at, so the preference follows the request even if the
    // window was already in that state. GmViewReopenDialogs reads it back on the next map.
    if ((d.flags & DIALOG_FLAG_REMEMBERED) && d.windowPref < PREF_WINDOWS)
        PrefSetWindowVisible(d.windowPref, shown ? 1 : 0);
    FrameId frame = FrameGetChild(view, row->code);
    if (!shown) {
        if (frame)
            FrameDestroy(frame);
        return 0;
    }
    if (frame) {
        // The argument reaches a window only through its creation. Without one the open window is
        // reused; with one it is destroyed and made again.
        if (!argument) {
            FrameActivate(frame);
            FocusUnless(frame, d.flags);
            return frame;
        }
        FrameDestroy(frame);
    }
    ASSERTMSG(row->code < CONTROL_DIRECTLY_MAPPED_TERM, "controlCode < CONTROL_DIRECTLY_MAPPED_TERM");
    frame = FrameCreate(view, row->style, row->code, ProcOf(row), (void*)argument, row->name);
    FrameSetGamepadFlags(frame, DIALOG_GAMEPAD_FLAGS, 0);
    // Carries over hide bits set before the window existed. A hidden dialog does not take the
    // gamepad focus, as the player could not see where it went.
    if (GmViewGetState().visibility[row->code])
        FrameShow(frame, false);
    else
        FocusUnless(frame, d.flags);
    u32 style = d.dialogStyle;
    // The pin needs both a window preference slot and the pinning preference. If either is
    // missing, the bit goes before the chrome is built.
    if ((style & DIALOG_STYLE_PIN) && (d.windowPref >= PREF_WINDOWS || !PrefGetFlag(PREF_FLAG_DIALOG_PINNING)))
        style &= ~DIALOG_STYLE_PIN;
    FrameSubclass(frame, UiCtlDlgProc, style);
    GmViewApplyDialogLook(frame, *row);
    FrameApplyForm(view, row->form ? row->form : u"GmView-Dialog");
    // Follows the form, so the saved place overrides the default one. The resize bits decide
    // whether the width and the height may be restored as well.
    if (d.windowPref < PREF_WINDOWS)
        GmViewRestoreWindow(frame, style & UI_DLG_RESIZE_H, style & UI_DLG_RESIZE_V, d.windowPref);
    return frame;
}

// In mobile mode a dialog with a page toggles the mobile menu and the argument is dropped: dialog
// 20 becomes page 7. Otherwise the frame's existence decides, so a dialog that is open but hidden
// is closed.
void GmViewToggleDialog(FrameId view, u32 dialog, const void* argument) {
    if (GmViewIsMobileMode()) {
        if (const u32 page = MobilePageOf(dialog)) {
            ToggleMobilePage(view, page);
            return;
        }
    }
    const u32 open = FrameGetChild(view, GmWindowDialogCode(dialog)) ? 1 : 0;
    GmViewOpenDialog(view, dialog, open ? 0 : 1, argument);
}

void GmViewCloseInteractionDialogs(FrameId view) {
    // Closing one that is not open destroys nothing, so there is no need to check which of them is
    // up.
    for (u32 dialog : {DLG_NPC_INTERACT, DLG_PARTY_CONTEXT_MENU, DLG_VENDOR_INTERACT})
        GmViewOpenDialog(view, dialog, 0, nullptr);
}

// Called while the view is being built, after the visibility bytes are reset. Every index below
// GM_FLOATING_DIALOGS must have a row, because the lookup is used without a test.
void GmViewReopenDialogs(FrameId view) {
    for (u32 dialog = 0; dialog < GM_FLOATING_DIALOGS; ++dialog) {
        const GmWindowDialog& d = GmViewFindDialog(dialog)->dialog;
        if (!(d.flags & DIALOG_FLAG_REMEMBERED) || d.windowPref >= PREF_WINDOWS || !PrefGetWindowVisible(d.windowPref))
            continue;
        // A dialog with a start menu item comes back only if that item is usable on this map. One
        // without an item comes back only with DIALOG_FLAG_REOPEN_ALWAYS.
        if (d.startMenuItem >= GM_DIALOG_NO_START_ITEM ? !(d.flags & DIALOG_FLAG_REOPEN_ALWAYS)
                                                    : !StartMenuItemIsUsable(d.startMenuItem))
            continue;
        GmViewOpenDialog(view, dialog, 1, nullptr);
    }
}

// Refreshes the dialogs that are open now; a closed one gets its current key name when it is next
// opened.
void GmViewRetitleDialogs(FrameId view) {
    for (u32 dialog = 0; dialog < GM_FLOATING_DIALOGS; ++dialog) {
        const GmWindowRow& row = *GmViewFindDialog(dialog);
        if (const FrameId frame = FrameGetChild(view, row.code))
            GmViewApplyDialogLook(frame, row);
    }
}

// The page is passed as the create argument, so it counts only for a new menu. A menu that is
// already open is activated and focused, and the page is ignored.
void GmViewShowMobileMenu(FrameId view, u32 shown, u32 page) {
    FrameId menu = FrameGetChild(view, GM_WINDOW_MOBILE_MENU);
    if (!shown) {
        if (menu)
            FrameDestroy(menu);
        return;
    }
    if (menu) {
        FrameActivate(menu);
    } else {
        const GmWindowRow* row = GmViewFindWindow(GM_WINDOW_MOBILE_MENU);
        menu = FrameCreate(view, MOBILE_MENU_STYLE, GM_WINDOW_MOBILE_MENU, ProcOf(row), (void*)(unsigned_ptr)page,
                           u"MobileMenu");
        // The empty body needs the chrome for its title and close button; a menu with its own
        // procedure goes without.
        if (!row || !row->proc)
            FrameSubclass(menu, UiCtlDlgProc, UI_DLG_CLOSE | UI_DLG_TITLE);
        FrameSetLayer(menu, MOBILE_MENU_LAYER);
    }
    FrameSetGamepadFocus(menu);
    FrameApplyForm(view, u"GmView-Dialog");
}

// Returns 0 only for an item that cannot be used now. A usable item without a case does nothing
// and still returns 1.
u32 GmViewRunStartMenuItem(FrameId view, u32 item) {
    ASSERTMSG(item < START_MENU_ITEMS, "item < START_MENU_ITEMS");
    if (!StartMenuItemIsUsable(item))
        return 0;
    switch (item) {
        // Items 0 and 7 both use page 5, so in mobile mode either one closes the menu that the
        // other opened.
        case 0: StartMenuDialog(view, DLG_INV_AGGREGATE, 5); break;
        case 1: GmViewToggleDialog(view, DLG_ATTRIBUTES, nullptr); break;
        case 2: StartMenuDialog(view, DLG_DECK_BUILDER, 15); break;
        case 3: FrameBroadcastMessage(UI_MSG_EXIT_MENU, nullptr, nullptr); break;
        case 4: StartMenuDialog(view, DLG_FRIENDS, 1); break;
        case 5: StartMenuDialog(view, DLG_GUILD, 2); break;
        case 6: StartMenuDialog(view, DLG_HELP_GUIDE, 3); break;
        case 7: StartMenuDialog(view, DLG_INVENTORY, 5); break;
        case 8: GmViewToggleWorldMap(view); break;
        case 9: StartMenuDialog(view, DLG_MAP_WINDOW, 8); break;
        case 10: StartMenuDialog(view, DLG_OBSERVE_SELECT, 9); break;
        case 11: GmViewOpenExitPrompt(view); break;
        case 12: FrameBroadcastMessage(UI_MSG_OPTIONS, nullptr, nullptr); break;
        case 13: GmViewToggleParty(view); break;
        case 14: StartMenuDialog(view, DLG_PARTY_SEARCH, 11); break;
        case 15: StartMenuDialog(view, DLG_QUEST, 13); break;
        case 16: StartMenuDialog(view, DLG_SCORE_CHART, 14); break;
        default: break;
    }
    return 1;
}

u32 GmViewTemplateDialog(u32 kind) {
    ASSERTMSG(kind < std::size(TEMPLATE_DIALOGS), "templatesDialog < arrsize(templateToDialogMap)");
    return TEMPLATE_DIALOGS[kind];
}

// Creates, activates or destroys the main party window. A player without a party gets no window,
// and a window already there is left as it is.
void GmViewShowPartyWindow(FrameId view, u32 shown) {
    FrameId party = FrameGetChild(view, GM_WINDOW_PARTY_MAIN);
    if (!shown) {
        if (party)
            FrameDestroy(party);
        return;
    }
    // While observing the party client keeps no party of the player; the
    // window then shows the observed parties.
    if (GmViewIsPlaying() && !PartyCliGetPlayerPartyId())
        return;
    if (party) {
        FrameActivate(party);
        return;
    }
    const bool mobile = GmViewIsMobileMode() != 0;
    const GmWindowRow* row = GmViewFindWindow(GM_WINDOW_PARTY_MAIN);
    // In mobile mode the window gets no name, is told to be compact, and skips the saved place at
    // the end.
    party = FrameCreate(view, PARTY_STYLE, GM_WINDOW_PARTY_MAIN, ProcOf(row), nullptr,
                        mobile ? nullptr : row ? row->name : u"Party");
    if (!row || !row->proc)
        FrameSubclass(party, UiCtlDlgProc, 0);
    FrameSetGamepadFlags(party, PARTY_GAMEPAD_FLAGS, 0);
    if (mobile)
        FrameSendMessage(party, PARTY_MSG_COMPACT, (const void*)1, nullptr);
    // The window may be made while the HUD is hidden, for example during a cinematic, and has to
    // start hidden then.
    if (GmViewGetState().visibility[GM_WINDOW_PARTY_MAIN])
        FrameShow(party, false);
    // The mission dialog may have been opened before this window existed, so the new window is
    // told about it now.
    if (FrameGetChild(view, GmWindowDialogCode(DLG_SELECT_MISSION)))
        FrameSendMessage(party, PARTY_MSG_MISSION_SELECT, (const void*)1, nullptr);
    FrameApplyForm(view, u"GmView-Party");
    if (!mobile)
        GmViewRestoreWindow(party, 1, 0, GM_VIEW_PARTY_WINDOW_PREF);
}

// While playing, the window is created and destroyed on explorable maps, but in an outpost it is
// only activated and never closed. While observing, it is shown and hidden through its visibility
// bit and the frames stay.
void GmViewToggleParty(FrameId view) {
    const FrameId party = FrameGetChild(view, GM_WINDOW_PARTY_MAIN);
    if (GmViewIsPlaying()) {
        if (GmViewIsExplorable())
            GmViewShowPartyWindow(view, party ? 0 : 1);
        else if (party && MissionCliGetMapKind() == MISSION_MAP_OUTPOST)
            FrameActivate(party);
        return;
    }
    GmViewState& state = GmViewGetState();
    // This is the state to switch to, not the current one: a set layout bit means hidden now, so
    // the toggle shows.
    const u32 shown = (state.visibility[GM_WINDOW_PARTY_MAIN] & (1u << GM_SHOW_TYPE_LAYOUT)) ? 1 : 0;
    GmViewSetVisibility(view, GM_WINDOW_PARTY_MAIN, shown, GM_SHOW_TYPE_LAYOUT);
    bool any = party != 0;
    // Observed party windows are shown or hidden directly, and finding one counts as having a
    // party window.
    for (FrameId child = FrameEnumChild(view, FRAME_ENUM_FIRST_CHILD, 0); child;
         child = FrameEnumChild(view, FRAME_ENUM_NEXT_CHILD, child)) {
        if (FrameGetChildCode(child) == GM_WINDOW_OBSERVED_PARTY) {
            FrameShow(child, shown != 0);
            any = true;
        }
    }
    PrefSetFlag(GM_VIEW_PREF_FLAG_PARTY_SHOWN, shown);
    // With nothing there to show, the window is made. Its layout bit was cleared above, so that
    // bit does not hide it again.
    if (shown && !any)
        GmViewShowPartyWindow(view, 1);
}

void GmViewOpenExitPrompt(FrameId view) {
    // A second request brings the open prompt forward and does not stack another on top.
    if (const FrameId open = FrameGetChild(view, GM_WINDOW_EXIT_PROMPT)) {
        FrameActivate(open);
        return;
    }
    const FrameId prompt = UiCtlMsgBoxAsk(view, EXIT_PROMPT_STYLE, GM_WINDOW_EXIT_PROMPT, TextFromId(TEXT_EXIT_QUESTION),
                                          TextFromId(TEXT_EXIT_YES), TextFromId(TEXT_EXIT_NO));
    FrameSetTitle(prompt, TextFromId(TEXT_EXIT_TITLE));
}

// ---- The world map.

u32 GmViewGetWorldMapState(FrameId view) {
    // Accepts a view of 0 and reports it as absent, just like a view without a map.
    const FrameId map = view ? WorldMap(view) : 0;
    return map ? (u32)FrameGetUserData(map) : GM_WORLD_MAP_ABSENT;
}

// GM_WORLD_MAP_OPENING is the state set while the map fades out, so a toggle during the fade
// brings it back. The other two states count as open.
void GmViewToggleWorldMap(FrameId view) {
    switch (GmViewGetWorldMapState(view)) {
        case GM_WORLD_MAP_ABSENT:
        case GM_WORLD_MAP_OPENING:
            GmViewShowWorldMap(view, 1);
            break;
        case GM_WORLD_MAP_SHOWN:
        case GM_WORLD_MAP_COVERING:
            GmViewShowWorldMap(view, 0);
            break;
        default:
            ErrFatalf("No valid case for switch variable '\"\"'");
            break;
    }
}

// Showing sets GM_WORLD_MAP_SHOWN and starts the fade and the timer; when the timer fires, the
// state becomes GM_WORLD_MAP_COVERING and the HUD is hidden. Closing sets GM_WORLD_MAP_OPENING and
// frees the frame after its fade.
void GmViewShowWorldMap(FrameId view, u32 shown) {
    FrameId map = WorldMap(view);
    if (shown) {
        // A map that is shown or covering needs nothing. One that is fading out is kept and faded
        // in again, so no second map is made.
        if (map && GmViewGetWorldMapState(view) != GM_WORLD_MAP_OPENING)
            return;
        if (!map)
            map = MakeWorldMap(view);
        SetWorldMapState(map, GM_WORLD_MAP_SHOWN);
        FrameAnimateOpacity(map, 0, 1, WORLD_MAP_FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
        // Lasts as long as the fade, 0.3 seconds, so the HUD stays visible until the map is
        // opaque.
        FrameSetTimer(view, WORLD_MAP_TIMER, WORLD_MAP_FADE_SECONDS);
        FrameSendMessage(map, WORLD_MAP_MSG_SHOW, (const void*)1, nullptr);
        return;
    }
    if (!map)
        return;
    const u32 state = GmViewGetWorldMapState(view);
    // Closed before the fade-in ended: the timer is stopped, as the HUD is not hidden yet and
    // should not be now.
    if (state == GM_WORLD_MAP_SHOWN)
        FrameKillTimer(view, WORLD_MAP_TIMER);
    // Only this state has hidden the HUD, so only here is it shown again. That happens before the
    // fade-out, so the HUD is already back as the map thins.
    if (state == GM_WORLD_MAP_COVERING) {
        GmViewGetState().flags &= ~GM_VIEW_FLAG_WORLD_MAP;
        GmViewSetHudVisibility(view, GM_SHOW_TYPE_WORLD_MAP, 1);
    }
    FrameSendMessage(map, WORLD_MAP_MSG_SHOW, (const void*)0, nullptr);
    SetWorldMapState(map, GM_WORLD_MAP_OPENING);
    // Gone once faded: an invisible map would take the clicks meant for the scene.
    FrameAnimateOpacity(map, 1, 0, WORLD_MAP_FADE_SECONDS, FRAME_FADE_FREE);
}

// ---- The mobile menu button: a start-menu icon that opens the mobile menu.
constexpr u32 MENU_BUTTON_MSG_SCALE = 96;
constexpr u32 MENU_BUTTON_MSG_SWALLOWED = 94;
constexpr float MENU_BUTTON_SCALE = 0.65f;

// Toggles the menu on the button's parent, which is taken to be the view. NO_PAGE opens the menu
// without asking for a page.
int GmViewMobileMenuButtonProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameId view = FrameGetParent(hdr->frameId))
                ToggleMobilePage(view, NO_PAGE);
            return 1;
        // Answers with 0.65 through out, and still claims the message when out is null.
        case MENU_BUTTON_MSG_SCALE:
            if (out)
                *(float*)out = MENU_BUTTON_SCALE;
            return 1;
        case MENU_BUTTON_MSG_SWALLOWED:
            return 1;
        default:
            return FrameDefProc(hdr, msg, out);
    }
}

// Finishes the opening of the world map. It returns 1 for its own timer code even when there is
// nothing left to do, which keeps GmViewProc from offering that timer to GmViewOnTimer.
int GmViewOnDialogTimer(FrameId view, const FrameMsgTimer& timer) {
    if (timer.code != WORLD_MAP_TIMER)
        return 0;
    const FrameId map = WorldMap(view);
    // The map may have been closed, or be fading out, by the time the timer fires; hiding the HUD
    // then would leave the player without it.
    if (!map || GmViewGetWorldMapState(view) != GM_WORLD_MAP_SHOWN)
        return 1;
    SetWorldMapState(map, GM_WORLD_MAP_COVERING);
    GmViewGetState().flags |= GM_VIEW_FLAG_WORLD_MAP;
    // Uses its own show type, so that closing the map does not bring back windows hidden for
    // another reason.
    GmViewSetHudVisibility(view, GM_SHOW_TYPE_WORLD_MAP, 0);
    return 1;
}
