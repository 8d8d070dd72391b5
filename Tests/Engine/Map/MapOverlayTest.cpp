// The map's overlays on the graphics and terrain fakes: their handles and
// shapes, when their ground is cut again, which of them are drawn, their
// material, and the pulses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Base/Rtl/RtlProp.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Path/Path.h"
#include "Engine/Map/Private/MapParts.h"
#include "Engine/Map/Private/MapRecord.h"
#include "Engine/Map/Props/Props.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeMapPath.h"
#include "Fakes/FakeModel.h"
#include "Fakes/FakeTerrain.h"
#include "TestContext.h"

namespace {

// Runs the map's overlay code on fakes that record what is asked of graphics, terrain and models,
// so tests check calls and state instead of pixels. A test opens overlays, places them and runs an
// update, then looks at the models handed out for drawing, the terrain queries and the logged
// transforms. The fakes keep their state between tests, so it is emptied before each map is built.
// An overlay has to be placed before an update draws it, and closed before the map is freed.
constexpr u32 WHITE = 0xFFFFFFFF;

// Owns one map with empty terrain and two plain textures. The helpers below register the overlays
// they open, so a test that stops early at an ASSERT still leaves nothing open for the map's
// release.
class MapOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fakes are reached through global accessors, so counters, logs and hooks such as
        // hasGround would otherwise carry over from the test before.
        FakeGrSceneReset();
        FakeTerrainGet() = {};
        FakeMapPathGet() = {};
        FakeModelGet() = {};
        FakeCalls().clear();
        m_context.Start(PROP_FLAG_INTERACTIVE);
        m_map = MapDataInit();
        m_map->params.x0 = m_map->params.y0 = -6144;
        m_map->params.x1 = m_map->params.y1 = 6144;
        const MathRect rect = MapParamsRect(m_map->params);
        m_map->terrain = TrnCreateEmpty(&rect, 0);
        // The map is published only once it has its terrain, and TearDown withdraws it before the
        // terrain goes.
        PropSet(PROP_SLOT_MAP, m_map);
        m_textures[0] = GrTextureCreateColorEx(&WHITE, 0);
        m_textures[1] = GrTextureCreateColorEx(&WHITE, 0);
    }
    void TearDown() override {
        // Overlays go first: freeing the map's overlay set is fatal while one is still in its
        // list.
        for (HMapOverlay overlay : m_open)
            HandleClose(overlay);
        for (HGrTexture texture : m_textures)
            HandleClose(texture);
        PropSet(PROP_SLOT_MAP, nullptr);
        // Props and path exist only in the test that builds them; the map holds the sole pointer
        // to each, so they are destroyed here.
        if (m_map->props)
            PropsDestroy(m_map->props);
        if (m_map->path)
            PathDestroy(m_map->path);
        TrnDestroy(m_map->terrain);
        // Cleared so that the map record holds no pointer to the destroyed terrain when it is
        // freed.
        m_map->terrain = nullptr;
        MapDataFree(m_map);
        m_context.Stop();
    }

    // Hands the overlay to TearDown for closing. A test that closes such an overlay itself must go
    // through Close, or its handle would be closed twice.
    HMapOverlay Keep(HMapOverlay overlay) {
        m_open.push_back(overlay);
        return overlay;
    }
    // Creates one layer per entry in flags, so the default is a single layer with no flags. There
    // are two textures to draw from, which makes two entries the limit.
    HMapOverlay Circle(float radius, std::vector<u32> flags = {0}) {
        return Keep(MapOverlayCreateCircle(radius, (u32)flags.size(), m_textures, flags.data()));
    }
    HMapOverlay Rect(MapRect rect, std::vector<u32> flags = {0}) {
        return Keep(MapOverlayCreate(&rect, (u32)flags.size(), m_textures, flags.data()));
    }
    // The handle leaves the list before it is closed, so TearDown does not meet it again.
    void Close(HMapOverlay overlay) {
        std::erase(m_open, overlay);
        HandleClose(overlay);
    }
    // The third field of the point is the plane; 0 here means the terrain's ground, where the prop
    // test passes 3. The default direction (0, 1) leaves a shape unturned.
    static void Place(HMapOverlay overlay, float x, float y, float dx = 0, float dy = 1) {
        const MapPoint at = {x, y, 0, 0};
        const float direction[2] = {dx, dy};
        MapOverlaySetPosition(overlay, &at, direction);
    }
    // The models drawn by one update of the map's overlays.
    std::vector<HGrModel> Update(float elapsed = 0) {
        // A new array for each update, so the result holds what this update drew and nothing from
        // earlier ones. With the default elapsed time of 0 the pulses stand still.
        TGrowArray<HGrModel> models;
        MapPartsUpdateOverlays(m_map, elapsed, &models);
        return std::vector<HGrModel>(models.Ptr(), models.Ptr() + models.Count());
    }
    // Counts the terrain queries since SetUp, not since the last update; tests compare totals
    // before and after a step.
    static size_t Queries() { return FakeTerrainGet().overlayQueries.size(); }
    // The size of the texture's unit along x of the last texture matrix built.
    static float LastTextureScaleX() {
        const std::vector<std::string>& log = FakeGrScene().transforms;
        // Searched from the newest entry back, because each update appends to the log. The literal
        // 3 in the pattern must match too, so matrices logged with another number there are passed
        // over.
        for (auto it = log.rbegin(); it != log.rend(); ++it) {
            float sx;
            if (std::sscanf(it->c_str(), "ScaleTranslate 3 %f", &sx) == 1)
                return sx;
        }
        // ADD_FAILURE rather than FAIL, which cannot be used in a function that returns a value.
        ADD_FAILURE() << "no texture scale";
        return 0;
    }

    TestContext m_context;
    Map* m_map = nullptr;
    HGrTexture m_textures[2] = {};
    std::vector<HMapOverlay> m_open;
};

