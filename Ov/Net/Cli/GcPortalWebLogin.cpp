// The web gate's session and login: the session request, then the login with
// the portal password, a platform's ticket, or an integrated login whose
// security tokens go back and forth until the package is done; then the
// second factor the portal asks for, or the portal user id.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Services/SvcBase64.h"
#include "GcPortalWebState.h"
#include "Net/Sspi/Sspi.h"

namespace IGcPortal {

enum : u32 {
    LOGIN_NO_CREATE = 1,
    LOGIN_NO_SYNC = 2,
};

constexpr u32 PASSWORD_UTF8_MAX = 202;   // bytes of a typed password's UTF-8 form
constexpr u32 TICKET_MAX = 4096;         // characters of a platform's ticket
constexpr u32 LOGIN_NAME_BYTES = 128;    // UTF-8, terminator included
constexpr u32 PROVIDER_BYTES = 64;
constexpr u32 KEY_DATA_TEXT_MAX = 8192;  // Base64 characters of a security token

struct LoginRecord {
    ~LoginRecord() {
        if (password) {
            OsSecureZeroMemory(password, passwordBytes);
            MemFree(password);
        }
        delete sspi;
    }
    u32 flags = 0;
    SspiContext* sspi = nullptr;  // integrated login only
    char provider[PROVIDER_BYTES] = {};
    char loginName[LOGIN_NAME_BYTES] = {};
    char* password = nullptr;  // Base64 of the secret's bytes, terminated
    u32 passwordBytes = 0;     // of the buffer
    bool emptyPassword = true;
};

Request::~Request() {
    delete login;
}

}  // namespace IGcPortal

using namespace IGcPortal;

