// The file server connection: host lookups, connects to several servers, the
// choice of the current one and the timer that keeps it alive or drops it.
// The messages themselves are handled in FcSrvMsg.cpp.
#include "FcSrvInt.h"

#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsReg.h"
#include "Base/Os/OsSocket.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlRandom.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Services/SvcDnsName.h"
#include "Base/Services/SvcProfile.h"

namespace {

// Data centre of host names 1..12.
constexpr u8 kDns2DcInit[FILECLI_HOST_NAMES] = {0, 1, 2, 0, 0, 0, 2, 2, 2, 1, 1, 1};

// Unsigned subtraction stays right when the millisecond clock wraps: now 5 and then 0xFFFFFFFB
// give 10.
u32 Elapsed(u32 now, u32 then) {
    return now - then;
}

// Socket notices carry a key instead of a pointer, so a notice that arrives after its record was
// deleted finds null here, not freed memory. Keys come from a counter in LookupProc.
FcServer* FindByKey(FcSrvState& s, u32 key) {
    for (FcServer* srv : s.servers)
        if (srv->key == key)
            return srv;
    return nullptr;
}

FcServer* FindByAddress(FcSrvState& s, const ExeAddress& address) {
    for (FcServer* srv : s.servers)
        if (!AddrCompare(srv->address, address))
            return srv;
    return nullptr;
}

// Needs the lock held. Moving the server to the end of its list makes the next attempt take
// another one, since FcSrvConnectAttempts starts the first that is due: A, B, C becomes B, C, A.
// lastTry is also the start point for the latency and for the wait for server information.
void StartConnect(FcSrvState& s, FcServer* srv, u32 now) {
    auto& list = s.dcList[srv->dataCentre];
    for (u32 i = 0; i < list.size(); ++i) {
        if (list[i] == srv) {
            list.erase(list.begin() + i);
            break;
        }
    }
    list.push_back(srv);
    srv->lastTry = now;
    // The other port is the built-in servers' second one: a port the player
    // named is where that server is.
    if (srv->flags & FCSRV_FLAG_OTHER_PORT) {
        // The flag is used up here, so the port flips once per failure and repeated failures
        // alternate between the two ports.
        srv->flags &= ~FCSRV_FLAG_OTHER_PORT;
        const u32 port = AddrGetPort(srv->address);
        if (!s.fixedPort)
            AddrSetPort(port == FILECLI_PORT_ALTERNATE ? FILECLI_PORT_DEFAULT : FILECLI_PORT_ALTERNATE, &srv->address);
    }
    // The two counts end at different times: connectsInFlight falls when the connect succeeds or
    // fails, dcConns when it fails or when the finished connection is closed.
    ++s.connectsInFlight;
    ++s.dcConns[srv->dataCentre];
    srv->connecting = true;
    u8 data[FILESRV_CONNECT_DATA_BYTES] = {0x01};
    u8* hello = data + FILESRV_CONNECT_PREFIX_BYTES;
    hello[0] = FILESRV_FIRST_SEQUENCE;
    hello[1] = FILESRV_MSG_HELLO;
    hello[2] = FILESRV_CONNECT_DATA_BYTES - FILESRV_CONNECT_PREFIX_BYTES;
    FcPutU32(hello + 4, FILESRV_PROGRAM_ID);
    // The key comes back in the connect record of the connected and failed notices. The record has
    // to be marked as connecting before this call, as the notice clears the mark.
    IoSocketConnect(&srv->connectId, srv->address, FcSrvNotifyProc, srv->key, data, sizeof(data), 0, 0, 0, 0, 0);
}

void LookupProc(void* userData, const wchar*, u32 count, const ExeAddress* addresses);

// Starts lookups for the names that have no address yet and no lookup pending. Without forced, a
// pass is skipped until FCSRV_LOOKUP_INTERVAL_MS has gone by since the last one, so the tick can
// call this each time.
void LookupPass(FcSrvState& s, bool forced) {
    const u32 now = ExeTimeGetMs();
    if (!forced && Elapsed(now, s.lastLookup) < FCSRV_LOOKUP_INTERVAL_MS)
        return;
    s.lastLookup = now;
    u32 order[FILECLI_HOST_NAMES];
    u32 count = 0;
    for (u32 i = 0; i < s.nameCount; ++i)
        if (s.dns2dc[i] != FCSRV_DC_RESOLVED)
            order[count++] = i;
    CRandom random;
    random.Seed(now);
    // Random swaps, two per name, vary the order in which names are asked; twelve open names get
    // 24 swaps. With one name or none there is nothing to swap.
    for (u32 n = 0; count > 1 && n < 2 * count; ++n) {
        const u32 a = random.Get() % count, b = random.Get() % count;
        std::swap(order[a], order[b]);
    }
    for (u32 k = 0; k < count; ++k) {
        const u32 index = order[k];
        if (s.lookupPending & (1u << index))
            continue;
        // One bit per name, set before the lookup starts because LookupProc clears it.
        // FcSrvShutdown waits until no bit is left.
        s.lookupPending |= 1u << index;
        wchar host[FCSRV_HOST_CHARS];
        if (s.fixedServer[0])
            StrCopy(host, s.fixedServer, arrsize(host));
        else
            DnsNameBuild(DNS_BASE_SERVER, FILECLI_HOST_PREFIX, index + 1, (i32)ProgramGetId(), arrsize(host), host,
                         s.dnsFlags);
        AddrLookup(nullptr, LookupProc, host, s.savedPort, (void*)(std::uintptr_t)index);
    }
}

// Turns the addresses of one name into server records and tries to connect in that data centre at
// once. The lookup's user data is the name's index, not a pointer.
void LookupProc(void* userData, const wchar* name, u32 count, const ExeAddress* addresses) {
    FcSrvState& s = FcSrvS();
    std::lock_guard<CCritSect> lock(s.lock);
    const u32 index = (u32)(std::uintptr_t)userData;
    if (index >= s.nameCount)
        return;
    // dns2dc doubles as the resolved mark, which overwrites the data centre; nameDc keeps the
    // value for a name that is already marked.
    const u32 dc = s.dns2dc[index] == FCSRV_DC_RESOLVED ? s.nameDc[index] : s.dns2dc[index];
    for (u32 i = 0; i < count; ++i) {
        // Several names can lead to the same address. The first one to bring it decides its data
        // centre, and no second record is made.
        if (FindByAddress(s, addresses[i]))
            continue;
        auto* srv = new FcServer;
        srv->address = addresses[i];
        srv->dataCentre = dc;
        srv->key = ++s.lastKey;
        // Dated back so that the new server passes the retry test at once: its elapsed time is
        // FCSRV_RETRY_MS + 1.
        srv->lastTry = ExeTimeGetMs() - FCSRV_RETRY_MS - 1;
        s.servers.push_back(srv);
        s.dcList[dc].push_back(srv);
    }
    // Cleared for an empty answer too. Such a name stays unresolved, so a later pass asks for it
    // again.
    s.lookupPending &= ~(1u << index);
    if (!count) {
        LogMsg(LOG_PERF, u"FileSrv: no address for %s", name);
        return;
    }
    s.dns2dc[index] = FCSRV_DC_RESOLVED;
    FcSrvConnectAttempts(s, dc);
}

// Tells whether waiting longer for this data centre is pointless: it has no servers, one is ready,
// or two (or the sole one) count as answered. A server that is not ready counts as answered from
// 3001 to 10001 ms after its last try. Two servers tried 4000 and 5000 ms ago therefore settle it,
// while tries 1000 and 5000 ms ago do not.
bool DcSettled(const FcSrvState& s, u32 dc, u32 now) {
    u32 total = 0, ready = 0, answered = 0;
    for (const FcServer* srv : s.dcList[dc]) {
        ++total;
        const u32 since = Elapsed(now, srv->lastTry);
        if (srv->flags & FCSRV_FLAG_READY)
            ++ready;
        if ((srv->flags & FCSRV_FLAG_READY) || (since > 3000 && since < 10002))
            ++answered;
    }
    return !total || ready >= std::min(total, 1u) || answered >= std::min(total, 2u);
}

// The ready server with the lowest latency over all data centres. On a tie the first one found
// stays, in the order of data centres and then of their lists.
FcServer* FindBest(FcSrvState& s) {
    FcServer* best = nullptr;
    for (u32 dc = 0; dc < FILECLI_DATA_CENTRES; ++dc)
        for (FcServer* srv : s.dcList[dc])
            if ((srv->flags & FCSRV_FLAG_READY) && (!best || srv->latency < best->latency))
                best = srv;
    return best;
}

}  // namespace

