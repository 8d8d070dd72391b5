#include <gtest/gtest.h>

#include "Base/Rtl/Rtl.h"

TEST(RtlLog, NullFormatIsFatal) {
    EXPECT_DEATH(LogMsgA(LOG_ERROR, nullptr), "format");
}
