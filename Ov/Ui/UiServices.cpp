// Small services of the UI that many windows call: the frame-rate limiter,
// the UI state, web pages, territory names and skill icons.
#include "Ov/Ui/UiServices.h"

#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Base/Services/SvcUrl.h"
#include "Engine/Event/Event.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Sound/Sound.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Download.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "UiLocal.h"

namespace {

// Stands in when no device exists yet or the device reports a refresh of 0, so the refresh used
// for the caps below is never zero.
constexpr u32 REFRESH_DEFAULT = 60;
constexpr u32 URL_CHARS = 256;
// Interface sounds: 2-D, once; the "always" kind plays also while the game
// is not in front.
constexpr u32 SND_PLAY_UI = 8258;
constexpr u32 SND_PLAY_UI_ALWAYS = 8290;

// FpsLimit: 1 and 2 cap at 30 and 60, 3 at the display's refresh.
enum : i32 { FPS_LIMIT_30 = 1, FPS_LIMIT_60 = 2, FPS_LIMIT_REFRESH = 3 };

// The accounts of these home territories see the skills' alternate icons.
bool SeesAlternateIcons(i32 accountTerritory) {
    return accountTerritory == 5 || accountTerritory == 6;
}

}  // namespace

// The order of the steps decides the result: the caps of the preference, the clamp, vertical sync,
// then the option. With rate 0 and FpsLimit 2 the rate goes 400, then 60; on a 60 Hz display with
// vertical sync it ends as 0, while at 144 Hz it stays 60.
u32 UiComputeFrameRate(u32 rate) {
    if (!rate)
        rate = UI_FRAME_RATE_MAX;
    const bool device = GrDeviceIsCreated() != 0;
    const u32 reported = device ? GrDeviceGetMetric(GR_METRIC_DESKTOP_REFRESH) : 0;
    const u32 refresh = reported ? reported : REFRESH_DEFAULT;
    // A cap can only lower the rate: 25 stays 25 under the cap of 30. Other preference values cap
    // nothing.
    switch (PrefGetEnum(PREF_ENUM_FPS_LIMIT)) {
        case FPS_LIMIT_30: rate = rate < 30 ? rate : 30; break;
        case FPS_LIMIT_60: rate = rate < 60 ? rate : 60; break;
        case FPS_LIMIT_REFRESH: rate = rate < refresh ? rate : refresh; break;
        default: break;
    }
    if (!rate || rate > UI_FRAME_RATE_MAX)
        rate = UI_FRAME_RATE_MAX;
    if (rate < UI_FRAME_RATE_MIN)
        rate = UI_FRAME_RATE_MIN;
    // With vertical sync the display paces the frames.
    if (device && rate >= refresh && GrDeviceGetMetric(GR_METRIC_VSYNC))
        rate = 0;
    // Read last, so a nonzero option replaces even the 0 of vertical sync and is not clamped: 1000
    // is returned as 1000.
    if (const u32 fps = ParamGetValue(PARAM_VALUE_FPS))
        rate = fps;
    return rate;
}

void UiSetFrameRate(u32 rate) {
    EventSetFrameRate(UiComputeFrameRate(rate));
}

void UiPlaySound(u32 soundFileId, bool always) {
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(soundFileId, name);
    SndPlay(name, always ? SND_PLAY_UI_ALWAYS : SND_PLAY_UI);
}

// The broadcast writes its answer through the pointer; the preset value survives when nothing
// answers.
i32 UiGetState() {
    i32 state = UI_STATE_NONE;
    FrameBroadcastMessage(UI_MSG_GET_STATE, nullptr, &state);
    return state;
}

// The bounds are exclusive at both ends, and an id whose address comes out empty also asserts.
void UiOpenUrl(u32 urlId) {
    ASSERTMSG(urlId > URL_ID_NONE && urlId < URL_IDS, "urlId > URL_ID_NONE && urlId < URL_IDS");
    char url[URL_CHARS];
    UrlGet(urlId, URL_CHARS, url);
    ASSERTMSG(url[0], "url[0]");
    FrameBroadcastMessage(UI_MSG_OPEN_URL, url, nullptr);
}

void UiOpenUrlStringA(const char* url) {
    ASSERTMSG(url && url[0], "url && url[0]");
    FrameBroadcastMessage(UI_MSG_OPEN_URL, url, nullptr);
}

// The message carries narrow text, so the wide address is converted first. The array owns that
// text and frees it on return, so the pointer must not be used after the broadcast.
void UiOpenUrlString(const wchar* url) {
    ASSERTMSG(url && url[0], "url && url[0]");
    const u32 bytes = StrUtf8Bytes(url);
    TGrowArray<char> utf8;
    utf8.SetCount(bytes);
    StrToUtf8(utf8.Ptr(), url, bytes);
    FrameBroadcastMessage(UI_MSG_OPEN_URL, utf8.Ptr(), nullptr);
}

// StrCmpI gives 0 for equal text, hence the negations; a null address yields false.
bool UiIsWebUrl(const wchar* url) {
    return url && (!StrCmpI(url, u"http://", 7) || !StrCmpI(url, u"https://", 8));
}

bool UiOpenUrlStringAsk(const wchar* url) {
    // A scheme with nothing after it is no address either.
    if (!UiIsWebUrl(url) || !url[url[4] == u':' ? 7 : 8]) {
        LogMsg(LOG_ERROR, u"Ui: address not opened, only http and https addresses are: '%s'", url ? url : u"");
        return false;
    }
    const u32 bytes = StrUtf8Bytes(url);
    TGrowArray<char> utf8;
    utf8.SetCount(bytes);
    StrToUtf8(utf8.Ptr(), url, bytes);
    FrameBroadcastMessage(UI_MSG_OPEN_URL_ASK, utf8.Ptr(), nullptr);
    return true;
}

bool UiIsWikiUrl(const char* url) {
    return url && std::strstr(url, "wiki.") != nullptr;
}

// Territories 5 and 6 share one name, and -1 falls to the default like other unlisted values.
u32 UiGetTerritoryTextId(i32 territory) {
    switch (territory) {
        case 0: return 2576;
        case 1: return 2580;
        case 2: return 2578;
        case 3: return 2581;
        case 4: return 2579;
        case 5:
        case 6: return 2577;
        case -2: return 2575;
        default: return CONST_TEXT_ID_NONE;
    }
}

// Later choices overwrite earlier ones: the high-definition icon wins over the alternate, and the
// alternate over the plain one.
u32 UiGetSkillIconFileId(u32 skillId, bool allowHd) {
    // Skill ids come from the servers and from saved templates.
    const SkillData* skill = ConstSkillGet(skillId);
    if (!skill) {
        LogMsgA(LOG_ERROR, "Ui: no icon for skill %u, which is not in the skill table", skillId);
        return 0;
    }
    u32 fileId = skill->iconFileId;
    if (skill->iconAltFileId && SeesAlternateIcons(NetGameClientGetAccountTerritory()))
        fileId = skill->iconAltFileId;
    if (allowHd && skill->iconHdFileId && AccountFeatureIsEnabled(CLIENT_FEATURE_HD_UI) &&
        PrefGetFlag(PREF_FLAG_HD_UI))
        fileId = skill->iconHdFileId;
    return fileId;
}
