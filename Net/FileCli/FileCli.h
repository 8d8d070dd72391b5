// The file client: turns requests for game files, named by their stable base
// ids, into transfers from the file servers, and reports a request complete
// once every file it covers is in the local data archive.
#pragma once

#include "Base/Rtl/RtlTypes.h"

struct ExeFileArchive;
class PropContext;
template <class T>
class TGrowArray;

enum : u32 { FILECLI_NUM_PRIORITY = 3 };

// Reserved base ids.
enum : u32 {
    FILECLI_BASE_DEPEND_TABLE = 0x1001,
    FILECLI_BASE_PROGRAM = 0x1006,
};

// FcRequestFiles flags; bits 0-1 are the priority.
enum : u32 {
    FILECLI_FLAG_PRIORITY_MASK = 0x03,
    FILECLI_FLAG_NOTIFY = 0x10,      // post FILECLI_EVENT_COMPLETE to the caller's event context
    FILECLI_FLAG_NO_DEPENDS = 0x20,  // only the named files, without their dependencies
    FILECLI_FLAG_ALL_FILES = 0x40,   // every file of the dependency table
};

// Posted with the task's 4-byte sequence number as its data.
enum : u32 { FILECLI_EVENT_COMPLETE = 0 };

// FcSetModes word.
enum : u32 {
    FILECLI_MODE_PRIORITY_MASK = 0x03,      // priority threshold of the local store's work
    FILECLI_MODE_EXPANSION_LIMIT = 1u << 30,
    FILECLI_MODE_WINDOW = 1u << 31,         // small receive window (mode 1)
};

enum EFileCliState : u32 {
    FILECLI_STATE_LOOKUP = 0,
    FILECLI_STATE_CONNECTING = 1,
    FILECLI_STATE_CONNECTED = 2,
    FILECLI_STATE_COMPLETE = 3,
    FILECLI_STATE_CONNECT_FAILURE = 4,
};

struct FcProgress {
    u32 fileBytesReceived;  // of the file in transfer, 0 when none
    u32 fileBytesTotal;
    u32 downloadIndex;      // files whose download is done
    u32 skippedIndex;       // files counted done without a transfer
    u32 bloatIndex;         // files completely finished
    u32 totalFileCount;     // file records created so far
    u64 bytesReceived;      // all payload bytes so far
    u32 resolving;          // 1 while base ids are unresolved or the program file id is unknown
};

// Start-up: registers the end of a property context, which deletes the
// context's tasks. Runs EventStaticInit first.
void FcStaticInit();

// Makes the caller's event context the local store's client context and
// starts the local store and the file server connection.
void FcInitialize(ExeFileArchive* primary, ExeFileArchive* staticArchive, u32 dnsFlags);
void FcShutdown();
// The task's sequence number (never 0).
u32 FcRequestFiles(const u32* baseIds, u32 count, u32 flags);
u32 FcRequestProgramFile();
// FILECLI_STATE_COMPLETE when the program file id is known, else the connection's state.
u32 FcGetProgramFileId(u32* fileId);
u32 FcGetRequestState(u32 sequence);
u32 FcGetProgress(FcProgress* progress);
void FcCancelRequest(u32 sequence);
void FcSetModes(u32 modes);
// Drives the local store's foreground work; 1 when a file was finished.
u32 FcPoll();
PropContext* FcGetContext();
// The port of the last server made current (saved across runs).
u32 FcGetServerPort();

// ---------------------------------------------------------------------------
// Expansion of fetched files
// ---------------------------------------------------------------------------
// The store expands a fetched file into its ready form with the expander
// registered for the file's kind, and stores a file whose kind has none as it
// came. Kinds by the first bytes:
enum : u32 {
    FILECLI_KIND_NONE = 0,        // none of the below (also fewer than 4 bytes)
    FILECLI_KIND_QTEX = 1,        // "QTEX" image
    FILECLI_KIND_SERVER_MAP = 2,  // chunk file of type 1; never fetched by a client
    FILECLI_KIND_MAP = 3,         // chunk file of type 3
    FILECLI_KIND_MODEL = 4,       // chunk file of type 2
    FILECLI_KIND_MODEL_5 = 5,     // chunk file of type 5
    FILECLI_KIND_QTTX = 6,        // "QTTX" map texture
    FILECLI_KIND_RIFF_8 = 7,      // chunk file of type 8
    FILECLI_KINDS = 8,
};
enum : u32 {
    FILECLI_CLASS_CLIENT = 1,   // the expansion runs on the game's client context
    FILECLI_CLASS_LIMITED = 2,  // held back while the expansion limit is on
};
struct FcExpander {
    u32 queueClass;  // FILECLI_CLASS_* bits: the work queue of the kind's files
    // 0 when the file is refused. expanded receives the ready form (empty:
    // store the data as it is). With state, the expansion may run in steps:
    // it stays non-null while unfinished, and the store calls again.
    u32 (*expand)(u32 fileId, u32 bytes, const void* data, TGrowArray<u8>* expanded, void** state);
};
// One expander a kind, registered at start-up before the file client starts.
// The same row again changes nothing, as start-up functions may run twice;
// another row for a kind that has one is fatal, since two owners would claim
// the kind. A row without expand takes the kind's expander away.
void FcRegisterExpander(u32 kind, const FcExpander& expander);
// Registers the engine's expanders (images, map files and textures, models);
// in Ov::NetFileCliExpand, which the program's start-up calls.
void FcExpandStaticInit();
// The kind of a fetched file: FILECLI_KIND_*.
u32 DnBloatGetKind(u32 bytes, const void* data);
// The work queue class of a fetched file: its kind's, 0 when it has none.
u32 DnBloatGetQueueClass(u32 bytes, const void* data);
// Runs the expander of the file's kind; *failed when it refused the file.
// expanded and state as FcExpander::expand takes them.
void DnBloatFile(u32 fileId, u32 bytes, const void* data, u32* failed, TGrowArray<u8>* expanded, void** state);

