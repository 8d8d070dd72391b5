// Synthetic model files for the tests, the fuzz seeds and the model viewer:
// the chunks of each kind of model, and the model effects file.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlTypes.h"

// Little-endian bytes of a record, written field by field.
struct ModelWriteBytes {
    std::vector<u8> out;

    size_t Here() const { return out.size(); }
    void U8(u32 v) { out.push_back((u8)v); }
    void U16(u32 v) {
        U8(v);
        U8(v >> 8);
    }
    // Returns where the word went.
    size_t U32(u32 v) {
        const size_t at = Here();
        U16(v);
        U16(v >> 16);
        return at;
    }
    void F(float v);
    void F3(float x, float y, float z) {
        F(x);
        F(y);
        F(z);
    }
    void Zero(size_t n) { out.insert(out.end(), n, 0); }
    void Append(const std::vector<u8>& more) { out.insert(out.end(), more.begin(), more.end()); }
    void Set32(size_t at, u32 v) {
        for (u32 i = 0; i < 4; ++i)
            out[at + i] = (u8)(v >> (8 * i));
    }
};

// A vertex of the writer's meshes: position, normal, one texture set and
// its vertex group.
struct ModelWriteVertex {
    float pos[3], normal[3], uv[2];
    u32 group;
};

enum class ModelWriteKind : u32 {
    Prop,       // a box with one material and one sequence on one key-less node
    Character,  // a walking figure with effects (the table below)
    Anim,       // an animation file: sequences only, no geometry
};

// The character, as the geometry and the skeleton both know it.
// Its bones in skeleton order: the geometry's vertex groups bind to these.
enum ModelWriteNode : u32 {
    MODEL_WRITE_NODE_PELVIS,
    MODEL_WRITE_NODE_SPINE,
    MODEL_WRITE_NODE_HEAD,
    MODEL_WRITE_NODE_ARM,
    MODEL_WRITE_NODE_HAND,
    MODEL_WRITE_NODE_LEG_LEFT,
    MODEL_WRITE_NODE_LEG_RIGHT,
    MODEL_WRITE_NODE_COUNT,
};
// Model and visibility signatures that geometry, skeleton and animation files share.
constexpr u32 MODEL_WRITE_MODEL_SIGNATURE = 0x4F56434D;
constexpr u32 MODEL_WRITE_VIS_SIGNATURE = 0x4F565653;
// Sequence ids of the character.
constexpr u32 MODEL_WRITE_SEQ_IDLE = 10;
constexpr u32 MODEL_WRITE_SEQ_WALK = 20;
constexpr u32 MODEL_WRITE_SEQ_WAVE = 30;
// The hand's action point key (clouds and streaks hang there).
constexpr u32 MODEL_WRITE_HAND_KEY = 0x64B0B3FA;

// Texture indices (into chunk 4005's names) that the geometry's materials use.
constexpr u32 MODEL_WRITE_TEX_CRATE = 0;  // the prop's one texture
constexpr u32 MODEL_WRITE_TEX_BODY = 0;   // the character: body, cape, and the glow of cloud and streak
constexpr u32 MODEL_WRITE_TEX_CAPE = 1;
constexpr u32 MODEL_WRITE_TEX_GLOW = 2;
constexpr u32 MODEL_WRITE_CHARACTER_TEXTURES = 3;
// The character's clouds and streaks hang on action point 0: the hand's.
// The figure as the geometry draws it, around the skeleton's pivots (faces
// +y, -z up, feet on z = 0): legs at x -4 and 4 up to the hips at z -40,
// waist and chest to the shoulders at z -64, head to -72; the arm at x 8
// hangs from z -63 to -48 and its hand below to -42 (the light and the
// hand's effects sit there); the cape hangs behind the back (y = -5) from
// z -63 down to -30.
constexpr u32 MODEL_WRITE_ACTION_POINT_HAND = 0;

// The geometry chunk (4000) of a kind, version dword first; empty for Anim.
std::vector<u8> ModelWriteGeometry(ModelWriteKind kind);
// The character's body and head without its cape, light, ribbon and sparks.
std::vector<u8> ModelWriteCharacterGeometryBare();
// The skeleton chunk (4001) of a kind.
std::vector<u8> ModelWriteSkeleton(ModelWriteKind kind);
// A geometry or skeleton chunk that the loader refuses with that load code;
// empty when the writer has no such case.
std::vector<u8> ModelWriteGeometryBroken(u32 code);
std::vector<u8> ModelWriteSkeletonBroken(u32 code);
// The model effects file.
std::vector<u8> ModelWriteEffects();

