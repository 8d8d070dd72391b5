// The HTTPS client without a network: every request fails at once.
#include "Ov/Net/Cli/Web/GcWeb.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"

void GcWebInitialize() {}

void GcWebShutdown() {}

void GcWebRequest(const char* host, bool, u32, u32, const char* path, u32, const GcWebHeader*, u32, const void*,
                  GcWebCompletion completion, void* arg) {
    ASSERT(host && path && completion);
    LogMsgA(LOG_ERROR, "Web request error: no HTTPS client in this build");
    completion(GC_WEB_FAILED, nullptr, arg);
}
