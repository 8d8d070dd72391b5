// The local store over the real file layer, on an archive in the test's own
// folder: status questions and the way cleared for a delta base, received
// data decompressed, checked, expanded and installed, parking in stream 255
// and reading it back, refetches, priorities and the threshold, and finishing
// at shutdown. The test holds the busy flag as the client's poll does, so the
// store's timer stays out and each pass runs here.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Base/Compress/Compress.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/Exe/ExeFileTestUtil.h"
#include "Base/Rtl/RtlCrc.h"
#include "FcCli.h"
#include "FcDep.h"
#include "FcStoreInt.h"

namespace {

constexpr u32 T = FCARCHIVE_TEMP_ID;

struct HostCalls {
    std::vector<std::pair<u32, u32>> refetched;  // (file id, base id)
    std::vector<std::string> tables;             // bytes given to onDepTableReceived
    std::vector<u32> corruptResults;
    u32 tableResult = 0;
};
HostCalls s_calls;

// The expansion the store runs. The test's files are of no known kind, so
// the scripted expander takes that kind. An expansion given a state takes
// steps unfinished calls before it ends.
struct Expansion {
    u32 failed = 0;
    std::vector<u8> expanded;
    u32 steps = 0;
    std::vector<u32> fileIds;  // one per call
};
Expansion s_expansion;

u32 Expand(u32 fileId, u32, const void* data, TGrowArray<u8>* expanded, void** state) {
    static u32 s_stepsLeft;
    static u32 s_token;
    EXPECT_TRUE(data);
    s_expansion.fileIds.push_back(fileId);
    if (state) {
        if (!*state)
            s_stepsLeft = s_expansion.steps;
        if (s_stepsLeft) {
            --s_stepsLeft;
            *state = &s_token;
            return 1;
        }
        *state = nullptr;
    }
    if (s_expansion.failed)
        return 0;
    if (!s_expansion.expanded.empty())
        expanded->Append(s_expansion.expanded.data(), (u32)s_expansion.expanded.size());
    return 1;
}

// The queue class the test's files take.
void QueueAs(u32 queueClass) {
    FcRegisterExpander(FILECLI_KIND_NONE, {});
    FcRegisterExpander(FILECLI_KIND_NONE, {queueClass, Expand});
}

std::string Words(std::initializer_list<u32> words) {
    std::string bytes;
    for (u32 w : words)
        for (int i = 0; i < 4; ++i)
            bytes += (char)(w >> (8 * i));
    return bytes;
}

std::string Text(u32 bytes, const char* line = "every version of a file keeps its own id; ") {
    std::string out;
    while (out.size() < bytes)
        out += line;
    out.resize(bytes);
    return out;
}

u32 Crc(u32 fileId, const std::string& data) {
    const std::string id = Words({fileId});
    return CrcCompute(CrcCompute(0, data.data(), data.size()), id.data(), id.size());
}

// Data as a file server sends it: compressed (against old when given).
struct Sent {
    u32 crc;
    u32 outputBytes;
    std::string compressed;
};
Sent Compress(u32 fileId, const std::string& contents, const std::string* old = nullptr) {
    std::string out(contents.size(), '\0');
    u32 bytes = (u32)out.size();
    CmpCompress(contents.data(), (u32)contents.size(), out.data(), &bytes, old ? old->data() : nullptr,
                old ? (u32)old->size() : 0, 0);
    out.resize(bytes);
    return {Crc(fileId, contents), (u32)contents.size(), out};
}

void* Block(const std::string& bytes) {
    void* data = MEMALLOC((u32)bytes.size() ? (u32)bytes.size() : 1, 0);
    std::memcpy(data, bytes.data(), bytes.size());
    return data;
}

struct Status {
    u32 present;
    u32 deltaBaseId;
    u32 pending;
};

class FcStoreTest : public ExeFileTestDir {
protected:
    void SetUp() override {
        ExeFileTestDir::SetUp();
        s_calls = {};
        s_expansion = {};
        QueueAs(0);
        m_archive = OpenArchive("data.dat");
        ASSERT_TRUE(m_archive);
        Start();
    }
    void TearDown() override {
        if (m_started)
            Stop();
        FcDepFreeWork(m_depWork);
        FcDepClear();
        ExeFileArchiveRelease(m_archive);
        if (m_snapshot)
            ExeFileArchiveRelease(m_snapshot);
        EXPECT_TRUE(ExeFileTestWaitGone(Path("data.dat"), true));
        FcRegisterExpander(FILECLI_KIND_NONE, {});
        ExeFileTestDir::TearDown();
    }

