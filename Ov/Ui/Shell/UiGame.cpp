// The game frame "Game": the screen manager under the root. Every full screen
// is one of its children; it swaps them as the client modules report a map
// load, a world that is ready, a game that was left or a connection's result,
// and as its screens ask; it answers the UI state from the screens alive.
#include <cstddef>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Agent/Agent.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Engine/Dialog/Dialog.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Map/Map.h"
#include "Engine/Sound/Sound.h"
#include "Net/GameLib/GmRules.h"
#include "Ov/Char/Char.h"
#include "Ov/Chat/Chat.h"
#include "Ov/Cinematic/CinematicCli.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Download/Download.h"
#include "Ov/Friend/Friend.h"
#include "Ov/Mission/Manifest/MissionManifest.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Party/PartyCli.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/Frames/UiFrames.h"
#include "Ov/Ui/Game/Controls/GmApi.h"
#include "Ov/Ui/Shell/UiScreens.h"
#include "Ov/Ui/UiAccountFeature.h"
#include "Ov/Ui/UiGameFrame.h"
#include "Ov/Ui/UiLanguage.h"
#include "Ov/Ui/UiServices.h"
#include "UiGameLocal.h"
#include "UiShellLocal.h"

namespace {

// Bit 0 of the map entry's flags: the entry has no loading screen.
constexpr u32 CONNECT_FLAG_NO_LOADING = 0x1;

// Styles and layers of the screens.
constexpr u32 SCREEN_STYLES = 128;
// Styles of the reconnect box, which is made with UiGameCreateChild and not as a screen.
constexpr u32 RECONNECT_STYLES = 32;
// Layers are relative to the loading screen's 0: creation is one above it, the game view one
// below.
constexpr i32 LAYER_CHAR_CREATE = 1;
constexpr i32 LAYER_GAME_VIEW = -1;
constexpr u32 INFO_BOX_STYLES = 0x288000;
constexpr u32 RETRY_BOX_STYLES = 0x294000;

// Texts.
constexpr TextId TEXT_RECONNECT_LOST = 47342;
constexpr TextId TEXT_RECONNECT_FAILED_CONNECT = 47343;
constexpr TextId TEXT_ACCOUNT_EDIT_REQUIRED = 1260;
constexpr TextId TEXT_OK = 23;
constexpr TextId TEXT_YES = 25;
constexpr TextId TEXT_NO = 26;

// Error box kinds and the results that open something else.
constexpr u32 ERROR_KIND_GAME_LEFT = 31;
constexpr u32 ERROR_KIND_CONNECT = 29;
constexpr u32 CONNECT_CODE_LOGGED_OUT = 1;
// Both codes lead to the reconnect box if the mission client can reconnect, and to the ordinary
// connect error if it cannot.
constexpr u32 CONNECT_CODE_LOST = 5;
constexpr u32 CONNECT_CODE_LOST_2 = 187;
constexpr u32 CONNECT_CODE_ACCOUNT_EDIT = 106;
constexpr u32 CONNECT_CODE_ACCOUNT_EDIT_2 = 116;
// These first two reasons return the player without an error box; other reasons that get as far as
// the end of OnGameLeft show one.
constexpr u32 LEFT_REASON_NORMAL = 0;
constexpr u32 LEFT_REASON_QUIET = 1;
constexpr u32 LEFT_REASON_LOST = 7;
constexpr u32 CONNECT_MAP_549 = 549;

// URLs the game frame opens.
constexpr u32 URL_ID_ACCOUNT_CREATE = 26;
constexpr u32 TERRITORY_RESTRICTED_A = 5;
constexpr u32 TERRITORY_RESTRICTED_B = 6;

// The camera's up: the world's z axis points down.
constexpr Vec3 MAP_CAMERA_UP = {0, 0, -1};

// Map kinds and types whose district is not remembered (and the
// international one, UiGameLocal.h).
constexpr u32 MAP_TYPE_GUILD_HALL = 4;

// OnCreate registers the game frame for these, and OnUiMessage has a case for each. A new message
// that is to arrive by registration needs both.
const u32 s_uiMessages[] = {
    CHAR_UI_STATE_RESET,       UI_MSG_VIEW_MARKER,           CIN_UI_BEGIN,
    UI_MSG_MISSION_NOTIFY,     MISSION_UI_CHAR_CREATE_READY, MISSION_UI_MAP_PREPARE,
    MISSION_UI_SUMMARY_UPLOAD, UI_MSG_GAME_LEAVING,          MISSION_UI_INFO,
    MISSION_UI_GAME_LEFT,      MISSION_UI_MAP_LOAD_START,    MISSION_UI_CONNECT_RESULT,
    MISSION_UI_SKILL_FILES,    PARTY_UI_QUEUE_TEXT,          UI_MSG_GET_STATE,
    UI_MSG_CONNECT_MAP_549,    UI_MSG_CONNECT_KEY,           UI_MSG_CONNECT_OBSERVED,
    UI_MSG_CONNECT_OBSERVE,    UI_MSG_CONNECT_DISTRICT,
};

// Number of game frames alive. The state below is shared by the whole file, so it must be 0 before
// a create and 0 again after the destroy.
u32 s_instance;
// UI_GAME_FLAG_ bits, also reachable through UiGameFlags. A map load, a return to login or
// selection and the frame's destruction clear them all.
u32 s_flags;
// Taken from the load value in OnMapPrepare and kept until the next preparation; CreateGameView
// and the cinematic message read it to decide about the loading screen.
u32 s_missionConnectFlags;
// The mode waiting to be set and the ticks seen since it was asked for. They mean something only
// while the frame is registered for FRAME_MSG_TICK.
u32 s_downloadMode;
u32 s_downloadModeFrameCount;
i32 s_loggedState = UI_STATE_NONE;

// The log follows the screens a player passes through, one line a change.
void LogStateChange(FrameId game) {
    // Called on every prepare message, so the state is computed each time but written only when it
    // differs from the last one logged.
    const i32 state = UiGameComputeState(game);
    if (state == s_loggedState)
        return;
    s_loggedState = state;
    LogMsgA(LOG_DEBUG, "Ui: state %d", state);
}

void OnTick(FrameId game) {
    ASSERTMSG(s_downloadModeFrameCount < 2, "s_downloadModeFrameCount < 2");
    // The count goes 0 to 1 on the first tick, which returns, and 1 to 2 on the second, which sets
    // the mode and stops the ticks. Resetting the count to 0 then keeps the assertion above true
    // for the next request.
    if (!s_downloadModeFrameCount++)
        return;
    // The unfinished tracked files of mode 1 are asked again once the
    // downloader offers it.
    DownloadSetMode(s_downloadMode);
    FrameUnregisterMessage(game, FRAME_MSG_TICK);
    s_downloadModeFrameCount = 0;
}

void CreateErrorCode(FrameId game, u32 code, u32 kind, u32 errorCode) {
    // An error already shown under this code is removed first, so the newest one takes its place.
    UiGameDestroyChild(game, code);
    UiErrorRecord record;
    record.code = errorCode;
    UiErrorCreateFrame(game, code, kind, record);
}

// Leaving a map: the summary goes to the server unless creation owns the end.
void LeaveGame(FrameId game) {
    if (!(s_flags & UI_GAME_FLAG_CREATING)) {
        u32 cancelling = 0;
        if (const FrameId create = FrameGetChild(game, UI_GAME_CHILD_CHAR_CREATE))
            UiScreenNotify(UI_SCREEN_CHAR_CREATE, create, UI_MSG_CHAR_CREATE_CANCELLING, nullptr, &cancelling);
        // The summary upload waits for the network client's summary send.
    }
    // The order matters from here: agent views lie on the map's ground, so they are cleared while
    // the map still exists. Without a map, as when the frame is destroyed at the login screen,
    // both steps are skipped.
    CompositeDestroy();
    if (MapIsCreated()) {
        AvClearAll();
        MapDestroy();
    }
    FrameFlushFonts();
}

// The world is ready: the game view replaces every screen.
void CreateGameView(FrameId game) {
    // Two different messages lead here, so a second report for the same world has to be harmless:
    // building the view again would throw away the running one.
    if (FrameGetChild(game, UI_GAME_CHILD_GAME_VIEW)) {
        LogMsgA(LOG_ERROR, "The world was reported ready twice; the second report is dropped");
        return;
    }
    // Fetched before the other screens are destroyed because both the check below and the fade-out
    // at the end depend on it.
    const FrameId loading = FrameGetChild(game, UI_GAME_CHILD_LOADING);
    if (!(s_missionConnectFlags & CONNECT_FLAG_NO_LOADING) && !loading) {
        LogMsgA(LOG_ERROR,
                "UI_MSG_AGENT_INIT_REPORTING was received while there was no load screen. (s_flags = %u) "
                "(s_missionConnectFlags = %u)",
                s_flags, s_missionConnectFlags);
        return;
    }
    // Destroys every child whose code lies between these two, ends included. The loop depends on
    // the numeric order of the codes, so a new code placed in that range is closed here as well.
    for (u32 code = UI_GAME_CHILD_ACCOUNT_CREATE; code <= UI_GAME_CHILD_ERROR; ++code)
        UiGameDestroyChild(game, code);
    // The flags travel as the pointer's value itself; the parameter is not an address and must not
    // be dereferenced.
    const FrameId view = UiScreenCreate(UI_SCREEN_GAME_VIEW, game, UI_GAME_CHILD_GAME_VIEW, SCREEN_STYLES,
                                        (void*)(unsigned_ptr)s_missionConnectFlags);
    FrameSetLayer(view, LAYER_GAME_VIEW);
    // The fade starts after the view has been created, so there is already something behind the
    // loading screen when it gives way.
    if (loading)
        UiScreenNotify(UI_SCREEN_LOADING, loading, LD_FRAME_MSG_FADE_OUT, nullptr, nullptr);
    UiDnStatEnable(true);
    // The district is remembered for the next entry, unless it is a place of
    // its own (a guild hall, the international district's map type).
    const u32 map = MissionCliGetMapId();
    // From here on only preferences are at stake: the view is up, and each early return just
    // leaves the remembered district as it was.
    if (map == MISSION_CONNECT_MAP_NONE)
        return;
    const u32 type = MissionCliGetMapType(map);
    if (type == MAP_TYPE_GUILD_HALL || type == UI_GAME_MAP_TYPE_INTERNATIONAL)
        return;
    const u32 language = MissionCliGetDistrictLanguage();
    const i32 territory = NetGameClientGetTerritory();
    // Language and territory are both checked before either is stored, so a bad value cannot leave
    // a half-updated pair.
    if (language >= LANGUAGES) {
        LogMsgA(LOG_ERROR, "districtLanguage < LANGUAGES: district language %u dropped", language);
        return;
    }
    // The international territory is accepted by name because it need not lie within 0 to
    // TERRITORIES - 1.
    if (!(territory >= 0 && territory < TERRITORIES) && territory != TERRITORY_INTERNATIONAL) {
        LogMsgA(LOG_ERROR,
                "(districtTerritory < TERRITORIES) || (districtTerritory == TERRITORY_INTERNATIONAL): "
                "territory %d dropped",
                territory);
        return;
    }
    PrefSetValue(PREF_VALUE_DISTRICT_LANGUAGE_A, language);
    PrefSetValue(PREF_VALUE_DISTRICT_LANGUAGE_B, (u32)territory);
    // The second pair keeps the last district that was not international. After a visit to a
    // territory 2 district and then to an international one, the first pair names the
    // international district and this one still names territory 2.
    if (territory != TERRITORY_INTERNATIONAL) {
        PrefSetValue(PREF_VALUE_DISTRICT_NON_INTERNATIONAL_A, language);
        PrefSetValue(PREF_VALUE_DISTRICT_NON_INTERNATIONAL_B, (u32)territory);
    }
}

void OnMapLoadStart(FrameId game, const void* msg) {
    // While a character is being created, the creation screen stays up and no loading screen
    // replaces it. This check has to come before the flags are cleared below.
    if (s_flags & UI_GAME_FLAG_CREATING)
        return;
    if (!msg) {
        LogMsgA(LOG_ERROR, "A map load without its record is dropped");
        return;
    }
    LdFrameCreateParam param;
    // A local copy, so nothing below reads the message once the children are destroyed.
    std::memcpy(&param, msg, sizeof(param));
    s_flags = 0;
    UiDnStatEnable(false);
    // Every child goes, including error and wait boxes, so the loading screen has to be created
    // after this.
    FrameDestroyChildren(game);
    const FrameId loading = UiScreenCreate(UI_SCREEN_LOADING, game, UI_GAME_CHILD_LOADING, SCREEN_STYLES, &param);
    FrameSetLayer(loading, 0);
    UiGameSetDownloadModeLater(game, UI_GAME_DOWNLOAD_LOADING);
}

// The mission client's map loads while the loading screen shows; once it
// has, the world takes its size, its sounds start, and a first picture of it
// is drawn from the entry's camera so that the first frame is not empty.
void OnMapPrepare(FrameId game, const MissionUiMapPrepare* prepare) {
    // Cancels a delayed mode change, such as the one OnMapLoadStart has just asked for; left
    // registered, its second tick would replace the map mode set here.
    FrameUnregisterMessage(game, FRAME_MSG_TICK);
    s_downloadModeFrameCount = 0;
    DownloadSetMode(UI_GAME_DOWNLOAD_MAP);
    SndUpdate();
    // The result word is the answer to the sender: 0 when the record has no map file name, 1 once
    // the map has been created. Without a result pointer there is nowhere to answer, and the
    // message is just dropped.
    if (!prepare || !prepare->result || !prepare->mapFileName) {
        LogMsgA(LOG_ERROR, "A map preparation without its record is dropped");
        if (prepare && prepare->result)
            *prepare->result = 0;
        return;
    }
    // Through a gate the old map is still up, its agents' shadows and
    // circles laid on its ground: they go before it does.
    if (MapIsCreated())
        AvClearAll();
    // A map file that does not load leaves a default map: the game goes on.
    MapCreate(prepare->mapFileName, 0, nullptr, 0);
    *prepare->result = 1;
    // CreateGameView reads these flags when the world is reported ready, so they have to be in
    // place before that report.
    s_missionConnectFlags = prepare->loadValue;
    MapSetSoundsEnabled(true, true);
    // The agents' world takes its bounds from the new map, so the rectangle can be read only after
    // MapCreate.
    MapRect rect;
    MapGetRect(&rect);
    AgentSetWorldDims({rect.x0, rect.y0, rect.x1, rect.y1});
    AvResetAll();
    Vec3 eye, target;
    const MapCameraRecord camera{prepare->x, prepare->y, prepare->angle};
    MapComputeView(&camera, &eye, &target);
    MapRenderFromCamera(&eye, &target, &MAP_CAMERA_UP, nullptr);
    GrDeviceFlush(nullptr);
}

void OnCharCreateReady(FrameId game) {
    // The wait box is closed even if creation is no longer wanted and the rest is skipped.
    UiGameDestroyChild(game, UI_GAME_CHILD_WAIT_CREATE);
    if (!(s_flags & UI_GAME_FLAG_CREATING))
        return;
    // Creation needs a pregame that is in its prepare state and no creation screen yet. A repeated
    // message fails the second condition and is dropped instead of building a second screen.
    const FrameId pregame = FrameGetChild(game, UI_GAME_CHILD_PREGAME);
    if (FrameGetChild(game, UI_GAME_CHILD_CHAR_CREATE) || !pregame ||
        UiGameComputeState(game) != UI_STATE_PREGAME_CHAR_CREATE_PREPARE) {
        LogMsgA(LOG_ERROR, "Character creation may begin, but the screens are not ready for it; dropped");
        return;
    }
    DownloadCancelAll();
    UiGameSetDownloadModeLater(game, UI_GAME_DOWNLOAD_CREATE);
    UiScreenNotify(UI_SCREEN_PREGAME, pregame, PREGAME_MSG_CREATE_BEGIN, nullptr, nullptr);
    // The pregame's id is handed to the creation screen and the pregame stays alive beneath it;
    // OnGameLeft returns to that same pregame if creation is cancelled.
    UiCharCreateParam param{(s_flags & UI_GAME_FLAG_PVP) ? 1u : 0u, pregame};
    const FrameId create = UiScreenCreate(UI_SCREEN_CHAR_CREATE, game, UI_GAME_CHILD_CHAR_CREATE, SCREEN_STYLES, &param);
    FrameSetLayer(create, LAYER_CHAR_CREATE);
}

// Tears the game down first and then picks the next screen, in this order: pending creation or
// travel, cancelled creation, reconnect, logout, character selection. The first that applies wins,
// so the order of the tests is part of the behaviour.
void OnGameLeft(FrameId game, u32 reason) {
    UiGameDestroyChild(game, UI_GAME_CHILD_GAME_VIEW);
    GmApiSkillIconCacheTrim();
    UiDistrictCountsPurge();
    LeaveGame(game);
    const FrameId create = FrameGetChild(game, UI_GAME_CHILD_CHAR_CREATE);
    // Both answers start at 0, so with no creation screen, or one that leaves them untouched, the
    // left game is handled as an ordinary leave.
    u32 pending = 0, cancelling = 0;
    if (create) {
        UiScreenNotify(UI_SCREEN_CHAR_CREATE, create, UI_MSG_CHAR_CREATE_PENDING, nullptr, &pending);
        UiScreenNotify(UI_SCREEN_CHAR_CREATE, create, UI_MSG_CHAR_CREATE_CANCELLING, nullptr, &cancelling);
    }
    // The left game is a step towards another one: no screen is chosen here, the flags stay as
    // they are and the reason is not shown.
    if (pending || MissionCliIsTravelPending())
        return;
    if (cancelling) {
        const FrameId pregame = FrameGetChild(game, UI_GAME_CHILD_PREGAME);
        if (!pregame) {
            LogMsgA(LOG_ERROR, "Character creation was cancelled without a pregame; dropped");
            return;
        }
        // Only the creation screen is destroyed; the pregame under it is kept and told of the
        // cancellation, so it does not have to be built again.
        UiScreenDestroy(UI_SCREEN_CHAR_CREATE, create);
        UiScreenNotify(UI_SCREEN_PREGAME, pregame, PREGAME_MSG_CREATE_CANCEL, nullptr, nullptr);
        UiGameSetDownloadModeLater(game, UI_GAME_DOWNLOAD_PREGAME);
    } else if (reason == LEFT_REASON_LOST && MissionCliCanReconnect(nullptr)) {
        // The reconnect box takes the place of both the return to selection and the error box,
        // hence the return. No countdown is asked for here, whereas a failed connection asks for
        // one.
        UiGameCreateReconnect(game, UI_GAME_CHILD_RECONNECT, false, TEXT_RECONNECT_LOST);
        return;
    } else if (s_flags & (UI_GAME_FLAG_CREATING | UI_GAME_FLAG_LOGOUT)) {
        s_flags &= ~(UI_GAME_FLAG_CREATING | UI_GAME_FLAG_LOGOUT);
        UiGameLogout(game);
    } else {
        UiGameReturnToSelection(game);
    }
    // Comes last because the returns to login and selection destroy all children; an error box
    // created earlier would vanish with them.
    if (reason != LEFT_REASON_NORMAL && reason != LEFT_REASON_QUIET)
        CreateErrorCode(game, UI_GAME_CHILD_ERROR, ERROR_KIND_GAME_LEFT, reason);
}

// The first word is the result code, 0 for success, and the second goes to the connect error as
// its flag. Success just closes the connect wait box; the screens change later, with the map load.
void OnConnectResult(FrameId game, const u32* words) {
    UiGameDestroyChild(game, UI_GAME_CHILD_WAIT_CONNECT);
    const u32 code = words[0];
    if (!code)
        return;
    UiGameDestroyChild(game, UI_GAME_CHILD_WAIT_CREATE);
    // Tested before the reconnect data is cleared, since clearing it first would leave nothing to
    // reconnect to.
    if ((code == CONNECT_CODE_LOST || code == CONNECT_CODE_LOST_2) && MissionCliCanReconnect(nullptr)) {
        UiGameCreateReconnect(game, UI_GAME_CHILD_RECONNECT, true, TEXT_RECONNECT_FAILED_CONNECT);
        return;
    }
    MissionCliClearReconnect();
    switch (code) {
        case CONNECT_CODE_LOGGED_OUT:
            // During creation the logout is held back. If the CREATING flag is still set when the
            // game is reported left, OnGameLeft logs out then.
            if (!(s_flags & UI_GAME_FLAG_CREATING))
                UiGameLogout(game);
            break;
        case CONNECT_CODE_ACCOUNT_EDIT:
        case CONNECT_CODE_ACCOUNT_EDIT_2:
            // The edit screen is opened first and the text explaining why is created after it.
            UiGameOpenAccountEdit(game, UI_GAME_ACCOUNT_EDIT_REQUIRED);
            UiGameCreateErrorText(game, UI_GAME_CHILD_ERROR_TEXT, TEXT_ACCOUNT_EDIT_REQUIRED);
            break;
        default: {
            UiGameDestroyChild(game, UI_GAME_CHILD_ERROR_CONNECT);
            UiErrorRecord record;
            record.code = code;
            record.flag = words[1];
            UiErrorCreateFrame(game, UI_GAME_CHILD_ERROR_CONNECT, ERROR_KIND_CONNECT, record);
            break;
        }
    }
}

// The first word says whether a game is really being left; 0 changes nothing. The second chooses
// where to: {1, 1} clears the logout flag, so OnGameLeft goes to character selection, and {1, 0}
// sets it, so OnGameLeft logs out. LEAVING makes the state read as leaving while the view is still
// up.
void OnLeaving(const u32* words) {
    if (!words[0])
        return;
    if (words[1])
        s_flags = (s_flags | UI_GAME_FLAG_LEAVING) & ~UI_GAME_FLAG_LOGOUT;
    else
        s_flags |= UI_GAME_FLAG_LEAVING | UI_GAME_FLAG_LOGOUT;
}

void OnConnectRequest(FrameId game, u32 msgId, const void* msg) {
    switch (msgId) {
        case UI_MSG_CONNECT_MAP_549:
            UiGameSendConnect(game, MissionConnectRequestInitMap(CONNECT_MAP_549), 1);
            return;
        case UI_MSG_CONNECT_KEY:
            if (msg)
                UiGameSendConnect(game, MissionConnectRequestInitByKey((const u32*)msg), 1);
            return;
        case UI_MSG_CONNECT_OBSERVED: {
            // The map to observe is looked up when the request arrives; if there is none, the
            // request is dropped without a message.
            const u32 map = MissionCliGetObserveMapId();
            if (map != MISSION_CONNECT_MAP_NONE)
                UiGameSendConnect(game, MissionConnectRequestInitMap(map), 0);
            return;
        }
        case UI_MSG_CONNECT_OBSERVE: {
            MissionConnectRequest request = MissionConnectRequestInitNone();
            request.kind = MISSION_CONNECT_OBSERVE;
            UiGameSendConnect(game, request, 1);
            return;
        }
        case UI_MSG_CONNECT_DISTRICT:
            if (msg) {
                // The message's word order differs from the call's: words {a, b, c, d} are passed
                // on as a, d, c, b. A sender must fill them in the message's order.
                const u32* w = (const u32*)msg;
                UiGameSendConnect(game, MissionConnectRequestInitDistrict(w[0], w[3], (i32)w[2], (i32)w[1]), 1);
            }
            return;
        default:
            return;
    }
}

void OnCreate(FrameId game) {
    // Order matters at the end: the start record's email is handed on as the account name before
    // UiGameReturnToLogin, which reads that name for the login screen. The mission client is
    // initialised before either.
    ASSERTMSG(!s_instance++, "!s_instance++");
    FriendInit();
    MissionCliGameInit();
    // A map left over from an earlier game frame is destroyed with the next leave.
    if (MapIsCreated())
        LogMsgA(LOG_ERROR, "!MapIsCreated(): a map exists as the game frame is created");
    for (u32 msgId : s_uiMessages)
        FrameRegisterMessage(game, msgId);
    // Drives LogStateChange; without it the state would be computed on request but not logged.
    FrameRegisterMessage(game, FRAME_MSG_PREPARE);
    if (const MainCliStartInfo* record = UiGetStartRecord())
        UiGameHandOnEmail(record->email);
    GmApiSkillIconCacheAddRef();
    UiGameReturnToLogin(game);
}

void OnDestroy(FrameId game) {
    // Runs first, while the children can still be found and before the mission client is shut
    // down. The shutdowns then go in the reverse order of OnCreate's inits.
    LeaveGame(game);
    MissionCliGameShutdown();
    FriendShutdown();
    GmApiSkillIconCacheRelease();
    s_flags = 0;
    s_downloadModeFrameCount = 0;
    // The statics outlive the frame, so they are put back to their starting values for the next
    // game frame.
    s_loggedState = UI_STATE_NONE;
    ASSERTMSG(!--s_instance, "!--s_instance");
}

// A message box of the game's look; its text comes in the message.
FrameId CreateBox(FrameId game, u32 code, FrameProc proc, CodedString text) {
    // An older box under the same code is replaced, so a second question or notice does not stack
    // on the first.
    const FrameId box = UiGameCreateChild(game, code, 0, proc, nullptr);
    FrameSendMessage(box, DLG_MSG_MSG_SET_TEXT, text, nullptr);
    return box;
}

// Returns true when the message is dealt with, which keeps it from FrameDefProc. That holds for
// messages dropped for want of a record too. The reading of msg depends on the id, so words is
// meaningful only in the cases that test it.
bool OnUiMessage(FrameId game, u32 msgId, const void* msg, void* out) {
    const u32* words = (const u32*)msg;
    switch (msgId) {
        case UI_MSG_GET_STATE:
            ASSERTMSG(out, "state");
            *(i32*)out = UiGameComputeState(game);
            return true;
        case MISSION_UI_MAP_LOAD_START:
            OnMapLoadStart(game, msg);
            return true;
        case UI_MSG_VIEW_MARKER:
            // This marker may arrive when the view is already up and is then ignored quietly.
            // Without a view it counts as a ready report and falls through to the same handling as
            // the state reset.
            if (FrameGetChild(game, UI_GAME_CHILD_GAME_VIEW))
                return true;
            [[fallthrough]];
        case CHAR_UI_STATE_RESET:
            CreateGameView(game);
            return true;
        case CIN_UI_BEGIN:
            // With the no-loading flag set, the start of the cinematic is what fades out a loading
            // screen still showing. Without the flag, the fade waits for CreateGameView.
            if (s_missionConnectFlags & CONNECT_FLAG_NO_LOADING) {
                if (const FrameId loading = FrameGetChild(game, UI_GAME_CHILD_LOADING))
                    UiScreenNotify(UI_SCREEN_LOADING, loading, LD_FRAME_MSG_FADE_OUT, nullptr, nullptr);
            }
            return true;
        case MISSION_UI_MAP_PREPARE:
            OnMapPrepare(game, (const MissionUiMapPrepare*)msg);
            return true;
        case MISSION_UI_CHAR_CREATE_READY:
            OnCharCreateReady(game);
            return true;
        case UI_MSG_GAME_LEAVING:
            if (words)
                OnLeaving(words);
            return true;
        case MISSION_UI_GAME_LEFT:
            OnGameLeft(game, words ? words[0] : LEFT_REASON_NORMAL);
            return true;
        case MISSION_UI_CONNECT_RESULT:
            if (words)
                OnConnectResult(game, words);
            return true;
        case PARTY_UI_QUEUE_TEXT:
            // The message is a record holding the text, whereas the info box below gets a pointer
            // to the text itself; a null text opens no box in either case.
            if (const auto* question = (const PartyUiQueueText*)msg; question && question->text)
                CreateBox(game, UI_GAME_CHILD_RETRY_BOX, UiGameRetryBoxProc, question->text);
            return true;
        case MISSION_UI_INFO:
            if (msg && *(const CodedString*)msg)
                CreateBox(game, UI_GAME_CHILD_INFO_BOX, UiGameInfoBoxProc, *(const CodedString*)msg);
            return true;
        // Claimed as handled with nothing done, so FrameDefProc does not see them.
        case MISSION_UI_SUMMARY_UPLOAD:
        case UI_MSG_MISSION_NOTIFY:
            return true;
        case MISSION_UI_SKILL_FILES:
            // An empty list may come without ids: count 0 with null is passed on, count 3 with
            // null is dropped.
            if (const auto* icons = (const MissionUiSkillFiles*)msg; icons && (icons->fileIds || !icons->count))
                GmApiSkillIconPreload(icons->count, icons->fileIds);
            else
                LogMsgA(LOG_ERROR, "A skill icon list without its ids is dropped");
            return true;
        case UI_MSG_CONNECT_CURRENT:
            if (const MainCliStartInfo* record = UiGetStartRecord())
                UiGameHandOnEmail(record->email);
            UiGameConnect(game, MISSION_CONNECT_MAP_NONE, nullptr, UI_FRIEND_STATUS_OVERRIDE, nullptr, 0);
            return true;
        case UI_MSG_CONNECT_MAP_549:
        case UI_MSG_CONNECT_KEY:
        case UI_MSG_CONNECT_OBSERVED:
        case UI_MSG_CONNECT_OBSERVE:
        case UI_MSG_CONNECT_DISTRICT:
            OnConnectRequest(game, msgId, msg);
            return true;
        default:
            return false;
    }
}

// The class of the two message boxes: the game's message box in its chrome.
int BoxProc(const FrameMsgHdr* hdr, const void* msg, void* out, u32 styles) {
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE) {
        const auto& create = *(const FrameMsgClassCreate*)msg;
        *create.styles |= styles;
        *create.baseProc = &UiCtlMsgBoxProc;
        return 1;
    }
    if (hdr->msgId == FRAME_MSG_CREATE)
        FrameSubclass(hdr->frameId, UiCtlDlgProc, 0);
    return FrameDefProc(hdr, msg, out);
}

}  // namespace

