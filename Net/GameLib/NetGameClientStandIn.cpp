/*
 * Keeps the authentication server's host name in one static buffer, written under a mutex.
 */
#include "Net/GameLib/NetGameClient.h"

#include <mutex>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlStr.h"

static std::mutex s_lock;
static wchar s_authServer[256];

void NetGameClientSetAuthServer(const wchar* host) {
    ASSERT(host);
    std::lock_guard<std::mutex> lock(s_lock);
    StrCopy(s_authServer, host, arrsize(s_authServer));
}
