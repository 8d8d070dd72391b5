/*
 * Replaces the model system with instances that draw as a coloured cube and otherwise answer from
 * a script. Each HModel handle leads to an Instance, which owns its graphics and textures and
 * keeps the state that the setters write and FakeModelGetState shows. What a model file would
 * contain comes from the script's files entry for its name, in several cases falling back to
 * values shared by all models. Many calls also add a line to FakeCalls(), naming the model by its
 * serial, so tests can check order and arguments.
 */
#include "Fakes/FakeModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Gr/GrScene.h"

namespace {

// Model handles are created with this key and InstanceOf asks for it again, so both sides must use
// the same one.
constexpr u32 KEY_MODEL = HANDLE_KEY('m', 'd', 'l', 'i');
// Sequence lengths come back in model time units.
constexpr float MODEL_UNITS_PER_SECOND = 100000;

// Counts Instance objects, not handles, and lies outside the script, so resetting the script does
// not disturb it.
u32 s_live;

// Position and normal per vertex, four vertices a face.
struct CubeVertex {
    // The order and packing must match GR_FVF_POSITION | GR_FVF_NORMAL, as MakeCube passes the
    // array to GrGeosetCreate as raw vertex data.
    float x, y, z;
    float nx, ny, nz;
};

// Builds a cube from -1 to 1 on each axis in one solid colour. It takes 24 vertices rather than 8
// because a corner needs a different normal on each of its three faces. The caller owns the
// returned handle.
HGrModel MakeCube(u32 argb) {
    CubeVertex vertices[24];
    u16 indices[36];
    for (u32 face = 0; face < 6; ++face) {
        // Faces come in pairs along an axis, the negative side first: face 3 has axis 1 and sign
        // 1, so it is the +y face.
        const u32 axis = face / 2;
        const float sign = face % 2 ? 1.0f : -1.0f;
        float n[3] = {0, 0, 0};
        n[axis] = sign;
        // The two axes that span the face, found by stepping on cyclically: for axis 1 they are 2
        // and 0.
        const u32 u = (axis + 1) % 3;
        const u32 v = (axis + 2) % 3;
        const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        for (u32 c = 0; c < 4; ++c) {
            float p[3];
            p[axis] = sign;
            p[u] = corners[c][0];
            p[v] = corners[c][1];
            vertices[face * 4 + c] = {p[0], p[1], p[2], n[0], n[1], n[2]};
        }
        const u16 base = (u16)(face * 4);
        // Two triangles that share the edge between corners 1 and 2. Face 2 has base 8, so its
        // indices are 8, 9, 10, 10, 9, 11.
        const u16 quad[6] = {0, 1, 2, 2, 1, 3};
        for (u32 i = 0; i < 6; ++i)
            indices[face * 6 + i] = (u16)(base + quad[i]);
    }
    const u32 texels[16] = {argb, argb, argb, argb, argb, argb, argb, argb,
                            argb, argb, argb, argb, argb, argb, argb, argb};
    const u8* levels[1] = {(const u8*)texels};
    const u32 dims[2] = {4, 4};
    HGrTexture texture = GrTextureCreate(levels, GR_FORMAT_ARGB8888, dims, 1, 0);
    const u32 op = GR_TEXOP_LOAD;
    const u32 texFlags = GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_DIFFUSE_COLOR;
    // Both windings show, whichever way the view turns the faces.
    HGrMaterial material =
        GrMaterialCreate(1, &texture, &op, &texFlags, nullptr, nullptr, GR_MATERIAL_DISABLE_CULLING, 1);
    HGrGeoset geoset = GrGeosetCreate(24, GR_FVF_POSITION | GR_FVF_NORMAL, vertices, 36, indices, 0);
    HGrModel model = GrModelCreate(1, &geoset, &material, nullptr, nullptr);
    // Only the model handle leaves this function. Closing the parts here relies on the model
    // holding its own references to them, and without it each cube would leak three handles.
    HandleClose(geoset);
    HandleClose(material);
    HandleClose(texture);
    return model;
}

struct Instance : CHandleObject {
    // The serial comes from the script, so resetting the script restarts the numbering and keeps
    // the "#n" in recorded lines predictable.
    explicit Instance(u32 argb) : serial(FakeModelGet().nextSerial++), graphics(MakeCube(argb)) { ++s_live; }
    ~Instance() override {
        HandleCloseSafe(graphics);
        // Slots hold duplicates or textures made for this instance, so closing them takes nothing
        // from a caller. Many slots are empty, hence the Safe variant.
        for (HGrTexture texture : blit)
            HandleCloseSafe(texture);
        --s_live;
    }
    u32 serial;
    HGrModel graphics;
    FakeModelState state;
    std::u16string file;
    HGrTexture blit[MODEL_NUM_TEX_BLITIDS] = {};
};

// A collision file of ModelLoadCollision.
struct CollisionFile : CHandleObject {
    // Only the name is kept. ModelFileReadCollision and ModelFileReadPlanes look the script up
    // again by it, so they see changes made after loading.
    std::u16string name;
};
// Differs from KEY_MODEL because a collision handle leads to a CollisionFile and not to an
// Instance.
constexpr u32 KEY_COLLISION = HANDLE_KEY('f', 'c', 'o', 'l');

// The script of a model's file, or the defaults.
const FakeModelFile& FileOf(const std::u16string& name) {
    // Static because a reference to it is returned. Names without a script entry share this one
    // object, which is const so that no caller can change the defaults for the others.
    static const FakeModelFile s_default;
    const auto found = FakeModelGet().files.find(name);
    return found == FakeModelGet().files.end() ? s_default : found->second;
}

// A white 2 by 2 texture for blit slots that the file's script declares but the caller did not
// fill. The caller owns the handle.
HGrTexture SmallTexture() {
    const u32 texels[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    const u8* levels[1] = {(const u8*)texels};
    const u32 dims[2] = {2, 2};
    return GrTextureCreate(levels, GR_FORMAT_ARGB8888, dims, 1, 0);
}

// Every access to a model goes through here. The cast asserts that the object really is an
// Instance, and some functions call this for the check alone and drop the result.
Instance* InstanceOf(HModel model) {
    ASSERT(model);
    auto* instance = dynamic_cast<Instance*>(HandleGetObject(model, KEY_MODEL));
    ASSERT(instance);
    return instance;
}

// A file's own record where it has one, else what every model has.
const std::map<u32, std::vector<float>>& SequencesOf(HModel model) {
    const FakeModelFile& file = FileOf(InstanceOf(model)->file);
    // The fallback is all or nothing: a file that scripts one sequence hides the whole shared
    // table. LinkPointsOf follows the same rule.
    return file.sequences.empty() ? FakeModelGet().sequences : file.sequences;
}

const std::map<u32, std::pair<std::vector<Vec3>, std::vector<Vec3>>>& LinkPointsOf(HModel model) {
    const FakeModelFile& file = FileOf(InstanceOf(model)->file);
    return file.linkPoints.empty() ? FakeModelGet().linkPoints : file.linkPoints;
}

std::string Narrow(const wchar* text) {
    std::string out;
    // A null text gives an empty string. Each UTF-16 unit from 0x80 up becomes one '?', so a
    // surrogate pair shows as two.
    for (u32 i = 0; text && text[i]; ++i)
        out += text[i] < 0x80 ? (char)text[i] : '?';
    return out;
}

}  // namespace

u32 FakeModelLiveCount() {
    return s_live;
}

HGrModel FakeModelGraphics(HModel model) {
    // The handle still belongs to the model: it is not duplicated, so the caller must not close
    // it.
    return InstanceOf(model)->graphics;
}

void ModelSetRetainUnused(u32) {}

i32 ModelSuppressImpostors(bool on) {
    return on ? 1 : -1;
}

void ModelImpostorsStart() {
    FakeCalls().push_back("ModelImpostorsStart");
}

void ModelImpostorsStop() {
    FakeCalls().push_back("ModelImpostorsStop");
}

void ModelEffectsLoad(u32 fileId, const wchar* path) {
    FakeCalls().push_back("ModelEffectsLoad " + std::to_string(fileId) + (path ? " " + Narrow(path) : ""));
}

// Every model can be used at once, but for the archive files still loading.
u32 ModelPreload(const wchar* fileName) {
    FakeCalls().push_back("ModelPreload " + Narrow(fileName));
    // This switch overrides the list below: while preloaded is false, no file is ready.
    if (!FakeModelGet().preloaded)
        return 0;
    const std::vector<u32>& loading = FakeModelGet().loadingFiles;
    const u32 fileId = ExtractArchiveFileId(fileName, nullptr);
    // With file 5 in loadingFiles, a name for file 5 gives 0 and one for file 6 gives 1. A name
    // that yields no archive id cannot be listed, so it counts as ready.
    return fileId && std::find(loading.begin(), loading.end(), fileId) != loading.end() ? 0 : 1;
}

u32 ModelFileExists(const wchar* fileName) {
    const std::vector<u32>& missing = FakeModelGet().missingFiles;
    const u32 fileId = ExtractArchiveFileId(fileName, nullptr);
    // A name without an archive id always exists here, as missingFiles can only list ids.
    return !fileId || std::find(missing.begin(), missing.end(), fileId) == missing.end();
}

void ModelSetFullLod(bool) {}

void ModelShutdown() {}

u32 MdlDecompBloat(u32 fileId, u32 bytes, const void*, void** state) {
    FakeCalls().push_back("MdlDecompBloat " + std::to_string(fileId) + " " + std::to_string(bytes) +
                          (state ? " state" : ""));
    if (state)
        *state = nullptr;  // done in one step
    return FakeModelGet().expandResult;
}

HModel ModelCreate(const ModelCreateParams* params) {
    ASSERT(params);
    ASSERT(params->fileName);
    FakeCalls().push_back("ModelCreate " + Narrow(params->fileName) + " " + std::to_string(params->flags));
    // Recorded before the failCreate test, so the test also sees attempts that fail. A failed
    // attempt makes no Instance and uses up no serial.
    FakeModelGet().createdFiles.push_back(ExtractArchiveFileId(params->fileName, nullptr));
    if (FakeModelGet().failCreate)
        return nullptr;
    auto* instance = new Instance(FakeModelGet().color);
    instance->file = params->fileName;
    if (params->position)
        instance->state.position = *params->position;
    // A bit mask by slot: 5 gives slots 0 and 2 a small white texture. A texture passed by the
    // caller takes precedence, and only those set bits in createTextures.
    const u32 blitTextures = FileOf(instance->file).blitTextures;
    for (u32 i = 0; i < MODEL_NUM_TEX_BLITIDS; ++i) {
        if (params->textures[i]) {
            instance->state.createTextures |= 1u << i;
            // Duplicated because the instance closes its slots on destruction while the caller
            // keeps its own handle.
            instance->blit[i] = HandleDuplicate(params->textures[i]);
        } else if (blitTextures & 1u << i) {
            instance->blit[i] = SmallTexture();
        }
    }
    return HandleCreate(instance, "HModel", KEY_MODEL, nullptr, nullptr);
}

// The list receives the instance's own graphics handle without a duplicate, so it borrows it: the
// model must live as long as the list is used, and the list's owner must not close the entry.
u32 ModelUpdate(HModel model, float seconds, TGrowArray<HGrModel>* models, u32 flags) {
    Instance* instance = InstanceOf(model);
    char line[96];
    std::snprintf(line, sizeof(line), "ModelUpdate #%u %.3f %u", instance->serial, (double)seconds, flags);
    FakeCalls().push_back(line);
    instance->state.seconds += seconds;
    // Without a list the model only advances.
    if (models)
        models->Add(instance->graphics);
    return 0;
}

void ModelPlaySequence(HModel model, u32 sequenceId, u32 flags) {
    // Keeps the id only; ModelPlaySequenceIndex writes sequenceIndex and playFlags, so the state
    // can hold the latest of both ways of playing.
    InstanceOf(model)->state.sequenceId = sequenceId;
    FakeCalls().push_back("ModelPlaySequence #" + std::to_string(InstanceOf(model)->serial) + " " +
                          std::to_string(sequenceId) + " " + std::to_string(flags));
}

const FakeModelState& FakeModelGetState(HModel model) {
    Instance* instance = InstanceOf(model);
    // The serial lives in the Instance and is copied here, so read it through this function. The
    // returned reference is the live state: later setters show through it, and it ends with the
    // model.
    instance->state.serial = instance->serial;
    return instance->state;
}

HModel FakeModelCreateBare() {
    // Bypasses what ModelCreate does around the instance: no recorded line, no createdFiles entry,
    // no heed to failCreate and no file name. The instance still takes a serial and counts as
    // live.
    return HandleCreate(new Instance(FakeModelGet().color), "HModel", KEY_MODEL, nullptr, nullptr);
}

namespace {

std::string Tag(HModel model) {
    return "#" + std::to_string(InstanceOf(model)->serial);
}

// %g drops trailing zeros and keeps six significant digits, so 1.0 is recorded as "1" and 0.5 as
// "0.5". Expected lines in tests must be written the same way.
std::string Num(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", (double)value);
    return text;
}

}  // namespace

void ModelGetSequenceRange(HModel model, u32 sequenceId, u32* count, u32* firstIndex) {
    *count = 0;
    *firstIndex = 0;
    // Sequences have one flat index that runs through the table in id order. With two lengths
    // under id 3 and one under id 7, id 3 gives first 0 and count 2, id 7 gives first 2 and count
    // 1. An unknown id leaves both at 0.
    u32 index = 0;
    for (const auto& [id, lengths] : SequencesOf(model)) {
        if (id == sequenceId) {
            *count = (u32)lengths.size();
            *firstIndex = index;
            return;
        }
        index += (u32)lengths.size();
    }
}

i32 ModelGetSequenceInfo(HModel model, u32 index, ModelSequenceInfo* data) {
    ASSERT(data);
    *data = {};
    u32 first = 0;
    bool found = false;
    for (const auto& [id, lengths] : SequencesOf(model)) {
        // Turns the flat index of ModelGetSequenceRange back into an id. In the same table index 2
        // fails the first group (2 < 0 + 2) and matches the second (2 < 2 + 1), giving id 7 and
        // its length 0. The subtraction below cannot wrap, as index has already passed all earlier
        // groups.
        if (index < first + lengths.size()) {
            data->id = id;
            data->seconds = lengths[index - first];
            found = true;
            break;
        }
        first += (u32)lengths.size();
    }
    // As the model system: an index past the sequences is logged.
    if (!found)
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Attempt to query invalid sequence %d on model %s", (int)index,
                         Tag(model).c_str());
    // A length of 1.5 seconds comes back as 150000. For an invalid index the value is computed
    // from the cleared record.
    return (i32)std::lround(data->seconds * MODEL_UNITS_PER_SECOND);
}

