// A scripted SMTP server for tests: listens on 127.0.0.1 (on a port the
// system picks unless one is given), serves one session on its own thread,
// answers each command as the script says and records every byte it received.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SmtpPeerScript {
    // Sent as lines on connect ("220-..." lines first for a multi-line greeting).
    std::vector<std::string> greeting = {"220 peer.test ready"};
    // The reply line to each command; an empty one is silence.
    std::string helo = "250 peer.test";
    std::string mailFrom = "250 sender ok";
    std::string rcpt = "250 recipient ok";  // to every recipient
    std::string data = "354 end with <CRLF>.<CRLF>";
    std::string message = "250 queued";  // after the message's final "."
    std::string quit = "221 bye";        // then the peer hangs up
    std::string unknown = "500 unknown command";
};

class SmtpPeer {
public:
    // Port() is 0 when the port could not be bound.
    explicit SmtpPeer(SmtpPeerScript script = {}, unsigned port = 0);
    ~SmtpPeer();
    SmtpPeer(const SmtpPeer&) = delete;
    SmtpPeer& operator=(const SmtpPeer&) = delete;

    unsigned Port() const { return m_port; }
    // "127.0.0.1:port".
    std::string Server() const;

    // Waits (real time, a test's safety net) until the session ended, or until
    // the bytes received contain part.
    bool WaitDone(int ms);
    bool WaitReceived(const std::string& part, int ms);

    // Every byte of the session, as it came.
    std::string Received();
    // Whether the session started with the connection preamble byte 8.
    bool Preamble();
    // The command lines, without their line ends.
    std::vector<std::string> Commands();
    // The message after "data", as sent (still dot-stuffed), up to the line
    // of a single "." that ends it: with its last line end, without that line.
    std::string Message();
    bool Connected();

private:
    void Serve();
    void Session(int sock);
    bool Reply(int sock, const std::string& line);

    SmtpPeerScript m_script;
    int m_listen = -1;
    int m_sock = -1;
    bool m_stop = false;
    unsigned m_port = 0;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_connected = false;
    bool m_done = false;
    bool m_preamble = false;
    std::string m_received;
    std::vector<std::string> m_commands;
    std::string m_message;
    std::thread m_thread;
};
