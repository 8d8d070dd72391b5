#include <gtest/gtest.h>

#include "Engine/Map/CubeMap/CubeMap.h"
