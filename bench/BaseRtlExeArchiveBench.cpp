// The archive engine on a real file against SQLite doing the same job:
// 10,000 small files stored with a commit after each and with one commit at
// the end (SQLite: autocommit inserts and one transaction), and the repair's
// full scan against a plain read of the same file.
//
// The engine runs under callbacks of this benchmark (pwrite, pread and
// fdatasync, completions delivered at once), not under the file layer.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Base/Os/OsInit.h"
#include "ExeArchive.h"
#include "bench/BenchRatio.h"

namespace {

// One pass stores 10,000 * 300 bytes, about 3 MB of contents, so the cost of the commits weighs
// far more than the amount of data.
constexpr u32 FILES = 10000;
constexpr u32 FILE_BYTES = 300;
constexpr u32 SCAN_FILES = 1500;
constexpr u32 SCAN_FILE_BYTES = 40000;  // about 60 MB to scan

// Joins the engine to one file descriptor. The object's address is the owner pointer that each
// callback gets back, so it must not move while the archive is open. Every request is finished
// before its callback returns.
struct DiskFile {
    int fd = -1;
    CExeArchive* archive = nullptr;
    bool failed = false;
    std::vector<u32> early;  // completions before the engine was returned

    // The engine may flush or ask for a marker while ExeArchiveOpen is still running, when there
    // is no archive pointer to notify yet. Such codes wait in early, and Open delivers them in
    // their order.
    static void Complete(DiskFile* f, u32 code) {
        if (f->archive)
            ExeArchiveNotify(f->archive, code);
        else
            f->early.push_back(code);
    }

    static DiskFile* Self(void* owner) { return (DiskFile*)owner; }
    static void Flush(void* owner) {
        DiskFile* f = Self(owner);
        // A failed sync is only noted in failed. The completion is still delivered, so the engine
        // is not left waiting, and whoever runs the benchmark has to check the flag.
        f->failed |= fdatasync(f->fd) != 0;
        Complete(f, EXE_ARCHIVE_NOTIFY_FLUSH);
    }
    static void Notify(void* owner) {
        Complete(Self(owner), EXE_ARCHIVE_NOTIFY_MARKER);
    }
    static bool ReadSync(void* owner, u64 offset, void* buffer, u32 bytes) {
        // A short read counts as a failure too. The result goes back to the engine and does not
        // set failed.
        return pread(Self(owner)->fd, buffer, bytes, (off_t)offset) == (ssize_t)bytes;
    }
    static void ReadAsync(void* owner, u64 offset, void* buffer, u32 bytes) {
        // There is no return value to carry an error here, so it is kept in failed.
        Self(owner)->failed |= !ReadSync(owner, offset, buffer, bytes);
    }
    static void Write(void* owner, u64 offset, const void* data, u32 bytes) {
        Self(owner)->failed |= pwrite(Self(owner)->fd, data, bytes, (off_t)offset) != (ssize_t)bytes;
    }

    // A new empty file, or an existing one opened for reading only.
    DiskFile(const std::string& path, bool create) {
        fd = create ? open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600) : open(path.c_str(), O_RDONLY);
    }
    ~DiskFile() {
        // The engine's callbacks use the descriptor, so the archive is closed while it is still
        // open.
        if (archive)
            ExeArchiveClose(archive);
        if (fd >= 0)
            close(fd);
    }
    bool Open(ExeFileProgressProc progress = nullptr) {
        ExeArchiveCallbacks io = {Flush, ReadAsync, ReadSync, Notify, Write, Write};
        // Seeking to the end gives the file's size, which is 0 for a file just created.
        archive = ExeArchiveOpen((u64)lseek(fd, 0, SEEK_END), true, io, progress, this);
        // The archive pointer is set by now, so completions raised inside this loop go straight to
        // the engine and do not lengthen the list being walked.
        for (size_t i = 0; archive && i < early.size(); ++i)
            ExeArchiveNotify(archive, early[i]);
        early.clear();
        // Success takes an archive, an engine with no write state pending and no failed request so
        // far.
        return archive && archive->m_writeState == STATE_READY && !failed;
    }
};