namespace {

// The session text of a Session element: at most PORTAL_SESSION_TEXT_MAX
// bytes of text that a header can carry.
bool ReadSession(const Request* req, const GcXmlDoc& doc, char* out, u32 size) {
    const u32 el = doc.Child(doc.Root(), "Session");
    u32 bytes = 0;
    if (el == GC_XML_NONE) {
        LogRefused(req, "no Session");
        return false;
    }
    if (!doc.Text(el, out, size, &bytes) || !bytes) {
        LogRefused(req, "a Session that is empty, no text or longer than 128 bytes");
        return false;
    }
    for (u32 i = 0; i < bytes; ++i) {
        if ((u8)out[i] < 0x20 || out[i] == 0x7F) {
            LogRefused(req, "a Session with control characters");
            return false;
        }
    }
    return true;
}

// A session text on the stack, wiped on every way out.
struct SessionText {
    ~SessionText() { OsSecureZeroMemory(text, sizeof(text)); }
    char text[PORTAL_SESSION_TEXT_MAX + 1] = {};
};

bool AppendBase64(GcXmlBody* body, const void* data, u32 bytes) {
    const u32 chars = Base64EncodeSize(bytes);
    char* text = (char*)MemAlloc(chars, 0, __FILE__, __LINE__);
    const u32 written = Base64Encode(bytes, data, chars, text);
    body->Raw(text, written ? written - 1 : 0);
    OsSecureZeroMemory(text, chars);
    MemFree(text);
    return !body->Overflowed();
}

// Base64 of exactly the alphabet in groups of four, '=' only at the end.
bool DecodeBase64(const char* text, u32 chars, TArray<u8>* out) {
    if (!chars || chars % 4 || chars > KEY_DATA_TEXT_MAX)
        return false;
    for (u32 i = 0; i < chars; ++i) {
        const char ch = text[i];
        const bool alphabet = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                              ch == '+' || ch == '/';
        if (!alphabet && !(ch == '=' && i >= chars - 2 && (i == chars - 1 || text[chars - 1] == '=')))
            return false;
    }
    out->SetCountExact(Base64DecodeSize(chars));
    const u32 bytes = Base64Decode(chars, text, out->Count(), out->Ptr());
    out->Shrink(bytes);
    return bytes != 0;
}

// The integrated login's first token: the domain before '\', the user after
// it up to ';'. False, with a log line, when there is no package to run it.
bool StartIntegrated(Request* req, GcXmlBody* body) {
    LoginRecord& login = *req->login;
    const char* slash = StrChrA(login.loginName, '\\');
    const char* user = slash + 1;
    const char* end = StrChrA(user, ';');
    const u32 userLength = end ? (u32)(end - user) : StrLenA(user);
    login.sspi = SspiContext::Create("NTLM", SSPI_ROLE_CLIENT);
    u32 result = login.sspi->AcquireCredentials(login.loginName, (u32)(slash - login.loginName), user, userLength,
                                                nullptr, 0);
    TArray<u8> token;
    bool done = false;
    if (!result)
        result = login.sspi->Step(nullptr, 0, &token, &done);
    if (result || !token.Count()) {
        LogMsgA(LOG_ERROR, "Portal: integrated login is not available (security package result %u)", result);
        return false;
    }
    body->Raw("\t<Provider>Ad</Provider>\n\t<KeyData>");
    AppendBase64(body, token.Ptr(), token.Count());
    body->Raw("</KeyData>\n");
    return true;
}

bool BuildLoginBody(Request* req, GcXmlBody* body) {
    const LoginRecord& login = *req->login;
    body->Raw("<Request>\n\t<GameCode>");
    body->Escaped(ProgramGetCodeA());
    body->Raw("</GameCode>\n\t<LoginName>");
    body->Escaped(login.loginName);
    body->Raw("</LoginName>\n");
    if (login.provider[0]) {
        body->Raw("\t<Provider>");
        body->Escaped(login.provider);
        body->Raw("</Provider>\n\t<Password>");
        body->Raw(login.password);
        body->Raw("</Password>\n");
    } else if (login.emptyPassword && StrChrA(login.loginName, '\\')) {
        if (!StartIntegrated(req, body))
            return false;
    } else {
        body->Raw("\t<Provider>Portal</Provider>\n\t<Password>");
        body->Raw(login.password);
        body->Raw("</Password>\n");
    }
    if (login.flags & LOGIN_NO_CREATE)
        body->Raw("\t<NoCreate />\n");
    if (login.flags & LOGIN_NO_SYNC)
        body->Raw("\t<NoSync />\n");
    body->Raw("</Request>\n");
    if (body->Overflowed())
        LogRefused(req, "login request too large");
    return !body->Overflowed();
}

void OnUpgradeReply(u32 code, const GcWebReply* reply, void* arg) {
    auto* req = (Request*)arg;
    GcXmlDoc doc;
    const GcPortalResult result = CheckReply(req, code, reply, &doc);
    if (result.result)
        Notify(req, PORTAL_NOTIFY_SESSION, &result);
    else
        HandleUser(req, doc, true);
    delete req;
}

enum class Next {
    USER,  // nothing more to send: this reply's user id decides
    SENT,  // the request went on with the package's answer
    TOLD,  // the handler was told of a failure
};

// The portal's security token goes to the package; its answer, if any, goes
// back to the portal.
Next ContinueIntegrated(Request* req, const GcXmlDoc& doc) {
    const u32 root = doc.Root();
    const u32 keyData = doc.Child(root, "KeyData");
    SessionText session;
    if (!ReadSession(req, doc, session.text, sizeof(session.text))) {
        NotifyFailed(req, PORTAL_NOTIFY_SESSION, PORTAL_RESULT_FAILED);
        return Next::TOLD;
    }
    char* text = (char*)MemAlloc(KEY_DATA_TEXT_MAX + 1, 0, __FILE__, __LINE__);
    u32 chars = 0;
    TArray<u8> input;
    const bool usable = keyData != GC_XML_NONE && doc.Text(keyData, text, KEY_DATA_TEXT_MAX + 1, &chars) &&
                        DecodeBase64(text, chars, &input);
    MemFree(text);
    if (!usable) {
        LogRefused(req, keyData == GC_XML_NONE ? "no KeyData" : "a KeyData that is no Base64 token");
        NotifyFailed(req, PORTAL_NOTIFY_SESSION, PORTAL_RESULT_FAILED);
        return Next::TOLD;
    }
    TArray<u8> output;
    bool done = false;
    const u32 result = req->login->sspi->Step(input.Ptr(), input.Count(), &output, &done);
    if (result) {
        NotifyFailed(req, PORTAL_NOTIFY_SESSION, (u16)result);
        return Next::TOLD;
    }
    if (!output.Count())
        return Next::USER;
    GcXmlBody body(PORTAL_BODY_MAX);
    body.Raw("<Request>\n\t<Session>");
    body.Escaped(session.text);
    body.Raw("</Session>\n\t<KeyData>");
    AppendBase64(&body, output.Ptr(), output.Count());
    body.Raw("</KeyData>\n</Request>\n");
    if (body.Overflowed()) {
        LogRefused(req, "security token too large");
        NotifyFailed(req, PORTAL_NOTIFY_SESSION, PORTAL_RESULT_FAILED);
        return Next::TOLD;
    }
    StrCopyA(req->path, "/my_account/upgrade_login.xml", sizeof(req->path));
    BeginRequest(req, GC_WEB_POST, &body, OnUpgradeReply);
    return Next::SENT;
}

void OnLoginReply(u32 code, const GcWebReply* reply, void* arg) {
    auto* req = (Request*)arg;
    GcXmlDoc doc;
    const GcPortalResult result = CheckReply(req, code, reply, &doc);
    if (result.result) {
        Notify(req, PORTAL_NOTIFY_SESSION, &result);
    } else {
        const Next next = req->login->sspi ? ContinueIntegrated(req, doc) : Next::USER;
        if (next == Next::SENT)
            return;  // the request goes on to its next completion
        if (next == Next::USER)
            HandleUser(req, doc, true);
    }
    delete req;
}

void OnSessionReply(u32 code, const GcWebReply* reply, void* arg) {
    auto* req = (Request*)arg;
    GcXmlDoc doc;
    GcPortalResult result = CheckReply(req, code, reply, &doc);
    SessionText session;
    if (!result.result && !ReadSession(req, doc, session.text, sizeof(session.text)))
        result = kFailed;
    if (result.result) {
        Notify(req, PORTAL_NOTIFY_SESSION, &result);
        delete req;
        return;
    }
    bool current;
    {
        State& s = S();
        std::lock_guard<CCritSect> lock(s.lock);
        current = req->serial == s.serial;
        if (current) {
            OsSecureZeroMemory(s.sessionHeader, sizeof(s.sessionHeader));  // a longer one may have been there
            StrPrintfA(s.sessionHeader, sizeof(s.sessionHeader), "Quill %s", session.text);
            s.session = true;
        }
    }
    if (!current) {
        LogMsgA(LOG_DEBUG, "Portal: a session that came after an abort is dropped; no login is sent");
        delete req;
        return;
    }
    GcXmlBody body(PORTAL_BODY_MAX);
    if (!BuildLoginBody(req, &body)) {
        Notify(req, PORTAL_NOTIFY_SESSION, &kFailed);
        delete req;
        return;
    }
    req->withSession = true;
    StrCopyA(req->path, "/users/login.xml", sizeof(req->path));
    BeginRequest(req, GC_WEB_POST, &body, OnLoginReply);
}

void StartLogin(const char* provider, const wchar* loginName, const char* secret, u32 secretBytes, u32 flags) {
    Request* req = Start(PORTAL_NOTIFY_SESSION, "/session/create.xml");
    req->withSession = false;
    auto* login = req->login = new LoginRecord;
    login->flags = flags;
    StrCopyA(login->provider, provider, sizeof(login->provider));
    StrToUtf8(login->loginName, loginName, sizeof(login->loginName));
    login->emptyPassword = !secretBytes;
    login->passwordBytes = Base64EncodeSize(secretBytes);
    login->password = (char*)MemAlloc(login->passwordBytes, 0, __FILE__, __LINE__);
    Base64Encode(secretBytes, secret, login->passwordBytes, login->password);
    if (!GcPortalWebIsSetUp()) {
        LogMsgA(LOG_ERROR, "Portal: the web gate is not set up");
        Notify(req, PORTAL_NOTIFY_SESSION, &kFailed);
        delete req;
        return;
    }
    BeginRequest(req, GC_WEB_GET, nullptr, OnSessionReply);
}

}  // namespace