// ---------------------------------------------------------------------------
// File servers
// ---------------------------------------------------------------------------
// Host names are "File<n>[.<program id>].<ServerDomain>", n = 1..12. A server
// given as "host:port" (an option, a test) replaces the twelve names.
#define FILECLI_HOST_PREFIX u"File"
enum : u32 {
    FILECLI_HOST_NAMES = 12,
    FILECLI_DATA_CENTRES = 3,
    FILECLI_PORT_DEFAULT = 6112,
    FILECLI_PORT_ALTERNATE = 80,
};
// Profile section and key of the saved port.
#define FILECLI_PROFILE_SECTION u"File"
#define FILECLI_PROFILE_PORT_KEY u"ClientPort"
// Empty or null: the built-in names. Takes effect at the next FcInitialize.
// A port given here is kept for every attempt; the built-in names and a host
// without one switch between the two ports after a failed attempt.
void FcSetFileServer(const wchar* hostPort);
// A server that has not sent its server information this long after the
// connect started is closed as one that failed, and tried again later. The
// setting (milliseconds, among the program's settings) replaces the default.
#define FILECLI_INFO_TIMEOUT_SETTING u"FileServerInfoTimeoutMs"
enum : u32 { FILECLI_INFO_TIMEOUT_MS_DEFAULT = 60000 };

// ---------------------------------------------------------------------------
// Wire format (little-endian). Every message starts with a 4-byte header:
// u8 sequence, u8 type, u16 total length including the header.
// ---------------------------------------------------------------------------
enum : u32 {
    FILESRV_HEADER_BYTES = 4,
    FILESRV_MSG_MAX_BYTES = 32772,    // longest message either way
    FILESRV_MSG_INPLACE_BYTES = 1460, // longer ones are assembled in a buffer
    FILESRV_FILE_MAX_BYTES = 0x3F00000,
    FILESRV_REQUEST_MAX = 16,         // entries of one request message
    FILESRV_PROGRAM_ID = 1,
    FILESRV_FIRST_SEQUENCE = 0xF1,
    FILESRV_CONNECT_DATA_BYTES = 21,  // 0x01, u32 0, hello message
    FILESRV_CONNECT_PREFIX_BYTES = 5,
    FILESRV_VALUE_WINDOW = 4,         // set-value kind
};

// Message types.
enum : u8 {
    FILESRV_MSG_HELLO = 0,        // client, 16: program id, 0, 0
    FILESRV_MSG_PING = 1,         // server, >= 8
    FILESRV_MSG_SERVER_INFO = 2,  // server, >= 32
    FILESRV_MSG_REQUEST = 3,      // client, 4 + 8n: {file id, delta base file id}
    FILESRV_MSG_FILE_HEADER = 5,  // server, >= 20: file id, output bytes, compressed bytes, crc
    FILESRV_MSG_FILE_DATA = 6,    // server, >= 5
    FILESRV_MSG_ACK = 7,          // client, 8: bytes since the previous acknowledgement
    FILESRV_MSG_KEEP_ALIVE = 8,   // client, 4
    FILESRV_MSG_IDLE = 9,         // server, >= 4
    FILESRV_MSG_CANCEL = 15,      // client 4; server reply >= 8: last file id started
    FILESRV_MSG_SET_VALUE = 16,   // client, 12: kind, value
    FILESRV_MSG_TYPES = 16,       // server types are below this
};

// Minimum lengths of the server's messages.
enum : u32 {
    FILESRV_PING_MIN = 8,
    FILESRV_SERVER_INFO_MIN = 32,
    FILESRV_FILE_HEADER_MIN = 20,
    FILESRV_FILE_DATA_MIN = 5,
    FILESRV_IDLE_MIN = 4,
    FILESRV_CANCEL_REPLY_MIN = 8,
};
