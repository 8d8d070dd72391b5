/*
 * Answers the Steam calls from one shared script object, which a test fills beforehand and reads
 * afterwards. Control flows back only when the test delivers a ticket or a keyboard dismissal: the
 * handler registered for that callback id is looked up and run at once, on the test's own stack. A
 * delivery is not counted as a call, and one with no handler registered does nothing.
 */
#include "Fakes/FakeSteam.h"

#include <cstring>

#include "Base/Os/OsErr.h"

namespace {

void Call(const char* name) {
    ++FakeSteamGet().calls[name];
}

// The handler and its argument are read before the call is made, so a handler may unregister
// itself while it runs.
void Deliver(u32 callback, const void* record) {
    auto& callbacks = FakeSteamGet().callbacks;
    const auto it = callbacks.find(callback);
    if (it != callbacks.end())
        it->second.first(callback, record, it->second.second);
}

}  // namespace

FakeSteam& FakeSteamGet() {
    static FakeSteam s_fake;
    return s_fake;
}

u32 FakeSteamCallCount() {
    u32 count = 0;
    for (const auto& call : FakeSteamGet().calls)
        count += call.second;
    return count;
}

void FakeSteamDeliverTicket(u32 ticket, u32 result, const std::vector<u8>& bytes) {
    ASSERT(bytes.size() <= STEAM_TICKET_BYTES_MAX);
    // Zeroed first, so data past the copied bytes reads as 0. The record lives in this stack
    // frame, so a handler must copy what it wants to keep.
    SteamWebTicketResponse response{};
    response.ticket = ticket;
    response.result = result;
    response.bytes = (u32)bytes.size();
    if (!bytes.empty())
        std::memcpy(response.data, bytes.data(), bytes.size());
    Deliver(STEAM_CALLBACK_WEB_TICKET, &response);
}

void FakeSteamDismissKeyboard() {
    Deliver(STEAM_CALLBACK_KEYBOARD_DISMISSED, nullptr);
}

bool SteamApiInit(const char* const* versions, u32 count) {
    Call("SteamApiInit");
    FakeSteam& fake = FakeSteamGet();
    fake.versions.assign(versions, versions + count);
    // Follows the scripted answer, so a failed init leaves running false even after an earlier
    // success.
    fake.running = fake.initResult;
    return fake.initResult;
}

void SteamApiShutdown() {
    Call("SteamApiShutdown");
    FakeSteamGet().running = false;
}

// Runs no handler itself; the test does that through the deliver functions.
void SteamApiRunCallbacks() {
    Call("SteamApiRunCallbacks");
}

void SteamApiRegisterCallback(u32 callback, SteamCallbackProc proc, void* arg) {
    Call("SteamApiRegisterCallback");
    // A second registration of the same id replaces the first.
    FakeSteamGet().callbacks[callback] = {proc, arg};
}

void SteamApiUnregisterCallback(u32 callback) {
    Call("SteamApiUnregisterCallback");
    FakeSteamGet().callbacks.erase(callback);
}

u64 SteamUserGetSteamId() {
    Call("SteamUserGetSteamId");
    return FakeSteamGet().steamId;
}

u32 SteamUserGetAuthTicketForWebApi(const char* identity) {
    Call("SteamUserGetAuthTicketForWebApi");
    FakeSteam& fake = FakeSteamGet();
    fake.identities.emplace_back(identity);
    // With nextTicket 1, two requests give 1 and 2. A 0 stays 0, so requests keep failing until
    // the script changes, though their identities are still recorded.
    const u32 ticket = fake.nextTicket;
    if (ticket)
        ++fake.nextTicket;
    return ticket;
}

void SteamUserCancelAuthTicket(u32 ticket) {
    Call("SteamUserCancelAuthTicket");
    FakeSteamGet().cancelled.push_back(ticket);
}

const char* SteamFriendsGetPersonaName() {
    Call("SteamFriendsGetPersonaName");
    return FakeSteamGet().persona.c_str();
}

u32 SteamUtilsGetAppId() {
    Call("SteamUtilsGetAppId");
    return FakeSteamGet().appId;
}

bool SteamUtilsIsSteamRunningOnSteamDeck() {
    Call("SteamUtilsIsSteamRunningOnSteamDeck");
    return FakeSteamGet().steamDeck;
}

bool SteamUtilsIsSteamInBigPictureMode() {
    Call("SteamUtilsIsSteamInBigPictureMode");
    return FakeSteamGet().bigPicture;
}

bool SteamUtilsShowFloatingGamepadTextInput(u32, i32 x, i32 y, i32 width, i32 height) {
    Call("SteamUtilsShowFloatingGamepadTextInput");
    FakeSteam& fake = FakeSteamGet();
    const i32 rect[4] = {x, y, width, height};
    std::memcpy(fake.keyboardRect, rect, sizeof(rect));
    return fake.keyboardShown;
}

bool SteamUtilsDismissFloatingGamepadTextInput() {
    Call("SteamUtilsDismissFloatingGamepadTextInput");
    return true;
}
