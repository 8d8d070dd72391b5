#include <gtest/gtest.h>

#include <cstdlib>

#include "Ov/Main/Main.h"

TEST(Main, ProgramExits) {
    EXPECT_EQ(0, std::system(OV_PROGRAM_PATH " -exit"));
}
