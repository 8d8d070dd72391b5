// Crash dialog texts and reply address. The dialog itself needs a display
// connection of its own; until it is built the report is only written, as
// on a machine without a display.
#include <atomic>
#include <cstring>
#include <unistd.h>

#include "ErrDumpInt.h"

namespace {

std::atomic<const char*> s_texts[ERR_CRASH_TEXTS] = {
    {"&Send report to Quillfen"},
    {"Don't send"},
    {"A serious error has occurred that prevents the program from continuing to run; however, your help can "
     "help prevent this error from occurring in the future by reporting the error to Quillfen. Please press the "
     "send button to report this error."},
    {"Your assistance in tracking this error is greatly appreciated, and your email address will not be used "
     "for any purpose other than in relation to this error report."},
    {"&Please enter any notes you think might be helpful to solving this problem."},
    {"&Include email reply address"},
    {"Your error log has been sent to Quillfen. Your help is appreciated!"},
    {"An error prevented your email from being sent to Quillfen!"},
    {"Cancel send:%u"},
    {"Sho&w details >>"},
};

// Until the player's address is known, replies go to the fixed sender address.
char s_replyAddress[128] = "crash-report@orvane.invalid";

}  // namespace

void ErrSetText(unsigned index, const char* text) {
    if (index < ERR_CRASH_TEXTS)
        s_texts[index].store(text);
}

const char* ErrGetText(unsigned index) {
    return index < ERR_CRASH_TEXTS ? s_texts[index].load() : nullptr;
}

void ErrSetReplyAddress(const wchar* address) {
    ErrWideToUtf8(s_replyAddress, sizeof(s_replyAddress), address);
}

const char* ErrGetReplyAddress() {
    return s_replyAddress;
}

int ErrShowCrashDialog(const char*, const char*, const char*, int, u32 capacity, const char* text) {
    // Without a display the dialog is not shown. What it would say first, the
    // failure and its place, goes to standard error instead, where a terminal
    // or a death test sees it; the full report is in the crash log.
    const char* end = text;
    const char* limit = text + capacity;
    while (end < limit && *end && std::strncmp(end, "\r\nApp: ", 7) != 0)
        ++end;
    char line[1024];
    std::size_t used = 0;
    for (const char* p = text; p < end && used + 2 < sizeof(line); ++p) {
        if (*p != '\r')
            line[used++] = *p;
    }
    line[used++] = '\n';
    if (write(STDERR_FILENO, line, used) < 0) {
        // Nothing more to try.
    }
    return 0;  // not shown
}