    ExeFileArchive* OpenArchive(const char* name) {
        u32 error = 0;
        return ExeFileArchiveOpen(Path(name).c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE,
                                  ExeFileArchiveOpenParams{&error, nullptr});
    }
    // refetch: in place of the recording one.
    void Start(void (*refetch)(u32, u32) = nullptr) {
        FcArchiveHost host{};
        host.refetchFile = [](u32 fileId, u32 baseId) { s_calls.refetched.push_back({fileId, baseId}); };
        host.onDepTableReceived = [](u32, u32 bytes, const void* data) {
            s_calls.tables.push_back(std::string((const char*)data, bytes));
            return s_calls.tableResult;
        };
        host.fileCorrupt = [](u32, u32, u32 error) { s_calls.corruptResults.push_back(error); };
        if (refetch)
            host.refetchFile = refetch;
        // Taken before the timer's first run, which would otherwise race it.
        FcArchiveGetState().busy = true;
        FcArchiveInitialize(m_archive, m_snapshot, host);
        m_started = true;
    }
    void Stop() {
        FcArchiveShutdown();
        m_started = false;
    }

    Status Ask(u32 fileId, u32 baseId, u32 priority = 2) {
        Status s{};
        s.present = FcArchiveGetStatus(&m_depWork, priority, fileId, baseId, &s.deltaBaseId, &s.pending);
        return s;
    }
    void Receive(u32 fileId, u32 deltaBaseId, const Sent& sent) {
        FcArchiveStoreReceived(fileId, deltaBaseId, sent.crc, sent.outputBytes, (u32)sent.compressed.size(),
                               Block(sent.compressed));
    }
    // Passes on the background queue until one says nothing more can be
    // done now; passes that wait for a read are repeated.
    u32 Run(u32 queue = THREAD_BG) {
        u32 finished = 0;
        for (int i = 0; i < 10000; ++i) {
            const u32 result = FcArchiveProcess(queue, false);
            finished += (result & FCARCHIVE_PROCESS_FINISHED) != 0;
            if (!(result & FCARCHIVE_PROCESS_MORE))
                return finished;
            if (!(result & FCARCHIVE_PROCESS_FINISHED))
                ExeSleep(1);
        }
        ADD_FAILURE() << "the store never settled";
        return finished;
    }