TEST_F(MapOverlayTest, HandleCarriesItsKindAndTheLastCloseDestroysTheOverlay) {
    // Taken before the overlay exists, so the comparison at the end covers everything its creation
    // and drawing made.
    const u32 live = FakeGrScene().liveObjects;
    // Not registered with Keep: this test closes both handles itself.
    HMapOverlay overlay = MapOverlayCreateCircle(10, 1, m_textures, nullptr);
    EXPECT_STREQ(overlay->typeName, "HMapOverlay");
    // The four letters of the key below as bytes, the first one highest: o is 6F, v is 76, r is
    // 72, l is 6C.
    EXPECT_EQ(overlay->accessKey, 0x6F76726Cu);
    EXPECT_NE(HandleGetObject(overlay, HANDLE_KEY('o', 'v', 'r', 'l')), nullptr);
    HMapOverlay second = HandleDuplicate(overlay);
    Place(overlay, 100, 200);
    ASSERT_EQ(Update().size(), 1u);
    HandleClose(overlay);
    EXPECT_EQ(Update().size(), 1u);  // the second handle keeps it
    HandleClose(second);
    EXPECT_TRUE(Update().empty());
    EXPECT_TRUE(m_map->overlays.list.Empty());
    // Its model, ground, material and texture duplicate are gone with it.
    EXPECT_EQ(FakeGrScene().liveObjects, live);
}

