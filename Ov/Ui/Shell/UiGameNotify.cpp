// The game frame's answers to its screens: the pregame's requests, the
// login that succeeded, creation, the wait boxes, the reconnect offers and
// the boxes that ask what next.
#include "Base/Os/OsInstall.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Dialog/Dialog.h"
#include "Ov/Download/Download.h"
#include "Ov/Friend/Friend.h"
#include "Ov/Guild/Cli/GuildCli.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/Shell/UiScreens.h"
#include "Ov/Ui/UiGameFrame.h"
#include "Ov/Ui/UiLanguage.h"
#include "Ov/Ui/UiServices.h"
#include "UiGameLocal.h"

namespace {

constexpr u32 STORE_STYLES = 64;
constexpr u32 ACCOUNT_STYLES_CREATE_ALT = 0x8000;
constexpr u32 ACCOUNT_STYLES_EDIT_ALT = 8192;
constexpr TextId TEXT_RECONNECT_AFTER_LOGIN = 47344;
constexpr TextId TEXT_RECONNECT_REFUSED = 47358;
constexpr TextId TEXT_LANGUAGE_REFUSED = 1382;
constexpr u32 URL_ID_ACCOUNT_PAGE = 48;

// The login succeeded: the pregame shows the account, and what the account
// must settle comes up over it.
void EnterAccount(FrameId game, const PregameAccountRecord& record) {
    // The account's state is set up before the pregame hears of the login: old preferences and
    // guild data are dropped, then the new preferences loaded, so what answers
    // PREGAME_MSG_LOGIN_DONE finds this account's values.
    UiContextSetSessionKey(record.sessionKey);
    PrefResetAccount();
    GuildCliReset();
    UiGameHandOnEmail(record.email);
    // The account's preferences with its key remap, as the login delivered
    // them; a login whose server sent none keeps the account's defaults.
    u8 prefs[NET_AUTH_DATA_MAX];
    // Stays 0 when the data is still pending. PrefLoadAccount then gets no bytes and a null
    // pointer, and the unfilled buffer is never read.
    u32 prefBytes = 0;
    if (NetGameClientAuthDataIsPending())
        LogMsgA(LOG_ERROR, "The login delivered no account preferences; the defaults apply");
    else
        prefBytes = NetGameClientAuthDataGet(prefs);
    PrefLoadAccount(prefBytes, prefBytes ? prefs : nullptr);
    UiGameSendPregame(game, PREGAME_MSG_LOGIN_DONE, &record);
    // The account has to be completed when it has no territory (-1) and its four territory words
    // are all zero; one nonzero word is enough to skip the dialog.
    if (record.territory == -1 && !(record.territoryWords[0] | record.territoryWords[1] | record.territoryWords[2] |
                                    record.territoryWords[3]))
        UiGameOpenAccountEdit(game, UI_GAME_ACCOUNT_EDIT_REQUIRED);
    InstallSetTerritory((u32)record.territory);
    u32 reason = 0;
    // A refused language is replaced by the default whatever the reason, but the player is told
    // only when the reason is the restriction.
    if (!UiLanguageIsAllowed(UiLanguageGetChosen(LANGUAGE_USE_TEXT), LANGUAGE_USE_TEXT, &reason)) {
        // The text names no language yet: the languages' name texts are not built.
        UiLanguageApplyDefault();
        if (reason == UI_LANGUAGE_REFUSED_RESTRICTED)
            UiErrorCreateTextFrame(0, 0, TextFromId(TEXT_LANGUAGE_REFUSED), false, false);
    }
    // The offer uses its own child code, by which OnReconnectNotify knows that the player is
    // already logged in and may stay in the pregame.
    if (MissionCliCanReconnect(record.lastServerKey))
        UiGameCreateReconnect(game, UI_GAME_CHILD_RECONNECT_LOGIN, false, TEXT_RECONNECT_AFTER_LOGIN);
    if (PrefGetFlag(ACT_PREF_FLAG_CONCISE_OFFER))
        UiGameCreateScreen(game, UI_SCREEN_SKILL_TEXT_OFFER, UI_GAME_CHILD_SKILL_OFFER, 0, nullptr);
}

// A character chosen in the selection enters where its summary says; a
// created one enters its start map.
void Play(FrameId game, const CharacterInfo* character, u32 friendStatus, u32 mapId = MISSION_CONNECT_MAP_NONE) {
    if (!character) {
        LogMsgA(LOG_ERROR, "A play request without its character is dropped");
        return;
    }
    // The mission client learns who is entering before UiGameConnect sends the request.
    MissionCliSetCharacterName(character->characterName);
    MissionCliSetCharacterId(character->id);
    // A size larger than the summary buffer is treated as no summary, so nothing is read past the
    // buffer. With no map given either, UiGameConnect then enters map 0.
    const u32 bytes = character->summaryBytes <= sizeof(character->summary) ? character->summaryBytes : 0;
    UiGameConnect(game, mapId, nullptr, friendStatus, character->summary, bytes);
}

// Opens the wait box and blocks the screens before the request goes out. Cancelling the box comes
// back through OnWaitNotify under UI_GAME_CHILD_WAIT_CREATE.
void PrepareCharCreate(FrameId game, u32 choice) {
    UiGameCreateChild(game, UI_GAME_CHILD_WAIT_CREATE, 0, DlgNetCancelProc, nullptr);
    UiGameEnableScreens(game, false);
    // The flags outlive one creation, so UI_GAME_FLAG_PVP is cleared as well as set; otherwise a
    // choice of 0 would inherit it from an earlier attempt.
    UiGameFlags() = choice ? UiGameFlags() | UI_GAME_FLAG_CREATING | UI_GAME_FLAG_PVP : (UiGameFlags() | UI_GAME_FLAG_CREATING) & ~UI_GAME_FLAG_PVP;
    MissionCliRequestCharCreate(choice);
}

void OnPregameNotify(FrameId game, const FrameMsgNotify& notify) {
    switch (notify.code) {
        case PREGAME_NOTIFY_ACCOUNT_CREATE:
            UiGameOpenAccountCreate(game, 0, notify.notifyData);
            break;
        case PREGAME_NOTIFY_ACCOUNT_EDIT:
            UiGameOpenAccountEdit(game, 0);
            break;
        case PREGAME_NOTIFY_ACCOUNT_CREATE_ALT:
            UiGameOpenAccountCreate(game, ACCOUNT_STYLES_CREATE_ALT, notify.notifyData);
            break;
        case PREGAME_NOTIFY_ACCOUNT_EDIT_ALT:
            UiGameOpenAccountEdit(game, ACCOUNT_STYLES_EDIT_ALT);
            break;
        case PREGAME_NOTIFY_STORE: {
            if (!notify.notifyData)
                break;
            // The store takes the same three words in another order, the last one first: 10, 20,
            // 30 arrive as 30, 10, 20.
            const u32* w = (const u32*)notify.notifyData;
            u32 param[3] = {w[2], w[0], w[1]};
            DownloadCancelAll();
            UiGameSetDownloadModeLater(game, UI_GAME_DOWNLOAD_CREATE);
            // The pregame stays alive under the store, disabled and hidden. UiGameOnChildNotify
            // reverses both when the store reports that it closed.
            FrameEnable(notify.frameId, false);
            UiScreenNotify(UI_SCREEN_PREGAME, notify.frameId, PREGAME_MSG_SHOW, nullptr, nullptr);
            UiGameCreateScreen(game, UI_SCREEN_STORE, UI_GAME_CHILD_STORE, STORE_STYLES, param);
            break;
        }
        case PREGAME_NOTIFY_LOGIN_DONE:
            // The record is read through the pointer, so a notice without one is ignored.
            if (notify.notifyData)
                EnterAccount(game, *(const PregameAccountRecord*)notify.notifyData);
            break;
        case PREGAME_NOTIFY_PLAY:
            // Here notifyParam is the friend status. No map is passed, so Play uses its default
            // and UiGameConnect chooses from the summary.
            Play(game, (const CharacterInfo*)notify.notifyData, notify.notifyParam);
            break;
        case PREGAME_NOTIFY_ACCOUNT_NAME:
            UiGameHandOnEmail((const wchar*)notify.notifyData);
            break;
        case PREGAME_NOTIFY_CHAR_CREATE:
            PrepareCharCreate(game, notify.notifyParam);
            break;
        default:
            break;
    }
}

// Both ways out of creation handled here, cancelling and playing, clear UI_GAME_FLAG_CREATING
// before anything else is told.
void OnCharCreateNotify(FrameId game, const FrameMsgNotify& notify) {
    switch (notify.code) {
        case UI_CHAR_CREATE_NOTIFY_LOGOUT:
            UiGameLogout(game);
            break;
        case UI_CHAR_CREATE_NOTIFY_CANCEL:
            UiGameFlags() &= ~UI_GAME_FLAG_CREATING;
            UiGameBroadcast2(UI_MSG_GAME_LEAVING, 0, 0);
            break;
        case UI_CHAR_CREATE_NOTIFY_PLAY:
            UiGameFlags() &= ~UI_GAME_FLAG_CREATING;
            // Here notifyParam is the start map, not a status as in the pregame's play notice. The
            // override status becomes online in UiGameConnect.
            Play(game, (const CharacterInfo*)notify.notifyData, UI_FRIEND_STATUS_OVERRIDE, notify.notifyParam);
            break;
        default:
            break;
    }
}

void OnWaitNotify(FrameId game, const FrameMsgNotify& notify) {
    // A box can also go without the player's cancel, for example when UiGameSendConnect replaces
    // it; the screens are enabled on that path too, but nothing is cancelled.
    if (notify.code == FRAME_NOTIFY_DESTROYING) {
        UiGameEnableScreens(game, true);
        return;
    }
    if (notify.code != UI_NET_WAIT_NOTIFY_CANCEL)
        return;
    // The connection attempt is stopped before its box goes. Both wait boxes share these steps,
    // and only the connect box also announces UI_MSG_CONNECT_CANCELLED.
    MissionCliCancelConnect();
    UiGameEnableScreens(game, true);
    FrameDestroy(notify.frameId);
    if (notify.controlId == UI_GAME_CHILD_WAIT_CONNECT)
        FrameBroadcastMessage(UI_MSG_CONNECT_CANCELLED, nullptr, nullptr);
}

// The reconnection did not start: the player logs in again.
void ReconnectRefused(FrameId game) {
    // The error box is created after the logout, so nothing the logout takes down can include it.
    UiGameLogout(game);
    UiGameCreateErrorText(game, UI_GAME_CHILD_ERROR, TEXT_RECONNECT_REFUSED);
}

void OnReconnectNotify(FrameId game, const FrameMsgNotify& notify) {
    // Taken before any frame is destroyed, because the rest of the function depends on which of
    // the two offers is answering.
    const bool afterLogin = notify.controlId == UI_GAME_CHILD_RECONNECT_LOGIN;
    if (notify.code == UI_RECONNECT_NOTIFY_NO) {
        // Declining after a login just removes the offer and leaves the player in the pregame;
        // declining the other offer logs out. Either way the stored reconnection is cleared, so it
        // is not offered again from that state.
        if (afterLogin)
            FrameDestroy(notify.frameId);
        MissionCliClearReconnect();
        if (!afterLogin)
            UiGameLogout(game);
        return;
    }
    if (notify.code != UI_RECONNECT_NOTIFY_YES)
        return;
    FrameDestroy(notify.frameId);
    if (afterLogin) {
        // No character was picked in the selection on this path, so the game client's current one
        // is named to the mission client. The session broadcast and the online status repeat what
        // UiGameConnect does for a normal entry.
        CharacterInfo current;
        NetGameClientGetCharacterInfo(nullptr, &current);
        MissionCliSetCharacterName(current.characterName);
        MissionCliSetCharacterId(current.id);
        UiGameBroadcast2(UI_MSG_GAME_SESSION, 1, 0);
        FriendSetMyStatus(FRIEND_STATUS_ONLINE);
    }
    // True means that the reconnection has started. On failure the login's offer shows just the
    // error, since the player still has the pregame; the other one logs out first.
    if (MissionCliReconnect())
        return;
    if (afterLogin)
        UiGameCreateErrorText(game, UI_GAME_CHILD_ERROR, TEXT_RECONNECT_REFUSED);
    else
        ReconnectRefused(game);
}

}  // namespace

