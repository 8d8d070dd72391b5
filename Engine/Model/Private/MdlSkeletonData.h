// The contents of the skeleton chunk as loaded.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Model/Model.h"

// Skeleton flag word.
enum : u32 {
    MDL_SKEL_FLAG_IMPOSTOR = 0x1,  // impostor allowed
    MDL_SKEL_FLAG_ANIMATED = 0x2,
    MDL_SKEL_FLAG_PROPERTY = 0x4,  // header flag bit 0
};

struct MdlCylinder {
    float radius, top, bottom;
};

// A key track: count times, then count values of the track's width in floats.
// Tracks have no keys or at least two, with strictly increasing times.
struct MdlTrack {
    u32 count;
    const u32* times;
    const float* values;
};

struct MdlNode {
    float pivot[3];
    u32 flags;  // MODEL_NODE_* of ModelFile.h
    MdlTrack translation;  // 3 floats a key
    MdlTrack rotation;     // quaternion x, y, z, w
    MdlTrack scale;        // 3 floats a key
};

struct MdlActionPoint {
    u32 key;
    float pos[3];  // in the space of its node
    u32 node;
    u32 visTrack;  // 1-based, 0 for none
};

struct MdlVisTrack {
    u32 parentBit;
    u32 initialState;
    u32 count;
    const u32* times;
};

using MdlMarker = ModelSequenceMarker;

struct MdlSequence {
    u32 id;
    u32 skeletonIndex;  // 0 this skeleton, n the n-th lineage entry
    u32 start, end;
    float value;
    u32 loopOffset;
    u32 markerCount;
    const MdlMarker* markers;
};

struct MdlDeformerTable {
    u32 reserved;  // copied unchanged
    u32 seqId;
    u32 variant;
    u32 count;
    const u32* numbers;  // node numbers counted from 1
};

struct MdlSoundEffect {
    u32 seqIndex;  // at or past the sequence count: ambient
    i32 time;      // from the sequence's start
    u32 pathIndex;
    float distance;
    i16 pos[3];
};

struct MdlSoundFile {
    u32 pathIndex;
    u32 further;  // copied unchanged
    u32 key;
};

struct MdlTexAnim {
    float base[3];
    u32 flags;
    u32 hash;
    MdlTrack translation;
    MdlTrack scale;
};

struct MdlColorTrack {
    u32 hash;
    u32 count;
    const u32* times;
    const u32* values;  // ARGB words
};

// Cloud scale and float tracks (one float a key), four-float tracks (four).
struct MdlValueTrack {
    u32 hash;
    MdlTrack track;
};

struct MdlByteTrack {
    u32 hash;
    u32 count;
    const u32* times;
    const u8* values;
};

struct MdlModelEvent {
    u32 time;
    u32 kind;
    u32 nameIndex;  // into the linked model names (4014)
};

// Every array is one allocation holding its records and their keys. The
// sound effects and the sound files share the allocation of soundEffects.
struct MdlSkeletonData {
    u32 skeletonFlags;
    u32 headerFlags;
    u32 modelSignature;
    u32 visSignature;
    u32 classFlags;
    u32 linkKey;
    float scale;
    float impostorDistance;
    i32 finalPop;
    MdlCylinder cylinders[3] = {{36.0f, 72.0f, 0.0f}, {36.0f, 72.0f, 0.0f}, {36.0f, 72.0f, 0.0f}};

    u32 nodeCount;
    MdlNode* nodes;
    u32 actionPointCount;
    MdlActionPoint* actionPoints;
    u32 visTrackCount;
    MdlVisTrack* visTracks;
    u32 markerCount;
    MdlMarker* markers;
    u32 seqCount;
    MdlSequence* sequences;
    u32 deformerCount;
    MdlDeformerTable* deformers;
    u32 soundEffectCount;
    MdlSoundEffect* soundEffects;  // sorted by sequence index, then time
    u32 soundFileCount;
    MdlSoundFile* soundFiles;      // sorted by key
    u32 texAnimCount;
    MdlTexAnim* texAnims;
    u32 colorTrackCount;
    MdlColorTrack* colorTracks;
    u32 cloudScaleTrackCount;
    MdlValueTrack* cloudScaleTracks;
    u32 floatTrackCount;
    MdlValueTrack* floatTracks;
    u32 byteTrackCount;
    MdlByteTrack* byteTracks;
    u32 fourFloatTrackCount;
    MdlValueTrack* fourFloatTracks;
    u32 modelEventCount;
    MdlModelEvent* modelEvents;  // sorted by time
};

// Parses chunk 4001 (version dword first) into an empty record: 0 or the load
// code. On failure nothing stays allocated and the cylinders hold their
// defaults.
u32 MdlSkeletonParse(MdlSkeletonData* data, const u8* chunk, u32 bytes);
// Frees the arrays whose pointer differs from the parent's (parent null: all),
// leaves it zeroed.
void MdlSkeletonFree(MdlSkeletonData* data, const MdlSkeletonData* parent);
u32 MdlSkeletonSequenceCount(const MdlSkeletonData* data);
u32 MdlSkeletonFlags(const MdlSkeletonData* data);  // MDL_SKEL_FLAG_*
void MdlSkeletonSetFlags(MdlSkeletonData* data, u32 flags);

// Checks of indices into the lists that the file loads beside the chunk;
// each returns 0 or the chunk's load code.
// Sound effects and sound files against the sound names (4006).
u32 MdlSkeletonCheckSoundPaths(const MdlSkeletonData* data, u32 soundPathCount);
// Sequences' skeleton indices against the animation files (4008).
u32 MdlSkeletonCheckLineage(const MdlSkeletonData* data, u32 lineageCount);
// Model events against the linked model names (4014).
u32 MdlSkeletonCheckModelNames(const MdlSkeletonData* data, u32 modelNameCount);
