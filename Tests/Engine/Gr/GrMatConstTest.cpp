// Named shader constants: ids by name, the register count that the first
// smaller request fixes, names back by id.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/Gr/GrTestLog.h"
#include "Engine/Gr/Private/GrInt.h"

namespace {

using Lines = std::vector<std::u16string>;

TEST(GrMatConst, ConflictingCountIsLoggedAndTheSmallerCountStays) {
    LogLines log;
    // The stored count goes 4, then 2 with a log line, and stays 2 when 8 is asked for. The id is
    // the same throughout.
    const u32 id = GrMatConstRegister("constTestA", 4);
    EXPECT_EQ(log.Take(), Lines{});
    EXPECT_EQ(GrMatConstRegister("constTestA", 2), id);
    EXPECT_EQ(log.Take(), Lines{u"2: Constant constTestA already specified as 4 registers not 2."});
    EXPECT_EQ(GrMatConstRegister("constTestA", 2), id) << "2 is now the stored count: no line";
    EXPECT_EQ(log.Take(), Lines{});
    EXPECT_EQ(GrMatConstRegister("constTestA", 8), id);
    EXPECT_EQ(log.Take(), Lines{u"2: Constant constTestA already specified as 2 registers not 8."});
    EXPECT_EQ(GrMatConstRegister("constTestA", 2), id) << "the larger request did not widen it";
    EXPECT_EQ(log.Take(), Lines{});
    // Looking up an id counts as a request for one register, so it is logged against the stored 2.
    EXPECT_EQ(GrMatConstGetId("constTestA"), id);
    EXPECT_EQ(log.Take(), Lines{u"2: Constant constTestA already specified as 2 registers not 1."});
}

TEST(GrMatConst, NewNamesTakeTheNextIdsAndGiveTheirNamesBack) {
    // The back ends' callbacks are the same registry.
    const GrDdiCallbacks* callbacks = IGrDdiCallbacks();
    // The registry is shared by the whole process, so the test compares ids with this first one
    // instead of expecting fixed numbers.
    const u32 first = GrMatConstGetId("constTestShiny");
    const u32 second = callbacks->MatConstRegister("constTestshiny", 3);
    const u32 third = GrMatConstGetId("constTestSHINY");
    EXPECT_EQ(second, first + 1) << "names differing in case are different constants";
    EXPECT_EQ(third, first + 2);
    EXPECT_EQ(GrMatConstGetId("constTestShiny"), first);
    EXPECT_STREQ(GrMatConstGetName(first), "constTestShiny");
    EXPECT_STREQ(callbacks->MatConstGetName(second), "constTestshiny");
    EXPECT_STREQ(GrMatConstGetName(third), "constTestSHINY");
    EXPECT_STREQ(GrMatConstGetName(third + 1), "") << "an id not handed out yet";
    EXPECT_STREQ(GrMatConstGetName(0xFFFFFFFF), "");
    // The two lookups of unknown ids above must not have used up an id.
    EXPECT_EQ(GrMatConstGetId("constTestNext"), third + 1);
}

TEST(GrMatConstDeathTest, FirstNameOfAProcessGetsIdZero) {
    // A fresh process: nothing registered a constant before this statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Checks made in the child process do not reach the parent, so the result travels in the exit
    // code. The && runs left to right, which registers constTestFirst before constTestSecond.
    EXPECT_EXIT(std::exit(GrMatConstGetId("constTestFirst") == 0 && GrMatConstGetId("constTestSecond") == 1 &&
                                  GrMatConstGetId("constTestFirst") == 0
                              ? 0
                              : 1),
                ::testing::ExitedWithCode(0), "");
}

}  // namespace
