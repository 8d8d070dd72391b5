// Scriptable fake of the game network client (Ov/Net/Cli/NetGameClient.h):
// records the auth server, the server port and the account preference blobs
// sent; the game connection, the latency and the account state are scripted;
// its start fails when asked to; start and shutdown, the credential and the
// Steam requests go to FakeCalls, and so does a character's selection ("net
// select <name>"). The portal login's calls are recorded (the
// password only as whether one was given) and its game accounts scripted.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Fakes/FakeCalls.h"
#include "Ov/Net/Cli/NetGameClient.h"

struct FakeNetGameClient {
    std::u16string authServer;
    i32 accountTerritory = 0;
    int sendAccountPrefsResult = 1;
    std::vector<std::string> accountPrefs;  // every blob handed over, sent or refused
    u32 startupResult = 1;
    u32 serverPort = 0;  // 0 until set
    std::vector<u32> flushIntervals;  // NetGameClientSetFlushInterval arguments
    u32 flushes = 0;
    NetGameAccountPrefsHandler accountPrefsHandler = nullptr;
    MsgConn* gameConn = nullptr;
    u32 latencyLatest = 0;
    u32 latencyAverage = 0;
    // "login <user> password=yes|no <character name>|-", "otp <otp> allow=0|1", "alias <alias>",
    // "steam <login name>|- create=0|1"
    std::vector<std::string> portalCalls;
    std::vector<std::u16string> portalAccounts;  // NetGameClientPortalGetAccounts's answer

    // The account state.
    u32 loginProvider = NET_LOGIN_PROVIDER_NONE;
    u32 accountType = 0;
    bool steamDeck = false;  // GcPlatformIsSteamDeck
    u64 accessBits[2] = {};    // by flag: received, effective
    u64 accessBitsEx[2] = {};
    i32 territory = 0;
    std::map<u32, u32> upgrades;  // id -> count
    u32 counter = 0;
    std::u16string loginName;
    std::vector<CharacterInfo> characters;
    u32 currentCharacter = 0;  // the index NetGameClientGetCharacterInfo(null) answers
    std::vector<NetStoredMessage> storedMessages;
    float serverLoad = 0;
    u32 serverLoadWord = 0;
    std::string authData;
    bool authDataPending = false;  // NetGameClientAuthDataGet asserts, as the real client does
    bool loggedIn = false;
    struct DistrictQuery {
        u32 first, second, third;
    };
    std::vector<DistrictQuery> districtQueries;
    std::vector<u32> languages;  // NetGameClientSetLanguage arguments
    std::vector<u32> cancels;    // NetGameClientCancel arguments
    u32 logouts = 0;             // NetGameClientLogout calls
    // What NetGameClientCredentialWrite was given last.
    std::u16string credentialUser;
    std::u16string credentialPassword;
    // The account requests: "change <new name> password=yes|no", "resend".
    std::vector<std::string> accountCalls;
    // And the wizards': "create <address> password=<characters>",
    // "password old=<characters> new=<characters>", "reset <address>" (a
    // password only by its length).
    std::u16string platformStrings[NET_PLATFORM_STRINGS];  // NetGameClientPlatformString's answers
    std::vector<u32> eulasAccepted;  // NetGameClientAcceptEula arguments
    i32 serverTerritory = -1;        // NetGameClientGetServerTerritory
    i32 chatFilterStatus = -1;       // NetGameClientGetChatFilterStatus: -1 until the server answered
    bool platformActive = false;     // NetGameClientPlatformIsActive
    bool platformNeedsLink = false;  // NetGameClientPlatformNeedsLink
    // The friend requests: "add <type> <character> <friend>", "update <first
    // id byte> <friend> <state>", "rename <first id byte> <name>", "status
    // <status>" (names as FakeNarrow writes them).
    std::vector<std::string> friendCalls;
    std::vector<std::u16string> codedTexts;  // NetGameClientSendCodedText's texts
    // The character requests: "select <name>", "delete <name>", "promotion
    // bits", "rename <old> <new>", "paid-rename <old> <new>".
    std::vector<std::string> characterCalls;
    // The play requests ("play <mode> <first>") and game connects ("connect
    // <value> <map>"), in order.
    std::vector<std::string> playCalls;
    // The map road's calls in order, with their arguments: "play <mode>
    // <first> <second> <territory> <extra>", "play default", "connect <value>
    // <map> address <first word> <word1> <word2> <word3>", "district <d>",
    // "disconnect <reason>", "connected"; and the cancels.
    std::vector<std::string> roadCalls;
    u8 guid[NET_ID_BYTES] = {};  // NetGameClientGetGuid's answer
};
// The script every call reads; reset it with FakeNetGameClientGet() = {}.
FakeNetGameClient& FakeNetGameClientGet();
// Sets up the account context as a login does: the handler gets the blob.
void FakeNetGameClientSetUpAccount(const std::string& accountPrefs);
