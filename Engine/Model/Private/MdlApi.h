// The model system's calls: the module's code and tests take them from the
// public header, which declares them all.
#pragma once

#include "Engine/Model/Model.h"
