/*
 * Plays the server end of the file protocol from a script, driven by socket notifications.
 * SlotProc finds the peer for each one, by slot for an accept and by session id for the rest, and
 * passes it to OnSocket, which has Parse work through the bytes read. Parse checks the connect
 * data, then takes whole messages; Serve and Write gather the answers in the session until Flush
 * sends them. The peers lock is taken before a peer's own m_lock, and the private methods run with
 * both held. What happened is kept in m_seen for Seen and WaitFor.
 */
#include "Tools/FileServerPeer/FileServerPeer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "Base/Os/OsSocket.h"
#include "Base/Rtl/RtlLog.h"
#include "Net/FileCli/FileCli.h"

namespace {

constexpr u32 LOOPBACK = 0x7F000001;
constexpr u32 MAX_PEERS = 8;
// The most data that fits a message of FILESRV_MSG_MAX_BYTES beside its header.
constexpr u32 MAX_CHUNK = FILESRV_MSG_MAX_BYTES - FILESRV_HEADER_BYTES;
constexpr size_t FLUSH_BYTES = 65536;  // a large file goes out while the rest is framed

// Several peers may run at once (a test switches servers); the socket
// procedure finds its peer under this lock and keeps it locked while the
// peer works, so that a peer never ends under it.
std::recursive_mutex s_peersLock;
FileServerPeer* s_peers[MAX_PEERS];
// Where the next search for a free slot starts; it can equal MAX_PEERS, as it is used modulo that.
u32 s_nextSlot;
// Sessions by an id that is never reused: a notification that comes after
// its peer has ended finds nothing, even when a new peer has the old one's
// slot (a stopped listener's socket closes later, on the platform's thread).
std::unordered_map<u32, FileServerPeer*> s_sessionPeers;
// Counted up before use, so the first session is 1 and 0 names none. Shared by the peers and
// changed only under s_peersLock.
u32 s_lastSessionId;

// Little-endian whatever the host's byte order or the alignment of p: the bytes 2C 01 00 00 give
// 300.
u32 Word(const u8* p) {
    return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
}

void PutWord(u8* p, u32 value) {
    for (int i = 0; i < 4; ++i)
        p[i] = (u8)(value >> (8 * i));
}

// Each peer listens through the procedure of its slot, so that peers on one
// port (at other loopback addresses) tell their accepts apart; an accept
// from another port comes from a stopped listener whose slot was taken since.
u32 SlotProc(u32 slot, ExeSocketHandle sock, u32 code, void* record, u32* param) {
    std::lock_guard<std::recursive_mutex> lock(s_peersLock);
    FileServerPeer* peer = nullptr;
    // An accept has no session yet, so its slot leads to the peer; later notifications carry the
    // id that OnSocket stored in *param.
    if (code == IO_SOCKET_NOTIFY_ACCEPTED) {
        peer = s_peers[slot];
        if (peer && peer->Port() != ((const IoSocketAcceptRec*)record)->port)
            peer = nullptr;
    } else if (auto it = s_sessionPeers.find(*param); it != s_sessionPeers.end()) {
        peer = it->second;
    }
    // With no peer the socket is still wound up here: read bytes are reported as used and a closed
    // socket is deleted, since no OnSocket will do either.
    if (!peer) {
        if (code == IO_SOCKET_NOTIFY_READ)
            ((IoSocketReadRec*)record)->used = ((IoSocketReadRec*)record)->bytes;
        if (code == IO_SOCKET_NOTIFY_DISCONNECTED)
            IoSocketDelete(sock);
        return 0;
    }
    return peer->OnSocket(sock, code, record, param);
}

// The procedure type has no argument for a slot, so the slot is compiled in and each one gets a
// function of its own.
template <u32 SLOT>
u32 SocketProc(ExeSocketHandle sock, u32 code, void* record, u32* param) {
    return SlotProc(SLOT, sock, code, record, param);
}

template <u32... SLOTS>
constexpr std::array<IoSocketNotifyProc, MAX_PEERS> Procs(std::integer_sequence<u32, SLOTS...>) {
    return {SocketProc<SLOTS>...};
}
constexpr auto s_procs = Procs(std::make_integer_sequence<u32, MAX_PEERS>());

}  // namespace

