#include "Ov/Param/Param.h"

#include "Base/Os/Os.h"

void ParamStaticInit() {
    BaseStaticInit();
}
