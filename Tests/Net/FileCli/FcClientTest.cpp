// The whole file client against two loopback file servers over real sockets:
// the data set's 50 files, compressed, stored and delta-coded against the
// older generation in the archive, arrive and verify in a real archive; the
// first server closes in the middle of a large file and the client finishes
// from the other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Base/Os/OsAddr.h"
#include "Base/Os/OsExe.h"
#include "Base/Rtl/Archive.h"
#include "Base/Rtl/Exe/ExeFileTestUtil.h"
#include "Engine/Event/Event.h"
#include "Engine/Event/EvtScenario.h"
#include "Net/FileCli/FileCli.h"
#include "Ov/Const/Const.h"
#include "Tools/DataSet/DataSet.h"

namespace {

constexpr u32 SECOND_LOOPBACK = 0x7F000002;
// The runs check that every file arrives whole, not how fast: the whole
// manifest takes a minute and more under the sanitizers on a machine busy
// with other tests.
constexpr int DEADLINE_MS = 180000;

struct Run {
    DataSet set;
    ExeFileArchive* archive = nullptr;
    std::vector<u32> baseIds;
    u32 requestFlags = 0;
    u32 sequence = 0;
    u32 startMs = 0;
};
Run* s_run;

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// A folder of the run's own under the test root.
std::string MakeRunDir(const char* name) {
    const char* root = std::getenv("OV_TEST_ROOT");
    std::string dir = std::string(root ? root : "/tmp") + "/" + name + "XXXXXX";
    CHECK(mkdtemp(dir.data()));
    return dir;
}

// The run's archive, a new one in its folder; the scenario ends without one.
ExeFileArchive* OpenRunArchive(const std::string& dir) {
    u32 openError = 0;
    ExeFileArchive* archive = ExeFileArchiveOpen(Wide(dir + "/data.dat").c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE,
                                                 ExeFileArchiveOpenParams{&openError, nullptr});
    CHECK(archive);
    if (!archive)
        ScenarioFinish();
    return archive;
}

void Put(ExeFileArchive* archive, u32 fileId, u32 baseId, const std::vector<u8>& contents) {
    u32 opened = 0;
    ExeFileWrite(archive, fileId, 0, contents.data(), (u32)contents.size(), 0, &opened);
    ExeFileClose(archive, fileId, 0, &opened);
    if (baseId != fileId)
        CHECK(ExeFileLink(archive, baseId, fileId));
}

std::vector<u8> Get(ExeFileArchive* archive, u32 id) {
    std::string out;
    ExeFileTestRead(archive, id, 0, &out);
    return std::vector<u8>(out.begin(), out.end());
}

// The older generation, installed as the local store installs: the version
// under its file id, the base id linked to it.
void InstallOlder(Run& run) {
    for (const auto* list : {&run.set.entries, &run.set.left})
        for (const DataSetEntry& e : *list)
            if (e.oldFileId)
                Put(run.archive, e.oldFileId, e.baseId, e.oldContents);
    Put(run.archive, run.set.oldDepTableId, FILECLI_BASE_DEPEND_TABLE, DataSetTable(run.set, true));
}

void OnCheck(const EventInfo*, const void*) {
    if (FcGetRequestState(s_run->sequence) == FILECLI_STATE_COMPLETE) {
        EventQuit();
        return;
    }
    if (ExeTimeGetMs() - s_run->startMs > (u32)DEADLINE_MS) {
        std::fprintf(stderr, "the request did not complete\n");
        g_scenarioFailed = true;
        EventQuit();
        return;
    }
    EventSetTimer(0.05f, OnCheck, 0);
}

void OnCreate(const EventInfo*, const void*) {
    FcExpandStaticInit();
    FcInitialize(s_run->archive, nullptr, 0);
    s_run->startMs = ExeTimeGetMs();
    s_run->sequence = FcRequestFiles(s_run->baseIds.data(), (u32)s_run->baseIds.size(), s_run->requestFlags);
    EventSetTimer(0.05f, OnCheck, 0);
}

void RunEndToEnd() {
    const std::string dir = MakeRunDir("FcClient");
    Run run;
    s_run = &run;
    run.set = DataSetBuild({});
    std::string error;
    DataSet served;
    CHECK(DataSetWrite(run.set, dir + "/set", &error));
    CHECK(DataSetRead(dir + "/set", &served, &error));

    // The fault plays in the largest file fetched whole, on whichever
    // server the client chose.
    const FileServerFile* large = nullptr;
    for (const DataSetEntry& e : run.set.entries) {
        run.baseIds.push_back(e.baseId);
        if (e.fileId == e.oldFileId)
            continue;
        for (const FileServerFile& f : served.files)
            if (f.fileId == e.fileId && !f.deltaBaseId && (!large || f.data.size() > large->data.size()))
                large = &f;
    }
    std::atomic<bool> faultPlayed{false};
    FileServerScript script = DataSetScript(served);
    CHECK(large && large->data.size() > 4 * script.chunkBytes);
    script.fault = FileServerFault::CLOSE_MID_FILE;
    script.faultFile = large->fileId;
    script.faultShared = &faultPlayed;
    FileServerPeer first(script);
    FileServerPeer second(script, first.Port(), SECOND_LOOPBACK);
    CHECK(first.Port() && second.Port());
    const std::string hosts = dir + "/hosts";
    std::ofstream(hosts) << "127.0.0.1 files.test\n127.0.0.2 files.test\n";
    AddrLookupTestSetHostsFile(Wide(hosts).c_str());
    FcSetFileServer(Wide("files.test:" + std::to_string(first.Port())).c_str());

    run.archive = OpenRunArchive(dir);
    InstallOlder(run);

    CHECK(EventContextCreate(OnCreate, 0, nullptr, nullptr));
    ExeRun();
    FcShutdown();

    CHECK(faultPlayed);
    const FileServerSeen a = first.Seen(), b = second.Seen();
    CHECK(!a.filesSent.empty() && !b.filesSent.empty());
    u32 deltas = 0;
    for (const auto* seen : {&a, &b})
        for (const auto& request : seen->requests)
            deltas += request.second != 0;
    CHECK(deltas >= 10);
    for (const DataSetEntry& e : run.set.entries) {
        if (Get(run.archive, e.baseId) != e.contents) {
            std::fprintf(stderr, "base %#x: wrong contents\n", e.baseId);
            g_scenarioFailed = true;
        }
    }
    CHECK(Get(run.archive, FILECLI_BASE_DEPEND_TABLE) == DataSetTable(run.set, false));
    for (const DataSetEntry& e : run.set.left)
        CHECK(Get(run.archive, e.baseId).empty());
    FcProgress progress{};
    CHECK(FcGetProgress(&progress) != FILECLI_STATE_COMPLETE || progress.totalFileCount > 0);
    ExeFileArchiveRelease(run.archive);
}

}  // namespace

