// Stand-in for the pregame's automatic login until the UI states are built:
// the start record's e-mail and password log in once the auth server is
// ready, the record's password is wiped once handed on, and the result is
// logged. It runs with or without a game window.
#include <cstring>

#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Event/Event.h"
#include "Net/GameLib/NetGameClient.h"
#include "Ov/Main/Main.h"
#include "Ov/Ui/Ui.h"

namespace {

// The start record, whose password is wiped once the login took it.
MainCliStartInfo* s_record;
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
            NetGameClientPortalLogin(s_record->email, s_record->password, nullptr);
            OsSecureZeroMemory(s_record->password, sizeof(s_record->password));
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

void UiGameAutoLoginStart(MainCliStartInfo* record) {
    ASSERT(record);
    UiGameAutoLoginStop();
    s_record = record;
    s_pending = record->email[0] && record->password[0];
    EventRegisterHandler(EVENT_POSTED, OnPosted, 0);
}

void UiGameAutoLoginStop() {
    if (!s_record)
        return;
    EventUnregisterHandler(EVENT_POSTED, OnPosted);
    s_record = nullptr;
    s_pending = false;
}
