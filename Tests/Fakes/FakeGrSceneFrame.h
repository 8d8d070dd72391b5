// Recording fake of the scene services that the graphics device calls at the
// end of its sub-frames, frames and life (Engine/Gr/GrScene.h): one line per
// call, "ReleasePrepared <device id>", "LightEndSubFrame", "LightEndFrame",
// "TransReleaseShared"; colour blocks are encoded as the scene does, without
// a line. Links beside the real front end (Ov::EngineGr), whose device and
// textures make these calls.
#pragma once

#include <string>

// The lines written since the last take.
std::string FakeGrSceneFrameTakeLog();
