// The game network client: connections to the auth and game servers.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Makes host the authentication server (replacing the built-in endpoint);
// called at start-up before any connection.
void NetGameClientSetAuthServer(const wchar* host);

// The account's home territory received at login (0 before).
i32 NetGameClientGetAccountTerritory();
// Sends the account preference blob (at most NET_GAME_ACCOUNT_PREFS_MAX
// bytes): 1 when it was sent, or equals the last blob sent with no send
// pending; 0 when the connection cannot send now.
constexpr u32 NET_GAME_ACCOUNT_PREFS_MAX = 2048;
int NetGameClientSendAccountPrefs(u32 bytes, const void* data);

struct MsgConn;
// The game server's message connection (channel 0) that the game's client
// modules send on; null while there is no game connection.
MsgConn* GcGameGetConn();
// Round-trip times that the game server reported, in ms: the latest, and the
// average of the leading non-zero values of the last NET_GAME_LATENCY_HISTORY.
constexpr u32 NET_GAME_LATENCY_HISTORY = 10;
void NetGameClientGetLatency(u32* latest, u32* average);
// Net event of every latency report of the game server (no payload), kept
// in the history or not.
constexpr u32 NET_EVENT_LATENCY = 162;
// The send flush interval of the message connections; the UI sets it every
// frame from the server's tuning.
void NetGameClientSetFlushInterval(u32 intervalMs);
// Called every frame: sends what the connections gathered once the interval
// has run out.
void NetGameClientFlush();
constexpr u32 NET_GAME_FLUSH_MS_DEFAULT = 16;

// The port of game servers and the default port of auth lookups: the file
// servers' port (FcGetServerPort). Called before the start.
void NetGameClientSetServerPort(u32 port);
struct FileClient;
// Starts the game network client on the game context: nonzero on success, 0
// on failure (the caller quits).
u32 NetGameClientStartup(FileClient* fileClient);
// Closes every game connection and frees the client.
void NetGameClientShutdown();

// Called on the game context each time the account context is set up, with
// the account preference blob received at login (0 bytes when there is none).
using NetGameAccountPrefsHandler = void (*)(u32 bytes, const void* data);
void NetGameClientSetAccountPrefsHandler(NetGameAccountPrefsHandler handler);

//============================================================================
// Net events and results
//============================================================================
// The network client reports to the game's event context with EventPost:
// the type is one of these, the payload the record named beside it. Types 4
// to 9 are the client's own socket events.
enum : u32 {
    NET_EVENT_AUTH_READY = 10,         // u32 server status
    NET_EVENT_ACCOUNT_CREATE = 13,     // NetAccountCreateEvent
    NET_EVENT_LOGIN = 14,              // NetLoginEvent
    NET_EVENT_EMAIL_STATUS = 15,       // u32 e-mail status
    NET_EVENT_ACCOUNT_CHANGE_NAME = 16,  // NetAccountChangeNameEvent
    NET_EVENT_ACCOUNT_RESEND_EMAIL = 17,  // u32 result
    NET_EVENT_ACCOUNT_RESET_PASS = 18,  // NetAccountResetPassEvent
    NET_EVENT_ACCOUNT_CHANGE_PASS = 19,  // NetAccountChangePassEvent
    NET_EVENT_AUTH_DATA = 21,          // u32 result
    NET_EVENT_RIGHTS_CHANGED = 26,     // no payload
    NET_EVENT_DISTRICT_QUERY = 27,     // NetDistrictQueryEvent
    NET_EVENT_PLAY = 29,               // NetPlayEvent
    NET_EVENT_GAME_CONNECT = 30,       // NetGameConnectEvent
    NET_EVENT_GAME_LOST = 31,          // u32 error
    NET_EVENT_CHARACTER_DELETE = 33,   // NetCharacterDeleteEvent
    NET_EVENT_CHARACTER_SELECT = 35,   // NetCharacterSelectEvent
    NET_EVENT_CHARACTER_CREATE = 36,   // NetCharacterCreateEvent
    NET_EVENT_CHARACTER_RENAME = 37,   // NetCharacterRenameEvent
    NET_EVENT_FRIEND = 38,             // NetFriendEvent
    NET_EVENT_FRIEND_RENAME = 39,      // NetFriendRenameEvent
    NET_EVENT_FRIEND_STATUS = 40,      // NetFriendStatusEvent
    NET_EVENT_FRIEND_STATUS_2 = 41,    // NetFriendStatusEvent
    NET_EVENT_LOGIN_STATE = 43,        // u32 logged-in flag
    NET_EVENT_FRIEND_INFO = 44,        // NetFriendInfoEvent
    NET_EVENT_WHISPER = 45,            // NetWhisperEvent
    NET_EVENT_NOTICE = 46,             // NetNoticeEvent
    NET_EVENT_NOTICE_FLAG = 47,        // u32 type
    NET_EVENT_STORED_MESSAGE = 48,     // 16-byte key
    NET_EVENT_NAME_NOTICE = 49,        // NetNameNoticeEvent
    NET_EVENT_STORED_MESSAGES_DONE = 50,  // u32 count
    NET_EVENT_CHAT_FILTER = 51,        // no payload: the filter list status is 0
    NET_EVENT_SHOP_INIT = 55,          // u32 result
    NET_EVENT_SHOP_CATALOG = 56,       // NetShopCatalogEvent
    NET_EVENT_SHOP_CHECKOUT = 59,      // NetShopCheckoutEvent
    NET_EVENT_SHOP_END = 62,           // u32 result
    NET_EVENT_SHOP_PROMOTION_BITS = 193,  // NetShopPromotionBitsEvent
    NET_EVENT_CHARACTER_PAID_RENAME = 203,  // NetCharacterRenameEvent
    NET_EVENT_PORTAL_OTP = 205,        // u32 second-factor type (NET_PORTAL_AUTH_*)
    NET_EVENT_STEAM_LINK_PROMPT = 209,  // NetSteamLinkPromptEvent
    NET_EVENT_CREDENTIAL_READ = 210,    // NetCredentialEvent
    NET_EVENT_CREDENTIAL_WRITE = 211,   // u32 result
    NET_EVENT_CREDENTIAL_DELETE = 212,  // u32 result
    NET_EVENT_STEAM_TICKET = 213,       // u32 result
};

