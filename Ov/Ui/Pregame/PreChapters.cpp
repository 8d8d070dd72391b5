// The four chapter backdrops of the pregame: their models, birds, lights,
// fog, water and post effects, and the per-frame pass that moves and draws
// them. The look of each is carried by its data files; the chapters differ
// here only in their tables and in a few effects.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlRandom.h"
#include "Engine/Map/Map.h"
#include "Engine/Model/Model.h"
#include "Engine/Services/PostProc/PostProc.h"
#include "Ov/Ui/Pregame/UiPregame.h"
#include "PreEnvironment.h"

namespace {

// The longest model lists, those of chapters 3 and 4, fill this exactly; a longer row needs it
// raised first.
constexpr u32 MODELS_MAX = 9;
// Both the number of bird models created and the number of path points the flock model must give;
// AdvanceBirds places no birds when the two differ.
constexpr u32 BIRD_MODELS = 10;

// Sequence and link-point ids of the scenes' data.
constexpr u32 SEQUENCE_BIRD_FLIGHT = 0x9D32401F;
constexpr u32 SEQUENCE_FLOCK = 0x3049478F;
constexpr u32 SEQUENCE_CAMERA = 0x300016BD;
// The camera model carries the one camera the scene reads.
constexpr u32 CAMERA_SCENE = 0;
constexpr u32 SEQUENCE_PLACEMENT = 0x3001B0A7;
// Chapter 1 also reads its character placement through this id, from model 386738 rather than from
// the flock.
constexpr u32 LINK_BIRD_POSITIONS = 0x5F84D798;
constexpr u32 LINK_BIRD_DIRECTIONS = 0x0023EDD3;
constexpr u32 LINK_PLACEMENT = 36543;
constexpr u32 LINK_FOCUS = 39456;
// The model system keeps time in units of 0.00001 s.
constexpr float PLACEMENT_ADVANCE = 100;
// Chapter 1's model 386743 runs at a twentieth of the normal speed: a frame of 0.02 s moves it by
// 0.001 s.
constexpr float EXTRA_RATE = 0.05f;
constexpr u32 POST_SURFACE = 6;
constexpr u32 POST_SURFACE_TEXTURE = 5;
constexpr float FOG_LOW = 4999, FOG_HIGH = 5000;
// The water's pattern and perturbation textures, by file id.
constexpr u32 WATER_TEXTURES[2] = {154525, 157020};
constexpr u32 WATER_REFLECT_QUALITY = 1;
constexpr u8 WATER_SPECULAR[3] = {0xFF, 0xFF, 0x98};
// Device metrics that pick chapter 4's detail model.
constexpr u32 METRIC_CAPS = 19;
constexpr u32 METRIC_CAPS_DETAIL = 0x10000;
constexpr u32 METRIC_DETAIL_LEVEL = 9;

struct ModelSpec {
    u32 fileId;
    u32 flags;
};
struct LightSpec {
    u8 rgb[3];
    float intensity;
};
// UpdateWater reads the values by index, so their order in the table must stay as listed here. The
// two alphas replace the top byte of the default colours, whose lower 24 bits are kept.
struct WaterSpec {
    // noiseScale, bumpScale, noiseSpeed, patternScale, patternSpeed,
    // fresnel, specular, sunGlintSize
    float values[8];
    u8 absorptionAlpha;
    u8 patternAlpha;
};
// One chapter's row. The ids in birdFile, sky, standWith and overlay are looked up among the row's
// own models, so a model named there must be in the list as well or it is silently skipped.
struct ChapterSpec {
    ModelSpec models[MODELS_MAX];
    // Must equal the number of entries written in the row: loading, lookup and advancing all stop
    // at this count.
    u32 modelCount;
    u32 birdFile;       // 0: no birds
    u32 birdFlags;
    u32 flockPlayFlags;
    LightSpec sun;
    // In radians: the elevation is the angle up from the xy plane, the azimuth turns from +x
    // towards +y. See SunDirection.
    float sunElevation, sunAzimuth;
    LightSpec sunAmbient;
    bool zone;          // a light zone of its own for the characters
    LightSpec zoneA, zoneAAmbient;
    Vec3 zoneADirection;
    LightSpec zoneB;
    float bloom;
    bool tint;
    // Besides the fog, this is the clear colour given to PostProcRender in chapters 2 to 4;
    // chapter 1 passes 0.
    u32 fogColor;
    float fogStart, fogEnd;
    bool water;
    WaterSpec waterSpec;
    u32 sky;            // the model drawn with the relative view; 0 for none
    u32 standWith[2];   // models moved to the characters' placement
    // The first entry decides whether the chapter has overlays at all, so a single one belongs in
    // slot 0, as in chapter 4.
    u32 overlay[2];     // models that show the post-processing's surface
};

// Indexed by chapter number less one. A bird file is also in its row's model list: that one copy
// is the flock, whose link points carry the path, and LoadBirds creates ten more of the same file
// as the birds.
constexpr ChapterSpec CHAPTERS[4] = {
    {{{386733, 162}, {386736, 162}, {386737, 162}, {386738, 162}, {386743, 162}}, 5, 386736, 2, 0,
     {{0x86, 0xA4, 0xD1}, 0.347f}, 0.13962634f, 5.4803343f, {{0x70, 0x62, 0x62}, 1}, false, {}, {}, {}, {},
     0.337f, true, 0xFF242A2A, 0, 26000, false, {}, 0, {}, {}},
    {{{386797, 34}, {164374, 34}, {386747, 34}, {164367, 34}, {386815, 162}}, 5, 164367, 34, 2,
     {{0x86, 0xA4, 0xD1}, 1}, 0.103212f, 2.0636041f, {{0x70, 0x62, 0x62}, 1}, false, {}, {}, {}, {},
     0.48f, true, 0xFF242A2A, 0, 26000, true,
     {{4.084084f, 1.69f, 1.409409f, 0.802803f, 0.802803f, 0.01f, 0.3f, 0.992993f}, 255, 30}, 386815,
     {164374, 386747}, {}},
    {{{164364, 34}, {229377, 34}, {164374, 34}, {229360, 34}, {229361, 34}, {164377, 34}, {164367, 34},
      {301044, 162}, {229431, 34}},
     9, 164367, 34, 2,
     {{0xD2, 0xDC, 0xF5}, 0.8f}, 0.27830899f, 1, {{0x58, 0x34, 0x62}, 0.3f}, true,
     {{0x86, 0xA4, 0xD1}, 0.25f}, {{0x50, 0x50, 0x50}, 0.79f}, {0.155885f, -0.935601f, 0.316783f},
     {{0xD2, 0xDC, 0xF5}, 0.4f}, 0.5f, false, 0xFF0E162B, 1190, 13503, true,
     {{1.761762f, 0.736737f, 0.8008f, 0.638639f, 1, 0.1001f, 0.3f, 0.992993f}, 219, 22}, 301044,
     {164374, 164377}, {229360, 229361}},
    {{{301007, 34}, {301072, 34}, {300852, 34}, {300851, 34}, {229360, 34}, {164377, 34}, {301069, 162},
      {301016, 34}, {301026, 34}},
     9, 0, 0, 0,
     {{0x46, 0x49, 0x50}, 0.8f}, 0.27830899f, 1, {{0x63, 0x4D, 0x34}, 0.35f}, true,
     {{0x57, 0x92, 0xB7}, 0.553554f}, {{0x8B, 0x55, 0x2B}, 0.503504f}, {-0.263263f, -0.801802f, -0.177177f},
     {{0x46, 0x49, 0x50}, 0.6182184f}, 0.5f, false, 0xFF111523, 1190, 13503, false, {}, 301069, {164377},
     {229360}},
};
constexpr u32 BASE_TINT = 0xFF439CF7;

// Level of detail, billboards and sounds follow the view through the screen's centre.
void ViewFromScreenCentre() {
    // The eye point and ray are taken from the transforms in force, so a caller that wants another
    // view must set it before calling.
    float centre[3];
    GrTransUnproject(centre, 0, 0, false);
    Vec3 ray;
    GrTransGetPickRay(&ray, 0, 0);
    const Vec3 position{centre[0], centre[1], centre[2]};
    ModelViewSet(&position, &ray);
}

// Drops the z part and scales the rest to length 1: {3, 4, 5} gives {0.6, 0.8, 0}. A vector with
// no x or y part has no heading, so the fallback is returned instead of dividing by zero.
Vec3 Flattened(const Vec3& v, const Vec3& fallback) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0 ? Vec3{v.x / length, v.y / length, 0} : fallback;
}