std::string TempPath(const char* name) {
    // The directory decides which disk is measured. With OV_BENCH_DIR=/data the result is
    // /data/ExeArchiveBench.dat; without the variable the file goes to the current directory.
    const char* dir = std::getenv("OV_BENCH_DIR");
    return std::string(dir ? dir : ".") + "/" + name;
}

void ArchiveStore(benchmark::State& state, bool commitEach) {
    const std::string path = TempPath("ExeArchiveBench.dat");
    std::vector<u8> data(FILE_BYTES, 0x5A);
    for (auto _ : state) {
        DiskFile f(path, true);
        if (!f.Open()) {
            state.SkipWithError("cannot create the archive");
            break;
        }
        // Set only after Open has succeeded, since it needs the archive pointer.
        ExeArchiveSetAutoCommit(f.archive, commitEach);
        for (u32 id = 1; id <= FILES; ++id) {
            // The first byte varies with the id and repeats every 256 files: id 257 gives 1 again.
            data[0] = (u8)id;
            ExeArchiveWriteStream(f.archive, id, 0, data.data(), FILE_BYTES, 0);
        }
        // Turning automatic commit back on is what should write out the work of the single-commit
        // case. It lies inside the timed loop, so that commit is counted, and the check below
        // confirms that nothing is left dirty.
        ExeArchiveSetAutoCommit(f.archive, true);
        if (f.failed || f.archive->m_dirty || f.archive->m_writeState != STATE_READY)
            state.SkipWithError("the archive was not committed");
    }
    unlink(path.c_str());
    state.SetItemsProcessed((int64_t)state.iterations() * FILES);
}

void SqliteStore(benchmark::State& state, bool oneTransaction) {
    const std::string path = TempPath("ExeArchiveBench.sqlite");
    std::vector<u8> data(FILE_BYTES, 0x5A);
    for (auto _ : state) {
        // CREATE TABLE would fail on the file of the pass before, so each pass starts without one.
        unlink(path.c_str());
        sqlite3* db = nullptr;
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db, "CREATE TABLE files(id INTEGER PRIMARY KEY, data BLOB)", nullptr, nullptr, nullptr) ||
            sqlite3_prepare_v2(db, "INSERT INTO files VALUES(?, ?)", -1, &insert, nullptr)) {
            // The steps stop at the first failure and prepare is the last of them, so there is no
            // statement to finalize here.
            state.SkipWithError("sqlite setup failed");
            sqlite3_close(db);
            break;
        }
        // Without BEGIN, SQLite makes each insert a transaction of its own.
        if (oneTransaction)
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (u32 id = 1; id <= FILES; ++id) {
            data[0] = (u8)id;
            sqlite3_bind_int(insert, 1, (int)id);
            // SQLITE_STATIC makes SQLite use the buffer without copying it, so data must stay
            // unchanged until the step is done. The next change to data[0] comes after the reset.
            sqlite3_bind_blob(insert, 2, data.data(), FILE_BYTES, SQLITE_STATIC);
            if (sqlite3_step(insert) != SQLITE_DONE)
                state.SkipWithError("sqlite insert failed");
            sqlite3_reset(insert);
        }
        if (oneTransaction)
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // The statement goes first, because sqlite3_close refuses a connection that still has one.
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    unlink(path.c_str());
    state.SetItemsProcessed((int64_t)state.iterations() * FILES);
}

void CommitEachOv(benchmark::State& state) {
    ArchiveStore(state, true);
}
void CommitEachSqlite(benchmark::State& state) {
    SqliteStore(state, false);
}
void CommitOnceOv(benchmark::State& state) {
    ArchiveStore(state, false);
}
void CommitOnceSqlite(benchmark::State& state) {
    SqliteStore(state, true);
}

