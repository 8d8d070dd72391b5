// The writer's mesh pieces, shared by its model kinds and the demo's scene
// models: geosets with their detail levels and vertex groups, and one-stage
// layered materials.
#pragma once

#include <vector>

#include "ModelWrite.h"

struct ModelWriteGeoset {
    u32 material = 0, flags = 0;
    std::vector<ModelWriteVertex> vertices;
    std::vector<u16> levels[3];  // a level equal in count to the one before is not stored
    std::vector<std::vector<u32>> groups;  // the nodes of each vertex group
};

struct ModelWriteMaterial {
    u8 flags, sortClass, blendOp, texture;
    u16 stageFlags = 0x2 | 0x8;  // the texture modulated by the lit colour; 0: the texture alone
};

void ModelWritePutGeoset(ModelWriteBytes* b, const ModelWriteGeoset& g);
// Layered materials of one stage each: records, then the stage columns
// (flags, coordinate source, transform hash, blend op, texture index).
void ModelWritePutMaterials(ModelWriteBytes* b, const std::vector<ModelWriteMaterial>& mtls);
// The geometry chunk's header of 84 bytes with the writer's signatures and
// detail ratios; the caller fills in the counts.
ModelWriteBytes ModelWriteGeometryHeader();
