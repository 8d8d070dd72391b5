#include "Engine/Map/CubeMap/CubeMap.h"
