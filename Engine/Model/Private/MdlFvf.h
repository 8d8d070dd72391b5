// Model files' own vertex format words and the graphics layer's: conversion,
// the format of an expanded geoset, interleaving separate streams into one
// vertex buffer, and comparing texture coordinates of seam vertices.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Bits of a model file's vertex format word.
enum : u32 {
    MODEL_FVF_POSITION = 0x1,
    MODEL_FVF_GROUP = 0x2,
    MODEL_FVF_NORMAL = 0x4,
    MODEL_FVF_DIFFUSE = 0x8,
    MODEL_FVF_TEXCOORDS_SHIFT = 4,  // set i is bit 4 + i
    MODEL_FVF_TANGENT = 0x1000,
    MODEL_FVF_BITANGENT = 0x2000,
};

u32 ModelFvfToGrFvf(u32 modelFvf);
// The model format word of an expanded geoset and, returned, its vertex size.
u32 ModelFvfMake(bool normal, bool tangent, bool bitangent, bool forceGroup, u32 texCoordSets, u32 groupCount,
                 u32* modelFvf);
// Writes vertexCount vertices of grFvf, stride bytes apart, from one array
// per component (three floats a vertex; two per texture-coordinate set).
// Group words follow the run lengths: group 0 for the first runs[0]
// vertices, and so on, cut at the last vertex. False, with a log line and
// nothing written, when a component would not fit in the stride or a stream
// the format names is missing: the formats come from files.
bool ModelFvfInterleave(void* dest, u32 grFvf, u32 stride, u32 vertexCount, const float* positions,
                        const float* normals, const float* tangents, const float* bitangents,
                        const float* const* texCoords, u32 groupCount, const u32* groupRuns);
// 1 when every texture coordinate of the two vertices differs by at most
// 1/256, else 0; 0 too for a format without texture coordinates.
u32 ModelFvfTexCoordsEqual(u32 grFvf, u32 stride, const void* a, const void* b);
