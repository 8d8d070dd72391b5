// Input glyphs of key actions: the first OS key of the key remap and its
// keyboard glyph, or with a pad active the bound button on the family's
// sheet.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Frame/FrameInput.h"
#include "Ov/Ui/UiInput.h"
#include "UiFrameFixture.h"

namespace {

constexpr u32 ACTION = 200;

class UiInput : public UiFrameTest {
protected:
    void TearDown() override {
        FrameSetGamepadActive(false, -1);
        UiInputRelease();
        UiFrameTest::TearDown();
    }
    // Each OS key of keys stands for ACTION, every other for itself.
    static void Bind(const std::vector<u32>& keys) {
        u32 table[KEYS];
        for (u32 k = 0; k < KEYS; ++k)
            table[k] = k;
        for (u32 k : keys)
            table[k] = ACTION;
        FrameSetKeyRemap(KEYS, table);
    }
    // Bindings of modifier set 0 and 1 with {set, button, slot, action} rows;
    // pad 1 active, of the given family.
    void ActivatePad(u32 family) {
        struct Row {
            u32 set, button, slot, action;
        } rows[] = {{0, 0, 0, 300}, {0, 5, 2, 301}, {1, 3, 0, 302}, {1, 20, 1, 303}};
        u32 bindings[OS_GAMEPAD_MODIFIER_COUNT][GAMEPAD_BUTTON_COUNT][GAMEPAD_BINDING_SLOTS] = {};
        for (const Row& r : rows)
            bindings[r.set][r.button][r.slot] = r.action;
        const u32 axes[GAMEPAD_AXIS_COUNT] = {1, 2, 0, 0, 0, 0};
        for (u32 set = 0; set < OS_GAMEPAD_MODIFIER_COUNT; ++set)
            FrameSetGamepadBindings(set, GAMEPAD_BUTTON_COUNT, &bindings[set][0][0], GAMEPAD_AXIS_COUNT, axes);
        m_input->padFamily[1] = family;
        FrameEnableGamepad();
        FrameSetGamepadActive(true, 1);
        ASSERT_EQ(UiGetGamepadFamily(), family);
    }
};

TEST_F(UiInput, KeysGiveTheirKeyboardGlyph) {
    ASSERT_EQ(UiGetGamepadFamily(), (u32)GAMEPAD_FAMILY_NONE);
    struct Case {
        std::vector<u32> keys;
        bool found;
        u32 index;
        u32 osKey;
    } cases[] = {
        {{OS_KEY_1}, true, 0, OS_KEY_1},
        {{OS_KEY_9}, true, 8, OS_KEY_9},
        {{OS_KEY_0}, true, 9, OS_KEY_0},
        {{OS_KEY_PAD_0}, true, 9, OS_KEY_PAD_0},  // the keypad's 0 looks like the 0 key
        {{OS_KEY_PAD_1}, true, 0, OS_KEY_PAD_1},
        {{OS_KEY_PAD_9}, true, 8, OS_KEY_PAD_9},
        {{OS_KEY_F1}, true, 10, OS_KEY_F1},
        {{OS_KEY_F12}, true, 21, OS_KEY_F12},
        {{OS_KEY_2, OS_KEY_F3}, true, 12, OS_KEY_F3},  // the first in OS key order
        // Keys without a glyph: nothing to draw, but the key for its name.
        {{OS_KEY_A}, false, 0, OS_KEY_A},
        {{OS_KEY_PAD_ENTER}, false, 0, OS_KEY_PAD_ENTER},
        {{OS_KEY_UNUSED_47}, false, 0, OS_KEY_UNUSED_47},
        {{OS_KEY_Q, OS_KEY_PAD_3}, false, 0, OS_KEY_Q},
        {{}, false, 0, 0},  // not bound at all
    };
    HFrameImageList keyGlyphs = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys.size() << " keys, first " << (c.keys.empty() ? 0 : c.keys[0]));
        Bind(c.keys);
        HFrameImageList list = (HFrameImageList)1;
        u32 index = 99, osKey = 99, source = 99;
        FrameGamepadBindingDesc binding = {7, 7, 7, 7};
        EXPECT_EQ(UiInputGetActionSlot(ACTION, &list, &index, &osKey, &binding, &source), c.found);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(osKey, c.osKey);
        EXPECT_EQ(source, c.found ? (u32)UI_INPUT_SOURCE_KEY : (u32)UI_INPUT_SOURCE_NONE);
        EXPECT_EQ(binding.key, 0u);
        EXPECT_EQ(binding.button, 0u);
        if (!c.found) {
            EXPECT_EQ(list, nullptr);
            continue;
        }
        ASSERT_NE(list, nullptr);
        if (keyGlyphs) {
            EXPECT_EQ(list, keyGlyphs);  // made once
        }
        keyGlyphs = list;
    }
    // The optional outputs may be left out.
    Bind({OS_KEY_5});
    HFrameImageList list = nullptr;
    u32 index = 0;
    EXPECT_TRUE(UiInputGetActionSlot(ACTION, &list, &index, nullptr, nullptr, nullptr));
    EXPECT_EQ(index, 4u);
}

