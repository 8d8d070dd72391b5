// The portal web gate: its state, the requests and the reply checks shared by
// every operation, and the second-factor, account-list and token operations.
// The session and login operation is in GcPortalWebLogin.cpp.
//
// Completions arrive on the web layer's thread. The lock guards the running
// operation, the serial, the session and the list of aliases; the handler is
// always called with it released, and a completion whose serial is not the
// current one is dropped without a word.
#include "GcPortalWebState.h"

#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsReg.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Ov/Net/Cli/Web/GcWeb.h"

namespace {

const char* const kAuthTypes[PORTAL_AUTH_TYPES] = {"None", "SMS", "Smartphone", "Vasco", "Email", "Totp"};

constexpr u32 HOST_SETTING_CHARS = 256;

// host, or host:port, or [v6]:port; letters, digits, '-' and '.' in a name.
bool ParsePortal(const wchar* text, char* host, u32 hostBytes, u32* port) {
    char narrow[PORTAL_HOST_MAX + 8];
    if (StrLen(text) >= sizeof(narrow) - 1 || StrUtf8Bytes(text) > sizeof(narrow))
        return false;
    StrToUtf8(narrow, text, sizeof(narrow));
    char* colon = StrChrRA(narrow, ':');
    const bool bracketed = narrow[0] == '[';
    if (bracketed) {
        char* close = StrChrA(narrow, ']');
        if (!close || close == narrow + 1)
            return false;
        colon = close[1] == ':' ? close + 1 : nullptr;
        if (close[1] && !colon)
            return false;
    }
    *port = 0;
    if (colon) {
        const char* digits = colon + 1;
        u32 value = 0;
        u32 count = 0;
        for (; *digits; ++digits, ++count) {
            if (*digits < '0' || *digits > '9' || count >= 5)
                return false;
            value = value * 10 + (u32)(*digits - '0');
        }
        if (!count || !value || value > 65535)
            return false;
        *port = value;
        *colon = 0;
    }
    for (const char* p = narrow + (bracketed ? 1 : 0); *p && !(bracketed && *p == ']'); ++p) {
        const char ch = *p;
        const bool name = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                          ch == '-' || ch == '.';
        if (!name && !(bracketed && ch == ':'))
            return false;
    }
    if (!narrow[0] || StrLenA(narrow) >= hostBytes)
        return false;
    StrCopyA(host, narrow, hostBytes);
    return true;
}

// A GUID's text: 32 hex digits with '-' between them, and white space around.
bool ParseGuid(const char* text, u8 out[16]) {
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
        ++text;
    u32 length = StrLenA(text);
    while (length && (text[length - 1] == ' ' || text[length - 1] == '\t' || text[length - 1] == '\r' ||
                      text[length - 1] == '\n'))
        --length;
    char trimmed[64];
    if (!length || length >= sizeof(trimmed))
        return false;
    u32 digits = 0;
    for (u32 i = 0; i < length; ++i) {
        const char ch = text[i];
        if ((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F'))
            ++digits;
        else if (ch != '-')
            return false;
    }
    if (digits != 32)
        return false;
    std::memcpy(trimmed, text, length);
    trimmed[length] = 0;
    GUID guid;
    if (!GuidFromStringA(&guid, trimmed))
        return false;
    static_assert(sizeof(guid) == 16);
    std::memcpy(out, &guid, 16);
    return true;
}

// The operation's payload of a failure.
void NotifyFailure(IGcPortal::Request* req, u32 code, const GcPortalResult& result) {
    switch (code) {
        case PORTAL_NOTIFY_OTP: {
            const GcPortalOtpNotify payload{result, NET_PORTAL_AUTH_NONE};
            IGcPortal::Notify(req, code, &payload.hdr);
            break;
        }
        case PORTAL_NOTIFY_TOKEN: {
            const GcPortalTokenNotify payload{result, {}};
            IGcPortal::Notify(req, code, &payload.hdr);
            break;
        }
        case PORTAL_NOTIFY_ACCOUNTS: {
            const GcPortalAccountsNotify payload{result, nullptr, 0};
            IGcPortal::Notify(req, code, &payload.hdr);
            break;
        }
        default:
            IGcPortal::Notify(req, code, &result);
            break;
    }
}

//----------------------------------------------------------------------------
// Second-factor login
//----------------------------------------------------------------------------
void OnOtpReply(u32 code, const GcWebReply* reply, void* arg) {
    auto* req = (IGcPortal::Request*)arg;
    GcXmlDoc doc;
    const GcPortalResult result = IGcPortal::CheckReply(req, code, reply, &doc);
    if (result.result)
        NotifyFailure(req, PORTAL_NOTIFY_OTP, result);
    else
        IGcPortal::HandleUser(req, doc, false);
    delete req;
}

//----------------------------------------------------------------------------
// Account list
//----------------------------------------------------------------------------
// The aliases of the Rows of a Reply; false, with a log line, when one is
// not usable or there are too many.
bool ReadAliases(const IGcPortal::Request* req, const GcXmlDoc& doc, std::vector<std::u16string>* aliases) {
    for (u32 row = doc.FirstChild(doc.Root()); row != GC_XML_NONE; row = doc.NextSibling(row)) {
        if (!doc.NameIs(row, "Row"))
            continue;
        for (u32 el = doc.FirstChild(row); el != GC_XML_NONE; el = doc.NextSibling(el)) {
            if (!doc.NameIs(el, "Alias"))
                continue;
            if (aliases->size() >= PORTAL_ALIASES_MAX) {
                IGcPortal::LogRefused(req, "more than 64 aliases");
                return false;
            }
            char utf8[PORTAL_ALIAS_CHARS * 3 + 1];
            u32 bytes;
            wchar wide[PORTAL_ALIAS_CHARS + 2];
            if (!doc.Text(el, utf8, sizeof(utf8), &bytes)) {
                IGcPortal::LogRefused(req, "an alias that is no text of at most 64 characters");
                return false;
            }
            const u32 chars = StrFromUtf8N(wide, utf8, arrsize(wide), bytes);
            // Only text that converts back to the same bytes is taken whole.
            char back[sizeof(utf8)];
            if (!chars || chars > PORTAL_ALIAS_CHARS || StrToUtf8(back, wide, sizeof(back)) != bytes ||
                std::memcmp(back, utf8, bytes)) {
                IGcPortal::LogRefused(req, "an alias that is empty, longer than 64 characters or not UTF-8");
                return false;
            }
            aliases->emplace_back(wide, chars);
        }
    }
    return true;
}

void OnAccountsReply(u32 code, const GcWebReply* reply, void* arg) {
    auto* req = (IGcPortal::Request*)arg;
    GcXmlDoc doc;
    GcPortalResult result = IGcPortal::CheckReply(req, code, reply, &doc);
    std::vector<std::u16string> aliases;
    if (!result.result && !ReadAliases(req, doc, &aliases)) {
        result.result = PORTAL_RESULT_FAILED;
        aliases.clear();  // a refused reply lists nothing, not the aliases before the bad one
    }
    IGcPortal::State& s = IGcPortal::S();
    std::vector<const wchar*> pointers;
    {
        std::lock_guard<CCritSect> lock(s.lock);
        if (req->serial != s.serial) {
            delete req;
            return;
        }
        // The list is replaced by every answer; a failed request leaves none.
        s.aliases = std::move(aliases);
        s.aliasPointers.clear();
        for (const std::u16string& alias : s.aliases)
            s.aliasPointers.push_back(alias.c_str());
        pointers = s.aliasPointers;
    }
    const GcPortalAccountsNotify payload{result, pointers.data(), (u32)pointers.size()};
    IGcPortal::Notify(req, PORTAL_NOTIFY_ACCOUNTS, &payload.hdr);
    delete req;
}

//----------------------------------------------------------------------------
// Token
//----------------------------------------------------------------------------
void OnTokenReply(u32 code, const GcWebReply* reply, void* arg) {
    auto* req = (IGcPortal::Request*)arg;
    GcXmlDoc doc;
    GcPortalTokenNotify payload{IGcPortal::CheckReply(req, code, reply, &doc), {}};
    if (!payload.hdr.result) {
        const u32 token = doc.Child(doc.Root(), "Token");
        char text[64];
        if (token == GC_XML_NONE) {
            IGcPortal::LogRefused(req, "no Token");
            payload.hdr.result = PORTAL_RESULT_FAILED;
        } else if (!doc.Text(token, text, sizeof(text)) || !ParseGuid(text, payload.token)) {
            IGcPortal::LogRefused(req, "a Token that is no GUID");
            payload.hdr.result = PORTAL_RESULT_FAILED;
        }
        OsSecureZeroMemory(text, sizeof(text));
    }
    IGcPortal::Notify(req, PORTAL_NOTIFY_TOKEN, &payload.hdr);
    OsSecureZeroMemory(payload.token, sizeof(payload.token));
    delete req;
}

// Starts an operation that needs the session; null (the handler told) when
// there is none.
IGcPortal::Request* StartWithSession(u32 op, const char* path) {
    auto* req = IGcPortal::Start(op, path);
    bool session;
    {
        IGcPortal::State& s = IGcPortal::S();
        std::lock_guard<CCritSect> lock(s.lock);
        session = s.session;
    }
    if (session)
        return req;
    NotifyFailure(req, op, {PORTAL_RESULT_CANCELED, 0, 0, 0});
    delete req;
    return nullptr;
}

void SendBody(IGcPortal::Request* req, u32 code, const GcXmlBody& body, GcWebCompletion completion) {
    if (body.Overflowed()) {
        IGcPortal::LogRefused(req, "request too large");
        NotifyFailure(req, code, {PORTAL_RESULT_FAILED, 0, 0, 0});
        delete req;
        return;
    }
    IGcPortal::BeginRequest(req, GC_WEB_POST, &body, completion);
}

}  // namespace

namespace IGcPortal {

State& S() {
    // Never destroyed: a completion may still arrive at exit.
    static State* s_state = new State;
    return *s_state;
}

Request* Start(u32 op, const char* path) {
    State& s = S();
    auto* req = new Request;
    req->op = op;
    StrCopyA(req->path, path, sizeof(req->path));
    std::lock_guard<CCritSect> lock(s.lock);
    ASSERTMSG(s.active == PORTAL_NOTIFIES, "s_activeOperation == PORTAL_NOTIFIES");
    s.active = op;
    req->serial = s.serial;
    return req;
}

bool IsCurrent(const Request* req) {
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    return req->serial == s.serial;
}

void Notify(Request* req, u32 code, const GcPortalResult* payload, const u8* userId) {
    State& s = S();
    GcPortalNotifyProc proc;
    void* arg;
    {
        std::lock_guard<CCritSect> lock(s.lock);
        if (req->serial != s.serial)
            return;
        s.active = PORTAL_NOTIFIES;
        if (userId)
            std::memcpy(s.userId, userId, sizeof(s.userId));
        proc = s.proc;
        arg = s.arg;
    }
    if (proc)
        proc(code, payload, arg);
}

void BeginRequest(Request* req, u32 method, const GcXmlBody* body, GcWebCompletion completion) {
    State& s = S();
    char host[PORTAL_HOST_MAX];
    char header[PORTAL_SESSION_HEADER_BYTES];
    u32 port;
    {
        std::lock_guard<CCritSect> lock(s.lock);
        // An abort since the operation started: the request never leaves.
        if (req->serial != s.serial) {
            delete req;
            return;
        }
        StrCopyA(host, s.host, sizeof(host));
        StrCopyA(header, req->withSession && s.session ? s.sessionHeader : "Quill 0", sizeof(header));
        port = s.port;
    }
    LogMsg(LOG_PERF, u"%S host %S target %S", "BeginRequest", host, req->path);
    const GcWebHeader authorization{"Authorization", header};
    GcWebRequest(host, true, method, port, req->path, 1, &authorization, body ? body->Bytes() : 0,
                 body ? body->Data() : nullptr, completion, req);
    OsSecureZeroMemory(header, sizeof(header));
}

GcPortalResult CheckReply(const Request* req, u32 code, const GcWebReply* reply, GcXmlDoc* doc) {
    GcPortalResult result{};
    if (code != GC_WEB_DONE) {
        result.result = code == 1 || code == 2 ? PORTAL_RESULT_TRANSPORT : PORTAL_RESULT_SERVER;
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Portal: request of %s failed (%u)", req->path, code);
        return result;
    }
    const u32 status = reply->status;
    if (status / 100 == 2) {
        // The reply must be a Reply document.
        if (!doc->Parse((const char*)reply->data, reply->bytes)) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Portal: reply of %s refused: malformed XML (%s)",
                             req->path, doc->Error());
            result.result = PORTAL_RESULT_FAILED;
        } else if (!doc->NameIsI(doc->Root(), "Reply")) {
            IGcPortal::LogRefused(req, "no Reply document");
            result.result = PORTAL_RESULT_FAILED;
        }
        return result;
    }
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Portal: %s answered HTTP %u", req->path, status);
    if (status == 404) {
        result.result = PORTAL_RESULT_NOT_FOUND;
    } else if (status / 100 == 4) {
        result.result = PORTAL_RESULT_FAILED;
        if (doc->Parse((const char*)reply->data, reply->bytes) && doc->NameIs(doc->Root(), "Error")) {
            char value[16];
            const u32 root = doc->Root();
            // A code of 0 would read as success: such an error stays a plain failure.
            if (doc->Attr(root, "code", value, sizeof(value)) && StrToIntA(value, nullptr, 10))
                result.result = (u16)StrToIntA(value, nullptr, 10);
            if (doc->Attr(root, "line", value, sizeof(value)))
                result.line = (u16)StrToIntA(value, nullptr, 10);
            if (doc->Attr(root, "server", value, sizeof(value)))
                result.server = (u16)StrToUnsignedA(value, nullptr, 10);
            if (doc->Attr(root, "module", value, sizeof(value)))
                result.module = (u16)StrToUnsignedA(value, nullptr, 10);
        }
    } else if (status / 100 == 5) {
        result.result = PORTAL_RESULT_SERVER;
    } else {
        result.result = PORTAL_RESULT_FAILED;
    }
    return result;
}

void LogRefused(const Request* req, const char* why) {
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Portal: reply of %s refused: %s", req->path, why);
}

void HandleUser(Request* req, const GcXmlDoc& doc, bool login) {
    const u32 failureCode = login ? PORTAL_NOTIFY_SESSION : PORTAL_NOTIFY_OTP;
    const u32 root = doc.Root();
    char text[64];
    if (login) {
        const u32 authType = doc.Child(root, "AuthType");
        if (authType != GC_XML_NONE) {
            for (u32 type = 0; type < PORTAL_AUTH_TYPES; ++type) {
                if (doc.Text(authType, text, sizeof(text)) && !StrCmpA(text, kAuthTypes[type])) {
                    const GcPortalOtpNotify payload{{}, type};
                    Notify(req, PORTAL_NOTIFY_OTP, &payload.hdr);
                    return;
                }
            }
            IGcPortal::LogRefused(req, "an AuthType of no known second factor");
            Notify(req, PORTAL_NOTIFY_SESSION, &kFailed);
            return;
        }
    }
    const u32 userId = doc.Child(root, "UserId");
    u8 id[16];
    if (userId == GC_XML_NONE || !doc.Text(userId, text, sizeof(text)) || !ParseGuid(text, id)) {
        IGcPortal::LogRefused(req, userId == GC_XML_NONE ? "no UserId" : "a UserId that is no GUID");
        NotifyFailure(req, failureCode, kFailed);
        return;
    }
    const GcPortalResult success{};
    Notify(req, PORTAL_NOTIFY_SESSION, &success, id);
}

void NotifyFailed(Request* req, u32 code, u16 result) {
    NotifyFailure(req, code, {result, 0, 0, 0});
}

}  // namespace IGcPortal