void GcPortalWebLogin(const wchar* user, const wchar* password) {
    ASSERT(user);
    ASSERT(password);
    char utf8[PASSWORD_UTF8_MAX + 1];
    const u32 bytes = StrToUtf8(utf8, password, sizeof(utf8));
    StartLogin("", user, utf8, bytes, 0);
    OsSecureZeroMemory(utf8, sizeof(utf8));
}

void GcPortalWebLoginPlatform(const char* provider, const wchar* loginName, const char* ticket, bool allowCreate) {
    ASSERT(provider);
    ASSERT(loginName);
    ASSERT(ticket);
    const u32 flags = LOGIN_NO_SYNC | (allowCreate ? 0u : (u32)LOGIN_NO_CREATE);
    const u32 bytes = StrLenA(ticket);
    if (bytes > TICKET_MAX) {
        // Cut, the ticket would only be refused: say why instead.
        LogMsgA(LOG_ERROR, "Portal: a platform ticket of %u characters is longer than %u", bytes, TICKET_MAX);
        Request* req = Start(PORTAL_NOTIFY_SESSION, "/session/create.xml");
        Notify(req, PORTAL_NOTIFY_SESSION, &kFailed);
        delete req;
        return;
    }
    StartLogin(provider, loginName, ticket, bytes, flags);
}
