// Recording fake of the scene services that the graphics device calls at the
// end of its sub-frames, frames and life (Engine/Gr/GrScene.h): one line per
// call, "ReleasePrepared <device id>", "LightEndSubFrame", "LightEndFrame",
// "TransReleaseShared"; colour blocks are encoded as the scene does, and a
// view state's transform data is FakeGrSceneFrameViewData of its object, both
// without a line. Links beside the real front end (Ov::EngineGr), whose
// device and textures make these calls.
#pragma once

#include <string>

// The lines written since the last take.
std::string FakeGrSceneFrameTakeLog();
// What GrTransViewStateGetData answers for the view-state object: its
// address plus one, a pointer the tests can recognise and never read.
const void* FakeGrSceneFrameViewData(const void* viewState);