FcSrvState& FcSrvS() {
    static FcSrvState s;
    return s;
}

// Starts at most one connect per data centre and call, and none while a server is current. Needs
// the lock held.
void FcSrvConnectAttempts(FcSrvState& s, u32 onlyDc) {
    if (s.current || s.shutdown)
        return;
    const u32 now = ExeTimeGetMs();
    for (u32 dc = 0; dc < FILECLI_DATA_CENTRES; ++dc) {
        if (onlyDc != FCSRV_ALL_DCS && dc != onlyDc)
            continue;
        // The overall limit ends the pass, while the limit per data centre below skips just that
        // one.
        if (s.connectsInFlight >= FCSRV_CONNECTS_MAX)
            return;
        if (s.dcConns[dc] >= FCSRV_DC_CONNS_MAX)
            continue;
        // One recent try holds back the whole data centre, which spaces out the connects to its
        // servers. A failed connect leaves lastTry alone, so the wait counts from the start of
        // that connect.
        bool recent = false;
        for (FcServer* srv : s.dcList[dc])
            recent |= Elapsed(now, srv->lastTry) < FCSRV_DC_RETRY_MS;
        if (recent)
            continue;
        for (FcServer* srv : s.dcList[dc]) {
            if (!srv->connecting && !srv->sock && Elapsed(now, srv->lastTry) >= FCSRV_RETRY_MS) {
                StartConnect(s, srv, now);
                // StartConnect has reordered the list this loop walks, so its iterators are no
                // longer valid and the loop must end here.
                break;
            }
        }
    }
}