// The one-unit minimum holds at creation only.
TEST_F(MapOverlayTest, ShapesAreAtLeastOneUnitOnlyWhenCreated) {
    // Only the width is under one unit, so only x1 is raised at creation: 0.2 becomes 1 while the
    // height stays 2.
    const MapRect narrow = {0, 0, 0.2f, 2};
    struct Case {
        const char* name;
        HMapOverlay overlay;
        bool circle;
        MapRect rect;
        float radius, su, sv;
    };
    HMapOverlay circle = Circle(0.3f);
    HMapOverlay resized = Circle(5);
    MapOverlaySetRadius(resized, 0.3f);
    HMapOverlay rect = Rect(narrow);
    HMapOverlay reshaped = Circle(5);
    // Setting a rectangle on a circle turns it into a rectangle: the circle flag is expected to be
    // gone afterwards.
    MapOverlaySetRect(reshaped, &narrow);
    // A circle's texture scale is 0.5 / radius, so 0.3 raised to 1 gives 0.5. A rectangle's is 1 /
    // width and -1 / height, and its radius is half the diagonal: 1 by 2 gives sqrt(1 + 4) / 2,
    // scales 1 and -0.5. Left at 0.2 wide it gives sqrt(0.04 + 4) / 2 and 1 / 0.2 = 5.
    const Case cases[] = {
        {"circle 0.3", circle, true, {-1, -1, 1, 1}, 1, 0.5f, 0.5f},
        {"radius set 0.3", resized, true, {-0.3f, -0.3f, 0.3f, 0.3f}, 0.3f, 0.5f / 0.3f, 0.5f / 0.3f},
        {"rect 0.2 wide", rect, false, {0, 0, 1, 2}, std::sqrt(5.0f) / 2, 1, -0.5f},
        {"rect set 0.2 wide", reshaped, false, narrow, std::sqrt(4.04f) / 2, 5, -0.5f},
    };
    // No update has run: the shape values are worked out when the shape is created or set, not
    // when it is drawn.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CMapOverlay* o = MapOverlayGet(c.overlay);
        EXPECT_EQ((o->flags & MAP_OVERLAY_CIRCLE) != 0, c.circle);
        EXPECT_FLOAT_EQ(o->rect.x0, c.rect.x0);
        EXPECT_FLOAT_EQ(o->rect.y0, c.rect.y0);
        EXPECT_FLOAT_EQ(o->rect.x1, c.rect.x1);
        EXPECT_FLOAT_EQ(o->rect.y1, c.rect.y1);
        EXPECT_FLOAT_EQ(o->radius, c.radius);
        EXPECT_FLOAT_EQ(o->texScale[0], c.su);
        EXPECT_FLOAT_EQ(o->texScale[1], c.sv);
    }
}

TEST_F(MapOverlayTest, GroundIsCutWhenPlacedAndNotAgainForTheSamePlace) {
    HMapOverlay overlay = Circle(50);
    EXPECT_TRUE(Update().empty());  // not placed yet
    EXPECT_EQ(Queries(), 0u);
    Place(overlay, 300, -200);
    const std::vector<HGrModel> drawn = Update();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(FakeTerrainGet().overlayQueries, std::vector<std::string>{"Circle 300.00 -200.00 50.00"});
    // Lifted half a unit off the ground it lies on.
    float lifted[3];
    // The fake ground lies at z -100 and up is negative z, so half a unit higher is -100.5.
    FakeGrTransformPoint(FakeGrModelOf(drawn[0])->world, 0, 0, -100, lifted);
    EXPECT_FLOAT_EQ(lifted[2], -100.5f);
    Place(overlay, 300, -200);
    // The same model handle comes back, so neither a query nor a new model was needed.
    EXPECT_EQ(Update(), drawn);
    EXPECT_EQ(Queries(), 1u);
    Place(overlay, 300, -200, 1, 0);  // a new direction is a change
    Update();
    EXPECT_EQ(Queries(), 2u);
}

