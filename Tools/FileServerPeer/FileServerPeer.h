// A scripted file server for tests and the local demo: listens on 127.0.0.1
// on a port the system picks unless given, reads the client's connect data,
// announces itself and serves the files its script holds by id, whole or as
// a delta against the older version the client names, and plays the fault
// its script names. Its sockets complete on the platform's workers;
// everything it keeps is guarded by one lock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlTypes.h"

enum class FileServerFault : u32 {
    NONE,
    BAD_ECHO,        // a sequence byte two ahead of the client's
    LENGTH_3,        // a message header with length 3
    LENGTH_32773,    // a message header with length 32773
    SECOND_HEADER,   // a second file header while a file is in transfer
    OVERRUN,         // more data than the file header announced
    CLOSE_MID_FILE,  // the connection closes in the middle of a file
    SILENT,          // nothing more after the first part of a file
    NO_SERVER_INFO,  // a connection taken in silence: no server information, nothing after it
};

// One file as served: data is what follows the header (compressed or not).
struct FileServerFile {
    u32 fileId = 0;
    u32 deltaBaseId = 0;  // 0: the whole file; else a delta against that version
    u32 outputBytes = 0;
    u32 crc = 0;
    std::vector<u8> data;
};

struct FileServerScript {
    u32 serverValue = 7;
    u32 depTableId = 0;
    u32 programFileId = 0;
    std::vector<FileServerFile> files;
    FileServerFault fault = FileServerFault::NONE;
    // The fault plays in this file id (0: the first file sent); NO_SERVER_INFO
    // plays on the first connection.
    u32 faultFile = 0;
    u32 chunkBytes = 1000;  // data bytes per message (up to 32768)
    // Peers given the same flag play the fault once between them.
    std::atomic<bool>* faultShared = nullptr;
};

struct FileServerSeen {
    u32 connections = 0;
    u32 disconnects = 0;
    bool badConnectData = false;
    std::vector<std::pair<u32, u32>> requests;  // (file id, delta base id) in order
    std::vector<u32> filesSent;
    u64 ackedBytes = 0;
    u32 cancels = 0;
    u32 keepAlives = 0;
    std::vector<u32> windows;  // announced receive windows
};

class FileServerPeer {
public:
    // Port() is 0 when no port could be bound. address: another loopback
    // address (127.x.y.z), so that two peers share a port.
    explicit FileServerPeer(FileServerScript script = {}, u32 port = 0, u32 address = 0x7F000001);
    ~FileServerPeer();
    FileServerPeer(const FileServerPeer&) = delete;
    FileServerPeer& operator=(const FileServerPeer&) = delete;

    u32 Port() const { return m_port; }
    std::u16string Address() const;  // "127.0.0.1:port"

    FileServerSeen Seen();
    bool WaitFor(const std::function<bool(const FileServerSeen&)>& pred, int ms);
    // Closes every connection, as a server that goes away.
    void DisconnectAll();

    struct Session;
    u32 OnSocket(ExeSocketHandle sock, u32 code, void* record, u32* param);

private:
    u32 Parse(Session* session, const u8* bytes, u32 size);
    void OnRequest(Session* session, const u8* body, u32 count);
    void Serve(Session* session, u32 fileId, u32 deltaBaseId);
    // Adds a message to the session's pending write.
    void Write(Session* session, u8 type, const void* body, u32 bytes, u32 length = 0);
    void Flush(Session* session);
    void Disconnect(Session* session);
    // The script's fault, when it is of the kind asked for and not played yet;
    // it counts as played from here on.
    bool TakeFault(bool atConnect);

    FileServerScript m_script;
    std::unordered_map<u32, std::vector<u32>> m_byId;  // indexes of m_script.files by file id
    ExeListener* m_listener = nullptr;
    u32 m_port = 0;
    std::atomic<bool> m_faultPlayed{false};
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Session*> m_sessions;
    FileServerSeen m_seen;
};
