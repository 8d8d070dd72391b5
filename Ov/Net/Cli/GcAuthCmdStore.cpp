// What the auth layer keeps in the default data archive: the machine id, the
// last good auth server address and the server's chat filter list.
#include <cstring>
#include <vector>

#include "Base/Compress/Compress.h"
#include "Base/Os/OsErr.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlCrc.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "GcAuthCmd.h"
#include "GcTrans.h"
#include "GcState.h"

namespace {

#pragma pack(push, 4)
// Keeps three things in archive streams and mirrors them in the shared auth store state: the
// machine id, the last auth server and the chat filter list. Fixed-size records are copied whole
// to and from their streams, and a stream of any other size counts as absent. The machine id is
// loaded or created on first request and then served from memory. The filter list arrives in
// blocks gathered on the auth connection, and the empty block that ends it triggers the checks,
// the write and the event. A reset closes the open filter file before it clears the state.
struct MachineIdRecord {
    u8 id[16];
    u32 regenerations;
    u32 computerHash;
};
struct ServerRecord {
    ExeAddress address;
    u32 timeWritten;
};
#pragma pack(pop)
static_assert(sizeof(MachineIdRecord) == GC_AUTH_MACHINE_ID_RECORD_BYTES);
static_assert(sizeof(ServerRecord) == GC_AUTH_SERVER_RECORD_BYTES);

GcAuthStoreState& AuthStoreState() {
    return IGcState().authStore;
}

// The whole stream, or false when it is missing.
bool ReadStream(u32 fileId, u32 stream, std::vector<u8>* out) {
    out->clear();
    HFile file = FileOpenIdEx(nullptr, fileId, stream, FILE_OPEN_READ, nullptr);
    if (!file)
        return false;
    // A stream that opens but cannot be locked, or holds nothing, still returns true with an empty
    // vector, so callers must check the size as well as the result.
    u32 bytes = 0;
    if (const u8* data = (const u8*)FileLockData(file, &bytes)) {
        out->assign(data, data + bytes);
        FileUnlockData(file, data);
    }
    HandleClose(file);
    return true;
}

// Replaces nothing in memory: callers update the store state themselves. A stream that cannot be
// opened is only logged, so the state may hold a value that the archive does not.
void WriteStream(u32 fileId, u32 stream, const void* data, u32 bytes) {
    HFile file = FileOpenIdEx(nullptr, fileId, stream, FILE_OPEN_WRITE, nullptr);
    if (!file) {
        LogMsg(LOG_ERROR, u"GcAuthCmd: file %u stream %u cannot be written", fileId, stream);
        return;
    }
    FileWrite(file, data, bytes);
    HandleClose(file);
}

void LoadMachineId() {
    GcAuthStoreState& s = AuthStoreState();
    // A name set through GcAuthCmdSetComputerName wins over the system's, and because the hash
    // below comes from it, it also decides whether a stored id is accepted.
    if (!s.computerNameSet)
        OsGetComputerName(arrsize(s.computerName), s.computerName);
    const u32 hash = StrHashI(s.computerName, arrsize(s.computerName));
    std::vector<u8> bytes;
    MachineIdRecord record{};
    // With a missing or wrongly sized stream the record stays all zero, so its count of
    // regenerations starts again from zero.
    if (ReadStream(GC_AUTH_FILE_RECORDS, GC_AUTH_STREAM_MACHINE_ID, &bytes) && bytes.size() == sizeof(record)) {
        std::memcpy(&record, bytes.data(), sizeof(record));
        // Either condition keeps the stored id: it was made under this computer name, or the count
        // has reached the limit. If the limit were 3, a record with count 2 and another hash gets
        // a new id and count 3, and from then on that id is kept under every name.
        if (record.computerHash == hash || record.regenerations >= GC_AUTH_MACHINE_ID_REGENERATIONS) {
            std::memcpy(s.machineId, record.id, sizeof(s.machineId));
            s.machineIdState = GC_MACHINE_ID_VALID;
            return;
        }
    }
    // A copied archive on another computer gets an id of its own, but only a
    // few times: after that the stored id stays wherever the archive goes.
    if (!OsCreateGuid(s.machineId)) {
        // The failed state differs from the unread one, so later requests return this zero id
        // without another attempt until the store is reset.
        std::memset(s.machineId, 0, sizeof(s.machineId));
        s.machineIdState = GC_MACHINE_ID_FAILED;
        return;
    }
    std::memcpy(record.id, s.machineId, sizeof(record.id));
    // The count read from the stream is carried on, not restarted. The very first id is counted
    // too and is stored with 1.
    record.regenerations += 1;
    record.computerHash = hash;
    WriteStream(GC_AUTH_FILE_RECORDS, GC_AUTH_STREAM_MACHINE_ID, &record, sizeof(record));
    s.machineIdState = GC_MACHINE_ID_VALID;
}

// The end of a download: {u32 size, u32 CRC-32, compressed list}.
void StoreFilterList(const std::vector<u8>& download) {
    if (download.size() < GC_FILTER_HEADER_BYTES)
        return;
    // Tells a download that was cut off from a complete one: the block handler stops appending
    // once the size is above this maximum, so such a list is known to be incomplete here.
    if (download.size() > GC_FILTER_DOWNLOAD_MAX) {
        LogMsg(LOG_ERROR, u"GcAuthCmd: chat filter list of more than %u bytes ignored", GC_FILTER_DOWNLOAD_MAX);
        return;
    }
    u32 size, crc;
    std::memcpy(&size, download.data(), 4);
    std::memcpy(&crc, download.data() + 4, 4);
    // The size comes from the download itself, so it is bounded before it is used to allocate the
    // output buffer.
    if (size > GC_FILTER_LIST_MAX) {
        LogMsg(LOG_ERROR, u"GcAuthCmd: chat filter list of %u bytes ignored", size);
        return;
    }
    std::vector<u8> list(size);
    const u32 compressedBytes = (u32)download.size() - GC_FILTER_HEADER_BYTES;
    // A download of the header alone with size 0 is a valid empty list. Size 0 followed by
    // compressed bytes is not, and is reported as damaged below.
    const bool empty = !size && !compressedBytes;
    if (!empty && (!size || !CmpDecompress(list.data(), size, download.data() + GC_FILTER_HEADER_BYTES,
                                           compressedBytes, nullptr, 0))) {
        LogMsg(LOG_ERROR, u"GcAuthCmd: chat filter list damaged");
        return;
    }
    // The CRC covers the decompressed list, the same bytes that are written to the file. That is
    // why GcAuthCmdTakeFilterListCrc can compute it again from the stored file and get a
    // comparable value.
    if (CrcCompute(0, list.data(), size) != crc) {
        LogMsg(LOG_ERROR, u"GcAuthCmd: chat filter list CRC mismatch");
        return;
    }
    if (size)
        WriteStream(GC_AUTH_FILE_CHAT_FILTER, 0, list.data(), size);
    else
        FileDeleteId(nullptr, GC_AUTH_FILE_CHAT_FILTER);
    // Set only after every check has passed, so a rejected download leaves both the previous file
    // and its CRC in place.
    AuthStoreState().filterCrc = crc;
}

}  // namespace

