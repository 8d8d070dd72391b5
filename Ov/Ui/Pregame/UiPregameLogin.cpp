// The login of a start record without a login dialog (no game window, or a
// login screen that has none): the forwarded account name and password log
// in once the auth server is ready, the start record's password is wiped
// once handed on, and the result is logged.
#include <cstring>

#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Event/Event.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Ui/Pregame/UiPregame.h"

namespace {

// The forwarded login, whose password is wiped once the login took it.
PregameLoginForward s_forward;
bool s_started;
bool s_pending;

void OnLoginResult(const NetLoginEvent& event) {
    if (event.result != NET_SUCCESS) {
        if (event.portalError)
            LogMsg(LOG_ERROR, u"Login failed: result %u (portal error %u)", event.result, event.portalError);
        else
            LogMsg(LOG_ERROR, u"Login failed: result %u", event.result);
        return;
    }
    wchar name[NET_LOGIN_NAME_CHARS];
    StrCopy(name, event.loginName, arrsize(name));
    u32 characters = 0;
    CharacterInfo character;
    while (NetGameClientGetCharacter(characters, &character))
        ++characters;
    LogMsg(LOG_DEBUG, u"Logged in as %s, %u characters", name, characters);
}

// Net events come as posted records; a recording may hold any bytes.
void OnPosted(const EventInfo* info, const void* data) {
    EventPostHeader header;
    if (info->bytes < sizeof(header))
        return;
    std::memcpy(&header, data, sizeof(header));
    if (header.bytes > info->bytes - sizeof(header))
        return;
    const u32 bytes = header.bytes;
    const u8* payload = (const u8*)data + sizeof(header);
    switch (header.type) {
        case NET_EVENT_AUTH_READY:
            if (!s_pending)
                return;
            s_pending = false;
            NetGameClientPortalLogin(s_forward.accountName, s_forward.password, nullptr);
            OsSecureZeroMemory(s_forward.password, s_forward.passwordChars * sizeof(wchar));
            return;
        case NET_EVENT_LOGIN:
            if (bytes == sizeof(NetLoginEvent)) {
                NetLoginEvent event;
                std::memcpy(&event, payload, sizeof(event));
                OnLoginResult(event);
            }
            return;
        default:
            return;
    }
}

}  // namespace

void UiPregameLoginStart(const PregameLoginForward& forward) {
    ASSERT(forward.accountName && forward.password);
    UiPregameLoginStop();
    s_forward = forward;
    s_started = true;
    s_pending = forward.accountName[0] && forward.password[0];
    EventRegisterHandler(EVENT_POSTED, OnPosted, 0);
}

void UiPregameLoginStop() {
    if (!s_started)
        return;
    EventUnregisterHandler(EVENT_POSTED, OnPosted);
    s_forward = {};
    s_started = false;
    s_pending = false;
}

namespace {

// The game frame's start and end of the login without a window.
void OnNetEvent(u32 event, const void* data) {
    if (event == PREGAME_NET_LOGIN_START && data)
        UiPregameLoginStart(*(const PregameLoginForward*)data);
    else if (event == PREGAME_NET_LOGIN_STOP)
        UiPregameLoginStop();
}

}  // namespace

const UiScreenRow g_uiPregameScreenRow = {UI_SCREEN_VERSION, "Pregame", UiScreenCreateFrame<UiPregameProc>, nullptr,
                                          OnNetEvent, nullptr};
