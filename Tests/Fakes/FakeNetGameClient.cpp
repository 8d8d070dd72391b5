/*
 * Stands in for the game's network client with one static object, which getters answer from and
 * setters write to. Requests have no effect beyond being recorded: most become short text lines in
 * a list per topic, and some go to the shared FakeCalls list, where their order against other
 * fakes' calls can be checked. Replies do not arrive by themselves; a test sets the answers
 * beforehand or, for account preferences, delivers them through FakeNetGameClientSetUpAccount.
 */
#include "Fakes/FakeNetGameClient.h"

#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlStr.h"

FakeNetGameClient& FakeNetGameClientGet() {
    static FakeNetGameClient s_fake;
    return s_fake;
}

void NetGameClientSetAuthServer(const wchar* host) {
    ASSERT(host);
    FakeNetGameClientGet().authServer = host;
}

i32 NetGameClientGetAccountTerritory() {
    return FakeNetGameClientGet().accountTerritory;
}

int NetGameClientSendAccountPrefs(u32 bytes, const void* data) {
    ASSERTMSG(bytes <= NET_GAME_ACCOUNT_PREFS_MAX, "bytes <= sizeof(trans->m_authData)");
    ASSERT(data || !bytes);
    // Built from pointer and length, so zero bytes inside the data are kept and each send is an
    // entry of its own.
    FakeNetGameClientGet().accountPrefs.emplace_back((const char*)data, bytes);
    return FakeNetGameClientGet().sendAccountPrefsResult;
}

MsgConn* GcGameGetConn() {
    return FakeNetGameClientGet().gameConn;
}

// Both pointers are written without a check, so a caller must pass two valid ones even if it wants
// a single value.
void NetGameClientGetLatency(u32* latest, u32* average) {
    *latest = FakeNetGameClientGet().latencyLatest;
    *average = FakeNetGameClientGet().latencyAverage;
}

void NetGameClientSetFlushInterval(u32 intervalMs) {
    FakeNetGameClientGet().flushIntervals.push_back(intervalMs);
}

void NetGameClientFlush() {
    ++FakeNetGameClientGet().flushes;
}

void NetGameClientSetServerPort(u32 port) {
    FakeNetGameClientGet().serverPort = port;
}

// The file client is ignored. The call is logged whatever startupResult says, so a scripted
// failure still shows the attempt.
u32 NetGameClientStartup(FileClient*) {
    FakeCalls().push_back("NetGameClientStartup");
    return FakeNetGameClientGet().startupResult;
}

void NetGameClientShutdown() {
    FakeCalls().push_back("NetGameClientShutdown");
}

void NetGameClientSetAccountPrefsHandler(NetGameAccountPrefsHandler handler) {
    FakeNetGameClientGet().accountPrefsHandler = handler;
}

// Plays the server's part in delivering account preferences: it calls the registered handler
// directly, before returning. NetGameClientSetAccountPrefsHandler must have been given a handler
// first, or the assert fires.
void FakeNetGameClientSetUpAccount(const std::string& accountPrefs) {
    ASSERT(FakeNetGameClientGet().accountPrefsHandler);
    // Empty preferences reach the handler as size 0 with a null pointer, so the handler must not
    // read the data without looking at the size.
    FakeNetGameClientGet().accountPrefsHandler((u32)accountPrefs.size(),
                                              accountPrefs.empty() ? nullptr : accountPrefs.data());
}

void NetGameClientPortalLogin(const wchar* user, const wchar* password, const wchar* characterName) {
    // The password is noted only as present or not, and a null name becomes "-". User "bob" with a
    // password and no character gives "login bob password=yes -".
    FakeNetGameClientGet().portalCalls.push_back("login " + (user ? FakeNarrow(user) : std::string("-")) + " password=" +
                                                 (password ? "yes " : "no ") +
                                                 (characterName ? FakeNarrow(characterName) : std::string("-")));
}

