// The viewer's scene: the model, a ground of flagstone checks fading into a
// dusk sky with the fog, and one key light from the front left above.
#include "Tools/ModelView/ModelView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Base/Rtl/RtlStr.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/ModelFile.h"
#include "Tools/ToolSource.h"

namespace {

constexpr float FRAME = 1.0f / 30.0f;
constexpr float FIELD_OF_VIEW = 0.7f;  // radians, vertical
constexpr u32 SKY = 0xFF4A5A78;
constexpr u32 GROUND_SIZE = 64;  // texels of the check texture
constexpr Vec3 UP = {0, 0, -1};  // z grows downward in the world

std::u16string Wide(const std::string& text) {
    std::u16string out(text.size() + 1, u'\0');
    StrFromUtf8(out.data(), text.c_str(), (unsigned)out.size());
    out.resize(StrLen(out.c_str()));
    return out;
}

// Soft checks of two warm greys, a darker joint around each.
HGrTexture GroundTexture() {
    std::vector<u32> texels(GROUND_SIZE * GROUND_SIZE);
    for (u32 y = 0; y < GROUND_SIZE; ++y)
        for (u32 x = 0; x < GROUND_SIZE; ++x) {
            const bool dark = ((x / 32) + (y / 32)) % 2;
            const bool joint = x % 32 == 0 || y % 32 == 0;
            const u32 k = joint ? 0x50 : dark ? 0x78 : 0x94;
            texels[y * GROUND_SIZE + x] = 0xFF000000 | k << 16 | (k * 15 / 16) << 8 | (k * 13 / 16);
        }
    const u32 dims[2] = {GROUND_SIZE, GROUND_SIZE};
    const void* levels[1] = {texels.data()};
    return GrTextureCreate(levels, GR_FORMAT_ARGB8888, dims, 1, GR_TEXTURE_SINGLE_LEVEL);
}

// A square of the given half size on z = 0, facing up, its checks size/8 apart.
HGrModel GroundModel(float half) {
    const float t = half / 32;
    const float vertices[4][8] = {
        {-half, -half, 0, 0, 0, -1, 0, 0},
        {half, -half, 0, 0, 0, -1, t, 0},
        {half, half, 0, 0, 0, -1, t, t},
        {-half, half, 0, 0, 0, -1, 0, t},
    };
    const u16 indices[6] = {0, 1, 2, 0, 2, 3};
    HGrGeoset geoset = GrGeosetCreate(4, GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(1), vertices, 6, indices, 0);
    HGrTexture texture = GroundTexture();
    const u32 load = GR_TEXOP_LOAD, lit = GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_DIFFUSE_COLOR;
    HGrMaterial material =
        GrMaterialCreate(1, &texture, &load, &lit, nullptr, nullptr, GR_MATERIAL_DISABLE_CULLING, 1);
    HGrModel model = GrModelCreate(1, &geoset, &material, nullptr, nullptr);
    HandleClose(material);
    HandleClose(texture);
    HandleClose(geoset);
    return model;
}

}  // namespace

std::u16string ModelViewOpenSource(const char* source, const char* model, HArchive* archive, std::string* error) {
    std::u16string name;
    if (!ToolOpenSource(source, model, "a model", archive, &name, error))
        return {};
    if (!*archive)
        return Wide(std::string(source) + "/" + model);
    // A model is there as downloaded (packed) or expanded; an id of neither
    // would only draw a placeholder.
    const u32 fileId = ExtractArchiveFileId(name.c_str(), nullptr);
    if (!FileIdExists(*archive, fileId, MODEL_STREAM_PACKED) && !FileIdExists(*archive, fileId, MODEL_STREAM_EXPANDED)) {
        *error = std::string("the archive ") + source + " holds no file " + model;
        FileArchiveSetDefault(nullptr);
        HandleClose(*archive);
        *archive = nullptr;
        return {};
    }
    return name;
}

ModelViewScene::ModelViewScene(u32 width, u32 height) : m_width(width), m_height(height) {
    const u8 key[3] = {255, 244, 226}, ambient[3] = {92, 104, 132};
    m_light = GrLightCreate(GR_LIGHT_DIRECTIONAL, key, 1.0f);
    // From the front left, above: the lit sides face the camera.
    const Vec3 direction = {0.45f, -0.55f, 0.7f};
    GrLightSetDirection(m_light, &direction, 0);
    GrLightSetAmbient(m_light, ambient, 1.0f);
}

ModelViewScene::~ModelViewScene() {
    HandleCloseSafe(m_model);
    if (m_impostors)
        ModelImpostorsStop();
    HandleCloseSafe(m_ground);
    HandleCloseSafe(m_light);
}

