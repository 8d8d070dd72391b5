// A scripted model module (Engine/Model/Model.h): the expander, the impostor
// unpacker and the white texture answer what is scripted and go to FakeCalls;
// the cache switches do nothing.
// ModelPreload answers preloaded (1), and 0 for the archive files of
// FakeModel::loadingFiles; it goes to FakeCalls as "ModelPreload <file>".
// ModelFileExists answers 0 for the archive files of FakeModel::missingFiles.
//
// Model instances: ModelCreate hands out a model whose one graphics model is
// a lit test shape, a cube of side 2 around the model's origin with a normal
// per face, in the scripted colour times the light (Gr's vertex and material
// forms of lit models, so that the real front end draws it lit). Creating,
// playing and advancing go to FakeCalls as "ModelCreate <file> <flags>",
// "ModelPlaySequence #<model> <sequence> <flags>" and
// "ModelUpdate #<model> <seconds %.3f> <flags>", models numbered from 1 in
// creation order since the last reset.
// ModelGetClusterInfo finds no cluster model: every name gets the caller's
// own sprite.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Fakes/FakeCalls.h"

#include "Engine/Model/Model.h"

// What the model files of a name answer (FakeModel::files, by the name as
// given): the bound of ModelGetBoundPoint, the file flags, the collision file
// (ModelLoadCollision fails without one and goes to FakeCalls as
// "ModelLoadCollision <file>"), the collision ray and height queries, and the
// blit textures the model's materials use (bit i: blit texture i).
struct FakeModelFile {
    float radius = 100, top = 200, bottom = 0;
    u32 fileFlags = 0;
    u32 modelFlags = 0;  // what ModelGetFlags answers
    // ModelGetBoundPoint by index (radius, top, bottom); past the list (or
    // without one) radius, top and bottom above.
    std::vector<std::array<float, 3>> boundPoints;
    bool hasCollision = false;
    std::vector<ModelCollisionPoint> collisionPoints;
    std::vector<ModelCylinder> collisionValues;
    float rayDistance = -1;  // a hit of ModelCollisionIntersectRay this far along, when nearer; < 0 none
    u32 rayLayer = 1;
    float height = 0;        // what ModelCollisionGetHeight answers, when found
    u32 heightFound = 0;
    u32 blitTextures = 0;
    // What ModelFileReadPlanes reads from the collision file: per solid its
    // flags and plane count, and all planes in one list.
    std::vector<u32> hullFlags, hullPlaneCounts;
    std::vector<ModelPlane> hullPlanes;
    // A model of its own: when set (non-empty, endTime >= 0) these answer in
    // place of FakeModel's ones for every model of the file.
    std::map<u32, std::vector<float>> sequences;
    std::map<u32, std::pair<std::vector<Vec3>, std::vector<Vec3>>> linkPoints;
    std::map<u32, std::vector<ModelSequenceMarker>> events;
    std::map<u32, std::vector<std::u16string>> soundFiles;
    std::vector<u32> skeletonIds;
    float endTime = -1;
    float fileScale = 1;  // ModelGetFileScale
    // What ModelSetGeometryIds hands back per part as its class flags.
    u32 geometryClassFlags = 0;
};