using namespace IGcPortal;

void GcPortalWebInitialize(const wchar* portal) {
    GcWebInitialize();
    char host[PORTAL_HOST_MAX];
    u32 port = 0;
    if (portal && portal[0]) {
        if (!ParsePortal(portal, host, sizeof(host), &port)) {
            LogMsg(LOG_ERROR, u"Portal: '%s' is no host:port; the portal login is not available", portal);
            return;
        }
    } else {
        wchar setting[HOST_SETTING_CHARS] = {};
        if (HKEY key = OsRegOpenKey(HKEY_CURRENT_USER, OS_SETTINGS_KEY, KEY_READ)) {
            OsRegGetString(key, PORTAL_HOST_SETTING, arrsize(setting), setting);
            OsRegCloseKey(key);
        }
        if (!setting[0] || !ParsePortal(setting, host, sizeof(host), &port)) {
            if (setting[0])
                LogMsg(LOG_ERROR, u"Portal: the %s setting is no host name; using %S", PORTAL_HOST_SETTING,
                       PORTAL_HOST_DEFAULT);
            StrCopyA(host, PORTAL_HOST_DEFAULT, sizeof(host));
            port = 0;
        }
    }
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    StrCopyA(s.host, host, sizeof(s.host));
    s.port = port;
    s.setUp = true;
}

