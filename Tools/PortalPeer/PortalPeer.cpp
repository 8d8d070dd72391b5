#include "PortalPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

#include "Base/Rtl/RtlStr.h"
#include "Base/Services/SvcBase64.h"

namespace {

constexpr u32 HEADER_MAX_BYTES = 16 * 1024;
constexpr u32 BODY_MAX_BYTES = 1024 * 1024;

struct CertFiles {
    const char* cert;
    const char* key;
};

CertFiles FilesOf(PortalPeerCert cert) {
    switch (cert) {
        case PortalPeerCert::OTHER_CA:
            return {"other-peer.pem", "other-peer.key"};
        case PortalPeerCert::WRONG_NAME:
            return {"wrong-name.pem", "wrong-name.key"};
        default:
            return {"peer.pem", "peer.key"};
    }
}

const char* Reason(u32 status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 413:
            return "Payload Too Large";
        default:
            return status >= 500 ? "Server Error" : "Status";
    }
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return text;
}

std::string XmlEscape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string XmlUnescape(const std::string& text) {
    static const struct {
        const char* entity;
        char c;
    } entities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& e : entities) {
            const size_t n = std::strlen(e.entity);
            if (text.compare(i, n, e.entity) == 0) {
                out += e.c;
                i += n;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

// The text of the first <name>...</name> of a request body.
bool Element(const std::string& body, const char* name, std::string* out) {
    const std::string open = std::string("<") + name + ">";
    const std::string close = std::string("</") + name + ">";
    const size_t start = body.find(open);
    if (start == std::string::npos)
        return false;
    const size_t end = body.find(close, start + open.size());
    if (end == std::string::npos)
        return false;
    *out = XmlUnescape(body.substr(start + open.size(), end - start - open.size()));
    return true;
}

std::string ErrorDoc(u32 code, u32 line) {
    char text[160];
    std::snprintf(text, sizeof(text), "<Error code=\"%u\" server=\"%u\" module=\"%u\" line=\"%u\" />\n", code,
                  PORTAL_PEER_ERROR_SERVER, PORTAL_PEER_ERROR_MODULE, line);
    return text;
}

void Refuse(u32 status, u32 code, u32* outStatus, std::string* body) {
    *outStatus = status;
    *body = ErrorDoc(code, status);
}

std::string ReplyDoc(const std::string& inner) {
    return "<Reply>\n" + inner + "</Reply>\n";
}

std::string Tag(const char* name, const std::string& text) {
    return std::string("\t<") + name + ">" + XmlEscape(text) + "</" + name + ">\n";
}

std::string Base64Text(const std::string& text) {
    std::string out(text.size() * 3 / 4 + 4, '\0');
    out.resize(Base64Decode(u32(text.size()), text.c_str(), u32(out.size()), out.data()));
    return out;
}

// Appends what the connection has; false when it ended or failed.
bool ReadMore(SSL* ssl, std::string* buffer) {
    char chunk[16 * 1024];
    const int n = SSL_read(ssl, chunk, sizeof(chunk));
    if (n <= 0)
        return false;
    buffer->append(chunk, (size_t)n);
    return true;
}

bool WriteAll(SSL* ssl, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const int n = SSL_write(ssl, bytes.data() + done, int(bytes.size() - done));
        if (n <= 0)
            return false;
        done += (size_t)n;
    }
    return true;
}

}  // namespace

struct PortalPeer::Connection {
    int fd = -1;
    std::thread thread;
    bool done = false;
};

std::vector<std::string> PortalPeerSeen::Paths() const {
    std::vector<std::string> paths;
    for (const PortalPeerRequest& r : requests)
        paths.push_back(r.path);
    return paths;
}

std::string PortalPeer::CertDir() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string path(self, n > 0 ? (size_t)n : 0);
    return path.substr(0, path.rfind('/') + 1) + "PortalCerts";
}

std::string PortalPeer::CaFile() {
    return CertDir() + "/ca.pem";
}

