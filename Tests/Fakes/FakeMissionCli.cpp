/*
 * Stands in for the mission client with one script object that tests fill in and read back.
 * Getters return its fields or look up its maps, with a fixed answer for keys that are not there.
 * Requests such as connecting, travelling or creating a character change no connection state; they
 * go as lines of text into the shared FakeCalls() list, where their order against other fakes'
 * calls shows. Plain notifications are counted or appended to lists in the script instead.
 */
#include "Fakes/FakeMissionCli.h"

#include "Base/Os/OsErr.h"
#include "Fakes/FakeCalls.h"
#include "Ov/Mission/MissionMsgTable.h"

#include <cstdio>
#include <cstring>

FakeMissionCli& FakeMissionCliGet() {
    static FakeMissionCli s_mission;
    return s_mission;
}

u32 MissionCliConfigGet(const wchar* name, u32 defaultValue) {
    const auto& config = FakeMissionCliGet().config;
    const auto it = config.find(name);
    // find, not operator[], so that asking for a name does not add it to the script.
    return it == config.end() ? defaultValue : it->second;
}

bool MissionCliConfigIsSet(const wchar* name, u32 defaultValue) {
    return MissionCliConfigGet(name, defaultValue) != 0;
}

bool MissionCliHasPrivilege() {
    return FakeMissionCliGet().privileged;
}

bool MissionCliIsGameMaster() {
    return FakeMissionCliGet().gameMaster;
}

void MissionCliSetLanguage(u32 language) {
    // Appended rather than overwritten, so repeated and out-of-order settings stay visible to the
    // test.
    FakeMissionCliGet().languages.push_back(language);
}

void MissionCliSetAudioLanguage(u32 language) {
    FakeMissionCliGet().audioLanguages.push_back(language);
}

u32 MissionCliGetMapConnectKind(u32 mapId, u32) {
    const auto& kinds = FakeMissionCliGet().connectKinds;
    const auto it = kinds.find(mapId);
    return it == kinds.end() ? 17 : it->second;
}

void MissionCliGetServerAddress(u32 address[6]) {
    // 24 bytes are the six u32 of address; MissionCliGetCurrentServerAddress hands out the same
    // bytes as a byte array.
    std::memcpy(address, FakeMissionCliGet().serverAddress, 24);
}

void MissionCliGetCurrentServerAddress(u8 address[24]) {
    std::memcpy(address, FakeMissionCliGet().serverAddress, 24);
}

bool MissionCliIsObserver() {
    return FakeMissionCliGet().observer;
}

void MissionCliOnLeave() {
    ++FakeMissionCliGet().leaves;
}

void MissionCliResetChapterMasks() {
    ++FakeMissionCliGet().chapterMaskResets;
}

bool MissionCliGetObserveFlag() {
    return FakeMissionCliGet().observeFlag;
}

u32 MissionCliGetPveChapterMask() {
    return FakeMissionCliGet().pveChapterMask;
}

u32 MissionCliGetPvpChapterMask() {
    return FakeMissionCliGet().pvpChapterMask;
}

namespace {

// The prefix tells these lines from those that other fakes add to the same list. Tests compare the
// text, so a changed wording breaks their expectations.
void Call(const std::string& text) {
    FakeCalls().push_back("mission " + text);
}

std::string Key(const u32* key) {
    return std::to_string(key[0]) + "." + std::to_string(key[1]) + "." + std::to_string(key[2]) + "." +
           std::to_string(key[3]);
}

}  // namespace