TEST_F(UiInput, AnActivePadGivesTheBoundButtonsGlyph) {
    Bind({OS_KEY_1});
    ActivatePad(OS_GAMEPAD_FAMILY_SHAPES);
    struct Case {
        u32 action;
        bool found;
        u32 index;
        FrameGamepadBindingDesc binding;
    } cases[] = {
        {300, true, 31, {300, 0, 0, 0}},  // button 0: the sheet's last picture
        {301, true, 4, {301, 5, 0, 2}},
        {302, true, 2, {302, 3, 1, 0}},
        {303, true, 19, {303, 20, 1, 1}},
        // Bound to a key only: with a pad active there is no glyph.
        {ACTION, false, 0, {0, 0, 0, 0}},
    };
    HFrameImageList shapes = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        HFrameImageList list = (HFrameImageList)1;
        u32 index = 99, osKey = 99, source = 99;
        FrameGamepadBindingDesc binding = {7, 7, 7, 7};
        EXPECT_EQ(UiInputGetActionSlot(c.action, &list, &index, &osKey, &binding, &source), c.found);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(osKey, 0u);
        EXPECT_EQ(source, c.found ? (u32)UI_INPUT_SOURCE_GAMEPAD : (u32)UI_INPUT_SOURCE_NONE);
        EXPECT_EQ(binding.key, c.binding.key);
        EXPECT_EQ(binding.button, c.binding.button);
        EXPECT_EQ(binding.modifier, c.binding.modifier);
        EXPECT_EQ(binding.slot, c.binding.slot);
        if (!c.found) {
            EXPECT_EQ(list, nullptr);
            continue;
        }
        ASSERT_NE(list, nullptr);
        if (shapes) {
            EXPECT_EQ(list, shapes);
        }
        shapes = list;
    }

    // The other family has a sheet of its own.
    m_input->padFamily[1] = OS_GAMEPAD_FAMILY_LETTERS;
    HFrameImageList letters = nullptr;
    u32 index = 0;
    ASSERT_TRUE(UiInputGetActionSlot(301, &letters, &index, nullptr, nullptr, nullptr));
    EXPECT_NE(letters, shapes);
    EXPECT_EQ(index, 4u);
    UiInputGetButtonGlyph(0, &letters, &index);
    EXPECT_EQ(index, 31u);
}

TEST_F(UiInput, ButtonGlyphsWithoutAPadUseTheFirstFamily) {
    HFrameImageList noPad = nullptr;
    u32 index = 0;
    UiInputGetButtonGlyph(20, &noPad, &index);
    EXPECT_EQ(index, 19u);
    ASSERT_NE(noPad, nullptr);
    ActivatePad(OS_GAMEPAD_FAMILY_LETTERS);
    HFrameImageList letters = nullptr;
    UiInputGetButtonGlyph(1, &letters, &index);
    EXPECT_EQ(letters, noPad);
    EXPECT_EQ(index, 0u);

    // Released, the sheets are made again on the next request.
    UiInputRelease();
    FrameSetGamepadActive(false, -1);
    HFrameImageList again = nullptr;
    UiInputGetButtonGlyph(1, &again, &index);
    EXPECT_NE(again, nullptr);
    EXPECT_DEATH(UiInputGetButtonGlyph(GAMEPAD_BUTTON_COUNT, &again, &index),
                 "buttonId >= GAMEPAD_BUTTON_NONE && buttonId < GAMEPAD_BUTTON_COUNT");
}

}  // namespace
