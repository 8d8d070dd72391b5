// The file client's core: the calls between the task layer (FcApi), the file
// server connection (FcSrv) and the local store (FcStore.h).
#pragma once

#include "Net/FileCli/FileCli.h"

// ---------------------------------------------------------------------------
// Task layer, called by the connection (with its lock released).
// ---------------------------------------------------------------------------
// Zeros: the current server was lost.
void FcOnServerChanged(u32 programFileId, u32 depTableId, u32 serverValue);
void FcOnCancelReply(u32 lastFileId);
// Takes data (a MemAlloc block) over in any case; 1 when the file was wanted.
u32 FcOnFileReceived(u32 fileId, u32 crc, u32 outputBytes, u32 compressedBytes, void* data);

// Task layer, called by the local store (through FcArchiveHost).
// 0 or the dependency table's parse error.
u32 FcOnDepTableReceived(u32 baseId, u32 bytes, const void* data);
void FcRefetchFile(u32 fileId, u32 baseId);
// With a nonzero error: removes both ids from the primary archive and stops.
void FcFileCorrupt(u32 fileId, u32 baseId, u32 error);
// Runs the sender, and the completion check when a file was finished.
void FcAfterStorePass(bool finished);

// ---------------------------------------------------------------------------
// File server connection.
// ---------------------------------------------------------------------------
struct FcSrvRequest {
    u32 fileId;
    u32 deltaBaseId;  // 0: the whole file
};

struct FcSrvProgress {
    u32 fileBytesReceived;
    u32 fileBytesTotal;
    u64 bytesReceived;
};

void FcSrvInitialize(u32 dnsFlags);
void FcSrvShutdown();
u32 FcSrvGetState();  // an EFileCliState other than COMPLETE
void FcSrvGetProgress(FcSrvProgress* progress);
void FcSrvSetBusy(bool busy);
void FcSrvSetWindowMode(u32 mode);
void FcSrvSendRequests(u32 count, const FcSrvRequest* entries);
void FcSrvSendCancel();
void FcSrvDropCurrent();

// ---------------------------------------------------------------------------
// Receive parser of one connection, apart from sockets so that tests and the
// fuzz target drive it with bytes.
// ---------------------------------------------------------------------------
struct FcSrvParser;

// What a complete, well-framed message does; each returns false for a
// protocol error. Message bytes start at the header.
struct FcSrvParserSink {
    void* user;
    // A completed echo cycle (the server echoed recvSeq + 1).
    void (*echo)(void* user);
    bool (*message)(void* user, u8 type, const u8* msg, u32 bytes);
};

FcSrvParser* FcSrvParserCreate(const FcSrvParserSink& sink);
void FcSrvParserDelete(FcSrvParser* parser);
// Sequence bytes after connecting.
void FcSrvParserReset(FcSrvParser* parser);
u8 FcSrvParserRecvSeq(const FcSrvParser* parser);
// Consumes what it can of bytes into *used; false on a protocol error (logged).
bool FcSrvParserFeed(FcSrvParser* parser, const u8* bytes, u32 count, u32* used);
// Whether a message type may come from the server (1, 2, 5, 6, 9, 15).
bool FcSrvTypeValid(u32 type);

inline u32 FcGetU32(const u8* p) {
    return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
}
inline void FcPutU32(u8* p, u32 value) {
    p[0] = (u8)value;
    p[1] = (u8)(value >> 8);
    p[2] = (u8)(value >> 16);
    p[3] = (u8)(value >> 24);
}

// Tests: one timer tick now (the timer thread runs on real time).
void FcSrvTestTick();
