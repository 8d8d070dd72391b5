// The file client's tasks between a scripted local store and a recording
// file server connection: shared records, the sender's batches and its limit
// of outstanding files, the dependency load, cancels and their reply, lost
// servers, fetching again, and tasks of other contexts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlProp.h"
#include "FcCli.h"
#include "FcStore.h"

namespace {

constexpr u32 PROGRAM_ID = 0x9000, TABLE_ID = 0x9001, BASE = 0x3000, FILE = 0x60000;

struct StoreFile {
    bool present = false;
    bool pending = false;  // data at hand
    u32 deltaBaseId = 0;
};

struct Script {
    std::mutex lock;
    std::map<u32, StoreFile> files;  // by file id; missing when absent
    std::vector<std::pair<u32, u32>> stored;  // (file id, delta base) handed to the store
    u32 state = FILECLI_STATE_LOOKUP;
    std::vector<std::vector<FcSrvRequest>> batches;
    std::vector<bool> busy;
    u32 cancels = 0, drops = 0, resets = 0;
};
Script* s_script;

std::vector<u32> Ids(const std::vector<FcSrvRequest>& batch) {
    std::vector<u32> ids;
    for (const FcSrvRequest& r : batch)
        ids.push_back(r.fileId);
    return ids;
}

// Table of count files without dependencies but those given.
std::vector<u8> Table(u32 count, const std::map<u32, std::vector<u32>>& depends = {}) {
    std::vector<u8> out(4, 0);
    auto put = [&](u32 v) {
        for (int i = 0; i < 4; ++i)
            out.push_back((u8)(v >> (8 * i)));
    };
    for (u32 i = 0; i < count; ++i) {
        put(FILE + i);
        put(BASE + i);
        if (depends.count(i))
            for (u32 d : depends.at(i))
                put(BASE + d);
        put(0);
    }
    return out;
}

void* Copy(const std::vector<u8>& bytes) {
    void* data = MEMALLOC((u32)bytes.size(), 0);
    std::memcpy(data, bytes.data(), bytes.size());
    return data;
}

u32 Receive(u32 fileId) {
    const std::vector<u8> bytes(8, 1);
    return FcOnFileReceived(fileId, 0, 8, 8, Copy(bytes));
}

// The store installs what it holds.
void Install(std::initializer_list<u32> ids) {
    {
        std::lock_guard<std::mutex> lock(s_script->lock);
        for (u32 id : ids)
            s_script->files[id] = StoreFile{true, false, 0};
    }
    FcAfterStorePass(true);
}

class FcApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_script = &m_script;
        // Callers make requests from threads with a property context.
        m_context = PropContextCreate(PROP_FLAG_NO_CREATE);
        PropContextSet(m_context);
        FcInitialize(nullptr, nullptr, 0);
    }
    void TearDown() override {
        FcShutdown();
        PropContextDestroy(m_context);
        s_script = nullptr;
    }
    size_t Batches() {
        std::lock_guard<std::mutex> lock(m_script.lock);
        return m_script.batches.size();
    }
    std::vector<FcSrvRequest> Batch(size_t i) {
        std::lock_guard<std::mutex> lock(m_script.lock);
        return i < m_script.batches.size() ? m_script.batches[i] : std::vector<FcSrvRequest>{};
    }
    // The table is loaded on the file client's timer once a request was made
    // and a server answered; it is fetched, since no archive holds it.
    void ServeTable(const std::vector<u8>& table) {
        m_script.state = FILECLI_STATE_CONNECTED;
        const size_t before = Batches();
        FcOnServerChanged(PROGRAM_ID, TABLE_ID, 7);
        for (int i = 0; i < 5000 && Batches() == before; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(before + 1, Batches());
        ASSERT_EQ(std::vector<u32>{TABLE_ID}, Ids(Batch(before)));
        ASSERT_EQ(1u, Receive(TABLE_ID));
        ASSERT_EQ(0u, FcOnDepTableReceived(FILECLI_BASE_DEPEND_TABLE, (u32)table.size(), table.data()));
        Install({TABLE_ID});
    }
    Script m_script;
    PropContext* m_context = nullptr;
};

TEST_F(FcApiTest, TasksShareRecordsAndCancellingOneKeepsTheFileForTheOther) {
    const u32 a[] = {BASE + 0, BASE + 1}, b[] = {BASE + 1, BASE + 2};
    const u32 seqA = FcRequestFiles(a, 2, 0), seqB = FcRequestFiles(b, 2, 0);
    ServeTable(Table(3));
    ASSERT_EQ(2u, Batches());
    EXPECT_EQ((std::vector<u32>{FILE + 0, FILE + 1, FILE + 2}), Ids(Batch(1)));
    FcProgress progress{};
    FcGetProgress(&progress);
    const u32 total = progress.totalFileCount;

    FcCancelRequest(seqA);
    EXPECT_EQ(0u, m_script.cancels);  // a task is left
    EXPECT_EQ(u32(FILECLI_STATE_COMPLETE), FcGetRequestState(seqA));
    EXPECT_EQ(1u, Receive(FILE + 1));
    EXPECT_EQ(1u, Receive(FILE + 2));
    Install({FILE + 1});
    EXPECT_EQ(u32(FILECLI_STATE_CONNECTED), FcGetRequestState(seqB));
    Install({FILE + 2});
    EXPECT_EQ(u32(FILECLI_STATE_COMPLETE), FcGetRequestState(seqB));
    EXPECT_EQ(2u, Batches());  // nothing asked twice
    FcGetProgress(&progress);
    EXPECT_EQ(total, progress.totalFileCount);
}