std::string PortalPeer::OtherCaFile() {
    return CertDir() + "/other-ca.pem";
}

PortalPeer::PortalPeer(PortalPeerScript script, DemoAccount account, u32 port)
    : m_script(std::move(script)), m_account(std::move(account)) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    const CertFiles files = FilesOf(m_script.cert);
    const std::string dir = CertDir() + "/";
    if (!ctx || SSL_CTX_use_certificate_chain_file(ctx, (dir + files.cert).c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, (dir + files.key).c_str(), SSL_FILETYPE_PEM) != 1) {
        std::fprintf(stderr, "PortalPeer: cannot load %s%s: ", dir.c_str(), files.cert);
        ERR_print_errors_fp(stderr);
        SSL_CTX_free(ctx);
        return;
    }
    m_ctx = ctx;
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(u16(port));
    socklen_t size = sizeof(addr);
    if (m_listen < 0 || bind(m_listen, (sockaddr*)&addr, sizeof(addr)) != 0 || listen(m_listen, 64) != 0 ||
        getsockname(m_listen, (sockaddr*)&addr, &size) != 0) {
        if (m_listen >= 0)
            close(m_listen);
        m_listen = -1;
        return;
    }
    m_port = ntohs(addr.sin_port);
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

PortalPeer::~PortalPeer() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
        for (Connection* c : m_connections)
            shutdown(c->fd, SHUT_RDWR);
        m_changed.notify_all();
    }
    if (m_listen >= 0)
        shutdown(m_listen, SHUT_RDWR);
    if (m_acceptor.joinable())
        m_acceptor.join();
    for (Connection* c : m_connections) {
        c->thread.join();
        delete c;
    }
    if (m_listen >= 0)
        close(m_listen);
    SSL_CTX_free((SSL_CTX*)m_ctx);
}

std::string PortalPeer::Address() const {
    return "127.0.0.1:" + std::to_string(m_port);
}

PortalPeerSeen PortalPeer::Seen() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_seen;
}

bool PortalPeer::WaitFor(const std::function<bool(const PortalPeerSeen&)>& pred, int ms) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return pred(m_seen); });
}

void PortalPeer::AcceptLoop() {
    for (;;) {
        const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_stopping) {
            if (fd >= 0)
                close(fd);
            return;
        }
        if (fd < 0)
            continue;
        // Connections that ended are joined here, so that a long run of
        // short connections does not keep their threads.
        std::erase_if(m_connections, [](Connection* c) {
            if (!c->done)
                return false;
            c->thread.join();
            delete c;
            return true;
        });
        // Replies go out as they are written, not held for the client's acknowledgement.
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        auto* c = new Connection;
        c->fd = fd;
        m_connections.push_back(c);
        c->thread = std::thread([this, c] { Serve(c); });
    }
}