void NetGameClientPortalSubmitOtp(const wchar* otp, bool allowThisAddress) {
    ASSERT(otp);
    FakeNetGameClientGet().portalCalls.push_back("otp " + FakeNarrow(otp) + " allow=" + (allowThisAddress ? "1" : "0"));
}

void NetGameClientPortalSelectAlias(const wchar* alias) {
    ASSERT(alias);
    FakeNetGameClientGet().portalCalls.push_back("alias " + FakeNarrow(alias));
}

void NetGameClientPortalGetAccounts(NetPortalAccounts* out) {
    ASSERT(out);
    // Static because the caller gets a pointer into this array, not a copy. The result holds until
    // the next call, which refills it, or until portalAccounts changes, since the entries point
    // into its strings.
    static std::vector<const wchar*> s_pointers;
    s_pointers.clear();
    for (const std::u16string& alias : FakeNetGameClientGet().portalAccounts)
        s_pointers.push_back(alias.c_str());
    *out = {s_pointers.data(), (u32)s_pointers.size()};
}

u32 NetGameClientGetLoginProvider() {
    return FakeNetGameClientGet().loginProvider;
}

u32 NetGameClientGetAccountType() {
    return FakeNetGameClientGet().accountType;
}

u64 NetGameClientGetAccessBits(u32 flag) {
    // The flag is used directly as the index into accessBits, so NET_ACCESS_EFFECTIVE is the last
    // valid one.
    ASSERT(flag <= NET_ACCESS_EFFECTIVE);
    return FakeNetGameClientGet().accessBits[flag];
}

u64 NetGameClientGetAccessBitsEx(u32 flag) {
    ASSERT(flag <= NET_ACCESS_EFFECTIVE);
    return FakeNetGameClientGet().accessBitsEx[flag];
}

i32 NetGameClientGetTerritory() {
    return FakeNetGameClientGet().territory;
}

void NetGameClientSetTerritory(i32 territory) {
    // The keep value is a request to leave the territory alone, so it must not overwrite the
    // stored one. The cast makes the signed argument comparable with the unsigned constant.
    if ((u32)territory != NET_PLAY_KEEP_TERRITORY)
        FakeNetGameClientGet().territory = territory;
}

u32 NetGameClientGetUpgradeCount(u32 upgradeId) {
    const auto& upgrades = FakeNetGameClientGet().upgrades;
    // Looked up with find rather than operator[], so asking for an unknown upgrade answers 0
    // without adding an entry to the script.
    const auto it = upgrades.find(upgradeId);
    return it == upgrades.end() ? 0 : it->second;
}

u32 NetGameClientGetCounter() {
    return FakeNetGameClientGet().counter;
}

void NetGameClientIncrementCounter() {
    ++FakeNetGameClientGet().counter;
}

// With a name it looks for the character so called; with null it takes the one at index
// currentCharacter. The output is cleared first, so no match, or an index past the list, leaves an
// empty record. The loop runs to the end, so of several characters with the same name the last one
// is returned.
void NetGameClientGetCharacterInfo(const wchar* name, CharacterInfo* out) {
    ASSERT(out);
    *out = {};
    const FakeNetGameClient& fake = FakeNetGameClientGet();
    for (u32 i = 0; i < fake.characters.size(); ++i) {
        const CharacterInfo& character = fake.characters[i];
        if (name ? !StrCmp(name, character.characterName, arrsize(character.characterName)) : i == fake.currentCharacter)
            *out = character;
    }
}

// An index past the end clears the output and answers false, so a caller can count up from 0 until
// it fails.
bool NetGameClientGetCharacter(u32 index, CharacterInfo* out) {
    ASSERT(out);
    const std::vector<CharacterInfo>& characters = FakeNetGameClientGet().characters;
    *out = index < characters.size() ? characters[index] : CharacterInfo{};
    return index < characters.size();
}

void NetGameClientGetLoginName(wchar* buffer, u32 chars) {
    ASSERTMSG(buffer, "buffer");
    // The buffer size goes along as the limit of the copy, so chars must be the real capacity of
    // buffer, in characters.
    StrCopy(buffer, FakeNetGameClientGet().loginName.c_str(), chars);
}

