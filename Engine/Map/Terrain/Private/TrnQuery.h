// What the ground queries share: the disc to cell rect step, the triangle
// test under a disc, and the geometry of the drawn triangles of a chunk.
#pragma once

#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Terrain/Private/TrnGrid.h"

struct Terrain;
struct TrnChunk;
struct TrnChunkBox;

// Bits of the triangle test: without either it only tells whether the disc
// touches the triangle.
constexpr u32 TRN_TEST_ALTITUDE = 0x1;
constexpr u32 TRN_TEST_NORMAL = 0x2;

// The running answer of an altitude walk: the highest ground (smallest z)
// and the sum of the touched triangles' unit normals.
struct TrnAltitude {
    float bestZ;
    Vec3 normalSum;
};

// The cells under a disc (radius > 0) clipped to the terrain, and the chunks
// that hold them; 0 when the disc misses the terrain.
int TrnCircleToCellRect(const Terrain* terrain, const MathCircle& circle, TrnRect* outCells, TrnRect* outChunks);

// Tests triangle (p, q, r), given relative to the disc's centre, against a
// disc of radius about the origin; 1 when the disc touches it.
int TrnTriangleTest(const Vec3& p, const Vec3& q, const Vec3& r, float radius, u32 bits, TrnAltitude* acc);

// The cells of cells inside chunk (cx, cy), both triangles of each, on the
// full-resolution grid.
int TrnAltitudeChunkFull(const Terrain* terrain, u32 cx, u32 cy, const TrnRect& cells, const MathCircle& circle,
                         u32 bits, TrnAltitude* acc);

// A grid sample as a world position.
Vec3 TrnSamplePos(const Terrain* terrain, u32 x, u32 y);

// The box map a chunk draws now (its current map until one is drawn).
const TrnChunkBox* TrnDrawnMap(const TrnChunk* chunk);
// Grid point (in samples of the chunk) of vertex which of a triangle node of
// a box: the tables' 32-box triangle scaled to the box.
void TrnTriPoint(u32 box, u32 node, u32 which, u32* x, u32* y);

// The chunks the overlays may use: the active window of chunks that exist.
bool TrnQueryWindow(Terrain* terrain, TrnRect* out);

// The ground as drawn under a disc: the drawn triangles where a chunk exists,
// the full grid elsewhere. No normal.
int TrnQueryAltitudeLod(Terrain* terrain, const MathCircle* circle, float* outZ);

// Frees the work arrays the overlay and line queries share; the terrain's
// destroy calls it.
void TrnQueryReleaseScratch();
// The line query's work array (TrnLine.cpp).
void TrnLineReleaseScratch();

// The z of the cross product of two ground vectors.
inline float TrnCross2(float ax, float ay, float bx, float by) {
    return ax * by - ay * bx;
}
