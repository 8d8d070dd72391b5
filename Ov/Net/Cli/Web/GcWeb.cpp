// The HTTPS client over libcurl's multi interface. One thread of the module's
// own ("GcWeb") drives every transfer and calls every completion; callers on
// other threads hand it their requests through a queue and wake it.
//
// Connections: the multi handle keeps finished connections open and a later
// request to the same host and port reuses one, as the platform's HTTP layer
// pools its sockets behind the per-request handles.
#include "Ov/Net/Cli/Web/GcWeb.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsReg.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "GcWebTest.h"

namespace {

constexpr int POLL_MS = 1000;
// The platform HTTP layer's own limits: a connection within 60 s, and no
// reply stalled for 30 s.
constexpr long CONNECT_TIMEOUT_MS = 60000;
constexpr long STALL_SECONDS = 30;
constexpr char SYSTEM_CA_DIR[] = "/etc/ssl/certs";
constexpr u32 CA_FILE_CHARS = 1024;
// Transfer handles kept for the next requests once theirs ended.
constexpr size_t IDLE_HANDLES_MAX = 8;

// Bytes that may carry secrets (the password's Base64, the session header, a
// token in the reply): every copy is wiped before its memory goes back.
struct SecretBuffer {
    u8* data = nullptr;
    u32 bytes = 0;
    u32 capacity = 0;