void PortalPeer::Serve(Connection* connection) {
    // A write to a connection that the client closed fails instead of ending the process.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    SSL* ssl = SSL_new((SSL_CTX*)m_ctx);
    SSL_set_fd(ssl, connection->fd);
    const bool secured = SSL_accept(ssl) == 1;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++(secured ? m_seen.connections : m_seen.handshakeFailures);
        m_changed.notify_all();
    }
    std::string buffer;
    while (secured) {
        size_t headerEnd;
        while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos && buffer.size() < HEADER_MAX_BYTES) {
            if (!ReadMore(ssl, &buffer))
                break;
        }
        if (headerEnd == std::string::npos)
            break;
        PortalPeerRequest request;
        const std::string head = buffer.substr(0, headerEnd);
        const size_t lineEnd = head.find("\r\n");
        const std::string line = head.substr(0, lineEnd);
        const size_t space1 = line.find(' ');
        const size_t space2 = line.find(' ', space1 + 1);
        if (space1 == std::string::npos || space2 == std::string::npos)
            break;
        request.method = line.substr(0, space1);
        request.path = line.substr(space1 + 1, space2 - space1 - 1);
        size_t contentLength = 0;
        bool closeAfter = false;
        for (size_t at = lineEnd; at != std::string::npos && at < head.size();) {
            const size_t next = head.find("\r\n", at + 2);
            const std::string field = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
            at = next;
            const size_t colon = field.find(':');
            if (colon == std::string::npos)
                continue;
            const std::string name = Lower(field.substr(0, colon));
            size_t from = colon + 1;
            while (from < field.size() && field[from] == ' ')
                ++from;
            const std::string value = field.substr(from);
            if (name == "authorization")
                request.authorization = value;
            else if (name == "content-length")
                contentLength = std::strtoul(value.c_str(), nullptr, 10);
            else if (name == "connection")
                closeAfter = Lower(value) == "close";
        }
        if (contentLength > BODY_MAX_BYTES) {
            WriteAll(ssl, "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            break;
        }
        buffer.erase(0, headerEnd + 4);
        while (buffer.size() < contentLength) {
            if (!ReadMore(ssl, &buffer))
                break;
        }
        if (buffer.size() < contentLength)
            break;
        request.body = buffer.substr(0, contentLength);
        buffer.erase(0, contentLength);

        size_t index;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            index = m_seen.requests.size();
            m_seen.requests.push_back(request);
            m_changed.notify_all();
        }
        if (!Delay(request.path))
            break;
        u32 status = 0;
        std::string body;
        Answer(request, &status, &body);
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_seen.requests[index].status = status;
            m_changed.notify_all();
        }
        char head2[256];
        std::snprintf(head2, sizeof(head2),
                      "HTTP/1.1 %u %s\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: %zu\r\n%s\r\n",
                      status, Reason(status), body.size(), closeAfter ? "Connection: close\r\n" : "");
        if (!WriteAll(ssl, head2 + body) || closeAfter)
            break;
    }
    if (secured)
        SSL_shutdown(ssl);
    SSL_free(ssl);
    std::lock_guard<std::mutex> lock(m_lock);
    close(connection->fd);
    connection->fd = -1;
    connection->done = true;
}

bool PortalPeer::Delay(const std::string& path) {
    std::unique_lock<std::mutex> lock(m_lock);
    if (!m_script.delayMs || path != m_script.delayPath)
        return !m_stopping;
    m_changed.wait_for(lock, std::chrono::milliseconds(m_script.delayMs), [&] { return m_stopping || m_released; });
    return !m_stopping;
}

void PortalPeer::ReleaseDelay() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_released = true;
    m_changed.notify_all();
}

std::string PortalPeer::AliasAt(u32 index) const {
    return index ? m_account.alias + " " + std::to_string(index + 1) : m_account.alias;
}