// One class plays all four chapters: the row in CHAPTERS supplies the data, and tests on m_chapter
// pick the few effects that differ. OnLoad creates the resources and OnUnload gives them back; in
// between, OnUpdate collects models into two lists, draws them and empties the lists again within
// the same call.
class PreChapter final : public PreEnvironment {
public:
    // The chapter must be 1 to 4, since it indexes the table unchecked. No resource is created
    // here; that waits for OnLoad.
    explicit PreChapter(u32 chapter) : m_chapter(chapter), m_spec(CHAPTERS[chapter - 1]) {}

    // Null in chapters 1 and 2, which have no zone, and outside the span from OnLoad to OnUnload.
    HGrLightZone GetLightZone() const override { return m_zone; }
    // Answers by chapter alone. If the camera model failed to load, OnGetCamera still returns 0,
    // so its result has to be checked too.
    u32 HasSceneCamera() const override { return m_chapter == 1; }
    u32 GetTextureQuality() const override { return m_chapter >= 3; }

protected:
    ~PreChapter() override = default;
    void OnLoad() override;
    void OnUnload() override;
    void OnApply() override;
    void OnUpdate(float seconds, const Vec3& camera, const Vec3& lookAt) override;
    void OnFocusModel() override;
    u32 OnGetCamera(float seconds, Vec3* camera, Vec3* lookAt, float* fov) override;

private:
    // Gives null both for an id that is not in the row and for a model that could not be created;
    // callers must allow for either. An id of 0 finds nothing, as no listed model uses it.
    HModel Model(u32 fileId) const {
        for (u32 i = 0; i < m_spec.modelCount; ++i) {
            if (m_spec.models[i].fileId == fileId)
                return m_models[i];
        }
        return nullptr;
    }
    // Turns the two angles into a unit vector. Chapter 3, with elevation 0.278 and azimuth 1,
    // gives about {0.52, 0.81, 0.27}. The sun, the zone's second light and the water all use it,
    // so they agree.
    Vec3 SunDirection() const {
        const float e = m_spec.sunElevation, a = m_spec.sunAzimuth;
        return {std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e)};
    }
    void LoadBirds();
    void ReadPlacement();
    void ApplySun();
    void ApplyFog();
    void SetModelView(const Vec3& camera, const Vec3& lookAt);
    void Wind(float seconds);
    // Advances the scene's own models into the lists; the flock first.
    void AdvanceModels(float seconds);
    void AdvanceBirds(float seconds);
    void AdvanceFocus(float seconds);
    // True when the water drew its reflection, which moved the scene already.
    bool UpdateWater(float seconds, const Vec3& camera, const Vec3& lookAt);
    void UpdateOverlay(float seconds);
    // Skips a null model, which lets callers pass the result of Model() straight in: a model that
    // failed to load is just not drawn.
    void Advance(HModel model, float seconds, TGrowArray<HGrModel>* list, u32 flags = 0) {
        if (model)
            ModelUpdate(model, seconds, list, flags);
    }
    bool IsSpecial(u32 fileId) const;

    const u32 m_chapter;
    const ChapterSpec& m_spec;
    // Runs parallel to m_spec.models: the same index means the same model. Entries past
    // modelCount, and models that failed to load, stay null.
    HModel m_models[MODELS_MAX] = {};
    HModel m_birds[BIRD_MODELS] = {};
    u32 m_birdCount = 0;
    // Keeps the log to one line for a run of bad frames; it is cleared once the path has the right
    // length again.
    bool m_birdsHidden = false;
    TGrowArray<Vec3> m_birdPositions{21};
    TGrowArray<Vec3> m_birdDirections{21};
    // Filled and emptied within one OnUpdate.
    TGrowArray<HGrModel> m_sceneModels{21};
    TGrowArray<HGrModel> m_overlayModels{21};
    TGrowArray<HGrModel> m_charModels{21};
    HGrLight m_sun = nullptr;
    HGrLightZone m_zone = nullptr;
    HGrLight m_zoneLights[2] = {};
    MapWater* m_water = nullptr;
    // The post-processing surface last put on the overlay models, remembered to notice a change.
    // It is not closed here.
    HGrTexture m_surface = nullptr;
    // True while this object holds the shared character lights, so that one acquire is matched by
    // one release.
    bool m_charLights = false;
    // Seconds of wind time, moved on by Wind alone.
    float m_clock = 0;
};

