// The frame harness of the screen fuzz targets: whatever an input drew, the
// fakes' call logs are empty after it, so that a run of millions of inputs
// keeps its memory flat.
#include <gtest/gtest.h>

#include <cstddef>

#include "Engine/Text/Text.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeGrScene.h"
#include "Fuzz/FuzzFrames.h"

// The sanitizer allocator's figure, where the build has one.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

TEST(FuzzFrames, EndInputLeavesNoCallLogBehind) {
    FuzzFramesStart(381417);
    for (int input = 0; input < 3; ++input) {
        const FrameId frame = FrameCreate(0, 0, 10, FrameDefProc, nullptr, u"Probe");
        FramePlace(frame, {0, 0}, {200, 100});
        FrameSetProjection(frame, 1.0f, 100.0f, 0);
        FrameLayoutPass();
        FrameUpdateContents(0);
        FrameRenderAll(0);
        FrameDestroy(frame);
        FakeCalls().push_back("a service fake's call");
        ASSERT_FALSE(FakeGrScene().draws.empty() && FakeGrScene().transforms.empty());
        FuzzFramesEndInput();
        const FakeGrSceneState& scene = FakeGrScene();
        EXPECT_TRUE(scene.draws.empty() && scene.transforms.empty() && scene.textures.empty() && scene.fonts.empty() &&
                    scene.effects.empty() && scene.fileTextures.empty())
            << "input " << input << ": " << scene.draws.size() << " draws, " << scene.transforms.size()
            << " transforms, " << scene.textures.size() << " textures, " << scene.fonts.size() << " fonts";
        EXPECT_TRUE(FakeGrDevice().calls.empty()) << FakeGrDevice().calls.size() << " device calls";
        EXPECT_TRUE(FakeCalls().empty()) << FakeCalls().size() << " service calls";
    }
}

// A destroyed frame's id is free again once a frame of the program ends: each
// input gets the ids the one before had, and the frame table stays its size.
TEST(FuzzFrames, EndInputFreesTheIdsOfDestroyedFrames) {
    FuzzFramesStart(381417);
    FrameId first = 0;
    for (int input = 0; input < 3; ++input) {
        const FrameId frame = FrameCreate(0, 0, 10, FrameDefProc, nullptr, u"Probe");
        FrameDestroy(frame);
        FuzzFramesEndInput();
        if (!input)
            first = frame;
        EXPECT_EQ(first, frame) << "input " << input;
    }
}

// The coded strings an input builds live in the text engine's scratch buffers
// until a frame of the program ends; inputs end as frames do, or a run of
// millions of them keeps every string.
TEST(FuzzFrames, EndInputReleasesTheTextScratchBuffers) {
    if (!__sanitizer_get_current_allocated_bytes)
        GTEST_SKIP() << "no allocator figures in this build";
    FuzzFramesStart(381417);
    const auto input = [] {
        for (TextId id = 1; id <= 16; ++id)
            TextFromId(id);
        FuzzFramesEndInput();
    };
    for (int i = 0; i < 100; ++i)
        input();
    const std::size_t before = __sanitizer_get_current_allocated_bytes();
    for (int i = 0; i < 2000; ++i)
        input();
    // Kept, the 32000 strings would take a megabyte or more.
    EXPECT_LT(__sanitizer_get_current_allocated_bytes(), before + 64 * 1024);
}
