#include <gtest/gtest.h>

#include "Engine/Gr/Dx9/Private/Dx9Int.h"
#include "Fakes/FakeD3d9.h"