void ModelGetSequenceIds(HModel model, TGrowArray<u32>* ids) {
    ASSERT(ids);
    // Adds one id per length, so an id's place among those added is its flat index: the table
    // above gives 3, 3, 7.
    for (const auto& [id, lengths] : SequencesOf(model))
        for (size_t i = 0; i < lengths.size(); ++i)
            ids->Add(id);
}

void ModelPlaySequenceIndex(HModel model, u32 index, u32 flags) {
    Instance* instance = InstanceOf(model);
    instance->state.sequenceIndex = (i32)index;
    instance->state.playFlags = flags;
    FakeCalls().push_back("ModelPlaySequenceIndex " + Tag(model) + " " + std::to_string(index) + " " +
                          std::to_string(flags));
}

void ModelSetPositionForward(HModel model, const Vec3* position, const Vec3* forward) {
    Instance* instance = InstanceOf(model);
    ASSERT(position && forward);
    instance->state.position = *position;
    instance->state.forward = *forward;
    FakeCalls().push_back("ModelSetPositionForward " + Tag(model) + " " + Num(position->x) + "," + Num(position->y) +
                          "," + Num(position->z) + " " + Num(forward->x) + "," + Num(forward->y) + "," +
                          Num(forward->z));
}

void ModelSetOpacity(HModel model, u32 opacity) {
    InstanceOf(model)->state.opacity = opacity;
}

