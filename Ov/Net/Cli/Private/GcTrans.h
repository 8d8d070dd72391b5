// Client transactions: every request to the auth server, and the connection
// to a game server, waits for its connection, sends once, collects its reply
// fields by transaction id and reports one result as a net event. They run
// one at a time, in the order they were made, on the game context's thread.
#pragma once

#include "Base/Os/OsAddr.h"
#include "Base/Rtl/RtlTypes.h"
#include "Ov/Net/Cli/NetGameClient.h"

struct EventContext;

enum : u32 {
    GC_PROTOCOL_GAME = 0,
    GC_PROTOCOL_AUTH = 3,

    // m_state
    GC_TRANS_NEW = 0,
    GC_TRANS_COMPLETE = 1,
    GC_TRANS_WAIT_CONN = 2,
    GC_TRANS_SENT = 3,

    // High bits of the kind word.
    GC_TRANS_FLAG = 0x8000,
    GC_TRANS_FLAG_GAME = 0x4000,
    GC_TRANS_FLAG_LOGIN_STATE = 0x1000,  // post the login-state event at completion

    // Types (low 16 bits of the kind word).
    GC_TRANS_ACCOUNT_CREATE = 0,
    GC_TRANS_LOGIN = 1,
    GC_TRANS_ACCOUNT_CHANGE_NAME = 2,
    GC_TRANS_ACCOUNT_RESEND_EMAIL = 3,
    GC_TRANS_ACCOUNT_RESET_PASS = 4,
    GC_TRANS_ACCOUNT_CHANGE_PASS = 5,
    GC_TRANS_AUTH_DATA = 7,
    GC_TRANS_CHARACTER_DELETE = 12,
    GC_TRANS_DISTRICT_QUERY = 14,
    GC_TRANS_PLAY = 15,
    GC_TRANS_GAME_CONNECT = 16,
    GC_TRANS_CHARACTER_SELECT = 17,
    GC_TRANS_CHARACTER_CREATE = 18,
    GC_TRANS_CHARACTER_RENAME = 19,
    GC_TRANS_FRIEND = 22,
    GC_TRANS_FRIEND_RENAME = 24,
    GC_TRANS_BETA_INVITE = 25,  // no operation makes it
    GC_TRANS_SHOP_INIT = 28,
    GC_TRANS_SHOP_CATALOG = 29,
    GC_TRANS_SHOP_CHECKOUT = 30,
    GC_TRANS_SHOP_END = 31,
    GC_TRANS_SHOP_PROMOTION_BITS = 32,

    // Cancellation masks.
    GC_CANCEL_ALL = 0xFFFFFFFF,              // logout: also closes the game connection
    GC_CANCEL_ALL_KEEP_GAME = 0xDFFFFFFF,    // portal login
    GC_CANCEL_GAME_KINDS = 0x40000000,       // play
    GC_CANCEL_GAME_RECONNECT = 0x60000000,   // game connect: and close the old connection
    GC_CANCEL_CLOSE_GAME = 0x20000000,

    // A request whose reply does not come within this time ends with
    // NET_ERR_DISCONNECTED and its connection is closed. The setting
    // GC_TRANS_TIMEOUT_SETTING (milliseconds) replaces it.
    GC_TRANS_TIMEOUT_MS_DEFAULT = 60000,
};
#define GC_TRANS_TIMEOUT_SETTING u"NetReplyTimeoutMs"

namespace Gc {

class GcTrans {
public:
    GcTrans(u32 kind, u32 protocol);
    virtual ~GcTrans();  // unlinks from the pending list

    // Auth kinds make sure a connection is on its way; false waits.
    virtual bool Start();
    virtual void Send() = 0;
    // Copies m_error into the event block, applies the result, posts the event.
    virtual void OnPostEvent();
    virtual void OnRecvString(const wchar* text);
    virtual void OnRecvAddress(const ExeAddress& address, u32 value);

    u32 Type() const { return m_kind & 0xFFFF; }

    u32 m_kind;
    u32 m_protocol;
    u32 m_state = GC_TRANS_NEW;
    u32 m_error = NET_SUCCESS;
    u32 m_connId = 0;
    u32 m_transId;
    u32 m_sentMs = 0;  // ExeTimeGetMs when the request went out

protected:
    // The result event of the kind; the block starts with the u32 result.
    virtual void EventBlock(u32* type, void** block, u32* bytes) = 0;
    // The effect of a finished transaction on the client state.
    virtual void Apply() {}
};

}  // namespace Gc

// Keeps the event context for the result events (null: none are posted) and
// reads the reply time-out setting.
void GcTransInitialize(EventContext* context);
// Deletes every pending transaction without its result event.
void GcTransShutdown();
// Appends to the pending list and runs it.
void GcTransAdd(Gc::GcTrans* trans);
void GcTransRun();
void GcTransCancel(u32 mask);
// Delivery by transaction id: null (with a log line) when no pending
// transaction has it.
Gc::GcTrans* GcTransFind(u32 transId);
// The pending transaction of the id and type whose state is state (any
// state with GC_TRANS_ANY_STATE); null with a log line otherwise.
constexpr u32 GC_TRANS_ANY_STATE = 0xFFFFFFFF;
Gc::GcTrans* GcTransFindKind(u32 transId, u32 type, u32 state, const char* reply);
void GcTransComplete(u32 transId, u32 code);
u32 GcTransCount();
Gc::GcTrans* GcTransHead();

// Net events go to the context given at initialisation; its timers run the
// list and the keep-alive (none without a context).
EventContext* GcNetGetContext();
void GcPostNetEvent(u32 type, const void* data, u32 bytes);
// For a payload that holds a credential: event recordings keep it zeroed.
void GcPostNetEventSecret(u32 type, const void* data, u32 bytes);
// Tests catch the net events here instead.
using GcNetEventProc = void (*)(u32 type, const void* data, u32 bytes);
void GcNetSetEventProc(GcNetEventProc proc);
// Tests set the id counter (the next id is its successor) and the time-out.
void GcTransSetLastId(u32 id);
void GcTransSetTimeoutMs(u32 ms);
