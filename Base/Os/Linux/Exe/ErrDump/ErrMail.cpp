// The mailed crash report: its settings, the mail job at the end of the
// report buffer, and the SMTP-style dialogue with the report server on a
// thread of its own. The report text, the player's notes and the reply
// address are dot-stuffed with their line ends made CRLF, so that no text
// can end the message early or add a command.
#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <new>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ErrDumpInt.h"
#include "ExeAddrInt.h"

namespace {

constexpr unsigned SETTING_CHARS = 256;
enum : unsigned { SETTING_SERVER, SETTING_DOMAIN, SETTING_SENDER, SETTING_RECIPIENTS, SETTINGS };

// Set at start-up, read by the report: no lock, which a failed thread might hold.
struct MailSetting {
    const char* fallback;
    char value[SETTING_CHARS];  // empty: the default
};
MailSetting s_settings[SETTINGS] = {
    {ERR_MAIL_DEFAULT_SERVER, {}},
    {ERR_MAIL_DEFAULT_DOMAIN, {}},
    {ERR_MAIL_DEFAULT_SENDER, {}},
    {ERR_MAIL_DEFAULT_RECIPIENTS, {}},
};

const char* Setting(unsigned index) {
    return s_settings[index].value[0] ? s_settings[index].value : s_settings[index].fallback;
}

// Copies src without its CR and LF characters, cut to fit.
void CopyLine(char* dst, std::size_t chars, const char* src) {
    std::size_t used = 0;
    for (; src && *src && used + 1 < chars; ++src) {
        if (*src != '\r' && *src != '\n')
            dst[used++] = *src;
    }
    dst[used] = 0;
}

const char* FileNamePart(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '/' || *p == '\\')
            name = p + 1;
    }
    return name;
}

// The connection of one dialogue: replies come in through one buffer, the
// message goes out through another.
struct MailConn {
    ErrMailJob* job;
    int sock;
    bool failed;  // a send failed: nothing more goes out
    u32 replyBytes;
    u32 outBytes;
    char reply[ERR_MAIL_REPLY_BYTES];
    char out[ERR_MAIL_REPLY_BYTES];
};

// Registers the socket with the job, so that ErrMailTerminate can shut it down.
bool Connect(MailConn* conn, const ExeAddress& address) {
    ErrMailJob* job = conn->job;
    {
        std::lock_guard<std::mutex> lock(job->lock);
        if (job->cancelled)
            return false;
        job->sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        conn->sock = job->sock;
    }
    if (conn->sock < 0)
        return false;
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = address.port;
    remote.sin_addr.s_addr = address.address;
    int result;
    do
        result = connect(conn->sock, (const sockaddr*)&remote, sizeof(remote));
    while (result < 0 && errno == EINTR);
    if (result == 0)
        return true;
    std::lock_guard<std::mutex> lock(job->lock);
    close(job->sock);
    job->sock = conn->sock = -1;
    return false;
}

void Disconnect(MailConn* conn) {
    std::lock_guard<std::mutex> lock(conn->job->lock);
    if (conn->job->sock >= 0)
        close(conn->job->sock);
    conn->job->sock = conn->sock = -1;
}

void Flush(MailConn* conn) {
    u32 sent = 0;
    while (!conn->failed && sent < conn->outBytes) {
        const ssize_t bytes = send(conn->sock, conn->out + sent, conn->outBytes - sent, MSG_NOSIGNAL);
        if (bytes > 0)
            sent += (u32)bytes;
        else if (bytes < 0 && errno == EINTR)
            continue;
        else
            conn->failed = true;
    }
    conn->outBytes = 0;
}

void PutBytes(MailConn* conn, const char* data, std::size_t bytes) {
    while (bytes) {
        if (conn->outBytes == sizeof(conn->out))
            Flush(conn);
        std::size_t chunk = sizeof(conn->out) - conn->outBytes;
        if (chunk > bytes)
            chunk = bytes;
        std::memcpy(conn->out + conn->outBytes, data, chunk);
        conn->outBytes += (u32)chunk;
        data += chunk;
        bytes -= chunk;
    }
}

void Put(MailConn* conn, const char* text) {
    PutBytes(conn, text, std::strlen(text));
}

// Message text that starts a line: every line end becomes CRLF (a lone CR or
// LF too), and a line that starts with '.' gets another one in front.
void PutBody(MailConn* conn, const char* text) {
    bool lineStart = true;
    bool afterCr = false;
    for (const char* p = text; *p; ++p) {
        const bool crlf = afterCr && *p == '\n';
        afterCr = *p == '\r';
        if (crlf)
            continue;  // its CRLF went out with the CR
        if (*p == '\r' || *p == '\n') {
            PutBytes(conn, "\r\n", 2);
            lineStart = true;
            continue;
        }
        if (lineStart && *p == '.')
            PutBytes(conn, ".", 1);
        lineStart = false;
        PutBytes(conn, p, 1);
    }
}

