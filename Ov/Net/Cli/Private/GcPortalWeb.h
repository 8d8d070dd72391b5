// The account portal's web gate: a session, the login (portal password,
// integrated login or a platform ticket), the second factor, the game
// accounts of the portal account and the one-time token for the auth server.
// One operation at a time; its result goes to the notification handler.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Ov/Net/Cli/NetGameClient.h"

// Notification codes, which are also the operations.
enum : u32 {
    PORTAL_NOTIFY_SESSION = 0,  // session and login
    PORTAL_NOTIFY_OTP = 1,      // second factor needed / second-factor login
    PORTAL_NOTIFY_TOKEN = 2,
    PORTAL_NOTIFY_ACCOUNTS = 4,
    PORTAL_NOTIFIES = 17,       // no operation runs
};

// Results of the gate besides 0 and the portal's own codes.
enum : u16 {
    PORTAL_RESULT_CANCELED = 1,    // aborted, or no session for an operation that needs one
    PORTAL_RESULT_SERVER = 48,     // HTTP 5xx or an unexpected transport failure
    PORTAL_RESULT_NOT_FOUND = 52,  // HTTP 404
    PORTAL_RESULT_TRANSPORT = 58,  // connection, name or certificate
    PORTAL_RESULT_FAILED = 243,    // any other HTTP failure, or a reply without what was asked for
};

// Second-factor types (NET_PORTAL_AUTH_*), by their names in a reply's
// AuthType: "None", "SMS", "Smartphone", "Vasco", "Email", "Totp".
constexpr u32 PORTAL_AUTH_TYPES = NET_PORTAL_AUTH_TOTP + 1;

// Limits on what a reply may carry.
constexpr u32 PORTAL_SESSION_TEXT_MAX = 128;  // bytes
constexpr u32 PORTAL_ALIASES_MAX = 64;
constexpr u32 PORTAL_ALIAS_CHARS = 64;
// The web gate's host when no portal option names one: this setting, else
// PORTAL_HOST_DEFAULT.
#define PORTAL_HOST_SETTING u"PortalHost"
#define PORTAL_HOST_DEFAULT "portal.orvane.example"

// Every payload begins with this.
struct GcPortalResult {
    u16 result;  // 0, 1 cancelled or no session, 48, 52, 58, 243, or the portal's code
    u16 server;
    u16 module;
    u16 line;
};
struct GcPortalOtpNotify {
    GcPortalResult hdr;
    u32 authType;  // NET_PORTAL_AUTH_*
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

// host:port (host alone: port 443), or null or empty for the publisher's web
// gate (a setting). Always HTTPS. A text that is no host and port is logged
// and leaves the gate not set up.
void GcPortalWebInitialize(const wchar* portal);
void GcPortalWebShutdown();
void GcPortalWebSetNotify(GcPortalNotifyProc proc, void* arg);
bool GcPortalWebIsSetUp();
// An operation runs (its completion is not yet handed to the handler).
bool GcPortalWebIsBusy();

void GcPortalWebLogin(const wchar* user, const wchar* password);
void GcPortalWebLoginPlatform(const char* provider, const wchar* loginName, const char* ticket, bool allowCreate);
// The second factor: the one-time password, and whether the portal is to
// allow this address from now on.
void GcPortalWebSubmitOtp(const wchar* otp, bool allowThisAddress);
void GcPortalWebGetAccounts(const wchar* productCode);
void GcPortalWebGetToken(const wchar* productCode, const wchar* alias);
// Drops whatever completion is on its way and forgets the session; a running
// operation is reported to the handler with result 1.
void GcPortalWebAbort();
// The portal user id of the last successful login.
void GcPortalWebGetUserId(u8 userId[16]);
