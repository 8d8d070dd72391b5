// The map manifests: the id coding, the cache file and its age, and the
// mission client on a stepped clock against the downloader's fake: the
// entered map's download, priorities, the background fetch that ends in the
// mission mask, languages, and what the server may send wrong.
#include "MissionTestFixture.h"

#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Fakes/FakeComposite.h"
#include "Fakes/FakeDownload.h"
#include "Ov/Composite/Api/Composite.h"
#include "MissionManifestInt.h"

// Drives the manifest decoder, the cache loader and writer, and the mission client, and compares
// requests, sent records, UI lines and saved cache bytes with literal expectations. This link-time
// replacement for the connection's send copies each outgoing record into Sent() as dwords, so the
// tests read what the client would have sent. In the client tests a manifest arrives as phase,
// data and start messages, the start hands a file list to the fake downloader, and its completion
// leads to the sent reply and the completeness mark. The fakes and logs are shared state, so tests
// clear them between steps and the fixture resets them around each test.
extern "C" void __wrap__Z11MsgConnSendP7MsgConnjPKv(MsgConn*, u32 bytes, const void* record) {
    const u32* words = (const u32*)record;
    mission_test::Sent().emplace_back(words, words + bytes / sizeof(u32));
}

namespace {

using namespace mission_test;
using Bytes = std::vector<u8>;
using Ids = std::vector<u32>;

constexpr u64 HOUR = 36000000000ull;  // 100-ns units

// --- the id coding ---

struct DecodeCase {
    const char* name;
    Bytes bytes;
    bool ok;
    Ids ids;
};

// The codes as the cases show them: a little-endian count word, the first id as a dword, then one
// code per further id. A byte code n adds n + 1, so 0x00 takes 10 to 11 and 0xFD takes 1 to 255.
// 0xFE is followed by a word to which 255 is added: word 1 takes 11 to 267. 0xFF is followed by
// the plain delta as a dword, added modulo 2^32, so 0xFFFFFFFF plus 2 gives 1. With a count of 0
// the bytes after it are ignored, and an empty buffer is valid.
TEST(MissionManifestDecodeTest, CodesGiveDeltasAndTruncationDropsTheBuffer) {
    const DecodeCase cases[] = {
        {"word code", {0x03, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0xFE, 0x01, 0x00}, true, {10, 11, 267}},
        {"empty", {}, true, {}},
        {"count 0", {0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x05}, true, {}},
        {"first id only", {0x01, 0x00, 0x07, 0x00, 0x00, 0x00}, true, {7}},
        {"largest byte code", {0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFD}, true, {1, 255}},
        {"dword code wraps", {0x02, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00}, true, {0xFFFFFFFF, 1}},
        {"one byte", {0x03}, false, {}},
        {"first id cut", {0x01, 0x00, 0x0A, 0x00, 0x00}, false, {}},
        {"word cut", {0x02, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0xFE, 0x01}, false, {}},
        {"dword cut", {0x02, 0x00, 0x0A, 0x00, 0x00, 0x00, 0xFF, 0x01, 0x02, 0x03}, false, {}},
    };
    for (const DecodeCase& c : cases) {
        TGrowArray<u32> ids;
        ids.Add(99);  // what the list held before stays
        EXPECT_EQ(MissionManifestDecode((u32)c.bytes.size(), c.bytes.data(), &ids), c.ok) << c.name;
        // A failed decode must leave the list exactly as it was. The "dword cut" case has a
        // readable first id, 10, yet the list still holds only 99.
        Ids expected = {99};
        expected.insert(expected.end(), c.ids.begin(), c.ids.end());
        EXPECT_EQ(Ids(ids.begin(), ids.end()), expected) << c.name;
    }
}

// --- the cache file ---

MissionManifestCache SampleCache(u64 resetTime) {
    MissionManifestCache cache;
    // Clearing first gives the fields not set below a defined value; the struct is declared
    // without an initializer.
    MissionManifestCacheClear(&cache);
    cache.resetTime = resetTime;
    cache.versions[0] = 4;
    // Maps 0 and 879 are the two ends of the table, so an off-by-one in size or offset shows. The
    // mask holds one bit per map, low bit first: 109 * 8 + 7 = 879, hence 0x80 in byte 109.
    cache.versions[879] = 0xA0B0C0D0;
    cache.mask[0] = 0x01;
    cache.mask[109] = 0x80;
    return cache;
}

// Goes through the real writer, so the damaged variants in the cache test differ from a valid file
// only in the bytes that test changes.
std::string FileBytes(const MissionManifestCache& cache) {
    TGrowArray<u8> bytes;
    MissionManifestCacheWrite(cache, &bytes);
    return std::string((const char*)bytes.Ptr(), bytes.Count());
}

// Versions and mask age differently. Up to and including 24 hours both are kept with the saved
// reset time. Past that, or when the saved time lies ahead of now, only the mask is dropped, the
// reset time becomes now and the cache is marked dirty. A missing or malformed file loses the
// versions too and leaves a reset time of 0.
TEST(MissionManifestCacheTest, TheMaskLastsADayAndABadFileGivesAnEmptyCache) {
    const u64 saved = 1000 * HOUR;
    const std::string good = FileBytes(SampleCache(saved));
    std::string otherType = good;
    otherType[4] = 3;
    std::string manyMaps = good;
    // 880 is 0x370 and 881 is 0x371, so changing the low byte alone is enough to put the count one
    // past the table.
    manyMaps[5 + 8 + 8] = 0x71;  // the header chunk's map count: 881
    const std::string cut = good.substr(0, good.size() - 4);
    struct Case {
        const char* name;
        const std::string* bytes;
        u64 now;
        bool versions, mask;
        u32 flags;
        u64 resetTime;
    };
    const Case cases[] = {
        {"an hour old", &good, saved + HOUR, true, true, MANIFEST_CACHE_LOADED, saved},
        {"24 hours old", &good, saved + 24 * HOUR, true, true, MANIFEST_CACHE_LOADED, saved},
        {"25 hours old", &good, saved + 25 * HOUR, true, false, MANIFEST_CACHE_LOADED | MANIFEST_CACHE_DIRTY,
         saved + 25 * HOUR},
        {"from the future", &good, saved - 1, true, false, MANIFEST_CACHE_LOADED | MANIFEST_CACHE_DIRTY, saved - 1},
        {"missing", nullptr, saved, false, false, MANIFEST_CACHE_LOADED | MANIFEST_CACHE_DIRTY, 0},
        {"another type", &otherType, saved, false, false, MANIFEST_CACHE_LOADED | MANIFEST_CACHE_DIRTY, 0},
        {"881 maps", &manyMaps, saved, false, false, MANIFEST_CACHE_LOADED | MANIFEST_CACHE_DIRTY, 0},
        {"versions cut", &cut, saved, false, false, MANIFEST_CACHE_LOADED | MANIFEST_CACHE_DIRTY, 0},
    };
    for (const Case& c : cases) {
        MissionManifestCache cache;
        // Filling with 0xCC makes a field that the loader fails to set stand out, in place of
        // passing by chance as zero.
        std::memset(&cache, 0xCC, sizeof(cache));
        MissionManifestCacheLoad(c.bytes ? (u32)c.bytes->size() : 0, c.bytes ? c.bytes->data() : nullptr, c.now,
                                 &cache);
        EXPECT_EQ(cache.versions[0], c.versions ? 4u : 0u) << c.name;
        EXPECT_EQ(cache.versions[879], c.versions ? 0xA0B0C0D0 : 0u) << c.name;
        EXPECT_EQ(cache.mask[0], c.mask ? 0x01 : 0) << c.name;
        EXPECT_EQ(cache.mask[109], c.mask ? 0x80 : 0) << c.name;
        EXPECT_EQ(cache.flags, c.flags) << c.name;
        EXPECT_EQ(cache.resetTime, c.resetTime) << c.name;
    }
}

// --- the mission client with the manifests ---

constexpr u32 GAME_MAP = 7;

std::string FormatSkillFiles(u32 msgId, const void* msg) {
    // The skill file message carries a counted array, so its ids are written out one by one; other
    // messages go to the fixture's own formatter.
    if (msgId != MISSION_UI_SKILL_FILES)
        return Format(msgId, msg);
    const auto* files = (const MissionUiSkillFiles*)msg;
    std::string line = fr_test::UiLogHead(msgId);
    for (u32 i = 0; i < files->count; ++i)
        line += " " + std::to_string(files->fileIds[i]);
    return line;
}

class MissionManifestTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        // The client reaches the composites through this table of calls.
        MissionManifestSetCompositeCalls({CompositeGetManifestFiles, CompositeGetMissingFiles});
        fr_test::UiLogFormat() = FormatSkillFiles;
        // The log sees this message only through a frame registered for it, so the listener is
        // created here.
        FrameRegisterMessage(FrameCreate(0, 0, 0, fr_test::UiLogListenerProc, nullptr, nullptr),
                             MISSION_UI_SKILL_FILES);
        FakeDownloadGet() = {};
        FakeCompositeGet() = {};
        FakeConstSkills().clear();
    }
    void TearDown() override {
        MissionTest::TearDown();
        FakeDownloadGet() = {};
        FakeConstSkills().clear();
    }

    static void Phase(u32 phase) { ReceiveWords(MISSION_RECV_MANIFEST_PHASE, {phase}); }
    // The record is a byte count followed by the raw bytes. One phase may be fed by several such
    // records, as the oversize case below does.
    static void Data(const Bytes& bytes) {
        MsgTestRecord record;
        record.Dword((u32)bytes.size()).Raw(bytes.data(), (u32)bytes.size());
        Receive(record, MISSION_RECV_MANIFEST_DATA);
    }
    static void Start(u32 type, u32 mapId, u32 value) {
        ReceiveWords(MISSION_RECV_MANIFEST_START, {type, mapId, value});
    }
    // A whole manifest of those phase 1 bytes (and phase 0 bytes, if any).
    static void Manifest(u32 type, u32 mapId, u32 value, const Bytes& files, const Bytes& composites = {}) {
        // The phase picks the buffer that the following data goes to: 1 for file ids, 0 for
        // composite ids. Switching to phase 0 keeps what phase 1 gathered, and the start message
        // uses both.
        Phase(1);
        Data(files);
        if (!composites.empty()) {
            Phase(0);
            Data(composites);
        }
        Start(type, mapId, value);
    }
    static void Versions(std::initializer_list<std::pair<u32, u32>> pairs) {
        MsgTestRecord record;
        record.Dword((u32)pairs.size());
        for (const auto& [mapId, value] : pairs)
            record.Dword(mapId).Dword(value);
        Receive(record, MISSION_RECV_MANIFEST_VERSIONS);
    }
    // at() throws on a request that was never made, so the test fails there and does not read past
    // the end.
    static Ids Requested(u32 index) { return FakeDownloadGet().requests.at(index).baseIds; }
    static u32 RequestFlags(u32 index) { return FakeDownloadGet().requests.at(index).flags; }

    // Call this before anything in the test that makes the client look at its cache.
    void PutCache(const MissionManifestCache& cache) {
        FakeArchivePut(Container(), MANIFEST_CACHE_FILE_ID, 0, FileBytes(cache));
    }
    // Reads the archive and not the client's memory, which proves the cache was written. The
    // loader applies the age rule against the current time, so an outdated mask would come back
    // empty.
    MissionManifestCache SavedCache() {
        const std::string bytes = FakeArchiveData(Container(), MANIFEST_CACHE_FILE_ID, 0);
        MissionManifestCache cache;
        MissionManifestCacheLoad((u32)bytes.size(), bytes.data(), TimeGetFileTime(), &cache);
        return cache;
    }
    // Builds the whole expected record: message id, byte count, then the mask as dwords. Map 6
    // sets 0x40 in byte 0 and map 8 sets 0x01 in byte 1. The word count is a division that rounds
    // down, so the copy relies on MISSION_MASK_BYTES being a multiple of 4.
    static std::vector<u32> MaskRecord(std::initializer_list<u32> maps) {
        u8 mask[MISSION_MASK_BYTES] = {};
        for (u32 m : maps)
            mask[m / 8] |= (u8)(1u << (m % 8));
        std::vector<u32> words = {MISSION_SEND_MISSION_MASK, MISSION_MASK_BYTES};
        words.resize(2 + MISSION_MASK_BYTES / 4);
        std::memcpy(words.data() + 2, mask, sizeof(mask));
        return words;
    }
};