// Results of the network client's requests; other values are the server's.
enum : i32 {
    NET_SUCCESS = 0,
    NET_ERR_USER_CANCELED = 1,
    NET_ERR_GAME_CONNECT_FAILED = 5,
    NET_ERR_DISCONNECTED = 7,          // the connection changed or was lost while waiting
    NET_ERR_REPLY_OVERFLOW = 10,
    NET_ERR_AUTH_NOT_FOUND = 26,       // the auth server's lookup found no address
    NET_ERR_TRANSACTION_IN_PROGRESS = 34,
    NET_ERR_AUTH_NOT_REACHABLE = 58,   // addresses were tried and failed
    NET_PENDING = -1,
    // Login results of the account portal (event 14).
    NET_ERR_PORTAL_CODE_42 = 242,          // the portal's error code 42
    NET_ERR_PORTAL_FAILED = 243,           // another portal failure, or an unsupported notification
    NET_ERR_PORTAL_NO_ACCOUNT = 244,       // the portal account has no game account
    NET_ERR_PORTAL_TOO_MANY_ACCOUNTS = 245,
    NET_ERR_PORTAL_NOT_SET_UP = 248,
    NET_ERR_PORTAL_ACCOUNTS_FAILED = 249,  // the request for the game accounts failed
    NET_ERR_STEAM_NO_TICKET = 250,
    NET_ERR_STEAM_LINK = 253,           // the first word of the link prompt
    NET_ERR_CREDENTIAL_NONE = 254,      // nothing saved, or it cannot be read
    NET_ERR_CREDENTIAL_WRITE = 255,
    NET_ERR_CREDENTIAL_DELETE = 256,
};

// Second-factor types of NET_EVENT_PORTAL_OTP.
enum : u32 {
    NET_PORTAL_AUTH_NONE = 0,
    NET_PORTAL_AUTH_SMS = 1,
    NET_PORTAL_AUTH_SMARTPHONE = 2,
    NET_PORTAL_AUTH_VASCO = 3,
    NET_PORTAL_AUTH_EMAIL = 4,
    NET_PORTAL_AUTH_TOTP = 5,
};

