// A night scene of the four model effects on llvmpipe through the
// post-processing: a cloth banner hanging from a pole, embers rising from a
// brazier, bolts leaping from a floating crystal to the ground and a ribbon
// swept along an arc. Seeded and stepped at fixed times, so one frame under
// bloom and tint is held against a golden picture (OV_WRITE_GOLDEN=1 writes
// it); the same frame with every effect requested is checked by its
// properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Base/Os/GoldenPicture.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/GrEffect.h"
#include "Engine/Gr/GrRand.h"
#include "Engine/Services/PostProc/PostProc.h"
#include "Engine/Services/PostProc/Private/PostProcManager.h"
#include "GrTestLog.h"
#include "TestPaths.h"

namespace {

constexpr u32 WIDTH = 320;
constexpr u32 HEIGHT = 240;
// llvmpipe's rounding of interpolated colours moves by a step between Mesa
// releases, and the bloom's blurs carry such a step a little further.
constexpr unsigned TOLERANCE = 3;
constexpr float STEP = 1.0f / 30.0f;
constexpr u32 NIGHT = 0xFF060A16;
// World units in a metre: the game's scale, where the cloth's edges are
// longer than a unit.
constexpr float U = 100.0f;

Vec3 Metres(Vec3 v) {
    return {v.x * U, v.y * U, v.z * U};
}

// Textures drawn here from simple formulas, ARGB words top row first.
struct Image {
    u32 size;
    std::vector<u32> argb;
};

// A byte of noise for each number.
float Noise(u32 i) {
    const u32 h = (i + 1) * 2654435761u;
    return (float)((h ^ h >> 13) * 2246822519u >> 24) / 255;
}

u32 Argb(float a, float r, float g, float b) {
    auto byte = [](float v) { return (u32)std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// n x n texels of texel(x, y).
template <typename F>
Image Painted(u32 n, F texel) {
    Image image{n, {}};
    for (u32 y = 0; y < n; ++y)
        for (u32 x = 0; x < n; ++x)
            image.argb.push_back(texel(x, y));
    return image;
}

// A woven red banner with a gold border, a gold chevron and a little noise
// in the threads.
Image BannerTexture() {
    constexpr u32 N = 64;
    return Painted(N, [](u32 x, u32 y) {
        const float weave = ((x + y) % 2 ? 0.94f : 1.0f) * (0.9f + 0.1f * Noise(y * N + x));
        const bool border = x < 4 || x >= N - 4 || y < 4 || y >= N - 4;
        const bool trim = x == 6 || x == N - 7 || y == 6 || y == N - 7;
        const int dx = std::abs((int)x - (int)N / 2);
        // A chevron pointing down, and a diamond above it.
        const bool chevron = (int)y + dx >= 40 && (int)y + dx <= 46 && dx < 18;
        const bool diamond = std::abs((int)y - 20) + dx <= 7;
        if (border || trim || chevron || diamond)
            return Argb(1, 0.95f * weave, 0.72f * weave, 0.25f * weave);
        return Argb(1, 0.55f * weave, 0.06f * weave, 0.08f * weave);
    });
}

// White, with the alpha of a soft round spot.
Image SpotTexture() {
    constexpr u32 N = 32;
    return Painted(N, [](u32 x, u32 y) {
        const float dx = ((float)x + 0.5f) / N * 2 - 1, dy = ((float)y + 0.5f) / N * 2 - 1;
        const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
        return Argb((1 - d) * (1 - d), 1, 1, 1);
    });
}

// White, with an alpha bright across the middle of a strip and dark at both
// edges (v across the bolt or ribbon, u along it).
Image StrandTexture() {
    constexpr u32 N = 32;
    return Painted(N, [](u32, u32 y) {
        const float v = std::fabs(((float)y + 0.5f) / N * 2 - 1);
        const float core = std::exp(-v * v * 18.0f), glow = 0.5f * (1 - v) * (1 - v);
        return Argb(std::min(1.0f, core + glow), 1, 1, 1);
    });
}

// Flagstones: grey blocks with dark joints.
Image StoneTexture() {
    constexpr u32 N = 64;
    return Painted(N, [](u32 x, u32 y) {
        const u32 row = y / 16, shift = row % 2 * 8;
        const bool joint = y % 16 == 0 || (x + shift) % 16 == 0;
        const float shade = 0.30f + 0.08f * Noise(row * 8 + (x + shift) / 16) + 0.04f * Noise(y * N + x + 999);
        const float k = joint ? 0.12f : shade;
        return Argb(1, k, k * 1.02f, k * 1.08f);
    });
}

class PostProcScene : public ::testing::Test {
protected:
    void SetUp() override {
        LogThrottleFlush();
        ASSERT_TRUE(m_device.Ok());
        GrRandSeed(7);
        BuildScene();
    }
    void TearDown() override {
        PostProcShutdown();
        for (auto it = m_handles.rbegin(); it != m_handles.rend(); ++it)
            HandleClose(*it);
    }

    template <typename T>
    T Keep(T handle) {
        EXPECT_NE(handle, nullptr);
        m_handles.push_back((HHandle)handle);
        return handle;
    }

    HGrTexture Texture(const Image& image) {
        const u32 dims[2] = {image.size, image.size};
        const void* levels[1] = {image.argb.data()};
        return Keep(GrTextureCreate(levels, GR_FORMAT_ARGB8888, dims, 1, GR_TEXTURE_SINGLE_LEVEL));
    }
    // Opaque, the texture modulated by the lit vertex colour.
    HGrMaterial LitMaterial(HGrTexture texture) {
        const u32 load = GR_TEXOP_LOAD, lit = GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_DIFFUSE_COLOR;
        return Keep(GrMaterialCreate(1, &texture, &load, &lit, nullptr, nullptr, GR_MATERIAL_DISABLE_CULLING, 1));
    }
    // Added to the frame by alpha, the texture modulated by the effect's
    // vertex colour and alpha; drawn after the opaque groups.
    HGrMaterial GlowMaterial(HGrTexture texture) {
        const u32 add = GR_TEXOP_ADD_ALPHA,
                  flags = GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_DIFFUSE_COLOR | GR_TEXFLAG_ARG_DIFFUSE_ALPHA;
        return Keep(GrMaterialCreate(1, &texture, &add, &flags, nullptr, nullptr, GR_MATERIAL_DISABLE_CULLING, 12));
    }
    // A model of one submodel at the world's origin, seen through the
    // current camera.
    HGrModel Model(HGrGeoset geometry, HGrMaterial material, u32 color = 0xFFFFFFFF) {
        HGrModel model = Keep(GrModelCreate(1, &geometry, &material, nullptr, &color));
        GrTransIdentity(GR_TRANSFORM_WORLD);
        GrModelSetTransform(model, 0);
        GrModelAttachViewState(model);
        return model;
    }

    // The eye a little above the ground, looking across the scene.
    static void Camera() {
        GrTransIdentity(GR_TRANSFORM_PROJECTION);
        GrTransPerspective(GR_TRANSFORM_PROJECTION, 1.0f, 200.0f * U, (float)WIDTH / HEIGHT, GR_PERSPECTIVE_HORIZONTAL);
        GrTransIdentity(GR_TRANSFORM_VIEW);
        const Vec3 eye = {0.0f, 1.6f * U, -6.5f * U}, target = {0.0f, 1.3f * U, 0.0f}, up = {0.0f, 1.0f, 0.0f};
        GrTransLookAt(GR_TRANSFORM_VIEW, &eye, &target, &up);
    }

    // Flagstones around the origin, lit a little by the light.
    void AddGround() {
        const float s = 40.0f * U, t = 20.0f;
        const float vertices[4][8] = {
            {-s, 0, -s, 0, 1, 0, 0, 0},
            {s, 0, -s, 0, 1, 0, t, 0},
            {s, 0, s, 0, 1, 0, t, t},
            {-s, 0, s, 0, 1, 0, 0, t},
        };
        const u16 indices[6] = {0, 2, 1, 0, 3, 2};
        HGrGeoset ground =
            Keep(GrGeosetCreate(4, GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(1), vertices, 6, indices, 0));
        m_scene.Add(Model(ground, LitMaterial(Texture(StoneTexture()))));
    }

    // A box from lo to hi (in metres) in one flat colour, lit.
    void AddBox(Vec3 lo, Vec3 hi, u32 argb) {
        lo = Metres(lo);
        hi = Metres(hi);
        std::vector<float> vertices;
        std::vector<u16> indices;
        auto face = [&](Vec3 n, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
            const u16 base = (u16)(vertices.size() / 6);
            for (const Vec3& p : {a, b, c, d})
                vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
            indices.insert(indices.end(), {base, (u16)(base + 1), (u16)(base + 2), base, (u16)(base + 2),
                                           (u16)(base + 3)});
        };
        const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
        face({0, 0, -1}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0});
        face({0, 0, 1}, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1});
        face({-1, 0, 0}, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0});
        face({1, 0, 0}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1});
        face({0, 1, 0}, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0});
        HGrGeoset box = Keep(GrGeosetCreate((u32)vertices.size() / 6, GR_FVF_POSITION | GR_FVF_NORMAL,
                                            vertices.data(), (u32)indices.size(), indices.data(), 0));
        m_scene.Add(Model(box, LitMaterial(Keep(GrTextureCreateColor(&argb)))));
    }

    // A banner of COLS x ROWS vertices hanging from a pole by three hooks
    // along its top edge, settled by a second of fixed steps in a breeze.
    void AddBanner() {
        constexpr u32 COLS = 9, ROWS = 13, HOOKS = 3;
        constexpr float W = 1.3f, H = 2.0f, X = -2.1f, TOP = 3.0f, Z = 1.0f;
        // Locked vertices come first: the hooks, then the rest row by row.
        std::vector<u16> at(COLS * ROWS);
        u16 next = HOOKS;
        for (u32 i = 0; i < COLS * ROWS; ++i) {
            const bool hook = i < COLS && i % ((COLS - 1) / (HOOKS - 1)) == 0;
            at[i] = hook ? (u16)(i / ((COLS - 1) / (HOOKS - 1))) : next++;
        }
        std::vector<float> vertices(COLS * ROWS * 5);
        for (u32 r = 0; r < ROWS; ++r)
            for (u32 c = 0; c < COLS; ++c) {
                const float u = (float)c / (COLS - 1), v = (float)r / (ROWS - 1);
                const float vertex[5] = {(X + (u - 0.5f) * W) * U, (TOP - v * H) * U, Z * U, u, v};
                std::copy(vertex, vertex + 5, &vertices[at[r * COLS + c] * 5]);
            }
        std::vector<u16> indices;
        for (u32 r = 0; r + 1 < ROWS; ++r)
            for (u32 c = 0; c + 1 < COLS; ++c) {
                const u32 a = r * COLS + c, d = a + COLS;
                indices.insert(indices.end(), {at[a], at[d], at[a + 1], at[a + 1], at[d], at[d + 1]});
            }
        HGrCloth cloth = Keep(GrClothCreate(1, COLS * ROWS, vertices.data(), (u32)indices.size(), indices.data(),
                                            HOOKS, nullptr, 1, nullptr, 0, nullptr, GR_CLOTH_NORMALIZE));
        // Edges and both diagonals of every cell, at their lengths as built.
        std::vector<std::array<u16, 2>> pairs;
        auto link = [&](u32 r0, u32 c0, u32 r1, u32 c1) {
            if (r1 < ROWS && c1 < COLS)
                pairs.push_back({at[r0 * COLS + c0], at[r1 * COLS + c1]});
        };
        for (u32 r = 0; r < ROWS; ++r)
            for (u32 c = 0; c < COLS; ++c) {
                link(r, c, r, c + 1);
                link(r, c, r + 1, c);
                link(r, c, r + 1, c + 1);
                if (c > 0)
                    link(r, c, r + 1, c - 1);
            }
        std::vector<float> rest;
        for (const auto& p : pairs) {
            const float* a = &vertices[p[0] * 5];
            const float* b = &vertices[p[1] * 5];
            rest.push_back(std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]));
        }
        GrClothSetConstraints(cloth, 0, (u32)pairs.size(), reinterpret_cast<const u16(*)[2]>(pairs.data()),
                              rest.data());
        HGrModel model = Model(cloth, LitMaterial(Texture(BannerTexture())));
        for (u32 i = 0; i < 40; ++i) {
            // Gravity, and a gust from the front-left that comes and goes.
            const float gust = 0.5f + 0.5f * std::sin((float)i * 0.35f);
            const Vec3 acceleration = Metres({0.8f * gust, -9.8f, 1.2f * gust});
            GrClothUpdate(cloth, STEP, 4, model, 0, &acceleration, 1.0f);
        }
        m_scene.Add(model);
        // The pole, and its post down to the ground.
        AddBox({X - W / 2 - 0.12f, TOP - 0.02f, Z - 0.04f}, {X + W / 2 + 0.12f, TOP + 0.06f, Z + 0.04f},
               0xFF5A3A22);
        AddBox({X - W / 2 - 0.2f, 0.0f, Z - 0.06f}, {X - W / 2 - 0.08f, TOP + 0.15f, Z + 0.06f}, 0xFF4A301C);
    }

    // Embers and sparks over a brazier: bright yellow at birth, orange, then
    // a dull red that fades out as they rise and drift.
    void AddEmbers() {
        const Vec3 at = {0.3f, 0.0f, 2.2f};
        AddBox({at.x - 0.35f, 0.0f, at.z - 0.35f}, {at.x + 0.35f, 0.45f, at.z + 0.35f}, 0xFF3A3A40);
        const float life[2] = {1.2f, 2.2f};
        const Vec3 force = {0.0f, 0.0f, 0.0f}, lift = {0.25f * U, 1.1f * U, 0.0f};
        HGrCloud cloud =
            Keep(GrCloudCreate(0, 0.09f * U, &force, &lift, 0.6f, life, 0.0f, nullptr, GR_CLOUD_QUAD_GEOMETRY));
        const float size[2] = {0.0f, 0.28f * U}, inherit[2] = {0, 0}, radial[2] = {0.2f, 0.6f},
                    jitter[2] = {0.0f, 0.35f * U}, mass[2] = {1.0f, 1.0f};
        const Vec3 velocity = {0.0f, 1.3f * U, 0.0f};
        GrTransIdentity(GR_TRANSFORM_WORLD);
        const float offset[3] = {at.x * U, 0.5f * U, at.z * U};
        GrTransTranslate(GR_TRANSFORM_WORLD, offset);
        const u32 emitter = GrCloudAddEmitter(cloud, GR_CLOUD_BALL, 0.008f, size, &velocity, inherit, radial, jitter,
                                              mass);
        ASSERT_NE(emitter, GR_EFFECT_INVALID_INDEX);
        GrCloudSetEmitterTransform(cloud, emitter);
        GrTransIdentity(GR_TRANSFORM_WORLD);
        const float times[4] = {0.0f, 0.3f, 1.1f, 2.2f};
        const u32 colors[4] = {0xFFFFF0A0, 0xF0FF8A20, 0xA0C02808, 0x00400000};
        GrCloudSetColorRamp(cloud, 4, times, colors);
        // Flames while young, sparks after.
        const float scaleTimes[3] = {0.0f, 0.35f, 2.2f}, scales[3] = {0.7f * U, 0.22f * U, 0.05f * U};
        GrCloudSetScaleRamp(cloud, 3, scaleTimes, scales);
        HGrMaterial material = GlowMaterial(Texture(SpotTexture()));
        HGrModel model = Model(cloud, material);
        const Vec3 wind = {};
        const u32 on = 1;
        for (u32 i = 0; i < 75; ++i)
            GrCloudUpdate(cloud, STEP, &wind, 1, &on);
        m_scene.Add(model);
    }

    // A crystal floating over the ground on the right, bolts leaping from it
    // to three spots on the flagstones.
    void AddBolts() {
        const Vec3 crystal = {2.1f, 2.7f, 2.0f};
        AddBox({crystal.x - 0.12f, crystal.y - 0.12f, crystal.z - 0.12f},
               {crystal.x + 0.12f, crystal.y + 0.12f, crystal.z + 0.12f}, 0xFF8090FF);
        const float life[2] = {0.25f, 0.45f};
        HGrLightning lightning = Keep(GrLightningCreate(0, life, 0.0f, 18, 0.0f, 1.5f * U, 0.07f * U, 0.22f, 0));
        const float point[2] = {0.0f, 0.0f}, ball[2] = {0.05f * U, 0.15f * U};
        const Vec3 source = Metres(crystal);
        ASSERT_NE(GrLightningAddSource(lightning, GR_LIGHTNING_BALL, 0.07f, point, &source, 0x7),
                  GR_EFFECT_INVALID_INDEX);
        const Vec3 targets[3] = {{1.5f, 0.0f, 1.6f}, {2.6f, 0.0f, 1.3f}, {2.3f, 0.0f, 2.9f}};
        for (const Vec3& t : targets) {
            const Vec3 target = Metres(t);
            ASSERT_NE(GrLightningAddTarget(lightning, GR_LIGHTNING_BALL, ball, &target), GR_EFFECT_INVALID_INDEX);
        }
        const float times[3] = {0.0f, 0.15f, 0.45f};
        const u32 colors[3] = {0xFFFFFFFF, 0xE0A0C0FF, 0x004060FF};
        GrLightningSetColorRamp(lightning, 3, times, colors);
        HGrMaterial material = GlowMaterial(Texture(StrandTexture()));
        HGrModel model = Model(lightning, material);
        for (u32 i = 0; i < 12; ++i)
            GrLightningUpdate(lightning, STEP, ~0u, ~0u);
        m_scene.Add(model);
    }

    // A ribbon left by a blade swung along an arc in front of the banner.
    void AddRibbon() {
        HGrStreak streak = Keep(GrStreakCreate(0));
        const u32 emitter = GrStreakAddEmitter(streak, 0.5f, 0.02f, 1.0f, 0);
        ASSERT_NE(emitter, GR_EFFECT_INVALID_INDEX);
        const u32 color = 0xFF60E0FF;
        GrStreakSetColor(streak, emitter, &color);
        const Vec3 centre = {-0.6f, 1.1f, 0.6f};
        const Vec3 still = {};
        for (u32 i = 0; i <= 16; ++i) {
            const float a = -0.4f + 2.4f * (float)i / 16;
            const Vec3 dir = {std::cos(a), std::sin(a), 0.15f * std::sin(a * 2)};
            const Vec3 inner = Metres({centre.x + 0.7f * dir.x, centre.y + 0.7f * dir.y, centre.z + dir.z});
            const Vec3 outer = Metres({centre.x + 1.15f * dir.x, centre.y + 1.15f * dir.y, centre.z + dir.z});
            GrStreakUpdateEmitter(streak, emitter, STEP / 2, &inner, &still, &outer, &still);
        }
        GrStreakUpdateBound(streak);
        HGrMaterial material = GlowMaterial(Texture(StrandTexture()));
        m_scene.Add(Model(streak, material));
    }

    // The lights, the ground and the four effects, stepped into place.
    void BuildScene() {
        Camera();
        const u8 moon[3] = {150, 170, 230}, ambient[3] = {40, 44, 70};
        HGrLight light = Keep(GrLightCreate(GR_LIGHT_DIRECTIONAL, moon, 1.0f));
        const Vec3 direction = {0.5f, -0.6f, 0.62f};
        GrLightSetDirection(light, &direction, 0);
        GrLightSetAmbient(light, ambient, 1.0f);
        AddGround();
        AddBanner();
        AddEmbers();
        AddBolts();
        AddRibbon();
    }

    // The scene drawn through the post-processing started with the requested
    // effects, under bloom and a cold base tint; the frame read back.
    std::vector<u32> Render(u32 requested) {
        PostProcInit(requested);
        PostProcSetBloom(0.8f, 0);
        const u32 tint = 0xFF6080FF;
        PostProcSetBaseTint(0.25f, &tint, 0.9f);
        PostProcUpdate(STEP);
        const u32 models = m_scene.Count();
        PostProcRender(&m_scene, nullptr, true, &NIGHT);
        // The fallback would have added its glow quad.
        EXPECT_EQ(m_scene.Count(), models) << "drawn through the passes";
        GrDeviceFlush(m_device.Handle());
        std::vector<u32> pixels = m_device.Capture();
        GrDeviceEndFrame(m_device.Handle());
        return pixels;
    }

    // The error lines logged since the last call.
    std::vector<std::u16string> Errors() {
        std::vector<std::u16string> errors;
        for (std::u16string& line : m_log.Take())
            if (line[0] - u'0' >= LOG_ERROR)
                errors.push_back(std::move(line));
        return errors;
    }

    static std::vector<std::uint8_t> Rgb(const std::vector<u32>& pixels) {
        std::vector<std::uint8_t> rgb;
        rgb.reserve(pixels.size() * 3);
        for (u32 argb : pixels)
            rgb.insert(rgb.end(), {(std::uint8_t)(argb >> 16), (std::uint8_t)(argb >> 8), (std::uint8_t)argb});
        return rgb;
    }

    LogLines m_log;
    GlTestDevice m_device{WIDTH, HEIGHT};
    TGrowArray<HGrModel> m_scene;