// Takes the server out of the choice and restarts its retry wait; closing the socket is left to
// the caller. If it was the current one, the lock is released during the call to the client.
// Afterwards the record may be gone and another server may be current, so callers must not rely on
// what they read before.
void FcSrvDrop(FcSrvState& s, FcServer* srv) {
    srv->flags &= ~FCSRV_FLAG_READY;
    srv->lastTry = ExeTimeGetMs();
    if (s.current != srv)
        return;
    // Cleared before the lock is released, so that whoever enters during the call finds neither a
    // current server nor half a file.
    s.current = nullptr;
    FcSrvDiscardTransfer(s);
    FcSrvCallUnlocked(s, [] { FcOnServerChanged(0, 0, 0); });
}

// Makes the best ready server the current one if it is worth a switch. It loops because dropping
// the old server releases the lock, after which the choice may no longer hold.
void FcSrvChoose(FcSrvState& s) {
    for (;;) {
        if (s.shutdown)
            return;
        const u32 now = ExeTimeGetMs();
        bool allSettled = true;
        for (u32 dc = 0; dc < FILECLI_DATA_CENTRES; ++dc)
            allSettled &= DcSettled(s, dc, now);
        FcServer* best = FindBest(s);
        if (!best || best == s.current)
            return;
        // A slow server has to wait until each data centre is settled, as a faster one may still
        // answer. A fast one is taken at once.
        if (best->latency >= FCSRV_SLOW_LATENCY_MS && !allSettled)
            return;
        if (s.current) {
            // The margin keeps two servers of similar latency from replacing each other in turn.
            // With a margin of 50, a current server at 120 ms stays against one at 80 ms, since
            // 120 is below 130.
            if (s.current->latency < best->latency + FCSRV_SWITCH_MARGIN_MS)
                return;
            // The address is copied because the record behind best can be deleted while the drop
            // has the lock released. It is looked up again afterwards, and the choice starts over
            // if the server is gone, no longer ready or overtaken by another current one.
            const ExeAddress address = best->address;
            FcSrvDrop(s, s.current);
            best = FindByAddress(s, address);
            if (!best || !(best->flags & FCSRV_FLAG_READY) || s.current)
                continue;
        }
        // One connection is enough. The records stay in the list, so these servers can be tried
        // again if the chosen one is lost.
        for (FcServer* srv : s.servers)
            if (srv != best && srv->sock)
                IoSocketDisconnect(srv->sock);
        s.current = best;
        best->lastRecv = best->lastKeepAlive = now;
        // The window mode may have changed since this server connected, and changes are announced
        // to the current server alone.
        if (best->announcedWindow != best->window[s.windowMode])
            FcSrvAnnounceWindow(s, best);
        const u32 port = AddrGetPort(best->address);
        if (port != s.savedPort) {
            // The save is put off by some ticks. A countdown already running is not restarted; it
            // saves whichever port is set when it ends.
            s.savedPort = port;
            if (!s.portSaveTicks)
                s.portSaveTicks = FCSRV_PORT_SAVE_TICKS;
        }
        // Copied out while the lock is held, since the record must not be read once it is
        // released.
        const u32 programFileId = best->programFileId, depTableId = best->depTableId, value = best->serverValue;
        FcSrvCallUnlocked(s, [&] { FcOnServerChanged(programFileId, depTableId, value); });
        return;
    }
}

