// One frame's GL calls, recorded where the back end makes them (the draws,
// clears and blits, each with the program, vertex array, textures,
// samplers, changed uniforms, uniform blocks uploaded before it and
// fixed-function state it ran with), and
// their replay with raw GL calls on the same objects, setting only what
// changed from the call before: the plain GLES loop the frame benches hold
// the program's frames against. The recording takes the place of the
// library's entry points (BenchGlFrame.cpp defines them), so whatever links
// or preloads it records.
#pragma once

#include <cstddef>
#include <cstdio>

// The calls from now until BenchGlRecordEnd, in place of any recorded before.
void BenchGlRecordBegin();
void BenchGlRecordEnd();
size_t BenchGlCallCount();

// What the recorded frame uploaded (buffer data, mapped for writing or
// copied in, and texture rectangles); the replay does again only the
// uniform blocks' uploads.
struct BenchGlUploads {
    size_t bufferCalls, bufferBytes, textureCalls, texels;
};
BenchGlUploads BenchGlRecordedUploads();

// The recorded calls once, without a finish.
void BenchGlReplay();

// What each recorded call adds to the frame: the frame's first n calls
// replayed up to a finish for every n, the median of `passes` times, and
// each call's time the difference from the prefix before it (so that the calls' times add up
// to the frame's). One line a call: what it drew into, with which program,
// how much, the blend factors (source/destination), the first texture and
// how long it took; then the time by program.
void BenchGlPrintCallTimes(FILE* out, unsigned passes);
