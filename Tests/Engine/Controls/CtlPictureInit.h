// The start-up of the picture test: the graphics front end and the event
// loop, as the program runs them.
#pragma once

#include "Engine/Event/Event.h"
#include "Engine/Gr/Gr.h"

inline void CtlPictureStaticInit() {
    GrStaticInit();
    EventStaticInit();
}