// Picks out the models that another step advances, or that are advanced under a condition.
// AdvanceModels skips them; otherwise they would move twice in a frame and be listed twice. A
// model given its own handling must be added here.
bool PreChapter::IsSpecial(u32 fileId) const {
    if (fileId == m_spec.sky || fileId == m_spec.overlay[0] || fileId == m_spec.overlay[1])
        return true;
    if (m_spec.birdFile && fileId == m_spec.birdFile)
        return true;  // the flock moves with the birds
    if (m_chapter == 1 && (fileId == 386737 || fileId == 386743))
        return true;  // the camera and the slow extra
    // The two detail variants: AdvanceModels lists one of them and never both.
    return m_chapter == 4 && (fileId == 300851 || fileId == 300852);
}

// Needs m_models filled, because the length of the wing beat is read from the flock, which is the
// same file as the birds. Without the flock the length stays 0 and the birds all start in step.
void PreChapter::LoadBirds() {
    HModel flock = Model(m_spec.birdFile);
    float length = 0;
    if (flock) {
        u32 count = 0, first = 0;
        ModelGetSequenceRange(flock, SEQUENCE_BIRD_FLIGHT, &count, &first);
        ModelSequenceInfo info{};
        ModelGetSequenceInfo(flock, first, &info);
        length = info.seconds;
    }
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(m_spec.birdFile, name);
    for (HModel& bird : m_birds) {
        const ModelCreateParams params{name, nullptr, m_spec.birdFlags, {}};
        bird = ModelCreate(&params);
        // The slot stays null, so the birds after it keep the path point of their own index.
        if (!bird)
            continue;
        ModelPlaySequence(bird, SEQUENCE_BIRD_FLIGHT, 0);
        // Gives sizes from 0.75 to 1.25 in steps of 0.01: a remainder of 25 means a scale of 1.
        ModelSetScale(bird, 0.75f + (float)(RandomGet() % 51) / 100);
        // Out of step by up to half a wing beat.
        TGrowArray<HGrModel> scratch;
        // The remainder is 0 to 49, so with a beat of 2 s a draw of 25 starts the bird 0.5 s in.
        // The scratch list takes the models this call yields and is dropped, as nothing is drawn
        // yet.
        ModelUpdate(bird, (float)(RandomGet() % 50) * 0.01f * length, &scratch, 0);
    }
    m_birdCount = BIRD_MODELS;
}