// The ground under a circle comes about its centre, so the model is placed
// there: also when the ground there has the same shape and the geoset stays.
TEST_F(MapOverlayTest, CircleModelsArePlacedAtTheCentreAndQuadsAtTheOrigin) {
    HMapOverlay circle = Circle(50);
    HMapOverlay rect = Rect({-10, -20, 10, 40});
    Place(circle, 300, -200);
    Place(rect, 100, 100);
    ASSERT_EQ(Update().size(), 2u);
    // Counted after both overlays have their models, so that the move below has to reuse them.
    const u32 models = FakeGrScene().modelsCreated;
    Place(circle, 900, 400);
    Update();
    // Two geosets, one per overlay: the circle's move made no third.
    EXPECT_EQ(FakeTerrainGet().geosetsMade, 2u);
    EXPECT_EQ(FakeGrScene().modelsCreated, models);
    const struct {
        HMapOverlay overlay;
        float x, y;
    } cases[] = {{circle, 900, 400}, {rect, 0, 0}};
    // The probe is the model's own origin at ground height. The circle's must follow its centre,
    // while the rectangle's stays at 0, 0 although it was placed at 100, 100, since its ground
    // comes in map coordinates.
    for (const auto& c : cases) {
        float at[3];
        FakeGrTransformPoint(FakeGrModelOf(MapOverlayGet(c.overlay)->model)->world, 0, 0, -100, at);
        EXPECT_FLOAT_EQ(at[0], c.x);
        EXPECT_FLOAT_EQ(at[1], c.y);
        EXPECT_FLOAT_EQ(at[2], -100.5f);
    }
}

TEST_F(MapOverlayTest, RectangleCornersTurnWithTheDirection) {
    HMapOverlay overlay = Rect({-10, -20, 10, 40});
    Place(overlay, 100, 100, 1, 0);  // a quarter turn: the local y axis along -x
    ASSERT_EQ(Update().size(), 1u);
    // (lx, ly) lies at (x - ly, y + lx): minX,minY; minX,maxY; maxX,maxY; maxX,minY.
    EXPECT_EQ(FakeTerrainGet().overlayQueries,
              std::vector<std::string>{"Quad 120.00,90.00 60.00,90.00 60.00,110.00 120.00,110.00"});
}

TEST_F(MapOverlayTest, HiddenAndTransparentOverlaysAreNeitherCutNorDrawn) {
    HMapOverlay overlay = Circle(20);
    Place(overlay, 0, 0);
    MapOverlayHide(overlay);
    EXPECT_TRUE(Update().empty());
    EXPECT_EQ(Queries(), 0u);  // keeps its dirty flag until shown
    MapOverlayShow(overlay);
    EXPECT_EQ(Update().size(), 1u);
    EXPECT_EQ(Queries(), 1u);
    // Opacity 0 takes the overlay out of drawing just as hiding does; 1 of 255 is already enough
    // to bring it back.
    MapOverlaySetAlpha(overlay, 0);
    EXPECT_TRUE(Update().empty());
    MapOverlaySetAlpha(overlay, 1);
    EXPECT_EQ(Update().size(), 1u);
    // No ground under it: no model, nothing drawn.
    FakeTerrainGet().hasGround = [](float, float) { return false; };
    // The move is what makes the overlay look for ground again; for an unchanged place it would
    // keep the model it has.
    Place(overlay, 10, 0);
    EXPECT_TRUE(Update().empty());
}

TEST_F(MapOverlayTest, InvalidateCutsEveryShownOverlayAgainOnce) {
    HMapOverlay shown = Circle(20);
    HMapOverlay hidden = Circle(30);
    Place(shown, 0, 0);
    Place(hidden, 500, 0);
    Update();
    // Both overlays have their ground now, so further queries come from the invalidation alone.
    ASSERT_EQ(Queries(), 2u);
    const u32 models = FakeGrScene().modelsCreated;
    MapOverlayHide(hidden);
    // Marks the whole set for one update, unlike an overlay's own dirty flag, which waits while
    // the overlay is hidden.
    MapPartsInvalidateOverlays(m_map);
    EXPECT_EQ(Update().size(), 1u);
    EXPECT_EQ(Queries(), 3u);
    EXPECT_EQ(FakeTerrainGet().overlayQueries.back(), "Circle 0.00 0.00 20.00");
    // The same ground: the query keeps the geoset, the model stays.
    EXPECT_EQ(FakeGrScene().modelsCreated, models);
    // The flag lasts one update: the overlay hidden meanwhile keeps its ground.
    MapOverlayShow(hidden);
    // Both are drawn with the total still at 3: the overlay shown again uses the ground cut before
    // it was hidden.
    EXPECT_EQ(Update().size(), 2u);
    EXPECT_EQ(Queries(), 3u);
}

