// Recording fake of the in-game view (Ov/Ui/Game/View/Gm.h): the view is an empty
// frame; the context's calls go to FakeCalls ("GmContextCreate",
// "GmContextReset", "GmContextDestroy"). A second creation is fatal, as in
// the view's own context. The camera's settings go to FakeCalls too
// ("GmCamSetFov 90", "GmCamSetRotationSpeed 1.5"); a skill description is the
// literal "Skill 345 ranks 0-12 concise" (or "full").
#pragma once

#include "Fakes/FakeCalls.h"
#include "Ov/Ui/Game/View/Gm.h"

// Whether a context exists (between GmContextCreate and GmContextDestroy).
bool FakeGmContextExists();