// Returns the address held in memory if one was remembered since the last reset, otherwise the
// stored one if it is recent enough. An all-zero address means there is none. A stored address is
// not cached, so each call reads the archive until GcAuthCmdRememberServer has run.
ExeAddress GcAuthCmdGetRememberedServer() {
    if (AuthStoreState().serverLoaded)
        return AuthStoreState().server;
    ExeAddress address{};
    std::vector<u8> bytes;
    if (ReadStream(GC_AUTH_FILE_RECORDS, GC_AUTH_STREAM_SERVER, &bytes) && bytes.size() == sizeof(ServerRecord)) {
        ServerRecord record;
        std::memcpy(&record, bytes.data(), sizeof(record));
        // The subtraction is unsigned: a record written 10 seconds in the future gives a huge age,
        // not -10, and is treated as expired.
        if (TimeGetSeconds() - record.timeWritten <= GC_AUTH_SERVER_MAX_AGE_SECONDS)
            address = record.address;
    }
    return address;
}

void GcAuthCmdRememberServer(const ExeAddress& address) {
    GcAuthStoreState& s = AuthStoreState();
    // Skips the archive write only for an address already remembered in this state. The first call
    // after a reset writes even if the archive holds the same address, which also renews its time.
    if (s.serverLoaded && !std::memcmp(&s.server, &address, sizeof(address)))
        return;
    const ServerRecord record{address, TimeGetSeconds()};
    WriteStream(GC_AUTH_FILE_RECORDS, GC_AUTH_STREAM_SERVER, &record, sizeof(record));
    s.server = address;
    s.serverLoaded = true;
}