float ModelGetScale(HModel model) {
    return InstanceOf(model)->state.scale;
}

void ModelSetScale(HModel model, float scale) {
    InstanceOf(model)->state.scale = scale;
    FakeCalls().push_back("ModelSetScale " + Tag(model) + " " + Num(scale));
}

void ModelEffectAdd(HModel model, u32 effect) {
    // effect is a bit number and must be below 32: effect 3 sets the value 8.
    InstanceOf(model)->state.effects |= 1u << effect;
}

void ModelEffectRemove(HModel model, u32 effect) {
    InstanceOf(model)->state.effects &= ~(1u << effect);
}

u32 ModelIsLoaded(HModel model) {
    // Called only to assert that the handle is a model. The answer itself is the same for all
    // models, so a test can hold every one of them in the loading state.
    InstanceOf(model);
    return FakeModelGet().loaded;
}

u32 ModelGetLinkKey(HModel model) {
    InstanceOf(model);
    return FakeModelGet().linkKey;
}

void ModelLink(HModel parent, u32 key, HModel child, u32 flags) {
    // The link is noted on the child alone, as a plain handle that keeps no reference to the
    // parent. A second link replaces the first.
    InstanceOf(child)->state.linkedTo = parent;
    FakeCalls().push_back("ModelLink " + Tag(parent) + " " + std::to_string(key) + " " + Tag(child) + " " +
                          std::to_string(flags));
}