// One connection. m_sessions owns it and keeps it after the connection closes, until the peer's
// destructor deletes it.
struct FileServerPeer::Session {
    u32 id = 0;
    ExeSocketHandle sock = nullptr;
    // Set by the disconnect notification just before the socket is deleted; sock must not be used
    // from then on.
    bool closed = false;
    // Set by a played fault: Write drops what comes later, but bytes already in out are still
    // flushed.
    bool silent = false;
    // How much of connectData has arrived, as it may be spread over several reads.
    u32 connectBytes = 0;
    u8 connectData[FILESRV_CONNECT_DATA_BYTES] = {};
    u8 echo = FILESRV_FIRST_SEQUENCE;
    // The last file begun, which the answer to a cancel reports.
    u32 lastStarted = 0;
    // What one read's messages are answered with, sent in one write: the
    // client is not held up by a send and a wake-up per message.
    std::vector<u8> out;
};

FileServerPeer::FileServerPeer(FileServerScript script, u32 port, u32 address) : m_script(std::move(script)) {
    // A chunk of 0 would keep the loop in Serve from ever moving on.
    m_script.chunkBytes = std::clamp<u32>(m_script.chunkBytes, 1, MAX_CHUNK);
    // One id may have a whole file and several deltas. The table is complete before the listener
    // exists, so no worker sees it half built.
    for (u32 i = 0; i < (u32)m_script.files.size(); ++i)
        m_byId[m_script.files[i].fileId].push_back(i);
    std::lock_guard<std::recursive_mutex> lock(s_peersLock);
    // The least recently used free slot, so that a stopped listener's
    // procedure rarely belongs to a new peer already.
    u32 slot = MAX_PEERS;
    // With s_nextSlot at 6 the search goes 6, 7, 0, 1 and on to 5.
    for (u32 i = 0; i < MAX_PEERS && slot == MAX_PEERS; ++i)
        if (!s_peers[(s_nextSlot + i) % MAX_PEERS])
            slot = (s_nextSlot + i) % MAX_PEERS;
    if (slot == MAX_PEERS)
        return;
    s_nextSlot = slot + 1;
    // The lock stays held until s_peers[slot] is set, so an accept on a worker thread waits and
    // then finds the peer with its port. An address outside 127.x.y.z is replaced by LOOPBACK.
    m_listener = IoSocketListen(port, s_procs[slot], 0, 0, (address >> 24) == 0x7F ? address : LOOPBACK);
    if (!m_listener)
        return;
    m_port = IoSocketListenGetPort(m_listener);
    s_peers[slot] = this;
}

FileServerPeer::~FileServerPeer() {
    // Stopped before a lock is taken here, so a notification already inside SlotProc on another
    // thread can run to its end.
    if (m_listener)
        IoSocketListenStop(m_listener);
    std::lock_guard<std::recursive_mutex> peers(s_peersLock);
    // Comes before m_lock is taken below, as DisconnectAll takes that lock itself and it is not
    // recursive.
    DisconnectAll();
    for (FileServerPeer*& slot : s_peers)
        if (slot == this)
            slot = nullptr;
    std::lock_guard<std::mutex> lock(m_lock);
    // Once the ids are gone, the disconnects that arrive later find no peer, and SlotProc deletes
    // their sockets.
    for (Session* session : m_sessions) {
        s_sessionPeers.erase(session->id);
        delete session;
    }
}

std::u16string FileServerPeer::Address() const {
    const std::string text = "127.0.0.1:" + std::to_string(m_port);
    return std::u16string(text.begin(), text.end());
}

