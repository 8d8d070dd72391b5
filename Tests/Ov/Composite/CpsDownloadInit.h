// Start-up of the download test: the graphics front end, the file client and
// the engine's expanders, as the program's own start-up runs them.
#pragma once

#include "Engine/Gr/Gr.h"
#include "Net/FileCli/FileCli.h"

inline void CpsDownloadStaticInit() {
    GrStaticInit();
    FcStaticInit();
    FcExpandStaticInit();
}
