// The tests' programs: started without a shell, their output and error read
// by two "Reader" threads line by line into a log, ended by a cancel.
#include <cstring>
#include <memory>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsPath.h"
#include "Base/Rtl/RtlStr.h"
#include "Net/DiagLib/Private/NetDiagInt.h"

namespace {

struct Reader {
    HOsChild child;
    u32 pipe;
    NetDiagLog* log;
};

// Whole lines go to the log, so that the two pipes' lines never mix within a
// line; a block without a line feed goes whole. What is left at the end ends
// its line, so that the log's next line does not run on from it.
u32 ReaderProc(ExeThreadRecord* record) {
    const Reader& reader = *(const Reader*)record->param;
    auto block = std::make_unique<char[]>(NET_DIAG_READ_BLOCK);
    u32 have = 0;
    for (;;) {
        const int n = OsChildRead(reader.child, reader.pipe, block.get() + have, NET_DIAG_READ_BLOCK - have);
        if (n <= 0)
            break;
        have += (u32)n;
        u32 lines = have;
        while (lines && block[lines - 1] != '\n')
            --lines;
        if (!lines && have == NET_DIAG_READ_BLOCK)
            lines = have;
        if (lines) {
            reader.log->Append(block.get(), lines);
            std::memmove(block.get(), block.get() + lines, have - lines);
            have -= lines;
        }
    }
    if (have) {
        reader.log->Append(block.get(), have);
        reader.log->Append("\n", 1);
    }
    return 0;
}

const char* StepName(u32 step) {
    switch (step) {
        case OS_CHILD_STEP_PIPE:
            return "CreatePipe";
        case OS_CHILD_STEP_REDIRECT:
            return "DupHandle";
        default:
            return "Exec";
    }
}

// Returns whether a cancel ended it.
bool Unregister(NetDiagRunState* run, HOsChild child) {
    std::lock_guard<std::mutex> lock(run->childLock);
    for (size_t i = 0; i < run->children.size(); ++i) {
        if (run->children[i].child == child) {
            const bool terminated = run->children[i].terminated;
            run->children.erase(run->children.begin() + (std::ptrdiff_t)i);
            return terminated;
        }
    }
    return false;
}

}  // namespace

void NetDiagRunCommand(NetDiagRunState* run, NetDiagLog* log, const std::string& line) {
    ASSERT(run && log);
    log->Printf("*--> %s <--*\n", line.c_str());
    std::vector<std::string> words = NetDiagSplitCommand(line);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    HOsChild child = nullptr;
    u32 step = OS_CHILD_STEP_START;
    const int error = words.empty() ? ENOENT : OsChildStart(argv.data(), &child, &step);
    if (error) {
        wchar text[256];
        OsGetErrorText(error, arrsize(text), text);
        log->Printf("%s() failed %u\n%S\n", StepName(step), (unsigned)error, text);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(run->childLock);
        run->children.push_back({child, run->canceled && OsChildTerminate(child)});
    }
    Reader readers[2] = {{child, OS_CHILD_OUTPUT, log}, {child, OS_CHILD_ERROR, log}};
    const ExeThreadHandle threads[2] = {ExeThreadCreate(ReaderProc, &readers[0], u"Reader"),
                                        ExeThreadCreate(ReaderProc, &readers[1], u"Reader")};
    int exitCode = 0;
    const int waitError = OsChildWait(child, &exitCode);
    if (waitError) {
        log->Printf("'%s' failed to end\n", line.c_str());
        OsChildTerminate(child);
    }
    for (ExeThreadHandle thread : threads)
        ExeThreadWaitClose(thread);
    const bool terminated = Unregister(run, child);
    if (!waitError && !terminated && exitCode)
        log->Printf("'%s' exit code %d\n", line.c_str(), exitCode);
    OsChildClose(child);
}

void NetDiagCancel(NetDiagRunState* run) {
    ASSERT(run);
    run->canceled = true;
    NetDiagNetWake();
    std::lock_guard<std::mutex> lock(run->childLock);
    for (NetDiagRunState::Child& c : run->children)
        c.terminated = OsChildTerminate(c.child) || c.terminated;
}

//============================================================================
// Programs side by side
//============================================================================
namespace {

struct Exec {
    NetDiagRunState* run;
    const std::string* line;
    std::unique_ptr<NetDiagLog> log;
};

u32 ExecProc(ExeThreadRecord* record) {
    Exec& exec = *(Exec*)record->param;
    NetDiagRunCommand(exec.run, exec.log.get(), *exec.line);
    return 0;
}

}  // namespace

void NetDiagRunCommandsAtOnce(NetDiagRunState* run, const std::vector<std::string>& lines) {
    ASSERT(run);
    if (lines.empty())
        return;
    // Together they may fill what is left of the log, no more.
    const u64 share = run->log.OutputRoom() / lines.size();
    std::vector<Exec> execs(lines.size());
    std::vector<ExeThreadHandle> threads;
    for (size_t i = 0; i < lines.size(); ++i) {
        execs[i] = {run, &lines[i], std::make_unique<NetDiagLog>(share)};
        threads.push_back(ExeThreadCreate(ExecProc, &execs[i], u"Exec"));
    }
    for (ExeThreadHandle thread : threads)
        ExeThreadWaitClose(thread);
    for (const Exec& exec : execs)
        run->log.AppendLog(*exec.log);
}