    // False when the bytes would pass max; nothing is added then.
    bool Append(const void* src, u32 count, u32 max) {
        if (count > max - bytes)
            return false;
        if (!count)
            return true;
        if (bytes + count > capacity) {
            u32 grown = capacity ? capacity : 256;
            while (grown < bytes + count)
                grown = grown > max / 2 ? max : grown * 2;
            auto* moved = (u8*)MEMALLOC(grown, 0);
            if (bytes)
                std::memcpy(moved, data, bytes);
            Free();
            data = moved;
            capacity = grown;
        }
        std::memcpy(data + bytes, src, count);
        bytes += count;
        return true;
    }
    // Wipes and frees; the bytes counter survives for Append's copy.
    void Free();
};

struct WebRequest {
    CURL* easy = nullptr;
    std::string host;  // for log lines: host and path only, never bodies or header values
    std::string path;
    std::string url;
    u32 method = GC_WEB_GET;
    SecretBuffer body;
    SecretBuffer headerText;         // "name: value" lines, each ending in NUL
    std::vector<curl_slist> headers;  // nodes into headerText, which outlives them
    SecretBuffer reply;
    bool refused = false;  // a host, path or header that may not go out; ends with GC_WEB_FAILED
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
    GcWebCompletion completion = nullptr;
    void* arg = nullptr;
};

// All the module keeps: one client for the process, whose thread outlives
// any caller's context.
struct WebClient {
    std::mutex lock;  // guards the queue and the accepting flag
    std::vector<WebRequest*> incoming;
    bool accepting = false;  // true from the start until the thread has taken its last request
    bool quit = false;
    CURLM* multi = nullptr;
    ExeThreadHandle thread = 0;
    std::vector<WebRequest*> active;  // the thread's own
    std::vector<CURL*> idle;          // the thread's own: handles reset for reuse
    std::string userAgent;
    std::string caFile;                // the setting's CA file, or empty
    std::string caDir;                 // the system's CA store
    std::thread::id threadId;          // the web thread's, under the lock
    GcWebWipeProc wipeProc = nullptr;  // tests: sees every wiped copy
};
WebClient s_web;

void SecretBuffer::Free() {
    if (data) {
        OsSecureZeroMemory(data, capacity);
        if (s_web.wipeProc)
            s_web.wipeProc(data, capacity);
        MemFree(data);
    }
    data = nullptr;
    capacity = 0;
}

bool HostUsable(const std::string& host) {
    if (host.empty())
        return false;
    for (const char c : host) {
        const bool name = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                          c == '-' || c == '_';
        if (!name && c != ':' && c != '[' && c != ']')
            return false;
    }
    return true;
}

bool PathUsable(const std::string& path) {
    if (path.empty() || path[0] != '/')
        return false;
    for (const char c : path) {
        if ((unsigned char)c <= ' ' || (unsigned char)c >= 0x7F || c == '#')
            return false;
    }
    return true;
}

bool HeaderNameUsable(const char* name) {
    if (!*name)
        return false;
    for (const char* p = name; *p; ++p) {
        if ((unsigned char)*p <= ' ' || (unsigned char)*p >= 0x7F || *p == ':')
            return false;
    }
    return true;
}

bool HeaderValueUsable(const char* value) {
    for (const char* p = value; *p; ++p) {
        if (*p == '\r' || *p == '\n')
            return false;
    }
    return true;
}

// The header lines: the caller's, then two that keep the library from
// adding headers of its own, as the request is to carry only the caller's.
void BuildHeaders(WebRequest* r, u32 count, const GcWebHeader* headers) {
    const char* const suppressed[] = {"Accept:", "Content-Type:"};
    std::vector<u32> starts;
    for (u32 i = 0; i < count; ++i) {
        const char* value = headers[i].value ? headers[i].value : "";
        if (!*value)
            continue;
        if (!HeaderNameUsable(headers[i].name) || !HeaderValueUsable(value)) {
            LogMsgA(LOG_ERROR, "Web request refused: header '%s' is not a single line (host %s path %s)",
                    HeaderNameUsable(headers[i].name) ? headers[i].name : "?", r->host.c_str(), r->path.c_str());
            r->refused = true;
            return;
        }
        starts.push_back(r->headerText.bytes);
        r->headerText.Append(headers[i].name, StrLenA(headers[i].name), UINT32_MAX);
        r->headerText.Append(": ", 2, UINT32_MAX);
        r->headerText.Append(value, StrLenA(value) + 1, UINT32_MAX);
    }
    for (const char* line : suppressed) {
        starts.push_back(r->headerText.bytes);
        r->headerText.Append(line, StrLenA(line) + 1, UINT32_MAX);
    }
    r->headers.resize(starts.size());
    for (size_t i = 0; i < starts.size(); ++i) {
        r->headers[i].data = (char*)r->headerText.data + starts[i];
        r->headers[i].next = i + 1 < starts.size() ? &r->headers[i + 1] : nullptr;
    }
}

size_t OnReplyBytes(char* bytes, size_t size, size_t count, void* param) {
    auto* r = (WebRequest*)param;
    const size_t total = size * count;
    if (total > GC_WEB_REPLY_MAX || !r->reply.Append(bytes, u32(total), GC_WEB_REPLY_MAX)) {
        r->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    return total;
}

// Ends a request: its completion, then its handle and every copy it held.
void End(WebRequest* r, u32 code) {
    GcWebReply reply{};
    if (r->easy) {
        if (code == GC_WEB_DONE) {
            long status = 0;
            curl_easy_getinfo(r->easy, CURLINFO_RESPONSE_CODE, &status);
            static const u8 s_empty = 0;
            reply.status = u32(status);
            reply.bytes = r->reply.bytes;
            reply.data = r->reply.data ? r->reply.data : &s_empty;
        }
        curl_multi_remove_handle(s_web.multi, r->easy);
    }
    r->completion(code, code == GC_WEB_DONE ? &reply : nullptr, r->arg);
    if (r->easy) {
        curl_easy_reset(r->easy);
        if (s_web.idle.size() < IDLE_HANDLES_MAX)
            s_web.idle.push_back(r->easy);
        else
            curl_easy_cleanup(r->easy);
    }
    r->body.Free();
    r->headerText.Free();
    r->reply.Free();
    delete r;
}

// The subject of the server's certificate, as the library read it.
std::string ServerSubject(CURL* easy) {
    curl_certinfo* info = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_CERTINFO, &info) != CURLE_OK || !info || info->num_of_certs < 1)
        return "";
    for (curl_slist* field = info->certinfo[0]; field; field = field->next) {
        if (std::strncmp(field->data, "Subject:", 8) == 0)
            return field->data + 8;
    }
    return "";
}

void Failed(WebRequest* r, CURLcode result) {
    if (r->tooLarge) {
        LogMsgA(LOG_ERROR, "Web request error: the reply passes %u bytes (host %s path %s)", GC_WEB_REPLY_MAX,
                r->host.c_str(), r->path.c_str());
        End(r, GC_WEB_FAILED);
        return;
    }
    if (result == CURLE_PEER_FAILED_VERIFICATION) {
        // With the peer checked, a chain that fails ends the handshake before
        // the library reads the server's certificate; when it did read one,
        // the chain held and the name was what did not match.
        const std::string subject = ServerSubject(r->easy);
        if (!subject.empty())
            LogMsgA(LOG_ERROR, "Web request invalid certificate (invalid common name: '%s')", subject.c_str());
        else
            LogMsgA(LOG_ERROR, "Web request invalid certificate");
    }
    LogMsgA(LOG_ERROR, "Web request error: %s", r->error[0] ? r->error : curl_easy_strerror(result));
    End(r, GC_WEB_FAILED);
}