// Ids 10, 11 and 267; composite 5 brings files 900 and 901.
const Bytes FILES = {0x03, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0xFE, 0x01, 0x00};
const Bytes COMPOSITES = {0x01, 0x00, 0x05, 0x00, 0x00, 0x00};

TEST_F(MissionManifestTest, TheEnteredGameMapIsFetchedThenReportedWithItsSkillFiles) {
    SkillData skill{};
    // One icon comes from the manifest's own ids and the other from the composite's files, so the
    // skill file message must cover both sources. File 900 belongs to no skill and must not appear
    // in it.
    skill.iconFileId = 11;
    skill.iconHdFileId = 901;
    FakeConstSkills()[3] = skill;
    FakeCompositeGet().missingFiles[5] = {900, 901};
    MissionCliBuildSkillFileSet();
    MapInfo(GAME_MAP, MISSION_MAP_GAME);
    fr_test::UiLogTake();
    // While busy is set the download stays open until FakeDownloadComplete, which lets the test
    // look at the state in between.
    FakeDownloadGet().busy = true;
    Manifest(0, GAME_MAP, 42, FILES, COMPOSITES);
    ASSERT_EQ(FakeDownloadGet().requests.size(), 1u);
    EXPECT_EQ(Requested(0), (Ids{10, 11, 267, 900, 901}));
    EXPECT_EQ(RequestFlags(0), 3u);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(MissionManifestIsMapComplete(GAME_MAP));

    FakeDownloadComplete();
    EXPECT_EQ(Sent(), (Words{{MISSION_SEND_MANIFEST_DONE}}));
    EXPECT_EQ(fr_test::UiLogTake(), (Lines{fr_test::UiLogHead(MISSION_UI_SKILL_FILES) + " 11 901"}));
    EXPECT_TRUE(MissionManifestIsMapComplete(GAME_MAP));
    EXPECT_EQ(SavedCache().versions[GAME_MAP], 42u);
}

