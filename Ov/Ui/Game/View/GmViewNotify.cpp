// What the view's children tell it (frame message 49): the item windows'
// answers go to GmViewOnItemNotify; the start menu's icons and bar, the
// touch controls, the trade button, the party windows, the prompts and the
// world map are answered here.
#include <iterator>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Dialog/Dialog.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/Frame.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Party/PartyCli.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/UiGameFrame.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Controls/GmInteractCore.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"
#include "Ov/Ui/Game/Walk/GmWalk.h"

namespace {

// These codes are read against the sending child, so one number can ask for different things:
// NOTIFY_MENU from a start menu icon removes that icon, from the start menu bar it places one, and
// from a party window it opens a context menu.
constexpr u32 NOTIFY_ACTIVATED = FRAME_NOTIFY_EX;            // 7
constexpr u32 NOTIFY_SECONDARY = FRAME_NOTIFY_EX + 1;        // 8
constexpr u32 NOTIFY_SPAWN = FRAME_NOTIFY_EX + 2;            // 9
constexpr u32 NOTIFY_MENU = FRAME_NOTIFY_EX + 3;             // 10
constexpr u32 NOTIFY_ASKS = FRAME_NOTIFY_EX + 4;             // 11
constexpr u32 NOTIFY_ACCEPTED = DLG_MSG_NOTIFY_OPTION_A;     // 12
// NOTIFY_ACCEPTED comes from the dialog header while the others count up from FRAME_NOTIFY_EX. The
// assert pins it to the next free value, so it cannot collide with them if either header changes.
static_assert(NOTIFY_ACCEPTED == FRAME_NOTIFY_EX + 5);

constexpr u32 MISSION_STATUS_MSG_BATTLE = 85;
constexpr u32 CHILD_PARTY_STATUS = 6;

// The touch strip's icons, by the start menu item each runs.
constexpr u32 TOUCH_STRIP_ITEMS[] = {1, 0, 15, 8, 9, 10, 4, 5, 6, 12, 3};

// The shared gate for icons, bar, menu button and touch strip. Since item is unsigned, this one
// comparison also catches a value that wrapped below zero.
void RunItem(FrameId view, u32 item) {
    if (item >= START_MENU_ITEMS) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a start menu item that is none: dropped");
        return;
    }
    GmViewRunStartMenuItem(view, item);
}

// The drop point of an icon dragged out, from the view's bottom-left.
bool DropPoint(const FrameMsgNotify& notify, FramePoint* point) {
    // On failure the caller's point is left untouched, so callers move an icon only when this
    // returns true.
    if (!notify.notifyData) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: an icon's drop without its point: dropped");
        return false;
    }
    *point = *(const FramePoint*)notify.notifyData;
    return true;
}

void OnStartMenuIcon(FrameId view, const FrameMsgNotify& notify) {
    // GmViewOnChildNotify has already checked that the id lies in the icon range, so the
    // subtraction cannot wrap. The id FIRST + 3 gives item 3.
    const u32 item = notify.controlId - GM_WINDOW_START_MENU_ICON_FIRST;
    FramePoint point{};
    switch (notify.code) {
        case NOTIFY_ACTIVATED:
            RunItem(view, item);
            break;
        case NOTIFY_MENU:
            StartMenuIconRemove(item, view, notify.controlId);
            break;
        case NOTIFY_ACCEPTED:
            if (DropPoint(notify, &point))
                StartMenuIconMove(item, view, notify.controlId, point);
            break;
        default:
            break;
    }
}

void OnStartMenuBar(FrameId view, const FrameMsgNotify& notify) {
    // The bar is a single child standing for many items, so the item comes in the parameter rather
    // than from the control id.
    const u32 item = notify.notifyParam;
    FramePoint point{};
    if (notify.code == NOTIFY_MENU) {
        // Checked before the icon id is built, because FIRST + item with a large item could name
        // some other child of the view.
        if (item >= START_MENU_ITEMS)
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a start menu item that is none: dropped");
        else if (DropPoint(notify, &point))
            StartMenuIconMove(item, view, GM_WINDOW_START_MENU_ICON_FIRST + item, point);
    } else if (notify.code == NOTIFY_ASKS) {
        RunItem(view, item);
    }
}

