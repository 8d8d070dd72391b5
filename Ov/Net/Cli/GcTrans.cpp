// The pending list of client transactions and its runner.
#include "GcTrans.h"

#include <algorithm>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsReg.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Event/Event.h"
#include "GcAccount.h"
#include "GcAuthCmd.h"
#include "GcConn.h"
#include "GcGameCmd.h"
#include "GcState.h"

namespace {

GcTransState& TransState() {
    return IGcState().trans;
}

// Ids count up from the last one and wrap from 0xFFFFFFFF to 1, so 0 is never handed out here.
u32 NextId() {
    GcTransState& s = TransState();
    s.lastId = s.lastId == 0xFFFFFFFF ? 1 : s.lastId + 1;
    return s.lastId;
}

// The flag is cleared before the run, so that ArmTimer, which ends GcTransRun, sets a fresh timer
// without first killing the one that has just fired.
void OnTimer(const EventInfo*, const void*) {
    TransState().timerSet = false;
    GcTransRun();
}

// A head that waits for its reply is looked at again when its time runs out,
// even if nothing arrives.
void ArmTimer(const Gc::GcTrans* head) {
    GcTransState& s = TransState();
    // The timer calls name no context, so the timer is touched only while the client's own context
    // is the active one.
    if (!s.context || EventContextGetActive() != s.context)
        return;
    if (s.timerSet) {
        EventKillTimer(OnTimer, 0);
        s.timerSet = false;
    }
    // Only a sent head has a deadline. A head still waiting to start or to connect moves on when
    // something else calls GcTransRun.
    if (!head || head->m_state != GC_TRANS_SENT)
        return;
    // The unsigned sum may wrap; the signed cast still gives the right distance. Sent at 10000
    // with a timeout of 30000 and looked at 15000, 25000 ms are left.
    const i32 left = (i32)(head->m_sentMs + s.timeoutMs - ExeTimeGetMs());
    // The extra 0.01 s makes the timer fire just after the deadline; firing early, Step would find
    // time left and wait again. 25000 ms left gives 25.01 s, and an overdue head gets 0.01 s.
    EventSetTimer(left > 0 ? (float)left / 1000.0f + 0.01f : 0.01f, OnTimer, 0);
    s.timerSet = true;
}

// The connection's answer: 0 with its id, NET_PENDING while connecting, or
// an error.
i32 QueryConnection(const Gc::GcTrans* trans, u32* connId) {
    // Game transactions get id 0 both at sending and later, so the id comparison in Step can only
    // end auth transactions.
    switch (trans->m_protocol) {
    case GC_PROTOCOL_AUTH:
        return Gc::GcAuthCmdQueryServerError(connId);
    case GC_PROTOCOL_GAME:
        *connId = 0;
        return (i32)GcGameCmdGetError();
    default:
        ErrFatal("No valid case for switch variable 'protocol'", __FILE__, __LINE__);
    }
}

// A silent server: the request's connection is dropped and the waiting
// transaction ends as if it had been lost.
void CloseSilentConnection(const Gc::GcTrans* trans) {
    LogMsg(LOG_ERROR, u"GcTrans: no reply to %#x (trans %u) within %u ms; closing the connection", trans->m_kind,
           trans->m_transId, TransState().timeoutMs);
    if (trans->m_protocol == GC_PROTOCOL_AUTH)
        GcConnClose(GC_PROTOCOL_AUTH);
    else
        GcGameCmdClose(true);
}

// Ends the transaction and frees it; the destructor takes it off the pending list, so the pointer
// is dead after this call.
void Finish(Gc::GcTrans* trans) {
    // This must come before the flag test below, because Apply may still set the login-state flag,
    // as GcTransPlay::Apply does. It also needs the object alive, since the event block may lie
    // inside it.
    trans->OnPostEvent();
    if (trans->m_error == 14 || (trans->m_kind & (GC_TRANS_FLAG_LOGIN_STATE << 16))) {
        // The flag is 1 only with both a current character and a logged-in auth connection; either
        // one missing gives 0.
        const u32 loggedIn = GcAccountGet().characterName[0] && GcAuthCmdIsLoggedIn() ? 1 : 0;
        GcPostNetEvent(NET_EVENT_LOGIN_STATE, &loggedIn, sizeof(loggedIn));
    }
    delete trans;
}

// One step of the head; false when it must wait.
bool Step(Gc::GcTrans* trans) {
    // The error is tested before the state, so a transaction cancelled while still new is finished
    // without Start or Send being called.
    if (trans->m_error || trans->m_state == GC_TRANS_COMPLETE) {
        Finish(trans);
        return true;
    }
    const u32 oldState = trans->m_state;
    u32 connId = 0;
    i32 answer;
    switch (trans->m_state) {
    case GC_TRANS_NEW:
        // On false the state stays GC_TRANS_NEW and Start is called again at the next run, so an
        // override must bear repeated calls.
        if (!trans->Start())
            return false;
        trans->m_state = GC_TRANS_WAIT_CONN;
        break;
    case GC_TRANS_WAIT_CONN:
        answer = QueryConnection(trans, &connId);
        if (answer == NET_PENDING)
            return false;
        if (answer) {
            trans->m_error = (u32)answer;
            break;
        }
        // The id is kept to notice later that the connection was replaced: a reply cannot be
        // expected on a different one.
        trans->m_connId = connId;
        trans->m_sentMs = ExeTimeGetMs();
        trans->Send();
        // Results are accepted only from this state on, since GcTransComplete looks for
        // GC_TRANS_SENT.
        trans->m_state = GC_TRANS_SENT;
        break;
    case GC_TRANS_SENT:
        answer = QueryConnection(trans, &connId);
        // Connecting again after the request went out means that the connection which carried it
        // is gone.
        if (answer == NET_PENDING) {
            trans->m_error = NET_ERR_DISCONNECTED;
        } else if (answer) {
            trans->m_error = (u32)answer;
        } else if (connId != trans->m_connId) {
            trans->m_error = NET_ERR_DISCONNECTED;
        } else if ((i32)(ExeTimeGetMs() - trans->m_sentMs) >= (i32)TransState().timeoutMs) {
            trans->m_error = NET_ERR_DISCONNECTED;
            CloseSilentConnection(trans);
        } else {
            return false;
        }
        break;
    default:
        ErrFatal("No valid case for switch variable 'm_state'", __FILE__, __LINE__);
    }
    // Returning true promises progress. Without a new state or an error, the loop in GcTransRun
    // would repeat the same step forever.
    ASSERTMSG(trans->m_error || trans->m_state != oldState, "m_error || (m_state != oldState)");
    return true;
}

}  // namespace

