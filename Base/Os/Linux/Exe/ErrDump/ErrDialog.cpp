// Crash dialog texts, the reply address, and what the dialog does apart from
// its window: the one send attempt, the countdown and the outcome. The
// window (ErrDialogWindow.cpp) is a library of its own that registers itself,
// so that programs and tests without dialog windows never show it.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "ErrDumpInt.h"
#include "Base/Os/OsExe.h"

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
char s_replyAddress[128];

std::atomic<ErrCrashDialogProc> s_dialogProc;

// Headless runs (tests, CI, SDL's dummy and offscreen drivers) never show the
// dialog, so they never mail.
bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && x11[0]) || (wayland && wayland[0]);
}

void WriteFirstLines(u32 capacity, const char* text) {
    // What the dialog would say first, the failure and its place, goes to
    // standard error, where a terminal or a death test sees it; the full
    // report is in the crash log.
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
}

}  // namespace

void ErrSetText(unsigned index, const char* text) {
    if (index < ERR_CRASH_TEXTS)
        s_texts[index].store(text);
}

const char* ErrGetText(unsigned index) {
    return index < ERR_CRASH_TEXTS ? s_texts[index].load() : nullptr;
}

void ErrSetReplyAddress(const wchar* address) {
    char narrow[sizeof(s_replyAddress)];
    ErrWideToUtf8(narrow, sizeof(narrow), address);
    // It goes into the mail: a line break would start a line of its own.
    unsigned used = 0;
    for (const char* p = narrow; *p; ++p) {
        if (*p != '\r' && *p != '\n')
            s_replyAddress[used++] = *p;
    }
    s_replyAddress[used] = 0;
}

const char* ErrGetReplyAddress() {
    return s_replyAddress[0] ? s_replyAddress : ErrGetMailSettings().sender;
}

void ErrCrashDialogInit(ErrCrashDialog* dialog, const char* title, const char* kind, const char* file, int line,
                        u32 capacity, char* text) {
    *dialog = ErrCrashDialog{};
    dialog->lastSeconds = ~0u;
    dialog->state = ERR_SEND_WAITING;
    dialog->title = title;
    dialog->kind = kind;
    dialog->file = file;
    dialog->line = line;
    dialog->capacity = capacity;
    dialog->text = text;
}

bool ErrSendReport(ErrCrashDialog* dialog, const wchar* notes, bool includeReply) {
    if (++dialog->attempts > 1)
        return false;
    // The notes field takes at most 512 characters.
    wchar wide[513];
    unsigned chars = 0;
    for (; notes && notes[chars] && chars + 1 < arrsize(wide); ++chars)
        wide[chars] = notes[chars];
    wide[chars] = 0;
    char utf8[ERR_MAIL_NOTES_BYTES];
    ErrWideToUtf8(utf8, sizeof(utf8), wide);
    const ErrMailEndpoint endpoint = {ErrGetMailSettings().server, ERR_MAIL_TIME_LIMIT_MS};
    dialog->mailer = ErrMailStart(dialog->title, endpoint, dialog->kind, dialog->file, dialog->line, utf8,
                                  dialog->capacity, dialog->text, true, includeReply);
    dialog->deadline = ExeTimeGetMs() + endpoint.timeLimitMs;
    dialog->state = dialog->mailer ? ERR_SEND_RUNNING : ERR_SEND_FAILED;
    return true;
}

bool ErrShowCountdown(ErrCrashDialog* dialog, char* dst, unsigned chars) {
    const i32 left = (i32)(dialog->deadline - ExeTimeGetMs());
    const u32 seconds = left > 0 ? (u32)left / 1000 : 0;
    if (seconds == dialog->lastSeconds)
        return false;
    dialog->lastSeconds = seconds;
    std::snprintf(dst, chars, ErrGetText(ERR_CRASH_TEXT_COUNTDOWN), seconds);
    return true;
}

u32 ErrCrashDialogTimer(ErrCrashDialog* dialog) {
    if (dialog->state != ERR_SEND_RUNNING)
        return dialog->state;
    const int result = ErrMailPoll(dialog->mailer);
    if (result == ERR_MAIL_SENT)
        dialog->state = ERR_SEND_SENT;
    else if (result != ERR_MAIL_RUNNING)
        dialog->state = ERR_SEND_FAILED;
    else if ((i32)(ExeTimeGetMs() - dialog->deadline) >= 0)
        dialog->state = ERR_SEND_TIMED_OUT;  // the endpoint list has no second entry to try
    return dialog->state;
}

const char* ErrCrashDialogMessage(const ErrCrashDialog* dialog) {
    switch (dialog->state) {
    case ERR_SEND_SENT:
        return ErrGetText(ERR_CRASH_TEXT_SENT);
    case ERR_SEND_FAILED:
    case ERR_SEND_TIMED_OUT:
        return ErrGetText(ERR_CRASH_TEXT_FAILED);
    default:
        return nullptr;
    }
}

void ErrCrashDialogDestroy(ErrCrashDialog* dialog) {
    if (dialog->mailer)
        ErrMailTerminate(dialog->mailer);
    dialog->mailer = nullptr;
}

void ErrSetCrashDialogProc(ErrCrashDialogProc proc) {
    s_dialogProc.store(proc);
}

int ErrShowCrashDialog(const char* title, const char* kind, const char* file, int line, u32 capacity, char* text) {
    WriteFirstLines(capacity, text);
    const ErrCrashDialogProc proc = s_dialogProc.load();
    if (!proc || !HasDisplay())
        return 0;  // not shown
    return proc(title, kind, file, line, capacity, text);
}