void Start(WebRequest* r) {
    if (r->refused) {
        End(r, GC_WEB_FAILED);
        return;
    }
    if (!s_web.idle.empty()) {
        r->easy = s_web.idle.back();
        s_web.idle.pop_back();
    } else {
        r->easy = curl_easy_init();
    }
    if (!r->easy) {
        LogMsgA(LOG_ERROR, "Web request error: no transfer handle (host %s path %s)", r->host.c_str(), r->path.c_str());
        End(r, GC_WEB_FAILED);
        return;
    }
    CURL* e = r->easy;
    curl_easy_setopt(e, CURLOPT_PRIVATE, r);
    curl_easy_setopt(e, CURLOPT_URL, r->url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, (long)CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, s_web.userAgent.c_str());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r->error);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, r->headers.empty() ? nullptr : r->headers.data());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnReplyBytes);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, r);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CAPATH, s_web.caDir.c_str());
    if (!s_web.caFile.empty())
        curl_easy_setopt(e, CURLOPT_CAINFO, s_web.caFile.c_str());
    // For the subject in the log line of a certificate that names another host.
    curl_easy_setopt(e, CURLOPT_CERTINFO, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, CONNECT_TIMEOUT_MS);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, STALL_SECONDS);
    if (r->method == GC_WEB_POST) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, (long)r->body.bytes);
        static const u8 s_noBody = 0;
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r->body.data ? r->body.data : &s_noBody);
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    if (curl_multi_add_handle(s_web.multi, e) != CURLM_OK) {
        curl_easy_cleanup(e);
        r->easy = nullptr;
        LogMsgA(LOG_ERROR, "Web request error: the transfer did not start (host %s path %s)", r->host.c_str(),
                r->path.c_str());
        End(r, GC_WEB_FAILED);
        return;
    }
    s_web.active.push_back(r);
}

void Reap() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(s_web.multi, &left)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        char* param = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &param);
        auto* r = (WebRequest*)param;
        const CURLcode result = msg->data.result;
        std::erase(s_web.active, r);
        if (result == CURLE_OK)
            End(r, GC_WEB_DONE);
        else
            Failed(r, result);
    }
}

u32 WebThreadProc(ExeThreadRecord*) {
    {
        std::lock_guard<std::mutex> lock(s_web.lock);
        s_web.threadId = std::this_thread::get_id();
    }
    for (;;) {
        std::vector<WebRequest*> incoming;
        bool quit;
        {
            std::lock_guard<std::mutex> lock(s_web.lock);
            incoming.swap(s_web.incoming);
            quit = s_web.quit;
        }
        if (quit) {
            for (WebRequest* r : incoming)
                End(r, GC_WEB_FAILED);
            break;
        }
        for (WebRequest* r : incoming)
            Start(r);
        int running = 0;
        curl_multi_perform(s_web.multi, &running);
        Reap();
        bool queued;
        {
            std::lock_guard<std::mutex> lock(s_web.lock);
            queued = !s_web.incoming.empty() || s_web.quit;
        }
        if (!queued)
            curl_multi_poll(s_web.multi, nullptr, 0, POLL_MS, nullptr);
    }
    // Shutdown: everything still running fails, and so does whatever a
    // completion asks for meanwhile, until the queue stays empty.
    for (;;) {
        while (!s_web.active.empty()) {
            WebRequest* r = s_web.active.back();
            s_web.active.pop_back();
            End(r, GC_WEB_FAILED);
        }
        std::vector<WebRequest*> incoming;
        {
            std::lock_guard<std::mutex> lock(s_web.lock);
            incoming.swap(s_web.incoming);
            if (incoming.empty()) {
                s_web.accepting = false;
                break;
            }
        }
        for (WebRequest* r : incoming)
            End(r, GC_WEB_FAILED);
    }
    for (CURL* easy : s_web.idle)
        curl_easy_cleanup(easy);
    s_web.idle.clear();
    return 0;
}

