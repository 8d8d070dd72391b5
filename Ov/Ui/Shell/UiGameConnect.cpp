// The game frame's map connection: the request it builds for entering the
// world, and how it hands a request to the mission client.
#include <cstring>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameInput.h"
#include "Net/GameLib/GmRules.h"
#include "Ov/Friend/Friend.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Ui/CharSummary/UiChSummary.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "UiGameLocal.h"
#include "Ov/Ui/UiServices.h"

namespace {

// The highest map id that is a map.
constexpr u32 MAP_ID_LAST = 879;
// Map types: a map that no character enters from the selection, and the
// types whose connection takes the second connect kind.
constexpr u32 MAP_TYPE_NOT_ENTERABLE = 21;
constexpr u32 CONNECT_KIND_SECOND_TYPES[] = {2, 14, 18};
constexpr i32 TERRITORY_LAST = TERRITORIES - 1;
constexpr i32 DISTRICT_LANGUAGE_LAST = 10;
constexpr u32 WAIT_STYLES = 0;

// The request last handed to UiGameSendConnect, kept so that the retry box can send it again
// through UiGameGetPendingConnect.
MissionConnectRequest s_pending = MissionConnectRequestInitNone();

// Gives 1 for map types 2, 14 and 18 and 0 for others; UiGameSendConnect passes the result to
// MissionCliGetMapConnectKind on a fresh connection.
u32 ConnectKindFlag(u32 mapId) {
    const u32 type = MissionCliGetMapType(mapId);
    for (u32 second : CONNECT_KIND_SECOND_TYPES) {
        if (type == second)
            return 1;
    }
    return 0;
}

// A district language the territory offers; others become the one it maps to.
i32 ValidLanguage(i32 territory, i32 language) {
    return (i32)GmDistrictLanguageValidate((u32)territory, (u32)language);
}

// The request for a character's summary: its last server, else its last map
// in the district it prefers.
MissionConnectRequest FromSummary(const UiChSummary& summary) {
    // The stored id is copied into four words, the form that UiIsZeroKey and the by-key request
    // take. A key that is not zero wins over the summary's map.
    u32 key[4];
    std::memcpy(key, summary.placeId, sizeof(key));
    if (!UiIsZeroKey(key))
        return MissionConnectRequestInitByKey(key);
    // A summary's map is outside data: no map there means the first map.
    if (summary.map > MAP_ID_LAST)
        return MissionConnectRequestInitMap(0);
    // The district is asked for only if the account's territory is compatible with it. Otherwise
    // the request names the map alone and leaves territory and language at their "any" values.
    i32 territory = 0, language = 0;
    UiGetPreferredDistrict(summary.map, &territory, &language);
    if (GmTerritoryIsCompatible(NetGameClientGetAccountTerritory(), territory))
        return MissionConnectRequestInitDistrict(summary.map, 0, language, territory);
    return MissionConnectRequestInitMap(summary.map);
}

}  // namespace

// The base of the other builders: each starts from these neutral values and sets just its own
// fields, so a field added to the request needs its default here.
MissionConnectRequest MissionConnectRequestInitNone() {
    return {{0, 0, 0, 0}, 0, MISSION_CONNECT_LANGUAGE_ANY, MISSION_CONNECT_MAP_NONE, MISSION_CONNECT_TERRITORY_ANY,
            MISSION_CONNECT_NOTHING};
}

MissionConnectRequest MissionConnectRequestInitByKey(const u32 key[4]) {
    MissionConnectRequest request = MissionConnectRequestInitNone();
    std::memcpy(request.serverKey, key, sizeof(request.serverKey));
    request.kind = MISSION_CONNECT_BY_KEY;
    return request;
}

// Leaves district 0 and any territory and language; MissionConnectRequestInitDistrict narrows the
// same kind, so both take the MISSION_CONNECT_TO_MAP path.
MissionConnectRequest MissionConnectRequestInitMap(u32 mapId) {
    MissionConnectRequest request = MissionConnectRequestInitNone();
    request.mapId = mapId;
    request.kind = MISSION_CONNECT_TO_MAP;
    return request;
}

MissionConnectRequest MissionConnectRequestInitDistrict(u32 mapId, u32 district, i32 language, i32 territory) {
    MissionConnectRequest request = MissionConnectRequestInitMap(mapId);
    request.district = district;
    request.language = language;
    request.territory = territory;
    return request;
}

// The OR of the four words is zero only if each of them is, so one set bit anywhere makes it a
// key.
bool UiIsZeroKey(const u32 key[4]) {
    return !(key[0] | key[1] | key[2] | key[3]);
}