// --- skeleton chunk ---
// Track hashes of the character's effects, as its materials name them.
constexpr u32 MODEL_WRITE_TEX_ANIM_HASH = 0x7E3A51C2;  // the cape's scrolling texture
constexpr u32 MODEL_WRITE_COLOR_HASH = 0x2C9D04B7;     // the body's tint
// The sound path of the footsteps (index into the sound names).
constexpr u32 MODEL_WRITE_SOUND_STEP = 0;
constexpr u32 MODEL_WRITE_SOUND_STEP_KEY = 0x51E0F00D;

// A skeleton chunk as fields; the writer builds each kind from one and tests
// vary one to make the cases they need.
struct ModelWriteSkeletonDesc {
    struct Track {
        std::vector<u32> times;
        std::vector<float> values;  // 3 or 4 floats a key (1 for float tracks)
    };
    struct Cylinder {
        u32 slot;
        float radius, top, bottom;
    };
    struct ActionPoint {
        u32 key;
        float x, y, z;
        u32 node, visTrack;
    };
    struct Node {
        float pivot[3];
        u32 flags;
        Track translation, rotation, scale;
    };
    struct VisTrack {
        u32 parentBit;
        u32 initialState;
        std::vector<u32> times;
    };
    struct Marker {
        u32 time;
        u8 key;
    };
    struct Sequence {
        u8 skeleton;
        u32 id, start, end;
        u8 firstMarker, endMarker;
        u32 loopOffset;
        float value;
    };
    struct Deformer {
        u32 reserved, seqId, variant;
        std::vector<u32> numbers;
    };
    struct SoundEffect {
        u32 seqIndex;
        i32 time;
        u32 path;
        float distance;
        i16 x, y, z;
    };
    struct SoundFile {
        u32 path, further, key;
    };
    struct TexAnim {
        float base[3];
        u32 flags, hash;
        Track translation, scale;
    };
    struct HashTrack {
        u32 hash;
        Track track;
    };
    struct ColorTrack {
        u32 hash;
        std::vector<u32> times, colors;
    };
    struct ByteTrack {
        u32 hash;
        std::vector<u32> times;
        std::vector<u8> values;
    };
    struct Event {
        u32 time, kind, nameIndex;
    };

