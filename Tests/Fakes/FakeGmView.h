// Recording fake of the in-game view (Ov/Ui/Game/Gm.h): the view is an empty
// frame; the context's calls go to FakeCalls ("GmContextCreate",
// "GmContextReset", "GmContextDestroy"). A second creation is fatal, as in
// the view's own context.
#pragma once

#include "Fakes/FakeCalls.h"
#include "Ov/Ui/Game/Gm.h"

// Whether a context exists (between GmContextCreate and GmContextDestroy).
bool FakeGmContextExists();