void MissionCliGameInit() {
    Call("init");
}
void MissionCliGameShutdown() {
    Call("shutdown");
}
void MissionCliSetAccountName(const wchar* name) {
    // A std::u16string must not be assigned a null pointer, so a null name is stored as an empty
    // one.
    FakeMissionCliGet().accountName = name ? name : u"";
    Call("account " + FakeNarrow(name));
}
const wchar* MissionCliGetAccountName() {
    // Points into the script's string: setting the name again or resetting the script can
    // invalidate it.
    return FakeMissionCliGet().accountName.c_str();
}
void MissionCliSetCharacterName(const wchar* name) {
    FakeMissionCliGet().charName = name ? name : u"";
    Call("character " + FakeNarrow(name));
}
const wchar* MissionCliGetPlayerCharName() {
    return FakeMissionCliGet().charName.c_str();
}
u32 MissionCliGetPlayerId() {
    return FakeMissionCliGet().playerId;
}
u32 MissionCliGetTeamCount() {
    return FakeMissionCliGet().teamCount;
}
bool MissionCliIsConnected() {
    return FakeMissionCliGet().connected;
}
bool MissionCliIsTravelPending() {
    return FakeMissionCliGet().travelPending;
}
u32 MissionCliGetObserveMapId() {
    return FakeMissionCliGet().observeMapId;
}
u32 MissionCliGetMapType(u32 mapId) {
    const auto& types = FakeMissionCliGet().mapTypes;
    const auto it = types.find(mapId);
    return it == types.end() ? 0 : it->second;
}
void MissionCliConnectToMap(u32 connectKind, u32 mapId, i32 territory, u32 district, i32 language) {
    // The text puts the map before the kind, unlike the parameters: kind 17, map 880, territory 1,
    // district 2, language 0 gives "mission connect map 880 kind 17 territory 1 district 2
    // language 0".
    Call("connect map " + std::to_string(mapId) + " kind " + std::to_string(connectKind) + " territory " +
         std::to_string(territory) + " district " + std::to_string(district) + " language " +
         std::to_string(language));
}
void MissionCliConnectByKey(const u32* key) {
    Call("connect key " + Key(key));
}
void MissionCliConnectToObserve() {
    Call("connect observe");
}
void MissionCliTravelToMap(u32 mapId, i32 territory, u32 district, i32 language, u32 travelFlag) {
    Call("travel map " + std::to_string(mapId) + " territory " + std::to_string(territory) + " district " +
         std::to_string(district) + " language " + std::to_string(language) + " flag " + std::to_string(travelFlag));
}
void MissionCliTravelByKey(const u32* key, u32 travelFlag) {
    Call("travel key " + Key(key) + " flag " + std::to_string(travelFlag));
}
void MissionCliTravelToObserve(u32 travelFlag) {
    Call("travel observe flag " + std::to_string(travelFlag));
}
void MissionCliCancelConnect() {
    Call("cancel");
}
void MissionCliRetryConnect() {
    Call("retry");
}
bool MissionCliCanReconnect(const u8*) {
    return FakeMissionCliGet().canReconnect;
}
void MissionCliClearReconnect() {
    // From here MissionCliCanReconnect answers false until the test sets the flag again.
    FakeMissionCliGet().canReconnect = false;
    Call("clear reconnect");
}
u32 MissionCliReconnect() {
    Call("reconnect");
    // The result is the scripted one whatever canReconnect says, and connected stays as the test
    // left it.
    return FakeMissionCliGet().reconnectResult;
}
void MissionCliRequestCharCreate(u32 choice) {
    Call("prepare creation " + std::to_string(choice));
}
void MissionCliCreateCharacter(const wchar* name, const u32 appearance[2], u32 modeBits) {
    // The longest text is 33 characters (ten for the hex word, ten for each of the two decimals,
    // three spaces), so 64 leaves room. Appearance {0x1F, 2} with modeBits 1 gives " 0x0000001F 2
    // 1".
    char words[64];
    std::snprintf(words, sizeof(words), " 0x%08X %u %u", appearance[0], appearance[1], modeBits);
    Call("create character " + FakeNarrow(name) + words);
}
u32 MissionCliGetDistrictLanguage() {
    return FakeMissionCliGet().districtLanguage;
}
i32 MissionCliGetDistrictNumber() {
    return FakeMissionCliGet().districtNumber;
}
u32 MissionCliGetMap() {
    // This is the kind of map, the value that MissionCliFindTeamMember checks, and not the map's
    // id; MissionCliGetMapId returns that.
    return FakeMissionCliGet().mapKind;
}
u32 MissionCliGetMapId() {
    return FakeMissionCliGet().map;
}
u32 MissionCliGetMapKind() {
    return FakeMissionCliGet().mapKind;
}
bool MissionCliIsCampaign5() {
    return FakeMissionCliGet().campaign5;
}