TEST(FcClient, DataSetArrivesAcrossAServerSwitchInMidFile) {
    EXPECT_SCENARIO_CHILD(240, RunEndToEnd());
}

namespace {

// The local demo's case: a fresh archive fetches the whole base manifest
// (thousands of small files, many batches) from a data set that serves a
// file for each of its base ids.
void RunManifest() {
    const std::string dir = MakeRunDir("FcManifest");
    Run run;
    s_run = &run;
    u32 count = 0;
    const u32* ids = ConstManifestGet(CONST_MANIFEST_BASE, &count);
    DataSetOptions options;
    options.extraBaseIds.assign(ids, ids + count);
    run.set = DataSetBuild(options);
    run.baseIds.assign(ids, ids + count);
    run.requestFlags = 2;
    FileServerPeer server(DataSetScript(run.set));
    CHECK(server.Port());
    FcSetFileServer(server.Address().c_str());
    run.archive = OpenRunArchive(dir);
    CHECK(EventContextCreate(OnCreate, 0, nullptr, nullptr));
    ExeRun();
    FcShutdown();
    const std::set<u32> wanted(ids, ids + count);
    u32 checked = 0;
    for (const DataSetEntry& e : run.set.entries) {
        if (!wanted.count(e.baseId))
            continue;
        ++checked;
        if (Get(run.archive, e.baseId) != e.contents) {
            std::fprintf(stderr, "base %#x: wrong contents\n", e.baseId);
            g_scenarioFailed = true;
        }
    }
    CHECK(checked == count);
    ExeFileArchiveRelease(run.archive);
}

}  // namespace

TEST(FcClient, ManifestArrivesInAFreshArchive) {
    EXPECT_SCENARIO_CHILD(240, RunManifest());
}
