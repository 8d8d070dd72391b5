#include "Engine/Map/Terrain/Private/TrnLocal.h"
