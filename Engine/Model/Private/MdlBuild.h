// The graphics side of a model instance: its graphics model with materials,
// colours and effects, its lights and ambient sounds, and the skeleton
// bindings and detail levels kept with the shared geometry.
#pragma once

#include "Engine/Model/Private/MdlModel.h"
#include "Engine/Model/Private/MdlShared.h"

// Builds the instance's graphics objects; m_grModel must be 0.
void MdlBuild(CModel* model);
// Releases what the build made for the instance: cloths, clouds, lightnings,
// streaks, lights, the graphics and effect models and the ambient sounds.
void MdlBuildRelease(CModel* model);
// Gives every geoset and cloth submodel its material from the current set.
void MdlBuildApplyMaterials(CModel* model);
// Points the child's model-surface emitters at the parent's geosets (or at
// nothing when attach is false).
void MdlBuildAttachSurfaceEmitters(CModel* parent, CModel* child, bool attach);
// Frees the bindings and detail levels that the first build added to the geometry.
void MdlBuildFreeGeometry(CModelGeometry* geom);
// The material index of each submodel, in submodel order (geosets, clouds,
// cloths, lightning paths, streak types).
void MdlBuildSubmodelMaterials(const CModel* model, TGrowArray<u32>* out);
// The geometry's graphics geosets with their detail levels (kept with the
// geometry); false when the graphics layer refuses one.
bool MdlBuildLodGeosets(CModelGeometry* geom);
