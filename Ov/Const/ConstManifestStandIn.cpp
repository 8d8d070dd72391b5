// Stand-in until the constant tables are built: the manifests are empty, so
// nothing is requested for them.
#include "Ov/Const/Const.h"

#include "Base/Os/OsErr.h"

const u32* ConstManifestGet(u32 manifest, u32* count) {
    if (manifest >= CONST_MANIFESTS)
        ErrFatal("No valid case for switch variable 'manifest'", __FILE__, __LINE__);
    *count = 0;
    return nullptr;
}
