// The model files of each kind: the chunks of the geometry and skeleton
// writers put together with the string lists, the cameras and the collision file.
#include "Tools/ModelWrite/ModelWrite.h"

#include <cstring>

#include "Base/Rtl/RtlFile.h"
#include "Engine/Model/ModelFile.h"

namespace {

void Put(std::vector<u8>* out, const void* data, size_t bytes) {
    const u8* p = static_cast<const u8*>(data);
    out->insert(out->end(), p, p + bytes);
}

template <class T>
void Put(std::vector<u8>* out, const T& value) {
    Put(out, &value, sizeof(value));
}

bool WriteStream(HArchive archive, u32 fileId, u32 stream, const std::vector<u8>& bytes) {
    HFile file = FileOpenIdEx(archive, fileId, stream, FILE_OPEN_WRITE, nullptr);
    if (!file)
        return false;
    FileWrite(file, bytes.data(), (u32)bytes.size());
    HandleClose(file);
    return true;
}

void PutFloats(std::vector<u8>* out, std::initializer_list<float> values) {
    for (float value : values)
        Put(out, value);
}

// The prop's box: 64 wide and deep, 72 high (z-down: the top at -72).
std::vector<u8> BoxHulls() {
    std::vector<u8> out;
    Put(&out, ModelFileHullsHdr{MODEL_HULL_VERSION, 1});
    Put(&out, ModelFileHull{0, 6});
    const ModelFilePlane planes[6] = {
        {1, 0, 0, -32}, {-1, 0, 0, -32}, {0, 1, 0, -32}, {0, -1, 0, -32}, {0, 0, 1, 0}, {0, 0, -1, -72},
    };
    Put(&out, planes, sizeof(planes));
    return out;
}

std::vector<u8> Cylinders(const ModelFileCylinder& cylinder) {
    std::vector<u8> out;
    Put(&out, ModelFileCylindersHdr{MODEL_CYLINDER_VERSION, 1});
    Put(&out, cylinder);
    return out;
}

std::vector<u8> CollisionPoints(ModelWriteKind kind) {
    std::vector<u8> out;
    if (kind != ModelWriteKind::Prop) {
        Put(&out, ModelFileCollisionPointsHdr{MODEL_COLLISION_POINT_VERSION, 0});
        return out;
    }
    // The corners of the box's footprint, on the ground.
    Put(&out, ModelFileCollisionPointsHdr{MODEL_COLLISION_POINT_VERSION, 4});
    const float corners[4][2] = {{-32, -32}, {32, -32}, {32, 32}, {-32, 32}};
    for (const auto& corner : corners)
        Put(&out, ModelFileCollisionPoint{0, 0, 0, 0, corner[0], corner[1], 0.0f});
    return out;
}

u32 ClassFlag(const std::vector<u8>& chunk) {
    return chunk.empty() ? 0 : 1;
}

std::vector<u8> CharacterChunkWith(u32 id, std::vector<u8> chunk) {
    std::vector<std::pair<u32, std::vector<u8>>> chunks = {
        {MODEL_CHUNK_GEOMETRY, ModelWriteGeometry(ModelWriteKind::Character)},
        {MODEL_CHUNK_SKELETON, ModelWriteSkeleton(ModelWriteKind::Character)},
        {MODEL_CHUNK_TEXTURE_NAMES, ModelWriteStringList(ModelWriteTextureNames(ModelWriteKind::Character))},
        {MODEL_CHUNK_SOUND_NAMES, ModelWriteStringList(ModelWriteSoundNames(ModelWriteKind::Character))},
        {MODEL_CHUNK_CAMERAS, ModelWriteCameras()},
    };
    for (auto& entry : chunks) {
        if (entry.first == id)
            entry.second = std::move(chunk);
    }
    return ModelWriteRiff(MODEL_RIFF_TYPE, chunks);
}

}  // namespace

std::vector<u8> ModelWriteRiff(u32 type, const std::vector<std::pair<u32, std::vector<u8>>>& chunks) {
    std::vector<u8> out;
    Put(&out, "ffqe", 4);
    out.push_back((u8)type);
    for (const auto& [id, data] : chunks) {
        if (data.empty())
            continue;
        Put(&out, id);
        Put(&out, (u32)data.size());
        Put(&out, data.data(), data.size());
    }
    return out;
}

std::vector<u8> ModelWriteDwords(std::initializer_list<u32> values) {
    std::vector<u8> out;
    for (u32 value : values)
        Put(&out, value);
    return out;
}

std::vector<u8> ModelWriteStringList(const std::vector<std::u16string>& names) {
    std::vector<u8> out;
    Put(&out, (u32)names.size());
    for (const std::u16string& name : names) {
        for (char16_t c : name)
            Put(&out, (u16)c);
        Put(&out, (u16)0);
    }
    return out;
}

std::vector<std::u16string> ModelWriteTextureNames(ModelWriteKind kind) {
    switch (kind) {
    case ModelWriteKind::Prop:
        return {u"Props/Crate.tga"};
    case ModelWriteKind::Character:
        return {u"Characters/Walker.tga", u"Characters/WalkerCape.tga", u"Effects/Spark.tga"};
    case ModelWriteKind::Anim:
        break;
    }
    return {};
}