TEST_F(MapOverlayTest, MaterialFollowsTheLayerFlags) {
    HMapOverlay overlay = Circle(10, {0, MAP_OVERLAY_LAYER_CONSTANT_COLOR});
    // The material is there as soon as the overlay is created; no placing or update is needed.
    const FakeGrMaterial* material = FakeGrMaterialOf(MapOverlayGet(overlay)->material);
    EXPECT_EQ(material->texOps, (std::vector<u32>{7, 7}));
    // One entry per layer. The constant colour flag adds the bits 0x1A to the plain layer's 0x980,
    // giving 0x99A.
    EXPECT_EQ(material->layerFlags, (std::vector<u32>{0x980, 0x99A}));
    EXPECT_EQ(material->renderFlags, 64u | GR_MATERIAL_DISABLE_CULLING);
    EXPECT_EQ(material->sortOrder, 4u);
    HMapOverlay inverse =
        Circle(10, {MAP_OVERLAY_LAYER_MODULATE_INVERSE | MAP_OVERLAY_LAYER_CONSTANT_COLOR});
    material = FakeGrMaterialOf(MapOverlayGet(inverse)->material);
    // The inverse flag changes the texture operation from 7 to 15 and leaves the layer flags as
    // the constant colour flag alone sets them.
    EXPECT_EQ(material->texOps, std::vector<u32>{15});
    EXPECT_EQ(material->layerFlags, std::vector<u32>{0x99A});
}

TEST_F(MapOverlayTest, TextureChangeRebuildsTheMaterialOnTheModel) {
    HMapOverlay overlay = Circle(10, {0, 0});
    Place(overlay, 0, 0);
    const std::vector<HGrModel> drawn = Update();
    ASSERT_EQ(drawn.size(), 1u);
    // The overlay hands out its own handles on the layer's texture.
    HGrTexture got = MapOverlayGetTexture(overlay, 1);
    // A different handle on the same object: the caller owns it and must close it, and the
    // overlay's own stays open.
    EXPECT_NE(got, m_textures[1]);
    EXPECT_EQ(got->object, m_textures[1]->object);
    HandleClose(got);
    const u32 other = 0xFF00FF00;
    HGrTexture green = GrTextureCreateColorEx(&other, 0);
    MapOverlaySetTexture(overlay, 1, green);
    HandleClose(green);  // the overlay keeps its own
    const CMapOverlay* o = MapOverlayGet(overlay);
    EXPECT_EQ(FakeGrTextureOf(o->layers[1].texture)->color, other);
    // No update has run since the texture was set, so the new material must have been put on the
    // existing model at once.
    EXPECT_EQ(FakeGrModelOf(drawn[0])->material->object, o->material->object);
    EXPECT_EQ(FakeGrTextureOf(FakeGrMaterialOf(o->material)->textures[1])->color, other);
    EXPECT_TRUE(o->flags & MAP_OVERLAY_DIRTY);
}

TEST_F(MapOverlayTest, ColourSetsTheModelsColour) {
    HMapOverlay overlay = Circle(10);
    Place(overlay, 0, 0);
    const std::vector<HGrModel> drawn = Update();
    ASSERT_EQ(drawn.size(), 1u);
    const u32 red = 0x80FF0000;
    MapOverlaySetColor(overlay, &red);
    // The colour reaches the model directly, without another update.
    EXPECT_EQ(FakeGrModelOf(drawn[0])->color, red);
    MapOverlaySetAlpha(overlay, 0x40);
    // Only the top byte is replaced: 0x80FF0000 with opacity 0x40 becomes 0x40FF0000.
    EXPECT_EQ(FakeGrModelOf(drawn[0])->color, 0x40FF0000u);
    EXPECT_EQ(MapOverlayGet(overlay)->color, 0x40FF0000u);
}

