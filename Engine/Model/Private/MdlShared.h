// The shared records of one model file: its geometry and its skeleton.
#pragma once

#include "Engine/Model/Private/MdlGeometryData.h"
#include "Engine/Model/Private/MdlSkeletonData.h"
