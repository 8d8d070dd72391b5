// No security package is installed on this platform: integrated login has no
// logon credentials to draw on, so every request is answered as such.
#include "Platform/Sspi/SecPkg.h"

#include "Base/Rtl/RtlLog.h"

SecStatus SecPkgAcquireCredentials(const char* package, u32, const SecIdentity*, SecHandle* credentials) {
    *credentials = {};
    LogMsgA(LOG_PERF, "SecPkg: no security package '%s' on this platform", package ? package : "");
    return SEC_NO_PACKAGE;
}

SecStatus SecPkgInitializeContext(SecHandle*, SecHandle*, u32, const SecToken*, SecHandle* newContext,
                                  SecToken* output) {
    *newContext = {};
    *output = {};
    return SEC_NO_CREDENTIALS;
}

SecStatus SecPkgAcceptContext(SecHandle*, SecHandle*, u32, const SecToken*, SecHandle* newContext, SecToken* output) {
    *newContext = {};
    *output = {};
    return SEC_NO_CREDENTIALS;
}

SecStatus SecPkgQueryUserName(SecHandle*, char** userName) {
    *userName = nullptr;
    return SEC_UNSUPPORTED;
}

SecStatus SecPkgQuerySessionKey(SecHandle*, SecToken* key) {
    *key = {};
    return SEC_UNSUPPORTED;
}

void SecPkgFreeBuffer(void*) {}

void SecPkgFreeCredentials(SecHandle*) {}

void SecPkgDeleteContext(SecHandle*) {}