TEST_F(MissionManifestTest, AnOutpostFetchesTheMissingCompositeFilesAndIsNotMarked) {
    FakeCompositeGet().missingFiles[5] = {900};
    MapInfo(1, MISSION_MAP_OUTPOST);
    Manifest(0, 1, 42, FILES);
    ASSERT_EQ(FakeDownloadGet().requests.size(), 1u);
    // No composite ids were sent, yet 900 is requested: for an outpost the client asks for the
    // missing composite files itself.
    EXPECT_EQ(Requested(0), (Ids{10, 11, 267, 900}));
    // Nothing pending: the downloader reports completion at once.
    EXPECT_EQ(Sent(), (Words{{MISSION_SEND_MANIFEST_DONE}}));
    EXPECT_FALSE(MissionManifestIsMapComplete(1));
}

TEST_F(MissionManifestTest, ALowerPriorityIsDroppedAndAHigherOneCancelsTheRunningDownload) {
    MapInfo(GAME_MAP, MISSION_MAP_GAME);
    FakeDownloadGet().busy = true;
    Manifest(0, GAME_MAP, 1, FILES);
    Manifest(3, 20, 2, FILES);  // a background map during the entered one's
    EXPECT_EQ(FakeDownloadGet().requests.size(), 1u);
    FakeDownloadComplete();
    EXPECT_EQ(Sent(), (Words{{MISSION_SEND_MANIFEST_DONE}}));
    EXPECT_FALSE(MissionManifestIsMapComplete(20));
    // Its buffers went with it: a start alone fetches nothing.
    Start(0, GAME_MAP, 1);
    ASSERT_EQ(FakeDownloadGet().requests.size(), 2u);
    // The start still makes a request, but its list is empty; ids left over from the dropped
    // manifest would show up here.
    EXPECT_TRUE(Requested(1).empty());

    // A background download is cancelled by the entered map's.
    FakeCalls().clear();
    Sent().clear();
    // Completing a download ends the busy state, so it has to be set again to hold the next one
    // open.
    FakeDownloadGet().busy = true;
    Manifest(3, 20, 2, FILES);
    Manifest(0, GAME_MAP, 1, FILES);
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"DownloadCancelAll"}));
    FakeDownloadComplete();
    // There is one reply, for the entered map. The cancelled download sends nothing and leaves map
    // 20 unmarked.
    EXPECT_EQ(Sent(), (Words{{MISSION_SEND_MANIFEST_DONE}}));
    EXPECT_FALSE(MissionManifestIsMapComplete(20));
}

