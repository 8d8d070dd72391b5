// The scripted Direct3D 9.
#include "Fakes/FakeD3d9.h"
