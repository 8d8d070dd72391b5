// The font table, text styles and layout on the recording graphics fake, on a
// bare root frame with a pixel of one UI unit. The fake's glyph metrics make
// widths exact: with FontDefine's default cell height of 2, a Latin
// character is 1 unit wide and a CJK or full-width one 2.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeText.h"
#include "FrRecorder.h"
#include "FrTextLocal.h"
#include "TestContext.h"

namespace frtest {

// Narrow text for comparisons: ASCII as it is, controls and the rest as <XXXX>.
inline std::string Narrow(const wchar* text, std::size_t chars) {
    std::string out;
    for (std::size_t i = 0; i < chars; ++i) {
        if (text[i] >= 0x20 && text[i] < 0x7F) {
            out += (char)text[i];
        } else {
            char hex[8];
            std::snprintf(hex, sizeof(hex), "<%04X>", (unsigned)text[i]);
            out += hex;
        }
    }
    return out;
}
inline std::string Narrow(const std::u16string& text) {
    return Narrow(text.data(), text.size());
}

class FrTextTest : public ::testing::Test {
public:
    void SetUp() override {
        FakeGrDeviceReset();
        FakeGrSceneReset();
        FakeTextReset();
        m_liveAtStart = FakeGrScene().liveObjects;
        m_prop.Start(PROP_FLAG_INTERACTIVE);
        FrameFontsClear();
        FrameTextStylesClear();
        const u32 screen[2] = {1024, 768};
        FrameSetScreenSize(screen, 1);
        FrameCreateRoot();
        // The logs name objects by serial: count from 1 after the root's cursors.
        FakeGrSceneReset();
    }
    void TearDown() override {
        FrameFreeRoot();
        FrameIdReleasePending();
        FrameBroadcastShutdown();
        FrameFontsClear();
        FrameTextStylesClear();
        const u32 screen[2] = {1024, 768};
        FrameSetScreenSize(screen, 1);
        m_prop.Stop();
        FakeTextReset();
        // Every font and model went back.
        EXPECT_EQ(FakeGrScene().liveObjects, m_liveAtStart);
    }

    // A variant of one glyph file for the printable ASCII range (none with
    // files = 0: the built-in font at that height).
    static void FontDefine(u32 fontSet, u32 level, u32 variant, u32 height = 2, u32 files = 1,
                           i32 baselineOffset = 0) {
        const u32 extents[2] = {height / 2, height};
        const wchar* names[] = {u"Latin.fnt"};
        const FrameFontRange ranges[] = {{0x20, 0x7E}};
        FrameDefineFont(fontSet, level, variant, 0, extents, files, names, ranges, baselineOffset);
    }
    // Levels 0 to 4 of variant 0 of a set at the game's heights for body
    // text, each taller by bump.
    static void DefineLevels(u32 fontSet, u32 bump = 0) {
        constexpr u32 heights[] = {12, 14, 16, 22, 26};
        for (u32 level = 0; level < arrsize(heights); ++level)
            FontDefine(fontSet, level, 0, heights[level] + bump);
    }
    static float FontHeight(u32 variant) {
        float height = 0;
        FrameGetFont(variant, nullptr, &height, nullptr, nullptr);
        return height;
    }
    static std::vector<std::string> TakeFonts() { return TakeLog(FakeGrScene().fonts); }

    TestContext m_prop;
    u32 m_liveAtStart = 0;
};

}  // namespace frtest
