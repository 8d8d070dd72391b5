// The texts of the shell's dialog pictures: string files holding the given
// texts by id (every other text empty) and DejaVu Sans as font 0 with every
// text style in one colour, put into a picture scene's archive and installed
// as the scene starts.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Engine/Text/Text.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace dlgpicture {

using Text = uipicture::IdText;

constexpr u32 TEXT_STYLES = 16;
constexpr u32 TEXT_COLOUR = 0xFFE8E0D0;

// Starts the scene with the texts and the font.
inline testing::AssertionResult Start(uipicture::Scene* scene, const std::vector<Text>& texts) {
    return uipicture::StartWithTexts(scene, texts, TEXT_STYLES, TEXT_COLOUR);
}

}  // namespace dlgpicture