// Finds where the characters stand and which way they face. Chapter 1 takes the fourth link point
// of model 386738, the others the first placement point of their first model. If the data has no
// such point, the members keep the values they had.
void PreChapter::ReadPlacement() {
    TGrowArray<Vec3> positions, directions;
    const Vec3 ahead{0, 1, 0};
    if (m_chapter == 1) {
        HModel stand = Model(386738);
        if (stand)
            ModelGetLinkPoints(stand, LINK_BIRD_POSITIONS, &positions, &directions);
        if (positions.Count() > 3)
            m_placement = positions[3];
        if (directions.Count() > 3)
            m_placementForward = Flattened(directions[3], ahead);
    } else {
        HModel environment = m_models[0];
        if (environment)
            ModelGetLinkPoints(environment, LINK_PLACEMENT, &positions, &directions);
        if (positions.Count())
            m_placement = positions[0];
        if (directions.Count())
            m_placementForward = Flattened(directions[0], ahead);
    }
    // These models follow the characters' spot, so they are moved after it has been read. Zero
    // entries are skipped.
    for (u32 fileId : m_spec.standWith) {
        if (HModel model = fileId ? Model(fileId) : nullptr)
            ModelSetPositionForward(model, &m_placement, &m_placementForward);
    }
}

// Called on load and again from OnApply, so it sets direction, ambient and diffuse in full rather
// than relying on what the light last held.
void PreChapter::ApplySun() {
    if (!m_sun)
        return;
    const Vec3 direction = SunDirection();
    GrLightSetDirection(m_sun, &direction, 0);
    GrLightSetAmbient(m_sun, m_spec.sunAmbient.rgb, m_spec.sunAmbient.intensity);
    GrLightSetDiffuse(m_sun, m_spec.sun.rgb, m_spec.sun.intensity);
}

// Fog is set on the device, not on this object. Chapter 1 sets it once from OnLoad, the others
// each time they are applied.
void PreChapter::ApplyFog() {
    GrDeviceSetFog(nullptr, &m_spec.fogColor, m_spec.fogStart, m_spec.fogEnd);
    GrDeviceSetFogHeight(nullptr, FOG_LOW, FOG_HIGH);
}

