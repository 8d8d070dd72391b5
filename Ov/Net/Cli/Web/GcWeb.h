// The HTTPS client: small asynchronous requests, one completion each with the
// HTTP status and the whole body. One web session for the process; every
// request has its own transfer, and finished connections to the same host are
// kept for the next. Certificates are always verified.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    GC_WEB_GET = 0,
    GC_WEB_POST = 1,
};

// Completion codes.
enum : u32 {
    GC_WEB_DONE = 0,    // a complete response arrived, whatever its HTTP status
    GC_WEB_FAILED = 1,  // transport, name, connection or certificate failure
};

// The setting (among the program's own settings) naming a PEM file of
// certificate authorities that are trusted besides the system's store.
#define GC_WEB_CA_FILE_SETTING u"PortalCaFile"

// Replies larger than this fail the request instead of growing further.
constexpr u32 GC_WEB_REPLY_MAX = 256 * 1024;

struct GcWebHeader {
    const char* name;
    const char* value;  // an empty value leaves the header out
};

struct GcWebReply {
    u32 status;  // HTTP status code
    u32 bytes;
    const u8* data;  // valid only during the completion
};

// Called on the web layer's own thread; reply is null unless code is GC_WEB_DONE.
using GcWebCompletion = void (*)(u32 code, const GcWebReply* reply, void* arg);

// Once per process before the first request; the user agent is
// "<program short name>/<build>.0 (Linux)".
void GcWebInitialize();
// Ends every request still running (their completions report GC_WEB_FAILED)
// and closes the session.
void GcWebShutdown();

// host and path are UTF-8; port 0 is the scheme's default. The body and the
// header values are copied, and the copies are wiped when the request ends,
// as they may carry secrets.
void GcWebRequest(const char* host, bool secure, u32 method, u32 port, const char* path, u32 headerCount,
                  const GcWebHeader* headers, u32 bodyBytes, const void* body, GcWebCompletion completion,
                  void* arg);