namespace Gc {

GcTrans::GcTrans(u32 kind, u32 protocol) : m_kind(kind), m_protocol(protocol), m_transId(NextId()) {
    if (protocol != GC_PROTOCOL_AUTH && protocol != GC_PROTOCOL_GAME)
        ErrFatal("No valid case for switch variable 'protocol'", __FILE__, __LINE__);
}

// Takes itself off the list, so the code that deletes a pending transaction does not erase it as
// well. One that was never added is simply not found.
GcTrans::~GcTrans() {
    GcTransState& s = TransState();
    const auto it = std::find(s.pending.begin(), s.pending.end(), this);
    if (it != s.pending.end())
        s.pending.erase(it);
}

bool GcTrans::Start() {
    GcConnSelectAuth(GC_CONN_LOOKUP_NONE, GcAuthCmdGetRememberedServer());
    return true;
}

// The block must begin with the u32 result, which is written first. Apply runs next, on failure
// too, and may still fill in fields of the block before it is posted.
void GcTrans::OnPostEvent() {
    u32 type;
    void* block;
    u32 bytes;
    EventBlock(&type, &block, &bytes);
    *(u32*)block = m_error;
    Apply();
    GcPostNetEvent(type, block, bytes);
}

void GcTrans::OnRecvString(const wchar* text) {
    DebugMsg("GcApi: %#x received '%S'", m_kind, text);
}

void GcTrans::OnRecvAddress(const ExeAddress&, u32) {}

}  // namespace Gc

void GcTransInitialize(EventContext* context) {
    TransState().context = context;
    TransState().timeoutMs = OsRegGetSettingsDword(GC_TRANS_TIMEOUT_SETTING, GC_TRANS_TIMEOUT_MS_DEFAULT);
}