void GcPortalWebShutdown() {
    State& s = S();
    {
        std::lock_guard<CCritSect> lock(s.lock);
        ++s.serial;
        s.session = false;
        OsSecureZeroMemory(s.sessionHeader, sizeof(s.sessionHeader));
        s.active = PORTAL_NOTIFIES;
        s.proc = nullptr;
        s.arg = nullptr;
        s.setUp = false;
    }
    // Requests still running end here; their completions are out of date.
    GcWebShutdown();
    std::lock_guard<CCritSect> lock(s.lock);
    s.aliases.clear();
    s.aliasPointers.clear();
}

void GcPortalWebSetNotify(GcPortalNotifyProc proc, void* arg) {
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    s.proc = proc;
    s.arg = arg;
}

bool GcPortalWebIsSetUp() {
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    return s.setUp;
}

bool GcPortalWebIsBusy() {
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    return s.active != PORTAL_NOTIFIES;
}

void GcPortalWebAbort() {
    State& s = S();
    u32 op;
    GcPortalNotifyProc proc;
    void* arg;
    {
        std::lock_guard<CCritSect> lock(s.lock);
        ++s.serial;
        s.session = false;
        OsSecureZeroMemory(s.sessionHeader, sizeof(s.sessionHeader));
        op = s.active;
        s.active = PORTAL_NOTIFIES;
        proc = s.proc;
        arg = s.arg;
    }
    if (op == PORTAL_NOTIFIES || !proc)
        return;
    const GcPortalResult canceled{PORTAL_RESULT_CANCELED, 0, 0, 0};
    const GcPortalOtpNotify otp{canceled, NET_PORTAL_AUTH_NONE};
    const GcPortalTokenNotify token{canceled, {}};
    const GcPortalAccountsNotify accounts{canceled, nullptr, 0};
    const GcPortalResult* payload = op == PORTAL_NOTIFY_OTP      ? &otp.hdr
                                    : op == PORTAL_NOTIFY_TOKEN  ? &token.hdr
                                    : op == PORTAL_NOTIFY_ACCOUNTS ? &accounts.hdr
                                                                   : &canceled;
    proc(op, payload, arg);
}