void ModelUnlink(HModel parent, u32 key, HModel child) {
    // Clears the link whichever parent is passed; the recorded line shows which one it was.
    InstanceOf(child)->state.linkedTo = nullptr;
    FakeCalls().push_back("ModelUnlink " + Tag(parent) + " " + std::to_string(key) + " " + Tag(child));
}

void ModelGetLinkPoints(HModel model, u32 linkKey, TGrowArray<Vec3>* positions, TGrowArray<Vec3>* second) {
    const auto& points = LinkPointsOf(model);
    const auto found = points.find(linkKey);
    if (found == points.end())
        return;
    // Either list may be null. Points are added behind what a list already holds, so a caller that
    // reuses one must clear it first, and an unknown key leaves both as they were.
    if (positions) {
        for (const Vec3& point : found->second.first)
            positions->Add(point);
    }
    if (second) {
        for (const Vec3& point : found->second.second)
            second->Add(point);
    }
}

void ModelGetBound(HModel model, GrBound* bound) {
    const FakeModelState& state = InstanceOf(model)->state;
    ASSERT(bound);
    // With boundHalfHeight 50 and scale 2 the box is {2, 2, 100} and the sphere radius 100. Scale
    // widens the cube's half size of 1 and stretches the scripted height alike.
    const float half = FakeModelGet().boundHalfHeight * state.scale;
    bound->m_center = state.position;
    bound->m_boxExtent = {state.scale, state.scale, half};
    bound->m_sphereRadius = half;
}

void ModelFrameUpdate(float seconds) {
    FakeCalls().push_back("ModelFrameUpdate " + Num(seconds));
}

u32 ModelGetTextureQuality() {
    return FakeModelGet().textureQuality;
}

void ModelSetTextureQuality(u32 quality) {
    FakeModelGet().textureQuality = quality;
    FakeCalls().push_back("ModelSetTextureQuality " + std::to_string(quality));
}

void ModelViewSet(const Vec3* position, const Vec3* direction) {
    ASSERT(position && direction);
}

void ModelViewPush() {}
void ModelViewPop() {}

// A loaded fake model stands posed; it has no camera point of its own.
u32 ModelHasPose(HModel model) {
    InstanceOf(model);
    return FakeModelGet().loaded;
}

