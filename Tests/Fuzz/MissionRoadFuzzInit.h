// Start-up of the map road's fuzz target (defined with the target): the
// runtime's, the event context's, then the mission client's tables.
#pragma once

void MissionRoadFuzzStaticInit();