TEST_F(FcApiTest, DependenciesComeFirstAndNoDependsTakesTheFileAlone) {
    const u32 wanted[] = {BASE + 3};
    FcRequestFiles(wanted, 1, FILECLI_FLAG_NO_DEPENDS);
    FcRequestFiles(wanted, 1, 0);
    ServeTable(Table(4, {{3, {1, 0}}, {1, {2}}}));
    ASSERT_EQ(2u, Batches());
    // The last dependency is taken first: 3 needs (1, 0), 1 needs 2.
    EXPECT_EQ((std::vector<u32>{FILE + 3, FILE + 0, FILE + 2, FILE + 1}), Ids(Batch(1)));
}

// Batches of 16; a new one starts only with 16 of the 32 places free.
TEST_F(FcApiTest, BatchesOfSixteenWithinThirtyTwoOutstanding) {
    const u32 wanted[] = {BASE};
    FcRequestFiles(wanted, 1, FILECLI_FLAG_ALL_FILES);
    ServeTable(Table(60));
    ASSERT_EQ(3u, Batches());
    EXPECT_EQ(16u, Batch(1).size());
    EXPECT_EQ(16u, Batch(2).size());
    for (u32 i = 0; i < 12; ++i)
        ASSERT_EQ(1u, Receive(Batch(1)[i].fileId));
    EXPECT_EQ(3u, Batches()) << "20 outstanding";
    for (u32 i = 12; i < 16; ++i)
        ASSERT_EQ(1u, Receive(Batch(1)[i].fileId));
    ASSERT_EQ(4u, Batches()) << "16 outstanding";
    EXPECT_EQ(16u, Batch(3).size());
    EXPECT_EQ(FILE + 32, Batch(3)[0].fileId);
}

TEST_F(FcApiTest, RequestBeforeAnyServerStartsTheTableLoadAtTheFirstAnswer) {
    const u32 wanted[] = {BASE + 1};
    const u32 seq = FcRequestFiles(wanted, 1, 0);
    FcProgress progress{};
    EXPECT_EQ(u32(FILECLI_STATE_LOOKUP), FcGetProgress(&progress));
    EXPECT_EQ(1u, progress.resolving);
    EXPECT_EQ(u32(FILECLI_STATE_LOOKUP), FcGetRequestState(seq));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(0u, Batches());
    ServeTable(Table(2));
    EXPECT_EQ(std::vector<u32>{FILE + 1}, Ids(Batch(1)));
    u32 programFileId = 0;
    EXPECT_EQ(u32(FILECLI_STATE_COMPLETE), FcGetProgramFileId(&programFileId));
    EXPECT_EQ(PROGRAM_ID, programFileId);
}

// One cancel message; the reply names the second file, so the first two
// are still coming and the third is not.
TEST_F(FcApiTest, CancelOfTheLastTaskWithThreeFilesInFlight) {
    const u32 wanted[] = {BASE + 0, BASE + 1, BASE + 2};
    const u32 seq = FcRequestFiles(wanted, 3, 0);
    ServeTable(Table(3));
    ASSERT_EQ(3u, Batch(1).size());
    FcCancelRequest(seq);
    EXPECT_EQ(1u, m_script.cancels);
    EXPECT_EQ(1u, m_script.resets);
    FcOnCancelReply(FILE + 1);
    EXPECT_EQ(0u, Receive(FILE + 2));
    EXPECT_EQ(0u, Receive(FILE + 77));  // never asked for
    EXPECT_EQ(1u, Receive(FILE + 0));
    EXPECT_EQ(true, m_script.busy.back());
    EXPECT_EQ(1u, Receive(FILE + 1));
    EXPECT_EQ(false, m_script.busy.back());
    EXPECT_EQ(2u, Batches());
    EXPECT_EQ(u32(FILECLI_STATE_COMPLETE), FcGetRequestState(0));
}

TEST_F(FcApiTest, LostServerLosesNothing) {
    const u32 wanted[] = {BASE + 0, BASE + 1};
    FcRequestFiles(wanted, 2, 0);
    ServeTable(Table(2));
    EXPECT_TRUE(m_script.busy.back());
    FcOnServerChanged(0, 0, 0);
    EXPECT_FALSE(m_script.busy.back());
    FcOnServerChanged(PROGRAM_ID + 1, TABLE_ID + 1, 8);
    ASSERT_EQ(3u, Batches());
    EXPECT_EQ(Ids(Batch(1)), Ids(Batch(2)));
    u32 programFileId = 0;
    FcGetProgramFileId(&programFileId);
    EXPECT_EQ(PROGRAM_ID, programFileId);  // the first server's values hold
}