void GcTransShutdown() {
    GcTransState& s = TransState();
    if (s.timerSet && s.context && EventContextGetActive() == s.context)
        EventKillTimer(OnTimer, 0);
    s.timerSet = false;
    // Each delete shortens the list through the destructor, which ends the loop. No result events
    // are posted for these transactions.
    while (!s.pending.empty())
        delete s.pending.back();
    s.context = nullptr;
}

// The list takes ownership. The run may finish and delete the transaction before this returns, for
// instance when the connection answers with an error, so the caller must not use the pointer
// afterwards.
void GcTransAdd(Gc::GcTrans* trans) {
    ASSERT(trans);
    TransState().pending.push_back(trans);
    GcTransRun();
}

// Only the head advances, so requests go out one at a time in the order they were added. The head
// is read anew each round because a step may have deleted it.
void GcTransRun() {
    GcTransState& s = TransState();
    while (!s.pending.empty()) {
        Gc::GcTrans* head = s.pending.front();
        if (!Step(head))
            break;
    }
    ArmTimer(s.pending.empty() ? nullptr : s.pending.front());
}

// Only marks the matches; their events are posted when a later GcTransRun reaches them.
void GcTransCancel(u32 mask) {
    for (Gc::GcTrans* trans : TransState().pending) {
        // A match needs a shared flag bit in the high halves or equal types in the low halves. A
        // mask of 15 has no flag bits, so it hits just type 15, whatever flags that transaction
        // carries.
        if (((mask >> 16) & (trans->m_kind >> 16)) || (mask & 0xFFFF) == (trans->m_kind & 0xFFFF))
            trans->m_error = NET_ERR_USER_CANCELED;
    }
    if (mask & GC_CANCEL_CLOSE_GAME)
        GcGameCmdClose(false);
}

Gc::GcTrans* GcTransFind(u32 transId) {
    for (Gc::GcTrans* trans : TransState().pending) {
        if (trans->m_transId == transId)
            return trans;
    }
    return nullptr;
}

// Type 0 accepts any type. A wrong type or state is treated like an unknown id: it is logged and
// null is returned, so a late reply cannot touch another kind of transaction.
Gc::GcTrans* GcTransFindKind(u32 transId, u32 type, u32 state, const char* reply) {
    Gc::GcTrans* trans = GcTransFind(transId);
    if (trans && (type == 0 || trans->Type() == type) && (state == GC_TRANS_ANY_STATE || trans->m_state == state))
        return trans;
    LogMsgThrottledA(LOG_DEBUG, __FILE__, __LINE__, "GcTrans: %s for trans %u dropped (no such pending transaction)",
                     reply, transId);
    return nullptr;
}

void GcTransComplete(u32 transId, u32 code) {
    // A result for a request that has not gone out yet is the server's
    // fault, never the transaction's end.
    Gc::GcTrans* trans = GcTransFindKind(transId, 0, GC_TRANS_SENT, "result");
    if (!trans)
        return;
    // This only records the result; the next GcTransRun posts the event and deletes the
    // transaction.
    trans->m_state = GC_TRANS_COMPLETE;
    // A cancellation stays: the reply may cross it.
    if (!trans->m_error)
        trans->m_error = code;
}

u32 GcTransCount() {
    return (u32)TransState().pending.size();
}

Gc::GcTrans* GcTransHead() {
    return TransState().pending.empty() ? nullptr : TransState().pending.front();
}

// A registered handler takes precedence over the context and is called directly. With neither set,
// the event is dropped.
void GcPostNetEvent(u32 type, const void* data, u32 bytes) {
    GcTransState& s = TransState();
    if (s.eventProc)
        s.eventProc(type, data, bytes);
    else if (s.context)
        EventPost(s.context, 0, type, data, bytes);
}

void GcPostNetEventSecret(u32 type, const void* data, u32 bytes) {
    GcTransState& s = TransState();
    if (s.eventProc)
        s.eventProc(type, data, bytes);
    else if (s.context)
        EventPostSecret(s.context, 0, type, data, bytes);
}

EventContext* GcNetGetContext() {
    return TransState().context;
}

void GcNetSetEventProc(GcNetEventProc proc) {
    TransState().eventProc = proc;
}

void GcTransSetLastId(u32 id) {
    TransState().lastId = id;
}

// Step compares with the new value at once, but a timer already armed keeps its old time until
// ArmTimer runs again.
void GcTransSetTimeoutMs(u32 ms) {
    TransState().timeoutMs = ms;
}