// A reference to the file's own state, so the caller can change the flags and this file sees it at
// once.
u32& UiGameFlags() {
    return s_flags;
}

// One child per code: an old child under the same code is destroyed first, so callers need not
// check, but must not keep the old id.
FrameId UiGameCreateChild(FrameId game, u32 code, u32 styles, FrameProc proc, void* param) {
    if (const FrameId old = FrameGetChild(game, code))
        FrameDestroy(old);
    return FrameCreate(game, styles, code, proc, param, nullptr);
}

// The same replacement rule as UiGameCreateChild, for children made through the screen table.
FrameId UiGameCreateScreen(FrameId game, u32 screen, u32 code, u32 styles, void* param) {
    if (const FrameId old = FrameGetChild(game, code))
        FrameDestroy(old);
    return UiScreenCreate(screen, game, code, styles, param);
}

void UiGameDestroyChild(FrameId game, u32 code) {
    if (const FrameId child = FrameGetChild(game, code))
        FrameDestroy(child);
}

void UiGameBroadcast2(u32 msgId, u32 a, u32 b) {
    const u32 words[2] = {a, b};
    FrameBroadcastMessage(msgId, words, nullptr);
}

// The mode follows once the new screen has drawn twice.
void UiGameSetDownloadModeLater(FrameId game, u32 mode) {
    // A second call before the mode is set replaces the waiting one and starts the count again, so
    // only the newest request takes effect.
    s_downloadMode = mode;
    s_downloadModeFrameCount = 0;
    FrameRegisterMessage(game, FRAME_MSG_TICK);
}

