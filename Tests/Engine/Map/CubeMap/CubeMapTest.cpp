// The cube-map samples on the graphics front end and the recording back end:
// the grey cube of an empty set, the nearest and the global sample, the
// import of the stripped form with its white fallback for pictures that do
// not load, refused chunks, and the expansion of the raw form. Chunks and
// sky pictures come from the map writer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Map/CubeMap/CubeMap.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"
#include "Fakes/FakeGrDdi.h"
#include "Tools/MapWrite/MapWriteCube.h"

namespace {

using Bytes = std::vector<u8>;

constexpr u32 SIZE = MAP_WRITE_CUBE_SIZE;
constexpr u32 DDS_HEAD = 128;
const char16_t* const FALLBACK_LINE = u"Failed to load cubeMap sample cube texture data.";

// Cubes of one colour go through a compressed block: each channel within 2.
bool Near(const std::vector<u32>& texels, u32 argb) {
    if (texels.size() != 6)
        return false;
    for (u32 t : texels)
        for (u32 shift : {0u, 8u, 16u, 24u})
            if (std::abs((int)(t >> shift & 0xFF) - (int)(argb >> shift & 0xFF)) > 2)
                return false;
    return true;
}

u32 Live() {
    u32 handles = 0, chunks = 0;
    HandleGetCounts(&handles, &chunks);
    return handles;
}

// The first texel of each face of a writer's sky picture.
std::vector<u32> SkyTexels(u32 fileId) {
    const Bytes dds = MapWriteCubeTexture(fileId);
    std::vector<u32> out;
    for (u32 face = 0; face < 6; ++face)
        out.push_back(MsReader(dds.data() + DDS_HEAD + face * SIZE * SIZE * 4, 4).U32());
    return out;
}

MapWriteCubeSample At(float x, float y, float z, u32 texture = MAP_WRITE_CUBE_SQUARE, u32 flags = 0) {
    MapWriteCubeSample s;
    s.x = x;
    s.y = y;
    s.z = z;
    s.texture = texture;
    s.flags = flags;
    return s;
}

Bytes Stripped(const std::vector<MapWriteCubeSample>& samples, const std::vector<Bytes>& images = {}) {
    return MapWriteCubeChunk(samples, CUBE_MAP_VERSION, MAP_STAGE_STRIP, images);
}

class CubeMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_live = Live();
    }
    void TearDown() override {
        CubeMapDestroy(m_set);
        EXPECT_EQ(Live(), m_live) << "a texture was left open";
    }
    // What the back end reads of a cube texture: its edge and each face's
    // first texel.
    std::vector<u32> BackEnd(HGrTextureCube cube, u32* edge = nullptr) {
        EXPECT_NE(cube, nullptr);
        if (!cube)
            return {};
        GrDevicePreloadTextures(m_gr.Handle(), 1, &cube);
        GrDeviceFlush(m_gr.Handle());
        const std::string log = FakeGrDdiTakeLog();
        // The record holds a word count, then words of a bit for each id to
        // load: this one's alone.
        const size_t at = log.find("PRELOAD_TEXTURES ");
        EXPECT_NE(at, std::string::npos) << log;
        if (at == std::string::npos)
            return {};
        std::istringstream words(log.substr(at + 17, log.find('\n', at) - at - 17));
        u32 count = 0, id = 0, found = 0;
        words >> count;
        for (u32 w = 0; w < count; ++w) {
            std::string word;
            words >> word;
            for (u32 bits = (u32)std::stoul(word, nullptr, 0); bits; bits &= bits - 1, ++found)
                id = w * 32 + (u32)__builtin_ctz(bits);
        }
        EXPECT_EQ(found, 1u) << log;
        if (found != 1)
            return {};
        const GrDdiCallbacks* cb = FakeGrDdiCallbacks();
        u32 dims[2] = {}, levels = 0, flags = 0;
        cb->TextureGetInfo(id, dims, &levels, &flags);
        if (edge)
            *edge = dims[0];
        std::vector<u32> pixels((size_t)dims[0] * dims[1]), out;
        for (u32 face = 0; face < 6; ++face) {
            cb->TextureCubeBlt(id, face, pixels.data(), GR_FORMAT_ARGB8888, dims[0] * 4, 0);
            out.push_back(pixels[0]);
        }
        return out;
    }
    CubeMap* Import(const Bytes& chunk) {
        CubeMapDestroy(m_set);
        m_set = CubeMapImport(chunk.data(), (u32)chunk.size(), u"a.dds\0b.dds\0");
        return m_set;
    }

    GrTestDevice m_gr;
    CubeMap* m_set = nullptr;
    u32 m_live = 0;
};