// The order matters: the models come first because the birds, the sequences and the placement look
// them up, and ReadPlacement comes last because it reads link points from models that have been
// updated by then.
void PreChapter::OnLoad() {
    for (u32 i = 0; i < m_spec.modelCount; ++i) {
        wchar name[FILE_ID_PATH_CHARS];
        FileIdToPath(m_spec.models[i].fileId, name);
        const ModelCreateParams params{name, nullptr, m_spec.models[i].flags, {}};
        // A failed create leaves null here and loading goes on; later steps test for it.
        m_models[i] = ModelCreate(&params);
    }
    if (m_spec.birdFile)
        LoadBirds();
    if (HModel flock = m_spec.birdFile ? Model(m_spec.birdFile) : nullptr)
        ModelPlaySequence(flock, SEQUENCE_FLOCK, m_spec.flockPlayFlags);
    if (m_chapter == 1) {
        if (HModel camera = Model(386737))
            ModelPlaySequence(camera, SEQUENCE_CAMERA, 0);
        if (HModel stand = Model(386738)) {
            ModelPlaySequence(stand, SEQUENCE_PLACEMENT, 6);
            TGrowArray<HGrModel> scratch;
            // Moves the sequence just started well along before ReadPlacement takes the
            // characters' spot from this model.
            ModelUpdate(stand, PLACEMENT_ADVANCE, &scratch, 0);
        }
    }
    m_sun = GrLightCreate(GR_LIGHT_DIRECTIONAL, m_spec.sun.rgb, m_spec.sun.intensity);
    ApplySun();
    if (m_spec.zone) {
        m_zone = GrLightZoneCreate(GR_LIGHT_ZONE_EXCLUSIVE);
        m_zoneLights[0] = GrLightCreateInZone(m_zone, GR_LIGHT_DIRECTIONAL, m_spec.zoneA.rgb, m_spec.zoneA.intensity);
        GrLightSetAmbient(m_zoneLights[0], m_spec.zoneAAmbient.rgb, m_spec.zoneAAmbient.intensity);
        GrLightSetDirection(m_zoneLights[0], &m_spec.zoneADirection, 0);
        // The zone's second light shares the sun's direction, while the first has a fixed one from
        // the table.
        m_zoneLights[1] = GrLightCreateInZone(m_zone, GR_LIGHT_DIRECTIONAL, m_spec.zoneB.rgb, m_spec.zoneB.intensity);
        const Vec3 sun = SunDirection();
        GrLightSetDirection(m_zoneLights[1], &sun, 0);
    }
    // Chapter 2 takes the shared character lights on load, chapter 1 in OnApply; chapters 3 and 4
    // light the character through their zone and never take them.
    if (m_chapter == 2) {
        UiCharLightsAcquire();
        m_charLights = true;
    }
    PostProcSetBloom(m_spec.bloom, 1);
    if (m_spec.tint)
        PostProcSetBaseTint(0, &BASE_TINT, 1);
    if (m_chapter == 1)
        ApplyFog();
    if (m_spec.water) {
        m_water = MapWaterCreate();
        wchar name[FILE_ID_PATH_CHARS];
        FileIdToPath(WATER_TEXTURES[0], name);
        MapWaterSetTexture1(m_water, name);
        FileIdToPath(WATER_TEXTURES[1], name);
        MapWaterSetTexture2(m_water, name);
        MapWaterSetReflectQuality(m_water, WATER_REFLECT_QUALITY);
    }
    if (m_chapter != 1 && m_models[0]) {
        TGrowArray<HGrModel> scratch;
        // A step of 0 updates the model without moving its time, ahead of ReadPlacement reading
        // its link points.
        ModelUpdate(m_models[0], 0, &scratch, 0);
    }
    ReadPlacement();
}

// Each handle is set to null once closed, so a second call finds nothing left to close and a later
// OnLoad starts from empty slots. The loops run over the full arrays, unused null slots included.
void PreChapter::OnUnload() {
    for (HModel& model : m_models) {
        HandleCloseSafe(model);
        model = nullptr;
    }
    for (HModel& bird : m_birds) {
        HandleCloseSafe(bird);
        bird = nullptr;
    }
    for (HGrLight& light : m_zoneLights) {
        HandleCloseSafe(light);
        light = nullptr;
    }
    // Closed after the lights that were created in it.
    HandleCloseSafe(m_zone);
    m_zone = nullptr;
    HandleCloseSafe(m_sun);
    m_sun = nullptr;
    MapWaterDestroy(m_water);
    m_water = nullptr;
    // Forgotten rather than closed. Clearing it also makes UpdateOverlay set the texture afresh on
    // the models of the next load, even if the surface is the same one.
    m_surface = nullptr;
    if (m_charLights) {
        UiCharLightsRelease();
        m_charLights = false;
    }
}

void PreChapter::OnApply() {
    if (m_chapter != 1)
        ApplyFog();
    ApplySun();
    // Applying again must not take the lights twice.
    if (m_chapter == 1 && !m_charLights) {
        UiCharLightsAcquire();
        m_charLights = true;
    }
}

