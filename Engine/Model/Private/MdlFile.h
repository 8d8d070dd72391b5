// The model file loader: the shared records of a file from its expanded
// stream, the string lists and cameras of that file, and the readers of the
// collision file's small chunks.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlTypes.h"
#include "Base/Services/SvcRiff.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlApi.h"
#include "Engine/Model/Private/MdlShared.h"

// The expansion of a packed file (stream 0) into streams 2 and 11; nonzero on
// success. The loader runs it when stream 2 is missing and once more when the
// skeleton of stream 2 cannot be read. Tests put their own in; null puts the
// real expansion back.
using MdlFileExpandProc = u32 (*)(u32 fileId, u32 bytes, const void* data);
void MdlFileSetExpander(MdlFileExpandProc expand);
// Expands the packed stream of an archive file again; false when it cannot be opened.
bool MdlFileExpandPacked(u32 fileId);
// A chunk of a size the loader reads, or null (unlock it with RiffChunkUnlock).
const u8* MdlFileLockChunk(HRiff riff, u32 chunkId, u32* bytes);

// Finds or loads the records that are asked for (either out may be null).
// fileOut (optional) gets the open expanded file when one was opened; the
// caller closes it.
void ModelFileLoad(const wchar* fileName, CModelGeometry** geometryOut, CModelSkeleton** skeletonOut,
                   HFile* fileOut);
// The expanded stream of an archive file (expanded first when missing and
// not opened for writing), or the plain file of a path; null when neither opens.
HFile ModelFileOpen(const wchar* fileName, u32 flags);
// Chunk 4009 into the skeleton: 0, or the load code (logged). A missing chunk loads nothing.
u32 ModelFileLoadCameras(CModelSkeleton* skeleton, HRiff riff);
// The geometries of several files; a slot stays null for a file that cannot
// be opened or whose geometry has nothing to draw. Each geometry gets a user.
void ModelFileLoadSet(u32 count, const wchar* const* fileNames, CModelGeometry** geometryOut);
u32 ModelFileCacheHas(u32 kind, const wchar* fileName);
// A string list chunk into list (empty when the chunk is short or its strings do not fit).
void ModelFileLoadNames(HRiff riff, u32 chunkId, MdlNameList* list);
void MdlFileParseNames(const u8* chunk, u32 bytes, MdlNameList* list);
// Chunk 4009 into the skeleton's cameras; 0 or the load code (not logged).
u32 MdlFileParseCameras(CModelSkeleton* skeleton, const u8* chunk, u32 bytes);
// Float seconds to time units of 10 microseconds, truncated toward zero;
// values past the range stop at its ends, and NaN is 0.
i32 MdlFileSecondsToUnits(float seconds);
// True when a skeleton's impostor flag is to be cleared after both records
// were loaded together: a geometry with geosets that is small, or a flat
// first cylinder.
bool MdlFileImpostorCleared(u32 level2IndexCount, u32 partCount, u32 geosetCount, const MdlCylinder& first);
constexpr u32 MDL_IMPOSTOR_MIN_INDICES = 300;
constexpr u32 MDL_IMPOSTOR_MIN_PARTS = 2;
constexpr float MDL_IMPOSTOR_MIN_HEIGHT = 2.0f;

// --- the collision file's chunks (stream 11) ---
// 4004: the points appended; false for a short chunk or another version.
bool MdlFileParseCollisionPoints(const u8* chunk, u32 bytes, TGrowArray<ModelCollisionPoint>* points);
// 4007's records as stored, appended; false for a short chunk or another version.
bool MdlFileParseCylinderRecords(const u8* chunk, u32 bytes, TGrowArray<ModelCylinder>* cylinders);
// 4007 into three slots; a slot without a record takes the first record's
// values, and with no records (or an unreadable chunk) every slot is the
// default. False when the chunk is unreadable.
bool MdlFileParseCylinders(const u8* chunk, u32 bytes, MdlCylinder cylinders[MODEL_CYLINDER_SLOTS]);
// One hull of 4011: its planes are planeCount entries of the planes array from firstPlane.
struct MdlHull {
    u32 kind;
    u32 planeCount;
    u32 firstPlane;
};
// 4011: the hulls of known kinds and their planes, appended; reading stops at
// an entry that does not fit. False for a short chunk or another version.
bool MdlFileParseHulls(const u8* chunk, u32 bytes, TGrowArray<MdlHull>* hulls, TGrowArray<ModelPlane>* planes);
// 4012.
bool MdlFileParseClassFlags(const u8* chunk, u32 bytes, u32* geometryFlags, u32* skeletonFlags);
