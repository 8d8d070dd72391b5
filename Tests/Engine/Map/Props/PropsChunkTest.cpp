// The props chunk: the expansion of the stripped form, the import of the
// expanded one, and their refusals of bad bytes.
#include <cmath>

#include "Base/Services/SvcTestLog.h"
#include "Tests/Engine/Map/Props/PropsTestChunk.h"

namespace {

using PropsChunkTest = PropsTest;

// 128 steps make half a turn: 64 is pi / 2 and 255 is 255 * pi / 128 = 6.25864, one step short of
// a full turn, which no code can express.
TEST_F(PropsChunkTest, AngleCodesAreStepsOfPiOver128) {
    const struct {
        u8 code;
        float angle;
    } cases[] = {{0, 0.0f}, {64, 1.5708f}, {128, 3.14159f}, {255, 6.25864f}};
    for (const auto& c : cases)
        EXPECT_NEAR(PropsAngleFromCode(c.code), c.angle, 1e-4f) << (int)c.code;
}

TEST_F(PropsChunkTest, OrientationOfTheAngles) {
    const struct {
        float ax, ay, az;
        Vec3 forward, up;
    } cases[] = {
        {0, 0, 0, {0, 1, 0}, {0, 0, -1}},
        // A quarter turn about z turns forward to +x; up stays.
        {0, 0, PropsAngleFromCode(64), {1, 0, 0}, {0, 0, -1}},
        // A quarter turn about x tips forward down to -z... and up to -y.
        {PropsAngleFromCode(64), 0, 0, {0, 0, -1}, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        Vec3 forward, up;
        PropsOrientation(c.ax, c.ay, c.az, &forward, &up);
        // Compared with a tolerance, since the cosine of a float quarter turn is not exactly zero.
        EXPECT_NEAR(forward.x, c.forward.x, 1e-6f);
        EXPECT_NEAR(forward.y, c.forward.y, 1e-6f);
        EXPECT_NEAR(forward.z, c.forward.z, 1e-6f);
        EXPECT_NEAR(up.x, c.up.x, 1e-6f);
        EXPECT_NEAR(up.y, c.up.y, 1e-6f);
        EXPECT_NEAR(up.z, c.up.z, 1e-6f);
    }
}

TEST_F(PropsChunkTest, ExpansionWritesFullRecordsThatImport) {
    TestProp rock;
    rock.position = {100, -200, -30};
    rock.scaleCode = 0;
    // Offsets from the prop's position: (-10, 5) at (100, -200) must come out as (90, -195), and
    // (20, -5) as x = 120.
    rock.outline = {{-10, 5}, {20, -5}};
    TestProp tree;
    tree.name = 1;
    tree.position = {-500, 300, -40};
    tree.scaleCode = 255;
    tree.flags = PROP_FLAG_CUBE_MAP;
    PropsPtr props = Loaded({rock, tree});
    ASSERT_TRUE(props);
    ASSERT_EQ(PropsGetCount(props.get()), 2u);
    const Prop* a = props->propArray[0].get();
    const Prop* b = props->propArray[1].get();
    EXPECT_EQ(a->modelData->fileName, u"rock.mdl");
    EXPECT_EQ(b->modelData->fileName, u"tree.mdl");
    EXPECT_FLOAT_EQ(a->position.x, 100);
    EXPECT_FLOAT_EQ(a->position.z, -30);
    // The lowest code gives the smallest scale and not zero, so no prop shrinks to nothing.
    EXPECT_FLOAT_EQ(a->scale, 0.0078125f);
    // 1.984405... + 0.0078125 is about 1.9922: the codes stop just short of 2.
    EXPECT_FLOAT_EQ(b->scale, 255 * 0.007781982421875f + 0.0078125f);
    EXPECT_FLOAT_EQ(b->forward.y, 1);
    EXPECT_FLOAT_EQ(b->up.z, -1);
    EXPECT_EQ(b->flags, (u32)PROP_FLAG_CUBE_MAP);
    // Outline offsets become map points.
    ASSERT_EQ(a->outlineCount, 2u);
    // The outlines of all props share one array; a prop has only its start and count in it.
    EXPECT_FLOAT_EQ(props->outlinePoints[a->outlineStart].x, 90);
    EXPECT_FLOAT_EQ(props->outlinePoints[a->outlineStart].y, -195);
    EXPECT_FLOAT_EQ(props->outlinePoints[a->outlineStart + 1].x, 120);
    EXPECT_EQ(b->outlineCount, 0u);
}

TEST_F(PropsChunkTest, VersionEighteenExpandsAsSeventeen) {
    TestProp rock;
    rock.position = {1, 2, 3};
    // An angle, an id and a texture are filled in, so the comparison covers more than default
    // fields.
    rock.angles[2] = 64;
    const TestPairs textures = {{0, 3}};
    const std::vector<u8> from17 = Bloated(StrippedChunk({rock}, {{7, 0}}, &textures, PROPS_VERSION));
    const std::vector<u8> from18 = Bloated(StrippedChunk({rock}, {{7, 0}}, &textures, PROPS_VERSION_ALT));
    // Two failed expansions would both be empty and compare equal; this also guards the read of
    // byte 4.
    ASSERT_GT(from17.size(), PROPS_HEADER_BYTES);
    // The version byte is rewritten on expansion, so the importer meets a single version whichever
    // form came in.
    EXPECT_EQ(from17[4], PROPS_VERSION);
    EXPECT_EQ(from17, from18);
}

TEST_F(PropsChunkTest, EmptyChunkHasEverySectionAndImportsEmpty) {
    // Comes to 7 + 27 + 7 + 5 = 46 bytes after the header. Empty sections are still written, each
    // with its zero count.
    const std::vector<u8> expanded = Bloated(StrippedChunk({}));
    // Header; sections 0 (u16), 1 to 3 (u32 each), 4 (u16), 255 with 5-byte tags.
    EXPECT_EQ(expanded.size(), PROPS_HEADER_BYTES + (5 + 2) + 3 * (5 + 4) + (5 + 2) + 5);
    PropsPtr props = Imported(expanded, true);
    ASSERT_TRUE(props);
    EXPECT_EQ(PropsGetCount(props.get()), 0u);
    // Starts at 1, so that the zero is seen to be written.
    u32 count = 1;
    PropsGetPathMapTable(props.get(), &count);
    EXPECT_EQ(count, 0u);
}

TEST_F(PropsChunkTest, TexturesAreOptionalInBothForms) {
    TestProp rock, tree;
    tree.name = 1;
    // Each pair is a prop and a name: prop 1 takes name 3, prop 0 asks for name 99. Unlike a bad
    // model name, which refuses the whole chunk, a bad texture name only leaves the prop without
    // one.
    const TestPairs textures = {{1, 3}, {0, 99}};
    PropsPtr with = Imported(Bloated(StrippedChunk({rock, tree}, {}, &textures)));
    ASSERT_TRUE(with);
    EXPECT_EQ(with->propArray[1]->textureName, u"moss.tex");
    // A name index past the names gives no texture.
    EXPECT_TRUE(with->propArray[0]->textureName.empty());
    PropsPtr without = Imported(Bloated(StrippedChunk({rock, tree})));
    ASSERT_TRUE(without);
    EXPECT_TRUE(without->propArray[1]->textureName.empty());
}

TEST_F(PropsChunkTest, IdsFindPropsAndTurnOffTheirImpostors) {
    TestProp plain, keeps;
    keeps.flags = PROP_FLAG_KEEP_IMPOSTOR;
    TestProp unnamed;
    // Each pair is an id and a prop index; the third prop is in no pair.
    PropsPtr props = Loaded({plain, keeps, unnamed}, {{500, 0}, {501, 1}});
    ASSERT_TRUE(props);
    EXPECT_EQ(PropsFindById(props.get(), 500), 0);
    EXPECT_EQ(PropsFindById(props.get(), 501), 1);
    EXPECT_EQ(PropsFindById(props.get(), 502), -1);
    // A prop without an id must not be found under 0. Since 0 is a valid index, -1 is what marks a
    // miss.
    EXPECT_EQ(PropsFindById(props.get(), 0), -1);
    // Import sets this flag itself on a prop that has an id, unless the prop carries the keep
    // flag; the chunk did not hold it.
    EXPECT_TRUE(props->propArray[0]->flags & PROP_FLAG_NO_IMPOSTOR);
    EXPECT_FALSE(props->propArray[1]->flags & PROP_FLAG_NO_IMPOSTOR);
    EXPECT_FALSE(props->propArray[2]->flags & PROP_FLAG_NO_IMPOSTOR);
}

TEST_F(PropsChunkTest, PathSourcesAreKeptOnlyWhenAsked) {
    FakeModelFile& house = FakeModelGet().files[u"house.mdl"];
    house.hasCollision = true;
    house.collisionPoints = {{1, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 100, 0, 0}, {1, 2, 0, 0, 100, 100, 0}};
    TestProp prop;
    prop.name = 2;
    prop.outline = {{0, 0}, {10, 0}};
    const std::vector<u8> expanded = Bloated(StrippedChunk({prop}));
    // The same bytes go through both imports, so the flag alone accounts for the difference.
    PropsPtr kept = Imported(expanded, true);
    PropsPtr dropped = Imported(expanded, false);
    ASSERT_TRUE(kept && dropped);
    TGrowArray<CollisionPoint> points;
    TGrowArray<Vec2> portals;
    PropsGetPathSources(kept.get(), &points, &portals);
    EXPECT_EQ(points.Count(), 5u);
    u32 count = 0;
    PropsGetPathMapTable(kept.get(), &count);
    EXPECT_EQ(count, 2u);
    // Emptied, so that a zero below means the second container supplied nothing.
    points.SetCount(0);
    PropsGetPathSources(dropped.get(), &points, &portals);
    EXPECT_EQ(points.Count(), 0u);
    PropsGetPathMapTable(dropped.get(), &count);
    EXPECT_EQ(count, 0u);
}

// Every cut of a good chunk is refused, by the expansion and by the import,
// and a refused expansion leaves the buffer as it was.
TEST_F(PropsChunkTest, CutChunksAreRefused) {
    TestProp prop;
    prop.outline = {{1, 1}, {2, 2}};
    const TestPairs textures = {{0, 3}};
    // Outlines, an id and a texture are all present, so the cuts fall inside each kind of section
    // and not only in the records.
    const std::vector<u8> stripped = StrippedChunk({prop, prop}, {{9, 1}}, &textures);
    const std::vector<u8> expanded = Bloated(stripped);
    SvcLogCapture log;
    for (size_t cut = 0; cut < stripped.size(); ++cut) {
        TGrowArray<u8> out;
        // One byte from an earlier use: a refused expansion must take back whatever it had
        // appended, down to this byte and no further.
        out.Add(0xAB);
        EXPECT_FALSE(PropsBloat((u32)cut, stripped.data(), TEST_NAMES, nullptr, &out)) << cut;
        EXPECT_EQ(out.Count(), 1u);
    }
    for (size_t cut = 0; cut < expanded.size(); ++cut)
        EXPECT_FALSE(Imported(std::vector<u8>(expanded.begin(), expanded.begin() + (long)cut))) << cut;
    EXPECT_GT(log.Count(u"Props: "), 0u);
}

TEST_F(PropsChunkTest, BadFieldsAreRefused) {
    TestProp prop;
    // Serves as the base for the patched copies, so each case is wrong in one place only.
    const std::vector<u8> good = StrippedChunk({prop}, {{3, 0}});
    struct Case {
        const char* what;
        std::vector<u8> bytes;
    };
    std::vector<Case> cases;
    std::vector<u8> magic = good;
    magic[0] ^= 1;
    cases.push_back({"magic", magic});
    std::vector<u8> version = good;
    // Byte 4 holds the version; 17 and 18 are accepted, 19 is the first past them.
    version[4] = 19;
    cases.push_back({"version", version});
    TestProp unnamed;
    // Valid indexes are 0 to 3, so 4 is the first bad one.
    unnamed.name = 4;  // four names
    cases.push_back({"name index", StrippedChunk({unnamed})});
    // Id 3 points at prop 1, while the only prop is 0.
    cases.push_back({"id of no prop", StrippedChunk({prop}, {{3, 1}})});
    const TestPairs badTexture = {{1, 0}};
    cases.push_back({"texture of no prop", StrippedChunk({prop}, {}, &badTexture)});
    const TestPairs texture = {{0, 0}};
    std::vector<u8> nonzero = StrippedChunk({prop}, {}, &texture);
    // Counted from the end: 1 byte, one pair of 4 and the count of 2 make 7, and one more step
    // back reaches the byte that must be zero. A change to the layout of the chunk's tail has to
    // be followed here.
    nonzero[nonzero.size() - 1 - 4 * 1 - 2 - 1] = 1;  // the byte before the count
    cases.push_back({"texture byte", nonzero});
    SvcLogCapture log;
    for (const Case& c : cases) {
        TGrowArray<u8> out;
        EXPECT_FALSE(PropsBloat((u32)c.bytes.size(), c.bytes.data(), TEST_NAMES, nullptr, &out)) << c.what;
        EXPECT_EQ(out.Count(), 0u) << c.what;
    }
    EXPECT_GT(log.Count(u"Props: "), 0u);
}

// An expanded chunk whose id or texture names a prop past the props is
// refused, not asserted on. The patched prop index sits before the 5-byte
// end section: the id pair's second word, the texture pair's first.
TEST_F(PropsChunkTest, ImportRefusesPairsOfNoProp) {
    const TestPairs textures = {{0, 3}};
    const struct {
        std::vector<u8> stripped;
        // The words are little-endian, so this offset hits the low byte of the index, and setting
        // it to 1 makes the index 1.
        size_t fromEnd;
        const char16_t* line;
    } cases[] = {
        {StrippedChunk({TestProp()}, {{3, 0}}), 5 + 2, u"Props: a prop id names no prop"},
        {StrippedChunk({TestProp()}, {}, &textures), 5 + 4, u"Props: a prop texture names no prop"},
    };
    for (const auto& c : cases) {
        std::vector<u8> expanded = Bloated(c.stripped);
        // The untouched bytes must import, or the refusal below would prove nothing about the
        // patch.
        ASSERT_TRUE(Imported(expanded));
        const size_t index = expanded.size() - c.fromEnd;
        // Guards the offset: the only prop has index 0, so any other value means the wrong byte is
        // about to be patched.
        ASSERT_EQ(expanded[index], 0);
        expanded[index] = 1;
        SvcLogCapture log;
        EXPECT_FALSE(Imported(expanded));
        EXPECT_EQ(log.Count(c.line), 1u);
    }
}

TEST_F(PropsChunkTest, TooLargeMapHasNoContainer) {
    const PropsMapLink* noLink = nullptr;
    MapParams params = {};
    // The other corner stays at 0, so this is the map's full side. In cells of 1536 units, 127 *
    // 3072 is 254 cells, and the refused 128 * 3072 is 256.
    params.x1 = params.y1 = 127 * 3072;
    PropsPtr fits(PropsCreate(&params, noLink));
    EXPECT_TRUE(fits);
    params.x1 = params.y1 = 128 * 3072;
    SvcLogCapture log;
    EXPECT_FALSE(PropsCreate(&params, noLink));
    params.x1 = NAN;
    EXPECT_FALSE(PropsCreate(&params, noLink));
    // Each refusal logs its own line and returns null rather than a container that cannot place
    // props.
    EXPECT_EQ(log.Count(u"has no partition"), 2u);
}

}  // namespace
