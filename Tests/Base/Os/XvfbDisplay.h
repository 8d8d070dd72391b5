// A private X server for tests that need a real display (the clipboard, input
// methods): Xvfb on a display number of its own choosing, DISPLAY pointed at
// it while the object lives.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
        int fds[2];
        if (pipe(fds) != 0) {
            *why = "no pipe";
            return false;
        }
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            // -noreset: a program that starts as the last one ends must not meet
            // the server in the middle of its reset.
            execl(kServer, "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp", "-screen", "0",
                  "1024x768x24", (char*)nullptr);
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p = {fds[0], POLLIN, 0};
        char ch;
        while (m_pid > 0 && poll(&p, 1, 10000) == 1 && read(fds[0], &ch, 1) == 1 && ch != '\n')
            number += ch;
        close(fds[0]);
        if (number.empty()) {
            *why = "Xvfb did not start";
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