    u32 version = 38;
    u32 flags = 0;
    u32 modelSignature = MODEL_WRITE_MODEL_SIGNATURE;
    u32 visSignature = MODEL_WRITE_VIS_SIGNATURE;
    u32 classFlags = 0;
    float impostorDistance = 0.0f;
    u32 linkKey = 0;
    float scale = 1.0f;
    i32 finalPop = 0;
    std::vector<Cylinder> cylinders;
    std::vector<ActionPoint> actionPoints;
    std::vector<Node> nodes;
    std::vector<VisTrack> visTracks;
    std::vector<Marker> markers;
    std::vector<Sequence> sequences;
    std::vector<Deformer> deformers;
    std::vector<SoundEffect> soundEffects;
    std::vector<SoundFile> soundFiles;
    std::vector<TexAnim> texAnims;
    std::vector<ColorTrack> colorTracks;
    std::vector<HashTrack> cloudScaleTracks, floatTracks;
    std::vector<ByteTrack> byteTracks;
    std::vector<HashTrack> fourFloatTracks;
    std::vector<Event> events;
};
ModelWriteSkeletonDesc ModelWriteSkeletonDescOf(ModelWriteKind kind);
// A node with its pivot in model space, popping pop levels first and
// carrying actionPoints action points.
ModelWriteSkeletonDesc::Node ModelWriteSkeletonNode(float x, float y, float z, u32 pop, u32 actionPoints = 0);
// Appends a rotation key: angle radians about the unit axis (ax, ay, az).
void ModelWriteAddRotation(ModelWriteSkeletonDesc::Track& t, u32 time, float ax, float ay, float az, float angle);
std::vector<u8> ModelWriteSkeletonBytes(const ModelWriteSkeletonDesc& desc);
// The effect ids the client puts on models, which the effects file keys
// alone and, those of the game's views, in every combination (ids packed
// largest first into the low byte, the keys ascending as the file keeps them).
constexpr u32 MODEL_WRITE_EFFECT_TRANSLUCENT = 3;  // a pale see-through sheen
constexpr u32 MODEL_WRITE_EFFECT_HIGHLIGHT = 4;    // a warm glow over a chosen character
constexpr u32 MODEL_WRITE_EFFECT_HOVER = 5;        // a lighter glow under the cursor
constexpr u32 MODEL_WRITE_EFFECT_HURT_FLASH = 8;   // a red flash as a blow lands
constexpr u32 MODEL_WRITE_EFFECT_TINT = 10;        // the model coloured by its tint vector
// Archive file ids the effects file names: its texture, the binary
// material it covers and that material's glowing replacement.
constexpr u32 MODEL_WRITE_EFFECT_TEX_GLOW = 206256;
constexpr u32 MODEL_WRITE_BINARY_MATERIAL = 206258;
constexpr u32 MODEL_WRITE_BINARY_MATERIAL_GLOW = 206259;
// The same effects for models of the art tree: textures, binary keys and
// materials by name under the art root. Keys are relative and lower case
// ("./models/hero/cape.qmat"); one stored with capitals is there to be missed.
std::vector<u8> ModelWriteEffectsByName();
// --- the model file and its collision file ---
// The expanded model file of a kind (RIFF type 2): geometry, skeleton, the
// string lists and, for the character, its camera.
std::vector<u8> ModelWriteFile(ModelWriteKind kind);
// The same kind's geometry and string lists around a skeleton of the caller's.
std::vector<u8> ModelWriteFileWithSkeleton(ModelWriteKind kind, const ModelWriteSkeletonDesc& skeleton);
// The collision file beside it (stream 11, or "<out>.col" beside a plain
// file): collision points, cylinders, hulls and class flags.
std::vector<u8> ModelWriteCollisionFile(ModelWriteKind kind);
// A character file that the loader refuses with that load code; empty when
// no writer has the case. The camera cases (4, 26) fail in ModelFileLoadCameras.
std::vector<u8> ModelWriteBrokenFile(u32 code);
constexpr u32 MODEL_WRITE_BROKEN_CODES[] = {3, 4, 6, 8, 11, 14, 15, 26};
// A chunk file of the given RIFF type from {id, data} chunks in order.
std::vector<u8> ModelWriteRiff(u32 type, const std::vector<std::pair<u32, std::vector<u8>>>& chunks);
// A string list chunk (4005, 4006, 4008, 4013, 4014).
std::vector<u8> ModelWriteStringList(const std::vector<std::u16string>& names);
// The names the kinds' string lists hold, in order (their indices are what
// the geometry and skeleton chunks refer to).
std::vector<std::u16string> ModelWriteTextureNames(ModelWriteKind kind);
std::vector<std::u16string> ModelWriteSoundNames(ModelWriteKind kind);
std::vector<std::u16string> ModelWriteEffectMaterialNames(ModelWriteKind kind);
// The character's camera chunk (4009): one camera with keys in all three groups.
std::vector<u8> ModelWriteCameras();
// Little-endian dwords, for hand-made chunks.
std::vector<u8> ModelWriteDwords(std::initializer_list<u32> values);
// The file id that -archive stores a model under (streams 2 and 11).
constexpr u32 MODEL_WRITE_ARCHIVE_FILE_ID = 0x1000;
// Writes the model file and its collision file of a kind as streams 2 and 11
// of a file id in an open archive; false when a stream cannot be written.
bool ModelWriteToArchive(HandleRec* archive, u32 fileId, ModelWriteKind kind);
// Writes bytes as one stream of a file id in an open archive.
bool ModelWriteStream(HandleRec* archive, u32 fileId, u32 stream, const std::vector<u8>& bytes);
// --- the textures the kinds' materials name ---
// An uncompressed 32-bit TGA of size x size texels, texel(x, y) as ARGB, top row first.
std::vector<u8> ModelWriteTga(u32 size, u32 (*texel)(u32 x, u32 y));
// {path beside the model file, as the loader looks for it (lower case), TGA bytes}.
std::vector<std::pair<std::string, std::vector<u8>>> ModelWriteTextures(ModelWriteKind kind);

