// The Zones chunk: the stored form expanded and imported, heights decoded,
// textures sized, and chunks that break a rule refused whole while zones
// that cannot be used are skipped.
#include <gtest/gtest.h>

#include <cmath>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Map/Services/MsRead.h"
#include "Engine/Map/Zones/Private/ZnPrivate.h"
#include "Fakes/FakeModel.h"
#include "Tests/Engine/Map/Zones/ZnTestChunk.h"

namespace {

using namespace zntest;

// Expansion and import both take their bounds from here, so the two steps agree on the map. Its
// origin at 0, 0 keeps the expected coverage cells simple to work out from the zone corners.
MapParams MapRect() {
    MapParams params = {};
    params.x0 = 0;
    params.y0 = 0;
    params.x1 = 6144;
    params.y1 = 6144;
    return params;
}

// The good chunk that other tests copy and then spoil, so its numbers are relied on below: ids 3
// and 9, four variants in all (two in grass, one in each use of trees), and two zones with seeds 7
// and 1.
Chunk TownChunk() {
    Chunk c;
    Slot grass;
    grass.size = 8;
    grass.variants = {{0.5f, 0, u"tuft"}, {1, 0, u"flower"}};
    Slot trees;
    trees.size = 120;
    trees.fadeClass = 2;
    trees.scaleVariation = 0.25f;
    trees.variants = {{1, 0x10, u"Models/Pine.mdl"}};
    c.defs = {{3, u"meadow", {grass, trees}}, {9, u"", {trees}}};
    c.textures = {{0, 4}, {1, 1}};
    c.zones = {{3, 7, 32768, Rect(1000, 1000, 2000, 1600)}, {9, 1, 0, Rect(3000, 3000, 3500, 3500)}};
    return c;
}

struct Expanded {
    TGrowArray<u8> bytes{256};
    u32 result = 0;
};

// Hands the result back without asserting it, because some tests expect 0. The bytes are worth
// importing only when the result is 1.
Expanded Bloat(const std::vector<u8>& stored) {
    Expanded out;
    MapBloatState state = {};
    state.params = MapRect();
    out.result = ZnBloat(&state, 0, (u32)stored.size(), stored.data(), &out.bytes);
    return out;
}

// A non-null result belongs to the caller, who must pass it to ZnDestroy. The names hold embedded
// terminators, so only the pointer to the first one is passed on.
Zones* Import(const Expanded& e, const std::u16string& names) {
    const MapParams params = MapRect();
    return ZnImport(&params, 0, e.bytes.Count(), e.bytes.Ptr(), names.c_str());
}

class ZnChunk : public ::testing::Test {
protected:
    // The fake model state is shared between tests, so it is reset before each one.
    void SetUp() override { FakeModelGet() = {}; }
};

TEST_F(ZnChunk, StoredChunkExpandsAndImports) {
    const Chunk chunk = TownChunk();
    const Expanded e = Bloat(Stored(chunk));
    ASSERT_EQ(e.result, 1u);
    Zones* zones = Import(e, Names(chunk));
    ASSERT_NE(zones, nullptr);
    ASSERT_EQ(zones->defs.count, 2u);
    // The array is indexed by the definition's id, not by its position: the count is 2, yet the
    // entries sit at 3 and 9.
    const ZoneDef* meadow = zones->defs.defs[3];
    ASSERT_NE(meadow, nullptr);
    EXPECT_TRUE(meadow->name.empty());  // a map's definitions have no names
    EXPECT_EQ(meadow->slots[0].level, 0u);
    EXPECT_EQ(meadow->slots[1].level, 4u);
    EXPECT_EQ(std::u16string(meadow->slots[1].names[0]), u"Models/Pine.mdl");
    EXPECT_EQ(std::u16string(zones->defs.defs[9]->slots[0].names[0]), u"Models/Pine.mdl");
    EXPECT_EQ(meadow->refCount, 1);

    // The texture list names "tuft" at code 4 and "flower" at code 1.
    ASSERT_EQ(zones->textures.size(), 2u);
    // The chunk says "tuft" in lower case, so this also checks that the lookup ignores case.
    const ZoneTexture* tuft = ZnTextureFind(zones, u"TUFT");
    ASSERT_NE(tuft, nullptr);
    EXPECT_EQ(tuft->index, 1u);
    EXPECT_EQ(tuft->width, 32u);
    EXPECT_EQ(tuft->height, 32u);
    EXPECT_EQ(ZnTextureFind(zones, u"flower")->width, 16u);
    const wchar* cover[2] = {u"flower", u"Models/Pine.mdl"};
    // Left uninitialised: the zero expected for the pine has to be written by the call, even
    // though it returns false.
    u32 dims[2][2];
    EXPECT_FALSE(ZnTexturesGetDims(zones, 2, cover, dims));  // the pine is no ground cover
    EXPECT_EQ(dims[0][0], 16u);
    EXPECT_EQ(dims[0][1], 8u);
    EXPECT_EQ(dims[1][0], 0u);

    ASSERT_EQ(zones->set.zones.size(), 2u);
    const Zone* field = zones->set.zones[0];
    EXPECT_EQ(field->seed, 7);
    EXPECT_EQ(field->height, std::round(32768 * ZONE_HEIGHT_STEP - 25000));
    // The numbers fit cells of 192 units: 1000 / 192 is 5.2 and 2000 / 192 is 10.4, so columns 5
    // to 10 are six cells. Only the width is rounded up to 8; the rows end at 9, just past 1600 /
    // 192 = 8.3.
    EXPECT_EQ(field->coverageRect[0], 5);
    EXPECT_EQ(field->coverageRect[2], 5 + 8);  // 6 cells rounded up to 8
    EXPECT_EQ(field->coverageRect[3], 9);
    // The outside point is past the zone's edge at x 2000 but still within the widened coverage
    // rectangle, so the rectangle alone cannot give the right answer.
    const Vec2 inside = {1500, 1300}, outside = {2100, 1300};
    EXPECT_EQ(ZnZoneContainsPoint(&zones->set, field, &inside), 1);
    EXPECT_EQ(ZnZoneContainsPoint(&zones->set, field, &outside), 0);
    ZnDestroy(zones);
}

// The expanded zone record keeps the decoded height; the import rounds it.
TEST_F(ZnChunk, HeightCodesSpanTheirRange) {
    // The range of 50000 is split into 65536 steps of about 0.763, so the top code stops one step
    // short of 25000, and code 32768 in TownChunk decodes to 0.
    const struct {
        u16 code;
        float height;
    } cases[] = {{0, -25000.0f}, {65535, 24999.237f}};
    for (const auto& c : cases) {
        Chunk chunk = TownChunk();
        // A single zone puts the height wanted in the first record, at a fixed distance from the
        // zone tag.
        chunk.zones = {{3, 0, c.code, Rect(0, 0, 100, 100)}};
        const Expanded e = Bloat(Stored(chunk));
        ASSERT_EQ(e.result, 1u);
        // After the header, the definitions' tag and the texture list: the
        // zone tag (5 bytes), the count, then defId, seed and the height.
        MsReader in(e.bytes.Ptr(), e.bytes.Count());
        // After the 8 header bytes come two sections, each a tag byte, a 32-bit length and that
        // many bytes, so both can be skipped without decoding them.
        in.Bytes(8);
        in.Bytes(1);
        in.Bytes(in.U32());
        in.Bytes(1);
        in.Bytes(in.U32());
        in.Bytes(5 + 4 + 4 + 1);
        EXPECT_NEAR(in.F32(), c.height, 0.002f) << c.code;  // float steps at 25000
        Zones* zones = Import(e, Names(chunk));
        ASSERT_NE(zones, nullptr);
        EXPECT_EQ(zones->set.zones[0]->height, std::round(c.height));
        ZnDestroy(zones);
    }
}

TEST_F(ZnChunk, ChunksThatBreakARuleAreRefused) {
    const struct {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and change only the chunk they
        // are given.
        void (*spoil)(Chunk*);
    } cases[] = {
        {"signature", [](Chunk* c) { c->signature = 0x12345678; }},
        {"version", [](Chunk* c) { c->version = 9; }},
        {"id 0", [](Chunk* c) { c->defs[0].id = 0; }},
        {"id past 65535", [](Chunk* c) { c->defs[0].id = 65536; }},
        {"shared id", [](Chunk* c) { c->defs[1].id = c->defs[0].id; }},
        {"scale variation", [](Chunk* c) { c->defs[0].slots[1].scaleVariation = 0.6f; }},
        {"negative scale variation", [](Chunk* c) { c->defs[0].slots[1].scaleVariation = -0.1f; }},
        {"texture index", [](Chunk* c) { c->textures[1].nameIndex = 4; }},  // 4 names
        {"too many variants",
         [](Chunk* c) { c->defs[1].slots[0].variants.assign(257, {1, 0, u"Models/Pine.mdl"}); }},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so a line logged for one cannot satisfy the next.
        SvcLogCapture log;
        Chunk chunk = TownChunk();
        c.spoil(&chunk);
        const Expanded e = Bloat(Stored(chunk));
        // Either step may do the refusing. If the expansion already failed there is nothing to
        // import, and that counts as refused too.
        Zones* zones = e.result ? Import(e, Names(chunk)) : nullptr;
        EXPECT_EQ(zones, nullptr) << c.what;
        EXPECT_GE(log.Count(u"Zone", 2), 1u) << c.what;
        if (zones)
            ZnDestroy(zones);
    }
}

TEST_F(ZnChunk, ANameListThatRunsOutIsRefused) {
    const Chunk chunk = TownChunk();
    const Expanded e = Bloat(Stored(chunk));
    // The explicit length of 13 keeps the embedded terminators; without it the string would end
    // after "tuft". The list then ends after two names where the definitions need four.
    const std::u16string shortList = std::u16string(u"tuft\0flower\0\0", 13);
    EXPECT_EQ(Import(e, shortList), nullptr);
    const MapParams params = MapRect();
    EXPECT_EQ(ZnImport(&params, 0, e.bytes.Count(), e.bytes.Ptr(), nullptr), nullptr);
}

// Variant counts that do not add up to K cannot come from the test builder,
// so the definition's bytes are patched: slot 0 claims one variant more.
TEST_F(ZnChunk, VariantCountsMustAddUp) {
    Chunk chunk = TownChunk();
    // With one definition and one slot left, the count sits at a fixed offset. The zone of
    // definition 9 now has no definition, but that only gets a zone skipped, so the refusal must
    // come from the counts.
    chunk.defs.resize(1);
    chunk.defs[0].slots.resize(1);
    std::vector<u8> stored = Stored(chunk);
    // header 5, tag 9, count... def: id 4, name "meadow" 14, M 4, K 4, 25 bytes
    const size_t countsAt = 5 + 9 + 4 + 14 + 8 + 4 * 5 + 1;
    // Guards the offset: if the stored layout shifts, the test stops here instead of patching some
    // other byte. The 2 is the grass slot's variant count.
    ASSERT_EQ(stored[countsAt], 2);
    stored[countsAt] = 3;
    const Expanded e = Bloat(stored);
    // The expansion lets the wrong sum through; it is the import that must catch it.
    ASSERT_EQ(e.result, 1u);
    EXPECT_EQ(Import(e, Names(chunk)), nullptr);
}

TEST_F(ZnChunk, UnusableZonesAreSkipped) {
    const struct {
        const char* what;
        ZoneRecord zone;
        const char16_t* line;
    } cases[] = {
        {"unknown definition", {44, 0, 0, Rect(0, 0, 500, 500)}, u"known definition"},
        {"two vertices", {3, 0, 0, {{0, 0}, {100, 100}}}, u"known definition"},
        {"not finite", {3, 0, 0, {{0, 0}, {NAN, 100}, {100, 0}}}, u"known definition"},
        {"101 vertices", {3, 0, 0, std::vector<Vec2>(101, Vec2{5, 5})}, u"Zone vertex count exceeded 100"},
    };
    for (const auto& c : cases) {
        SvcLogCapture log;
        Chunk chunk = TownChunk();
        // The bad zone goes between the two good ones, so the import has to step over its record
        // and still read the next one correctly.
        chunk.zones.insert(chunk.zones.begin() + 1, c.zone);
        const Expanded e = Bloat(Stored(chunk));
        ASSERT_EQ(e.result, 1u) << c.what;
        Zones* zones = Import(e, Names(chunk));
        ASSERT_NE(zones, nullptr) << c.what;
        EXPECT_EQ(zones->set.zones.size(), 2u) << c.what;
        // Seed 1 belongs to TownChunk's last zone, while the bad ones carry 0, which shows that
        // the right zone was dropped.
        EXPECT_EQ(zones->set.zones[1]->seed, 1) << c.what;
        EXPECT_EQ(log.Count(c.line), 1u) << c.what << log.Text();
        ZnDestroy(zones);
    }
}

// Every cut of a good chunk fails cleanly, stored and expanded.
TEST_F(ZnChunk, EveryTruncationFails) {
    const Chunk chunk = TownChunk();
    const std::vector<u8> stored = Stored(chunk);
    const Expanded whole = Bloat(stored);
    ASSERT_EQ(whole.result, 1u);
    SvcLogCapture log;
    // Runs from an empty chunk to one byte short; the full length is left out because it must
    // succeed.
    for (size_t cut = 0; cut < stored.size(); ++cut) {
        const std::vector<u8> part(stored.begin(), stored.begin() + cut);
        EXPECT_EQ(Bloat(part).result, 0u) << cut;
    }
    const std::u16string names = Names(chunk);
    const MapParams params = MapRect();
    // Only the length shrinks here. The bytes past the cut are still in memory and valid, so an
    // import that ignored its count could succeed and be noticed.
    for (u32 cut = 0; cut < whole.bytes.Count(); ++cut)
        EXPECT_EQ(ZnImport(&params, 0, cut, whole.bytes.Ptr(), names.c_str()), nullptr) << cut;
}

TEST_F(ZnChunk, CoverageMustLieInItsSubChunk) {
    const Chunk chunk = TownChunk();
    Expanded e = Bloat(Stored(chunk));
    ASSERT_EQ(e.result, 1u);
    // Walk to the zone records (two rectangles of 65 bytes each) and point
    // the last one's coverage offset at the end of the coverage bytes.
    MsReader in(e.bytes.Ptr(), e.bytes.Count());
    in.Bytes(8);
    for (u32 tag = 0; tag < 2; ++tag) {
        in.Bytes(1);
        in.Bytes(in.U32());
    }
    // The zone tag's 5 bytes and the 4 of the zone count, which leaves the reader on the first
    // record.
    in.Bytes(9);
    const u32 recordsAt = (u32)(in.at - e.bytes.Ptr());
    // One byte after the two records is stepped over to reach the 32-bit size of the coverage
    // data. The 2 * 65 holds only while TownChunk has two zones of four corners.
    MsReader coverage(e.bytes.Ptr() + recordsAt + 2 * 65 + 1, 4);
    const u32 coverageBytes = coverage.U32();
    // The offset field starts 20 bytes before the end of the last record.
    u8* offset = e.bytes.Ptr() + recordsAt + 2 * 65 - 20;
    // Written lowest byte first, so a size of 300 would become 44, 1, 0, 0. An offset equal to the
    // size leaves no byte to read.
    for (u32 i = 0; i < 4; ++i)
        offset[i] = (u8)(coverageBytes >> (8 * i));
    // Unlike an unusable zone, which is skipped, a bad coverage offset refuses the whole chunk.
    EXPECT_EQ(Import(e, Names(chunk)), nullptr);
}

}  // namespace
