// Start-up of the front end: the registries that the vertex, cloth, light,
// glyph, material-file and shader-constant code read without locks are filled
// here, once, before anything draws.
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/Fnt/Private/FntInt.h"
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Private/GrInt.h"
#include "Engine/Gr/Private/GrMatConst.h"
#include "Engine/Gr/Private/GrMatData.h"

void GrStaticInit() {
    static bool s_done;
    if (s_done)
        return;
    s_done = true;
    ImgStaticInit();
    FntConvStaticInit();
    FntColorStaticInit();
    IGrMaterialFileStaticInit();
    GrMatConstStaticInit();
}