TEST_F(MissionManifestTest, VersionsQueueTheChangedMapsOneAtATimeThenSendTheMask) {
    MissionManifestCache cache = SampleCache(TimeGetFileTime());
    cache.versions[5] = 7;
    PutCache(cache);
    MapInfo(1, MISSION_MAP_OUTPOST);
    // Map 5 matches the cached version 7 and is marked without a fetch. Maps 6 and 8 differ and
    // are queued, and the repeated 6 must not be requested twice.
    Versions({{5, 7}, {6, 1}, {8, 2}, {6, 1}});
    EXPECT_TRUE(MissionManifestIsMapComplete(5));
    EXPECT_EQ(Sent(), (Words{{MISSION_SEND_MANIFEST_REQUEST, 6}}));

    Sent().clear();
    FakeDownloadGet().busy = true;
    Manifest(3, 6, 1, FILES);
    EXPECT_EQ(RequestFlags(0), 9u);
    EXPECT_TRUE(Sent().empty());
    FakeDownloadComplete();
    EXPECT_EQ(Sent(), (Words{{MISSION_SEND_MANIFEST_REQUEST, 8}}));

    Sent().clear();
    Manifest(3, 8, 2, FILES);
    // The mask goes out once the queue is empty. Maps 0 and 879 come from the cached mask, 5 from
    // its matching version, 6 and 8 from their downloads.
    EXPECT_EQ(Sent(), (Words{MaskRecord({0, 5, 6, 8, 879})}));
    const MissionManifestCache saved = SavedCache();
    EXPECT_EQ(saved.versions[6], 1u);
    EXPECT_EQ(saved.versions[8], 2u);
}

