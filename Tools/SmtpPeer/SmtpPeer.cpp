/*
 * Plays the server's side of one SMTP session over loopback TCP. The constructor listens and
 * starts a thread, in which Serve accepts a single connection and hands it to Session; that cuts
 * the byte stream into command lines and message text and sends the scripted replies. What arrives
 * is recorded under m_lock, and m_changed wakes the waiting callers when bytes come in or the
 * session ends. The destructor shuts the sockets down to break the thread out of a blocking call,
 * then joins it.
 */
#include "SmtpPeer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Ignores case. A line shorter than the verb differs at its terminating zero, so it does not
// match.
bool StartsWith(const std::string& line, const char* verb) {
    return strncasecmp(line.c_str(), verb, std::char_traits<char>::length(verb)) == 0;
}

}  // namespace

SmtpPeer::SmtpPeer(SmtpPeerScript script, unsigned port) : m_script(std::move(script)) {
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons((uint16_t)port);
    const int reuse = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    socklen_t length = sizeof(address);
    // On failure m_port stays 0 and no thread starts. getsockname reads back the port the system
    // picked when 0 was asked for.
    if (m_listen < 0 || bind(m_listen, (const sockaddr*)&address, sizeof(address)) != 0 || listen(m_listen, 4) != 0 ||
        getsockname(m_listen, (sockaddr*)&address, &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread(&SmtpPeer::Serve, this);
}

SmtpPeer::~SmtpPeer() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Covers a connection accepted but not yet stored in m_sock: Serve checks the flag under
        // the same lock and shuts that socket down itself.
        m_stop = true;
        // Wakes the accept and the receive.
        if (m_listen >= 0)
            shutdown(m_listen, SHUT_RDWR);
        if (m_sock >= 0)
            shutdown(m_sock, SHUT_RDWR);
    }
    // The lock must be free by now, since Serve takes it to finish. The listening socket is closed
    // after the join, so that the thread never uses a closed descriptor.
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0)
        close(m_listen);
}

std::string SmtpPeer::Server() const {
    return "127.0.0.1:" + std::to_string(m_port);
}

void SmtpPeer::Serve() {
    const int sock = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    // Also reached when the destructor stops the accept. m_done is set so that WaitDone does not
    // sit out its full time.
    if (sock < 0) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_done = true;
        m_changed.notify_all();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_sock = sock;
        m_connected = true;
        if (m_stop)
            shutdown(sock, SHUT_RDWR);
    }
    Session(sock);
    std::lock_guard<std::mutex> lock(m_lock);
    // Closing and clearing m_sock under one lock keeps the destructor from shutting down a
    // descriptor number that may have been reused.
    close(sock);
    m_sock = -1;
    m_done = true;
    m_changed.notify_all();
}

// False ends the session. MSG_NOSIGNAL turns a client that hung up into a failed send instead of a
// SIGPIPE that would kill the process.
bool SmtpPeer::Reply(int sock, const std::string& line) {
    if (line.empty())
        return true;  // silence
    const std::string text = line + "\r\n";
    return send(sock, text.data(), text.size(), MSG_NOSIGNAL) == (ssize_t)text.size();
}

void SmtpPeer::Session(int sock) {
    for (const std::string& line : m_script.greeting) {
        if (!Reply(sock, line))
            return;
    }
    std::string pending;  // bytes not yet taken as a line or a message
    bool inData = false;
    bool first = true;
    char buffer[4096];
    for (;;) {
        const ssize_t bytes = recv(sock, buffer, sizeof(buffer), 0);
        if (bytes < 0 && errno == EINTR)
            continue;
        if (bytes <= 0)
            return;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_received.append(buffer, (size_t)bytes);
            m_changed.notify_all();
        }
        pending.append(buffer, (size_t)bytes);
        // Only the session's first byte can be the preamble. It stays in m_received but leaves
        // pending, or it would become part of the first command.
        if (first && !pending.empty()) {
            first = false;
            if (pending[0] == '\x08') {
                std::lock_guard<std::mutex> lock(m_lock);
                m_preamble = true;
                pending.erase(0, 1);
            }
        }
        // One receive may hold several commands or only part of one, so this takes whatever is
        // complete and leaves the rest in pending.
        for (;;) {
            if (inData) {
                // The message ends with a line of a single ".".
                std::size_t end = pending.rfind(".\r\n", 0) == 0 ? 0 : pending.find("\r\n.\r\n");
                if (end == std::string::npos)
                    break;
                // Keeps the last text line's own line end. For "hi\r\n.\r\n" the match is at 2, so
                // end becomes 4, the message is "hi\r\n" and 7 bytes are erased. An end of 0 is an
                // empty message.
                if (end)
                    end += 2;
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    m_message = pending.substr(0, end);
                }
                pending.erase(0, end + 3);
                inData = false;
                if (!Reply(sock, m_script.message))
                    return;
                continue;
            }
            const std::size_t end = pending.find("\r\n");
            if (end == std::string::npos)
                break;
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 2);
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_commands.push_back(line);
            }
            std::string reply = m_script.unknown;
            if (StartsWith(line, "helo ") || StartsWith(line, "ehlo "))
                reply = m_script.helo;
            else if (StartsWith(line, "mail from:"))
                reply = m_script.mailFrom;
            else if (StartsWith(line, "rcpt to:"))
                reply = m_script.rcpt;
            else if (strcasecmp(line.c_str(), "data") == 0)
                reply = m_script.data;
            else if (strcasecmp(line.c_str(), "quit") == 0) {
                Reply(sock, m_script.quit);
                return;
            }
            if (!Reply(sock, reply))
                return;
            // Message text follows only if the script answered "data" with a 354; after a refusal
            // or silence the next lines are still commands.
            inData = reply.rfind("354", 0) == 0 && strcasecmp(line.c_str(), "data") == 0;
        }
    }
}

bool SmtpPeer::WaitDone(int ms) {
    std::unique_lock<std::mutex> lock(m_lock);
    // The condition is tested before sleeping, so an end that came earlier counts. False means the
    // time ran out.
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_done; });
}

bool SmtpPeer::WaitReceived(const std::string& part, int ms) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms),
                              [&] { return m_received.find(part) != std::string::npos; });
}

std::string SmtpPeer::Received() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_received;
}

bool SmtpPeer::Preamble() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_preamble;
}

std::vector<std::string> SmtpPeer::Commands() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_commands;
}

std::string SmtpPeer::Message() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_message;
}

bool SmtpPeer::Connected() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_connected;
}