FileServerSeen FileServerPeer::Seen() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_seen;
}

// Tests pred at once and again when m_changed is notified; false means it still did not hold after
// ms milliseconds. pred runs with m_lock held, so a call to Seen from inside it would deadlock.
bool FileServerPeer::WaitFor(const std::function<bool(const FileServerSeen&)>& pred, int ms) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return pred(m_seen); });
}

void FileServerPeer::DisconnectAll() {
    std::lock_guard<std::mutex> lock(m_lock);
    for (Session* session : m_sessions)
        if (!session->closed)
            IoSocketDisconnect(session->sock);
}

u32 FileServerPeer::OnSocket(ExeSocketHandle sock, u32 code, void* record, u32* param) {
    std::lock_guard<std::mutex> lock(m_lock);
    Session* session = nullptr;
    for (Session* known : m_sessions)
        if (known->id == *param)
            session = known;
    switch (code) {
        case IO_SOCKET_NOTIFY_ACCEPTED: {
            session = new Session;
            session->sock = sock;
            // The id is in both the table and *param before the locks are released, so the first
            // read finds its session.
            session->id = ++s_lastSessionId;
            m_sessions.push_back(session);
            s_sessionPeers[session->id] = this;
            *param = session->id;
            ++m_seen.connections;
            m_changed.notify_all();
            return 1;
        }
        case IO_SOCKET_NOTIFY_READ: {
            auto* read = (IoSocketReadRec*)record;
            if (!session || session->closed) {
                read->used = read->bytes;
                return 0;
            }
            // An incomplete message at the end is left out of used. Parse keeps no copy of it and
            // counts on getting it again together with the bytes that follow.
            read->used = Parse(session, read->buffer, read->bytes);
            Flush(session);
            m_changed.notify_all();
            return 1;
        }
        case IO_SOCKET_NOTIFY_DISCONNECTED:
            if (session)
                session->closed = true;
            ++m_seen.disconnects;
            IoSocketDelete(sock);
            m_changed.notify_all();
            return 0;
        default:
            return 0;
    }
}

