// The start-up of the screenshot test: the graphics front end, the event loop
// and the text engine, as the program runs them.
#pragma once

#include "Engine/Event/Event.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Text/Text.h"

inline void UiScreenStaticInit() {
    GrStaticInit();
    EventStaticInit();
    TextStaticInit();
}
