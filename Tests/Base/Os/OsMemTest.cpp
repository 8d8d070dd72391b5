#include <gtest/gtest.h>

#include "Base/Os/Os.h"

TEST(OsMem, FreeNullDoesNothing) {
    MemFree(nullptr);
}
