// Calls between frame modules whose other end is not built yet: each module
// removes its entry here when it lands.
#include "FrLocal.h"

// Titles: non-client module.
void FrameNcRedecodeTitles() {}