// One command (or the preamble) in one write.
bool SendCommand(MailConn* conn, const char* a, const char* b = "", const char* c = "") {
    Put(conn, a);
    Put(conn, b);
    Put(conn, c);
    Flush(conn);
    return !conn->failed;
}

// '?' in the pattern matches any character.
bool Matches(const char* line, u32 bytes, const char* pattern) {
    const u32 length = (u32)std::strlen(pattern);
    if (bytes < length)
        return false;
    for (u32 i = 0; i < length; ++i) {
        if (pattern[i] != '?' && pattern[i] != line[i])
            return false;
    }
    return true;
}

void Consume(MailConn* conn, u32 bytes) {
    std::memmove(conn->reply, conn->reply + bytes, conn->replyBytes - bytes);
    conn->replyBytes -= bytes;
}

// Waits for a reply line that starts with pattern; other complete lines are
// dropped. The matching line is consumed whole: what follows the code is
// text, never another reply. False when the server closed the connection or
// a receive failed.
bool WaitReply(MailConn* conn, const char* pattern) {
    for (;;) {
        while (const char* end = (const char*)std::memchr(conn->reply, '\n', conn->replyBytes)) {
            const u32 lineBytes = (u32)(end - conn->reply) + 1;
            const bool match = Matches(conn->reply, lineBytes, pattern);
            Consume(conn, lineBytes);
            if (match)
                return true;
        }
        // A line longer than the buffer is no reply of ours.
        if (conn->replyBytes == sizeof(conn->reply))
            conn->replyBytes = 0;
        const ssize_t bytes = recv(conn->sock, conn->reply + conn->replyBytes, sizeof(conn->reply) - conn->replyBytes, 0);
        if (bytes > 0)
            conn->replyBytes += (u32)bytes;
        else if (bytes < 0 && errno == EINTR)
            continue;
        else
            return false;
    }
}

void PutMessage(MailConn* conn, const char* sender, const char* recipients) {
    const ErrMailJob* job = conn->job;
    Put(conn, "From: ");
    Put(conn, sender);
    Put(conn, " <");
    Put(conn, sender);
    Put(conn, ">\r\nTo: ");
    Put(conn, recipients);
    Put(conn, "\r\nSubject: ");
    Put(conn, job->subject);
    Put(conn, "\r\nContent-Type: text/plain; charset=\"utf-8\"");
    Put(conn, "\r\n\r\n");
    PutBody(conn, job->text);
    Put(conn, "\r\n*--> Email from <--*\r\n");
    PutBody(conn, job->replyAddress);
    Put(conn, "\r\n\r\n");
    PutBody(conn, job->notes);
    Put(conn, "\r\n.\r\n");
    Flush(conn);
}

// The states of the dialogue; the result is the state reached.
enum : u32 { MAIL_GREETING, MAIL_HELO, MAIL_RECIPIENTS, MAIL_DATA, MAIL_MESSAGE, MAIL_QUIT };

u32 Dialogue(MailConn* conn) {
    const char* sender = Setting(SETTING_SENDER);
    const char* recipients = Setting(SETTING_RECIPIENTS);
    if (conn->job->port != ERR_MAIL_PORT_DEFAULT) {
        const char preamble[2] = {(char)ERR_MAIL_PREAMBLE, 0};
        if (!SendCommand(conn, preamble))
            return MAIL_GREETING;
    }
    if (!WaitReply(conn, "2?? ") || !SendCommand(conn, "helo ", Setting(SETTING_DOMAIN), "\r\n"))
        return MAIL_GREETING;
    if (!WaitReply(conn, "2?? ") || !SendCommand(conn, "mail from:<", sender, ">\r\n"))
        return MAIL_HELO;
    if (!WaitReply(conn, "2?? "))
        return MAIL_RECIPIENTS;
    for (const char* p = recipients; *p;) {
        while (*p == ' ')
            ++p;
        const char* end = std::strchr(p, ';');
        const std::size_t length = end ? (std::size_t)(end - p) : std::strlen(p);
        if (length) {
            char address[SETTING_CHARS];
            std::memcpy(address, p, length);
            address[length] = 0;
            if (!SendCommand(conn, "rcpt to:<", address, ">\r\n") || !WaitReply(conn, "2?? "))
                return MAIL_RECIPIENTS;
        }
        p += length + (end ? 1 : 0);
    }
    if (!SendCommand(conn, "data\r\n") || !WaitReply(conn, "354 "))
        return MAIL_DATA;
    PutMessage(conn, sender, recipients);
    if (conn->failed || !WaitReply(conn, "2?? "))
        return MAIL_MESSAGE;
    // Until the server hangs up, every positive reply gets another quit.
    while (SendCommand(conn, "quit\r\n") && WaitReply(conn, "2?? ")) {
    }
    return MAIL_QUIT;
}

