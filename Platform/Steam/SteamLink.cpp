// The platform as this system has it: not running. The game started by
// itself, so initialisation answers false and the rest is never reached.
#include "Platform/Steam/Steam.h"

#include "Base/Os/OsErr.h"

namespace {

// Ends in ErrFatal, which must not return: the attribute promises that, and the callers below with
// a result type have no return statement because of it.
[[noreturn]] void NotRunning(const char* call) {
    // File and line are those of this helper, the same for each caller, so the text in call is
    // what tells which function was reached.
    ErrFatal(call, __FILE__, __LINE__);
}

}  // namespace

// Neither argument is read and no state is kept, so a repeated call gives false again.
bool SteamApiInit(const char* const*, u32) {
    return false;
}

// Fatal too, so shutdown code has to depend on SteamApiInit having answered true.
void SteamApiShutdown() {
    NotRunning("SteamApiShutdown without SteamApiInit");
}

void SteamApiRunCallbacks() {
    NotRunning("SteamApiRunCallbacks without SteamApiInit");
}

void SteamApiRegisterCallback(u32, SteamCallbackProc, void*) {
    NotRunning("SteamApiRegisterCallback without SteamApiInit");
}

void SteamApiUnregisterCallback(u32) {
    NotRunning("SteamApiUnregisterCallback without SteamApiInit");
}

u64 SteamUserGetSteamId() {
    NotRunning("SteamUserGetSteamId without SteamApiInit");
}

u32 SteamUserGetAuthTicketForWebApi(const char*) {
    NotRunning("SteamUserGetAuthTicketForWebApi without SteamApiInit");
}

// The ticket is not looked at: even STEAM_TICKET_NONE ends in the fatal error.
void SteamUserCancelAuthTicket(u32) {
    NotRunning("SteamUserCancelAuthTicket without SteamApiInit");
}

const char* SteamFriendsGetPersonaName() {
    NotRunning("SteamFriendsGetPersonaName without SteamApiInit");
}

u32 SteamUtilsGetAppId() {
    NotRunning("SteamUtilsGetAppId without SteamApiInit");
}

bool SteamUtilsIsSteamRunningOnSteamDeck() {
    NotRunning("SteamUtilsIsSteamRunningOnSteamDeck without SteamApiInit");
}

bool SteamUtilsIsSteamInBigPictureMode() {
    NotRunning("SteamUtilsIsSteamInBigPictureMode without SteamApiInit");
}

bool SteamUtilsShowFloatingGamepadTextInput(u32, i32, i32, i32, i32) {
    NotRunning("SteamUtilsShowFloatingGamepadTextInput without SteamApiInit");
}

bool SteamUtilsDismissFloatingGamepadTextInput() {
    NotRunning("SteamUtilsDismissFloatingGamepadTextInput without SteamApiInit");
}