// Sorts notices by the child that sent them, because the codes have a meaning only together with
// their sender. Unknown children and codes are ignored.
void UiGameOnChildNotify(FrameId game, const FrameMsgNotify& notify) {
    switch (notify.controlId) {
        case UI_GAME_CHILD_ACCOUNT_CREATE:
        case UI_GAME_CHILD_ACCOUNT_EDIT:
            if (notify.code == UI_ACCOUNT_NOTIFY_DONE)
                UiGameSendPregame(game, PREGAME_MSG_SHOW, (const void*)1);
            else if (notify.code == UI_ACCOUNT_NOTIFY_WEB && notify.controlId == UI_GAME_CHILD_ACCOUNT_EDIT)
                UiOpenUrl(URL_ID_ACCOUNT_PAGE);
            break;
        case UI_GAME_CHILD_CHAR_CREATE:
            OnCharCreateNotify(game, notify);
            break;
        case UI_GAME_CHILD_STORE:
            if (notify.code == UI_STORE_NOTIFY_CLOSED) {
                // The pregame may be gone by now, so it is looked up again. It is enabled and
                // shown before its selection is refreshed.
                if (const FrameId pregame = FrameGetChild(game, UI_GAME_CHILD_PREGAME)) {
                    FrameEnable(pregame, true);
                    UiScreenNotify(UI_SCREEN_PREGAME, pregame, PREGAME_MSG_SHOW, (const void*)1, nullptr);
                    UiScreenNotify(UI_SCREEN_PREGAME, pregame, PREGAME_MSG_SELECT_REFRESH, nullptr, nullptr);
                }
            }
            break;
        case UI_GAME_CHILD_PREGAME:
            OnPregameNotify(game, notify);
            break;
        case UI_GAME_CHILD_WAIT_CREATE:
        case UI_GAME_CHILD_WAIT_CONNECT:
            OnWaitNotify(game, notify);
            break;
        case UI_GAME_CHILD_RECONNECT:
        case UI_GAME_CHILD_RECONNECT_LOGIN:
            OnReconnectNotify(game, notify);
            break;
        case UI_GAME_CHILD_RETRY_BOX:
            // Sends the stored request again as it was, without a new choice of map and without
            // repeating the session broadcast or the friend status.
            if (notify.code == DLG_MSG_NOTIFY_OPTION_A)
                UiGameSendConnect(game, UiGameGetPendingConnect(), 0);
            else if (notify.code == DLG_MSG_NOTIFY_OPTION_B)
                FrameBroadcastMessage(UI_MSG_CONNECT_CANCELLED, nullptr, nullptr);
            break;
        case UI_GAME_CHILD_ERROR_LEAVE:
            // Closing the box logs out, while its Yes keeps the account and returns to the
            // character selection.
            if (notify.code == UI_ERROR_NOTIFY_CLOSED)
                UiGameLogout(game);
            else if (notify.code == UI_ERROR_NOTIFY_YES)
                UiGameReturnToSelection(game);
            break;
        case UI_GAME_CHILD_ERROR_CONNECT:
            if (notify.code == UI_ERROR_NOTIFY_CLOSED) {
                UiGameLogout(game);
                FrameBroadcastMessage(UI_MSG_CONNECT_CANCELLED, nullptr, nullptr);
            } else if (notify.code == UI_ERROR_NOTIFY_YES) {
                // The mission client repeats its own last attempt here, so s_pending is not used.
                // The wait box is put up first, giving the player a way to cancel the new attempt.
                UiGameCreateChild(game, UI_GAME_CHILD_WAIT_CONNECT, 0, DlgNetCancelProc, nullptr);
                UiGameEnableScreens(game, false);
                MissionCliRetryConnect();
            }
            break;
        default:
            break;
    }
}