u32 ModelGetLinkSphere(HModel model, u32, Vec3* position, float* radius) {
    InstanceOf(model);
    ASSERT(position && radius);
    // Reports that there is no sphere and leaves position and radius unwritten, so a caller must
    // test the result before it uses them.
    return 0;
}

void ModelSetWind(const Vec3* wind) {
    ASSERT(wind);
    FakeModelGet().wind = *wind;
}

void ModelSetTexture(HModel model, u32 slot, HGrTexture texture) {
    FakeCalls().push_back("ModelSetTexture " + Tag(model) + " " + std::to_string(slot) + (texture ? " set" : " none"));
    Instance* instance = InstanceOf(model);
    if (slot < MODEL_NUM_TEX_BLITIDS) {
        // The old texture is closed before the new one is duplicated, so texture must be a handle
        // that the caller holds itself. A null texture empties the slot; a slot out of range is
        // only recorded.
        HandleCloseSafe(instance->blit[slot]);
        instance->blit[slot] = texture ? HandleDuplicate(texture) : nullptr;
    }
}

void ModelGetTexture(HModel model, u32 slot, HGrTexture* texture, HGrTexture* original) {
    Instance* instance = InstanceOf(model);
    ASSERT(slot < MODEL_NUM_TEX_BLITIDS);
    // The caller gets a duplicate and has to close it. Each output is optional, but unlike in
    // ModelSetTexture the slot must be in range.
    if (texture)
        *texture = instance->blit[slot] ? HandleDuplicate(instance->blit[slot]) : nullptr;
    if (original)
        *original = nullptr;
}

void ModelResetTexture(HModel model, u32 slot) {
    FakeCalls().push_back("ModelResetTexture " + Tag(model) + " " + std::to_string(slot));
}

void ModelSetPosition(HModel model, const Vec3* position, const Vec3* forward, const Vec3* up) {
    // Unlike ModelSetPositionForward this also sets up and records no line, so a test sees the
    // placement only in the state.
    FakeModelState& state = InstanceOf(model)->state;
    ASSERT(position && forward && up);
    state.position = *position;
    state.forward = *forward;
    state.up = *up;
}

void ModelSetEffectModel(HModel model, u32 kind) {
    InstanceOf(model)->state.effectModel = kind;
}

u32 ModelSetMaterialMode(HModel model, u32 mode) {
    FakeModelState& state = InstanceOf(model)->state;
    // The previous mode is returned so that a caller can put it back afterwards.
    const u32 old = state.materialMode;
    state.materialMode = mode;
    return old;
}

void ModelSetImpostorDistance(HModel model, float distance) {
    InstanceOf(model)->state.impostorDistance = distance;
}

void ModelSetLayer(HModel model, u32 layer) {
    InstanceOf(model)->state.layer = layer;
}

void ModelGetBoundPoint(HModel model, u32 index, float* radius, float* top, float* bottom) {
    const FakeModelFile& file = FileOf(InstanceOf(model)->file);
    // Points without an entry of their own share the file's general radius, top and bottom, which
    // the lines after this block hand out.
    if (index < file.boundPoints.size()) {
        *radius = file.boundPoints[index][0];
        *top = file.boundPoints[index][1];
        *bottom = file.boundPoints[index][2];
        return;
    }
    *radius = file.radius;
    *top = file.top;
    *bottom = file.bottom;
}

u32 ModelGetFlags(HModel model) {
    return FileOf(InstanceOf(model)->file).modelFlags;
}

u32 ModelGetFileFlags(HModel model) {
    return FileOf(InstanceOf(model)->file).fileFlags;
}

u32 ModelCollisionIntersectRay(HModel model, const Vec3* origin, const Vec3* direction, float, float* dist,
                               u32* layer) {
    ASSERT(origin && direction && dist);
    const FakeModelFile& file = FileOf(InstanceOf(model)->file);
    // dist is both limit and result. With a limit of 100 and a scripted distance of 40 the call
    // hits and lowers it to 40; a second model at 40 then misses, as the hit must be strictly
    // nearer. A negative rayDistance means the file is never hit, and the ray itself plays no
    // part.
    if (file.rayDistance < 0 || file.rayDistance >= *dist)
        return 0;
    *dist = file.rayDistance;
    if (layer)
        *layer = file.rayLayer;
    return 1;
}

u32 ModelCollisionGetHeight(HModel model, const Vec3* point, u32 layer, float tolerance, float* height) {
    ASSERT(point && height);
    FakeCalls().push_back("ModelCollisionGetHeight " + Tag(model) + " " + std::to_string(layer) + " " +
                          Num(tolerance));
    const FakeModelFile& file = FileOf(InstanceOf(model)->file);
    // height keeps the caller's value when nothing is found.
    if (file.heightFound)
        *height = file.height;
    return file.heightFound;
}

