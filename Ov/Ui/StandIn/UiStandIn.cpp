// Stand-in for the UI shell until it is built: no window and no UI root, but
// the text engine gets its string files; the frame rate follows the request,
// the clamp and the "fps" option. In place of the pregame's automatic login,
// the start record's e-mail and password log in once the auth server is
// ready, and the result is logged.
#include "Ov/Ui/Ui.h"

#include <cstring>

#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Event/Event.h"
#include "Net/GameLib/NetGameClient.h"
#include "Ov/Main/Main.h"
#include "Ov/Param/Param.h"

namespace {

struct StartLogin {
    wchar email[MAIN_START_INFO_CHARS];
    wchar password[MAIN_START_INFO_CHARS];  // wiped once the login took it
    bool pending;
};
StartLogin s_login;

void Forget() {
    OsSecureZeroMemory(&s_login, sizeof(s_login));
}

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
            if (!s_login.pending)
                return;
            s_login.pending = false;
            NetGameClientPortalLogin(s_login.email, s_login.password, nullptr);
            OsSecureZeroMemory(s_login.password, sizeof(s_login.password));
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

u32 UiCreate(const MainCliStartInfo& info) {
    UiLanguageInitText();
    Forget();
    StrCopy(s_login.email, info.email, arrsize(s_login.email));
    StrCopy(s_login.password, info.password, arrsize(s_login.password));
    s_login.pending = s_login.email[0] && s_login.password[0];
    if (!s_login.pending)
        Forget();
    EventRegisterHandler(EVENT_POSTED, OnPosted, 0);
    return 1;
}

void UiStart() {}

void UiDestroy() {
    EventUnregisterHandler(EVENT_POSTED, OnPosted);
    Forget();
}

void UiSetFrameRateLimit(u32 rate) {
    if (!rate)
        rate = UI_FRAME_RATE_MAX;
    rate = rate < UI_FRAME_RATE_MIN ? UI_FRAME_RATE_MIN : rate > UI_FRAME_RATE_MAX ? UI_FRAME_RATE_MAX : rate;
    if (const u32 fps = ParamGetValue(PARAM_VALUE_FPS))
        rate = fps;
    EventSetFrameRate(rate);
}
