// Recording fake of the sound module (Engine/Sound/Sound.h): every call but
// the device names goes to FakeCalls ("SndSetDriver 1", "SndSetVar 0x30027bea 1",
// "SndSetAudible 0", ...). The device names are the module's own.
#pragma once

#include "Engine/Sound/Sound.h"
#include "Fakes/FakeCalls.h"
