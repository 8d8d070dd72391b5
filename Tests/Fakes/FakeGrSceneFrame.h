// Recording fake of the scene services that the graphics device calls at the
// end of its sub-frames, frames and life (Engine/Gr/GrScene.h): one line per
// call, "ReleasePrepared <device id>", "LightEndSubFrame", "LightEndFrame";
// colour blocks are encoded as the scene does, without a line. Links beside
// the real front end (Ov::EngineGr), whose device and textures make these
// calls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Engine/Gr/GrScene.h"

// The lines written since the last take.
std::string FakeGrSceneFrameTakeLog();

// --- models drawn by the device (FakeGrSceneDraw.cpp) ---
// The model layer and the light chooser of GrDeviceRenderModels, scripted per
// model handle, with their own log, one line per call:
//   "AddVisibleParts dev<device id> model<n> categories=0x%x flags=0x%x"
//   "LightGetAmbient"
//   "LightChoose dev<device id> in=<word 1>,<word 2> usage=0x%x -> <answer> mask=0x%x"
// (usage as the device handed it in). Models are numbered from 1 in the
// order they were added.

// A model handle (key 'grmd') whose visible parts are the items, filed in
// this order into the lists of their sort groups. The fake keeps the items;
// the device writes their light masks.
HGrModel FakeGrSceneDrawAddModel(const std::vector<GrDrawItem>& items);
// The items of the model as the device left them.
const std::vector<GrDrawItem>& FakeGrSceneDrawItems(HGrModel model);
void FakeGrSceneDrawSetAmbient(u32 argb);
// Answers GrLightChoose; call counts from 1 since the reset. Without one,
// every item fits with mask = its light-input word 1, added to the usage.
using FakeGrLightChooser = std::function<u32(u32 call, const u32 lightInput[2], u32* lightMask, u32* batchUsage)>;
void FakeGrSceneDrawSetChooser(FakeGrLightChooser chooser);
// Closes the models and forgets the scripts and the log.
void FakeGrSceneDrawReset();
std::string FakeGrSceneDrawTakeLog();
