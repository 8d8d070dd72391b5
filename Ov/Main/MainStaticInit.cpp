#include "Engine/Event/Event.h"
#include "Ov/Main/Main.h"
#include "Ov/Param/Param.h"

#include "Base/Os/Os.h"

void OvStaticInit() {
    BaseStaticInit();
    ParamStaticInit();
    EventStaticInit();
}
