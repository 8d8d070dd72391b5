// Until the OpenAL device is linked in, its choice starts nothing.
#include "SndInt.h"

CSoundDevice* SndGetOpenALDevice() {
    return SndGetNullDevice();
}