// --- the pregame scenes' models (the moor's stone circle at dusk, and by night) ---
// Their archive file ids, as the pregame scene loads them.
constexpr u32 MODEL_WRITE_SCENE_ENVIRONMENT = 386733;  // moor, stones, pines, mountains
constexpr u32 MODEL_WRITE_SCENE_BIRDS = 386736;        // a raven, and the flock's path
constexpr u32 MODEL_WRITE_SCENE_CAMERA = 386737;       // the scene camera
constexpr u32 MODEL_WRITE_SCENE_STAND = 386738;        // the dais with the characters' spots
constexpr u32 MODEL_WRITE_SCENE_SKY = 386743;          // the turning night sky
// The fourth scene (the default one): the same moor by night around the
// dais, seen close by the orbiting camera.
constexpr u32 MODEL_WRITE_NIGHT_GROUND = 301007;         // moor and mountains, with the characters' spot
constexpr u32 MODEL_WRITE_NIGHT_HALO = 301072;           // a ring of light about the chosen character
constexpr u32 MODEL_WRITE_NIGHT_TUSSOCKS_FULL = 300851;  // grass tussocks at high detail
constexpr u32 MODEL_WRITE_NIGHT_TUSSOCKS = 300852;       // fewer of them
constexpr u32 MODEL_WRITE_NIGHT_POOL = 229360;           // a still pool
constexpr u32 MODEL_WRITE_NIGHT_DAIS = 164377;           // the dais, moved to the spot
constexpr u32 MODEL_WRITE_NIGHT_SKY = 301069;            // the turning night sky
constexpr u32 MODEL_WRITE_NIGHT_STONES = 301016;         // the standing stones
constexpr u32 MODEL_WRITE_NIGHT_PINES = 301026;          // the pines
// The key of the spot's link point in the night ground.
constexpr u32 MODEL_WRITE_SCENE_PLACEMENT_KEY = 36543;
// The first of their textures' file ids (a few in a row).
constexpr u32 MODEL_WRITE_SCENE_TEXTURES = 386850;
// The model files by file id, expanded or packed (stream 0, as the file
// servers send them).
std::vector<std::pair<u32, std::vector<u8>>> ModelWriteSceneModels(bool packed = false);
// Their textures as TGA files by file id.
std::vector<std::pair<u32, std::vector<u8>>> ModelWriteSceneTextures();
// The models as their expanded streams and the textures as plain files of an open archive.
bool ModelWriteSceneToArchive(HandleRec* archive);

// The demo maps' props (Tools/MapWrite) at their file ids, each with its
// collision file: footprint chains, walking surfaces with portals, a
// bounding cylinder and a hull. Their ids stay clear of the UI's art, which
// takes some of the ids just below.
constexpr u32 MODEL_WRITE_PROP_FOUNTAIN = 387000;    // a stone basin with a bowl on a column
constexpr u32 MODEL_WRITE_PROP_STALL = 387001;       // a market stall under a striped awning
constexpr u32 MODEL_WRITE_PROP_TREE = 387002;        // a broadleaf tree
constexpr u32 MODEL_WRITE_PROP_HOUSE = 387003;       // a plastered house under a tiled gable roof
constexpr u32 MODEL_WRITE_PROP_ROOF_HOUSE = 387004;  // a house whose flat roof is walked on (surface 1)
constexpr u32 MODEL_WRITE_PROP_LANTERN = 387005;     // a street lantern
constexpr u32 MODEL_WRITE_PROP_BRIDGE = 387006;      // a footbridge (surface 1)
constexpr u32 MODEL_WRITE_PROP_TOWER = 387007;       // a round watchtower
constexpr u32 MODEL_WRITE_PROP_QUAY = 387008;        // a stretch of harbour wall
constexpr u32 MODEL_WRITE_PROP_JETTY = 387009;       // a jetty on posts (surface 1)
constexpr u32 MODEL_WRITE_PROP_BOAT = 387010;        // a fishing boat
constexpr u32 MODEL_WRITE_PROP_CRATES = 387011;      // crates and a barrel
// The models the demo maps' zones scatter, files of their own beside the props.
constexpr u32 MODEL_WRITE_ZONE_PINE = 387012;     // a pine, with a trunk the paths go round
constexpr u32 MODEL_WRITE_ZONE_TUSSOCK = 387013;  // a tussock of grass, one geoset (ground cover too)
// The first of their textures' file ids (a dozen in a row).
constexpr u32 MODEL_WRITE_PROP_TEXTURES = 386910;
// The maps' water noise textures, a loop of frames in a row.
constexpr u32 MODEL_WRITE_WATER_NOISE_FIRST = 386930;
constexpr u32 MODEL_WRITE_WATER_NOISE_COUNT = 32;
struct ModelWritePropFile {
    u32 fileId;
    std::vector<u8> model;      // expanded, or packed with its collision
    std::vector<u8> collision;  // expanded only: stream 11
    std::vector<u32> textures;  // the texture file ids it names
    std::vector<u32> sounds;    // the sound file ids its sound lists name
};
std::vector<ModelWritePropFile> ModelWritePropModels(bool packed);
// The zones' models (MODEL_WRITE_ZONE_...), made as the props are, with the
// obstacle record {1, trunk, reach} after the bounding cylinder.
std::vector<ModelWritePropFile> ModelWriteZoneModels(bool packed);
// Their textures and the water's noise textures, as TGA files by file id.
std::vector<std::pair<u32, std::vector<u8>>> ModelWritePropTextures();
// A model's file as ModelWrite...Models hand it out: packed with its
// collision, or expanded beside it.
ModelWritePropFile ModelWritePropFileOf(u32 fileId, const std::vector<u8>& expanded, const std::vector<u8>& collision,
                                        const ModelWriteSkeletonDesc& skeleton, const std::vector<u32>& textures,
                                        bool packed);
