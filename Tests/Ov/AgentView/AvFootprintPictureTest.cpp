// Footprints across a cell corner on a slope, drawn on llvmpipe: a bumpy
// terrain of flat-shaded triangles whose heights the fake map answers, and
// a walk of bare and shod prints through the corner, each piece draped on
// its triangle; held against a golden picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "AvFootprint.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlRandom.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestArchive.h"
#include "Fakes/FakeMap.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "TestPaths.h"
#include "Tests/Base/Os/GoldenPicture.h"
#include "Tools/UiData/UiData.h"

namespace avfootprintpicture {

constexpr u32 WIDTH = 256, HEIGHT = 192;
constexpr u32 BACKGROUND = 0xFF1C2430;
constexpr float CELL = AV_FOOTPRINT_CELL;
constexpr i32 CELLS = 4;  // a side, the corner in the middle
const Vec3 CORNER = {2 * CELL, 2 * CELL, 0};

// Vertex heights: a slope rising along x with a ridge every other vertex.
float Height(i32 i, i32 j) {
    return -(18.0f * (float)i + 7.0f * (float)j + ((i + j) % 2 ? 16.0f : 0.0f));
}

// The ground on the cells' triangles, split by the diagonal from the cell's
// corner (i, j) to (i + 1, j + 1).
float Ground(float x, float y, u32, Vec3* normal) {
    const i32 i = (i32)std::floor(x / CELL), j = (i32)std::floor(y / CELL);
    const float fx = x / CELL - (float)i, fy = y / CELL - (float)j;
    const float h00 = Height(i, j), h10 = Height(i + 1, j), h01 = Height(i, j + 1), h11 = Height(i + 1, j + 1);
    float dx, dy;
    if (fy > fx) {
        dx = h11 - h01;
        dy = h01 - h00;
    } else {
        dx = h10 - h00;
        dy = h11 - h10;
    }
    if (normal) {
        const float nx = dx / CELL, ny = dy / CELL, length = std::sqrt(nx * nx + ny * ny + 1);
        *normal = {nx / length, ny / length, -1 / length};
    }
    return h00 + fx * dx + fy * dy;
}

// The print atlas: four columns (bare left and right, shod left and right)
// and two rows (soft ground, hard ground), each a sole of dark coverage.
UiDataPicture PaintAtlas() {
    UiDataPicture p;
    p.width = 128;
    p.height = 64;
    p.pixels.assign(p.width * p.height, 0);
    for (u32 y = 0; y < p.height; ++y) {
        for (u32 x = 0; x < p.width; ++x) {
            const u32 column = x / 32, row = y / 32;
            // Cell coordinates: u across (-1..1), v from the toes (-1) to the heel (1).
            const float u = ((float)(x % 32) + 0.5f) / 16 - 1, v = ((float)(y % 32) + 0.5f) / 16 - 1;
            const float bend = (column % 2 ? -0.12f : 0.12f) * (1 - v);
            const float ball = std::pow((u - bend) / 0.55f, 2) + std::pow((v + 0.35f) / 0.55f, 2);
            const float heel = std::pow(u / 0.42f, 2) + std::pow((v - 0.55f) / 0.38f, 2);
            float cover = ball < 1 || heel < 1 ? 1.0f : 0.0f;
            if (column >= 2 && std::fabs(u - bend * 0.5f) < 0.5f && std::fabs(v) < 0.9f)
                cover = std::fmod(v * 6 + 6, 1.0f) < 0.6f ? 1.0f : 0.55f;  // a treaded sole
            // Grey 128 leaves the ground as it is where the plain prints
            // multiply it; the shaded ones blend by the coverage.
            const u32 alpha = (u32)(cover * (row ? 150 : 210));
            const float dark = cover * (row ? 0.6f : 0.8f);
            const u32 r = (u32)(128 - 96 * dark), g = (u32)(128 - 100 * dark), b = (u32)(128 - 106 * dark);
            p.pixels[y * p.width + x] = alpha << 24 | r << 16 | g << 8 | b;
        }
    }
    return p;
}

struct TerrainPiece {
    HGrDynaset dynaset;
    HGrModel model;
};

// One model per terrain triangle, flat-shaded by its slope.
std::vector<TerrainPiece> BuildTerrain() {
    std::vector<TerrainPiece> pieces;
    const Vec3 toLight = {0.3f, 0.45f, -0.84f};
    for (i32 j = 0; j < CELLS; ++j) {
        for (i32 i = 0; i < CELLS; ++i) {
            const float x0 = CELL * (float)i, y0 = CELL * (float)j;
            const float corners[2][3][2] = {{{x0, y0}, {x0 + CELL, y0}, {x0 + CELL, y0 + CELL}},
                                            {{x0, y0}, {x0 + CELL, y0 + CELL}, {x0, y0 + CELL}}};
            for (const auto& tri : corners) {
                const float cx = (tri[0][0] + tri[1][0] + tri[2][0]) / 3, cy = (tri[0][1] + tri[1][1] + tri[2][1]) / 3;
                Vec3 n;
                Ground(cx, cy, 0, &n);
                // Lit from one side, and the two halves of a cell a shade
                // apart, so that the cells and their diagonals show.
                const float lit = 0.8f + 1.6f * (n.x * toLight.x + n.y * toLight.y) + (&tri == &corners[0] ? 0.06f : 0);
                const float light = std::fmin(std::fmax(lit, 0.4f), 1.1f);
                const u32 color = 0xFF000000 | (u32)(118 * light) << 16 | (u32)(142 * light) << 8 | (u32)(84 * light);
                TerrainPiece piece;
                piece.dynaset = GrDynasetCreate(GR_FVF_POSITION | GR_FVF_TEXCOORDS(1), 0);
                auto* v = (float*)GrDynasetLockVertices(piece.dynaset, 3);
                float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
                for (u32 k = 0; k < 3; ++k) {
                    const float p[3] = {tri[k][0], tri[k][1],
                                        Height((i32)std::lround(tri[k][0] / CELL), (i32)std::lround(tri[k][1] / CELL))};
                    for (u32 a = 0; a < 3; ++a) {
                        v[5 * k + a] = p[a];
                        lo[a] = std::fmin(lo[a], p[a]);
                        hi[a] = std::fmax(hi[a], p[a]);
                    }
                    v[5 * k + 3] = v[5 * k + 4] = 0;
                }
                GrDynasetUnlockVertices(piece.dynaset, lo, hi);
                const u16 indices[3] = {0, 1, 2};
                GrDynasetSetIndices(piece.dynaset, 3, indices);
                HGrMaterial material = GrMaterialCreateColor(&color, GR_MATERIAL_DISABLE_CULLING, 0);
                HGrGeoset geometry = piece.dynaset;
                piece.model = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
                GrTransPush(GR_TRANSFORM_WORLD);
                GrTransIdentity(GR_TRANSFORM_WORLD);
                GrModelSetTransform(piece.model, 0);
                GrTransPop(GR_TRANSFORM_WORLD, 1);
                HandleClose(material);
                pieces.push_back(piece);
            }
        }
    }
    return pieces;
}

std::vector<std::uint8_t> Rgb(const std::vector<u32>& argb) {
    std::vector<std::uint8_t> rgb;
    for (u32 p : argb)
        rgb.insert(rgb.end(), {(std::uint8_t)(p >> 16), (std::uint8_t)(p >> 8), (std::uint8_t)p});
    return rgb;
}

TEST(AvFootprintPicture, PrintsAcrossACellCornerOnASlope) {
    GrTestArchive archive;
    archive.Open();
    const std::vector<u8> dds = UiDataDds(PaintAtlas());
    for (u32 file : {UI_DATA_FOOTPRINTS, UI_DATA_FOOTPRINTS_DETAILED})
        archive.Put(file, std::string(dds.begin(), dds.end()));
    FakeMapGet() = {};
    FakeMapGet().rect = {0, 0, CELL * CELLS, CELL * CELLS};
    FakeMapGet().heightField = Ground;
    {
        GlTestDevice device(WIDTH, HEIGHT);
        ASSERT_TRUE(device.Ok());
        const Vec3 eye = {CORNER.x - 110, CORNER.y - 150, Ground(CORNER.x, CORNER.y, 0, nullptr) - 170};
        const Vec3 target = {CORNER.x, CORNER.y, Ground(CORNER.x, CORNER.y, 0, nullptr)};
        const Vec3 up = {0, 0, -1};
        const float eyeArray[3] = {eye.x, eye.y, eye.z}, targetArray[3] = {target.x, target.y, target.z};
        AvSetCamera(eyeArray, targetArray);
        GrTransIdentity(GR_TRANSFORM_PROJECTION);
        GrTransPerspectiveDevice(GR_TRANSFORM_PROJECTION, 1.0f, 20000, GR_PERSPECTIVE_HORIZONTAL);
        GrTransIdentity(GR_TRANSFORM_VIEW);
        GrTransLookAt(GR_TRANSFORM_VIEW, &eye, &target, &up);

        RandomSeed(11, 5);
        AvFootprintInit();
        EXPECT_TRUE(AvFootprintIsAdvanced());
        std::vector<TerrainPiece> terrain = BuildTerrain();

        // Two walks through the corner, one shod, one barefoot, at twice the
        // usual scale so that the cuts show.
        struct Walk {
            float dx, dy;
            u32 kind;
        };
        const Walk walks[] = {{0.8f, 0.6f, 0}, {-0.6f, 0.8f, 2}};
        for (const Walk& walk : walks) {
            for (i32 step = -4; step <= 4; ++step) {
                const float side = step % 2 ? 6.0f : -6.0f;
                const float x = CORNER.x + walk.dx * 22 * (float)step - walk.dy * side;
                const float y = CORNER.y + walk.dy * 22 * (float)step + walk.dx * side;
                const MapPoint point = {x, y, 0, 0};
                const float foot[3] = {x, y, Ground(x, y, 0, nullptr)};
                const float facing[2] = {walk.dx, walk.dy};
                AvFootprintAdd(&point, foot, facing, 2.0f, walk.kind + (step % 2 ? 1 : 0));
            }
        }
        ASSERT_EQ(AvFootprintChunkCount(), 1u);

        TGrowArray<HGrModel> prints;
        AvFootprintRender(&prints);
        ASSERT_EQ(prints.Count(), 1u);
        std::vector<HGrModel> groundModels;
        for (const TerrainPiece& piece : terrain)
            groundModels.push_back(piece.model);
        GrModelAttachViewStateArray((u32)groundModels.size(), groundModels.data());
        std::vector<u32> pixels;
        // The textures load in the background: a few frames until they show.
        for (u32 frame = 0; frame < 4; ++frame) {
            GrDeviceClear(device.Handle(), GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &BACKGROUND);
            GrDeviceRenderModels(device.Handle(), (u32)groundModels.size(), groundModels.data(), 0);
            GrDeviceRenderModels(device.Handle(), prints.Count(), prints.Ptr(), 0);
            GrDeviceFlush(device.Handle());
            pixels = device.Capture();
            GrDeviceEndFrame(device.Handle());
        }
        // The ground fills most of the picture, and the prints show on it:
        // some pixels are much darker than any ground triangle.
        u32 ground = 0, dark = 0;
        for (u32 p : pixels) {
            const u32 sum = (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF);
            ground += (p & 0xFFFFFF) != (BACKGROUND & 0xFFFFFF);
            dark += (p & 0xFFFFFF) != (BACKGROUND & 0xFFFFFF) && sum < 150;
        }
        EXPECT_GT(ground, WIDTH * HEIGHT / 2);
        EXPECT_GT(dark, 200u);
        ExpectGoldenPicture(OvTestSourcePath("Tests/Ov/AgentView/Golden/FootprintsCorner.ppm"), Rgb(pixels), WIDTH,
                            HEIGHT, 2, 60);
        for (const TerrainPiece& piece : terrain) {
            HandleClose(piece.model);
            HandleClose(piece.dynaset);
        }
        AvFootprintShutdown();
    }
    archive.Close();
}

}  // namespace avfootprintpicture