// A file with collision has one triangle under every point, placed there;
// the checksum follows the point, so the same point keeps the geoset.
u32 ModelGetCollisionGeoset(HModel model, const Vec3* point, u32 layer, float tolerance, HGrGeoset* geoset,
                            u32* checksum, u32* geosetChanged) {
    ASSERT(point && layer && geoset && checksum && geosetChanged);
    FakeCalls().push_back("ModelGetCollisionGeoset " + Tag(model) + " " + std::to_string(layer) + " " +
                          Num(point->x) + "," + Num(point->y) + "," + Num(point->z) + " " + Num(tolerance));
    // Stays 0 for a file without collision, which lets 0 mean "no geoset" in the caller's
    // checksum.
    u32 sum = 0;
    // Setting the lowest bit keeps the sum from ever being 0. Coordinates are cut to whole
    // numbers, so moving x from 10.2 to 10.9 keeps the geoset. They pass through i32 first because
    // converting a negative float straight to u32 is undefined.
    if (FileOf(InstanceOf(model)->file).hasCollision)
        sum = ((u32)(i32)point->x * 73856093u ^ (u32)(i32)point->y * 19349663u ^ (u32)(i32)point->z) | 1;
    *geosetChanged = sum != *checksum;
    // The caller keeps its geoset and checksum between calls, and here both are still right. A
    // caller that starts from checksum 0 gets this answer for a file without collision.
    if (!*geosetChanged)
        return 0;
    // The caller's old geoset is closed here, so on entry it must be null or a handle the caller
    // owns. When the sum has dropped to 0 it ends as null with a result of 1, which tells the
    // caller that its triangle is gone.
    HandleCloseSafe(*geoset);
    *geoset = nullptr;
    *checksum = sum;
    if (sum) {
        const float vertices[] = {point->x, point->y, point->z, point->x + 1, point->y, point->z,
                                  point->x, point->y + 1, point->z};
        const u16 indices[] = {0, 1, 2};
        *geoset = GrGeosetCreate(3, GR_FVF_POSITION, vertices, 3, indices, 0);
    }
    return 1;
}

HFile ModelLoadCollision(const wchar* fileName, u32* error) {
    ASSERT(fileName);
    FakeCalls().push_back("ModelLoadCollision " + Narrow(fileName));
    // Failure is scripted through hasCollision, whose default comes from FileOf. error may be
    // null, so the null handle is the sign to rely on.
    if (!FileOf(fileName).hasCollision) {
        if (error)
            *error = 2;
        return nullptr;
    }
    if (error)
        *error = 0;
    auto* file = new CollisionFile;
    file->name = fileName;
    // The handle is typed HFile but carries KEY_COLLISION, the key that the two ModelFileRead
    // functions below ask for.
    return HandleCreate(file, "HFile", KEY_COLLISION, nullptr, nullptr);
}

void ModelFileReadCollision(HFile handle, u32* skeletonClassFlags, u32* geometryClassFlags,
                            TGrowArray<ModelCollisionPoint>* points, TGrowArray<ModelCylinder>* cylinders) {
    auto* file = dynamic_cast<CollisionFile*>(HandleGetObject(handle, KEY_COLLISION));
    ASSERT(file);
    if (skeletonClassFlags)
        *skeletonClassFlags = 0;
    if (geometryClassFlags)
        *geometryClassFlags = 0;
    const FakeModelFile& script = FileOf(file->name);
    // Each output may be null here, whereas ModelFileReadPlanes needs all of its lists. Both
    // append, so earlier contents stay in front.
    if (points)
        points->Append(script.collisionPoints.data(), (u32)script.collisionPoints.size());
    if (cylinders)
        cylinders->Append(script.collisionValues.data(), (u32)script.collisionValues.size());
}

void ModelFileReadPlanes(HFile handle, TGrowArray<u32>* flags, TGrowArray<u32>* planeCounts,
                         TGrowArray<ModelPlane>* planes) {
    auto* file = dynamic_cast<CollisionFile*>(HandleGetObject(handle, KEY_COLLISION));
    ASSERT(file && flags && planeCounts && planes);
    const FakeModelFile& script = FileOf(file->name);
    // The three lists are copied as scripted with no check against each other, so the test has to
    // make the plane counts fit the planes.
    flags->Append(script.hullFlags.data(), (u32)script.hullFlags.size());
    planeCounts->Append(script.hullPlaneCounts.data(), (u32)script.hullPlaneCounts.size());
    planes->Append(script.hullPlanes.data(), (u32)script.hullPlanes.size());
}

// The model layer's placement rows: row i is scale * (-a.x, a.y, -a.z) for
// a = side, forward, up (side = forward x up), then position coordinate i.
void ModelMakeWorldMatrix(const Vec3* position, const Vec3* forward, const Vec3* up, float scale, float row0[4],
                          float row1[4], float row2[4]) {
    const Vec3& f = *forward;
    const Vec3& u = *up;
    // The cross product of forward and up. With forward (0, 1, 0), up (0, 0, 1) and scale 2 it is
    // (1, 0, 0), and the rows start with (-2, 0, 0), (0, 2, 0) and (0, 0, -2).
    const Vec3 s = {f.y * u.z - f.z * u.y, f.z * u.x - f.x * u.z, f.x * u.y - f.y * u.x};
    float* rows[3] = {row0, row1, row2};
    const Vec3 axes[3] = {s, f, u};
    const float p[3] = {position->x, position->y, position->z};
    for (u32 i = 0; i < 3; ++i) {
        rows[i][0] = -axes[i].x * scale;
        rows[i][1] = axes[i].y * scale;
        rows[i][2] = -axes[i].z * scale;
        // The position goes in unscaled, so scaling a model does not move it.
        rows[i][3] = p[i];
    }
}