// A collision file of one bounding cylinder, radius wide and height high,
// and no chains: small models that nothing walks round.
std::vector<u8> ModelWriteCylinderCollision(float radius, float height);
// Writes models as a client holds them after a download (packed stream 0,
// expanded streams 2 and 11) and their textures as plain files of an open
// archive; false when a stream cannot be written.
bool ModelWriteFilesToArchive(HandleRec* archive, const std::vector<ModelWritePropFile>& packed,
                              const std::vector<ModelWritePropFile>& expanded,
                              const std::vector<std::pair<u32, std::vector<u8>>>& textures);
// The props and the zones' models as a client holds them after a download
// (packed stream 0, expanded streams 2 and 11) and their textures as plain
// files.
bool ModelWritePropsToArchive(HandleRec* archive);

// --- packed cloth (section 0x20 of the packed geometry chunk) and packed animation lists ---
// A packed cloth record as fields. Vertices 0 to lockCount - 1 are locked.
struct ModelWritePackedClothDesc {
    struct Sphere {
        u32 node, reserved;
        float a[3], b[3];
        float radius;
    };
    struct Weight {
        u16 vertex;
        u8 weight;
    };
    u32 material = 1;
    u8 flags = 0x1;  // MODEL_CLOTH_FLAG_*: 0x1 drawn on both sides, 0x40 soft locks
    float mass = 1.0f;
    u8 rigidness = 8;
    u8 bendEdges = 1;
    u8 texSets = 1;
    u16 lockCount = 0;
    std::vector<u32> groupNodeCounts = {1};
    std::vector<u32> nodes = {MODEL_WRITE_NODE_SPINE};
    std::vector<float> lockValues;  // lockCount, or one a vertex with flag 0x40
    std::vector<float> vertices;    // a position, then texSets u, v pairs, each
    std::vector<u16> indices;
    std::vector<Sphere> spheres;
    std::vector<Weight> weights;
};
// The character's cape as packed: a 5 x 5 grid behind the back, its top row
// locked to the spine, fine enough that the expansion reduces it.
ModelWritePackedClothDesc ModelWritePackedCape();
// A cols x rows grid of vertices in the plane y, from (x0, z0) in steps of
// dx and dz, two triangles a cell, texture coordinates across it; its first
// row locked.
ModelWritePackedClothDesc ModelWritePackedClothGrid(u32 cols, u32 rows, float x0, float z0, float dx, float dz,
                                                    float y);