// Fits props to the focused character. In chapters 2 and 3 a stand model takes the character's
// scale; in chapter 4 model 301072 moves to one of the character's link points. Chapter 1 has
// nothing to fit.
void PreChapter::OnFocusModel() {
    if (m_chapter == 2 || m_chapter == 3) {
        HModel model = Model(m_chapter == 2 ? 386747 : 164377);
        if (model && m_focusModel)
            ModelSetScale(model, m_focusModel->GetScale());
        return;
    }
    if (m_chapter != 4)
        return;
    HModel model = Model(301072);
    if (!model)
        return;
    TGrowArray<Vec3> positions, second;
    if (m_focusModel)
        m_focusModel->GetLinkPoints(LINK_FOCUS, &positions, &second);
    // With no character, or one without the link point, the model goes to 60 units down the z
    // axis, facing +y.
    const Vec3 position = positions.Count() ? positions[0] : Vec3{0, 0, -60};
    const Vec3 forward = second.Count() ? Flattened(second[0], {0, 1, 0}) : Vec3{0, 1, 0};
    ModelSetPositionForward(model, &position, &forward);
}

// The one place where the camera model's time moves, since AdvanceModels skips it: the seconds
// passed here drive the camera flight. Returning 0 leaves the outputs untouched.
u32 PreChapter::OnGetCamera(float seconds, Vec3* camera, Vec3* lookAt, float* fov) {
    HModel model = m_chapter == 1 ? Model(386737) : nullptr;
    // Without its camera model the scene has no camera to give.
    if (!model)
        return 0;
    TGrowArray<HGrModel> scratch;
    ModelUpdate(model, seconds, &scratch, 0);
    Vec3 position;
    // The call fills in a rotation, but the view does not use it: the look-at point is always one
    // unit towards -y. The position is negated, so a model camera at {10, 20, -5} gives an eye at
    // {-10, -20, 5} looking at {-10, -21, 5}.
    float rotation[4];
    ModelGetAnimatedCamera(model, CAMERA_SCENE, &position, rotation, fov);
    *camera = {-position.x, -position.y, -position.z};
    *lookAt = {camera->x, camera->y - 1, camera->z};
    return 1;
}

void PreChapter::SetModelView(const Vec3& camera, const Vec3& lookAt) {
    if (m_chapter == 4)
        return;
    // These chapters have water, and a reflection pass leaves the view mirrored; the plain view
    // has to be set again before the eye point is taken from it. Chapter 1 uses the view already
    // in force.
    if (m_chapter == 2 || m_chapter == 3)
        PreEnvironmentLookAt(camera, lookAt, PRE_UP, false, false);
    ViewFromScreenCentre();
}

// Two sines of different rates make the direction wander, and scaling to length 5.6 keeps the
// strength constant. At time 0 the sines give {0.124, 0}, so the wind is {5.6, 0, 0}. Passing 0
// seconds sets the current wind again without moving the clock.
void PreChapter::Wind(float seconds) {
    m_clock += seconds;
    Vec3 wind{std::sin(3.223f * m_clock + 0.1243123f), std::sin(2.223f * m_clock), 0};
    const float length = std::sqrt(wind.x * wind.x + wind.y * wind.y);
    if (length > 0)
        wind = {wind.x / length * 5.6f, wind.y / length * 5.6f, 0};
    ModelSetWind(&wind);
}

void PreChapter::AdvanceModels(float seconds) {
    for (u32 i = 0; i < m_spec.modelCount; ++i) {
        if (!IsSpecial(m_spec.models[i].fileId))
            Advance(m_models[i], seconds, &m_sceneModels);
    }
    if (m_chapter == 1)
        Advance(Model(386743), EXTRA_RATE * seconds, &m_sceneModels);
    if (m_chapter == 4) {
        // The richer model needs both the capability bit and a detail level of at least 2.
        const bool detail = (GrDeviceGetMetric(METRIC_CAPS) & METRIC_CAPS_DETAIL) &&
                            GrDeviceGetMetric(METRIC_DETAIL_LEVEL) > 1;
        Advance(Model(detail ? 300851 : 300852), seconds, &m_sceneModels);
        HModel stand = Model(164377);
        // OnFocusModel does not scale this stand in chapter 4, so the scales are compared on each
        // frame and set when they differ.
        if (stand && m_focusModel && ModelGetScale(stand) != m_focusModel->GetScale())
            ModelSetScale(stand, m_focusModel->GetScale());
    }
}