TEST_F(CubeMapTest, EmptySetAnswersEveryLookupWithOneGreyCube) {
    const Vec3 points[] = {{0, 0, 0}, {1e6f, -1e6f, 5}, {3800, 3800, -1900}};
    for (const bool imported : {false, true}) {
        SCOPED_TRACE(imported);
        CubeMapDestroy(m_set);
        m_set = nullptr;
        m_set = imported ? Import(Stripped({})) : CubeMapCreate();
        ASSERT_TRUE(m_set);
        HGrTextureCube first = CubeMapFindNearest(m_set, &points[0]);
        for (const Vec3& p : points)
            EXPECT_EQ(CubeMapFindNearest(m_set, &p), first);
        EXPECT_TRUE(Near(BackEnd(first), CUBE_MAP_GREY));
        EXPECT_EQ(CubeMapGetGlobal(m_set, 1), nullptr);
    }
    EXPECT_EQ(CubeMapFindNearest(nullptr, &points[0]), nullptr);
    EXPECT_EQ(CubeMapGetGlobal(nullptr, 1), nullptr);
}

// Distances are 3D; of equally near samples the first in the chunk wins.
TEST_F(CubeMapTest, NearestSampleIsTheClosestInSpaceAndTheFirstOfEquals) {
    ASSERT_TRUE(Import(Stripped({At(100, 0, 0), At(-100, 0, 0), At(0, 0, -1000), At(100, 0, 0)})));
    HGrTextureCube own[3];
    for (u32 i = 0; i < 3; ++i) {
        const Vec3 p[] = {{100, 0, 0}, {-100, 0, 0}, {0, 0, -1000}};
        own[i] = CubeMapFindNearest(m_set, &p[i]);
    }
    EXPECT_NE(own[0], own[1]);
    EXPECT_NE(own[1], own[2]);
    const struct {
        Vec3 point;
        u32 sample;
    } cases[] = {
        {{0, 0, 0}, 0},        // 0 and 1 alike
        {{0, 50, 0}, 0},       // 0 and 1 alike
        {{-1, 0, 0}, 1},
        {{0, 0, -600}, 2},
        {{100, 0, -480}, 0},   // the same from above: z decides
        {{0, 0, -501}, 2},
        {{1e30f, 0, 0}, 0},    // distances past float range tie
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << " " << c.point.y << " " << c.point.z);
        EXPECT_EQ(CubeMapFindNearest(m_set, &c.point), own[c.sample]);
    }
}