private:
    std::vector<HHandle> m_handles;
};

TEST_F(PostProcScene, BloomAndTintMatchTheGoldenPicture) {
    const u32 requested = POST_PROC_BLOOM | POST_PROC_OVERLAY | POST_PROC_ZOOM_BLUR | POST_PROC_TINT;
    const std::vector<u32> pixels = Render(requested);
    EXPECT_EQ(PostProcGetEnabled(), requested);
    EXPECT_EQ(Errors(), std::vector<std::u16string>{});
    ExpectGoldenPicture(OvTestSourcePath(OV_GOLDEN_DIR) + "/EffectScene.ppm", Rgb(pixels), WIDTH, HEIGHT,
                        TOLERANCE);
}

// Every effect requested: HD bloom, FXAA and occlusion run in the passes
// and change the picture, and nothing on the way is an error.
TEST_F(PostProcScene, EveryEffectDrawsThroughThePasses) {
    const std::vector<u32> plain =
        Render(POST_PROC_BLOOM | POST_PROC_OVERLAY | POST_PROC_ZOOM_BLUR | POST_PROC_TINT);
    PostProcShutdown();
    const u32 all = 0x7F;
    const std::vector<u32> full = Render(all);
    EXPECT_EQ(PostProcGetEnabled(), all);
    const u32 passes = POST_PROC_BLOOM_HD | POST_PROC_FXAA | POST_PROC_SSAO;
    EXPECT_EQ(PostProcGetFrame().active & passes, passes);
    EXPECT_EQ(Errors(), std::vector<std::u16string>{});
    ASSERT_EQ(full.size(), plain.size());
    u32 changed = 0;
    for (size_t i = 0; i < full.size(); ++i)
        for (u32 shift : {0u, 8u, 16u})
            if (std::abs((int)(full[i] >> shift & 0xFF) - (int)(plain[i] >> shift & 0xFF)) > 8) {
                ++changed;
                break;
            }
    EXPECT_GT(changed, WIDTH * HEIGHT / 50) << "a picture of its own";
}

}  // namespace
