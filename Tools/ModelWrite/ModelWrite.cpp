// The model files of each kind: the chunks of the geometry and skeleton
// writers put together with the string lists, the cameras and the collision file.
#include "Tools/ModelWrite/ModelWrite.h"

#include <cstring>

#include "Base/Rtl/RtlFile.h"
#include "Engine/Model/ModelFile.h"

namespace {

// The prop's box: 64 wide and deep, 72 high (z-down: the top at -72).
std::vector<u8> BoxHulls() {
    ModelWriteBytes out;
    out.U32(MODEL_HULL_VERSION);
    out.U32(1);
    out.U32(0);  // kind
    out.U32(6);  // planes
    // Each plane is an outward normal and an offset, zero on the plane and negative inside: {1, 0,
    // 0, -32} is x = 32, and {0, 0, -1, -72} is z = -72. The box's middle, (0, 0, -36), gives -32
    // or -36 for each of the six.
    const float planes[6][4] = {
        {1, 0, 0, -32}, {-1, 0, 0, -32}, {0, 1, 0, -32}, {0, -1, 0, -32}, {0, 0, 1, 0}, {0, 0, -1, -72},
    };
    for (const auto& plane : planes)
        for (float value : plane)
            out.F(value);
    return out.out;
}

// One cylinder record: slot, radius, top, bottom.
std::vector<u8> Cylinders(float radius, float top, float bottom) {
    ModelWriteBytes out;
    out.U32(MODEL_CYLINDER_VERSION);
    // One record, in slot 0.
    out.U32(1);
    out.U32(0);
    out.F3(radius, top, bottom);
    return out.out;
}

std::vector<u8> CollisionPoints(ModelWriteKind kind) {
    ModelWriteBytes out;
    out.U32(MODEL_COLLISION_POINT_VERSION);
    // Kinds without points still get the version and a count of 0. The chunk is therefore not
    // empty, and ModelWriteRiff keeps it.
    if (kind != ModelWriteKind::Prop) {
        out.U32(0);
        return out.out;
    }
    // The corners of the box's footprint, on the ground.
    out.U32(4);
    const float corners[4][2] = {{-32, -32}, {32, -32}, {32, 32}, {-32, 32}};
    for (const auto& corner : corners) {
        out.U32(0);  // surface, flags, portal, target surface
        out.F3(corner[0], corner[1], 0.0f);
    }
    return out.out;
}

// ModelWriteRiff leaves out empty chunks, so this flag says whether the model file of the same
// kind has the chunk.
u32 ClassFlag(const std::vector<u8>& chunk) {
    return chunk.empty() ? 0 : 1;
}

// A character file with one chunk swapped for the given bytes and the others intact, so a loader
// meets just the one defect. The id must be among those listed: with another id the chunk is
// dropped and an ordinary file comes out.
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

// Stores the float's bit pattern, copied with memcpy to avoid aliasing trouble: 1.0f goes out as
// 0x3F800000.
void ModelWriteBytes::F(float v) {
    u32 bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
}

// Writes the file header, then each chunk as id, size and data in the order given.
std::vector<u8> ModelWriteRiff(u32 type, const std::vector<std::pair<u32, std::vector<u8>>>& chunks) {
    ModelWriteBytes out;
    for (char c : {'f', 'f', 'q', 'e'})
        out.U8((u8)c);
    out.U8(type);
    for (const auto& [id, data] : chunks) {
        // An empty chunk is left out altogether, id and size included; callers pass an empty
        // vector to say that a kind has no such chunk. A string list without names is not empty,
        // as it still holds its count of 0.
        if (data.empty())
            continue;
        out.U32(id);
        // Counts the data alone, without the 8 bytes of id and size.
        out.U32((u32)data.size());
        out.Append(data);
    }
    return out.out;
}

std::vector<u8> ModelWriteDwords(std::initializer_list<u32> values) {
    ModelWriteBytes out;
    for (u32 value : values)
        out.U32(value);
    return out.out;
}

// The count, then each name as UTF-16 units closed by a 0 unit. The one name "WalkerGlow" takes 4
// + 10 * 2 + 2 = 26 bytes.
std::vector<u8> ModelWriteStringList(const std::vector<std::u16string>& names) {
    ModelWriteBytes out;
    out.U32((u32)names.size());
    for (const std::u16string& name : names) {
        for (char16_t c : name)
            out.U16(c);
        out.U16(0);
    }
    return out.out;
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
    ModelWriteBytes out;
    out.U32(MODEL_CAMERA_VERSION);
    // The camera count, at byte 4 behind the version; ModelWriteBrokenFile overwrites it at that
    // offset.
    out.U32(1);
    out.U32(1);                     // id
    out.F3(0, -200.0f, -80.0f);     // position
    out.F3(0, 0, 0);                // rotation x, y, z
    out.F(1.0f);                    // rotation w
    out.F(0.8f);                    // field of view
    // The three key counts must agree with the arrays below, where each track lists all its times
    // first and then its values. Two position keys take 2 + 2 * 3 = 8 floats, one rotation key 1 +
    // 4 = 5, two field-of-view keys 2 + 2 = 4.
    out.U32(2);                     // position keys
    out.U32(1);                     // rotation keys
    out.U32(2);                     // field-of-view keys
    // Times 0 and 2, then the positions (0, -200, -80) and (0, -260, -90); the first repeats the
    // camera's resting position.
    for (float value : {0.0f, 2.0f, 0.0f, -200.0f, -80.0f, 0.0f, -260.0f, -90.0f})
        out.F(value);
    for (float value : {0.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        out.F(value);
    for (float value : {0.0f, 2.0f, 0.8f, 0.6f})
        out.F(value);
    return out.out;
}

// The kind decides the content through the writers it is passed to: what a kind lacks comes back
// empty and ModelWriteRiff drops it, as with the cameras of anything but a character.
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

// Like ModelWriteFile with the caller's skeleton in place of the kind's own, but without effect
// material names and cameras.
std::vector<u8> ModelWriteFileWithSkeleton(ModelWriteKind kind, const ModelWriteSkeletonDesc& skeleton) {
    std::vector<std::pair<u32, std::vector<u8>>> chunks;
    chunks.push_back({MODEL_CHUNK_GEOMETRY, ModelWriteGeometry(kind)});
    chunks.push_back({MODEL_CHUNK_SKELETON, ModelWriteSkeletonBytes(skeleton)});
    chunks.push_back({MODEL_CHUNK_TEXTURE_NAMES, ModelWriteStringList(ModelWriteTextureNames(kind))});
    chunks.push_back({MODEL_CHUNK_SOUND_NAMES, ModelWriteStringList(ModelWriteSoundNames(kind))});
    return ModelWriteRiff(MODEL_RIFF_TYPE, chunks);
}

std::vector<u8> ModelWriteCollisionFile(ModelWriteKind kind) {
    // Heights are positive here, while the hull's z points down: the prop's 72 is the same top
    // that BoxHulls puts at z = -72, so the two change together.
    const std::vector<u8> cylinders =
        kind == ModelWriteKind::Prop ? Cylinders(36.0f, 72.0f, 0.0f) : Cylinders(20.0f, 80.0f, 0.0f);
    // Runs the same geometry and skeleton writers as ModelWriteFile, so that the flags agree with
    // the model file of this kind.
    const std::vector<u8> classFlags = ModelWriteDwords(
        {MODEL_CLASS_FLAGS_VERSION, ClassFlag(ModelWriteGeometry(kind)), ClassFlag(ModelWriteSkeleton(kind))});
    return ModelWriteRiff(MODEL_RIFF_TYPE, {
                                               {MODEL_CHUNK_COLLISION_POINTS, CollisionPoints(kind)},
                                               {MODEL_CHUNK_CYLINDERS, cylinders},
                                               {MODEL_CHUNK_HULLS, kind == ModelWriteKind::Prop ? BoxHulls()
                                                                                               : std::vector<u8>{}},
                                               {MODEL_CHUNK_CLASS_FLAGS, classFlags},
                                           });
}

// Makes a character file meant to fail loading with the given code. An empty result means that no
// writer has a case for the code, so callers must check for it.
std::vector<u8> ModelWriteBrokenFile(u32 code) {
    switch (code) {
    case MODEL_FILE_LOAD_VERSION: {
        std::vector<u8> skeleton = ModelWriteSkeleton(ModelWriteKind::Character);
        ModelWriteBytes edit{std::move(skeleton)};
        // The version is the skeleton chunk's first word; one below the expected value makes it
        // the wrong version while the rest stays valid.
        edit.Set32(0, MODEL_EXPANDED_VERSION - 1);
        skeleton = std::move(edit.out);
        return CharacterChunkWith(MODEL_CHUNK_SKELETON, skeleton);
    }
    case MODEL_FILE_LOAD_LEFT_OVER: {
        std::vector<u8> cameras = ModelWriteCameras();
        // One byte more than the camera data accounts for. The chunk size grows with it, so the
        // file's framing still holds.
        cameras.push_back(0);
        return CharacterChunkWith(MODEL_CHUNK_CAMERAS, cameras);
    }
    case MODEL_FILE_LOAD_CAMERA_SHORT: {
        ModelWriteBytes cameras{ModelWriteCameras()};
        // Claims two cameras where the data holds one, so a reader runs out of bytes at the
        // second.
        cameras.Set32(4, 2);
        return CharacterChunkWith(MODEL_CHUNK_CAMERAS, std::move(cameras.out));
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

// Writes the bytes as one stream of a file id; false when the stream cannot be opened for writing.
// The handle is closed here, the archive stays the caller's.
bool ModelWriteStream(HandleRec* archive, u32 fileId, u32 stream, const std::vector<u8>& bytes) {
    HFile file = FileOpenIdEx(archive, fileId, stream, FILE_OPEN_WRITE, nullptr);
    if (!file)
        return false;
    FileWrite(file, bytes.data(), (u32)bytes.size());
    HandleClose(file);
    return true;
}

ModelWritePropFile ModelWritePropFileOf(u32 fileId, const std::vector<u8>& expanded, const std::vector<u8>& collision,
                                        const ModelWriteSkeletonDesc& skeleton, const std::vector<u32>& textures,
                                        bool packed) {
    // A packed model carries its collision inside the same bytes, so the separate collision stays
    // empty; an expanded one keeps the two apart.
    if (packed)
        return {fileId, ModelWritePack(expanded, collision, skeleton, {}), {}, textures};
    return {fileId, expanded, collision, textures};
}

// A collision file with no points and no hulls, just one cylinder standing on 0. Both class flags
// are set outright, so it suits a model that has geometry and a skeleton.
std::vector<u8> ModelWriteCylinderCollision(float radius, float height) {
    return ModelWriteRiff(MODEL_RIFF_TYPE,
                          {{MODEL_CHUNK_COLLISION_POINTS, ModelWriteDwords({MODEL_COLLISION_POINT_VERSION, 0})},
                           {MODEL_CHUNK_CYLINDERS, Cylinders(radius, height, 0)},
                           {MODEL_CHUNK_CLASS_FLAGS, ModelWriteDwords({MODEL_CLASS_FLAGS_VERSION, 1, 1})}});
}

bool ModelWriteFilesToArchive(HandleRec* archive, const std::vector<ModelWritePropFile>& packed,
                              const std::vector<ModelWritePropFile>& expanded,
                              const std::vector<std::pair<u32, std::vector<u8>>>& textures) {
    // The lists are paired by index. The packed form goes into stream 0 of its file id, the
    // expanded model and its collision into their own streams. The first failure ends the work,
    // and streams written before it stay in the archive.
    for (size_t i = 0; i < packed.size() && i < expanded.size(); ++i)
        if (!ModelWriteStream(archive, packed[i].fileId, 0, packed[i].model) ||
            !ModelWriteStream(archive, expanded[i].fileId, MODEL_STREAM_EXPANDED, expanded[i].model) ||
            !ModelWriteStream(archive, expanded[i].fileId, MODEL_STREAM_COLLISION, expanded[i].collision))
            return false;
    for (const auto& [fileId, bytes] : textures)
        if (!ModelWriteStream(archive, fileId, 0, bytes))
            return false;
    return true;
}

// The collision stream is written only once the model stream has succeeded.
bool ModelWriteToArchive(HandleRec* archive, u32 fileId, ModelWriteKind kind) {
    return ModelWriteStream(archive, fileId, MODEL_STREAM_EXPANDED, ModelWriteFile(kind)) &&
           ModelWriteStream(archive, fileId, MODEL_STREAM_COLLISION, ModelWriteCollisionFile(kind));
}
