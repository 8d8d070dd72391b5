// The start-up of the pregame tests: the graphics front end and the event
// loop, as the program runs them.
#pragma once

#include "Engine/Event/Event.h"
#include "Engine/Gr/Gr.h"
#include "Ov/Main/Main.h"

inline void UiPregameTestStaticInit() {
    GrStaticInit();
    EventStaticInit();
}

// The pregame makes its login and selection screens through the game frame's
// table, as in the program.
inline void UiPregameSceneTestStaticInit() {
    UiPregameTestStaticInit();
    MainScreensStaticInit();
}
