// The account portal's web gate: a session, the login (portal password,
// integrated login or a platform ticket), the second factor, the game
// accounts of the portal account and the one-time token for the auth server.
// One operation at a time; its result goes to the notification handler.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Notification codes, which are also the operations.
enum : u32 {
    PORTAL_NOTIFY_SESSION = 0,  // session and login
    PORTAL_NOTIFY_OTP = 1,      // second factor needed / second-factor login
    PORTAL_NOTIFY_TOKEN = 2,
    PORTAL_NOTIFY_ACCOUNTS = 4,
    PORTAL_NOTIFIES = 17,       // no operation runs
};

// Every payload begins with this.
struct GcPortalResult {
    u16 result;  // 0, 1 cancelled or no session, 48, 52, 58, 243, or the portal's code
    u16 server;
    u16 module;
    u16 line;
};
struct GcPortalOtpNotify {
    GcPortalResult hdr;
    u32 authType;  // second-factor type, "None" 0 to "Totp" 5
};
struct GcPortalTokenNotify {
    GcPortalResult hdr;
    u8 token[16];
};
struct GcPortalAccountsNotify {
    GcPortalResult hdr;
    const wchar* const* aliases;
    u32 count;
};

// Called with the module's lock released, on the web layer's thread or (for
// results known at once) on the caller's.
using GcPortalNotifyProc = void (*)(u32 code, const GcPortalResult* payload, void* arg);

// host:port, or empty for the publisher's web gate (a setting). Always HTTPS.
void GcPortalWebInitialize(const wchar* portal);
void GcPortalWebShutdown();
void GcPortalWebSetNotify(GcPortalNotifyProc proc, void* arg);

void GcPortalWebLogin(const wchar* user, const wchar* password);
void GcPortalWebLoginPlatform(const char* provider, const wchar* loginName, const char* ticket, bool allowCreate);
void GcPortalWebGetAccounts(const wchar* productCode);
void GcPortalWebGetToken(const wchar* productCode, const wchar* alias);
// Drops whatever completion is on its way and forgets the session; a running
// operation is reported to the handler with result 1.
void GcPortalWebAbort();
// The portal user id of the last successful login.
void GcPortalWebGetUserId(u8 userId[16]);