void GcPortalWebGetUserId(u8 userId[16]) {
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    std::memcpy(userId, s.userId, sizeof(s.userId));
}

void GcPortalWebSubmitOtp(const wchar* otp, bool allowThisAddress) {
    ASSERT(otp);
    Request* req = StartWithSession(PORTAL_NOTIFY_OTP, "/my_account/upgrade_login.xml");
    if (!req)
        return;
    GcXmlBody body(PORTAL_BODY_MAX);
    body.Raw("<Request>\n\t<Otp>");
    body.EscapedWide(otp);
    body.Raw("</Otp>\n\t");
    body.Raw(allowThisAddress ? "<AllowlistIp/>" : "");
    body.Raw("\n</Request>\n");
    SendBody(req, PORTAL_NOTIFY_OTP, body, OnOtpReply);
}

void GcPortalWebGetAccounts(const wchar* productCode) {
    ASSERT(productCode);
    Request* req = StartWithSession(PORTAL_NOTIFY_ACCOUNTS, "/my_account/game_accounts.xml");
    if (!req)
        return;
    GcXmlBody body(PORTAL_BODY_MAX);
    body.Raw("<Request>\n\t<GameCode>");
    body.EscapedWide(productCode);
    body.Raw("</GameCode>\n</Request>\n");
    SendBody(req, PORTAL_NOTIFY_ACCOUNTS, body, OnAccountsReply);
}

void GcPortalWebGetToken(const wchar* productCode, const wchar* alias) {
    ASSERT(productCode);
    ASSERT(alias);
    Request* req = StartWithSession(PORTAL_NOTIFY_TOKEN, "/my_account/token.xml");
    if (!req)
        return;
    GcXmlBody body(PORTAL_BODY_MAX);
    body.Raw("<Request>\n\t<GameCode>");
    body.EscapedWide(productCode);
    body.Raw("</GameCode>\n\t<AccountAlias>");
    body.EscapedWide(alias);
    body.Raw("</AccountAlias>\n</Request>\n");
    SendBody(req, PORTAL_NOTIFY_TOKEN, body, OnTokenReply);
}