// Runs each socket notice under the lock. Connect notices find their server by the key in the
// record, later ones by the key that the connected notice stores in the socket's param.
u32 FcSrvNotifyProc(ExeSocketHandle sock, u32 code, void* record, u32* param) {
    FcSrvState& s = FcSrvS();
    std::lock_guard<CCritSect> lock(s.lock);
    switch (code) {
        case IO_SOCKET_NOTIFY_CONNECT_FAILED: {
            FcServer* srv = FindByKey(s, ((const IoSocketConnectRec*)record)->param);
            if (!srv)
                return 0;
            --s.connectsInFlight;
            --s.dcConns[srv->dataCentre];
            srv->connecting = false;
            srv->connectId = 0;
            // The next try of this server goes to the other port, unless the port was given with a
            // fixed server.
            srv->flags |= FCSRV_FLAG_OTHER_PORT;
            FcSrvConnectAttempts(s, srv->dataCentre);
            FcSrvChoose(s);
            return 0;
        }
        case IO_SOCKET_NOTIFY_CONNECTED: {
            FcServer* srv = FindByKey(s, ((const IoSocketConnectRec*)record)->param);
            if (!srv)
                return 0;
            // dcConns is not lowered here: an open connection keeps its place in the data centre
            // until it is closed.
            --s.connectsInFlight;
            srv->connecting = false;
            srv->connectId = 0;
            *param = srv->key;
            FcSrvOnConnected(srv, sock, ExeTimeGetMs());
            return s.shutdown ? 0 : 1;
        }
        case IO_SOCKET_NOTIFY_DISCONNECTED: {
            // param lives in the socket object: read it before the delete.
            FcServer* srv = FindByKey(s, *param);
            IoSocketDelete(sock);
            // The socket is deleted even when no record claims it. A record that holds another
            // socket is left untouched.
            if (!srv || srv->sock != sock)
                return 0;
            srv->sock = nullptr;
            // A connection closed before the server information came is treated like a failed
            // connect, so the other port is next.
            if (!(srv->flags & FCSRV_FLAG_READY))
                srv->flags |= FCSRV_FLAG_OTHER_PORT;
            --s.dcConns[srv->dataCentre];
            FcSrvParserDelete(srv->parser);
            srv->parser = nullptr;
            // Without its socket the record may be freed by a shutdown while
            // the drop has the lock released.
            const u32 dc = srv->dataCentre;
            FcSrvDrop(s, srv);
            FcSrvConnectAttempts(s, dc);
            FcSrvChoose(s);
            return 0;
        }
        case IO_SOCKET_NOTIFY_READ: {
            FcServer* srv = FindByKey(s, *param);
            auto* read = (IoSocketReadRec*)record;
            if (!srv || srv->sock != sock || !srv->parser) {
                // Bytes for a socket without a live record are reported as used, so they are
                // thrown away.
                read->used = read->bytes;
                return 0;
            }
            return FcSrvReceive(s, srv, read) ? 1 : 0;
        }
        default:
            return 0;
    }
}