void* MailThreadProc(void* param) {
    ErrMailJob* job = (ErrMailJob*)param;
    job->result.store((int)ErrMailThread(job), std::memory_order_release);
    return nullptr;
}

}  // namespace

void ErrSetMailSettings(const ErrMailSettings& settings) {
    const char* values[SETTINGS] = {settings.server, settings.domain, settings.sender, settings.recipients};
    for (unsigned i = 0; i < SETTINGS; ++i) {
        if (values[i] && values[i][0])
            CopyLine(s_settings[i].value, sizeof(s_settings[i].value), values[i]);
    }
}

ErrMailSettings ErrGetMailSettings() {
    return {Setting(SETTING_SERVER), Setting(SETTING_DOMAIN), Setting(SETTING_SENDER), Setting(SETTING_RECIPIENTS)};
}

bool ErrMailParseServer(const char* server, char* host, unsigned hostChars, u32* port) {
    const char* colon = std::strchr(server, ':');
    const std::size_t length = colon ? (std::size_t)(colon - server) : std::strlen(server);
    if (!length || length >= hostChars)
        return false;
    std::memcpy(host, server, length);
    host[length] = 0;
    *port = ERR_MAIL_PORT_DEFAULT;
    if (!colon || !colon[1])
        return true;
    u32 value = 0;
    for (const char* p = colon + 1; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        value = value * 10 + (u32)(*p - '0');
        if (value > 65535)
            return false;
    }
    if (!value)
        return false;
    *port = value;
    return true;
}

ErrMailJob* ErrMailStart(const char* title, const ErrMailEndpoint& endpoint, const char* kind, const char* file,
                         int line, const char* notes, u32 capacity, char* text, bool newThread,
                         bool includeReply) {
    if (!text || capacity < sizeof(ErrMailJob) + 8)
        return nullptr;
    const std::uintptr_t at = ((std::uintptr_t)(text + capacity) - sizeof(ErrMailJob)) & ~(std::uintptr_t)7;
    ((char*)at)[-1] = 0;  // the report ends where the job starts
    ErrMailJob* job = new ((void*)at) ErrMailJob();
    job->text = text;
    job->sock = -1;
    job->result.store(ERR_MAIL_RUNNING);
    if (!ErrMailParseServer(endpoint.server ? endpoint.server : "", job->host, sizeof(job->host), &job->port))
        job->port = 0;  // the dialogue fails at once
    CopyLine(job->replyAddress, sizeof(job->replyAddress),
             includeReply ? ErrGetReplyAddress() : Setting(SETTING_SENDER));
    const bool hasNotes = notes && notes[0];
    std::snprintf(job->subject, sizeof(job->subject), "Error:%s %s (%s:%u)%s", kind ? kind : "", title ? title : "",
                  FileNamePart(file ? file : ""), (unsigned)line, hasNotes ? " (notes)" : "");
    CopyLine(job->subject, sizeof(job->subject), job->subject);
    if (hasNotes)
        std::snprintf(job->notes, sizeof(job->notes), "User notes:\r\n%s\r\n", notes);

    if (!newThread) {
        job->result.store((int)ErrMailThread(job));
        return job;
    }
    pthread_t thread;
    if (pthread_create(&thread, nullptr, MailThreadProc, job) != 0) {
        job->~ErrMailJob();
        return nullptr;
    }
    job->thread = (unsigned long)thread;
    job->threadRunning = true;
    return job;
}

u32 ErrMailThread(ErrMailJob* job) {
    if (!job->port)
        return ERR_MAIL_FAILED;
    ExeAddress addresses[ADDR_RESOLVE_MAX_ADDRESSES];
    const u32 count = AddrResolveA(job->host, job->port, addresses);
    MailConn conn{};
    conn.job = job;
    conn.sock = -1;
    u32 state = MAIL_GREETING;
    for (u32 i = 0; i < count; ++i) {
        if (Connect(&conn, addresses[i])) {
            state = Dialogue(&conn);
            Disconnect(&conn);
            break;
        }
    }
    return state == MAIL_QUIT ? ERR_MAIL_SENT : ERR_MAIL_FAILED;
}

int ErrMailPoll(ErrMailJob* job) {
    const int result = job->result.load(std::memory_order_acquire);
    if (result != ERR_MAIL_RUNNING && job->threadRunning) {
        pthread_join((pthread_t)job->thread, nullptr);
        job->threadRunning = false;
    }
    return result;
}

void ErrMailTerminate(ErrMailJob* job) {
    {
        std::lock_guard<std::mutex> lock(job->lock);
        job->cancelled = true;
        if (job->sock >= 0)
            shutdown(job->sock, SHUT_RDWR);
    }
    if (job->threadRunning) {
        pthread_join((pthread_t)job->thread, nullptr);
        job->threadRunning = false;
    }
    job->~ErrMailJob();
}
