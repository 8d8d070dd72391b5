#include <gtest/gtest.h>

#include "Engine/Event/Event.h"

TEST(EvtContext, StaticInitRuns) {
    EventStaticInit();
}
