// A page of the game control gallery drawn for real on the OpenGL ES 3
// device (Mesa's surfaceless llvmpipe) with the data set's art, texts and the
// titles' font over the synthetic skill table and the gallery's scripted
// items and bars. Each picture scene loads the fonts, so a binary draws one.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Base/Rtl/RtlRandom.h"
#include "Fakes/FakeSkillTable.h"
#include "Ov/Ui/UiIcon.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureScene.h"
#include "Tools/GmGallery/GmGallery.h"
#include "Tools/GmGallery/GmGalleryBarFakes.h"
#include "Tools/GmGallery/GmGalleryItemFakes.h"

static_assert(GM_GALLERY_WIDTH == ctlpicture::WIDTH && GM_GALLERY_HEIGHT == ctlpicture::HEIGHT);
static_assert(GM_GALLERY_SKILLS == FAKE_SKILL_COUNT);

// Each step in turn on one scene, the screen drawn after the passes that
// follow it into pictures, one for each step.
inline void GmGalleryDraw(const std::vector<std::function<void()>>& steps, std::vector<std::vector<u32>>* pictures) {
    using namespace ctlpicture;
    FakeSkillTableInstall();
    RandomSeed(7, 11);
    uipicture::Scene scene;
    std::vector<u8> font;
    std::string error;
    ASSERT_TRUE(GmGalleryMakeFont(&font, &error)) << error;
    const std::u16string fontName =
        scene.Archive()->Put(GM_GALLERY_FONT_FILE_ID, std::string(font.begin(), font.end()));
    const std::vector<std::string> strings = GmGalleryMakeStrings();
    for (u32 i = 0; i < strings.size(); ++i)
        scene.Archive()->Put(GM_GALLERY_STRING_FILE_ID + i, strings[i]);
    ASSERT_TRUE(scene.Start([&] { GmGalleryDefineText(fontName.c_str(), (u32)strings.size()); }));
    GmGalleryScriptItems();
    GmGalleryScriptBars();
    for (const std::function<void()>& step : steps) {
        step();
        if (pictures->empty())
            MakeCaptureFrame(GM_GALLERY_CODE_FIRST - 1);
        std::vector<u32> pixels;
        // The chosen swatches grow to their full size over a few ticks.
        for (int pass = 0; pass < 12; ++pass)
            pixels = DrawAndCapture();
        pictures->push_back(pixels);
    }
    // The icon caches hold textures of the device that closes with the scene.
    UiIconShutdown();
    scene.Close();
}

