// The device's calls into material and font code at frame ends. Those parts
// of the front end take these over when they are built; until then there is
// nothing to poll or age.
#include "Engine/Gr/Private/GrInt.h"
