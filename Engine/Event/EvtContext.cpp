#include "Engine/Event/Event.h"

#include "Base/Os/Os.h"

void EventStaticInit() {
    BaseStaticInit();
}