// Does nothing without a pregame, so callers need not know which screen is up.
void UiGameSendPregame(FrameId game, u32 msgId, const void* msg) {
    if (const FrameId pregame = FrameGetChild(game, UI_GAME_CHILD_PREGAME))
        UiScreenNotify(UI_SCREEN_PREGAME, pregame, msgId, msg, nullptr);
}

void UiGameHandOnEmail(const wchar* email) {
    MissionCliSetAccountName(email);
    // Null becomes an empty string for the reply address, while the mission client is given the
    // null itself.
    ErrSetReplyAddress(email ? email : u"");
}

FrameId UiGameCreateReconnect(FrameId game, u32 code, bool countdown, TextId textId) {
    // The parameter lives on the stack, so the box has to take what it needs from it while it is
    // being created.
    UiReconnectParam param{countdown ? 1u : 0u, TextFromId(textId)};
    return UiGameCreateChild(game, code, RECONNECT_STYLES, UiReconnectProc, &param);
}

void UiGameCreateErrorText(FrameId game, u32 code, TextId textId) {
    UiGameDestroyChild(game, code);
    UiErrorCreateTextFrame(game, code, TextFromId(textId), false, false);
}


// A frame can still be found under its code while it is being destroyed; for the state it no
// longer counts.
FrameId UiGameGetLiveChild(FrameId game, u32 code) {
    const FrameId child = FrameGetChild(game, code);
    return child && !FrameIsDestroying(child) ? child : 0;
}