TEST_F(CubeMapTest, GlobalIsAReferenceToTheFirstSampleWhenItIsFlagged) {
    const struct {
        u32 firstFlags, secondFlags, which;
        bool global;
    } cases[] = {
        {CUBE_MAP_FLAG_GLOBAL, 0, 1, true},
        {3, 0, 1, true},
        {CUBE_MAP_FLAG_GLOBAL, 0, 0, false},
        {CUBE_MAP_FLAG_GLOBAL, 0, 2, false},
        {0, CUBE_MAP_FLAG_GLOBAL, 1, false},  // only the first sample counts
        {2, 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstFlags << " " << c.secondFlags << " " << c.which);
        ASSERT_TRUE(Import(Stripped({At(0, 0, -400, MAP_WRITE_CUBE_SQUARE, c.firstFlags),
                                     At(3800, 3800, -1900, MAP_WRITE_CUBE_HILL, c.secondFlags)})));
        HGrTextureCube global = CubeMapGetGlobal(m_set, c.which);
        EXPECT_EQ(global != nullptr, c.global);
        if (!global)
            continue;
        EXPECT_EQ(BackEnd(global), SkyTexels(MAP_WRITE_CUBE_SQUARE));
        HandleClose(global);
        // The set's own reference stays.
        const Vec3 square = {0, 0, -400};
        EXPECT_EQ(BackEnd(CubeMapFindNearest(m_set, &square)), SkyTexels(MAP_WRITE_CUBE_SQUARE));
    }
}

// The town square's two skies, as the writer puts them in the map.
TEST_F(CubeMapTest, TownSquareSamplesShowTheirSkies) {
    MapWriteDesc town;
    std::string error;
    ASSERT_TRUE(MapWriteBuiltIn("TownSquare.txt", &town, &error)) << error;
    std::vector<MapWriteCubeSample> samples;
    ASSERT_TRUE(MapWriteCubeSamples(town, &samples, &error)) << error;
    ASSERT_EQ(samples.size(), 2u);
    SvcLogCapture log;
    ASSERT_TRUE(Import(Stripped(samples)));
    EXPECT_EQ(log.Total(), 0u) << log.Text();
    const Vec3 fountain = {0, 0, -160}, tower = {3800, 3800, -1500};
    u32 edge = 0;
    EXPECT_EQ(BackEnd(CubeMapFindNearest(m_set, &fountain), &edge), SkyTexels(MAP_WRITE_CUBE_SQUARE));
    EXPECT_EQ(edge, SIZE);
    EXPECT_EQ(BackEnd(CubeMapFindNearest(m_set, &tower)), SkyTexels(MAP_WRITE_CUBE_HILL));
    HGrTextureCube global = CubeMapGetGlobal(m_set, 1);
    EXPECT_EQ(BackEnd(global), SkyTexels(MAP_WRITE_CUBE_SQUARE));
    HandleCloseSafe(global);
    // Sky above the horizon, ground below: the up face is blue, the down face not.
    const std::vector<u32> texels = SkyTexels(MAP_WRITE_CUBE_SQUARE);
    EXPECT_GT(texels[2] & 0xFF, (texels[2] >> 16) & 0xFF);
    EXPECT_LT(texels[3] & 0xFF, (texels[3] >> 8) & 0xFF);
}

