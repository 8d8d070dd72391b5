// A private X server for tests that need a real display (the clipboard, input
// methods): Xvfb on a display number of its own choosing, DISPLAY pointed at
// it while the object lives.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

class XvfbDisplay {
public:
    XvfbDisplay() = default;
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;
    ~XvfbDisplay() {
        Stop();
        if (m_hadDisplay)
            setenv("DISPLAY", m_savedDisplay.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }

    // false with the reason when no server could be started.
    bool Start(std::string* why) {
        static const char kServer[] = "/usr/bin/Xvfb";
        if (access(kServer, X_OK) != 0) {
            *why = "Xvfb is not installed (apt-get install xvfb)";
            return false;
        }
        // Only the server holds the pipe's writing end: its end closes the pipe.
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            *why = "no pipe";
            return false;
        }
        m_pid = fork();
        if (m_pid == 0) {
            fcntl(fds[1], F_SETFD, 0);
            const std::string fd = std::to_string(fds[1]);
            // -noreset: a program that starts as the last one ends must not meet
            // the server in the middle of its reset.
            execl(kServer, "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp", "-screen", "0",
                  "1024x768x24", (char*)nullptr);
            _exit(127);
        }
        close(fds[1]);
        // The server names its display once it takes clients. On a loaded
        // machine that may take long: the wait ends on the line or the
        // server's end, with a guard against a server that hangs.
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
        bool said = false;
        while (m_pid > 0 && !said) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                    std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd p = {fds[0], POLLIN, 0};
            const int ready = poll(&p, 1, (int)left.count());
            if (ready < 0 && errno == EINTR)
                continue;
            char ch;
            const ssize_t got = ready == 1 ? read(fds[0], &ch, 1) : -1;
            if (got < 0 && errno == EINTR)
                continue;
            if (got != 1)
                break;
            if (ch == '\n')
                said = true;
            else
                number += ch;
        }
        close(fds[0]);
        if (!said || number.empty()) {
            *why = "Xvfb did not start";
            Stop();
            return false;
        }
        const char* saved = std::getenv("DISPLAY");
        m_hadDisplay = saved != nullptr;
        if (saved)
            m_savedDisplay = saved;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return true;
    }

    // Ends the server now: every connection to it breaks.
    void Stop() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    bool m_hadDisplay = false;
    std::string m_savedDisplay;
};