// Several screens can be alive at once, so the order of the tests is a priority. Creation comes
// before the pregame, which stays alive under it; the game view comes before a loading screen that
// is still fading; account editing comes before the pregame it was opened from. With creation and
// pregame both alive, the answer is UI_STATE_CHAR_CREATE.
i32 UiGameComputeState(FrameId game) {
    if (UiGameGetLiveChild(game, UI_GAME_CHILD_CHAR_CREATE))
        return UI_STATE_CHAR_CREATE;
    if (UiGameGetLiveChild(game, UI_GAME_CHILD_STORE))
        return UI_STATE_STORE;
    if (UiGameGetLiveChild(game, UI_GAME_CHILD_GAME_VIEW))
        return (s_flags & UI_GAME_FLAG_LEAVING) ? UI_STATE_GAME_LEAVING : UI_STATE_GAME;
    if (UiGameGetLiveChild(game, UI_GAME_CHILD_LOADING))
        return UI_STATE_LOADING;
    if (UiGameGetLiveChild(game, UI_GAME_CHILD_ACCOUNT_EDIT))
        return UI_STATE_ACCOUNT_EDIT;
    if (const FrameId pregame = UiGameGetLiveChild(game, UI_GAME_CHILD_PREGAME)) {
        // Starts as none, and just the four states below are passed on, so a pregame that gives no
        // answer or another value counts as no state.
        i32 state = UI_STATE_NONE;
        UiScreenNotify(UI_SCREEN_PREGAME, pregame, PREGAME_MSG_GET_STATE, nullptr, &state);
        switch (state) {
            case UI_STATE_PREGAME_CHAR_CREATE_PREPARE:
            case UI_STATE_PREGAME_CHAR_SELECT:
            case UI_STATE_PREGAME_LOGIN:
            case UI_STATE_PREGAME:
                return state;
            default:
                break;
        }
    }
    return UI_STATE_NONE;
}