// ---------------------------------------------------------------------------
// The timer
// ---------------------------------------------------------------------------
i32 FcSrvTimerProc(void*) {
    FcSrvState& s = FcSrvS();
    u32 savePort;
    bool shutdown;
    {
        std::lock_guard<CCritSect> lock(s.lock);
        // The port is carried out of the locked block because saving it must happen without the
        // lock.
        savePort = FcSrvTick(s);
        shutdown = s.shutdown;
    }
    // The profile goes through the file layer, whose locks come after ours.
    if (savePort)
        FcSrvSavePort(savePort);
    return shutdown ? -1 : (i32)FCSRV_TICK_MS;
}

// One step of the timer, run under the lock. Returns the port to save now, or 0 for none. Lookups,
// connects and choices happen while no server is current; after that the tick watches over the
// current one.
u32 FcSrvTick(FcSrvState& s) {
    if (s.shutdown)
        return 0;
    // A count of 3 reaches 0 on the third tick, which returns the port. At 0 the first test stops
    // the decrement, which would otherwise wrap.
    const u32 savePort = s.portSaveTicks && !--s.portSaveTicks ? s.savedPort : 0;
    const u32 now = ExeTimeGetMs();
    // A server that takes the connection and never says who it is would hold
    // its place for good; its disconnect tries again as after a failure.
    for (FcServer* srv : s.servers) {
        const u32 waited = Elapsed(now, srv->lastTry);
        if (!srv->sock || (srv->flags & FCSRV_FLAG_READY) || waited < s.infoTimeoutMs)
            continue;
        LogMsgA(LOG_ERROR, "FileSrv: no server information %u ms after the connect started; closing the connection",
                waited);
        srv->lastTry = now;  // one close, whenever its notice comes
        IoSocketDisconnect(srv->sock);
    }
    FcServer* cur = s.current;
    if (!cur) {
        LookupPass(s, false);
        FcSrvConnectAttempts(s, FCSRV_ALL_DCS);
        FcSrvChoose(s);
        return savePort;
    }
    // Received data moves lastKeepAlive forward as well, so this message goes out after a quiet
    // spell, not at a fixed rate.
    if (Elapsed(now, cur->lastKeepAlive) >= FCSRV_KEEP_ALIVE_MS) {
        FcSrvSend(cur, FILESRV_MSG_KEEP_ALIVE, nullptr, 0);
        cur->lastKeepAlive = now;
    }
    const u32 silent = Elapsed(now, cur->lastRecv);
    // How long silence is accepted depends on whether the client is waiting for files.
    if (silent >= (s.busy ? (u32)FCSRV_SILENT_BUSY_MS : (u32)FCSRV_SILENT_IDLE_MS)) {
        LogMsgA(LOG_ERROR, "FileSrv: server silent for %u ms, dropped", silent);
        if (cur->sock)
            IoSocketDisconnect(cur->sock);
        // Dropped now instead of when the disconnect notice comes. By then the server is no longer
        // current, so the client is not told twice.
        FcSrvDrop(s, cur);
        FcSrvChoose(s);
    }
    return savePort;
}