void ModelGetAnimatedCamera(HModel model, u32, Vec3* position, float rotation[4], float* fov) {
    InstanceOf(model);
    ASSERT(position && rotation && fov);
    *position = FakeModelGet().cameraPosition;
    // A fixed rotation of unit length, the same for every model; only the position and the field
    // of view can be scripted.
    const float turned[4] = {-0.70710677f, 0, 0, 0.70710677f};
    std::copy(turned, turned + 4, rotation);
    *fov = FakeModelGet().cameraFov;
}

HGrTexture MdlTexCreateWhiteTexture(u32 flags) {
    FakeCalls().push_back("MdlTexCreateWhiteTexture " + std::to_string(flags));
    HGrTexture texture = FakeModelGet().placeholder;
    // The script's texture is handed over with its ownership, so it can be given out just once.
    // Later calls return null until the test sets another placeholder.
    FakeModelGet().placeholder = nullptr;
    return texture;
}

// No file is a cluster model here: every name gets the zones' own sprite.
void ModelGetClusterInfo(u32 fileNameCount, const wchar* const*, HGrGeoset* geosets, u32* textureIndices,
                         HGrTexture* textures, u32* clusterFlags, u32* textureCount) {
    for (u32 i = 0; i < fileNameCount; ++i) {
        geosets[i] = nullptr;
        textureIndices[i] = 0;
        textures[i] = nullptr;
        clusterFlags[i] = 0;
    }
    *textureCount = 0;
}

// --- what the agent views read of their models ---

void ModelGetFileName(HModel model, u32 chars, wchar* filename) {
    ASSERT(filename && chars);
    const std::u16string& name = InstanceOf(model)->file;
    // One place is kept for the terminator: with chars 4 the name "abcdef" is cut to "abc". The
    // assert on chars matters because 0 - 1 would wrap to a huge count.
    const size_t count = std::min<size_t>(name.size(), chars - 1);
    std::copy(name.begin(), name.begin() + (std::ptrdiff_t)count, filename);
    filename[count] = 0;
}

float ModelGetFileScale(HModel model) {
    return FileOf(InstanceOf(model)->file).fileScale;
}

HModel ModelCreateAt(const wchar* fileName, const Vec3* position) {
    ASSERT(fileName);
    FakeCalls().push_back("ModelCreateAt " + Narrow(fileName));
    // Neither failCreate nor createdFiles is consulted here, so this way of creating a model
    // always succeeds and shows only in the recorded line.
    auto* instance = new Instance(FakeModelGet().color);
    instance->file = fileName;
    if (position)
        instance->state.position = *position;
    return HandleCreate(instance, "HModel", KEY_MODEL, nullptr, nullptr);
}

HModel ModelCreateFromSkeleton(const wchar* skelFileName, const Vec3* position, u32 flags,
                               const HGrTexture* textures) {
    ASSERT(skelFileName);
    FakeCalls().push_back("ModelCreateFromSkeleton " + Narrow(skelFileName) + " " + std::to_string(flags));
    const auto& fail = FakeModelGet().failSkeletons;
    // Failure is chosen by file name here, unlike the single failCreate switch of ModelCreate, so
    // a test can fail one skeleton among several. The name is made a string to compare text and
    // not pointers.
    if (std::find(fail.begin(), fail.end(), std::u16string(skelFileName)) != fail.end())
        return nullptr;
    auto* instance = new Instance(FakeModelGet().color);
    instance->file = skelFileName;
    instance->state.createFlags = flags;
    if (position)
        instance->state.position = *position;
    // A null textures array ends the loop at once. Slots the caller leaves empty stay empty, as
    // the file's blitTextures are not applied here.
    for (u32 i = 0; textures && i < MODEL_NUM_TEX_BLITIDS; ++i) {
        if (textures[i]) {
            instance->state.createTextures |= 1u << i;
            instance->blit[i] = HandleDuplicate(textures[i]);
        }
    }
    return HandleCreate(instance, "HModel", KEY_MODEL, nullptr, nullptr);
}

void ModelSetGeometryIds(HModel model, u32 count, const u32* fileIds, u32* partFlags) {
    Instance* instance = InstanceOf(model);
    std::string line = "ModelSetGeometryIds " + Tag(model) + " ";
    // Replaces the earlier list, while geometryBuilds grows even if the ids are the same, so a
    // test can spot a needless rebuild.
    instance->state.geometryIds.assign(fileIds, fileIds + count);
    ++instance->state.geometryBuilds;
    for (u32 i = 0; i < count; ++i) {
        line += (i ? "," : "") + std::to_string(fileIds[i]);
        if (partFlags) {
            // Declared inside the loop so that each part starts with a zeroed path and cannot pick
            // up the one before it.
            wchar path[FILE_ID_PATH_CHARS] = {};
            // Only ids from 1 to FILE_ID_MAX are turned into a path. The flags then come from the
            // script entry under that path, so a test has to name its files the way FileIdToPath
            // does.
            if (fileIds[i] && fileIds[i] <= FILE_ID_MAX)
                FileIdToPath(fileIds[i], path);
            partFlags[i] = FileOf(path).geometryClassFlags;
        }
    }
    FakeCalls().push_back(line);
}