TEST_F(MissionManifestTest, ACacheSaved25HoursAgoKeepsItsVersionsButNotItsMask) {
    PutCache(SampleCache(TimeGetFileTime() - 25 * HOUR));
    EXPECT_FALSE(MissionManifestIsMapComplete(0));
    // The version still matches: the map is complete again without a fetch.
    Versions({{0, 4}});
    EXPECT_TRUE(MissionManifestIsMapComplete(0));
    // Map 879 is absent although its version was kept, because no version message has confirmed it
    // since the mask was dropped.
    EXPECT_EQ(Sent(), (Words{MaskRecord({0})}));
}

TEST_F(MissionManifestTest, OnlyLanguagesUpToTenClearTheMaskConnectedOrNot) {
    PutCache(SampleCache(TimeGetFileTime()));
    MissionCliSetLanguage(11);
    MissionCliSetAudioLanguage(11);
    EXPECT_TRUE(MissionManifestIsMapComplete(0));
    EXPECT_EQ(SavedCache().mask[0], 1);

    MissionCliSetLanguage(3);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(MissionManifestIsMapComplete(0));
    const MissionManifestCache saved = SavedCache();
    EXPECT_EQ(saved.mask[0], 0);
    // The versions outlive the language change; only the record of completeness is cleared.
    EXPECT_EQ(saved.versions[0], 4u);
}