// The two box procedures set their button texts at creation and leave the rest to BoxProc,
// differing there only in their styles.
int UiGameInfoBoxProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CREATE)
        FrameSendMessage(hdr->frameId, DLG_MSG_MSG_SET_ACCEPT_TEXT, TextFromId(TEXT_OK), nullptr);
    return BoxProc(hdr, msg, out, INFO_BOX_STYLES);
}

int UiGameRetryBoxProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CREATE) {
        FrameSendMessage(hdr->frameId, DLG_MSG_MSG_SET_OPTION_B_TEXT, TextFromId(TEXT_NO), nullptr);
        FrameSendMessage(hdr->frameId, DLG_MSG_MSG_SET_OPTION_A_TEXT, TextFromId(TEXT_YES), nullptr);
    }
    return BoxProc(hdr, msg, out, RETRY_BOX_STYLES);
}

void UiGameReturnToLogin(FrameId game) {
    // Cleared before the new pregame exists, so no leaving, logout or creation flag of the last
    // game carries over.
    s_flags = 0;
    UiGameSetDownloadModeLater(game, UI_GAME_DOWNLOAD_PREGAME);
    FrameDestroyChildren(game);
    const wchar* account = MissionCliGetAccountName();
    UiScreenCreate(UI_SCREEN_PREGAME, game, UI_GAME_CHILD_PREGAME, SCREEN_STYLES, const_cast<wchar*>(account));
    MainCliStartInfo* record = UiGetStartRecord();
    // The login is forwarded only when account, password and security character name are all
    // non-empty; with one missing the login screen waits for the player. The account comes from
    // the mission client here, not from the record.
    if (record && account && account[0] && record->password[0] && record->securityCharacterName[0]) {
        // Holds pointers into the record and the account name, not copies, and the length is the
        // password array's full size, not the length of its text.
        const PregameLoginForward forward{account, record->password, (u32)arrsize(record->password),
                                          record->securityCharacterName};
        UiGameSendPregame(game, PREGAME_MSG_LOGIN_FORWARD, &forward);
    }
    FrameBroadcastMessage(UI_MSG_RATING_NOTICE_STOP, nullptr, nullptr);
}