void PortalPeer::Answer(const PortalPeerRequest& request, u32* status, std::string* body) {
    std::lock_guard<std::mutex> lock(m_lock);
    for (const PortalPeerReply& reply : m_script.replies) {
        if (reply.path == request.path) {
            *status = reply.status;
            *body = reply.body;
            return;
        }
    }
    const std::string& path = request.path;
    const bool sessionRequest = path == PORTAL_PATH_SESSION;
    if (!sessionRequest && path != PORTAL_PATH_LOGIN && path != PORTAL_PATH_UPGRADE && path != PORTAL_PATH_ACCOUNTS &&
        path != PORTAL_PATH_TOKEN) {
        *status = 404;
        body->clear();
        return;
    }
    if (request.method != (sessionRequest ? "GET" : "POST")) {
        *status = 405;
        body->clear();
        return;
    }
    // The session header: "Quill 0" opens a session, "Quill <session>" uses one.
    const std::string prefix = "Quill ";
    const std::string session =
        request.authorization.compare(0, prefix.size(), prefix) == 0 ? request.authorization.substr(prefix.size()) : "";
    const auto known = m_sessions.find(session);
    if (sessionRequest ? session != "0" : known == m_sessions.end()) {
        ++m_seen.authRefused;
        Refuse(401, PORTAL_PEER_ERROR_SESSION, status, body);
        return;
    }
    *status = 200;
    if (sessionRequest) {
        static std::mt19937_64 s_random(std::random_device{}());
        char text[64];
        std::snprintf(text, sizeof(text), "%04X%016llX", ++m_sessionSerial, (unsigned long long)s_random());
        m_sessions[text] = SessionState::CREATED;
        *body = ReplyDoc(Tag("Session", text));
    } else if (path == PORTAL_PATH_LOGIN) {
        AnswerLogin(session, request.body, status, body);
    } else if (path == PORTAL_PATH_UPGRADE) {
        AnswerUpgrade(session, request.body, status, body);
    } else if (known->second != SessionState::LOGGED_IN) {
        Refuse(403, PORTAL_PEER_ERROR_ACCOUNT, status, body);
    } else if (path == PORTAL_PATH_ACCOUNTS) {
        std::string gameCode;
        if (!Element(request.body, "GameCode", &gameCode)) {
            Refuse(400, PORTAL_PEER_ERROR_REQUEST, status, body);
            return;
        }
        const u32 count = m_script.aliases < 0 ? 1 : u32(m_script.aliases);
        std::string rows;
        for (u32 i = 0; i < count; ++i)
            rows += "\t<Row>\n\t" + Tag("Alias", AliasAt(i)) + "\t</Row>\n";
        *body = ReplyDoc(rows);
    } else {
        std::string gameCode, alias;
        if (!Element(request.body, "GameCode", &gameCode) || !Element(request.body, "AccountAlias", &alias)) {
            Refuse(400, PORTAL_PEER_ERROR_REQUEST, status, body);
            return;
        }
        const u32 count = m_script.aliases < 0 ? 1 : u32(m_script.aliases);
        u32 index = 0;
        while (index < count && AliasAt(index) != alias)
            ++index;
        if (index == count) {
            Refuse(403, PORTAL_PEER_ERROR_ACCOUNT, status, body);
            return;
        }
        // Only the first alias's token is the one the auth peer takes.
        u8 token[16];
        std::memcpy(token, m_account.token, 16);
        token[15] ^= u8(index);
        *body = ReplyDoc(Tag("Token", DemoGuidText(token)));
    }
}

void PortalPeer::AnswerLogin(const std::string& session, const std::string& body, u32* status, std::string* reply) {
    std::string name, provider, password;
    if (!Element(body, "LoginName", &name) || !Element(body, "Provider", &provider) ||
        !Element(body, "Password", &password)) {
        Refuse(400, PORTAL_PEER_ERROR_REQUEST, status, reply);
        return;
    }
    if (m_script.wrongPassword || provider != "Portal" || StrCmpIA(name.c_str(), m_account.email.c_str()) != 0 ||
        Base64Text(password) != m_account.password) {
        Refuse(403, PORTAL_PEER_ERROR_CREDENTIALS, status, reply);
        return;
    }
    if (m_account.secondFactor != DEMO_SECOND_FACTOR_NONE) {
        m_sessions[session] = SessionState::AWAITING_OTP;
        *reply = ReplyDoc(Tag("AuthType", DemoSecondFactorName(m_account.secondFactor)));
        return;
    }
    m_sessions[session] = SessionState::LOGGED_IN;
    *reply = ReplyDoc(Tag("UserId", DemoGuidText(m_account.userId)));
}

void PortalPeer::AnswerUpgrade(const std::string& session, const std::string& body, u32* status,
                               std::string* reply) {
    std::string otp;
    if (m_sessions[session] != SessionState::AWAITING_OTP || !Element(body, "Otp", &otp)) {
        Refuse(400, PORTAL_PEER_ERROR_REQUEST, status, reply);
        return;
    }
    if (otp != m_account.otp) {
        Refuse(403, PORTAL_PEER_ERROR_CREDENTIALS, status, reply);
        return;
    }
    m_sessions[session] = SessionState::LOGGED_IN;
    *reply = ReplyDoc(Tag("UserId", DemoGuidText(m_account.userId)));
}
