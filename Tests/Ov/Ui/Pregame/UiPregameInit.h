// The start-up of the pregame tests: the graphics front end and the event
// loop, as the program runs them.
#pragma once

#include "Engine/Event/Event.h"
#include "Engine/Gr/Gr.h"

inline void UiPregameTestStaticInit() {
    GrStaticInit();
    EventStaticInit();
}