// Settles the territory first, because whether a language is valid depends on it. Both results are
// written at the end, and neither pointer may be null.
void UiGetPreferredDistrict(u32 mapId, i32* territory, i32* language) {
    ASSERTMSG(mapId != MISSION_CONNECT_MAP_NONE, "MISSIONS != mission");
    ASSERTMSG(territory && language, "territory && language");
    // Stored as words; a stored -2 (international) stays -2.
    i32 t = (i32)PrefGetValue(PREF_VALUE_DISTRICT_LANGUAGE_B);
    // The compares are signed and test the upper bound alone, so negative values pass. A value too
    // high falls back to the client's territory, then to the account's.
    if (t > TERRITORY_LAST)
        t = NetGameClientGetTerritory();
    if (t > TERRITORY_LAST)
        t = NetGameClientGetAccountTerritory();
    i32 l = (i32)PrefGetValue(PREF_VALUE_DISTRICT_LANGUAGE_A);
    // A language stands only if validation returns it unchanged. A stored 11 is above 10, so the
    // client's own language is tried; if that is 2 and the territory maps 2 to 0, the result is 0.
    if (l > DISTRICT_LANGUAGE_LAST || ValidLanguage(t, l) != l) {
        l = (i32)MissionCliGetDistrictLanguage();
        if (l > DISTRICT_LANGUAGE_LAST || ValidLanguage(t, l) != l)
            l = ValidLanguage(t, l);
    }
    // An international map overrides the stored territory when the account may use it. The
    // language was checked against the old territory, so it is validated again.
    if (MissionCliGetMapType(mapId) == UI_GAME_MAP_TYPE_INTERNATIONAL &&
        GmTerritoryIsCompatible(NetGameClientGetAccountTerritory(), TERRITORY_INTERNATIONAL)) {
        t = TERRITORY_INTERNATIONAL;
        l = ValidLanguage(t, l);
    }
    *territory = t;
    *language = l;
}

const MissionConnectRequest& UiGameGetPendingConnect() {
    return s_pending;
}

// Picks the target in a fixed order: the caller's map, a nonzero server key, the first map if the
// reset flag is set, the summary, and last the first map. The choice then goes to
// UiGameSendConnect.
void UiGameConnect(FrameId game, u32 mapId, const u32* serverKey, u32 friendStatus, const u8* summaryBytes,
                   u32 summaryCount) {
    const u32 session[2] = {1, 0};
    FrameBroadcastMessage(UI_MSG_GAME_SESSION, session, nullptr);
    FriendSetMyStatus(friendStatus == UI_FRIEND_STATUS_OVERRIDE ? FRIEND_STATUS_ONLINE : friendStatus);

    UiChSummary summary;
    // Missing or empty bytes skip the decoding, and a failed decoding counts as no summary, so
    // FromSummary never reads an undecoded one.
    const bool haveSummary = summaryBytes && summaryCount && summary.Decode(summaryCount, summaryBytes, nullptr);
    MissionConnectRequest request;
    if (mapId != MISSION_CONNECT_MAP_NONE)
        request = MissionConnectRequestInitMap(mapId);
    else if (serverKey && !UiIsZeroKey(serverKey))
        request = MissionConnectRequestInitByKey(serverKey);
    else if (ParamGetFlag(PARAM_FLAG_RESETMAP))
        request = MissionConnectRequestInitMap(0);
    else if (haveSummary)
        request = FromSummary(summary);
    else
        request = MissionConnectRequestInitMap(0);
    // Requests with a district are of this kind too and lose it when they fall back. Map 880, for
    // instance, is past 879 and becomes map 0; by-key requests carry no map and are left alone.
    if (request.kind == MISSION_CONNECT_TO_MAP &&
        (request.mapId > MAP_ID_LAST || MissionCliGetMapType(request.mapId) == MAP_TYPE_NOT_ENTERABLE))
        request = MissionConnectRequestInitMap(0);
    UiGameSendConnect(game, request, 0);
}

// Without a connection, or as an observer, this opens a new connection behind a wait box;
// otherwise it travels over the existing one. travelFlag matters only for travel.
void UiGameSendConnect(FrameId game, const MissionConnectRequest& request, u32 travelFlag) {
    // A press on the pregame must not outlive the screens the connection takes away.
    if (FrameGetChild(game, UI_GAME_CHILD_PREGAME))
        FrameReleaseMouseCapture();
    // The retry box passes s_pending itself as the request, so s_pending must not be changed to
    // anything else before the request has been read below.
    s_pending = request;
    if (!MissionCliIsConnected() || MissionCliIsObserver()) {
        // An old box goes first so that one child holds this code. Its destruction notice makes
        // OnWaitNotify enable the screens, which is why they are disabled after this step.
        if (const FrameId old = FrameGetChild(game, UI_GAME_CHILD_WAIT_CONNECT))
            FrameDestroy(old);
        FrameCreate(game, WAIT_STYLES, UI_GAME_CHILD_WAIT_CONNECT, DlgNetCancelProc, nullptr, nullptr);
        UiGameEnableScreens(game, false);
        switch (request.kind) {
            case MISSION_CONNECT_TO_MAP:
                MissionCliConnectToMap(MissionCliGetMapConnectKind(request.mapId, ConnectKindFlag(request.mapId)),
                                       request.mapId, request.territory, request.district, request.language);
                break;
            case MISSION_CONNECT_BY_KEY:
                MissionCliConnectByKey(request.serverKey);
                break;
            case MISSION_CONNECT_OBSERVE:
                MissionCliConnectToObserve();
                break;
            default:
                break;
        }
        return;
    }
    switch (request.kind) {
        case MISSION_CONNECT_BY_KEY:
            MissionCliTravelByKey(request.serverKey, travelFlag);
            break;
        case MISSION_CONNECT_TO_MAP:
            MissionCliTravelToMap(request.mapId, request.territory, request.district, request.language, travelFlag);
            break;
        case MISSION_CONNECT_OBSERVE:
            MissionCliTravelToObserve(travelFlag);
            break;
        default:
            break;
    }
}