// Unlike UiGameLogout, this neither shuts down chat nor logs the network client out. The null
// parameter, where the login return passes the account name, is what sets this pregame apart.
void UiGameReturnToSelection(FrameId game) {
    FriendSetMyStatus(FRIEND_STATUS_OFFLINE);
    // Broadcast while the old screens still exist, so those that listen learn of the session's end
    // before they are destroyed.
    UiGameBroadcast2(UI_MSG_GAME_SESSION, 0, 0);
    s_flags = 0;
    UiGameSetDownloadModeLater(game, UI_GAME_DOWNLOAD_PREGAME);
    FrameDestroyChildren(game);
    UiScreenCreate(UI_SCREEN_PREGAME, game, UI_GAME_CHILD_PREGAME, SCREEN_STYLES, nullptr);
}

// Ends the session before changing screens: chat, friend status and network client are finished
// with first, and UiGameReturnToLogin then replaces all children.
void UiGameLogout(FrameId game) {
    ChatShutdown();
    FriendSetMyStatus(FRIEND_STATUS_OFFLINE);
    NetGameClientLogout();
    UiGameBroadcast2(UI_MSG_GAME_SESSION, 0, 0);
    UiGameReturnToLogin(game);
}

// Covers just these three screens and skips those not present; message and error boxes are not
// touched, so they keep working while the screen behind them is disabled.
void UiGameEnableScreens(FrameId game, bool enable) {
    for (u32 code : {UI_GAME_CHILD_CHAR_CREATE, UI_GAME_CHILD_PREGAME, UI_GAME_CHILD_GAME_VIEW}) {
        if (const FrameId child = FrameGetChild(game, code))
            FrameEnable(child, enable);
    }
}

