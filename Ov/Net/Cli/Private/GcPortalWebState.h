// What the web gate's files share: its state under the module lock, the
// request record that travels with every web request, and the steps common
// to the operations.
#pragma once

#include <string>
#include <vector>

#include "Base/Os/OsLock.h"
#include "GcPortalWeb.h"
#include "GcPortalXml.h"
#include "Ov/Net/Cli/Web/GcWeb.h"

class SspiContext;

constexpr u32 PORTAL_HOST_MAX = 129;  // UTF-8 host name with its terminator
constexpr u32 PORTAL_SESSION_HEADER_BYTES = 6 + PORTAL_SESSION_TEXT_MAX + 1;  // "Quill " + text
constexpr u32 PORTAL_BODY_MAX = 16 * 1024;  // a request body; no request needs more
constexpr u32 PORTAL_PATH_MAX = 64;

namespace IGcPortal {

struct State {
    CCritSect lock;
    bool setUp = false;
    u32 active = PORTAL_NOTIFIES;  // s_activeOperation
    u32 serial = 0;
    bool session = false;
    char sessionHeader[PORTAL_SESSION_HEADER_BYTES] = {};  // a secret: wiped when the session ends
    char host[PORTAL_HOST_MAX] = {};
    u32 port = 0;  // 0: the scheme's
    GcPortalNotifyProc proc = nullptr;
    void* arg = nullptr;
    u8 userId[16] = {};
    std::vector<std::u16string> aliases;
    std::vector<const wchar*> aliasPointers;
};
State& S();

struct LoginRecord;

// One operation's request; the login keeps it through its requests.
struct Request {
    ~Request();
    u32 serial = 0;
    u32 op = PORTAL_NOTIFIES;
    bool withSession = true;  // the Authorization header is the session's, else "Quill 0"
    char path[PORTAL_PATH_MAX] = {};
    LoginRecord* login = nullptr;  // the session and login operation only
};

inline constexpr GcPortalResult kFailed{PORTAL_RESULT_FAILED, 0, 0, 0};

// Makes the request of an operation: asserts that none runs, and marks it running.
Request* Start(u32 op, const char* path);
bool IsCurrent(const Request* req);
// Ends the operation and hands the payload to the handler, unless an abort
// came first; a successful login's user id is kept on the way.
void Notify(Request* req, u32 code, const GcPortalResult* payload, const u8* userId = nullptr);
// A failure of the operation, with the payload of its code.
void NotifyFailed(Request* req, u32 code, u16 result);
// Sends it to the web gate (the request goes with it to the completion);
// dropped when an abort came first.
void BeginRequest(Request* req, u32 method, const GcXmlBody* body, GcWebCompletion completion);
// The result of a completion; a successful one has its Reply document in doc.
GcPortalResult CheckReply(const Request* req, u32 code, const GcWebReply* reply, GcXmlDoc* doc);
// A reply's UserId (and, for the login, its AuthType): the login's result.
void HandleUser(Request* req, const GcXmlDoc& doc, bool login);
// A log line about a reply that is not taken (throttled: the server decides how often).
void LogRefused(const Request* req, const char* why);

}  // namespace IGcPortal