bool NetGameClientGetStoredMessage(const u8* key, NetStoredMessage* out) {
    ASSERTMSG(out, "info");
    for (const NetStoredMessage& message : FakeNetGameClientGet().storedMessages) {
        // Compares the whole stored key, so the caller's key must have at least that many bytes.
        // The first match wins, and without one the output is left untouched, so only the return
        // value tells whether it is filled.
        if (!std::memcmp(message.key, key, sizeof(message.key))) {
            *out = message;
            return true;
        }
    }
    return false;
}

// The load and its word are kept as a pair for NetGameClientGetServerLoad;
// NetGameClientSetServerValues ends up here too.
void NetGameClientSetServerLoad(float load, u32 word) {
    FakeNetGameClientGet().serverLoad = load;
    FakeNetGameClientGet().serverLoadWord = word;
}

i32 NetGameClientGetChatFilterStatus() {
    return FakeNetGameClientGet().chatFilterStatus;
}

void NetGameClientGetServerLoad(float* load, u32* word) {
    *load = FakeNetGameClientGet().serverLoad;
    *word = FakeNetGameClientGet().serverLoadWord;
}

bool NetGameClientAuthDataIsPending() {
    return FakeNetGameClientGet().authDataPending;
}

u32 NetGameClientAuthDataGet(u8* data) {
    ASSERTMSG(data, "data");
    // Callers have to ask NetGameClientAuthDataIsPending first: reading while the data is still
    // pending is a caller's error, not an empty answer.
    ASSERTMSG(!FakeNetGameClientGet().authDataPending, "s_authDataError != NET_PENDING");
    const std::string& authData = FakeNetGameClientGet().authData;
    ASSERT(authData.size() <= NET_AUTH_DATA_MAX);
    // Copies just the stored bytes, with no terminator, so the returned size is the only sign of
    // where the data ends. The caller's buffer should hold NET_AUTH_DATA_MAX bytes, the most the
    // assert lets through.
    std::memcpy(data, authData.data(), authData.size());
    return (u32)authData.size();
}

void NetGameClientCredentialRead() {
    FakeCalls().push_back("NetGameClientCredentialRead");
}

// Besides the call line, which carries no values, the user and password are stored for a test to
// compare; a later write replaces them.
void NetGameClientCredentialWrite(const wchar* user, const wchar* password) {
    FakeCalls().push_back("NetGameClientCredentialWrite");
    FakeNetGameClientGet().credentialUser = user;
    FakeNetGameClientGet().credentialPassword = password;
}

void NetGameClientCredentialDelete() {
    FakeCalls().push_back("NetGameClientCredentialDelete");
}

void NetGameClientSteamRequestTicket() {
    FakeCalls().push_back("NetGameClientSteamRequestTicket");
}

void NetGameClientSteamCancelTicket() {
    FakeCalls().push_back("NetGameClientSteamCancelTicket");
}

// Shares portalCalls with the portal logins, so a test sees the order of both kinds. No login name
// and no creation gives "steam - create=0".
void NetGameClientSteamLogin(bool allowCreate, const wchar* loginName) {
    FakeNetGameClientGet().portalCalls.push_back("steam " + (loginName ? FakeNarrow(loginName) : std::string("-")) +
                                                 " create=" + (allowCreate ? "1" : "0"));
}

void NetGameClientSteamLinkPrompt() {
    FakeCalls().push_back("NetGameClientSteamLinkPrompt");
}

bool NetGameClientIsLoggedIn() {
    return FakeNetGameClientGet().loggedIn;
}

void NetGameClientDistrictQuery(u32 first, u32 second, u32 third) {
    FakeNetGameClientGet().districtQueries.push_back({first, second, third});
}

void NetGameClientSetLanguage(u32 language) {
    FakeNetGameClientGet().languages.push_back(language);
}

