// The Steam platform's client interface, as far as the game uses it: start
// with the interface versions it was built for, the user (id, web tickets),
// friends (persona name) and utilities (application id, Steam Deck, Big
// Picture, floating keyboard) calls, and two callbacks. Our own layer, written
// from what the game expects of the platform. On this system the platform is
// not running: SteamApiInit answers false and nothing else may be called.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Interface versions the game is built against.
#define STEAM_USER_VERSION "SteamUser023"
#define STEAM_FRIENDS_VERSION "SteamFriends017"
#define STEAM_UTILS_VERSION "SteamUtils010"
#define STEAM_APPS_VERSION "STEAMAPPS_INTERFACE_VERSION008"

enum : u32 {
    // Callbacks.
    STEAM_CALLBACK_WEB_TICKET = 168,          // SteamWebTicketResponse
    STEAM_CALLBACK_KEYBOARD_DISMISSED = 738,  // no record
    // Results.
    STEAM_RESULT_OK = 1,
    STEAM_TICKET_BYTES_MAX = 2560,
    STEAM_TICKET_NONE = 0,  // the handle of no ticket
    STEAM_KEYBOARD_SINGLE_LINE = 0,
};

struct SteamWebTicketResponse {
    u32 ticket;  // the handle the request answered
    u32 result;  // STEAM_RESULT_OK or a failure
    u32 bytes;
    u8 data[STEAM_TICKET_BYTES_MAX];
};

using SteamCallbackProc = void (*)(u32 callback, const void* record, void* arg);

// versions: the interface names, count of them. False when the platform is
// not running (then only SteamApiInit may be called again).
bool SteamApiInit(const char* const* versions, u32 count);
void SteamApiShutdown();
// Delivers what the platform has for the registered callbacks, on this thread.
void SteamApiRunCallbacks();
// One procedure per callback id; registering again replaces it.
void SteamApiRegisterCallback(u32 callback, SteamCallbackProc proc, void* arg);
void SteamApiUnregisterCallback(u32 callback);

u64 SteamUserGetSteamId();
// A ticket for the web service named identity; STEAM_TICKET_NONE when none
// can be made. The ticket itself comes with STEAM_CALLBACK_WEB_TICKET.
u32 SteamUserGetAuthTicketForWebApi(const char* identity);
void SteamUserCancelAuthTicket(u32 ticket);

// UTF-8, valid until the next call.
const char* SteamFriendsGetPersonaName();

u32 SteamUtilsGetAppId();
bool SteamUtilsIsSteamRunningOnSteamDeck();
bool SteamUtilsIsSteamInBigPictureMode();
// True when the keyboard is shown over the rectangle.
bool SteamUtilsShowFloatingGamepadTextInput(u32 mode, i32 x, i32 y, i32 width, i32 height);
bool SteamUtilsDismissFloatingGamepadTextInput();
