// The frame harness of the screen fuzz targets: whatever an input drew, the
// fakes' call logs are empty after it, so that a run of millions of inputs
// keeps its memory flat.
#include <gtest/gtest.h>

#include "Fakes/FakeGrScene.h"
#include "Fuzz/FuzzFrames.h"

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
        ASSERT_FALSE(FakeGrScene().draws.empty() && FakeGrScene().transforms.empty());
        FuzzFramesEndInput();
        const FakeGrSceneState& scene = FakeGrScene();
        EXPECT_TRUE(scene.draws.empty() && scene.transforms.empty() && scene.textures.empty() && scene.fonts.empty() &&
                    scene.effects.empty() && scene.fileTextures.empty())
            << "input " << input << ": " << scene.draws.size() << " draws, " << scene.transforms.size()
            << " transforms, " << scene.textures.size() << " textures, " << scene.fonts.size() << " fonts";
        EXPECT_TRUE(FakeGrDevice().calls.empty()) << FakeGrDevice().calls.size() << " device calls";
    }
}