// The observed parties' windows: the party window and the spawned ones.
void OnObservedParty(FrameId view, const FrameMsgNotify& notify) {
    // Handled ahead of the playing test below, so the context menu opens during play as well.
    if (notify.code == NOTIFY_MENU) {
        if (notify.controlId == GM_WINDOW_OBSERVED_PARTY) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a spawned party window's menu: dropped");
            return;
        }
        GmViewOpenDialog(view, DLG_PARTY_CONTEXT_MENU, 1, notify.notifyData);
        return;
    }
    // From here on the spawned count and the saved preference are touched only while not playing.
    if (GmViewIsPlaying())
        return;
    if (notify.code == NOTIFY_ACTIVATED) {
        // A window hidden: the spawned ones still shown are counted again.
        u32 shown = 0;
        // The sender is skipped because it may still be among the view's children while it
        // reports. With three spawned windows and one of them reporting, the count becomes 2.
        for (FrameId child = FrameEnumChild(view, FRAME_ENUM_FIRST_CHILD, 0); child;
             child = FrameEnumChild(view, FRAME_ENUM_NEXT_CHILD, child)) {
            if (FrameGetChildCode(child) == GM_WINDOW_OBSERVED_PARTY && child != notify.frameId)
                ++shown;
        }
        GmViewGetState().spawnedObservedParties = shown;
        // When the party window itself is the sender it counts as hidden, even if the lookup would
        // still find it.
        const bool partyShown = notify.controlId != GM_WINDOW_PARTY_MAIN && FrameGetChild(view, GM_WINDOW_PARTY_MAIN);
        // The condition groups as (shown || partyShown) ? 1 : 0, so one remaining window of either
        // kind keeps the flag set.
        PrefSetFlag(GM_VIEW_PREF_FLAG_PARTY_SHOWN, shown || partyShown ? 1 : 0);
    } else if (notify.code == NOTIFY_SPAWN) {
        // A spawned window is the party window's own kind.
        const GmWindowRow* row = GmViewFindWindow(GM_WINDOW_PARTY_MAIN);
        if (!row || !row->proc)
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: an observed party spawned without the party window: dropped");
    }
}

void OnPartyStatus(FrameId view, const FrameMsgNotify& notify) {
    // Activation does nothing until the party is locked.
    if (notify.code != NOTIFY_ACTIVATED || !PartyCliIsLocked())
        return;
    if (PartyCliIsLeader())
        GmViewOpenDialog(view, DLG_PARTY_BATTLE, 1, nullptr);
    // Leader and members both reach this line; the leader gets the battle dialog in addition. The
    // 1 travels as the pointer's own value and must not be dereferenced.
    GmViewSendToChild(view, GM_WINDOW_MISSION_STATUS, MISSION_STATUS_MSG_BATTLE, (const void*)1);
}

void OnJoystick(FrameId view, const FrameMsgNotify& notify) {
    if (notify.code == NOTIFY_ACTIVATED && notify.notifyData) {
        const GmCtlJoystickVector& stick = *(const GmCtlJoystickVector*)notify.notifyData;
        // Moving the stick closes the interaction dialogs before the walk gets its new direction.
        GmViewCloseInteractionDialogs(view);
        GmWalkSetStick({stick.ox, stick.oy});
    } else if (notify.code == GM_CTL_JOYSTICK_NOTIFY_STICK && !notify.notifyParam) {
        // A stick notice with a zero parameter puts the stick back to centre; one with a nonzero
        // parameter is ignored.
        GmWalkSetStick({0, 0});
    }
}

void OnActionCluster(FrameId view, const FrameMsgNotify& notify) {
    if (notify.code == NOTIFY_ACTIVATED) {
        // A zero target means there is none, and the press then does nothing.
        if (const u32 target = AvGetTarget())
            GmViewInteract(target, 0, 0);
    } else if (notify.code == NOTIFY_SECONDARY) {
        // The secondary button is turned into a key press, with the key in the first field and the
        // rest zero, so it runs through the view's own key handling.
        const FrameMsgKey key = {notify.notifyParam, 0, 0};
        GmViewKeyDown(view, key);
    }
}