enum : u32 {
    NET_CHARACTER_NAME_CHARS = 20,
    NET_CHARACTER_SUMMARY_MAX = 64,
    NET_LOGIN_NAME_CHARS = 64,
    NET_PROVIDER_CHARS = 32,
    NET_EMAIL_CHARS = 64,
    NET_ID_BYTES = 16,
    NET_ADDRESS_BYTES = 24,
    NET_AUTH_DATA_MAX = 2048,
    NET_DISTRICT_COUNTS = 11,
    NET_NOTICE_CHARS = 512,
    NET_LANGUAGE_MAX = 10,
    NET_PLAYER_STATUS_MAX = 3,
    NET_CODED_TEXT_CHARS = 256,
    NET_SHOP_ITEMS_MAX = 128,
    NET_SHOP_ITEM_WORDS = 4,
    NET_PASSWORD_CHARS = 101,
    NET_STORED_MESSAGE_TEXT_CHARS = 256,
    NET_PLAY_KEEP_TERRITORY = 0xFFFFFFFD,  // -3: the play request keeps the current territory
    NET_PORTAL_ALIAS_CHARS = 64,  // a game account's alias, without its terminator
};

#pragma pack(push, 4)
// One character of the account, 132 bytes.
struct CharacterInfo {
    u32 state;  // 0 when added, 3600 after a delete
    u32 summaryBytes;
    u8 id[NET_ID_BYTES];
    wchar characterName[NET_CHARACTER_NAME_CHARS];
    u8 summary[NET_CHARACTER_SUMMARY_MAX];
    u32 lastWord;
};
static_assert(sizeof(CharacterInfo) == 132);

struct NetLoginEvent {
    u32 result;
    wchar provider[NET_PROVIDER_CHARS];
    wchar loginName[NET_LOGIN_NAME_CHARS];
    wchar characterName[NET_CHARACTER_NAME_CHARS];
    u8 address[NET_ADDRESS_BYTES];
    u32 territory;
    u16 portalError;
    u16 portalServer;
    u16 portalModule;
    u16 portalLine;
    u32 emailStatus;
    u32 word;
    u32 accountType;
    u8 accountId[NET_ID_BYTES];
    u8 characterId[NET_ID_BYTES];
    u32 reserved;
    u8 maskA[8];
    u8 maskB[8];
    u8 flag;
    u8 pad[3];
    u32 counter;
    u32 values[2];
};
static_assert(sizeof(NetLoginEvent) == 352);