// ---------------------------------------------------------------------------
// The saved port
// ---------------------------------------------------------------------------
u32 FcSrvLoadPort() {
    wchar path[FILE_ID_PATH_CHARS];
    FileIdToPath(FILE_ID_LOCAL_PROFILE, path);
    HProfile profile = ProfileCreate();
    u32 port = FILECLI_PORT_DEFAULT;
    if (ProfileAddFile(profile, path))
        port = ProfileGetUint(profile, FILECLI_PROFILE_SECTION, FILECLI_PROFILE_PORT_KEY, FILECLI_PORT_DEFAULT, 0);
    HandleClose(profile);
    // Covers a profile that holds 0 or a number too large for a port; a missing file or key has
    // already given the default.
    if (!port || port > FCSRV_PORT_MAX) {
        LogMsgA(LOG_ERROR, "FileSrv: saved port %u out of range, %u taken", port, (u32)FILECLI_PORT_DEFAULT);
        port = FILECLI_PORT_DEFAULT;
    }
    return port;
}

void FcSrvSavePort(u32 port) {
    wchar path[FILE_ID_PATH_CHARS];
    FileIdToPath(FILE_ID_LOCAL_PROFILE, path);
    // The file holds the preferences too: read it whole and write it back.
    HProfile profile = ProfileCreate();
    ProfileAddFile(profile, path);
    ProfileSetUint(profile, FILECLI_PROFILE_SECTION, FILECLI_PROFILE_PORT_KEY, port, 0);
    if (!ProfileSave(profile, path))
        LogMsgA(LOG_ERROR, "FileSrv: the server port could not be saved");
    HandleClose(profile);
}

// ---------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------
void FcSetFileServer(const wchar* hostPort) {
    FcSrvState& s = FcSrvS();
    std::lock_guard<CCritSect> lock(s.lock);
    // Null clears the fixed server. The name has to be set before FcSrvInitialize, which derives
    // the number of names from it. A colon anywhere marks the port as fixed, so it is not
    // alternated.
    StrCopy(s.fixedServer, hostPort ? hostPort : u"", arrsize(s.fixedServer));
    s.fixedPort = StrChr(s.fixedServer, u':') != nullptr;
}

void FcSrvInitialize(u32 dnsFlags) {
    FcSrvState& s = FcSrvS();
    // The profile and the settings are read before the lock is taken, since the file layer's locks
    // come first.
    const u32 port = FcSrvLoadPort();
    const u32 infoTimeoutMs = OsRegGetSettingsDword(FILECLI_INFO_TIMEOUT_SETTING, FILECLI_INFO_TIMEOUT_MS_DEFAULT);
    {
        std::lock_guard<CCritSect> lock(s.lock);
        s.infoTimeoutMs = infoTimeoutMs;
        s.shutdown = false;
        s.dnsFlags = dnsFlags;
        s.savedPort = port;
        s.portSaveTicks = 0;
        // A fixed server replaces the host names: it is the single name, at index 0 and in data
        // centre 0.
        s.nameCount = s.fixedServer[0] ? 1u : (u32)FILECLI_HOST_NAMES;
        for (u32 i = 0; i < FILECLI_HOST_NAMES; ++i)
            s.dns2dc[i] = s.nameDc[i] = s.fixedServer[0] ? 0 : kDns2DcInit[i];
        s.lookupPending = 0;
        // Forced, since an earlier run may have left a recent lastLookup that would hold the first
        // pass back.
        LookupPass(s, true);
    }
    ExeTimerCreate(&s.timer, FcSrvTimerProc, FCSRV_TICK_MS, nullptr, FcGetContext());
}