std::vector<std::u16string> ModelWriteSoundNames(ModelWriteKind kind) {
    if (kind == ModelWriteKind::Character)
        return {u"Sounds/Step.wav"};
    return {};
}

std::vector<std::u16string> ModelWriteEffectMaterialNames(ModelWriteKind kind) {
    if (kind == ModelWriteKind::Character)
        return {u"WalkerGlow"};
    return {};
}

std::vector<u8> ModelWriteCameras() {
    // A camera that backs away over two seconds and narrows its view.
    std::vector<u8> out;
    Put(&out, ModelFileCamerasHdr{MODEL_CAMERA_VERSION, 1});
    ModelFileCamera camera{};
    camera.id = 1;
    camera.position[1] = -200.0f;
    camera.position[2] = -80.0f;
    camera.rotation[3] = 1.0f;
    camera.fov = 0.8f;
    camera.positionKeys = 2;
    camera.rotationKeys = 1;
    camera.fovKeys = 2;
    Put(&out, camera);
    PutFloats(&out, {0.0f, 2.0f, 0, -200, -80, 0, -260, -90});
    PutFloats(&out, {0.0f, 0, 0, 0, 1});
    PutFloats(&out, {0.0f, 2.0f, 0.8f, 0.6f});
    return out;
}

std::vector<u8> ModelWriteFile(ModelWriteKind kind) {
    return ModelWriteRiff(MODEL_RIFF_TYPE,
                          {
                              {MODEL_CHUNK_GEOMETRY, ModelWriteGeometry(kind)},
                              {MODEL_CHUNK_SKELETON, ModelWriteSkeleton(kind)},
                              {MODEL_CHUNK_TEXTURE_NAMES, ModelWriteStringList(ModelWriteTextureNames(kind))},
                              {MODEL_CHUNK_SOUND_NAMES, ModelWriteStringList(ModelWriteSoundNames(kind))},
                              {MODEL_CHUNK_EFFECT_MATERIAL_NAMES,
                               ModelWriteStringList(ModelWriteEffectMaterialNames(kind))},
                              {MODEL_CHUNK_CAMERAS, kind == ModelWriteKind::Character ? ModelWriteCameras()
                                                                                       : std::vector<u8>{}},
                          });
}

std::vector<u8> ModelWriteCollisionFile(ModelWriteKind kind) {
    const ModelFileCylinder cylinder = kind == ModelWriteKind::Prop ? ModelFileCylinder{0, 36.0f, 72.0f, 0.0f}
                                                                    : ModelFileCylinder{0, 20.0f, 80.0f, 0.0f};
    std::vector<u8> classFlags;
    Put(&classFlags, ModelFileClassFlags{MODEL_CLASS_FLAGS_VERSION, ClassFlag(ModelWriteGeometry(kind)),
                                         ClassFlag(ModelWriteSkeleton(kind))});
    return ModelWriteRiff(MODEL_RIFF_TYPE, {
                                               {MODEL_CHUNK_COLLISION_POINTS, CollisionPoints(kind)},
                                               {MODEL_CHUNK_CYLINDERS, Cylinders(cylinder)},
                                               {MODEL_CHUNK_HULLS, kind == ModelWriteKind::Prop ? BoxHulls()
                                                                                               : std::vector<u8>{}},
                                               {MODEL_CHUNK_CLASS_FLAGS, classFlags},
                                           });
}

std::vector<u8> ModelWriteBrokenFile(u32 code) {
    switch (code) {
    case MODEL_FILE_LOAD_VERSION: {
        std::vector<u8> skeleton = ModelWriteSkeleton(ModelWriteKind::Character);
        const u32 older = MODEL_EXPANDED_VERSION - 1;
        std::memcpy(skeleton.data(), &older, 4);
        return CharacterChunkWith(MODEL_CHUNK_SKELETON, skeleton);
    }
    case MODEL_FILE_LOAD_LEFT_OVER: {
        std::vector<u8> cameras = ModelWriteCameras();
        cameras.push_back(0);
        return CharacterChunkWith(MODEL_CHUNK_CAMERAS, cameras);
    }
    case MODEL_FILE_LOAD_CAMERA_SHORT: {
        std::vector<u8> cameras = ModelWriteCameras();
        const u32 two = 2;
        std::memcpy(cameras.data() + 4, &two, 4);
        return CharacterChunkWith(MODEL_CHUNK_CAMERAS, cameras);
    }
    default:
        break;
    }
    // The chunk writers' own cases; the skeleton's first where both have one.
    std::vector<u8> skeleton = ModelWriteSkeletonBroken(code);
    if (!skeleton.empty())
        return CharacterChunkWith(MODEL_CHUNK_SKELETON, skeleton);
    std::vector<u8> geometry = ModelWriteGeometryBroken(code);
    if (!geometry.empty())
        return CharacterChunkWith(MODEL_CHUNK_GEOMETRY, geometry);
    return {};
}

bool ModelWriteToArchive(HandleRec* archive, u32 fileId, ModelWriteKind kind) {
    return WriteStream(archive, fileId, MODEL_STREAM_EXPANDED, ModelWriteFile(kind)) &&
           WriteStream(archive, fileId, MODEL_STREAM_COLLISION, ModelWriteCollisionFile(kind));
}