// Depth 0.5: the opacity swings between half and the full value, the
// texture between once and twice its size.
TEST_F(MapOverlayTest, PulsesSwingOpacityAndSize) {
    HMapOverlay overlay = Circle(10, {MAP_OVERLAY_LAYER_PULSE_ALPHA | MAP_OVERLAY_LAYER_PULSE_SIZE});
    // Only the size pulse is set here; the opacity pulse runs on the values a layer starts with,
    // which the steps below show to be the same depth and frequency.
    const MapOverlayParam params[] = {{0, MAP_OVERLAY_PARAM_SIZE_DEPTH, 0.5f},
                                      {0, MAP_OVERLAY_PARAM_SIZE_FREQUENCY, 0.5f}};
    MapOverlaySetParams(overlay, 2, params);
    const u32 color = 0xC8123456;  // opacity 200
    MapOverlaySetColor(overlay, &color);
    Place(overlay, 0, 0);
    struct Step {
        float elapsed;
        u32 alpha;
        float textureScale;  // of 0.5 / radius
    };
    // Both pulses run at half a cycle a second from phase 0.
    const Step steps[] = {{0, 100, 2}, {0.5f, 150, 4.0f / 3}, {0.5f, 200, 1}, {1, 100, 2}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.elapsed);
        const std::vector<HGrModel> drawn = Update(step.elapsed);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(FakeGrModelOf(drawn[0])->color, (step.alpha << 24) | 0x123456);
        // 0.05 is 0.5 / radius for the radius of 10, so the first step expects 0.1.
        EXPECT_NEAR(LastTextureScaleX(), step.textureScale * 0.05f, 1e-4f);  // logged to four places
    }
    // The pulse is applied to the model's colour only; writing it back would make the opacity
    // shrink from update to update.
    EXPECT_EQ(MapOverlayGet(overlay)->color, color);  // the stored colour stays
}

TEST_F(MapOverlayTest, ScaleEnlargesTheTexture) {
    HMapOverlay overlay = Circle(10);
    Place(overlay, 0, 0);
    Update();
    EXPECT_FLOAT_EQ(LastTextureScaleX(), 0.05f);
    // The texture matrix is divided by the scale: 0.05 / 0.25 = 0.2. It changes with the next
    // update, for which the overlay is marked dirty.
    MapOverlaySetScale(overlay, 0.25f);
    EXPECT_TRUE(MapOverlayGet(overlay)->flags & MAP_OVERLAY_DIRTY);
    Update();
    EXPECT_FLOAT_EQ(LastTextureScaleX(), 0.2f);
}

TEST_F(MapOverlayTest, ClosingTheLastOverlayRestartsTheClock) {
    HMapOverlay first = Circle(10);
    Place(first, 0, 0);
    Update(0.7f);
    EXPECT_NEAR(m_map->overlays.time, 0.7, 1e-6);
    // The clock belongs to the map's overlay set, not to an overlay, and goes back to 0 when the
    // set becomes empty.
    Close(first);
    EXPECT_EQ(m_map->overlays.time, 0);
    HMapOverlay next = Circle(10, {MAP_OVERLAY_LAYER_PULSE_ALPHA});
    Place(next, 0, 0);
    const std::vector<HGrModel> drawn = Update(0);
    ASSERT_EQ(drawn.size(), 1u);
    // Half of the full opacity 255 is 127.5, rounded to 128. A clock still at 0.7 seconds would
    // give a higher value.
    EXPECT_EQ(FakeGrModelOf(drawn[0])->color >> 24, 128u);  // phase 0: the pulse's low point
}

