#include "SndFixture.h"
