// Self-replacement: the new image is written beside the program as its ".tmp"
// twin and started; the twin renames a copy of itself over the program, starts
// that and ends; the program then removes the leftovers. A file lock in the
// user's runtime folder keeps two copies from patching at once; it goes with
// the process however that ends.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsProcess.h"
#include "Base/Os/OsSafeFile.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlCmd.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "OsPatchInt.h"

// Replaces the running program in stages that span several processes. OsPatchRun checks the new
// image, writes it with its .sig file and starts it; OsPatchFinish, called in the started copy,
// waits for the lock and tells by the running file's extension whether to hand over to the program
// or to clear leftovers. Every start goes through LaunchChecked, which verifies the file first and
// passes on this process's arguments. The restart calls take no lock.
std::string OsPatchUtf8(const wchar* text) {
    std::string out(StrUtf8Bytes(text), '\0');
    StrToUtf8(out.data(), text, (unsigned)out.size());
    out.resize(StrLenA(out.c_str()));
    return out;
}

namespace {

constexpr unsigned PATCH_NAMES = 1000;     // ".000" to ".999" for a patch image
constexpr unsigned LEFTOVER_NAMES = 100;   // ".000" to ".099" set aside
constexpr unsigned FINISH_WAIT_MS = 2000;

// -1 while this process holds no lock. OsPatchLock returns at once when it is held already, and
// OsPatchUnlock when it is not.
int s_lockFd = -1;
// Stands in for the process's own arguments when set. Only the pointer is kept, so the list must
// end in null and outlive the launches.
const char* const* s_testArgs;
int s_lastPid;

// Refused means the file did not verify and nothing was started; Failed means the start itself
// gave an error. OsPatchRun returns 0 for the first and treats the second as fatal.
enum class Launch { Started, Refused, Failed };

void OsPatchLock() {
    if (s_lockFd >= 0)
        return;
    wchar dir[MAX_PATH], path[MAX_PATH];
    PathGetRuntimeDir(dir, MAX_PATH);
    PathJoin(path, dir, u"QF-Mutex-OsPatch", MAX_PATH);
    // O_CLOEXEC matters: an flock lock belongs to the open file, so a started program that
    // inherited the descriptor would keep the lock alive after this process ends.
    s_lockFd = open(OsPatchUtf8(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    ASSERTMSG(s_lockFd >= 0, "s_mutex");
    // The copy that started this one holds the lock until it ends.
    while (flock(s_lockFd, LOCK_EX) != 0)
        ASSERTMSG(errno == EINTR, "s_mutex");
}

// The arguments after the program name, as this process got them.
std::vector<std::string> Arguments() {
    std::vector<std::string> args;
    if (s_testArgs) {
        for (const char* const* arg = s_testArgs; *arg; ++arg)
            args.emplace_back(*arg);
        return args;
    }
    std::size_t bytes;
    char* raw = OsGetProcessArgs(&bytes);
    bool first = true;
    for (std::size_t start = 0; start < bytes;) {
        // Each argument ends in a zero byte. In "prog\0-a\0", 8 bytes, "prog" at 0 is skipped,
        // "-a" is taken at 5, and start becomes 8, which ends the loop. Empty arguments are kept.
        const std::size_t len = strnlen(raw + start, bytes - start);
        if (!first)
            args.emplace_back(raw + start, len);
        first = false;
        start += len + 1;
    }
    MemFree(raw);
    return args;
}

// The arguments less one option of the table and its value.
struct ArgFilter {
    const CmdArgDef* defs;
    u32 count;
    u32 dropId;
};

std::vector<std::string> Without(std::vector<std::string> args, const ArgFilter& filter) {
    std::vector<std::u16string> wide;
    for (const std::string& arg : args) {
        // UTF-16 never needs more units than UTF-8 has bytes, so this size holds the text and its
        // terminator.
        std::u16string text(arg.size() + 1, u'\0');
        StrFromUtf8(text.data(), arg.c_str(), (unsigned)text.size());
        text.resize(StrLen(text.c_str()));
        wide.push_back(std::move(text));
    }
    // These pointers lead into the strings of wide, so they are taken only once wide has stopped
    // growing, and wide must stay untouched until the kept ones are converted.
    std::vector<wchar*> list;
    for (std::u16string& text : wide)
        list.push_back(text.data());
    HCmdParser parser = HCmdParserCreate(filter.defs, filter.count);
    const u32 kept = HCmdParserRemoveOption(parser, filter.dropId, list.data(), (u32)list.size());
    HandleClose(parser);
    std::vector<std::string> out;
    for (u32 i = 0; i < kept; ++i)
        out.push_back(OsPatchUtf8(list[i]));
    // Clears both sets of copies before they are freed, so the dropped option's value does not
    // linger in them. This must follow the conversion above, which still reads wide.
    for (std::u16string& text : wide)
        OsSecureZeroMemory(text.data(), text.size() * sizeof(wchar));
    for (std::string& arg : args)
        OsSecureZeroMemory(arg.data(), arg.size());
    return out;
}

Launch LaunchChecked(const wchar* program, u32 imageFlag, const ArgFilter* filter = nullptr) {
    if (!OsPatchVerifyFile(program))
        return Launch::Refused;
    const std::string path = OsPatchUtf8(program);
    std::vector<std::string> args = filter ? Without(Arguments(), *filter) : Arguments();
    if (imageFlag)
        args.emplace_back("-image");
    // argv borrows its text from path and args; neither may change before the spawn returns.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int pid = 0;
    const int error = OsSpawnProcess(path.c_str(), argv.data(), false, &pid);
    if (error) {
        LogMsgA(LOG_ERROR, "CreateProcess(%s) failed [%u]", path.c_str(), (unsigned)error);
        return Launch::Failed;
    }
    s_lastPid = pid;
    return Launch::Started;
}

void SigPath(wchar* dst, unsigned chars, const wchar* program) {
    StrPrintf(dst, chars, u"%s.sig", program);
}

// Copies the program's signature file beside another name.
bool CopySignature(const wchar* from, const wchar* to) {
    wchar fromSig[MAX_PATH], toSig[MAX_PATH];
    SigPath(fromSig, arrsize(fromSig), from);
    SigPath(toSig, arrsize(toSig), to);
    OsFileData sig{};
    if (OsReadFileWhole(fromSig, OS_READ_NO_FOLLOW, OS_PATCH_SIGNATURE_BYTES, &sig) != OS_READ_OK)
        return false;
    const bool ok = OsPatchWriteFile(toSig, sig.data, sig.bytes, 0);
    MemFree(sig.data);
    return ok;
}

void DeleteWithSignature(const wchar* path) {
    wchar sig[MAX_PATH];
    SigPath(sig, arrsize(sig), path);
    OsDeleteFile(sig);
    OsDeleteFile(path);
}

// Renames a file and its signature; false when the file could not be moved.
bool MoveWithSignature(const wchar* from, const wchar* to) {
    wchar fromSig[MAX_PATH], toSig[MAX_PATH];
    SigPath(fromSig, arrsize(fromSig), from);
    SigPath(toSig, arrsize(toSig), to);
    // The file moves first, and its move alone decides the result. A file without a signature
    // still counts as moved.
    if (std::rename(OsPatchUtf8(from).c_str(), OsPatchUtf8(to).c_str()) != 0)
        return false;
    // Removes an older signature under the new name, so that it cannot end up beside a file it
    // does not belong to.
    OsDeleteFile(toSig);
    std::rename(OsPatchUtf8(fromSig).c_str(), OsPatchUtf8(toSig).c_str());
    return true;
}

// Index 7 gives the extension ".007".
void TwinName(wchar* dst, const wchar* program, unsigned index) {
    wchar ext[8];
    StrPrintf(ext, arrsize(ext), u".%03u", index);
    PathSetExtension(dst, program, ext, MAX_PATH);
}

// The twin puts a copy of itself in place of the program and starts it. The
// old program is kept aside until the new one has started, and is put back
// when it cannot be.
bool HandOver(const wchar* twin) {
    wchar program[MAX_PATH];
    PathRemoveExtension(program, twin, arrsize(program));
    OsFileData image{};
    // The image is read before the program is touched, so a failed read leaves everything in
    // place.
    if (OsReadFileWhole(twin, OS_READ_NO_FOLLOW, OS_PATCH_MAX_IMAGE_BYTES, &image) != OS_READ_OK)
        return false;
    wchar aside[MAX_PATH] = {};
    if (PathIsFile(program)) {
        // Takes the lowest number that is free and can be moved to. If none works, aside stays
        // empty and there is no old copy to put back.
        for (unsigned i = 0; i < LEFTOVER_NAMES && !aside[0]; ++i) {
            TwinName(aside, program, i);
            if (PathIsFile(aside) || !MoveWithSignature(program, aside))
                aside[0] = 0;
        }
    }
    // The order counts: the signature must be in place before LaunchChecked verifies the program,
    // and a failed write stops the chain before anything is started.
    bool ok = OsPatchWriteFile(program, image.data, image.bytes, FINISH_WAIT_MS) && CopySignature(twin, program) &&
              LaunchChecked(program, 0) == Launch::Started;
    MemFree(image.data);
    // Whatever was written of the new program goes first, then the old one returns with its
    // signature.
    if (!ok && aside[0]) {
        DeleteWithSignature(program);
        MoveWithSignature(aside, program);
    }
    return ok;
}

}  // namespace

void OsPatchTestSetArguments(const char* const* args) {
    s_testArgs = args;
}

int OsPatchTestLastPid() {
    return s_lastPid;
}

void OsPatchUnlock() {
    if (s_lockFd < 0)
        return;
    const int result = flock(s_lockFd, LOCK_UN);
    ASSERTMSG(result == 0, "result");
    close(s_lockFd);
    s_lockFd = -1;
}

u32 OsPatchLaunch(const wchar* program, u32 imageFlag) {
    return LaunchChecked(program, imageFlag) == Launch::Started;
}

// Starts the program with this process's arguments less one option and its value; nonzero means it
// was started.
u32 OsPatchLaunchWithout(const wchar* program, const CmdArgDef* defs, u32 count, u32 dropId) {
    const ArgFilter filter = {defs, count, dropId};
    return LaunchChecked(program, 0, &filter) == Launch::Started;
}

u32 OsPatchRun(const void* image, u32 bytes, const wchar* target, u32 imageFlag, const void* signature) {
    OsPatchLock();
    wchar program[MAX_PATH];
    // A null target, or one that is no file, falls back to the running program.
    if (target && PathIsFile(target))
        StrCopy(program, target, arrsize(program));
    else
        PathGetProgramPath(program, arrsize(program));

    // With bytes at 0 there is no new image, and the program itself is started.
    if (bytes) {
        if (!signature || bytes > OS_PATCH_MAX_IMAGE_BYTES || !OsPatchVerify(image, bytes, signature)) {
            LogMsgA(LOG_ERROR, "OsPatch: the update's signature does not check; %S stays as it is", program);
            OsPatchUnlock();
            return 0;
        }
        wchar name[MAX_PATH];
        PathSetExtension(name, program, u".tmp", arrsize(name));
        // The first try is ".tmp"; after that i is one ahead of the number in the name, so i = 1
        // tests ".000" and i = 1000 tests ".999", the last. A failed write with no file of that
        // name is fatal at once, since another name would not help.
        for (unsigned i = 0; !OsPatchWriteFile(name, image, bytes, 0); ++i) {
            if (!PathIsFile(name) || i >= PATCH_NAMES)
                ErrFatalf("Unable to write patch file '%s'", OsPatchUtf8(name).c_str());
            TwinName(name, program, i);
        }
        wchar sig[MAX_PATH];
        SigPath(sig, arrsize(sig), name);
        if (!OsPatchWriteFile(sig, signature, OS_PATCH_SIGNATURE_BYTES, 0))
            ErrFatalf("Unable to write patch file '%s'", OsPatchUtf8(sig).c_str());
        // From here on the twin is what gets started.
        StrCopy(program, name, arrsize(program));
    }

    switch (LaunchChecked(program, imageFlag)) {
    case Launch::Started:
        // The lock stays held: the started copy waits in OsPatchLock until this process ends or
        // unlocks.
        return 1;
    case Launch::Refused:
        OsPatchUnlock();
        return 0;
    case Launch::Failed:
        break;
    }
    ErrFatalf("Unable to execute patch file '%s'", OsPatchUtf8(program).c_str());
}

u32 OsPatchFinishProgram(const wchar* running) {
    OsPatchLock();
    if (!PathHasProgramExtension(running)) {
        // 0 means the program has been started and is waiting for the lock, which is kept here on
        // purpose. After a failed handover the lock is released and 1 is returned.
        if (HandOver(running))
            return 0;
    } else {
        wchar tmp[MAX_PATH];
        PathSetExtension(tmp, running, u".tmp", arrsize(tmp));
        OsPatchWriteFile(tmp, nullptr, 0, 0);
        wchar sig[MAX_PATH];
        SigPath(sig, arrsize(sig), tmp);
        OsDeleteFile(sig);
        // HandOver fills the numbers from 000 up, so the sweep ends at the first twin it cannot
        // delete. The signature goes before that test, so one left without its file is removed
        // too.
        for (unsigned i = 0; i < LEFTOVER_NAMES; ++i) {
            wchar twin[MAX_PATH];
            TwinName(twin, running, i);
            SigPath(sig, arrsize(sig), twin);
            OsDeleteFile(sig);
            if (!OsDeleteFile(twin))
                break;
        }
    }
    OsPatchUnlock();
    return 1;
}

u32 OsPatchFinish() {
    wchar running[MAX_PATH];
    PathGetProgramPath(running, arrsize(running));
    return OsPatchFinishProgram(running);
}

// Starts a second copy with the same arguments and returns; ending this process is left to the
// caller.
u32 OsPatchRestart() {
    wchar running[MAX_PATH];
    PathGetProgramPath(running, arrsize(running));
    return OsPatchLaunch(running, 0);
}

u32 OsPatchRestartWithout(const CmdArgDef* defs, u32 count, u32 dropId) {
    wchar running[MAX_PATH];
    PathGetProgramPath(running, arrsize(running));
    return OsPatchLaunchWithout(running, defs, count, dropId);
}