std::vector<u8> ModelWritePackedClothRecord(const ModelWritePackedClothDesc& cloth);
// The whole packed section: {u32 byte size of the records, u32 count} and the records.
std::vector<u8> ModelWritePackedClothSection(const std::vector<ModelWritePackedClothDesc>& cloths);
// The section of a kind: the character's cape; empty for a kind without cloth.
std::vector<u8> ModelWritePackedClothSection(ModelWriteKind kind);
// A packed model file (RIFF type 2) holding only chunk 3005: {version, count, names}.
std::vector<u8> ModelWriteAnimList(const std::vector<std::u16string>& names, u32 version = 1);

// --- the composite figure: a composited skeleton and parts made for it ---
// The skeleton: the walking figure's bones, each naming its parent in its
// flag word, with the hand's and the head's action points.
constexpr u32 MODEL_WRITE_HEAD_KEY = 0x2F4E11A7;
ModelWriteSkeletonDesc ModelWriteCompositeSkeletonDesc();
std::vector<u8> ModelWriteCompositeSkeletonFile();
// Body, head and cape share one material for body and head; their touching
// vertices carry seam ids {MODEL_WRITE_SEAM_NECK, corner} (neck and head)
// and {MODEL_WRITE_SEAM_CAPE, side} (the chest's upper back and the cape).
enum class ModelWriteCompositePart : u32 { Body, Head, Cape };
constexpr u32 MODEL_WRITE_SEAM_NECK = 1;
constexpr u32 MODEL_WRITE_SEAM_CAPE = 2;
std::vector<u8> ModelWriteCompositePartGeometry(ModelWriteCompositePart part);
std::vector<u8> ModelWriteCompositePartFile(ModelWriteCompositePart part);
// A part file's geometry chunk as fields, for the composite's parts and the
// combine's tests: one-stage layered materials, geosets in the combine's
// vertex format (position, group word, normal, one texture set) with seam
// anchors, visibility lists and, to be refused, lights.
constexpr u32 MODEL_WRITE_PART_CLASS_FLAGS = 0x1;
struct ModelWritePartDesc {
    using Vertex = ModelWriteVertex;
    struct Anchor {
        u32 vertex, a, b;
    };
    struct Geoset {
        std::vector<Vertex> vertices;  // in group order
        std::vector<u16> indices;      // all three levels
        std::vector<std::vector<u32>> groups;
        std::vector<Anchor> anchors;   // ascending by vertex
        u32 material = 0;
    };
    struct Material {
        u32 texture;      // index into the part's texture names
        u32 texAnimHash;  // 0 for none
        u32 fileSlot = 0;  // the stage's address byte: 1 to 6 blit slots 0 to 5, 0 none
    };
    // Binary materials follow the layered ones: a material file (index into
    // the part's 4013 names) and its textures.
    struct Binary {
        u32 materialFile;
        std::vector<u32> textures;
    };
    u32 modelSignature = MODEL_WRITE_MODEL_SIGNATURE;
    u32 visSignature = MODEL_WRITE_VIS_SIGNATURE;
    u32 classFlags = MODEL_WRITE_PART_CLASS_FLAGS;
    struct Cloud {
        u32 material;
        u32 node;  // 0xFFFFFFFF for none
        std::vector<u32> emitterActionPoints;  // one emitter each
        u32 obstacles;
    };
    u32 lights = 0;
    std::vector<Material> materials = {{MODEL_WRITE_TEX_BODY, 0}};
    std::vector<Binary> binaries;
    std::vector<Geoset> geosets;
    std::vector<Cloud> clouds;  // with at least one emitter in all
    std::vector<std::vector<u8>> cloths;  // expanded cloth records as they stand
    std::vector<std::vector<std::pair<u32, u32>>> visLists;  // per track: {kind, index}
};
std::vector<u8> ModelWritePartGeometry(const ModelWritePartDesc& desc);
// Appends a box of 24 vertices (four a face, own normals and texture
// corners, faces -x, +x, -y, +y, -z, +z) and 36 indices wound with their
// fronts outward; z0 is its foot, z1 its top (up is -z). Returns its first vertex.
u32 ModelWriteAddBox(std::vector<ModelWriteVertex>* vertices, std::vector<u16>* indices, float x0, float x1, float y0,
                     float y1, float z0, float z1, u32 group);

