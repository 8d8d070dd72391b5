// The start-up of the town walk: the map road's game channel, and the
// graphics front end's tables, which the map reads as it loads.
#pragma once

#include "Engine/Gr/Gr.h"
#include "Tests/Ov/Mission/MissionRoadPeerInit.h"

inline void ServerPeerWalkTownTestStaticInit() {
    GrStaticInit();
    MissionRoadPeerTestStaticInit();
}
