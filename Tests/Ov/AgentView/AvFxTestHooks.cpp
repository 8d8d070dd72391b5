// The trigger clock that the agent sounds read delivers to views through the
// view manager; until the manager is in the library, it finds none.
#include "AvManager.h"

__attribute__((weak)) CAvAgent* ManagerFindAgent(u32) {
    return nullptr;
}