struct FakeModel {
    u32 expandResult = 1;
    // The unpacker's work and answer (0 when unset), e.g. putting stream 1.
    std::function<u32(u32 fileId)> unpackUiImpostor;
    // What the next MdlTexCreateWhiteTexture returns, once; the caller takes it over.
    HGrTexture placeholder = nullptr;
    // ModelCreate answers null.
    bool failCreate = false;
    // The cube's colour (ARGB) for the models created from now on.
    u32 color = 0xFFC0C0C0;
    u32 nextSerial = 1;
    // The sequences every model has: by animation id, the lengths in seconds
    // of its sequences, numbered in id order from index 0.
    std::map<u32, std::vector<float>> sequences;
    // The link points every model has, by link key: positions and second points.
    std::map<u32, std::pair<std::vector<Vec3>, std::vector<Vec3>>> linkPoints;
    u32 loaded = 1;         // what ModelIsLoaded answers
    u32 preloaded = 1;      // what ModelPreload answers
    u32 linkKey = 0;        // what ModelGetLinkKey answers
    float boundHalfHeight = 1;  // the vertical half extent of every model's bound, before its scale
    u32 textureQuality = 0;
    std::vector<u32> createdFiles;  // the archive file id of each ModelCreate call, 0 for other names
    std::vector<u32> loadingFiles;  // archive files whose ModelPreload answers 0 (still loading)
    std::vector<u32> missingFiles;  // archive files whose ModelFileExists answers 0
    Vec3 wind{};                    // the last ModelSetWind
    Vec3 cameraPosition{};          // what ModelGetAnimatedCamera answers, for any camera id
    float cameraFov = 1;
    std::map<std::u16string, FakeModelFile> files;
    // What every model has (a file's own record takes their place): the
    // events of a sequence by its index (ModelGetSequenceMarkers), the sound
    // files of a sound key (ModelGetSoundFiles), the skeleton id table
    // (ModelGetSkeletonIds) and the remaining particle time ModelStopEmitting
    // answers.
    std::map<u32, std::vector<ModelSequenceMarker>> events;
    std::map<u32, std::vector<std::u16string>> soundFiles;
    std::vector<u32> skeletonIds;
    float endTime = 0;
    // The alias pairs of ModelSequenceSetFallbacks, and its calls.
    std::vector<ModelSequenceFallback> sequenceFallbacks;
    u32 sequenceFallbackCalls = 0;
    std::vector<std::u16string> failSkeletons;
};
// The script every call reads; reset it with FakeModelGet() = {}.
FakeModel& FakeModelGet();
// Model instances not yet closed.
u32 FakeModelLiveCount();
// The graphics model of a model instance.
HGrModel FakeModelGraphics(HModel model);

// What a model instance was given (ModelSetOpacity, ModelSetScale, ...);
// ModelSetPositionForward also goes to FakeCalls ("ModelSetPositionForward #3
// 1,2,3 0,1,0").
struct FakeModelState {
    u32 serial = 0;
    u32 opacity = 255;
    float scale = 1;
    u32 effects = 0;  // bit e: effect e is on
    Vec3 position{};
    Vec3 forward{0, 1, 0};
    i32 sequenceIndex = -1;  // the index last played
    u32 playFlags = 0;
    HModel linkedTo = nullptr;
    float seconds = 0;  // the time advanced in all
    // ModelSetPosition, ModelSetEffectModel, ModelSetMaterialMode,
    // ModelSetImpostorDistance, ModelSetLayer; the blit textures ModelCreate
    // was given (bit i: texture i).
    Vec3 up{0, 0, -1};
    u32 effectModel = 0;
    u32 materialMode = 0;
    float impostorDistance = 0;
    u32 layer = 0;
    u32 createTextures = 0;
    // ModelPlaySequence's id (0xFFFFFFFF before one), ModelStopEmitting's
    // last stop, ModelSetVector's values by slot (0..3) and ModelSetLocation.
    u32 sequenceId = 0xFFFFFFFF;
    bool stopped = false;
    float vectors[4][4] = {};
    // ModelCreateFromSkeleton's flags and the parts of the last
    // ModelSetGeometryIds, with the number of those calls.
    u32 createFlags = 0;
    std::vector<u32> geometryIds;
    u32 geometryBuilds = 0;
};
const FakeModelState& FakeModelGetState(HModel model);
// ModelResetTexture and ModelCollisionGetHeight go to FakeCalls too: "ModelResetTexture #3 2", "ModelCollisionGetHeight #3 <layer>
// <tolerance %g>", and ModelGetCollisionGeoset: "ModelGetCollisionGeoset #3 <layer> <x,y,z> <tolerance>" (a
// file with collision gives one triangle at the point).
// Makes a model as ModelCreate does, without a call line (the composite fake's models).
HModel FakeModelCreateBare();
// ModelBlendSequence, ModelDeformSequence, ModelDeformSetPosition and
// ModelDeformStop go to FakeCalls: "ModelBlendSequence #3 <index> <start>
// <blend> <in> <out> <ratio>" (%g), "ModelDeformSequence #3 <id> <weight>
// <flags>", "ModelDeformSetPosition #3 <id> <fraction>", "ModelDeformStop #3
// <id>". ModelGetFileName gives the name the model was created from.
// ModelGetFileScale answers the file's fileScale. ModelCreateAt and
// ModelCreateFromSkeleton go to FakeCalls as "ModelCreateAt <file>" and
// "ModelCreateFromSkeleton <file> <flags>" (ModelCreateFromSkeleton of a
// file whose name is in failSkeletons answers null), ModelSetGeometryIds as
// "ModelSetGeometryIds #3 <id,id,...>"; a part's class flags are its file's
// geometryClassFlags (by its archive name).