TEST_F(MapOverlayTest, SettingsAreValidatedAcrossLayers) {
    const u32 pulse = MAP_OVERLAY_LAYER_PULSE_ALPHA;
    HMapOverlay overlay = Circle(10, {pulse, pulse});
    // Both layers changed alike stay valid.
    const MapOverlayParam both[] = {{0, MAP_OVERLAY_PARAM_ALPHA_FREQUENCY, 3}, {1, MAP_OVERLAY_PARAM_ALPHA_FREQUENCY, 3}};
    MapOverlaySetParams(overlay, 2, both);
    EXPECT_FLOAT_EQ(MapOverlayGet(overlay)->layers[1].params[MAP_OVERLAY_PARAM_ALPHA_FREQUENCY], 3);
    // A layer without the flag may hold anything.
    HMapOverlay plain = Circle(10);
    // A depth of 7 passes because the layer does not pulse its opacity, so the value is not
    // checked.
    const MapOverlayParam wild[] = {{0, MAP_OVERLAY_PARAM_ALPHA_DEPTH, 7}};
    MapOverlaySetParams(plain, 1, wild);
    struct Case {
        const char* name;
        MapOverlayParam change;
        const char* message;
    };
    // Each death runs in a child process, so the overlay here keeps frequency 3 on both layers and
    // every case starts from the same valid state.
    const Case cases[] = {
        {"frequencies differ", {1, MAP_OVERLAY_PARAM_ALPHA_FREQUENCY, 1}, "validated"},
        {"depth above 1", {0, MAP_OVERLAY_PARAM_ALPHA_DEPTH, 1.5f}, "validated"},
        {"layer past the layers", {2, MAP_OVERLAY_PARAM_ALPHA_DEPTH, 0.5f}, "layerIndex < m_layerArray.Count"},
        {"setting past the settings", {0, MAP_OVERLAY_PARAMS, 0.5f}, "param < MAP_OVERLAY_PARAMS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(MapOverlaySetParams(overlay, 1, &c.change), c.message);
    }
    HMapOverlay sized = Circle(10, {MAP_OVERLAY_LAYER_PULSE_SIZE});
    // A pulsing size needs a depth above 0, so the lower end of the range is refused as well.
    const MapOverlayParam flat[] = {{0, MAP_OVERLAY_PARAM_SIZE_DEPTH, 0}};
    EXPECT_DEATH(MapOverlaySetParams(sized, 1, flat), "validated");
}

// The map's props: one rock at a point, its model made by a first frame.
Props* OneProp(const MapParams& params, Vec3 at) {
    TGrowArray<u8> stripped;
    MsWriteU32(&stripped, PROPS_MAGIC);
    MsWriteU8(&stripped, PROPS_VERSION);
    MsChunkWriteTag(MAP_STAGE_STRIP, PROPS_TAG_PROPS, 0, nullptr, &stripped);
    MsChunkWriteU16(&stripped, 1);
    MsChunkWriteU16(&stripped, 0);  // the first name
    MsWriteF32(&stripped, at.x);
    MsWriteF32(&stripped, at.y);
    MsWriteF32(&stripped, at.z);
    const u8 codes[6] = {0, 0, 0, 126, 0, 0};  // angles, scale, flags, no outline
    for (u8 code : codes)
        MsWriteU8(&stripped, code);
    MsChunkWriteTag(MAP_STAGE_STRIP, PROPS_TAG_IDS, 0, nullptr, &stripped);
    MsChunkWriteU16(&stripped, 0);
    MsChunkWriteTag(MAP_STAGE_STRIP, MS_CHUNK_TAG_END, 0, nullptr, &stripped);
    // The written zero plus the literal's own end the list of names with an empty one.
    constexpr wchar NAMES[] = u"rock.mdl\0";
    TGrowArray<u8> expanded;
    EXPECT_TRUE(PropsBloat(stripped.Count(), stripped.Ptr(), NAMES, nullptr, &expanded));
    Props* props = PropsImport(&params, expanded.Count(), expanded.Ptr(), NAMES, false, nullptr);
    EXPECT_TRUE(props);
    // The EXPECT above does not stop the function, so a failed import has to be kept away from the
    // frame.
    if (props) {
        // 1000 units back and 500 above the prop, as up is negative z, well within the view
        // distance of 20000.
        const Vec3 eye = {at.x, at.y - 1000, at.z - 500};
        PropsUpdate(props, &eye, &at, 20000);
        TGrowArray<HGrModel> models;
        PropsAnimate(props, false, 0.1f, 1, &models, nullptr);
    }
    return props;
}

// A centre on a prop's walkable surface lays the overlay on the prop model's
// collision triangles of that surface, not on the ground.
TEST_F(MapOverlayTest, PropSurfaceTakesThePropsCollisionLayer) {
    // Set before the props are made, since the first frame in OneProp already loads the model.
    FakeModelGet().files[u"rock.mdl"].hasCollision = true;
    FakeMapPathGet().propPlanes[3] = {0, 1};  // plane 3: prop 0's second surface
    const u32 guid[4] = {};
    m_map->path = PathCreate(guid, 0, nullptr);
    m_map->props = OneProp(m_map->params, {100, 200, -100});
    ASSERT_TRUE(m_map->props);
    // Makes sure the model is there before the overlay asks for its collision. The handle returned
    // is the test's own and is closed straight away.
    HModel rock = PropGetModel(m_map->props, 0);
    ASSERT_TRUE(rock);
    HandleClose(rock);
    HMapOverlay overlay = Circle(40);
    const MapPoint at = {100, 200, 3, 0};
    const float direction[2] = {0, 1};
    MapOverlaySetPosition(overlay, &at, direction);
    // Drops the calls made while loading, so the log holds only what the update does.
    FakeCalls().clear();
    const std::vector<HGrModel> drawn = Update();
    ASSERT_EQ(drawn.size(), 1u);
    // The terrain is not asked at all: the prop's surface replaces the ground.
    EXPECT_EQ(Queries(), 0u);
    std::vector<std::string> cuts;
    for (const std::string& call : FakeCalls())
        if (call.rfind("ModelGetCollisionGeoset", 0) == 0)
            cuts.push_back(call);
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_NE(cuts[0].find(" 2 100,200,"), std::string::npos) << cuts[0];  // layer 1 of the path is layer 2 here
    // The call ends with the overlay's radius.
    EXPECT_EQ(cuts[0].substr(cuts[0].size() - 3), " 40") << cuts[0];
    // The triangle the model gave is what is drawn.
    const FakeGrGeoset* geoset = FakeGrGeosetOf(FakeGrModelOf(drawn[0])->geoset);
    EXPECT_EQ(geoset->indices.size(), 3u);
    EXPECT_FLOAT_EQ(geoset->vertices[0], 100);
}

TEST_F(MapOverlayTest, MisuseIsFatal) {
    HMapOverlay overlay = Circle(10);
    EXPECT_DEATH(MapOverlaySetScale(overlay, 1.5f), "scale <= 1.0f");
    EXPECT_DEATH(MapOverlayGetTexture(overlay, 1), "layerIndex < m_layerArray.Count");
    // Its width is exactly zero, which is refused; the one-unit minimum only widens rectangles
    // that are not empty.
    const MapRect empty = {5, 0, 5, 10};
    EXPECT_DEATH(MapOverlayCreate(&empty, 1, m_textures, nullptr), "MathRectIsEmpty");
    // The map may not go while an overlay is open.
    EXPECT_DEATH(MapOverlaySetFree(&m_map->overlays), "m_list.Head");
    // A texture handle carries another access key, so it is caught before its object is taken for
    // an overlay.
    EXPECT_DEATH(MapOverlayGet(m_textures[0]), "accessKey");
}

}  // namespace