const u8* GcAuthCmdGetMachineId() {
    if (AuthStoreState().machineIdState == GC_MACHINE_ID_UNREAD)
        LoadMachineId();
    return AuthStoreState().machineId;
}

u32 GcAuthCmdGetMachineIdState() {
    return AuthStoreState().machineIdState;
}

void GcAuthCmdSetComputerName(const wchar* name) {
    GcAuthStoreState& s = AuthStoreState();
    // Has to run before the first request for the machine id, because the name is read only while
    // that id is being loaded.
    StrCopy(s.computerName, name, arrsize(s.computerName));
    s.computerNameSet = true;
}

void NetGameClientGetMachineId(u8* guid) {
    ASSERTMSG(guid, "guid");
    std::memcpy(guid, GcAuthCmdGetMachineId(), sizeof(AuthStoreState().machineId));
}

void GcAuthCmdOpenFilterList() {
    // Opens the file at most once. The handle stays in the state until the CRC is taken or the
    // list is closed.
    if (!AuthStoreState().filterFile)
        AuthStoreState().filterFile = FileOpenIdEx(nullptr, GC_AUTH_FILE_CHAT_FILTER, 0, FILE_OPEN_READ, nullptr);
}

u32 GcAuthCmdTakeFilterListCrc() {
    GcAuthStoreState& s = AuthStoreState();
    if (!s.filterFile)
        return s.filterCrc;
    // Consumes the handle opened by GcAuthCmdOpenFilterList: it is closed here, and the next call
    // returns the CRC kept in the state. If the data cannot be locked, the earlier CRC stays.
    u32 bytes = 0;
    if (const void* data = FileLockData(s.filterFile, &bytes)) {
        s.filterCrc = CrcCompute(0, data, bytes);
        FileUnlockData(s.filterFile, data);
    }
    HandleClose(s.filterFile);
    s.filterFile = nullptr;
    return s.filterCrc;
}

void GcAuthCmdCloseFilterList() {
    GcAuthStoreState& s = AuthStoreState();
    if (s.filterFile)
        HandleClose(s.filterFile);
    s.filterFile = nullptr;
}

i32 GcAuthCmdGetFilterListStatus() {
    return AuthStoreState().filterStatus;
}

i32 NetGameClientGetChatFilterStatus() {
    return AuthStoreState().filterStatus;
}

// s2c 23: one block of the list; an empty block ends it.
u32 GcAuthCmdOnFilterList(GcAuthConn* conn, u32 bytes, const u8* data) {
    if (bytes) {
        // Past the cap the rest is not kept; the end of the download then
        // finds the list too long and drops it.
        if (conn->download.size() <= GC_FILTER_DOWNLOAD_MAX)
            conn->download.insert(conn->download.end(), data, data + bytes);
        return 1;
    }
    // The status, the event and the clearing below follow even when the list was rejected, so
    // whoever waits for the end of the download is told in either case.
    StoreFilterList(conn->download);
    AuthStoreState().filterStatus = 0;
    GcPostNetEvent(NET_EVENT_CHAT_FILTER, nullptr, 0);
    // Clearing alone would keep the vector's capacity, so shrink_to_fit asks for the memory to be
    // given back as well.
    conn->download.clear();
    conn->download.shrink_to_fit();
    return 1;
}

void GcAuthCmdResetStore() {
    // Must come first: assigning a fresh state would overwrite the open file handle and leave
    // nothing to close it with.
    GcAuthCmdCloseFilterList();
    AuthStoreState() = GcAuthStoreState{};
}
