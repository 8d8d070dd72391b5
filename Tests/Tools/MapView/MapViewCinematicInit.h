// Start-up of the cinematic frame's test: the graphics module's, then the
// cinematic client's tables and slot.
#pragma once

#include "Engine/Gr/Gr.h"
#include "Ov/Cinematic/CinMsg.h"

inline void MapViewCinematicStaticInit() {
    GrStaticInit();
    CinMsgStaticInit();
}