void OnProximity(const FrameMsgNotify& notify) {
    const TGrowArray<GmProximityEntry>& entries = GmViewGetState().proximity;
    if (notify.code != NOTIFY_ACTIVATED)
        return;
    // The child sends an index into the shared proximity list, so it is checked against the
    // current count: with 4 entries, 0 to 3 pass.
    if (notify.notifyParam >= entries.Count()) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a proximity entry that is none: dropped");
        return;
    }
    const GmProximityEntry& entry = entries[notify.notifyParam];
    GmCoreActionDoWorldAction(entry.kind, entry.agent, 0);
}

}  // namespace

void GmViewCreateStartMenuIcons(FrameId view) {
    for (u32 item = 0; item < START_MENU_ITEMS; ++item) {
        // A hidden item leaves a gap in the ids instead of shifting later ones, which keeps id
        // minus FIRST equal to the item in OnStartMenuIcon.
        if (StartMenuIconIsShown(item))
            StartMenuIconCreate(item, view, GM_WINDOW_START_MENU_ICON_FIRST + item);
    }
}

int GmViewOnChildNotify(FrameId view, const FrameMsgNotify& notify) {
    // Returns 1 once a notice is taken and 0 for an unknown child. The item windows are asked
    // first, and a notice they take goes no further.
    if (GmViewOnItemNotify(view, notify))
        return 1;
    const u32 code = notify.controlId;
    if (code >= GM_WINDOW_START_MENU_ICON_FIRST && code <= GM_WINDOW_START_MENU_ICON_LAST) {
        OnStartMenuIcon(view, notify);
        return 1;
    }
    switch (code) {
        case CHILD_PARTY_STATUS:
            OnPartyStatus(view, notify);
            return 1;
        case GM_WINDOW_JOYSTICK_REGION:
            OnJoystick(view, notify);
            return 1;
        case GM_WINDOW_LEVEL_PROGRESS:
            if (notify.code == NOTIFY_ACTIVATED)
                GmViewOpenDialog(view, DLG_DECK_BUILDER, 1, nullptr);
            return 1;
        case GM_WINDOW_MOBILE_ACTION_CLUSTER:
            OnActionCluster(view, notify);
            return 1;
        case GM_WINDOW_MOBILE_MENU_BUTTON:
            if (notify.code == NOTIFY_ASKS)
                RunItem(view, notify.notifyParam);
            return 1;
        case GM_WINDOW_TOUCH_STRIP:
            if (notify.code == NOTIFY_ACTIVATED) {
                // The strip sends an icon position, which the table turns into an item: position 3
                // runs item 8. The table has 11 entries, so position 11 is dropped.
                if (notify.notifyParam < std::size(TOUCH_STRIP_ITEMS))
                    RunItem(view, TOUCH_STRIP_ITEMS[notify.notifyParam]);
                else
                    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a touch strip icon that is none: dropped");
            }
            return 1;
        case GM_WINDOW_EXIT_PROMPT:
            // Any other answer to the prompt is consumed without effect.
            if (notify.code == NOTIFY_ACCEPTED)
                FrameBroadcastMessage(UI_MSG_CONNECT_OBSERVED, nullptr, nullptr);
            return 1;
        case GM_WINDOW_PARTY_MAIN:
        case GM_WINDOW_OBSERVED_PARTY:
            OnObservedParty(view, notify);
            return 1;
        case GM_WINDOW_PROXIMITY:
            OnProximity(notify);
            return 1;
        case GM_WINDOW_NOTIFY_TEXT:
            if (notify.code == NOTIFY_ACCEPTED)
                EventQuit();
            return 1;
        case GM_WINDOW_START_MENU_BAR:
            OnStartMenuBar(view, notify);
            return 1;
        case GM_WINDOW_BTN_TRADE:
            if (notify.code == NOTIFY_ACTIVATED) {
                const u32 target = AvGetTarget();
                // Receivers get the address of a local variable, so they must copy the target
                // during the broadcast and not keep the pointer.
                FrameBroadcastMessage(UI_MSG_TRADE_WITH, &target, nullptr);
            }
            return 1;
        case GM_WINDOW_WORLD_MAP:
            if (notify.code == NOTIFY_ACTIVATED)
                GmViewShowWorldMap(view, 0);
            return 1;
        default:
            return 0;
    }
}