// A picture that no device takes costs its sample only its picture: white,
// one log line, and the next sample loads.
TEST_F(CubeMapTest, SamplePictureThatDoesNotLoadTurnsWhite) {
    const Bytes sky = MapWriteCubeTexture(MAP_WRITE_CUBE_HILL);
    auto edges = [&](u32 width, u32 height) {
        Bytes dds = sky;
        for (u32 k = 0; k < 4; ++k) {
            dds[12 + k] = (u8)(height >> (8 * k));
            dds[16 + k] = (u8)(width >> (8 * k));
        }
        return dds;
    };
    Bytes flat = sky;
    flat[113] = 0;  // no cube bits: one plain picture
    const struct {
        const char* what;
        Bytes image;
    } cases[] = {
        {"no bytes", {}},
        {"text", Bytes{'n', 'o', 't', ' ', 'd', 'd', 's'}},
        {"a plain picture", flat},
        {"cut in its last face", Bytes(sky.begin(), sky.end() - 1)},
        {"faces not square", edges(32, 16)},
        {"faces of 2", edges(2, 2)},
        {"faces of 24", edges(24, 24)},
        {"faces of 0", edges(0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SvcLogCapture log;
        ASSERT_TRUE(Import(Stripped({At(0, 0, 0), At(1000, 0, 0)}, {c.image, sky})));
        EXPECT_EQ(log.Count(FALLBACK_LINE, LOG_ERROR), 1u) << log.Text();
        const Vec3 first = {0, 0, 0}, second = {1000, 0, 0};
        EXPECT_TRUE(Near(BackEnd(CubeMapFindNearest(m_set, &first)), CUBE_MAP_WHITE));
        EXPECT_EQ(BackEnd(CubeMapFindNearest(m_set, &second)), SkyTexels(MAP_WRITE_CUBE_HILL));
    }
}

// Chunks that do not read are refused with a log line, and what was read
// before the fault is freed (the fixture counts the handles).
TEST_F(CubeMapTest, ImportRefusesWhatDoesNotRead) {
    const std::vector<MapWriteCubeSample> two = {At(0, 0, 0), At(10, 0, 0, MAP_WRITE_CUBE_HILL)};
    const Bytes good = Stripped(two);
    auto with = [&](size_t at, std::initializer_list<u8> bytes) {
        Bytes b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + (std::ptrdiff_t)at);
        return b;
    };
    const size_t second = 8 + 1 + 2 + 20 + MapWriteCubeTexture(MAP_WRITE_CUBE_SQUARE).size();
    const struct {
        const char* what;
        Bytes chunk;
    } cases[] = {
        {"no bytes", {}},
        {"cut in the header", Bytes(good.begin(), good.begin() + 7)},
        {"another magic", with(0, {'C', 'U', 'B', 'F'})},
        {"the raw form", MapWriteCubeChunk(two, CUBE_MAP_VERSION_RAW, MAP_STAGE_RAW)},
        {"the expanded form with its byte counts", MapWriteCubeChunk(two, CUBE_MAP_VERSION, MAP_STAGE_RAW)},
        {"version 3", with(4, {3})},
        {"another first tag", with(8, {1})},
        {"a third sample", with(9, {3})},
        {"a picture past the end", with(second, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"cut in the second sample's head", Bytes(good.begin(), good.begin() + (std::ptrdiff_t)second + 10)},
        {"no end tag", Bytes(good.begin(), good.end() - 1)},
        {"another end tag", with(good.size() - 1, {254})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SvcLogCapture log;
        EXPECT_EQ(Import(c.chunk), nullptr);
        EXPECT_EQ(log.Count(u"CubeMap: ", LOG_ERROR), 1u) << log.Text();
        EXPECT_EQ(Live(), m_live);
    }
    EXPECT_TRUE(Import(good));
}

// A raw chunk (version 1) with records in tag 1 and a last tag of its own:
// the samples gain their flags word, the records a fourth word, the last tag
// comes over as it was, and the byte counts are those of the new tags.
TEST_F(CubeMapTest, ExpandWidensTheRawRecordsAndKeepsTheLastTag) {
    const std::vector<MapWriteCubeSample> two = {At(1, 2, 3, MAP_WRITE_CUBE_SQUARE, 0),
                                                 At(-4, 5, -6, MAP_WRITE_CUBE_HILL, 0)};
    // The raw chunk without tag 1 and its end, then records and a tag 7.
    Bytes raw = MapWriteCubeChunk(two, CUBE_MAP_VERSION_RAW, MAP_STAGE_RAW);
    raw.resize(raw.size() - 7 - 5);
    const Bytes records = {1, 3, 0, 2, 0, 0, 0, 0, 0, 0, 0,  0x80, 0xFF, 0xFE, 4, 3, 2, 1, 0xF0, 0xE0, 0xD0, 0xC0};
    const Bytes rest = {1, 24, 0, 0, 0, 2, 0};
    raw.insert(raw.end(), rest.begin(), rest.end());
    raw.insert(raw.end(), records.begin(), records.end());
    const Bytes last = {7, 3, 0, 0, 0, 'a', 'b', 'c'};
    raw.insert(raw.end(), last.begin(), last.end());

    TGrowArray<u8> out;
    out.Add(0xAA);  // what out held stays before the chunk
    ASSERT_EQ(CubeMapExpand(raw.data(), (u32)raw.size(), &out), 1);
    Bytes expected = MapWriteCubeChunk(two, CUBE_MAP_VERSION, MAP_STAGE_RAW);
    expected.resize(expected.size() - 7 - 5);
    const Bytes wide = {1, 32, 0, 0, 0, 2, 0, 1, 3, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                        0x80, 0xFF, 0xFE, 4, 3, 2, 1, 0xF0, 0xE0, 0xD0, 0xC0, 0, 0, 0, 0};
    expected.insert(expected.begin(), 0xAA);
    expected.insert(expected.end(), wide.begin(), wide.end());
    expected.insert(expected.end(), last.begin(), last.end());
    EXPECT_EQ(Bytes(out.Ptr(), out.Ptr() + out.Count()), expected);

    // The writer's raw chunk expands to its expanded one, which the import
    // refuses until it is stripped.
    out.Clear();
    const Bytes writerRaw = MapWriteCubeChunk(two, CUBE_MAP_VERSION_RAW, MAP_STAGE_RAW);
    ASSERT_EQ(CubeMapExpand(writerRaw.data(), (u32)writerRaw.size(), &out), 1);
    const Bytes expanded(out.Ptr(), out.Ptr() + out.Count());
    EXPECT_EQ(expanded, MapWriteCubeChunk(two, CUBE_MAP_VERSION, MAP_STAGE_RAW));
    SvcLogCapture log;
    EXPECT_EQ(Import(expanded), nullptr);
    EXPECT_TRUE(Import(Stripped(two)));
}

TEST_F(CubeMapTest, ExpandRefusesWhatDoesNotReadAndLeavesOutAsItWas) {
    const std::vector<MapWriteCubeSample> one = {At(0, 0, 0)};
    const Bytes good = MapWriteCubeChunk(one, CUBE_MAP_VERSION_RAW, MAP_STAGE_RAW);
    const size_t image = 8 + 5 + 2 + 16, records = good.size() - 5 - 7;
    auto with = [&](size_t at, std::initializer_list<u8> bytes) {
        Bytes b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + (std::ptrdiff_t)at);
        return b;
    };
    const struct {
        const char* what;
        Bytes chunk;
    } cases[] = {
        {"no bytes", {}},
        {"another magic", with(0, {'E'})},
        {"the expanded form", MapWriteCubeChunk(one, CUBE_MAP_VERSION, MAP_STAGE_RAW)},
        {"the stripped form", Stripped(one)},
        {"tag 1 first", with(8, {1})},
        {"a tag 0 past the end", with(9, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"a tag 0 longer than its samples", with(9, {(u8)(good[9] + 1)})},
        {"a tag 0 shorter than its samples", with(9, {(u8)(good[9] - 1)})},
        {"two samples in a tag of one", with(13, {2})},
        {"a picture past its tag", with(image - 16, {0xFF, 0xFF, 0xFF, 0})},
        {"no tag 1", Bytes(good.begin(), good.begin() + (std::ptrdiff_t)records)},
        {"a record past its tag", with(records + 5, {1})},
        {"no last tag", Bytes(good.begin(), good.end() - 5)},
        {"a last tag past the end", with(good.size() - 4, {1})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SvcLogCapture log;
        TGrowArray<u8> out;
        out.Add(0x55);
        EXPECT_EQ(CubeMapExpand(c.chunk.data(), (u32)c.chunk.size(), &out), 0);
        EXPECT_EQ(Bytes(out.Ptr(), out.Ptr() + out.Count()), Bytes{0x55});
        EXPECT_EQ(log.Count(u"CubeMap: ", LOG_ERROR), 1u) << log.Text();
    }
    TGrowArray<u8> out;
    EXPECT_EQ(CubeMapExpand(good.data(), (u32)good.size(), &out), 1);
}

}  // namespace
