#include "AvSound.h"

#include <gtest/gtest.h>

#include "AvManager.h"

// Until the view manager lands in the library, triggers find no views.
__attribute__((weak)) CAvAgent* ManagerFindAgent(u32) {
    return nullptr;
}