u32 MissionCliGetMapRegion() {
    return FakeMissionCliGet().mapRegion;
}

u32 MissionCliGetMapFlags() {
    return FakeMissionCliGet().mapFlags;
}

bool MissionCliIsMapCampaign5() {
    return FakeMissionCliGet().mapCampaign5;
}

bool MissionCliValidateTeam(u32 teamToken) {
    // Shares the teams map with MissionCliFindTeamMember, so a team with an empty entry list is
    // still valid.
    return FakeMissionCliGet().teams.count(teamToken) != 0;
}

u32 MissionCliGetTeamColor(u32 partyId) {
    const auto& colors = FakeMissionCliGet().teamColors;
    const auto found = colors.find(partyId);
    return found == colors.end() ? 0 : found->second;
}

const u32* MissionCliGetTeamGuild(u32 partyId) {
    const auto& guilds = FakeMissionCliGet().teamGuilds;
    const auto found = guilds.find(partyId);
    // Points into the map's own array, so it holds only while that entry stays in the script.
    return found == guilds.end() ? nullptr : found->second.data();
}

u32 MissionCliFindTeamMember(u32 ownerAgent, u32 index) {
    // The script starts on an outpost, so a test must set mapKind to MISSION_MAP_GAME before team
    // members are looked up.
    ASSERTMSG(FakeMissionCliGet().mapKind == MISSION_MAP_GAME, "context->map == MISSION_MAP_GAME");
    const auto found = FakeMissionCliGet().teams.find(ownerAgent);
    // An unknown owner and an index past the end both give 0. With teams {7: {100, 101}}, index 1
    // of owner 7 is 101 and index 2 is 0.
    if (found == FakeMissionCliGet().teams.end() || index >= found->second.size())
        return 0;
    return found->second[index];
}
u64 MissionCliGetServerTime() {
    return FakeMissionCliGet().serverTime;
}

const MissionTourn* MissionCliTournGet(u32 tournamentId) {
    const auto found = FakeMissionCliGet().tourns.find(tournamentId);
    // The object belongs to the test, which must keep it alive as long as callers may use the
    // pointer.
    return found == FakeMissionCliGet().tourns.end() ? nullptr : found->second;
}

bool MissionCliTournHasEntry(u32 tournamentId) {
    for (u32 id : FakeMissionCliGet().tournEntries)
        if (id == tournamentId)
            return true;
    return false;
}

void MissionCliTournUpdateNotice() {
    ++FakeMissionCliGet().tournNoticeUpdates;
}

// The server's mission messages are taken and dropped.
constinit const std::array<MsgHandler, MISSION_MSG_RECV_SPAN> g_missionMsgHandlers =
    MsgHandlersNotHandled<MISSION_MSG_RECV_SPAN>();

void MissionCliStaticInit() {}

// The callbacks given to these three setters are not kept, so this fake never calls them.
void MissionCliSetClientResets(void (*)(), void (*)()) {}
void MissionCliSetGuildCalls(void (*)(), u32 (*)()) {}
void MissionCliSetPartyCalls(const MissionPartyCalls&) {}

void MissionCliSetCharacterId(const u8 id[MISSION_CHAR_ID_BYTES]) {
    // characterId has 16 bytes, so MISSION_CHAR_ID_BYTES must not exceed that.
    std::memcpy(FakeMissionCliGet().characterId, id, MISSION_CHAR_ID_BYTES);
}

const u8* MissionCliGetCharacterId() {
    return FakeMissionCliGet().characterId;
}