u32 FileServerPeer::Parse(Session* session, const u8* bytes, u32 size) {
    u32 pos = 0;
    if (session->connectBytes < FILESRV_CONNECT_DATA_BYTES) {
        const u32 take = std::min(size, FILESRV_CONNECT_DATA_BYTES - session->connectBytes);
        memcpy(session->connectData + session->connectBytes, bytes, take);
        session->connectBytes += take;
        pos = take;
        if (session->connectBytes < FILESRV_CONNECT_DATA_BYTES)
            return pos;
        const u8* hello = session->connectData + FILESRV_CONNECT_PREFIX_BYTES;
        // Nothing is answered before these checks pass. On a mismatch the whole read counts as
        // used, so nothing after the connect data is parsed.
        if (session->connectData[0] != 1 || hello[0] != FILESRV_FIRST_SEQUENCE || hello[1] != FILESRV_MSG_HELLO ||
            hello[2] != 16 || Word(hello + 4) != FILESRV_PROGRAM_ID) {
            LogMsgA(LOG_ERROR, "FileServerPeer: bad connect data");
            m_seen.badConnectData = true;
            Disconnect(session);
            return size;
        }
        // Only NO_SERVER_INFO can be taken here; the faults that play inside a file are left for
        // Serve.
        if (TakeFault(true)) {
            session->silent = true;
            return size;
        }
        u8 info[28] = {};
        PutWord(info, m_script.serverValue);
        PutWord(info + 4, m_script.depTableId);
        PutWord(info + 8, m_script.programFileId);
        Write(session, FILESRV_MSG_SERVER_INFO, info, sizeof(info));
    }
    while (size - pos >= FILESRV_HEADER_BYTES) {
        const u8* msg = bytes + pos;
        const u32 length = (u32)msg[2] | (u32)msg[3] << 8;
        // The length includes the header. A smaller one would make bodyBytes wrap around, and 0
        // would leave pos in place and loop forever.
        if (length < FILESRV_HEADER_BYTES) {
            LogMsgA(LOG_ERROR, "FileServerPeer: bad length %u from the client", length);
            Disconnect(session);
            return size;
        }
        if (size - pos < length)
            break;
        pos += length;
        // Answers carry the sequence byte of the message they answer, so it is set before the
        // switch.
        session->echo = msg[0];
        const u8* body = msg + FILESRV_HEADER_BYTES;
        const u32 bodyBytes = length - FILESRV_HEADER_BYTES;
        switch (msg[1]) {
            case FILESRV_MSG_REQUEST:
                // A request entry is two words; a rest of fewer than 8 bytes is ignored.
                OnRequest(session, body, bodyBytes / 8);
                break;
            case FILESRV_MSG_ACK:
                if (bodyBytes >= 4)
                    m_seen.ackedBytes += Word(body);
                break;
            case FILESRV_MSG_KEEP_ALIVE: {
                // Answered, as the client counts a server that sends nothing
                // for six minutes as gone: a quiet session stays connected.
                ++m_seen.keepAlives;
                const u8 ping[(u32)FILESRV_PING_MIN - (u32)FILESRV_HEADER_BYTES] = {};
                Write(session, FILESRV_MSG_PING, ping, sizeof(ping));
                break;
            }
            case FILESRV_MSG_CANCEL: {
                ++m_seen.cancels;
                u8 reply[4];
                // Files asked for earlier are already framed in full, as Serve does not wait for
                // the client, so a cancel is answered but takes nothing back.
                PutWord(reply, session->lastStarted);
                Write(session, FILESRV_MSG_CANCEL, reply, sizeof(reply));
                break;
            }
            case FILESRV_MSG_SET_VALUE:
                if (bodyBytes >= 8 && Word(body) == FILESRV_VALUE_WINDOW)
                    m_seen.windows.push_back(Word(body + 4));
                break;
            default:
                break;
        }
    }
    return pos;
}

void FileServerPeer::OnRequest(Session* session, const u8* body, u32 count) {
    // Tested again for each entry, since serving one file may play the fault that silences the
    // session.
    for (u32 i = 0; i < count && !session->closed && !session->silent; ++i) {
        const u32 fileId = Word(body + 8 * i), deltaBaseId = Word(body + 8 * i + 4);
        m_seen.requests.emplace_back(fileId, deltaBaseId);
        Serve(session, fileId, deltaBaseId);
    }
}

