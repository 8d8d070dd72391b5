// The draw records of the Direct3D 9 draw bench and its OpenGL ES 3 side,
// which lives in a source of the GL back end's own.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrDdi.h"

constexpr u32 BENCH_DRAWS = 100000;
constexpr u32 BENCH_SETS = 1000;
constexpr u32 BENCH_VERTICES = 24;
constexpr u32 BENCH_INDICES = 36;
constexpr u32 BENCH_FVF = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(1);

// The front end's geometry-set callbacks, scripted: every set has the same vertices and indices.
GrDdiCallbacks BenchDrawCallbacks();
// The geometry-set draw records, over the sets in a scattered order.
const std::vector<DdiCmdBatchDraw>& BenchDrawRecords();

// The GL back end on llvmpipe with a device made for the callbacks; null when there is no GL.
struct BenchGlSide;
BenchGlSide* BenchGlSideMake();
// Prepares and binds every record each iteration, then ends the frame.
void BenchGlSideDraw(benchmark::State& state, BenchGlSide* side);
void BenchGlSideFree(BenchGlSide* side);