    void Put(u32 fileId, const std::string& contents, u32 stream = 0, u32 flags = 0) {
        u32 opened = 0;
        ExeFileWrite(m_archive, fileId, stream, contents.data(), (u32)contents.size(), flags, &opened);
        ExeFileClose(m_archive, fileId, stream, &opened);
    }
    std::string Read(u32 fileId, u32 stream = 0, ExeFileArchive* archive = nullptr) {
        std::string out;
        return ExeFileTestRead(archive ? archive : m_archive, fileId, stream, &out) ? out : "<missing>";
    }
    std::pair<u32, u32> Range(u32 id) {
        u32 low = 0, high = 0;
        if (!ExeFileGetIdRange(m_archive, id, &low, &high))
            return {0, 0};
        return {low, high};
    }
    bool Parked(u32 fileId) { return ExeFileFind(m_archive, fileId, FCARCHIVE_STREAM_PARKED); }
    // Version fileId of baseId installed as the store does it.
    void Install(u32 fileId, u32 baseId, const std::string& contents) {
        Put(fileId, contents);
        if (baseId != fileId) {
            ASSERT_TRUE(ExeFileLink(m_archive, baseId, fileId));
        }
    }
    // Files put in place by the test are read back from disk as in a later
    // run: a stream still being written is lost to a read under a name it
    // was not written under.
    void Reopen() {
        Stop();
        ExeFileArchiveRelease(m_archive);
        ASSERT_TRUE(ExeFileTestWaitGone(Path("data.dat"), true));
        m_archive = OpenArchive("data.dat");
        ASSERT_TRUE(m_archive);
        Start();
    }
    std::vector<u32> Installs() const { return s_expansion.fileIds; }

public:
    ExeFileArchive* m_archive = nullptr;
    ExeFileArchive* m_snapshot = nullptr;
    FcDepWork* m_depWork = nullptr;
    bool m_started = false;
};

// ---------------------------------------------------------------------------
// Installing
// ---------------------------------------------------------------------------
TEST_F(FcStoreTest, ReceivedVersionsAreInstalledUnderTheirIdsAndLinkedFromTheBase) {
    struct Case {
        const char* name;
        u32 fileId, baseId;
        std::string contents;
        std::string expanded;  // what the expander makes of it ("": stored as it came)
    };
    const Case cases[] = {
        {"compressible", 0x3001, 0x3000, Text(5000), ""},
        {"incompressible, sent stored", 0x4001, 0x4000, ExeFileTestRandom(3000, 7), ""},
        {"base id names itself", 0x5000, 0x5000, Text(200), ""},
        {"expanded on the way in", 0x6001, 0x6000, Text(700), Text(1500, "ready form ")},
        {"one byte", 0x7001, 0x7000, "x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_expansion.expanded.assign(c.expanded.begin(), c.expanded.end());
        const Status asked = Ask(c.fileId, c.baseId);
        EXPECT_EQ(0u, asked.present);
        EXPECT_EQ(0u, asked.deltaBaseId);
        EXPECT_EQ(0u, asked.pending);
        Receive(c.fileId, 0, Compress(c.fileId, c.contents));
        EXPECT_EQ(1u, Run());
        EXPECT_EQ(c.expanded.empty() ? c.contents : c.expanded, Read(c.fileId));
        EXPECT_EQ(std::make_pair(c.baseId, c.fileId), Range(c.baseId));
        EXPECT_FALSE(Parked(c.fileId));
        EXPECT_EQ(1u, Ask(c.fileId, c.baseId).present);
    }
    EXPECT_TRUE(s_calls.refetched.empty());
    EXPECT_TRUE(FcArchiveGetState().pending.empty());
}

TEST_F(FcStoreTest, DeltaAgainstTheOldVersionHeldUnderItsTemporaryNames) {
    const std::string oldContents = Text(6000) + "old tail";
    const std::string newContents = Text(6000) + "the new version's tail";
    Install(0x2005, 0x2000, oldContents);
    Reopen();

    const Status asked = Ask(0x2009, 0x2000);
    EXPECT_EQ(0u, asked.present);
    EXPECT_EQ(0x2005u, asked.deltaBaseId);
    // The base names nothing until the new version is in.
    EXPECT_EQ(std::make_pair(0u, 0u), Range(0x2000));
    EXPECT_EQ(std::make_pair(0x2000u | T, 0x2005u | T), Range(0x2000 | T));
    EXPECT_EQ(oldContents, Read(0x2005 | T));

    const Sent delta = Compress(0x2009, newContents, &oldContents);
    EXPECT_LT(delta.compressed.size(), Compress(0x2009, newContents).compressed.size());
    Receive(0x2009, 0x2005, delta);
    EXPECT_EQ(1u, Run());
    EXPECT_EQ(newContents, Read(0x2009));
    EXPECT_EQ(std::make_pair(0x2000u, 0x2009u), Range(0x2000));
    for (u32 gone : {0x2005u, 0x2005u | T, 0x2000u | T})
        EXPECT_EQ(std::make_pair(0u, 0u), Range(gone)) << std::hex << gone;
    EXPECT_TRUE(s_calls.refetched.empty());
}

TEST_F(FcStoreTest, StatusClearsTheWayFromWhatTheArchiveHoldsOfTheBase) {
    struct Case {
        const char* name;
        std::vector<std::pair<u32, u32>> installed;  // (file id, base id) with stream 0
        std::vector<std::pair<u32, u32>> links;      // extra names: (link, existing)
        u32 deltaBaseId;
        std::vector<u32> namesLeft;  // names that still exist afterwards
        std::vector<u32> namesGone;
        bool parkedWanted = false;  // the wanted version has parked data
    };
    const Case cases[] = {
        {"nothing held", {}, {}, 0, {}, {0x2000}},
        {"older version", {{0x2004, 0x2000}}, {}, 0x2004, {0x2000 | T, 0x2004 | T}, {0x2000, 0x2004}},
        {"moved aside by an earlier run", {{0x2004 | T, 0x2000 | T}}, {}, 0x2004, {0x2004 | T}, {0x2000}},
        {"newer version is dropped", {{0x2009, 0x2000}}, {}, 0x2000, {0x2000 | T}, {0x2009}},
        {"a lower id in the group is dropped", {{0x2004, 0x1F00}}, {{0x2000, 0x2004}}, 0x2004, {0x2004 | T},
         {0x1F00, 0x2000}},
        {"parked version of the wanted id stays", {}, {{0x2000, 0x2006}}, 0, {0x2006}, {0x2000, 0x2000 | T}, true},
    };
    const std::string contents = Text(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [fileId, baseId] : c.installed)
            Install(fileId, baseId, contents);
        if (c.parkedWanted)
            Put(0x2006, contents, FCARCHIVE_STREAM_PARKED, FILE_WRITE_UNCOMPRESSED);
        for (const auto& [link, existing] : c.links)
            ASSERT_TRUE(ExeFileLink(m_archive, link, existing));
        const Status asked = Ask(0x2006, 0x2000);
        EXPECT_EQ(0u, asked.present);
        EXPECT_EQ(c.deltaBaseId, asked.deltaBaseId);
        EXPECT_EQ(c.parkedWanted ? 1u : 0u, asked.pending);
        for (u32 id : c.namesLeft)
            EXPECT_NE(0u, Range(id).first) << std::hex << id;
        for (u32 id : c.namesGone)
            EXPECT_EQ(0u, Range(id).first) << std::hex << id;
        // Start the next case from an empty archive and no record.
        Stop();
        for (u32 id : {0x1F00u, 0x2000u, 0x2004u, 0x2006u, 0x2009u})
            for (u32 name : {id, id | T})
                ExeFileDelete(m_archive, name);
        Start();
    }
}

TEST_F(FcStoreTest, SnapshotArchiveAnswersPresentWithoutTouchingTheDataArchive) {
    Stop();
    m_snapshot = OpenArchive("snapshot.dat");
    ASSERT_TRUE(m_snapshot);
    u32 opened = 0;
    ExeFileWrite(m_snapshot, 0x2007, 0, "snap", 4, 0, &opened);
    ExeFileClose(m_snapshot, 0x2007, 0, &opened);
    ASSERT_TRUE(ExeFileLink(m_snapshot, 0x2000, 0x2007));
    Install(0x2003, 0x2000, Text(50));
    Start();

    EXPECT_EQ(1u, Ask(0x2007, 0x2000).present);
    EXPECT_EQ(std::make_pair(0x2000u, 0x2003u), Range(0x2000));
    EXPECT_TRUE(FcArchiveGetState().pending.empty());
    // Another version than the snapshot's is cleared for as usual.
    EXPECT_EQ(0x2003u, Ask(0x2008, 0x2000).deltaBaseId);
    Stop();
    ExeFileArchiveRelease(m_snapshot);
    m_snapshot = nullptr;
    EXPECT_TRUE(ExeFileTestWaitGone(Path("snapshot.dat"), true));
    Start();
}

// ---------------------------------------------------------------------------
// Failed checks: nothing is installed and the file is fetched again
// ---------------------------------------------------------------------------
TEST_F(FcStoreTest, DataThatFailsItsChecksIsFetchedAgainAndNothingIsInstalled) {
    const std::string oldContents = Text(4000) + "old";
    const std::string contents = Text(4000) + "new";
    struct Case {
        const char* name;
        bool withDeltaBase;
        void (*spoil)(Sent& sent, FcStoreTest& test);
    };
    const Case cases[] = {
        {"checksum over another id", false, [](Sent& s, FcStoreTest&) { s.crc = Crc(0x2002, Text(4000) + "new"); }},
        {"corrupt compressed bytes", false, [](Sent& s, FcStoreTest&) { s.compressed.resize(s.compressed.size() / 2); }},
        {"expander fails", false, [](Sent&, FcStoreTest&) { s_expansion.failed = 1; }},
        {"delta base gone", true, [](Sent&, FcStoreTest& t) { ExeFileDelete(t.m_archive, 0x2005 | T); }},
        {"delta made against another old copy", true,
         [](Sent& s, FcStoreTest&) {
             const std::string other = Text(4000, "another old copy of the file ");
             s = Compress(0x2009, Text(4000) + "new", &other);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_calls = {};
        s_expansion = {};
        if (c.withDeltaBase) {
            Install(0x2005, 0x2000, oldContents);
            Reopen();
        }
        const Status asked = Ask(0x2009, 0x2000);
        Sent sent = Compress(0x2009, contents, asked.deltaBaseId ? &oldContents : nullptr);
        c.spoil(sent, *this);
        Receive(0x2009, asked.deltaBaseId, sent);
        EXPECT_EQ(0u, Run());
        EXPECT_EQ((std::vector<std::pair<u32, u32>>{{0x2009, 0x2000}}), s_calls.refetched);
        EXPECT_EQ("<missing>", Read(0x2009));
        EXPECT_EQ(0u, Range(0x2000).first);
        EXPECT_FALSE(Parked(0x2009));
        // The record waits for the whole file, which installs.
        const Status again = Ask(0x2009, 0x2000);
        EXPECT_EQ(0u, again.deltaBaseId);
        EXPECT_EQ(0u, again.pending);
        s_expansion.failed = 0;
        Receive(0x2009, 0, Compress(0x2009, contents));
        EXPECT_EQ(1u, Run());
        EXPECT_EQ(contents, Read(0x2009));
        EXPECT_EQ(std::make_pair(0x2000u, 0x2009u), Range(0x2000));
        EXPECT_EQ(0u, Range(0x2005 | T).first);
        for (u32 id : {0x2000u, 0x2005u, 0x2009u})
            ExeFileDelete(m_archive, id);
    }
}

// The file client sends the refetch at once, so the whole file can come back
// while the pass that asked for it still runs.
TEST_F(FcStoreTest, WholeFileArrivingDuringTheRefetchCallIsTaken) {
    Stop();
    Start([](u32 fileId, u32 baseId) {
        s_calls.refetched.push_back({fileId, baseId});
        const Sent whole = Compress(fileId, Text(2000));
        FcArchiveStoreReceived(fileId, 0, whole.crc, whole.outputBytes, (u32)whole.compressed.size(),
                               Block(whole.compressed));
    });
    Ask(0x2009, 0x2000);
    Sent bad = Compress(0x2009, Text(2000));
    bad.crc ^= 1;
    Receive(0x2009, 0, bad);
    EXPECT_EQ(0u, Run());
    // The arrival woke the timer, whose pass this is.
    EXPECT_EQ(1u, Run());
    EXPECT_EQ(1u, s_calls.refetched.size());
    EXPECT_EQ(Text(2000), Read(0x2009));
}

TEST_F(FcStoreTest, DataForNoRecordOrASecondCopyIsDropped) {
    Receive(0x2009, 0, Compress(0x2009, Text(100)));
    Ask(0x2009, 0x2000, 0);
    FcArchiveSetWorkModes(1, false);
    Receive(0x2009, 0, Compress(0x2009, Text(100)));
    ASSERT_TRUE(Parked(0x2009));
    const std::string parked = Read(0x2009, FCARCHIVE_STREAM_PARKED);
    Receive(0x2009, 0, Compress(0x2009, Text(300, "other")));
    EXPECT_EQ(parked, Read(0x2009, FCARCHIVE_STREAM_PARKED));
    FcArchiveSetWorkModes(0, false);
    EXPECT_EQ(1u, Run());
    EXPECT_EQ(Text(100), Read(0x2009));
}

// ---------------------------------------------------------------------------
// Parking
// ---------------------------------------------------------------------------
TEST_F(FcStoreTest, DataBelowTheThresholdIsParkedAtOnceAndInstalledOnceItDrops) {
    const std::string contents = Text(1001);
    FcArchiveSetWorkModes(2, false);
    Ask(0x2001, 0x2000, 1);
    const Sent sent = Compress(0x2001, contents);
    Receive(0x2001, 0, sent);

    // The data as received, zeros to a multiple of 4, crc and both sizes.
    const u32 padded = ((u32)sent.compressed.size() + 3) & ~3u;
    const std::string expected = sent.compressed + std::string(padded - sent.compressed.size(), '\0') +
                                 Words({sent.crc, sent.outputBytes, (u32)sent.compressed.size()});
    EXPECT_EQ(expected, Read(0x2001, FCARCHIVE_STREAM_PARKED));
    EXPECT_EQ(0u, Run());
    EXPECT_TRUE(Installs().empty());
    EXPECT_EQ(1u, Ask(0x2001, 0x2000, 1).pending);

    FcArchiveSetWorkModes(0, false);
    EXPECT_EQ(1u, Run());
    EXPECT_EQ(contents, Read(0x2001));
    EXPECT_FALSE(Parked(0x2001));
    EXPECT_EQ(std::make_pair(0x2000u, 0x2001u), Range(0x2000));
}

TEST_F(FcStoreTest, ShutdownParksPendingDataAndTheNextRunInstallsIt) {
    const std::string oldContents = Text(3000) + "old";
    const std::string a = Text(3000) + "new", b = Text(2000, "second file ");
    Install(0x2005, 0x2000, oldContents);
    Reopen();
    Ask(0x2009, 0x2000);
    Ask(0x3001, 0x3000);
    Ask(0x4001, 0x4000);  // no data arrives for it
    Receive(0x2009, 0x2005, Compress(0x2009, a, &oldContents));
    Receive(0x3001, 0, Compress(0x3001, b));
    // A delta is parked undecoded, with its base kept for the next run.
    Stop();
    EXPECT_TRUE(FcArchiveGetState().pending.empty());
    EXPECT_TRUE(Parked(0x2009));
    EXPECT_TRUE(Parked(0x3001));
    EXPECT_FALSE(Parked(0x4001));
    EXPECT_TRUE(Installs().empty());
    Start();
    Reopen();
    const Status delta = Ask(0x2009, 0x2000);
    EXPECT_EQ(0x2005u, delta.deltaBaseId);
    EXPECT_EQ(1u, delta.pending);
    EXPECT_EQ(1u, Ask(0x3001, 0x3000).pending);
    EXPECT_EQ(0u, Ask(0x4001, 0x4000).pending);
    EXPECT_EQ(2u, Run());
    EXPECT_EQ(a, Read(0x2009));
    EXPECT_EQ(b, Read(0x3001));
    EXPECT_EQ(std::make_pair(0x2000u, 0x2009u), Range(0x2000));
    EXPECT_EQ(0u, Range(0x2005 | T).first);
    EXPECT_FALSE(Parked(0x2009));
    EXPECT_TRUE(s_calls.refetched.empty());
}

TEST_F(FcStoreTest, UnusableParkedDataIsDeletedAndFetchedAgain) {
    struct Case {
        const char* name;
        std::string stream;
    };
    const std::string data = Text(40);
    const Case cases[] = {
        {"empty", ""},
        {"tail only", Words({Crc(0x2001, data), 40, 0})},
        {"shorter than a tail", "abcde"},
        {"length longer than the data", data + Words({Crc(0x2001, data), 41, 0})},
        {"compressed length longer than the data", data + Words({Crc(0x2001, data), 40, 41})},
        {"both lengths 0", data + Words({Crc(0x2001, data), 0, 0})},
        {"too large to decode", data + Words({0, FILE_MAX_STREAM_BYTES + 1, 40})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_calls = {};
        Put(0x2001, c.stream, FCARCHIVE_STREAM_PARKED, FILE_WRITE_UNCOMPRESSED);
        EXPECT_EQ(1u, Ask(0x2001, 0x2000).pending);
        EXPECT_EQ(0u, Run());
        EXPECT_EQ((std::vector<std::pair<u32, u32>>{{0x2001, 0x2000}}), s_calls.refetched);
        EXPECT_FALSE(Parked(0x2001));
        EXPECT_EQ(0u, Ask(0x2001, 0x2000).pending);
        // Start the next case without the record.
        Stop();
        Start();
    }
    // The same stream with a sound tail installs.
    Put(0x2001, data + Words({Crc(0x2001, data), 40, 0}), FCARCHIVE_STREAM_PARKED, FILE_WRITE_UNCOMPRESSED);
    Ask(0x2001, 0x2000);
    EXPECT_EQ(1u, Run());
    EXPECT_EQ(data, Read(0x2001));
}

// ---------------------------------------------------------------------------
// Expansion classes
// ---------------------------------------------------------------------------
TEST_F(FcStoreTest, MapWithoutAClientContextIsParkedAndItsRecordFinished) {
    QueueAs(FCARCHIVE_CLASS_CLIENT | FCARCHIVE_CLASS_LIMITED);
    Ask(0x2001, 0x2000);
    Receive(0x2001, 0, Compress(0x2001, Text(900)));
    EXPECT_EQ(1u, Run());
    EXPECT_TRUE(Installs().empty());
    EXPECT_TRUE(Parked(0x2001));
    EXPECT_TRUE(FcArchiveGetState().pending.empty());
    // Parked decompressed, it comes back pending and parked again.
    EXPECT_EQ(1u, Ask(0x2001, 0x2000).pending);
    EXPECT_EQ(1u, Run());
    EXPECT_EQ(Text(900), Read(0x2001, FCARCHIVE_STREAM_PARKED).substr(0, 900));
    EXPECT_TRUE(s_calls.refetched.empty());
}

TEST_F(FcStoreTest, LimitedFilesWaitWhileTheExpansionLimitIsOn) {
    QueueAs(FCARCHIVE_CLASS_LIMITED);
    FcArchiveSetWorkModes(0, true);
    Ask(0x2001, 0x2000);
    Receive(0x2001, 0, Compress(0x2001, Text(900)));
    EXPECT_EQ(0u, Run());
    EXPECT_EQ(0u, Run());
    EXPECT_TRUE(Installs().empty());
    FcArchiveSetWorkModes(0, false);
    EXPECT_EQ(1u, Run());
    EXPECT_EQ(Text(900), Read(0x2001));
}

TEST_F(FcStoreTest, ExpansionInStepsGoesOnAcrossPassesAndFinishesAtShutdown) {
    s_expansion.steps = 3;
    s_expansion.expanded = {'r', 'e', 'a', 'd', 'y'};
    // Steps are offered while the expansion limit is on.
    FcArchiveSetWorkModes(0, true);
    Ask(0x2001, 0x2000);
    Ask(0x3001, 0x3000);
    Receive(0x2001, 0, Compress(0x2001, Text(900)));
    Receive(0x3001, 0, Compress(0x3001, Text(500)));
    EXPECT_EQ(FCARCHIVE_PROCESS_MORE, FcArchiveProcess(THREAD_BG, false));
    EXPECT_EQ(FCARCHIVE_PROCESS_MORE, FcArchiveProcess(THREAD_BG, false));
    EXPECT_EQ((std::vector<u32>{0x2001, 0x2001}), Installs());
    Stop();
    // The one under way completes; the other is parked.
    EXPECT_EQ("ready", Read(0x2001));
    EXPECT_EQ(std::make_pair(0x2000u, 0x2001u), Range(0x2000));
    EXPECT_EQ("<missing>", Read(0x3001));
    EXPECT_TRUE(Parked(0x3001));
    Start();
}

// ---------------------------------------------------------------------------
// Priorities
// ---------------------------------------------------------------------------
TEST_F(FcStoreTest, QueueRunsByPriorityThenArrivalAndStopsAtTheThreshold) {
    const std::pair<u32, u32> asked[] = {{0x2001, 0}, {0x3001, 1}, {0x4001, 2}, {0x5001, 1}, {0x6001, 0}};
    for (const auto& [fileId, priority] : asked) {
        Ask(fileId, fileId - 1, priority);
        Receive(fileId, 0, Compress(fileId, Text(100)));
    }
    FcArchiveSetWorkModes(1, false);
    EXPECT_EQ(3u, Run());
    EXPECT_EQ((std::vector<u32>{0x4001, 0x3001, 0x5001}), Installs());
    // Asked again at a higher priority, a file moves up.
    Ask(0x6001, 0x6000, 2);
    EXPECT_EQ(1u, Run());
    FcArchiveSetWorkModes(0, false);
    EXPECT_EQ(1u, Run());
    EXPECT_EQ((std::vector<u32>{0x4001, 0x3001, 0x5001, 0x6001, 0x2001}), Installs());
}

TEST_F(FcStoreTest, ResetPrioritiesLowersEveryRecordKeepingItsOrder) {
    const std::pair<u32, u32> asked[] = {{0x2001, 0}, {0x3001, 2}, {0x4001, 1}, {0x5001, 2}};
    for (const auto& [fileId, priority] : asked) {
        Ask(fileId, fileId - 1, priority);
        Receive(fileId, 0, Compress(fileId, Text(100)));
    }
    FcArchiveResetPriorities();
    FcArchiveSetWorkModes(1, false);
    EXPECT_EQ(0u, Run());
    FcArchiveSetWorkModes(0, false);
    EXPECT_EQ(4u, Run());
    EXPECT_EQ((std::vector<u32>{0x3001, 0x5001, 0x4001, 0x2001}), Installs());
}

TEST_F(FcStoreTest, RaisingAFileRaisesTheFilesItDependsOn) {
    // 0x2000 needs 0x3000, which needs 0x4000.
    const std::string table = Words({0, 0x2001, 0x2000, 0x3000, 0, 0x3001, 0x3000, 0x4000, 0, 0x4001, 0x4000, 0});
    ASSERT_EQ(FCDEP_OK, FcDepLoad((u32)table.size(), table.data()));
    for (u32 fileId : {0x2001u, 0x3001u, 0x4001u, 0x5001u}) {
        Ask(fileId, fileId - 1, 0);
        Receive(fileId, 0, Compress(fileId, Text(100)));
    }
    Ask(0x2001, 0x2000, 2);
    FcArchiveSetWorkModes(2, false);
    EXPECT_EQ(3u, Run());
    EXPECT_EQ((std::vector<u32>{0x4001, 0x3001, 0x2001}), Installs());
}

// ---------------------------------------------------------------------------
// Dependency tables
// ---------------------------------------------------------------------------
TEST_F(FcStoreTest, TableDeltaDropsEveryFileWhoseBaseLeftTheTable) {
    const std::string oldTable = Words({0, 0x2001, 0x2000, 0, 0x3001, 0x3000, 0, 0x4001, 0x4000, 0x3000, 0});
    const std::string newTable = Words({0, 0x2001, 0x2000, 0, 0x5001, 0x5000, 0});
    Install(0x9001, FILECLI_BASE_DEPEND_TABLE, oldTable);
    Install(0x2001, 0x2000, "kept");
    Install(0x3001, 0x3000, "left the table");
    Put(0x4001 | T, "moved aside, left the table");
    ASSERT_TRUE(ExeFileLink(m_archive, 0x4000 | T, 0x4001 | T));
    Reopen();

    const Status asked = Ask(0x9002, FILECLI_BASE_DEPEND_TABLE);
    ASSERT_EQ(0x9001u, asked.deltaBaseId);
    s_calls.tableResult = 0;
    Receive(0x9002, 0x9001, Compress(0x9002, newTable, &oldTable));
    EXPECT_EQ(1u, Run());

    EXPECT_EQ(std::vector<std::string>{newTable}, s_calls.tables);
    EXPECT_EQ(std::vector<u32>{0}, s_calls.corruptResults);
    EXPECT_EQ(std::make_pair((u32)FILECLI_BASE_DEPEND_TABLE, 0x9002u), Range(FILECLI_BASE_DEPEND_TABLE));
    EXPECT_EQ("kept", Read(0x2001));
    for (u32 gone : {0x3000u, 0x3001u, 0x4000u | T, 0x4001u | T})
        EXPECT_EQ(0u, Range(gone).first) << std::hex << gone;
}

TEST_F(FcStoreTest, TableResultGoesToTheCorruptCheckAndAnExpandedTableIsRefused) {
    const std::string table = Words({0, 0x2001, 0x2000, 0});
    s_calls.tableResult = FCDEP_ERR_CYCLE;
    Ask(0x9001, FILECLI_BASE_DEPEND_TABLE);
    Receive(0x9001, 0, Compress(0x9001, table));
    EXPECT_EQ(1u, Run());
    EXPECT_EQ(std::vector<u32>{FCDEP_ERR_CYCLE}, s_calls.corruptResults);

    // A table never has a ready form: one that the expander changed is bad.
    s_expansion.expanded = {1, 2, 3, 4};
    Ask(0x9002, FCARCHIVE_BASE_DEP_TABLE_OLD);
    Receive(0x9002, 0, Compress(0x9002, table));
    EXPECT_EQ(0u, Run());
    EXPECT_EQ((std::vector<std::pair<u32, u32>>{{0x9002, FCARCHIVE_BASE_DEP_TABLE_OLD}}), s_calls.refetched);
    EXPECT_EQ(1u, s_calls.tables.size());
}

TEST_F(FcStoreTest, NewTableMovesAsideFilesWhoseVersionItNoLongerNames) {
    const std::string table = Words({0, 0x2002, 0x2000, 0, 0x3001, 0x3000, 0, 0x1802, 0x1800, 0});
    ASSERT_EQ(FCDEP_OK, FcDepLoad((u32)table.size(), table.data()));
    Install(0x2001, 0x2000, "outdated");
    Install(0x3001, 0x3000, "current");
    Install(0x1801, 0x1800, "exempt");
    Install(0x4001, 0x4000, "not in the table");
    Reopen();
    FcArchiveOnDepTableChanged();
    EXPECT_EQ(0u, Range(0x2000).first);
    EXPECT_EQ(std::make_pair(0x2000u | T, 0x2001u | T), Range(0x2000 | T));
    EXPECT_EQ("outdated", Read(0x2001 | T));
    EXPECT_EQ(std::make_pair(0x3000u, 0x3001u), Range(0x3000));
    EXPECT_EQ(std::make_pair(0x1800u, 0x1801u), Range(0x1800));
    EXPECT_EQ(std::make_pair(0x4000u, 0x4001u), Range(0x4000));
    // The next question for the table's version finds the delta base.
    EXPECT_EQ(0x2001u, Ask(0x2002, 0x2000).deltaBaseId);
}

// ---------------------------------------------------------------------------
// The timer
// ---------------------------------------------------------------------------
TEST_F(FcStoreTest, TimerWorksTheBackgroundQueueOnceWoken) {
    Ask(0x2001, 0x2000);
    Receive(0x2001, 0, Compress(0x2001, Text(100)));
    FcArchiveGetState().busy = false;
    FcArchiveSetWorkModes(0, false);
    bool installed = false;
    for (int i = 0; i < 5000 && !installed; ++i) {
        {
            std::lock_guard lock(FcArchiveGetState().lock);
            installed = FcArchiveGetState().pending.empty();
        }
        if (!installed)
            ExeSleep(1);
    }
    EXPECT_TRUE(installed);
    EXPECT_EQ(Text(100), Read(0x2001));
}

// Files the timer installs together are committed together, without a later
// change or a shutdown to push the commit: a copy of the file as it stands,
// which is what a kill leaves behind, comes to hold all of them.
TEST_F(FcStoreTest, TimerCommitsTheFilesItInstalledWithoutBeingAskedAgain) {
    const std::vector<u32> ids = {0x2001, 0x3001, 0x4001};
    for (u32 id : ids) {
        Ask(id, id - 1);
        Receive(id, 0, Compress(id, Text(500 + id % 7, "gathered ")));
    }
    FcArchiveGetState().busy = false;
    FcArchiveSetWorkModes(0, false);
    bool kept = false;
    for (int i = 0; i < 5000 && !kept; ++i) {
        ExeFileTestDir::Put("copy.dat", Get("data.dat"));
        ExeFileArchive* copy = OpenArchive("copy.dat");
        ASSERT_TRUE(copy);
        kept = true;
        for (u32 id : ids) {
            std::string out;
            u32 low = 0, high = 0;
            kept = kept && ExeFileTestRead(copy, id, 0, &out) && out == Text(500 + id % 7, "gathered ") &&
                   ExeFileGetIdRange(copy, id - 1, &low, &high) && high == id;
        }
        ExeFileArchiveRelease(copy);
        ASSERT_TRUE(ExeFileTestWaitGone(Path("copy.dat"), true));
        if (!kept)
            ExeSleep(1);
    }
    EXPECT_TRUE(kept);
}

}  // namespace