// Stops new work first, then waits until each record has seen its last notice. It must not be
// called with the lock held, because the notices it waits for need it.
void FcSrvShutdown() {
    FcSrvState& s = FcSrvS();
    if (s.timer) {
        // Done outside the lock, since the timer procedure takes it.
        ExeTimerDelete(s.timer, true);
        s.timer = nullptr;
    }
    {
        std::lock_guard<CCritSect> lock(s.lock);
        // From here on no connect is started and no server chosen, so the set of records can only
        // shrink once the lookups have ended.
        s.shutdown = true;
        for (FcServer* srv : s.servers)
            if (srv->sock)
                IoSocketDisconnect(srv->sock);
    }
    IoSocketConnectCancel(FcSrvNotifyProc, 0);
    AddrLookupCancel(LookupProc, 0);
    for (;;) {
        {
            std::lock_guard<CCritSect> lock(s.lock);
            s.current = nullptr;
            for (u32 i = 0; i < s.servers.size();) {
                FcServer* srv = s.servers[i];
                // Such a record still has a notice to come that will look it up. It is kept until
                // the notice has cleared both fields.
                if (srv->connecting || srv->sock) {
                    ++i;
                    continue;
                }
                ASSERT(!srv->parser);
                s.servers.erase(s.servers.begin() + i);
                auto& list = s.dcList[srv->dataCentre];
                for (u32 k = 0; k < list.size(); ++k)
                    if (list[k] == srv)
                        list.erase(list.begin() + k);
                delete srv;
            }
            // callsOut covers calls to the client made with the lock released; they return into
            // code that still uses this state.
            if (!s.lookupPending && s.servers.empty() && !s.callsOut) {
                FcSrvDiscardTransfer(s);
                s.connectsInFlight = 0;
                for (u32& n : s.dcConns)
                    n = 0;
                return;
            }
        }
        // Sleeps with the lock released, so that the awaited notices can get in.
        ExeSleep(FCSRV_SHUTDOWN_POLL_MS);
    }
}

u32 FcSrvGetState() {
    FcSrvState& s = FcSrvS();
    std::lock_guard<CCritSect> lock(s.lock);
    if (s.current)
        return FILECLI_STATE_CONNECTED;
    // A known server is enough for this state, even if no connect is running at the moment.
    if (!s.servers.empty())
        return FILECLI_STATE_CONNECTING;
    if (s.lookupPending)
        return FILECLI_STATE_LOOKUP;
    return FILECLI_STATE_CONNECT_FAILURE;
}

void FcSrvGetProgress(FcSrvProgress* progress) {
    FcSrvState& s = FcSrvS();
    std::lock_guard<CCritSect> lock(s.lock);
    // The file's numbers read 0 between transfers, while bytesReceived counts file data over all
    // transfers.
    progress->fileBytesReceived = s.xfer.fileId ? s.xfer.received : 0;
    progress->fileBytesTotal = s.xfer.fileId ? s.xfer.compressedBytes : 0;
    progress->bytesReceived = s.totalReceived;
}

void FcSrvSetBusy(bool busy) {
    FcSrvState& s = FcSrvS();
    std::lock_guard<CCritSect> lock(s.lock);
    s.busy = busy;
    // The silence limits differ by mode. Restarting the clock keeps quiet time from the idle phase
    // from counting against the busy limit and dropping the server at once.
    if (busy && s.current)
        s.current->lastRecv = s.current->lastKeepAlive = ExeTimeGetMs();
}

void FcSrvSetWindowMode(u32 mode) {
    FcSrvState& s = FcSrvS();
    std::lock_guard<CCritSect> lock(s.lock);
    // Any nonzero mode becomes 1, as the value is an index into the two windows of each server.
    s.windowMode = mode ? 1 : 0;
    if (s.current && s.current->announcedWindow != s.current->window[s.windowMode])
        FcSrvAnnounceWindow(s, s.current);
}

void FcSrvDropCurrent() {
    FcSrvState& s = FcSrvS();
    std::lock_guard<CCritSect> lock(s.lock);
    FcServer* cur = s.current;
    if (!cur)
        return;
    if (cur->sock)
        IoSocketDisconnect(cur->sock);
    // The drop clears the ready flag, so the choice that follows cannot take this server again
    // until it has sent its information anew.
    FcSrvDrop(s, cur);
    FcSrvChoose(s);
}

u32 FcGetServerPort() {
    FcSrvState& s = FcSrvS();
    std::lock_guard<CCritSect> lock(s.lock);
    return s.savedPort ? s.savedPort : (u32)FILECLI_PORT_DEFAULT;
}