struct NetAccountCreateEvent {
    u32 result;
    wchar email[NET_EMAIL_CHARS];
};
static_assert(sizeof(NetAccountCreateEvent) == 132);
struct NetAccountChangeNameEvent {
    u32 result;
    wchar loginName[NET_LOGIN_NAME_CHARS];
    wchar newName[NET_LOGIN_NAME_CHARS];
};
static_assert(sizeof(NetAccountChangeNameEvent) == 260);
struct NetAccountResetPassEvent {
    u32 result;
    wchar email[NET_EMAIL_CHARS];
};
static_assert(sizeof(NetAccountResetPassEvent) == 132);
struct NetAccountChangePassEvent {
    u32 result;
    wchar loginName[NET_LOGIN_NAME_CHARS];
};
static_assert(sizeof(NetAccountChangePassEvent) == 132);
struct NetDistrictQueryEvent {
    u32 result;
    u32 first, second, third;
    u32 total;
    u32 counts[NET_DISTRICT_COUNTS];
};
static_assert(sizeof(NetDistrictQueryEvent) == 64);
struct NetPlayEvent {
    u32 result;
    u32 replyValue;
    u32 replyCount;
    u32 second;
    u32 territory;
    u32 extra;
    u8 characterId[NET_ID_BYTES];
    u8 target[16];
    u8 address[NET_ADDRESS_BYTES];
    u32 replyWord;
};
static_assert(sizeof(NetPlayEvent) == 84);
struct NetGameConnectEvent {
    u32 result;
    u32 value;
    u32 mapId;
    u8 address[NET_ADDRESS_BYTES];
    u32 words[3];
};
static_assert(sizeof(NetGameConnectEvent) == 48);
struct NetCharacterDeleteEvent {
    u32 result;
    wchar characterName[NET_CHARACTER_NAME_CHARS];
};
static_assert(sizeof(NetCharacterDeleteEvent) == 44);
struct NetCharacterSelectEvent {
    u32 result;
    wchar characterName[NET_CHARACTER_NAME_CHARS];
    u8 characterId[NET_ID_BYTES];
    u8 further[28];
};
static_assert(sizeof(NetCharacterSelectEvent) == 88);
struct NetCharacterCreateEvent {
    u32 result;
    u32 summaryBytes;
    wchar characterName[NET_CHARACTER_NAME_CHARS];
    u8 summary[NET_CHARACTER_SUMMARY_MAX];
};
static_assert(sizeof(NetCharacterCreateEvent) == 112);
struct NetCharacterRenameEvent {
    u32 result;
    wchar newName[NET_CHARACTER_NAME_CHARS];
    wchar oldName[NET_CHARACTER_NAME_CHARS];
};
static_assert(sizeof(NetCharacterRenameEvent) == 84);
struct NetFriendEvent {
    u32 result;
    u32 typeOrState;
    u8 friendId[NET_ID_BYTES];
    wchar characterName[NET_CHARACTER_NAME_CHARS];
    wchar friendName[NET_CHARACTER_NAME_CHARS];
};
static_assert(sizeof(NetFriendEvent) == 104);
struct NetFriendRenameEvent {
    u32 result;
    u8 friendId[NET_ID_BYTES];
    wchar name[NET_CHARACTER_NAME_CHARS];
};
static_assert(sizeof(NetFriendRenameEvent) == 60);
struct NetFriendStatusEvent {
    wchar name[NET_CHARACTER_NAME_CHARS];
    u32 word;
    u32 firstByte;
    u32 secondByte;
    u32 shortWord;
};
struct NetFriendInfoEvent {
    u8 id[NET_ID_BYTES];
    wchar name[NET_CHARACTER_NAME_CHARS];
    wchar name2[NET_CHARACTER_NAME_CHARS];
    u32 word;
};
struct NetWhisperEvent {
    u32 word;
    wchar name[NET_CHARACTER_NAME_CHARS];
    wchar text[NET_CODED_TEXT_CHARS];
};
struct NetNoticeEvent {
    u32 type;
    u32 value;
    wchar text[NET_NOTICE_CHARS];
    wchar text2[NET_NOTICE_CHARS];
};
// A notice about a player (events 47 and 49 come from no auth message yet;
// the chat log takes them).
struct NetNameNoticeEvent {
    u32 type;
    u32 value;
    wchar name[NET_CHARACTER_NAME_CHARS];
};
// A catalog item is a value and 16 bytes, kept as four words column-wise.
struct NetShopCatalogEvent {
    u32 result;
    u32 generation;
    u32 itemCount;
    u32 values[NET_SHOP_ITEMS_MAX];
    u32 words[NET_SHOP_ITEM_WORDS][NET_SHOP_ITEMS_MAX];
};
static_assert(sizeof(NetShopCatalogEvent) == 2572);
struct NetShopCheckoutEvent {
    u32 result;
    u32 status;
    u32 words[7];
};
static_assert(sizeof(NetShopCheckoutEvent) == 36);
struct NetShopPromotionBitsEvent {
    u32 result;
    u32 bits;
};
static_assert(sizeof(NetShopPromotionBitsEvent) == 8);

// A message kept for the account, 624 bytes.
struct NetStoredMessage {
    u8 key[NET_ID_BYTES];
    u32 word;
    wchar name[NET_CHARACTER_NAME_CHARS];
    wchar name2[NET_CHARACTER_NAME_CHARS];
    u32 filler;
    u64 fileTime;  // from the server's packed time
    wchar text[NET_STORED_MESSAGE_TEXT_CHARS];
};
static_assert(sizeof(NetStoredMessage) == 624);

// The saved credential: result 0 with the user and password, or
// NET_ERR_CREDENTIAL_NONE with both empty. Posted as a secret.
struct NetCredentialEvent {
    u32 result;
    wchar user[NET_LOGIN_NAME_CHARS];
    wchar password[NET_PASSWORD_CHARS];
};

struct NetSteamLinkPromptEvent {
    u32 result;  // NET_ERR_STEAM_LINK
    u32 words[6];
};
static_assert(sizeof(NetSteamLinkPromptEvent) == 28);
#pragma pack(pop)