// Recorded twice: playCalls gets the short form and roadCalls the full one, in order with
// connects, cancels and disconnects. The unnamed string and byte arguments appear in neither, so a
// test cannot check them here.
void NetGameClientPlay(u32 mode, u32 first, u32 second, u32 territory, const wchar*, const u8*, const u8*,
                       u32 extra) {
    FakeNetGameClientGet().playCalls.push_back("play " + std::to_string(mode) + " " + std::to_string(first));
    // Territory and extra are printed as signed, so 0xFFFFFFFF reads as -1: mode 2, first 5,
    // second 0, that territory and extra 0 give "play 2 5 0 -1 0".
    FakeNetGameClientGet().roadCalls.push_back("play " + std::to_string(mode) + " " + std::to_string(first) + " " +
                                               std::to_string(second) + " " + std::to_string((i32)territory) + " " +
                                               std::to_string((i32)extra));
}

void NetGameClientPlayDefault() {
    FakeNetGameClientGet().roadCalls.push_back("play default");
}

void NetGameClientGameConnect(u32 value, u32 mapId, const u8* address, u32 word1, u32 word2, u32 word3) {
    FakeNetGameClientGet().playCalls.push_back("connect " + std::to_string(value) + " " + std::to_string(mapId));
    // Only the first four bytes of the address are noted, as one number in the machine's byte
    // order; on a little-endian machine the bytes 2, 0, 1, 0 read as 2 + 65536 = 65538. A null
    // address gives 0, the same as four zero bytes.
    u32 first = 0;
    if (address)
        std::memcpy(&first, address, sizeof(first));
    FakeNetGameClientGet().roadCalls.push_back("connect " + std::to_string(value) + " " + std::to_string(mapId) +
                                               " address " + std::to_string(first) + " " + std::to_string(word1) +
                                               " " + std::to_string(word2) + " " + std::to_string((i32)word3));
}

void NetGameClientSetServerValues(u32 loadBits, u32 word) {
    float load;
    // The argument holds the bits of a float, not a number to convert: 0x3F800000 becomes 1.0. The
    // copy moves the bits without breaking the aliasing rules.
    std::memcpy(&load, &loadBits, sizeof(load));
    NetGameClientSetServerLoad(load, word);
}

void NetGameClientSetDistrict(i32 district) {
    FakeNetGameClientGet().roadCalls.push_back("district " + std::to_string(district));
}

void NetGameClientGetGuid(u8* guid) {
    ASSERTMSG(guid, "guid");
    // The stored guid's size sets the length, so the caller's buffer must be at least as large.
    std::memcpy(guid, FakeNetGameClientGet().guid, sizeof(FakeNetGameClientGet().guid));
}

// Answers 1 when a game connection is scripted and 0 otherwise. It leaves gameConn set, so
// GcGameGetConn goes on returning it until the test clears it.
u32 NetGameClientDisconnect(u32 reason) {
    FakeNetGameClientGet().roadCalls.push_back("disconnect " + std::to_string(reason));
    return FakeNetGameClientGet().gameConn ? 1 : 0;
}

void NetGameClientOnConnected() {
    FakeNetGameClientGet().roadCalls.push_back("connected");
}

void NetGameClientCharacterSelect(const wchar* name) {
    FakeNetGameClientGet().characterCalls.push_back("select " + FakeNarrow(name));
}

void NetGameClientCharacterDelete(const wchar* name) {
    FakeNetGameClientGet().characterCalls.push_back("delete " + FakeNarrow(name));
}

void NetGameClientShopGetPromotionBits() {
    FakeNetGameClientGet().characterCalls.push_back("promotion bits");
}

// Kept in two places: cancels for the types alone, and roadCalls for the place of the cancel among
// the plays and connects.
void NetGameClientCancel(u32 type) {
    FakeNetGameClientGet().cancels.push_back(type);
    FakeNetGameClientGet().roadCalls.push_back("cancel " + std::to_string(type));
}

bool GcPlatformIsSteamDeck() {
    return FakeNetGameClientGet().steamDeck;
}

void NetGameClientLogout() {
    ++FakeNetGameClientGet().logouts;
}

