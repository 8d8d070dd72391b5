/*
 * Drives the asynchronous file layer end to end: opens, queued reads, writes, flushes and markers,
 * and the errors and broken rules that stop the program. POOL_SCENARIO runs a lambda in a child
 * through RunChild, and CheckAfterTeardown turns the failed checks and the layer's counters into
 * the exit code. The layer reports finished operations to RecordNotify, which appends to s_notes,
 * while GateHook sits in the transfer path, logs to s_transfers and can hold or fail a transfer.
 * Tests wait on these two logs and then compare order, ids and bytes. The logs, gates and injected
 * errors are globals, but what a child changes stays in that child, so each scenario starts with
 * them empty. Gates and injected errors have to be set before the operation they are meant for is
 * queued.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Private/NtFile.h"
#include "ExeTestUtil.h"

// The worker pool starts once per process and its teardown runs at exit, so
// every scenario runs in a child process that reports through its exit code.
namespace {

// ---------------------------------------------------------------------------
// Child-process scaffolding
// ---------------------------------------------------------------------------
std::atomic<int> s_failures;

// Notes a failed check and goes on: the child reports through its exit code
// once the layer has torn down.
#define CHILD_EXPECT(cond)                                                                  \
    do {                                                                                    \
        if (!(cond)) {                                                                      \
            ++s_failures;                                                                   \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);   \
        }                                                                                   \
    } while (0)

// Exit handlers run in reverse order of registration, so registering this one first makes it run
// last, when the counters should be back at zero. It is the only place where s_failures becomes an
// exit code.
void CheckAfterTeardown() {
    // Runs after the layer's exit teardown (registered before it).
    const bool clean = IoPerfGet(11) == 0 && IoPerfGet(12) == 0 && IoPerfGet(13) == 0;
    if (!clean)
        std::fprintf(stderr, "counters after teardown: %d %d %d\n", IoPerfGet(11), IoPerfGet(12), IoPerfGet(13));
    // _exit does not flush stdio, so whatever is still buffered has to go out here.
    std::fflush(stderr);
    // The condition groups as (s_failures || !clean) ? 1 : 0. _exit is needed because the process
    // is already inside exit, which must not be entered a second time.
    _exit(s_failures || !clean ? 1 : 0);
}

// The order matters: the check is registered before ExeInitialize, so that handlers the layer
// registers later run before it.
template <class F>
void RunChild(F scenario) {
    // A scenario that hangs is killed by SIGALRM after 60 seconds. That is not an exit with code
    // 0, so the test fails instead of blocking the run.
    alarm(60);
    std::atexit(CheckAfterTeardown);
    ExeInitialize();
    scenario();
    // The 0 is not the final result: CheckAfterTeardown ends the process with its own code while
    // the exit handlers run.
    std::exit(0);
}

// Variadic because braces do not shield commas from the preprocessor: a body with "u64 size = 1,
// time = 0;" arrives as several arguments and is joined again. The lambda captures nothing, so a
// scenario can use only its own locals, statics and globals. The whole body is one macro argument,
// so its checks print the same line number and the condition text tells them apart.
#define POOL_SCENARIO(...)                                                    \
    {                                                                         \
        auto scenario = [] __VA_ARGS__;                                       \
        EXPECT_EXIT(RunChild(scenario), ::testing::ExitedWithCode(0), "");    \
    }

// Widens byte by byte without decoding UTF-8, so it is right for ASCII paths only.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Each child process has its own names: repeated runs share the folder.
std::string TestPath(const char* name) {
    // HOME must be set, since a std::string cannot be built from a null pointer. The pid is that
    // of the caller, so a scenario has to build its paths inside the child, as all of them do.
    return std::string(std::getenv("HOME")) + "/" + std::to_string(getpid()) + "-" + name;
}

// ---------------------------------------------------------------------------
// Notifications, recorded in arrival order
// ---------------------------------------------------------------------------
struct Note {
    u32 code;
    u32 ioId;
    u32 param;
    // Stays 0 for queue markers, whose record is not asked for an error.
    u32 error;
    // Filled in for reads and writes only; 0 for flushes and markers.
    u32 bytes;
    // For a flush this holds the truncate size instead of a file offset.
    u64 offset;
};
// Guards s_notes, since a notification can arrive on another thread while the scenario polls.
std::mutex s_noteLock;
std::vector<Note> s_notes;

// The code decides which record type the untyped pointer is cast to, so a wrong pairing here would
// read the wrong fields. The values are copied out and no pointer to the record is kept. A code
// without a case is still stored, with zeros, so an unexpected notification shows up in the count.
u32 RecordNotify(ExeFileHandle, u32 code, void* record, u32* param) {
    Note note{code, 0, 0, 0, 0, 0};
    switch (code) {
        case IO_FILE_NOTIFY_READ:
        case IO_FILE_NOTIFY_WRITE: {
            auto* r = (IoFileRwRecord*)record;
            note = {code, r->ioId, r->param, r->error, r->bytes, r->offset};
            break;
        }
        case IO_FILE_NOTIFY_QUEUE: {
            auto* r = (IoFileQueueRecord*)record;
            note = {code, r->ioId, r->param, 0, 0, 0};
            break;
        }
        case IO_FILE_NOTIFY_FLUSH: {
            auto* r = (IoFileFlushRecord*)record;
            // The truncate size goes into the offset slot; the flush test reads it back as
            // notes[3].offset == 8192.
            note = {code, r->ioId, r->param, r->error, 0, r->truncateSize};
            break;
        }
    }
    (void)param;
    std::lock_guard<std::mutex> lock(s_noteLock);
    s_notes.push_back(note);
    return 0;
}

// Returns a copy, so callers can index it without the lock. Two calls may give different
// snapshots, which is why longer checks keep one in a local.
std::vector<Note> Notes() {
    std::lock_guard<std::mutex> lock(s_noteLock);
    return s_notes;
}

// Satisfied by count or more. A test that needs an exact number has to check the size afterwards.
bool WaitNotes(std::size_t count) {
    return WaitFor([&] { return Notes().size() >= count; });
}

// Creates the file by default, but with flags 0 it opens one that must already exist, as the tests
// do after WriteWholeFile. The error starts at 99, so the check for 0 also proves that the open
// wrote it. A failed open is counted and the null handle is still returned.
ExeFileHandle OpenNew(const char* name, u32 flags = IO_FILE_OPEN_CREATE) {
    const std::u16string path = Wide(TestPath(name));
    u32 error = 99;
    ExeFileHandle file = IoFileOpen(path.c_str(), RecordNotify, &error, flags, 7, nullptr, nullptr);
    CHILD_EXPECT(file && error == 0);
    return file;
}

// Goes through stdio rather than the layer, so the starting content does not depend on the code
// under test. An existing file is replaced.
void WriteWholeFile(const char* name, const std::vector<u8>& data) {
    FILE* f = std::fopen(TestPath(name).c_str(), "wb");
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
}

// Also reads around the layer. A missing file gives an empty vector, so the caller's comparison
// fails instead of the helper. Tests call it after IoFileClose, when the truncation asked for at
// the close has been done.
std::vector<u8> ReadWholeFile(const char* name) {
    std::vector<u8> data;
    FILE* f = std::fopen(TestPath(name).c_str(), "rb");
    if (!f)
        return data;
    u8 chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
        data.insert(data.end(), chunk, chunk + n);
    std::fclose(f);
    return data;
}

// Repeatable data: the same seed gives the same bytes, so a test can call it again instead of
// keeping a copy, and a shorter result is a prefix of a longer one.
std::vector<u8> Pattern(std::size_t bytes, u32 seed) {
    std::vector<u8> data(bytes);
    u32 x = seed * 2654435761u + 1;
    for (u8& b : data) {
        x = x * 1664525u + 1013904223u;
        // Takes the top byte because the low bits of such a generator repeat after a few steps.
        // With seed 0, x starts at 1, becomes 1015568748 and gives 60 as the first byte.
        b = (u8)(x >> 24);
    }
    return data;
}

// ---------------------------------------------------------------------------
// Transfer hook: records each transfer and can hold it at a gate.
// ---------------------------------------------------------------------------
struct Transfer {
    u32 opType;
    u64 offset;
    u32 bytes;
};
// Guards the transfer log, the gates and the injected errors, all of which the hook reads on
// whichever thread runs the transfer.
std::mutex s_hookLock;
std::condition_variable s_hookCond;
std::vector<Transfer> s_transfers;
std::map<u64, bool> s_gates;  // offset -> held while false
int s_failWrites;             // errno injected into writes, 0: none
int s_failReads;

// Logs the transfer before waiting, so SawTransferAt turns true while the transfer is still held;
// tests rely on this to know that it has reached the gate. A gate matches the exact start offset,
// whatever the file or the operation: one at 0 does not stop a transfer at 4096.
int GateHook(ExeFileHandle, u32 opType, u64 offset, u32 bytes) {
    std::unique_lock<std::mutex> lock(s_hookLock);
    s_transfers.push_back({opType, offset, bytes});
    // The wait gives up the lock, so other transfers can pass and the test can read the log
    // meanwhile. An offset without a gate goes straight through, and the predicate is checked
    // again after each wake-up.
    s_hookCond.wait(lock, [&] {
        auto it = s_gates.find(offset);
        return it == s_gates.end() || it->second;
    });
    // Read after the wait, so the value in force when the gate opens counts. 0 lets the transfer
    // go on; an errno makes it fail.
    if (opType == OP_FILE_WRITE)
        return s_failWrites;
    return s_failReads;
}

// Call it before queueing the operation, otherwise the transfer may already be past the gate. It
// also closes a gate that was released earlier.
void HoldAt(u64 offset) {
    std::lock_guard<std::mutex> lock(s_hookLock);
    s_gates[offset] = false;
}

// Changes the gate under the lock, so a waiter cannot miss it between testing the predicate and
// going to sleep. The gate stays open for later transfers at this offset.
void Release(u64 offset) {
    {
        std::lock_guard<std::mutex> lock(s_hookLock);
        s_gates[offset] = true;
    }
    // Wakes all waiters, because they may be held at different offsets and a single wake-up could
    // reach one whose gate is still closed.
    s_hookCond.notify_all();
}

std::vector<Transfer> Transfers() {
    std::lock_guard<std::mutex> lock(s_hookLock);
    return s_transfers;
}

// True once a transfer has reached the hook at this offset, whether it is held, running or
// finished.
bool SawTransferAt(u64 offset) {
    for (const Transfer& t : Transfers())
        if (t.offset == offset)
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Opening
// ---------------------------------------------------------------------------
TEST(NtFileDeathTest, OpenModesAndErrors) {
    // The steps build on each other: open.bin is created with 0 bytes, rewritten with 300 and cut
    // to 100 by the close, and the later size checks expect that 100. Handle and error are checked
    // together because a valid handle can come with a nonzero error, such as 5 for a read-only
    // open or 4 for an existing file.
    POOL_SCENARIO({
        const std::u16string path = Wide(TestPath("open.bin"));
        u32 error = 99;
        u64 size = 1, time = 0;
        // Missing without create: not found.
        CHILD_EXPECT(!IoFileOpen(path.c_str(), RecordNotify, &error, 0, 0, &size, &time) && error == 2);
        // Created private to the user.
        ExeFileHandle file = IoFileOpen(path.c_str(), RecordNotify, &error, IO_FILE_OPEN_CREATE, 0, &size, &time);
        CHILD_EXPECT(file && error == 0 && size == 0);
        struct stat st;
        CHILD_EXPECT(stat(TestPath("open.bin").c_str(), &st) == 0 && (st.st_mode & 0777) == 0600);
        // Already open for reading and writing: no sharing, not even read-only.
        error = 99;
        CHILD_EXPECT(!IoFileOpen(path.c_str(), RecordNotify, &error, 0, 0, nullptr, nullptr) && error == 5);
        IoFileClose(file, IO_FILE_DONT_TRUNCATE);

        WriteWholeFile("open.bin", Pattern(300, 1));
        file = IoFileOpen(path.c_str(), RecordNotify, &error, 0, 0, &size, &time);
        CHILD_EXPECT(file && error == 0 && size == 300);
        IoFileClose(file, 100);  // truncates at the close
        CHILD_EXPECT(ReadWholeFile("open.bin").size() == 100);

        // Read-only by request: error 5 tells the caller; two readers may share.
        ExeFileHandle reader = IoFileOpen(path.c_str(), RecordNotify, &error, IO_FILE_OPEN_READONLY, 0, &size, &time);
        CHILD_EXPECT(reader && error == 5 && size == 100);
        u32 error2 = 0;
        ExeFileHandle reader2 = IoFileOpen(path.c_str(), RecordNotify, &error2, IO_FILE_OPEN_READONLY, 0, nullptr, nullptr);
        CHILD_EXPECT(reader2 && error2 == 5);
        IoFileClose(reader, IO_FILE_DONT_TRUNCATE);
        IoFileClose(reader2, IO_FILE_DONT_TRUNCATE);

        // Not a disk file.
        const std::u16string dir = Wide(TestPath("adir"));
        mkdir(TestPath("adir").c_str(), 0700);
        CHILD_EXPECT(!IoFileOpen(dir.c_str(), RecordNotify, &error, 0, 0, nullptr, nullptr) && error == 2);
        // Missing folder, even with create.
        const std::u16string deep = Wide(TestPath("missing/x.bin"));
        CHILD_EXPECT(!IoFileOpen(deep.c_str(), RecordNotify, &error, IO_FILE_OPEN_CREATE, 0, nullptr, nullptr) &&
                    error == 2);

        // The caller's own disposition: an existing file opened "always" reports 4.
        ExeFileHandle ex = IoFileOpenEx(path.c_str(), RecordNotify, &error, IO_FILE_ACCESS_READ | IO_FILE_ACCESS_WRITE,
                                        IO_FILE_OPEN_ALWAYS, 0, 0, 0, &size, &time);
        CHILD_EXPECT(ex && error == 4 && size == 100);
        IoFileClose(ex, IO_FILE_DONT_TRUNCATE);
        ex = IoFileOpenEx(path.c_str(), RecordNotify, &error, IO_FILE_ACCESS_WRITE, IO_FILE_CREATE_NEW, 0, 0, 0,
                          nullptr, nullptr);
        CHILD_EXPECT(!ex && error == 4);

        // Whatever may write keeps to the rule of private files: a link in the
        // file's place is refused as access denied, and read-only the link is read.
        const std::vector<u8> keep = {'k', 'e', 'e', 'p'};
        WriteWholeFile("target.bin", keep);
        CHILD_EXPECT(symlink(TestPath("target.bin").c_str(), TestPath("link.bin").c_str()) == 0);
        const std::u16string link = Wide(TestPath("link.bin"));
        CHILD_EXPECT(!IoFileOpen(link.c_str(), RecordNotify, &error, IO_FILE_OPEN_CREATE, 0, nullptr, nullptr) &&
                    error == 4);
        for (const u32 disposition : {IO_FILE_CREATE_ALWAYS, IO_FILE_OPEN_ALWAYS, IO_FILE_TRUNCATE_EXISTING}) {
            // Two of these dispositions would empty the target if the link were followed, so the
            // comparison after the loop shows that the refusal came before any damage.
            CHILD_EXPECT(!IoFileOpenEx(link.c_str(), RecordNotify, &error, IO_FILE_ACCESS_WRITE, disposition, 0, 0, 0,
                                      nullptr, nullptr));
        }
        CHILD_EXPECT(ReadWholeFile("target.bin") == keep);
        reader = IoFileOpen(link.c_str(), RecordNotify, &error, 0, 0, &size, nullptr);
        CHILD_EXPECT(reader && error == 4 && size == 4);
        IoFileClose(reader, IO_FILE_DONT_TRUNCATE);
    });
}

// The read is queued with flags 0, which makes the early close legal: with a notification pending,
// IoFileClose stops the program, as FatalCases shows. The gate keeps the read out across the close
// and the second open. Release(0) has to follow, as nothing else lets the held transfer go. The
// buffer is static because the read can still fill it after its handle is closed.
TEST(NtFileDeathTest, ClosedHandleSharesNothingWhileItsTransferFinishes) {
    POOL_SCENARIO({
        NtFileTestSetTransferHook(GateHook);
        WriteWholeFile("reopen.bin", Pattern(64, 4));
        const std::u16string path = Wide(TestPath("reopen.bin"));
        ExeFileHandle file = OpenNew("reopen.bin", 0);
        static u8 buffer[16];
        HoldAt(0);
        IoFileRead(file, 0, buffer, 16, 0, 0);
        CHILD_EXPECT(WaitFor([] { return SawTransferAt(0); }));
        IoFileClose(file, IO_FILE_DONT_TRUNCATE);
        // The read still holds the platform's object; the path is free all the same.
        u32 error = 99;
        ExeFileHandle again = IoFileOpen(path.c_str(), RecordNotify, &error, 0, 0, nullptr, nullptr);
        CHILD_EXPECT(again && error == 0);
        Release(0);
        IoFileClose(again, IO_FILE_DONT_TRUNCATE);
    });
}

// Reopening makes the time come from the file and not from the old handle. The comparison is
// exact: a time rounded to a multiple of 100 would not match.
TEST(NtFileDeathTest, LastWriteTimeRoundTrips) {
    POOL_SCENARIO({
        ExeFileHandle file = OpenNew("time.bin");
        const u64 fileTime = 133000000001234560ull;
        IoFileSetTime(file, fileTime);
        IoFileClose(file, IO_FILE_DONT_TRUNCATE);
        const std::u16string path = Wide(TestPath("time.bin"));
        u32 error;
        u64 size, time = 0;
        file = IoFileOpen(path.c_str(), RecordNotify, &error, 0, 0, &size, &time);
        CHILD_EXPECT(file && time == fileTime);
        IoFileClose(file, IO_FILE_DONT_TRUNCATE);
    });
}

// ---------------------------------------------------------------------------
// Queue order
// ---------------------------------------------------------------------------
// Transfers finish in a scrambled order on the I/O threads.
int JitterHook(ExeFileHandle, u32, u64 offset, u32) {
    // The product is cut to 32 bits and its top 10 bits are kept. Offsets 0, 512, 1024 and 1536
    // wait 0, 443, 887 and 307 microseconds, so the fourth block can overtake the third. The delay
    // depends on the offset alone and is the same in every run.
    const u32 x = (u32)(offset * 2654435761u) >> 22;  // 0..1023 us
    std::this_thread::sleep_for(std::chrono::microseconds(x));
    return 0;
}

// Four threads queue 240 operations at once, and the notifications must still arrive in the order
// of the io ids, with no gap and no duplicate. The buffers are static and sized or filled before
// the threads start, so the pointers handed to the layer stay valid until the last transfer ends.
TEST(NtFileDeathTest, FourThreadsMixedOpsCompleteInQueueOrder) {
    POOL_SCENARIO({
        NtFileTestSetTransferHook(JitterHook);
        ExeFileHandle file = OpenNew("order.bin");
        constexpr u32 THREADS = 4, OPS = 60, BLOCK = 512;
        // Reads cover a region the writers never touch.
        const std::vector<u8> fixed = Pattern(THREADS * OPS * BLOCK, 9);
        IoFileWrite(file, 0, fixed.data(), (u32)fixed.size(), IO_FILE_RW_SYNC, 0);
        const u64 writeBase = fixed.size();
        static std::mutex kindLock;
        static std::map<u32, u32> kindOf;  // io id -> expected notification code
        static std::vector<std::vector<u8>> readBuffers(THREADS * OPS, std::vector<u8>(BLOCK));
        static std::vector<std::vector<u8>> writeData;
        for (u32 i = 0; i < THREADS * OPS; ++i)
            writeData.push_back(Pattern(BLOCK, 100 + i));
        std::vector<std::thread> threads;
        for (u32 t = 0; t < THREADS; ++t) {
            // t is captured by value, since the loop changes it while the threads run.
            threads.emplace_back([=, &fixed] {
                for (u32 i = 0; i < OPS; ++i) {
                    // Unique over all threads, so each operation has its own block and buffer:
                    // thread 1 with i = 1 gets n = 61.
                    const u32 n = t * OPS + i;
                    u32 ioId, code;
                    // Each run of five gives two reads, a write, a flush and a marker, so the
                    // flushes keep holding back writes queued by other threads.
                    switch (i % 5) {
                        case 0:
                        case 3:
                            ioId = IoFileRead(file, (u64)n * BLOCK, readBuffers[n].data(), BLOCK, IO_FILE_RW_NOTIFY, n);
                            code = IO_FILE_NOTIFY_READ;
                            break;
                        case 1:
                            // Lands behind the fixed region: for n = 61 that is 122880 + 31232 =
                            // 154112. Reads therefore never overlap a write and have one right
                            // answer.
                            ioId = IoFileWrite(file, writeBase + (u64)n * BLOCK, writeData[n].data(), BLOCK,
                                               IO_FILE_RW_NOTIFY, n);
                            code = IO_FILE_NOTIFY_WRITE;
                            break;
                        case 2:
                            ioId = IoFileFlush(file, IO_FILE_DONT_TRUNCATE, 1, n);
                            code = IO_FILE_NOTIFY_FLUSH;
                            break;
                        default:
                            ioId = IoFileQueueNotify(file, 1, n);
                            code = IO_FILE_NOTIFY_QUEUE;
                            break;
                    }
                    // The notification may arrive before this entry is made. That does no harm,
                    // because the map is read only after all threads have been joined.
                    std::lock_guard<std::mutex> lock(kindLock);
                    kindOf[ioId] = code;
                }
                (void)fixed;
            });
        }
        for (auto& th : threads)
            th.join();
        constexpr u32 TOTAL = THREADS * OPS;
        CHILD_EXPECT(WaitNotes(TOTAL));
        const std::vector<Note> notes = Notes();
        CHILD_EXPECT(notes.size() == TOTAL);
        // io ids are handed out in queue order: 1 is the set-up write.
        for (u32 i = 0; i < notes.size(); ++i) {
            // Flushes and markers take ids as well, so the first note has id 2 and the last 241,
            // the TOTAL + 1 waited for below.
            CHILD_EXPECT(notes[i].ioId == i + 2);
            CHILD_EXPECT(notes[i].code == kindOf[notes[i].ioId]);
            CHILD_EXPECT(notes[i].error == 0);
        }
        CHILD_EXPECT(IoFileWait(file, TOTAL + 1, 10000));
        for (u32 n = 0; n < TOTAL; ++n) {
            // Groups as (n % OPS) % 5, which recovers the thread's own i: n = 63 gives 3, a read.
            if (n % OPS % 5 == 0 || n % OPS % 5 == 3)
                CHILD_EXPECT(!memcmp(readBuffers[n].data(), fixed.data() + (std::size_t)n * BLOCK, BLOCK));
        }
        IoFileClose(file, IO_FILE_DONT_TRUNCATE);
        const std::vector<u8> disk = ReadWholeFile("order.bin");
        for (u32 n = 0; n < TOTAL; ++n) {
            // Only these blocks were written; the ones between them in this region belong to other
            // kinds of operation and have no expected content.
            if (n % OPS % 5 == 1)
                CHILD_EXPECT(!memcmp(disk.data() + writeBase + (std::size_t)n * BLOCK, writeData[n].data(), BLOCK));
        }
    });
}

// Only the read at 0 is gated, so the one at 4096 can finish first. Its notification and
// IoFileWait must still hold back until the earlier read is done, because completion follows the
// queue and not the disk. The count stays at 1, the idle marker, until the release and then
// reaches 4. Settle() comes before the check that nothing arrived, to give a wrong notification
// the chance to show up.
TEST(NtFileDeathTest, LaterReadFinishingFirstWaitsForTheEarlierOne) {
    POOL_SCENARIO({
        NtFileTestSetTransferHook(GateHook);
        WriteWholeFile("two.bin", Pattern(8192, 3));
        ExeFileHandle file = OpenNew("two.bin", 0);
        // A marker on an idle file notifies at once.
        const u32 idle = IoFileQueueNotify(file, 1, 50);
        CHILD_EXPECT(WaitNotes(1) && Notes()[0].code == IO_FILE_NOTIFY_QUEUE && Notes()[0].ioId == idle);

        static u8 first[4096], second[4096];
        HoldAt(0);
        const u32 id1 = IoFileRead(file, 0, first, 4096, IO_FILE_RW_NOTIFY, 1);
        const u32 id2 = IoFileRead(file, 4096, second, 4096, IO_FILE_RW_NOTIFY, 2);
        const u32 marker = IoFileQueueNotify(file, 1, 3);
        CHILD_EXPECT(WaitFor([] { return SawTransferAt(4096); }));
        Settle();
        CHILD_EXPECT(Notes().size() == 1);
        CHILD_EXPECT(!IoFileWait(file, id2, 0));
        CHILD_EXPECT(!IoFileWait(file, id2, 30));
        CHILD_EXPECT(!IoFileWait(file, id1, 0));
        Release(0);
        CHILD_EXPECT(IoFileWait(file, marker, 10000));
        CHILD_EXPECT(WaitNotes(4));
        const std::vector<Note> notes = Notes();
        CHILD_EXPECT(notes.size() == 4);
        CHILD_EXPECT(notes[1].ioId == id1 && notes[1].code == IO_FILE_NOTIFY_READ && notes[1].param == 1);
        CHILD_EXPECT(notes[2].ioId == id2 && notes[2].code == IO_FILE_NOTIFY_READ && notes[2].offset == 4096);
        CHILD_EXPECT(notes[3].ioId == marker && notes[3].code == IO_FILE_NOTIFY_QUEUE && notes[3].param == 3);
        CHILD_EXPECT(IoFileWait(file, id2, 0));
        const std::vector<u8> data = Pattern(8192, 3);
        CHILD_EXPECT(!memcmp(first, data.data(), 4096) && !memcmp(second, data.data() + 4096, 4096));
        IoFileClose(file, IO_FILE_DONT_TRUNCATE);
    });
}

// After 0xFFFFFFFE come 0xFFFFFFFF and then 1: 0 is skipped, and IoFileWait rejects it as an id.
// Once 1 is done, 0xFFFFFFFF must count as done too, although it is the larger number, so ids
// cannot be compared by plain size.
TEST(NtFileDeathTest, IoIdsWrapToOne) {
    POOL_SCENARIO({
        ExeFileHandle file = OpenNew("wrap.bin");
        NtFileTestSetLastIoId(file, 0xFFFFFFFE);
        CHILD_EXPECT(IoFileQueueNotify(file, 0, 0) == 0xFFFFFFFFu);
        CHILD_EXPECT(IoFileQueueNotify(file, 0, 0) == 1u);
        CHILD_EXPECT(IoFileWait(file, 1, 10000));
        CHILD_EXPECT(IoFileWait(file, 0xFFFFFFFF, 0));
        IoFileClose(file, IO_FILE_DONT_TRUNCATE);
    });
}

// ---------------------------------------------------------------------------
// Flushes hold later writes
// ---------------------------------------------------------------------------
TEST(NtFileDeathTest, FlushHoldsLaterWritesUpToTheNextFlush) {
    // The write at 8192 has no gate, so only the second flush can keep it back. The order also
    // shows on disk: that flush truncates to 8192 and the last write then extends the file to
    // 12288, whereas a write let through before the truncation would be cut off.
    POOL_SCENARIO({
        NtFileTestSetTransferHook(GateHook);
        ExeFileHandle file = OpenNew("flush.bin");
        static const std::vector<u8> a = Pattern(4096, 1), b = Pattern(4096, 2), c = Pattern(4096, 3);
        HoldAt(0);
        HoldAt(4096);
        const u32 wa = IoFileWrite(file, 0, a.data(), 4096, IO_FILE_RW_NOTIFY, 0);
        const u32 f1 = IoFileFlush(file, IO_FILE_DONT_TRUNCATE, 1, 0);
        const u32 wb = IoFileWrite(file, 4096, b.data(), 4096, IO_FILE_RW_NOTIFY, 0);
        const u32 f2 = IoFileFlush(file, 8192, 1, 0);
        const u32 wc = IoFileWrite(file, 8192, c.data(), 4096, IO_FILE_RW_NOTIFY, 0);
        CHILD_EXPECT(WaitFor([] { return SawTransferAt(0); }));
        Settle();
        CHILD_EXPECT(!SawTransferAt(4096) && !SawTransferAt(8192));  // held behind the first flush
        Release(0);
        CHILD_EXPECT(WaitFor([] { return SawTransferAt(4096); }));
        Settle();
        CHILD_EXPECT(!SawTransferAt(8192));  // the second flush stops the release
        Release(4096);
        CHILD_EXPECT(IoFileWait(file, wc, 10000));
        CHILD_EXPECT(WaitNotes(5));
        const std::vector<Note> notes = Notes();
        const u32 ids[] = {wa, f1, wb, f2, wc};
        const u32 codes[] = {IO_FILE_NOTIFY_WRITE, IO_FILE_NOTIFY_FLUSH, IO_FILE_NOTIFY_WRITE, IO_FILE_NOTIFY_FLUSH,
                             IO_FILE_NOTIFY_WRITE};
        for (u32 i = 0; i < 5 && i < notes.size(); ++i)
            CHILD_EXPECT(notes[i].ioId == ids[i] && notes[i].code == codes[i] && notes[i].error == 0);
        CHILD_EXPECT(notes.size() == 5 && notes[3].offset == 8192);  // the flush record's truncate size
        IoFileClose(file, IO_FILE_DONT_TRUNCATE);
        const std::vector<u8> disk = ReadWholeFile("flush.bin");
        CHILD_EXPECT(disk.size() == 12288);
        CHILD_EXPECT(disk.size() == 12288 && !memcmp(disk.data(), a.data(), 4096) &&
                    !memcmp(disk.data() + 4096, b.data(), 4096) && !memcmp(disk.data() + 8192, c.data(), 4096));
    });
}

// ---------------------------------------------------------------------------
// Split and retry when the system refuses a transfer
// ---------------------------------------------------------------------------
TEST(NtFileDeathTest, RefusedTransfersAreSplitAndRetried) {
    POOL_SCENARIO({
        NtFileTestSetTransferHook(GateHook);
        constexpr u32 MB = 1u << 20, BYTES = 10 * MB;
        static const std::vector<u8> data = Pattern(BYTES, 5);
        WriteWholeFile("big.bin", data);
        ExeFileHandle file = OpenNew("big.bin", 0);
        static std::vector<u8> buffer(BYTES);

        // Refused once: issued again as 4 + 4 + 2 MB, one notification for the whole.
        // Refused twice: the first piece waits for the retry timer.
        for (u32 refusals : {1u, 2u}) {
            {
                // The log adds up over the whole process; without clearing it the second round
                // would count six transfers instead of three.
                std::lock_guard<std::mutex> lock(s_hookLock);
                s_transfers.clear();
            }
            {
                // Cleared so that WaitNotes(1) waits for this round's notification and is not met
                // by the previous one.
                std::lock_guard<std::mutex> lock(s_noteLock);
                s_notes.clear();
            }
            // Wipes the first round's data, which would otherwise let the final comparison pass
            // without a second read.
            std::fill(buffer.begin(), buffer.end(), 0);
            NtFileTestRefuseIssues(refusals);
            const u32 id = IoFileRead(file, 0, buffer.data(), BYTES, IO_FILE_RW_NOTIFY, 77);
            CHILD_EXPECT(IoFileWait(file, id, 10000));
            CHILD_EXPECT(WaitNotes(1));
            // Gives the pieces time to send notifications of their own, which would break the
            // check for exactly one.
            Settle();
            const std::vector<Note> notes = Notes();
            CHILD_EXPECT(notes.size() == 1 && notes[0].bytes == BYTES && notes[0].offset == 0 && notes[0].param == 77 &&
                        notes[0].error == 0);
            std::vector<Transfer> transfers = Transfers();
            // The pieces may reach the hook in any order, so they are sorted before being compared
            // by position.
            std::sort(transfers.begin(), transfers.end(),
                      [](const Transfer& l, const Transfer& r) { return l.offset < r.offset; });
            // Three in both rounds: the refused attempts do not appear in the log, only the pieces
            // of 4, 4 and 2 MB that were taken.
            CHILD_EXPECT(transfers.size() == 3);
            if (transfers.size() == 3) {
                CHILD_EXPECT(transfers[0].offset == 0 && transfers[0].bytes == 4 * MB);
                CHILD_EXPECT(transfers[1].offset == 4 * MB && transfers[1].bytes == 4 * MB);
                CHILD_EXPECT(transfers[2].offset == 8 * MB && transfers[2].bytes == 2 * MB);
            }
            CHILD_EXPECT(buffer == data);
        }

        // A synchronous write that is refused retries until it is taken.
        static const std::vector<u8> other = Pattern(BYTES, 6);
        NtFileTestRefuseIssues(3);
        IoFileWrite(file, 0, other.data(), BYTES, IO_FILE_RW_SYNC, 0);
        CHILD_EXPECT(WaitFor([] { return IoPerfGet(12) == 0 && IoPerfGet(11) == 0; }));
        IoFileClose(file, IO_FILE_DONT_TRUNCATE);
        CHILD_EXPECT(ReadWholeFile("big.bin") == other);
    });
}

// ---------------------------------------------------------------------------
// Errors that are results, not fatal
// ---------------------------------------------------------------------------
TEST(NtFileDeathTest, ShortReadAndFullDiskAreErrorResults) {
    // The buffer is filled with 0xAA first, so zeros from byte 100 on prove that the layer wrote
    // them. The injected ENOSPC is set under the hook's lock and taken back only after the failed
    // write has been waited for; clearing it earlier could let that write succeed. The last write
    // then shows that the same handle still works.
    POOL_SCENARIO({
        NtFileTestSetTransferHook(GateHook);
        WriteWholeFile("short.bin", Pattern(100, 8));
        ExeFileHandle file = OpenNew("short.bin", 0);

        // Past the end of a buffered file: the rest is zeros and the result an error.
        static u8 buffer[4096];
        memset(buffer, 0xAA, sizeof(buffer));
        const u32 readId = IoFileRead(file, 0, buffer, sizeof(buffer), IO_FILE_RW_NOTIFY, 1);
        CHILD_EXPECT(IoFileWait(file, readId, 10000) && WaitNotes(1));
        CHILD_EXPECT(Notes()[0].code == IO_FILE_NOTIFY_READ && Notes()[0].error == 3);
        CHILD_EXPECT(!memcmp(buffer, Pattern(100, 8).data(), 100));
        bool zeros = true;
        for (u32 i = 100; i < sizeof(buffer); ++i)
            zeros = zeros && buffer[i] == 0;
        CHILD_EXPECT(zeros);

        // A full disk fails the write with an error result; the file stays usable.
        static const std::vector<u8> block = Pattern(4096, 4);
        {
            std::lock_guard<std::mutex> lock(s_hookLock);
            s_failWrites = ENOSPC;
        }
        const u32 fullId = IoFileWrite(file, 0, block.data(), 4096, IO_FILE_RW_NOTIFY, 2);
        CHILD_EXPECT(IoFileWait(file, fullId, 10000) && WaitNotes(2));
        CHILD_EXPECT(Notes()[1].code == IO_FILE_NOTIFY_WRITE && Notes()[1].error == 3 && Notes()[1].param == 2);
        {
            std::lock_guard<std::mutex> lock(s_hookLock);
            s_failWrites = 0;
        }
        const u32 okId = IoFileWrite(file, 0, block.data(), 4096, IO_FILE_RW_NOTIFY, 3);
        CHILD_EXPECT(IoFileWait(file, okId, 10000) && WaitNotes(3));
        CHILD_EXPECT(Notes()[2].error == 0);
        IoFileClose(file, IO_FILE_DONT_TRUNCATE);
        CHILD_EXPECT(ReadWholeFile("short.bin") == block);
    });
}

// Unlike the buffered case, reading past the end is no error here: the result is 0 and the byte
// count is the full sector, though the file has only 100 bytes. The sector must be a power of two,
// which the mask tests: 512 & 511 is 0, while 768 & 767 is 512. The buffer is aligned to the
// sector, as unbuffered transfers need, and is freed only after the wait, since the read writes
// into it until then.
TEST(NtFileDeathTest, UnbufferedReadPastTheEndGivesZeros) {
    POOL_SCENARIO({
        WriteWholeFile("sector.bin", Pattern(100, 8));
        ExeFileHandle file = OpenNew("sector.bin", IO_FILE_OPEN_UNBUFFERED);
        const u32 sector = IoFileGetSectorSize(file);
        CHILD_EXPECT(sector >= 512 && !(sector & (sector - 1)));
        u8* buffer = (u8*)aligned_alloc(sector, sector);
        memset(buffer, 0xAA, sector);
        const u32 id = IoFileRead(file, 0, buffer, sector, IO_FILE_RW_NOTIFY, 0);
        CHILD_EXPECT(IoFileWait(file, id, 10000) && WaitNotes(1));
        CHILD_EXPECT(Notes()[0].error == 0 && Notes()[0].bytes == sector);
        CHILD_EXPECT(!memcmp(buffer, Pattern(100, 8).data(), 100));
        bool zeros = true;
        for (u32 i = 100; i < sector; ++i)
            zeros = zeros && buffer[i] == 0;
        CHILD_EXPECT(zeros);
        free(buffer);
        IoFileClose(file, IO_FILE_DONT_TRUNCATE);
    });
}

// ---------------------------------------------------------------------------
// Broken calling rules and failures that stop the program
// ---------------------------------------------------------------------------
TEST(NtFileDeathTest, FatalCases) {
    // These cases skip RunChild, because the child is meant to die: EXPECT_DEATH wants an end
    // other than exit code 0 and a match in stderr. In the disk error case, the 5 in the message
    // is EIO and the sleep leaves the transfer time to fail; if nothing stopped the program, the
    // statement would return and the test would fail. In the last case exit(0) alone would count
    // as success, so the teardown itself has to end the process with an error.
    EXPECT_DEATH(
        {
            ExeInitialize();
            u32 error;
            const std::u16string path = Wide(TestPath("fatal.bin"));
            IoFileOpen(path.c_str(), RecordNotify, &error, IO_FILE_OPEN_CREATE | IO_FILE_OPEN_READONLY, 0, nullptr,
                       nullptr);
        },
        "\\(flags & FLAGS\\) != FLAGS");
    // Ids start at 1 and skip 0 on wrapping, so waiting for 0 is a caller's mistake and not an
    // operation already done.
    EXPECT_DEATH(
        {
            ExeInitialize();
            ExeFileHandle file = OpenNew("fatal.bin");
            IoFileWait(file, 0, 0);
        },
        "ioId");
    // A transfer is either waited for in the call or reported by a notification; asking for both
    // is refused.
    EXPECT_DEATH(
        {
            ExeInitialize();
            ExeFileHandle file = OpenNew("fatal.bin");
            static u8 buffer[16];
            IoFileRead(file, 0, buffer, 16, IO_FILE_RW_NOTIFY | IO_FILE_RW_SYNC, 0);
        },
        "\\(flags & FLAGS\\) != FLAGS");
    // Closing while an op that asked for a notification is still out.
    EXPECT_DEATH(
        {
            ExeInitialize();
            NtFileTestSetTransferHook(GateHook);
            HoldAt(0);
            ExeFileHandle file = OpenNew("fatal.bin");
            static u8 buffer[16];
            IoFileRead(file, 0, buffer, 16, IO_FILE_RW_NOTIFY, 0);
            IoFileClose(file, IO_FILE_DONT_TRUNCATE);
        },
        "IoFileClose");
    // Any other disk error stops the program.
    EXPECT_DEATH(
        {
            ExeInitialize();
            NtFileTestSetTransferHook(GateHook);
            s_failReads = EIO;
            ExeFileHandle file = OpenNew("fatal.bin");
            static u8 buffer[16];
            IoFileRead(file, 0, buffer, 16, 0, 0);
            sleep(20);
        },
        "Disk read failed 5");
    // A file left open at the layer's teardown.
    EXPECT_DEATH(
        {
            ExeInitialize();
            OpenNew("left-open.bin");
            std::exit(0);
        },
        "Error: file '.*left-open.bin' still open");
}

}  // namespace

#undef POOL_SCENARIO
#undef CHILD_EXPECT