void UiGameOpenAccountCreate(FrameId game, u32 styles, void* data) {
    UiGameSendPregame(game, PREGAME_MSG_SHOW, nullptr);
    // The cast makes a negative territory a large number, which matches neither restricted one: -1
    // becomes 4294967295.
    const u32 territory = (u32)NetGameClientGetTerritory();
    // Both the language and the territory must match for the web page to be used; either alone
    // still opens the game's own screen.
    if (UiLanguageGetChosen(LANGUAGE_USE_TEXT) == LANGUAGE_RESTRICTED &&
        (territory == TERRITORY_RESTRICTED_A || territory == TERRITORY_RESTRICTED_B)) {
        UiOpenUrl(URL_ID_ACCOUNT_CREATE);
        return;
    }
    UiGameCreateScreen(game, UI_SCREEN_ACCOUNT_CREATE, UI_GAME_CHILD_ACCOUNT_CREATE, styles, data);
}

void UiGameOpenAccountEdit(FrameId game, u32 styles) {
    UiGameSendPregame(game, PREGAME_MSG_SHOW, nullptr);
    UiGameCreateScreen(game, UI_SCREEN_ACCOUNT_EDIT, UI_GAME_CHILD_ACCOUNT_EDIT, styles, nullptr);
}

// Uses the same three-part condition as the login forward in UiGameReturnToLogin, but takes the
// account from the record's email. Exactly one of the two paths is meant to run, and UiHasWindow
// decides which.
void UiGameAutoLoginStart(MainCliStartInfo* record) {
    ASSERT(record);
    // With a window the game frame forwards the login to its pregame; without
    // one there is no frame, and the pregame's login runs by itself.
    if (UiHasWindow())
        return;
    if (record->email[0] && record->password[0] && record->securityCharacterName[0]) {
        const PregameLoginForward forward{record->email, record->password, (u32)arrsize(record->password),
                                          record->securityCharacterName};
        UiScreenNetEvent(UI_SCREEN_PREGAME, PREGAME_NET_LOGIN_START, &forward);
    }
}

void UiGameAutoLoginStop() {
    UiScreenNetEvent(UI_SCREEN_PREGAME, PREGAME_NET_LOGIN_STOP, nullptr);
}

// Frame messages are handled and then passed on to FrameDefProc as well, so creation and
// destruction here run before the default handling. Messages from FRAME_MSG_EX upwards go to
// OnUiMessage, and those it handles end here with 1.
int UiGameProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId game = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE:
            OnCreate(game);
            break;
        case FRAME_MSG_DESTROY:
            OnDestroy(game);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            UiGameOnChildNotify(game, *(const FrameMsgNotify*)msg);
            break;
        case FRAME_MSG_TICK:
            OnTick(game);
            break;
        case FRAME_MSG_PREPARE:
            LogStateChange(game);
            break;
        default:
            if (hdr->msgId >= FRAME_MSG_EX && OnUiMessage(game, hdr->msgId, msg, out))
                return 1;
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
