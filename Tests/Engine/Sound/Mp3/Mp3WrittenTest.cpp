// The decoder against libmpg123 on streams written in the test from seeded
// byte strings: every version and rate, intensity and middle/side stereo,
// start, short, stop and mixed blocks and all code tables, which lame never
// writes together. The fuzz target Mp3DecodeDiffFuzz explores the same
// writer further.
#include <gtest/gtest.h>

#include <vector>

#include "Base/Rtl/RtlRandom.h"
#include "Tests/Engine/Sound/Mp3/Mp3FrameWriter.h"

namespace {

TEST(Mp3Written, AgreesWithLibmpg123) {
    Mp3Startup();
    CRandom random;
    random.Seed(1234);
    u32 agrees = 0;
    const u32 cases = 1000;
    for (u32 n = 0; n < cases; ++n) {
        std::vector<u8> bytes(3000);
        for (u8& b : bytes)
            b = (u8)(random.Get() >> 7);
        const mp3test::WrittenResult result = mp3test::CompareWritten(bytes.data(), bytes.size());
        ASSERT_NE(result, mp3test::WRITTEN_BROKEN) << "case " << n;
        ASSERT_NE(result, mp3test::WRITTEN_DIFFERS) << "case " << n;
        agrees += result == mp3test::WRITTEN_AGREES;
    }
    EXPECT_GT(agrees, cases / 2);
}

}  // namespace