//============================================================================
// Portal login: the account portal's session, second factor, game account
// and token, then the login transaction; the result is event 14
//============================================================================
// user and password null: a token for the remembered game account, in the
// portal session that is open. characterName null logs in without one.
void NetGameClientPortalLogin(const wchar* user, const wchar* password, const wchar* characterName);
// After NET_EVENT_PORTAL_OTP: the one-time password.
void NetGameClientPortalSubmitOtp(const wchar* otp, bool allowThisAddress);
// After a login that ended with NET_ERR_PORTAL_TOO_MANY_ACCOUNTS: the game
// account to log in with.
void NetGameClientPortalSelectAlias(const wchar* alias);
// The game accounts of the last answer, valid until the next login.
struct NetPortalAccounts {
    const wchar* const* aliases;
    u32 count;
};
void NetGameClientPortalGetAccounts(NetPortalAccounts* out);

//============================================================================
// Requests: each makes a transaction that reports its result as a net event
//============================================================================
// Starts the login with a portal token (user id and token of 16 bytes each);
// characterName null logs in without a character.
void NetGameClientTokenLogin(const u8* userId, const u8* token, const wchar* loginName, const wchar* characterName,
                             const wchar* provider);
void NetGameClientLogout();
bool NetGameClientIsLoggedIn();
void NetGameClientAccountChangeName(const wchar* password, const wchar* newName);
void NetGameClientAccountChangePassword(const wchar* oldPassword, const wchar* newPassword);
void NetGameClientAccountResendEmail();
void NetGameClientAccountResetPassword(const wchar* email);
// A new account of the address (at most NET_EMAIL_CHARS - 1 characters) and
// password, on the auth connection without a login; only the password's
// digest goes out. The result is NET_EVENT_ACCOUNT_CREATE.
void NetGameClientAccountCreate(const wchar* email, const wchar* password);
bool NetGameClientAuthDataSave(u32 bytes, const void* data);
void NetGameClientCharacterCreate(const wchar* name, const u8* id, u32 summaryBytes, const void* summary);
void NetGameClientCharacterDelete(const wchar* name);
void NetGameClientCharacterSelect(const wchar* name);
void NetGameClientCharacterRename(const wchar* oldName, const wchar* newName);
void NetGameClientCharacterPaidRename(const wchar* oldName, const wchar* newName);
bool NetGameClientGetCharacter(u32 index, CharacterInfo* out);
void NetGameClientGetCharacterInfo(const wchar* name, CharacterInfo* out);
void NetGameClientDistrictQuery(u32 first, u32 second, u32 third);
void NetGameClientPlay(u32 mode, u32 first, u32 second, u32 territory, const wchar* characterName,
                       const u8* characterId, const u8* target, u32 extra);
void NetGameClientPlayDefault();
void NetGameClientGameConnect(u32 value, u32 mapId, const u8* address, u32 word1, u32 word2, u32 word3);
void NetGameClientFriendAdd(u32 type, const wchar* characterName, const wchar* friendName);
void NetGameClientFriendUpdate(const u8* friendId, const wchar* friendName, u32 newState);
void NetGameClientFriendRename(const u8* friendId, const wchar* name);
void NetGameClientShopInit();
void NetGameClientShopGetCatalog();
// Both lists hold count items. Without the platform's Steam id nothing is
// sent (the store offers no checkout then).
void NetGameClientShopCheckout(u32 count, const u32* items, const u32* secondItems, u32 word);
void NetGameClientShopEnd();
// Without the platform's Steam id nothing is sent.
void NetGameClientShopGetPromotionBits();
// Marks the pending transactions of that type (no flag bits) cancelled.
void NetGameClientCancel(u32 type);
// The transaction types the screens cancel.
enum : u32 {
    NET_TRANS_PLAY = 15,              // a play request, before its game server is known
    NET_TRANS_GAME_CONNECT = 16,      // the connect to a game server
    NET_TRANS_CHARACTER_RENAME = 19,  // free and paid renames
};

void NetGameClientSetPlayerStatus(u32 status);
void NetGameClientSetLanguage(u32 language);
void NetGameClientSendCodedText(const wchar* text);
void NetGameClientSendLoginChoice(u8 choice);
// The account takes the user agreement of that version (the low byte goes
// to the server); the login record's flag holds the version last accepted.
void NetGameClientAcceptEula(u8 version);
void NetGameClientGetMachineId(u8* guid);
void NetGameClientGetServerStatus(u32* error, u32* status);
i32 NetGameClientGetChatFilterStatus();
i32 NetGameClientCheckAuth();