std::string Utf8(const wchar* text) {
    std::string out(StrLen(text) * 3 + 1, '\0');
    out.resize(StrToUtf8(out.data(), text, u32(out.size())));
    out.resize(StrLenA(out.c_str()));
    return out;
}

// The setting's CA file, trusted beside the system's store.
std::string SettingCaFile() {
    wchar text[CA_FILE_CHARS] = {};
    if (HKEY key = OsRegOpenKey(HKEY_CURRENT_USER, OS_SETTINGS_KEY, KEY_READ)) {
        OsRegGetString(key, GC_WEB_CA_FILE_SETTING, arrsize(text), text);
        OsRegCloseKey(key);
    }
    return Utf8(text);
}

}  // namespace

void GcWebInitialize() {
    ASSERTMSG(!s_web.multi, "s_session");
    curl_global_init(CURL_GLOBAL_DEFAULT);
    s_web.multi = curl_multi_init();
    ASSERTMSG(s_web.multi, "s_session");
    wchar agent[128];
    StrPrintf(agent, arrsize(agent), u"%s/%u.0 (Linux)", ProgramGetShortName(), ProgramGetBuild());
    s_web.userAgent = Utf8(agent);
    s_web.caFile = SettingCaFile();
    // The system store that the library was built to read, or the usual one.
    s_web.caDir = SYSTEM_CA_DIR;
    if (CURL* probe = curl_easy_init()) {
        char* dir = nullptr;
        if (curl_easy_getinfo(probe, CURLINFO_CAPATH, &dir) == CURLE_OK && dir && *dir)
            s_web.caDir = dir;
        curl_easy_cleanup(probe);
    }
    {
        std::lock_guard<std::mutex> lock(s_web.lock);
        s_web.quit = false;
        s_web.accepting = true;
    }
    s_web.thread = ExeThreadCreate(WebThreadProc, nullptr, u"GcWeb");
}

void GcWebShutdown() {
    if (!s_web.multi)
        return;
    {
        std::lock_guard<std::mutex> lock(s_web.lock);
        // A completion cannot wait for its own thread.
        ASSERT(std::this_thread::get_id() != s_web.threadId);
        s_web.quit = true;
        curl_multi_wakeup(s_web.multi);
    }
    ExeThreadWaitClose(s_web.thread);
    s_web.thread = 0;
    curl_multi_cleanup(s_web.multi);
    s_web.multi = nullptr;
    curl_global_cleanup();
}

void GcWebRequest(const char* host, bool secure, u32 method, u32 port, const char* path, u32 headerCount,
                  const GcWebHeader* headers, u32 bodyBytes, const void* body, GcWebCompletion completion,
                  void* arg) {
    ASSERT(completion);
    switch (method) {
        case GC_WEB_GET:
        case GC_WEB_POST:
            break;
        default:
            ErrFatal("No valid case for switch variable 'method'", __FILE__, __LINE__);
    }
    auto* r = new WebRequest;
    r->host = host ? host : "";
    r->path = path ? path : "";
    r->method = method;
    r->completion = completion;
    r->arg = arg;
    if (!secure) {
        // Plain HTTP would carry the password in the clear.
        LogMsgA(LOG_ERROR, "Web request refused: plain HTTP (host %s path %s)", r->host.c_str(), r->path.c_str());
        r->refused = true;
    } else if (!HostUsable(r->host) || !PathUsable(r->path)) {
        LogMsgA(LOG_ERROR, "Web request refused: not a host name and path (host %s path %s)", r->host.c_str(),
                r->path.c_str());
        r->refused = true;
    } else {
        const bool bare6 = r->host.find(':') != std::string::npos && r->host[0] != '[';
        r->url = "https://" + (bare6 ? "[" + r->host + "]" : r->host);
        if (port)
            r->url += ":" + std::to_string(port);
        r->url += r->path;
        BuildHeaders(r, headerCount, headers);
        if (bodyBytes && body)
            r->body.Append(body, bodyBytes, UINT32_MAX);
    }
    std::lock_guard<std::mutex> lock(s_web.lock);
    ASSERTMSG(s_web.accepting, "s_session");
    s_web.incoming.push_back(r);
    // A completion's request is taken before the thread waits again.
    if (std::this_thread::get_id() != s_web.threadId)
        curl_multi_wakeup(s_web.multi);
}

void GcWebTestSetWipeProc(GcWebWipeProc proc) {
    s_web.wipeProc = proc;
}
