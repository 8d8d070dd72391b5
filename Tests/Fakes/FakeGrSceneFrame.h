// Fake of the scene service that the graphics front end's textures call
// (Engine/Gr/GrScene.h): colour blocks are encoded as the scene does. Links
// beside the real front end (Ov::EngineGr). The device's frame ends call the
// real models and lights, so the log stays empty.
#pragma once

#include <string>

#include "Engine/Gr/GrScene.h"

// The lines written since the last take: none.
std::string FakeGrSceneFrameTakeLog();