//============================================================================
// Account state (game context thread)
//============================================================================
enum : u32 {
    NET_LOGIN_PROVIDER_NONE = 0,
    NET_LOGIN_PROVIDER_PORTAL = 1,
    NET_LOGIN_PROVIDER_OTHER = 2,
    NET_ACCESS_RECEIVED = 0,   // access masks as the server sent them
    NET_ACCESS_EFFECTIVE = 1,  // widened for special accounts
};
// NET_LOGIN_PROVIDER_*: none until a login succeeded.
u32 NetGameClientGetLoginProvider();
u32 NetGameClientGetAccountType();
// True when the game runs on a Steam Deck; false without the Steam platform.
bool GcPlatformIsSteamDeck();
// flag NET_ACCESS_RECEIVED or NET_ACCESS_EFFECTIVE; the first mask and the second.
u64 NetGameClientGetAccessBits(u32 flag);
u64 NetGameClientGetAccessBitsEx(u32 flag);
// The territory in effect.
i32 NetGameClientGetTerritory();
// NET_PLAY_KEEP_TERRITORY (-3) changes nothing.
void NetGameClientSetTerritory(i32 territory);
// How many of the upgrade the account holds; 0 when it holds none.
u32 NetGameClientGetUpgradeCount(u32 upgradeId);
// Paid renames used (the renames upgrade counts those bought), from the login
// reply; a paid rename done since adds one.
u32 NetGameClientGetCounter();
void NetGameClientIncrementCounter();
void NetGameClientGetLoginName(wchar* buffer, u32 chars);
// The stored message of the key; false (out untouched) when there is none.
bool NetGameClientGetStoredMessage(const u8* key, NetStoredMessage* out);
// The mission client's report of the server load.
void NetGameClientSetServerLoad(float load, u32 word);
void NetGameClientGetServerLoad(float* load, u32* word);
// The same two values as the game server sends them: the load as a float's bits.
void NetGameClientSetServerValues(u32 loadBits, u32 word);
// The default district of play requests that name district -3; -3 itself
// changes nothing.
void NetGameClientSetDistrict(i32 district);
// The session's 16-byte id.
void NetGameClientGetGuid(u8* guid);
// Closes the game server's connection; its loss comes as NET_EVENT_GAME_LOST.
// Answers 1 when there was a connection to close.
u32 NetGameClientDisconnect(u32 reason);
// Called once a game server's connect succeeded.
void NetGameClientOnConnected();
// Copies the account's auth data (once the login delivered it) into data,
// which holds NET_AUTH_DATA_MAX bytes; answers the byte count.
u32 NetGameClientAuthDataGet(u8* data);
// True until the login delivered the auth data (NetGameClientAuthDataGet may not be asked then).
bool NetGameClientAuthDataIsPending();
// The territory of the auth server's account, -1 while there is none: the
// ready message names no territory, so it is known once a login succeeded.
i32 NetGameClientGetServerTerritory();

//============================================================================
// Saved credentials: the result comes as net event 210, 211 or 212
//============================================================================
void NetGameClientCredentialRead();
void NetGameClientCredentialWrite(const wchar* user, const wchar* password);
void NetGameClientCredentialDelete();

//============================================================================
// Steam platform link (absent unless the game was started by Steam)
//============================================================================
// The platform's texts for the account screens, coded: 0 the name of its
// icon art (empty when it has none), 1 to 9 its messages.
constexpr u32 NET_PLATFORM_STRINGS = 10;
const wchar* NetGameClientPlatformString(u32 code);
// Asks for a new web ticket; net event 213 answers (0, or 250 without one).
void NetGameClientSteamRequestTicket();
void NetGameClientSteamCancelTicket();
// After net event 213 with 0: the portal login with the platform's ticket as
// the password, under loginName or, when it is null, the Steam id; the
// portal may make a portal account for it when allowCreate. The result is
// event 14, as for NetGameClientPortalLogin.
void NetGameClientSteamLogin(bool allowCreate, const wchar* loginName);
// Asks the user interface to offer linking the Steam account (net event 209).
void NetGameClientSteamLinkPrompt();
// Whether the game runs under the platform (Steam), and whether the
// account logged in without the platform's ticket, so that its platform
// account is not linked yet.
bool NetGameClientPlatformIsActive();
bool NetGameClientPlatformNeedsLink();