// The flock must be advanced before its link points are read, because those points are the birds'
// places for this frame.
void PreChapter::AdvanceBirds(float seconds) {
    HModel flock = m_spec.birdFile ? Model(m_spec.birdFile) : nullptr;
    if (!flock)
        return;
    Advance(flock, seconds, &m_sceneModels, MODEL_UPDATE_FLAG_FLOCK);
    m_birdPositions.SetCount(0);
    m_birdDirections.SetCount(0);
    ModelGetLinkPoints(flock, LINK_BIRD_POSITIONS, &m_birdPositions, nullptr);
    // The directions are a second set of link points, read through the position output; point i of
    // both sets belongs to bird i.
    ModelGetLinkPoints(flock, LINK_BIRD_DIRECTIONS, &m_birdDirections, nullptr);
    // The path is the data's: one of another length hides the birds.
    if (m_birdPositions.Count() != BIRD_MODELS || m_birdDirections.Count() != BIRD_MODELS) {
        if (!m_birdsHidden)
            LogMsgA(LOG_ERROR, "PreEnvironment: the bird path holds %u points and %u directions, not %u; no birds",
                    m_birdPositions.Count(), m_birdDirections.Count(), BIRD_MODELS);
        m_birdsHidden = true;
        return;
    }
    m_birdsHidden = false;
    for (u32 i = 0; i < BIRD_MODELS; ++i) {
        if (!m_birds[i])
            continue;
        // The z part is dropped, so the birds stay level even where the path climbs.
        const Vec3 forward = Flattened(m_birdDirections[i], {0, 1, 0});
        ModelSetPositionForward(m_birds[i], &m_birdPositions[i], &forward);
        Advance(m_birds[i], seconds, &m_sceneModels);
    }
}

// The focused character stands in the scene and is drawn with it; the
// pregame frame has advanced it already. Chapters 3 and 4 light it with
// their light zone, the others with the shared character lights.
void PreChapter::AdvanceFocus(float seconds) {
    if (!m_focusModel)
        return;
    m_charModels.SetCount(0);
    m_focusModel->GetModels(&m_charModels);
    // Chapters 3 and 4 are left out because their zone lights the character; the lights are also
    // skipped when they have no users.
    if (m_chapter <= 2 && m_charModels.Count() && UiCharLightsGetUsers())
        UiCharLightsApply(m_charModels.Count(), m_charModels.Ptr());
    m_sceneModels.Append(m_charModels.Ptr(), m_charModels.Count());
    (void)seconds;
}

// Updates the water and, if it asks for one, draws the reflection. The result tells OnUpdate
// whether to pass 0 seconds to the later steps. A true result also means that the view is left
// mirrored, so the caller must set it again.
bool PreChapter::UpdateWater(float seconds, const Vec3& camera, const Vec3& lookAt) {
    if (!m_water)
        return false;
    // Starts from the defaults each frame, so a setting not overridden below keeps its default.
    MapWaterSettings settings = MapWaterGetDefaultSettings();
    const WaterSpec& w = m_spec.waterSpec;
    settings.level = 0;
    settings.waveHeight = 0;
    settings.noiseScale = w.values[0];
    settings.bumpScale = w.values[1];
    settings.noiseSpeed = w.values[2];
    settings.patternScale = w.values[3];
    settings.patternSpeed = w.values[4];
    settings.fresnel = w.values[5];
    settings.specular = w.values[6];
    settings.sunGlintSize = w.values[7];
    // Swaps the alpha and keeps the colour: with chapter 3's 219 (0xDB), a default of 0x80112233
    // would become 0xDB112233. The cast to u32 comes before the shift because a u8 is promoted to
    // int, where 255 << 24 does not fit.
    settings.absorbColor = (settings.absorbColor & 0x00FFFFFF) | (u32)w.absorptionAlpha << 24;
    settings.surfaceColor = (settings.surfaceColor & 0x00FFFFFF) | (u32)w.patternAlpha << 24;
    const Vec3 sun = SunDirection();
    u32 reflective = 0;
    MapWaterUpdate(m_water, seconds, &camera, &sun, WATER_SPECULAR, &settings, &reflective);
    if (!reflective)
        return false;
    // The reflection: everything above the water seen from below it.
    PreEnvironmentLookAt(camera, lookAt, PRE_UP, true, false);
    ViewFromScreenCentre();
    // Zero seconds, because OnUpdate moves the wind clock for this frame itself.
    Wind(0);
    TGrowArray<HGrModel> reflected;
    for (u32 i = 0; i < m_spec.modelCount; ++i) {
        if (m_spec.models[i].fileId != m_spec.sky && !IsSpecial(m_spec.models[i].fileId))
            Advance(m_models[i], seconds, &reflected);
    }
    if (m_focusModel)
        m_focusModel->GetModels(&reflected);
    for (HModel bird : m_birds)
        Advance(bird, seconds, &reflected);
    // Attached while the mirrored view is in force, so these models carry that view into the
    // reflection.
    if (reflected.Count())
        GrModelAttachViewStateArray(reflected.Count(), reflected.Ptr());
    MapWaterRenderReflection(m_water, reflected.Count(), reflected.Ptr());
    return true;
}