// An archive whose header names no MFT, so that opening it scans the file.
std::string ScanFixture() {
    const std::string path = TempPath("ExeArchiveBenchScan.dat");
    DiskFile f(path, true);
    if (!f.Open())
        return "";
    std::vector<u8> data(SCAN_FILE_BYTES);
    ExeArchiveSetAutoCommit(f.archive, false);
    for (u32 id = 1; id <= SCAN_FILES; ++id) {
        // The contents shift with the id, so neighbouring files differ: file 1 starts with 31,
        // file 2 with 62.
        for (u32 i = 0; i < SCAN_FILE_BYTES; ++i)
            data[i] = (u8)(id * 31 + i);
        ExeArchiveWriteStream(f.archive, id, 0, data.data(), SCAN_FILE_BYTES, 0);
    }
    ExeArchiveSetAutoCommit(f.archive, true);
    // Closing returns the length the file is cut to. The descriptor is still needed for that, and
    // clearing the pointer afterwards keeps the destructor from closing the archive twice.
    bool ok = ftruncate(f.fd, (off_t)ExeArchiveClose(f.archive)) == 0;
    f.archive = nullptr;
    u8 tail[ARCHIVE_HEADER_TAIL_BYTES] = {};
    // The tail is zeroed only after the close, so the engine cannot write it again.
    ok = ok && pwrite(f.fd, tail, sizeof(tail), ARCHIVE_HEADER_TAIL) == (ssize_t)sizeof(tail);
    return ok ? path : "";
}

// The progress callback gets no owner pointer and its lambda captures nothing, so the count has to
// be a global.
u32 s_progressCalls;

void RepairScanOv(benchmark::State& state) {
    const std::string path = ScanFixture();
    u64 bytes = 0;
    for (auto _ : state) {
        DiskFile f(path, false);
        u64 size = (u64)lseek(f.fd, 0, SEEK_END);
        bytes += size;
        // The file is opened for reading only, so the flush, notify and write callbacks are left
        // null and the archive is opened with false in place of the true that DiskFile::Open
        // passes.
        ExeArchiveCallbacks io = {nullptr, DiskFile::ReadAsync, DiskFile::ReadSync, nullptr, nullptr, nullptr};
        s_progressCalls = 0;
        f.archive = ExeArchiveOpen(size, false, io, [](u32, u32) { ++s_progressCalls; }, &f);
        // Without a progress call the scan is taken as not run, and an error is reported in place
        // of a meaningless short time.
        if (!f.archive || !s_progressCalls)
            state.SkipWithError("the scan did not run");
    }
    unlink(path.c_str());
    state.SetBytesProcessed((int64_t)bytes);
}

void RepairScanRead(benchmark::State& state) {
    const std::string path = ScanFixture();
    std::vector<u8> buffer(REPAIR_PIECE_BYTES);
    u64 bytes = 0;
    for (auto _ : state) {
        int fd = open(path.c_str(), O_RDONLY);
        ssize_t got;
        u64 offset = 0;
        // pread returns 0 at the end of the file and a negative value on an error; both end the
        // loop, with offset holding the bytes read.
        while ((got = pread(fd, buffer.data(), buffer.size(), (off_t)offset)) > 0)
            offset += (u64)got;
        benchmark::DoNotOptimize(buffer.data());
        bytes += offset;
        close(fd);
    }
    unlink(path.c_str());
    state.SetBytesProcessed((int64_t)bytes);
}

}  // namespace

// One iteration already makes 10,000 commits, so the count is fixed at 1.
BENCHMARK(CommitEachOv)->Name("CommitEach/Ov")->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CommitEachSqlite)->Name("CommitEach/Sqlite")->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CommitOnceOv)->Name("CommitOnce/Ov")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CommitOnceSqlite)->Name("CommitOnce/Sqlite")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RepairScanOv)->Name("RepairScan/Ov")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RepairScanRead)->Name("RepairScan/Read")->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    BaseStaticInit();
    return BenchRatioMain(argc, argv, BenchRatioReporter({"Sqlite", "Read"}, true));
}
