#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "Engine/Map/Terrain/Private/TrnSteps.h"