void NetGameClientAccountChangeName(const wchar* password, const wchar* newName) {
    // Both strings are required, but an empty password is allowed and shows up as "password=no".
    ASSERT(password && newName);
    FakeNetGameClientGet().accountCalls.push_back("change " + FakeNarrow(newName) + " password=" +
                                                  (*password ? "yes" : "no"));
}

void NetGameClientAccountResendEmail() {
    FakeNetGameClientGet().accountCalls.push_back("resend");
}

void NetGameClientAccountCreate(const wchar* email, const wchar* password) {
    ASSERT(email && password);
    // The password is noted by its length only: one of eight characters gives "password=8". An
    // empty one gives 0, while null is refused by the assert.
    FakeNetGameClientGet().accountCalls.push_back("create " + FakeNarrow(email) +
                                                  " password=" + std::to_string(StrLen(password)));
}

void NetGameClientAccountChangePassword(const wchar* oldPassword, const wchar* newPassword) {
    ASSERT(oldPassword && newPassword);
    FakeNetGameClientGet().accountCalls.push_back("password old=" + std::to_string(StrLen(oldPassword)) +
                                                  " new=" + std::to_string(StrLen(newPassword)));
}

void NetGameClientAccountResetPassword(const wchar* email) {
    ASSERT(email);
    FakeNetGameClientGet().accountCalls.push_back("reset " + FakeNarrow(email));
}

// The pointer leads into the scripted string itself, so it is good only until that entry is
// changed; a caller that keeps the text longer must copy it.
const wchar* NetGameClientPlatformString(u32 code) {
    ASSERT(code < NET_PLATFORM_STRINGS);
    return FakeNetGameClientGet().platformStrings[code].c_str();
}

void NetGameClientAcceptEula(u8 version) {
    FakeNetGameClientGet().eulasAccepted.push_back(version);
}

i32 NetGameClientGetServerTerritory() {
    return FakeNetGameClientGet().serverTerritory;
}

bool NetGameClientPlatformIsActive() {
    return FakeNetGameClientGet().platformActive;
}

bool NetGameClientPlatformNeedsLink() {
    return FakeNetGameClientGet().platformNeedsLink;
}

void NetGameClientFriendAdd(u32 type, const wchar* characterName, const wchar* friendName) {
    FakeNetGameClientGet().friendCalls.push_back("add " + std::to_string(type) + " " + FakeNarrow(characterName) +
                                                 " " + FakeNarrow(friendName));
}

void NetGameClientFriendUpdate(const u8* friendId, const wchar* friendName, u32 newState) {
    // Of the friend id only the first byte is noted, here and in the rename. Ids used in one test
    // should therefore differ in that byte, or their lines cannot be told apart.
    FakeNetGameClientGet().friendCalls.push_back("update " + std::to_string(friendId[0]) + " " +
                                                 FakeNarrow(friendName) + " " + std::to_string(newState));
}

void NetGameClientFriendRename(const u8* friendId, const wchar* name) {
    FakeNetGameClientGet().friendCalls.push_back("rename " + std::to_string(friendId[0]) + " " + FakeNarrow(name));
}

void NetGameClientSetPlayerStatus(u32 status) {
    FakeNetGameClientGet().friendCalls.push_back("status " + std::to_string(status));
}

// The text is stored as it came, not narrowed like the names in the other lists, so a test can
// compare its code units exactly.
void NetGameClientSendCodedText(const wchar* text) {
    FakeNetGameClientGet().codedTexts.push_back(text);
}

void NetGameClientCharacterRename(const wchar* oldName, const wchar* newName) {
    FakeNetGameClientGet().characterCalls.push_back("rename " + FakeNarrow(oldName) + " " + FakeNarrow(newName));
}

// Writes to the same list as the plain rename under a different first word, so a test can tell
// which of the two was requested.
void NetGameClientCharacterPaidRename(const wchar* oldName, const wchar* newName) {
    FakeNetGameClientGet().characterCalls.push_back("paid-rename " + FakeNarrow(oldName) + " " + FakeNarrow(newName));
}
