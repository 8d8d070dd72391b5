// What the front end's dynamic geometry takes from the scene graphics: the
// view-state data that its output passes on.
#pragma once

#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Private/GrInt.h"

// The transform data of a view state (DDI id type 3), as dynamic geometry
// output takes it.
const void* GrTransViewStateGetData(CIGrIdObject* viewState);
