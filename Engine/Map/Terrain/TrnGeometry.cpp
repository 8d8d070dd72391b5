// Chunk geometry: vertex data, geosets, the install into the chunk's model
// and the models to draw.
#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "Engine/Map/Terrain/Private/TrnSteps.h"
