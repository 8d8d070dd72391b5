// The shared triangle sort on indices as model files hand them over: ties,
// NaN depths, indices past the depths, counts that are no whole triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Gr/BackEnd/BeSort.h"

namespace {

// Sorts small index lists with BeSortTriangles and checks both the resulting order and the number
// of errors logged. KeepErrors is registered as a log handler and collects error lines here, in a
// global, as a plain function has nowhere else to put them.
std::vector<std::string> s_errors;

void KeepErrors(int severity, const wchar* text) {
    if (severity == LOG_ERROR) {
        char narrow[1024];
        StrToUtf8(narrow, text, sizeof narrow);
        s_errors.push_back(narrow);
    }
}

TEST(BeSort, OrderOfOutsideIndices) {
    const float nan = std::nanf("");
    // Depth by vertex.
    const float depths[] = {1, 2, 3, 4, nan, -INFINITY, 5, 5, 5};
    struct Case {
        const char* what;
        u32 flags;
        std::vector<u16> in;
        std::vector<u16> out;
    };
    const Case cases[] = {
        {"equal keys by first, second, third index", BE_SORT_SUM,
         {2, 1, 0, 0, 2, 1, 0, 1, 3, 0, 1, 2}, {0, 1, 3, 0, 1, 2, 0, 2, 1, 2, 1, 0}},
        // (0,1,3) sums 7; the others 6.
        {"NaN key last, after minus infinity", BE_SORT_MAX,
         {4, 0, 1, 5, 5, 5, 6, 7, 8}, {6, 7, 8, 5, 5, 5, 4, 0, 1}},
        {"NaN keys among themselves by index", BE_SORT_MIN,
         {4, 3, 2, 4, 0, 1, 0, 1, 2}, {0, 1, 2, 4, 0, 1, 4, 3, 2}},
        {"index past the depths counts as 0", BE_SORT_SUM, {9, 60000, 9, 3, 3, 0}, {3, 3, 0, 9, 60000, 9}},
        {"five indices stay", BE_SORT_SUM, {0, 1, 2, 6, 7}, {0, 1, 2, 6, 7}},
        {"a stray index stays at the end", BE_SORT_SUM, {0, 1, 2, 6, 7, 8, 3}, {6, 7, 8, 0, 1, 2, 3}},
    };
    // Removed again after the loop; the checks in between do not abort the test, so that call is
    // reached.
    LogAddHandler(KeepErrors);
    for (const Case& c : cases) {
        s_errors.clear();
        LogThrottleFlush();
        std::vector<u16> indices = c.in;
        // Nine depths are passed, so index 9 is the first one past them. The sort works in place,
        // hence the copy.
        BeSortTriangles(indices.data(), (u32)indices.size(), depths, 9, c.flags);
        EXPECT_EQ(indices, c.out) << c.what;
        // One error when indices are left over, as with five or seven, and none for whole
        // triangles.
        EXPECT_EQ(s_errors.size(), c.in.size() % 3 ? 1u : 0u) << c.what;
    }
    LogRemoveHandler(KeepErrors);
}

}  // namespace