// --- the packed model file (stream 0, as the file servers deliver it) ---
// The variable-length codes: one signed delta of a 16-bit word against the
// one before, and a non-decreasing sequence of u32 as second-order deltas.
void ModelWriteSignedDelta(std::vector<u8>* out, u16 value, u16 previous);
void ModelWriteDeltaDelta(std::vector<u8>* out, const std::vector<u32>& values);
// A unit vector in 4 bytes {u16 a, u16 b}: x from a, y from b's low 15 bits,
// the sign of z in b's top bit.
void ModelWritePackedNormal(std::vector<u8>* out, float x, float y, float z);
// The three angle words of a rotation {x, y, z, w} (M = Rx Ry Rz, angle =
// word 2 pi / 65535 - pi).
void ModelWritePackedAngles(const float quaternion[4], u16 words[3]);
// Chunk 3000 of a kind, packed from the kind's geometry chunk; without lods
// the header asks for no levels of detail. Empty for Anim.
std::vector<u8> ModelWritePackedGeometry(ModelWriteKind kind, bool lods = true);
// Chunk 3001 of a skeleton.
std::vector<u8> ModelWritePackedSkeleton(const ModelWriteSkeletonDesc& desc);
// The packed file (RIFF type 2) of a kind: 3000 to 3009 from the same content
// as ModelWriteFile and ModelWriteCollisionFile; extra chunks follow, or
// take the place of the chunk of their id (a 3005 list, a 3000 without lods).
std::vector<u8> ModelWritePackedFile(ModelWriteKind kind,
                                     const std::vector<std::pair<u32, std::vector<u8>>>& extra = {});
// The packed file of any expanded model file: its collision file (may be
// empty), its skeleton as fields and its packed cloth section (may be empty).
std::vector<u8> ModelWritePack(const std::vector<u8>& expanded, const std::vector<u8>& collision,
                               const ModelWriteSkeletonDesc& skeleton, const std::vector<u8>& packedCloth,
                               const std::vector<std::pair<u32, std::vector<u8>>>& extra = {});
// The same as RIFF type 5 with UI impostor image records 4003 and 4010.
std::vector<u8> ModelWritePackedUiFile(ModelWriteKind kind);
// A UI impostor image record (4003, 4010): header and a size x size TGA.
std::vector<u8> ModelWriteUiImage(u32 size);
// The record of an image file.
std::vector<u8> ModelWriteUiImageOf(const std::vector<u8>& image);

// --- the agents' figure and the models the agent views hang on it ---
// The townsfolk's figure: a swordsman on eleven bones whose sequences carry
// the ids the character views ask for, 0xE0000000 + 23 n + L for animation
// id n in the sets of letter index L 19 (u) and 17 (s), with the events
// they time by (footfalls 2 and 6, impact 1, second strike 21, nock 19),
// the link points of both hands, the blade's two trail points, the launch
// point and the point over the head, and sound lists for the agents' six
// sound slots.
constexpr u32 MODEL_WRITE_FIGURE = 387014;
// An arrow along +y whose launch sequence it plays in flight.
constexpr u32 MODEL_WRITE_ARROW = 387015;
constexpr u32 MODEL_WRITE_ARROW_LAUNCH = 0xF60D3909;
// The hit sparks of three styles and the level-up's column of light.
constexpr u32 MODEL_WRITE_SPARK_HIT = 9172;
constexpr u32 MODEL_WRITE_SPARK_BLOCK = 284021;
constexpr u32 MODEL_WRITE_SPARK_SPELL = 80843;
constexpr u32 MODEL_WRITE_LEVEL_UP = 9190;
// The first of their textures' file ids (nine in a row).
constexpr u32 MODEL_WRITE_FIGURE_TEXTURES = 387020;
// The sounds their lists name (Tools/DataSet/Sounds.txt makes them).
constexpr u32 MODEL_WRITE_SOUND_HIT = 387030;
constexpr u32 MODEL_WRITE_SOUND_STEP_SOFT = 387031;
constexpr u32 MODEL_WRITE_SOUND_SWISH = 387032;
u32 ModelWriteFigureSequenceId(u32 animation, u32 letter);
ModelWriteSkeletonDesc ModelWriteFigureSkeleton();
// The figure, the arrow, the sparks and the level-up at their file ids
// (packed with their collision, or expanded), and their textures.
std::vector<ModelWritePropFile> ModelWriteFigureModels(bool packed);
std::vector<std::pair<u32, std::vector<u8>>> ModelWriteFigureTextures();
// All of them as the props are written (packed, expanded and collision
// streams, textures as plain files).
bool ModelWriteFigureToArchive(HandleRec* archive);

