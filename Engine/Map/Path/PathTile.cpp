#include "Engine/Map/Path/Private/PathData.h"