bool ModelViewScene::Load(const wchar* fileName) {
    HandleCloseSafe(m_model);
    const Vec3 origin = {0, 0, 0};
    const ModelCreateParams params = {fileName, &origin, 0, {}};
    m_model = ModelCreate(&params);
    return m_model && ModelIsLoaded(m_model);
}

bool ModelViewScene::LoadComposite(const wchar* skeletonFile, const std::vector<std::u16string>& partFiles) {
    HandleCloseSafe(m_model);
    const Vec3 origin = {0, 0, 0};
    m_model = ModelCreateFromSkeleton(skeletonFile, &origin, 0, nullptr);
    std::vector<const wchar*> names;
    for (const std::u16string& part : partFiles)
        names.push_back(part.c_str());
    ModelSetGeometryFiles(m_model, (u32)names.size(), names.data(), nullptr);
    return ModelIsLoaded(m_model);
}

void ModelViewScene::Show(HModel model) {
    HandleCloseSafe(m_model);
    m_model = model;
}

// The eye in front of the model, a little to its left and above, far enough
// back for the bounding cylinder to fill two thirds of the height.
void ModelViewScene::PlaceCamera() {
    float radius = 36, top = 72, bottom = 0;
    if (m_model && ModelIsLoaded(m_model))
        ModelGetBoundPoint(m_model, 0, &radius, &top, &bottom);
    const float height = std::max(std::fabs(top - bottom), 1.0f);
    const float size = std::max(height, 2 * radius);
    m_target = {0, 0, -std::fabs(top + bottom) / 2};
    const float distance = m_distance * size * 0.75f / std::tan(FIELD_OF_VIEW / 2);
    const Vec3 toward = {-0.42f, 0.86f, -0.29f};
    m_eye = {m_target.x + toward.x * distance, m_target.y + toward.y * distance,
             m_target.z + toward.z * distance};
    m_depth = std::max(distance * 8, size * 40);
    HandleCloseSafe(m_ground);
    m_ground = GroundModel(m_depth / 2);
    const Vec3 direction = {-toward.x, -toward.y, -toward.z};
    ModelViewSet(&m_eye, &direction);
}

void ModelViewScene::Step(float seconds) {
    ModelFrameUpdate(seconds);
    m_queue.SetCount(0);
    if (m_model)
        ModelUpdate(m_model, seconds, &m_queue, 0);
}

void ModelViewScene::Play(const ModelViewShot& shot) {
    m_distance = shot.distance > 0 ? shot.distance : 1;
    PlaceCamera();
    if (!m_model)
        return;
    if (shot.impostor) {
        if (!m_impostors)
            ModelImpostorsStart();
        m_impostors = true;
        const float eye = std::sqrt(m_eye.x * m_eye.x + m_eye.y * m_eye.y + m_eye.z * m_eye.z);
        ModelSetImpostorDistance(m_model, eye * 0.9f);
    }
    auto run = [this](float seconds) {
        // Whole frames, the last one shortened to land on the time.
        for (float left = seconds; left > 1e-6f; left -= FRAME)
            Step(std::min(left, FRAME));
    };
    if (shot.fadeFromId) {
        ModelPlaySequence(m_model, shot.fadeFromId, 0);
        Step(0);
        run(shot.fadeFromSeconds);
    }
    if (shot.sequenceId)
        ModelPlaySequence(m_model, shot.sequenceId, 0);
    Step(0);
    run(shot.seconds);
}

void ModelViewScene::Advance(float seconds) {
    Step(seconds);
}

void ModelViewScene::Draw() {
    GrTransIdentity(GR_TRANS_PROJECTION);
    GrTransPerspective(GR_TRANS_PROJECTION, FIELD_OF_VIEW, m_depth, (float)m_width / (float)m_height,
                       GR_PERSPECTIVE_VERTICAL);
    GrTransIdentity(GR_TRANS_VIEW);
    GrTransLookAt(GR_TRANS_VIEW, &m_eye, &m_target, &UP);
    GrTransIdentity(GR_TRANS_WORLD);
    GrModelSetTransform(m_ground, 0);
    TGrowArray<HGrModel> scene;
    scene.Add(m_ground);
    for (u32 i = 0; i < m_queue.Count(); ++i)
        scene.Add(m_queue[i]);
    GrModelAttachViewStateArray(scene.Count(), scene.Ptr());
    // The ground fades into the sky towards the horizon.
    GrDeviceSetFog(nullptr, &SKY, m_depth * 0.18f, m_depth * 0.5f);
    GrDeviceClear(nullptr, GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &SKY);
    GrDeviceRenderModels(nullptr, scene.Count(), scene.Ptr(), 0);
}
