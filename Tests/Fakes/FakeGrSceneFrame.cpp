/*
 * Always hands back an empty log; nothing here records lines.
 */
#include "Fakes/FakeGrSceneFrame.h"

#include "Engine/Gr/GrScene.h"

std::string FakeGrSceneFrameTakeLog() {
    return {};
}