// --- the world's gadget, the dropped item's models and the markers on the ground ---
// A treasure chest of oak in iron bands, its lid on a hinge at the back. Its
// sequences: the lid falling shut (the chest at rest shows its last frame),
// the lid swinging open (execute event 1 as it stands fully open, when the
// chest's items come out) and the lid flung open and let fall (event 1 at the
// top, when a missile leaves the launch point). The painted panel on its
// front is blit texture 2: a red the team colours shift.
constexpr u32 MODEL_WRITE_CHEST = 387016;
constexpr u32 MODEL_WRITE_CHEST_ACTIVE = 921722417;
constexpr u32 MODEL_WRITE_CHEST_ACTIVATION = 904310313;
constexpr u32 MODEL_WRITE_CHEST_LAUNCH = 1858019780;
constexpr u32 MODEL_WRITE_EXECUTE_EVENT = 1;
constexpr u32 MODEL_WRITE_CHEST_LAUNCH_KEY = 34894;
constexpr u32 MODEL_WRITE_CHEST_TEAM_SLOT = 2;
// A tied cloth pouch tossed up that falls, bounces and shrinks away on the
// spot, carrying the item at link point 36543 (its one sequence).
constexpr u32 MODEL_WRITE_ITEM_DROP = 84584;
constexpr u32 MODEL_WRITE_ITEM_DROP_KEY = 36543;
// A beam of light with a turning gem over a dropped item, looping.
constexpr u32 MODEL_WRITE_ITEM_MARKER = 23098;
// Four arrowheads closing on a clicked ground point, looping.
constexpr u32 MODEL_WRITE_TARGET_CURSOR = 9097;
// A puff of dust kicked up by the followed character's step on the ground,
// that swells, rises and is gone within its one sequence.
constexpr u32 MODEL_WRITE_STEP_DUST = 9167;
// The same of sand, kicked up on the sand tiles (surface class 24).
constexpr u32 MODEL_WRITE_STEP_SAND = 74041;
// The water round the followed character as it wades in (the maps' water of
// kind 1): a splash that spreads and is gone within its one sequence, and
// ripples round the body, looping, that run out walking and swell standing.
constexpr u32 MODEL_WRITE_WATER_SPLASH = 43043;
constexpr u32 MODEL_WRITE_WATER_WAKE = 42631;
constexpr u32 MODEL_WRITE_WAKE_MOVING = 0x58EF8DB8;
constexpr u32 MODEL_WRITE_WAKE_STILL = 0xC45A93E0;
// Banners waving on poles, planted by the compass: gold, blue, red, green.
constexpr u32 MODEL_WRITE_MAP_FLAGS[] = {254690, 254695, 254696, 254697};
// The first of their textures' file ids (a dozen in a row).
constexpr u32 MODEL_WRITE_GADGET_TEXTURES = 387050;
// The models at their file ids (packed with their collision, or expanded),
// and their textures as TGA files.
std::vector<ModelWritePropFile> ModelWriteGadgetModels(bool packed);
std::vector<std::pair<u32, std::vector<u8>>> ModelWriteGadgetTextures();
// All of them as the props are written.
bool ModelWriteGadgetsToArchive(HandleRec* archive);
// The demo items as they lie on the ground, at the item files from this id
// on, in the order of their icons: a sword, a shield, a helm, a draught, a
// ring, a bow, a scroll and a bag. The file an item names is both what lies
// on the ground and, in its UI image record, the picture its slot shows, so
// each is packed as RIFF type 5 with its icon (an image file) as chunk 4003;
// without an icon, type 2. Each plays the item views' idle sequence; their
// textures are among the gadgets' textures.
constexpr u32 MODEL_WRITE_ITEM_FIRST = 385101;
constexpr u32 MODEL_WRITE_ITEM_LOOKS = 8;
constexpr u32 MODEL_WRITE_ITEM_IDLE = 809390854;
std::vector<ModelWritePropFile> ModelWriteItemModels(const std::vector<std::vector<u8>>& icons);
