// A scripted account portal for tests and the local demo: serves the web
// gate's five endpoints over real TLS (OpenSSL's libssl) on 127.0.0.1, with
// HTTP/1.1 connections that stay open between requests, for one demo
// account. Every request's session header is checked: "Quill 0" for the
// session request, "Quill <session>" of a session it made for the others.
// Replies are "Reply" documents; a failure is an "Error" document with a 4xx
// status. A thread accepts, and each connection has a thread of its own;
// everything the peer keeps is guarded by one lock.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Base/Rtl/RtlTypes.h"
#include "Tools/DemoAccount/DemoAccount.h"

// The endpoints.
#define PORTAL_PATH_SESSION "/session/create.xml"
#define PORTAL_PATH_LOGIN "/users/login.xml"
#define PORTAL_PATH_UPGRADE "/my_account/upgrade_login.xml"
#define PORTAL_PATH_ACCOUNTS "/my_account/game_accounts.xml"
#define PORTAL_PATH_TOKEN "/my_account/token.xml"

// The portal's own error codes in its "Error" documents, with their statuses.
enum : u32 {
    PORTAL_PEER_ERROR_CREDENTIALS = 42,  // 403: wrong login name, password or one-time password
    PORTAL_PEER_ERROR_SESSION = 11,      // 401: a missing or unknown session header
    PORTAL_PEER_ERROR_REQUEST = 12,      // 400: a request without the elements it needs
    PORTAL_PEER_ERROR_ACCOUNT = 13,      // 403: not logged in, or an alias the account does not have
    PORTAL_PEER_ERROR_SERVER = 7,        // the "server" attribute of every error
    PORTAL_PEER_ERROR_MODULE = 3,        // the "module" attribute of every error
};

enum class PortalPeerCert : u32 {
    GOOD,        // from the test CA, for 127.0.0.1 and portal.orvane.example
    OTHER_CA,    // the right names, from an unrelated CA
    WRONG_NAME,  // from the test CA, for another name only
};

// A reply given in place of the endpoint's own.
struct PortalPeerReply {
    std::string path;
    u32 status;
    std::string body;
};

struct PortalPeerScript {
    PortalPeerCert cert = PortalPeerCert::GOOD;
    std::vector<PortalPeerReply> replies;
    // The reply to this path waits this long; ReleaseDelay or a stopping peer
    // cuts the wait short.
    std::string delayPath;
    u32 delayMs = 0;
    // The game accounts listed: -1 the account's alias; otherwise this many,
    // the first being the account's alias.
    int aliases = -1;
    // Every login is refused as a wrong password.
    bool wrongPassword = false;
};

struct PortalPeerRequest {
    std::string method;
    std::string path;
    std::string authorization;
    std::string body;
    u32 status = 0;  // of the reply
};

// What the peer received, for the tests to read.
struct PortalPeerSeen {
    std::vector<PortalPeerRequest> requests;  // in the order they arrived
    u32 connections = 0;                      // TLS handshakes that completed
    u32 handshakeFailures = 0;
    u32 authRefused = 0;  // requests refused for their session header
    std::vector<std::string> Paths() const;
};

class PortalPeer {
public:
    // Port() is 0 when it could not listen or load its certificate.
    explicit PortalPeer(PortalPeerScript script = {}, DemoAccount account = DemoAccountDefault(), u32 port = 0);
    ~PortalPeer();
    PortalPeer(const PortalPeer&) = delete;
    PortalPeer& operator=(const PortalPeer&) = delete;

    u32 Port() const { return m_port; }
    // "127.0.0.1:port".
    std::string Address() const;

    PortalPeerSeen Seen();
    // Waits (real time, a test's safety net) until pred holds for what was seen.
    bool WaitFor(const std::function<bool(const PortalPeerSeen&)>& pred, int ms);
    // The replies held by the script's delay go out now, and later ones wait no more.
    void ReleaseDelay();

    // The build's test certificates: a folder "PortalCerts" beside the running program.
    static std::string CertDir();
    // The CA that signs the peer's good and wrong-name certificates, and the unrelated one.
    static std::string CaFile();
    static std::string OtherCaFile();

    struct Connection;

private:
    void AcceptLoop();
    void Serve(Connection* connection);
    // The reply to one request: status and body.
    void Answer(const PortalPeerRequest& request, u32* status, std::string* body);
    void AnswerLogin(const std::string& session, const std::string& body, u32* status, std::string* reply);
    void AnswerUpgrade(const std::string& session, const std::string& body, u32* status, std::string* reply);
    std::string AliasAt(u32 index) const;
    // Waits for the script's delay; false when the peer stops meanwhile.
    bool Delay(const std::string& path);

    enum class SessionState { CREATED, AWAITING_OTP, LOGGED_IN };

    PortalPeerScript m_script;
    DemoAccount m_account;
    void* m_ctx = nullptr;  // SSL_CTX
    int m_listen = -1;
    u32 m_port = 0;
    std::thread m_acceptor;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_stopping = false;
    bool m_released = false;
    std::vector<Connection*> m_connections;
    std::map<std::string, SessionState> m_sessions;
    u32 m_sessionSerial = 0;
    PortalPeerSeen m_seen;
};