void PreChapter::UpdateOverlay(float seconds) {
    if (!m_spec.overlay[0])
        return;
    HGrTexture surface = PostProcGetSurface(POST_SURFACE);
    // The surface can change between frames, so it is asked for each time, but the models are
    // given the texture only when it differs.
    if (surface != m_surface) {
        m_surface = surface;
        for (u32 fileId : m_spec.overlay) {
            if (HModel model = fileId ? Model(fileId) : nullptr)
                ModelSetTexture(model, POST_SURFACE_TEXTURE, surface);
        }
    }
    // With no surface there is nothing to show, and the overlay models stay out of the list.
    if (!m_surface)
        return;
    for (u32 fileId : m_spec.overlay) {
        if (fileId)
            Advance(Model(fileId), seconds, &m_overlayModels);
    }
}

void PreChapter::OnUpdate(float seconds, const Vec3& camera, const Vec3& lookAt) {
    // After a reflection pass, which moved everything already, nothing moves twice.
    const float advance = UpdateWater(seconds, camera, lookAt) ? 0 : seconds;
    // Comes after UpdateWater, which may have left the mirrored view behind.
    SetModelView(camera, lookAt);
    // Takes the real seconds, not the reduced step: the reflection pass did not move the wind
    // clock.
    Wind(seconds);
    // Chapter 4 updates the post-processing before its overlay asks for the surface, the others
    // after the sky; either way it is updated once a frame.
    if (m_chapter == 4) {
        PostProcSetBloom(m_spec.bloom, 1);
        PostProcUpdate(seconds);
    }
    AdvanceFocus(advance);
    AdvanceModels(advance);
    AdvanceBirds(advance);
    UpdateOverlay(advance);
    // Has to happen before the view is replaced below for the sky and the water, so that the scene
    // keeps the ordinary view.
    if (m_sceneModels.Count())
        GrModelAttachViewStateArray(m_sceneModels.Count(), m_sceneModels.Ptr());
    if (m_overlayModels.Count())
        GrModelAttachViewStateArray(m_overlayModels.Count(), m_overlayModels.Ptr());
    // The sky and the water's surface stay around the camera.
    TGrowArray<HGrModel> relative;
    Advance(m_spec.sky ? Model(m_spec.sky) : nullptr, advance, &relative);
    if (m_water)
        MapWaterAddModel(m_water, &relative);
    if (relative.Count()) {
        // The saved view is restored after the attach. The relative models join the scene list
        // only now, when they already carry their own view state; listed earlier, they would have
        // been attached with the ordinary one.
        GrTransPush(GR_TRANS_VIEW);
        PreEnvironmentLookAt(camera, lookAt, PRE_UP, false, true);
        GrModelAttachViewStateArray(relative.Count(), relative.Ptr());
        GrTransPop(GR_TRANS_VIEW, 1);
        m_sceneModels.Append(relative.Ptr(), relative.Count());
    }
    if (m_chapter != 4)
        PostProcUpdate(seconds);
    const u32 clear = m_chapter == 1 ? 0 : m_spec.fogColor;
    PostProcRender(&m_sceneModels, &m_overlayModels, true, &clear);
    // Both lists are emptied after drawing, or the next frame would add the same models a second
    // time.
    m_sceneModels.SetCount(0);
    m_overlayModels.SetCount(0);
}

}  // namespace

// Relative puts the eye above the origin and keeps its height; mirror flips z for both points. Eye
// {100, 50, 10} and target {110, 50, 8} become {0, 0, 10} and {10, 0, 8} when relative, and -10
// and -8 in z when also mirrored. The caller's vectors are not changed.
void PreEnvironmentLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, bool mirror, bool relative) {
    Vec3 from = eye, to = target;
    if (relative) {
        // The target is shifted by the eye's x and y, so this has to come before those are set to
        // 0.
        to.x -= from.x;
        to.y -= from.y;
        from.x = from.y = 0;
    }
    if (mirror) {
        from.z = -from.z;
        to.z = -to.z;
    }
    GrTransIdentity(GR_TRANS_VIEW);
    GrTransLookAt(GR_TRANS_VIEW, &from, &to, &up);
}

// The four creators are what keeps the chapter number within 1 to 4.
PreEnvironment* PreChapter1Create() {
    return new PreChapter(1);
}

PreEnvironment* PreChapter2Create() {
    return new PreChapter(2);
}

PreEnvironment* PreChapter3Create() {
    return new PreChapter(3);
}

PreEnvironment* PreChapter4Create() {
    return new PreChapter(4);
}