void ModelGetLinkPointKeys(HModel model, TGrowArray<u32>* keys) {
    ASSERT(keys);
    // Adds a key once per position, counted on the first of its two lists: key 5 with two
    // positions gives 5, 5, and a key without positions is left out.
    for (const auto& [key, points] : LinkPointsOf(model))
        for (size_t i = 0; i < points.first.size(); ++i)
            keys->Add(key);
}

const ModelSequenceMarker* ModelGetSequenceMarkers(HModel model, u32 index, u32* count) {
    ASSERT(count);
    const FakeModelFile& file = FileOf(InstanceOf(model)->file);
    const auto& events = file.events.empty() ? FakeModelGet().events : file.events;
    // Markers are looked up by flat sequence index and not by sequence id.
    const auto found = events.find(index);
    // An empty list is treated like a missing one, so a null result and a count of 0 go together.
    // Otherwise the pointer leads into the script and holds until that entry changes.
    if (found == events.end() || found->second.empty()) {
        *count = 0;
        return nullptr;
    }
    *count = (u32)found->second.size();
    return found->second.data();
}

void ModelGetSoundFiles(HModel model, u32 key, TGrowArray<const wchar*>* files) {
    ASSERT(files);
    const FakeModelFile& file = FileOf(InstanceOf(model)->file);
    const auto& sounds = file.soundFiles.empty() ? FakeModelGet().soundFiles : file.soundFiles;
    const auto found = sounds.find(key);
    if (found == sounds.end())
        return;
    // The list receives pointers into the script's strings, so the sounds must not be changed
    // while a caller still uses them.
    for (const std::u16string& name : found->second)
        files->Add(name.c_str());
}

void ModelGetSkeletonIds(HModel model, TGrowArray<u32>* ids) {
    ASSERT(ids);
    const FakeModelFile& file = FileOf(InstanceOf(model)->file);
    for (u32 id : file.skeletonIds.empty() ? FakeModelGet().skeletonIds : file.skeletonIds)
        ids->Add(id);
}

void ModelSequenceSetFallbacks(u32 count, const ModelSequenceFallback* pairs) {
    // Null pairs are allowed with a count of 0, which empties the stored list. Each call replaces
    // the whole list, and sequenceFallbackCalls tells a repeated call from a single one.
    ASSERT(pairs || !count);
    FakeModel& script = FakeModelGet();
    ++script.sequenceFallbackCalls;
    script.sequenceFallbacks.assign(pairs, pairs + count);
}

float ModelStopEmitting(HModel model, bool stop) {
    Instance* instance = InstanceOf(model);
    instance->state.stopped = stop;
    const FakeModelFile& file = FileOf(instance->file);
    // A negative endTime in the file means it has none of its own, so 0 is a real value and does
    // not fall back to the shared one.
    return file.endTime >= 0 ? file.endTime : FakeModelGet().endTime;
}

void ModelBlendSequence(HModel model, u32 index, float startOffset, float blendTime, float rampIn, float rampOut,
                        float blendRatio) {
    // Blending and the deform calls below are only recorded: the state keeps no trace of them, so
    // tests must check the lines.
    FakeCalls().push_back("ModelBlendSequence " + Tag(model) + " " + std::to_string(index) + " " +
                          Num(startOffset) + " " + Num(blendTime) + " " + Num(rampIn) + " " + Num(rampOut) + " " +
                          Num(blendRatio));
}

void ModelDeformSequence(HModel model, u32 sequenceId, float weight, u32 flags) {
    FakeCalls().push_back("ModelDeformSequence " + Tag(model) + " " + std::to_string(sequenceId) + " " +
                          Num(weight) + " " + std::to_string(flags));
}

void ModelDeformSetPosition(HModel model, u32 sequenceId, float fraction) {
    FakeCalls().push_back("ModelDeformSetPosition " + Tag(model) + " " + std::to_string(sequenceId) + " " +
                          Num(fraction));
}

void ModelDeformStop(HModel model, u32 sequenceId) {
    FakeCalls().push_back("ModelDeformStop " + Tag(model) + " " + std::to_string(sequenceId));
}

void ModelSetVector(HModel model, u32 slot, const float value[4]) {
    ASSERT(value);
    FakeModelState& state = InstanceOf(model)->state;
    // The state has four vectors; a slot from 4 up is ignored and leaves no record.
    if (slot < 4)
        std::copy(value, value + 4, state.vectors[slot]);
}

void ModelSetLocation(HModel model, const Vec3* position) {
    ASSERT(position);
    // Moves the model without touching its forward and up, and records no line.
    InstanceOf(model)->state.position = *position;
}