// The delta form when the client holds that base and the script has one,
// else the whole file; an unknown id is not answered.
void FileServerPeer::Serve(Session* session, u32 fileId, u32 deltaBaseId) {
    const FileServerFile* file = nullptr;
    if (auto it = m_byId.find(fileId); it != m_byId.end()) {
        for (u32 index : it->second) {
            const FileServerFile& f = m_script.files[index];
            // An exact base wins wherever it stands; a whole file is taken only while nothing is
            // chosen. With entries for bases 0 and 5, a request naming 5 first picks the whole
            // file and then replaces it, while one naming 9 keeps the whole file.
            if (f.deltaBaseId == deltaBaseId || (!file && !f.deltaBaseId))
                file = &f;
        }
    }
    if (!file || file->data.empty())
        return;
    session->lastStarted = fileId;
    const bool faultHere = !m_script.faultFile || m_script.faultFile == fileId;
    // faultHere is tested first, so that a request for another file does not use up the fault.
    FileServerFault fault = faultHere && TakeFault(false) ? m_script.fault : FileServerFault::NONE;
    u8 header[16];
    PutWord(header, fileId);
    PutWord(header + 4, file->outputBytes);
    PutWord(header + 8, (u32)file->data.size());
    PutWord(header + 12, file->crc);
    Write(session, FILESRV_MSG_FILE_HEADER, header, sizeof(header));
    const u32 total = (u32)file->data.size();
    const u32 half = total / 2;
    for (u32 sent = 0; sent < total;) {
        const bool midway = sent >= half && fault != FileServerFault::NONE;
        if (midway) {
            switch (fault) {
                // The one fault here that lets the file run on, with the wrong byte on its
                // remaining messages. The others return, so their file is not added to filesSent.
                case FileServerFault::BAD_ECHO: session->echo += 2; break;
                case FileServerFault::LENGTH_3: Write(session, FILESRV_MSG_IDLE, nullptr, 0, 3); return;
                case FileServerFault::LENGTH_32773: Write(session, FILESRV_MSG_IDLE, nullptr, 0, 32773); return;
                case FileServerFault::SECOND_HEADER: Write(session, FILESRV_MSG_FILE_HEADER, header, sizeof(header)); return;
                // The remaining data and one byte more than the header announced.
                case FileServerFault::OVERRUN: {
                    std::vector<u8> rest(file->data.begin() + sent, file->data.end());
                    rest.push_back(0);
                    Write(session, FILESRV_MSG_FILE_DATA, rest.data(), (u32)rest.size());
                    return;
                }
                // Disconnect flushes first, so the first half is still written before the close.
                case FileServerFault::CLOSE_MID_FILE: Disconnect(session); return;
                case FileServerFault::SILENT: session->silent = true; return;
                case FileServerFault::NO_SERVER_INFO:
                case FileServerFault::NONE: break;
            }
            fault = FileServerFault::NONE;
        }
        u32 take = std::min(m_script.chunkBytes, total - sent);
        // Ends a message exactly at the half, where the fault plays. With 2500 bytes in chunks of
        // 1000 the messages carry 1000, 250, 1000 and 250.
        if (sent < half && sent + take > half && half)
            take = half - sent;
        Write(session, FILESRV_MSG_FILE_DATA, file->data.data() + sent, take);
        sent += take;
    }
    m_seen.filesSent.push_back(fileId);
}

bool FileServerPeer::TakeFault(bool atConnect) {
    std::atomic<bool>& played = m_script.faultShared ? *m_script.faultShared : m_faultPlayed;
    if (m_script.fault == FileServerFault::NONE || (m_script.fault == FileServerFault::NO_SERVER_INFO) != atConnect)
        return false;
    // exchange returns the old value, so only the first caller gets the fault, even among peers
    // that share the flag.
    return !played.exchange(true);
}

// length 0 writes the true length; another value goes into the header as is.
void FileServerPeer::Write(Session* session, u8 type, const void* body, u32 bytes, u32 length) {
    if (session->closed || session->silent)
        return;
    const size_t at = session->out.size();
    session->out.resize(at + FILESRV_HEADER_BYTES + bytes);
    u8* msg = session->out.data() + at;
    // The stated length can differ from what is appended: for LENGTH_32773 only a bare header goes
    // out, with 05 80 as its length bytes.
    const u32 stated = length ? length : FILESRV_HEADER_BYTES + bytes;
    msg[0] = session->echo;
    msg[1] = type;
    msg[2] = (u8)stated;
    msg[3] = (u8)(stated >> 8);
    if (bytes)
        memcpy(msg + FILESRV_HEADER_BYTES, body, bytes);
    if (session->out.size() >= FLUSH_BYTES)
        Flush(session);
}

void FileServerPeer::Flush(Session* session) {
    // Does not test silent, so that what was framed before the silence still goes out. For a
    // closed session the bytes are dropped.
    if (!session->out.empty() && !session->closed)
        IoSocketWrite(session->sock, session->out.data(), (u32)session->out.size());
    session->out.clear();
}

// What was written before goes out first.
void FileServerPeer::Disconnect(Session* session) {
    Flush(session);
    IoSocketDisconnect(session->sock);
}
