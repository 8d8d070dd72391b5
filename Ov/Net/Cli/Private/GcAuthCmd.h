// The auth server's protocol layer (message channel 3): the enciphered
// message connection of each connected auth socket, the hello and
// keep-alive, the senders of every request and the handlers of every reply.
#pragma once

#include <vector>

#include "Base/Os/OsAddr.h"
#include "Base/Os/OsExe.h"
#include "Net/Msg/Msg.h"

enum : u32 {
    GC_AUTH_FLAG_CONNECTING = 1 << 1,  // connected, not yet ready
    GC_AUTH_FLAG_LOGGED_IN = 1 << 4,
    GC_AUTH_KEEP_ALIVE_SECONDS = 120,
    // A connection that is not ready (key agreed and the server's ready
    // message in) this long after it connected is closed; the requests that
    // wait for it end with the connection's error. The setting
    // GC_AUTH_HANDSHAKE_TIMEOUT_SETTING (milliseconds) replaces it.
    GC_AUTH_HANDSHAKE_TIMEOUT_MS_DEFAULT = 60000,
    GC_AUTH_NAME_CHARS = 32,  // user and computer names in the hello
    GC_AUTH_AUTH_DATA_CHUNK = 512,

    // Connection handler codes.
    GC_CONN_CODE_FAILED = 0,
    GC_CONN_CODE_CONNECTED = 1,
    GC_CONN_CODE_DISCONNECTED = 2,
    GC_CONN_CODE_CLOSED = 3,
    GC_CONN_CODE_DATA = 4,

    // The default archive's records.
    GC_AUTH_FILE_RECORDS = 2,
    GC_AUTH_STREAM_MACHINE_ID = 1,
    GC_AUTH_STREAM_SERVER = 2,
    GC_AUTH_FILE_CHAT_FILTER = 10,
    GC_AUTH_MACHINE_ID_RECORD_BYTES = 24,
    GC_AUTH_SERVER_RECORD_BYTES = 28,
    GC_AUTH_SERVER_MAX_AGE_SECONDS = 43199,  // a remembered address older than 12 h is not used
    GC_AUTH_MACHINE_ID_REGENERATIONS = 3,    // after this many new ids the stored one stays
    GC_AUTH_COMPUTER_NAME_CHARS = 256,

    // The chat filter list download: the decompressed list is at most
    // GC_FILTER_LIST_MAX bytes; a download that grows past
    // GC_FILTER_DOWNLOAD_MAX bytes is a damaged list and is not kept.
    GC_FILTER_BLOCK_MAX = 4096,
    GC_FILTER_LIST_MAX = 32768,
    GC_FILTER_DOWNLOAD_MAX = 65536,
    GC_FILTER_HEADER_BYTES = 8,

    // Machine id state.
    GC_MACHINE_ID_UNREAD = 0,
    GC_MACHINE_ID_VALID = 1,
    GC_MACHINE_ID_FAILED = 2,
};

#define GC_AUTH_HANDSHAKE_TIMEOUT_SETTING u"AuthHandshakeTimeoutMs"

struct GcAuthConn {
    u32 connId;
    ExeSocketHandle socket;
    u32 serverWord;
    MsgConn* conn;
    u32 flags;
    std::vector<u8> download;  // chat filter list blocks being assembled
};

// Channel 3 with this module's handlers; the cached filter list is opened.
void GcAuthCmdInitialize();
void GcAuthCmdShutdown();
// The flush queue that ready connections join (null: none).
void GcAuthCmdSetQueue(MsgQueue* queue);
// The server layer's handler of an auth socket: code GC_CONN_CODE_*, data
// the connected event (code 1) or the received bytes (code 4), slot the
// record's word for this layer.
bool GcAuthCmdOnConnection(u32 code, ExeSocketHandle sock, u32 bytes, const void* data, void** slot);
u32 GcAuthCmdOnReady(void* context, u32 code);
void GcAuthCmdReselect(u32 lookupIndex);
bool GcAuthCmdIsLoggedIn();
GcAuthConn* GcAuthCmdGetActive();

