// The UI shell: its creation and start, the root frame, the game frame that
// swaps the screens (their table: UiScreens.h), the options launcher and the
// re-authentication panel.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Text/Text.h"

// The record handed to the UI when the game is entered. Its password is
// wiped as soon as the UI has taken its copy.
constexpr u32 MAIN_START_INFO_CHARS = 256;
constexpr u32 MAIN_START_INFO_NAME_CHARS = 20;
enum : u32 {
    MAIN_START_FLAG_A = 0x1,  // flag option PARAM_FLAG_START_A
    MAIN_START_FLAG_B = 0x2,  // flag option PARAM_FLAG_START_B
};
struct MainCliStartInfo {
    u32 flags;
    u32 soundEax;
    u32 soundOptimizeStereo;
    wchar email[MAIN_START_INFO_CHARS];
    u32 modifierKeysHeld;  // Alt, Ctrl and Shift all held
    u32 postProcess;
    u32 soundGlobalFocus;
    u32 soundHardware3d;
    u32 soundSoftware3d;
    wchar password[MAIN_START_INFO_CHARS];
    wchar securityCharacterName[MAIN_START_INFO_NAME_CHARS];
    u32 reflections;
    u32 shadowQuality;
    u32 terrainQuality;
    u32 textureLod;
    u32 noLod;
    u32 volMaster;
    u32 volMusic;
    u32 volBackground;
    u32 volDialog;
    u32 volEffect;
    u32 volUi;
    u32 soundQuality;
};

// Creates the game window, the device and the frame system on the game
// context's worker, keeping a copy of the start record; 0
// when no device could be made or the player declined a weak video card (the
// context is then told to quit).
u32 UiCreate(const MainCliStartInfo& info);
// Opens the root frame "Root" once sound is up.
void UiStart();
// Shuts the frame system down and wipes the start record.
void UiDestroy();
// The UI's copy of the start record. Its password stays until the automatic
// login has handed it on, which wipes it (OsSecureZeroMemory).
MainCliStartInfo* UiGetStartRecord();

// The root's children.
enum : u32 {
    UI_ROOT_CHILD_GAME = 2,
    UI_ROOT_CHILD_MOCK_DEVICE = 3,
    UI_ROOT_CHILD_BTN_EXIT = 4,
    UI_ROOT_CHILD_BTN_RESTORE = 5,
    UI_ROOT_CHILD_BTN_MIN = 6,
    UI_ROOT_CHILD_RATING = 7,
    UI_ROOT_CHILD_URL_BOX = 9,
    UI_ROOT_CHILD_CONFIRM_BOX = 10,
};
// The frame procedure of the root frame "Root" (UiStart makes it).
int UiRootProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// Opens a web address: minimises a full-screen window first and tells the
// frames (UI_MSG_URL_LAUNCHED). Only http and https addresses go out.
void UiRootLaunchUrl(const char* url);
// The frame procedure of the game frame "Game", the root's child that every
// screen lives under.
int UiGameProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The automatic login of the start record's e-mail and password once the
// auth server is ready, with or without a game window; the record's password
// is wiped once handed on. Started by UiCreate, stopped by UiDestroy.
void UiGameAutoLoginStart(MainCliStartInfo* record);
void UiGameAutoLoginStop();

// A request for a map connection.
constexpr u32 MISSION_CONNECT_MAP_NONE = 880;
constexpr i32 MISSION_CONNECT_LANGUAGE_ANY = -1;
constexpr i32 MISSION_CONNECT_TERRITORY_ANY = -3;
enum : u32 {
    MISSION_CONNECT_BY_KEY = 0,
    MISSION_CONNECT_TO_MAP = 1,
    MISSION_CONNECT_OBSERVE = 2,
    MISSION_CONNECT_NOTHING = 3,
};
struct MissionConnectRequest {
    u32 serverKey[4];
    u32 district;
    i32 language;
    u32 mapId;
    i32 territory;
    u32 kind;
};
MissionConnectRequest MissionConnectRequestInitNone();
MissionConnectRequest MissionConnectRequestInitByKey(const u32 key[4]);
MissionConnectRequest MissionConnectRequestInitMap(u32 mapId);
MissionConnectRequest MissionConnectRequestInitDistrict(u32 mapId, u32 district, i32 language, i32 territory);
bool UiIsZeroKey(const u32 key[4]);

// The district a character returns to on a map (not MISSION_CONNECT_MAP_NONE):
// the last visited one when it fits the territory, else the current one.
void UiGetPreferredDistrict(u32 mapId, i32* territory, i32* language);

// Friend statuses the game frame sets while connecting.
constexpr u32 UI_FRIEND_STATUS_OFFLINE = 0;
constexpr u32 UI_FRIEND_STATUS_ONLINE = 1;
constexpr u32 UI_FRIEND_STATUS_OVERRIDE = 4;  // enters as online
// Builds the request for entering the world and sends it (travel flag 0).
// summary: the character's summary bytes, or null.
void UiGameConnect(FrameId game, u32 mapId, const u32* serverKey, u32 friendStatus, const u8* summary,
                   u32 summaryBytes);
// Keeps the request for a retry and hands it to the mission client.
void UiGameSendConnect(FrameId game, const MissionConnectRequest& request, u32 travelFlag);
// The pending request (kept for a retry).
const MissionConnectRequest& UiGameGetPendingConnect();
void UiGameReturnToLogin(FrameId game);
void UiGameReturnToSelection(FrameId game);
void UiGameLogout(FrameId game);
void UiGameEnableScreens(FrameId game, bool enable);
void UiGameOpenAccountCreate(FrameId game, u32 styles, void* data);
void UiGameOpenAccountEdit(FrameId game, u32 styles);

// ---------------------------------------------------------------------------
// Options launcher and exit menu
// ---------------------------------------------------------------------------
// The root's subclass that opens the exit menu (root child 1) and the options
// dialog (root child 0) from their key actions and UI messages.
int UiOptionsLauncherProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The exit menu; its create parameter is the UI state in the pointer.
int UiExitMenuProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// UiReauthProc: a text asking the player to log in again and a button that
// opens the re-authentication box (child UI_REAUTH_CHILD_BOX).
enum : u32 {
    UI_REAUTH_CHILD_BUTTON = 0,
    UI_REAUTH_CHILD_TEXT = 1,
    UI_REAUTH_CHILD_BOX = 2,
};
int UiReauthProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// The UI's context: the play session's key and times, created with the UI,
// and with it the district counts cache, which a new key empties.
// The in-game context (Ov/Ui/Game/Gm.h) lives with it and a new key resets it.
struct UiContext {
    u8 sessionKey[16];
    u32 sessionStartMinutes;
    u32 lastReminderMinutes;
};
void UiContextCreate();
void UiContextDestroy();
UiContext* UiContextGet();
// A new key starts a new session.
void UiContextSetSessionKey(const u8 key[16]);