TEST_F(MissionManifestTest, ThrottlingDropsOnlyBackgroundManifests) {
    MapInfo(GAME_MAP, MISSION_MAP_GAME);
    FakeDownloadGet().throttled = true;
    Manifest(3, 20, 2, FILES);
    EXPECT_TRUE(FakeDownloadGet().requests.empty());
    Manifest(0, GAME_MAP, 1, FILES);
    // A count of one also shows that the throttled manifest was not kept back and requested later.
    EXPECT_EQ(FakeDownloadGet().requests.size(), 1u);
}

TEST_F(MissionManifestTest, WhatTheServerSendsWrongIsDroppedWithALogLine) {
    struct Case {
        const char* name;
        // The fixture's message helpers are static, so the lambdas capture nothing and convert to
        // plain function pointers.
        void (*send)();
    };
    const Case cases[] = {
        {"phase 2", [] { Phase(1); Data(FILES); Phase(2); Data(FILES); Start(0, GAME_MAP, 1); }},
        {"data without a phase", [] { Data(FILES); Start(0, GAME_MAP, 1); }},
        {"type 4", [] { Manifest(4, GAME_MAP, 1, FILES); }},
        {"map 880", [] { Manifest(0, 880, 1, FILES); }},
        {"a truncated manifest", [] { Manifest(0, GAME_MAP, 1, {0x02, 0x00, 0x0A, 0x00, 0x00, 0x00, 0xFF, 0x01}); }},
        {"a one-byte manifest", [] { Manifest(0, GAME_MAP, 1, {0x01}); }},
        {"composites past 1 MiB", [] {
             Phase(0);
             const Bytes block(1024, 0);
             // The bound is inclusive, so this sends one 1024-byte block more than the buffer may
             // hold. The valid phase 1 data that follows must not rescue the manifest.
             for (u32 i = 0; i <= MANIFEST_BUFFER_MAX_BYTES / 1024; ++i)
                 Data(block);
             Phase(1);
             Data(FILES);
             Start(0, GAME_MAP, 1);
         }},
    };
    for (const Case& c : cases) {
        MapInfo(GAME_MAP, MISSION_MAP_GAME);
        FakeDownloadGet().requests.clear();
        LogLines().clear();
        c.send();
        EXPECT_TRUE(FakeDownloadGet().requests.empty()) << c.name;
        EXPECT_FALSE(LogLines().empty()) << c.name;
        // Nothing of it is left for the next manifest.
        Manifest(0, GAME_MAP, 1, {0x01, 0x00, 0x07, 0x00, 0x00, 0x00});
        ASSERT_EQ(FakeDownloadGet().requests.size(), 1u) << c.name;
        EXPECT_EQ(Requested(0), (Ids{7})) << c.name;
    }

    // Without a map, or with versions naming a map past the table.
    MissionCliContextReset(m_context);
    FakeDownloadGet().requests.clear();
    Manifest(0, GAME_MAP, 1, FILES);
    EXPECT_TRUE(FakeDownloadGet().requests.empty());
    Sent().clear();
    // Map 3 alone would be valid, but 880 is one past the last map, 879, and the whole message is
    // dropped with it.
    Versions({{3, 1}, {880, 1}});
    EXPECT_TRUE(Sent().empty());
}

}  // namespace