// The remembered auth server address (zero when none is fresh enough).
ExeAddress GcAuthCmdGetRememberedServer();
void GcAuthCmdRememberServer(const ExeAddress& address);
const u8* GcAuthCmdGetMachineId();
u32 GcAuthCmdGetMachineIdState();
// The computer name that the machine id is bound to; tests replace it.
void GcAuthCmdSetComputerName(const wchar* name);
// The CRC-32 of the cached filter list from the open file 10 (closed
// afterwards); the last known CRC without a cached list.
u32 GcAuthCmdTakeFilterListCrc();
i32 GcAuthCmdGetFilterListStatus();
void GcAuthCmdGetServerStatus(u32* error, u32* status);
// Forgets every connection, the machine id and the remembered address.
void GcAuthCmdReset();
void GcAuthCmdResetStore();
void GcAuthCmdOpenFilterList();
void GcAuthCmdCloseFilterList();
// s2c 23: a block of the chat filter list; an empty block ends the download.
u32 GcAuthCmdOnFilterList(GcAuthConn* conn, u32 bytes, const u8* data);

namespace Gc {
// 0 and the active connection's id; -1 while connecting; else the
// connection error (26 or 58).
i32 GcAuthCmdQueryServerError(u32* connId);
void GcAuthCmdSendLogout(u32 word);

// Senders: each takes the transaction id first and sends on the active
// connection; called only after GcAuthCmdQueryServerError answered 0.
void GcAuthCmdSendLogin(u32 transId, const u8* userId, const u8* token, const wchar* characterName,
                        const wchar* provider);
void GcAuthCmdSendAccountChangeName(u32 transId, u32 nonce, const u8* proof, const u8* newDigest,
                                    const wchar* newName);
void GcAuthCmdSendAccountChangePass(u32 transId, u32 nonce, const u8* proof, const u8* newDigest);
void GcAuthCmdSendAccountResendEmail(u32 transId);
void GcAuthCmdSendAccountResetPass(u32 transId, const wchar* email);
// A new account: the address and the digest of the address and password.
void GcAuthCmdSendAccountCreate(u32 transId, const wchar* email, const u8* digest);
void GcAuthCmdSendAuthData(u32 transId, u32 bytes, const void* data);
void GcAuthCmdSendCharacterDelete(u32 transId, const wchar* name);
void GcAuthCmdSendCharacterCreate(u32 transId, const wchar* name, u32 summaryBytes, const void* summary);
void GcAuthCmdSendCharacterSelect(u32 transId, const wchar* name);
void GcAuthCmdSendCharacterRename(u32 transId, const wchar* oldName, const wchar* newName);
void GcAuthCmdSendCharacterPaidRename(u32 transId, const wchar* oldName, const wchar* newName);
void GcAuthCmdSendDistrictQuery(u32 transId, u32 first, u32 second, u32 third);
void GcAuthCmdSendPlay(u32 transId, u32 mode, u32 first, u32 second, u32 territory, const u8* target, u32 extra);
void GcAuthCmdSendFriendAdd(u32 transId, u32 type, const wchar* characterName, const wchar* friendName);
void GcAuthCmdSendFriendRename(u32 transId, const u8* friendId, const wchar* name);
void GcAuthCmdSendPlayerStatus(u32 status);
void GcAuthCmdSendShopInit(u32 transId);
void GcAuthCmdSendShopGetCatalog(u32 transId);
void GcAuthCmdSendShopCheckout(u32 transId, const u8* steamId, u32 word, u32 count1, const u32* items1,
                               u32 count2, const u32* items2);
void GcAuthCmdSendShopEnd(u32 transId);
void GcAuthCmdSendShopGetPromotionBits(u32 transId);
}  // namespace Gc
void GcAuthCmdSendFriendUpdate(u32 transId, u32 newState, const u8* friendId);

// s2c 1: the first connection to answer becomes the active one.
u32 GcAuthCmdOnReadyMessage(GcAuthConn* conn, u32 serverWord, u32 status);

// The receive table of channel 3, one handler per reply (context: the
// receiving GcAuthConn).
u32 GcAuthRecv(const u32* record, void* context);