// A bad copy is asked for whole, and a second one from another server.
TEST_F(FcApiTest, FetchingAgainAsksForTheWholeFileThenAnotherServer) {
    m_script.files[FILE + 1].deltaBaseId = FILE + 100;
    const u32 wanted[] = {BASE + 1};
    FcRequestFiles(wanted, 1, 0);
    ServeTable(Table(2));
    ASSERT_EQ(1u, Batch(1).size());
    EXPECT_EQ(FILE + 100, Batch(1)[0].deltaBaseId);
    for (u32 round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(1u, Receive(FILE + 1));
        m_script.files[FILE + 1].pending = false;  // the check failed
        FcRefetchFile(FILE + 1, BASE + 1);
        ASSERT_EQ(3u + round, Batches());
        EXPECT_EQ(FILE + 1, Batch(2 + round)[0].fileId);
        EXPECT_EQ(0u, Batch(2 + round)[0].deltaBaseId);
        EXPECT_EQ(round, m_script.drops);
    }
}

// Sequences are per context: the same number on another thread names
// another task, and the end of that thread's context ends its task.
TEST_F(FcApiTest, RequestStateOfAnotherContextsSequence) {
    const u32 mine[] = {BASE + 0};
    const u32 seqMine = FcRequestFiles(mine, 1, 0);
    ServeTable(Table(2));
    u32 seqOther = 0;
    PropContext* other = nullptr;
    std::thread([&] {
        other = PropContextCreate(PROP_FLAG_NO_CREATE);
        PropContextSet(other);
        const u32 wanted[] = {BASE + 1};
        seqOther = FcRequestFiles(wanted, 1, 0);
        EXPECT_EQ(u32(FILECLI_STATE_CONNECTED), FcGetRequestState(seqOther));
        if (seqOther != seqMine) {
            EXPECT_EQ(u32(FILECLI_STATE_COMPLETE), FcGetRequestState(seqMine));
        }
    }).join();
    if (seqOther != seqMine) {
        EXPECT_EQ(u32(FILECLI_STATE_COMPLETE), FcGetRequestState(seqOther));
    }
    Install({FILE + 0});
    EXPECT_EQ(u32(FILECLI_STATE_COMPLETE), FcGetRequestState(seqMine));
    EXPECT_EQ(u32(FILECLI_STATE_CONNECTED), FcGetRequestState(0));  // the other task
    PropContextDestroy(other);
    EXPECT_EQ(u32(FILECLI_STATE_COMPLETE), FcGetRequestState(0));
}

}  // namespace

// ---------------------------------------------------------------------------
// The local store, scripted.
// ---------------------------------------------------------------------------
void FcArchiveSetClientContext() {}
void FcArchiveInitialize(ExeFileArchive*, ExeFileArchive*, const FcArchiveHost&) {}
u32 FcArchiveGetStatus(FcDepWork**, u32, u32 fileId, u32, u32* deltaBaseId, u32* pending) {
    std::lock_guard<std::mutex> lock(s_script->lock);
    const StoreFile& f = s_script->files[fileId];
    *deltaBaseId = f.deltaBaseId;
    *pending = f.pending;
    return f.present;
}
void FcArchiveStoreReceived(u32 fileId, u32 deltaBaseId, u32, u32, u32, void* data) {
    MemFree(data);
    std::lock_guard<std::mutex> lock(s_script->lock);
    s_script->stored.emplace_back(fileId, deltaBaseId);
    s_script->files[fileId].pending = true;
}
u32 FcArchiveProcess(u32, bool) {
    return 0;
}
u32 FcArchivePoll() {
    return 0;
}
void FcArchiveSetWorkModes(u32, bool) {}
void FcArchiveOnDepTableChanged() {}
void FcArchiveResetPriorities() {
    ++s_script->resets;
}
void FcArchiveShutdown() {}

// ---------------------------------------------------------------------------
// The connection, recorded.
// ---------------------------------------------------------------------------
void FcSrvInitialize(u32) {}
void FcSrvShutdown() {}
u32 FcSrvGetState() {
    return s_script ? s_script->state : FILECLI_STATE_LOOKUP;
}
void FcSrvGetProgress(FcSrvProgress* progress) {
    *progress = {};
}
void FcSrvSetBusy(bool busy) {
    std::lock_guard<std::mutex> lock(s_script->lock);
    s_script->busy.push_back(busy);
}
void FcSrvSetWindowMode(u32) {}
void FcSrvSendRequests(u32 count, const FcSrvRequest* entries) {
    std::lock_guard<std::mutex> lock(s_script->lock);
    s_script->batches.emplace_back(entries, entries + count);
}
void FcSrvSendCancel() {
    ++s_script->cancels;
}
void FcSrvDropCurrent() {
    ++s_script->drops;
}
