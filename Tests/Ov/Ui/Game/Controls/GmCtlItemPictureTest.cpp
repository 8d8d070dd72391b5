// Colour pickers and item slots drawn for real on the OpenGL ES 3 device
// (Mesa's surfaceless llvmpipe) with the data set's art, held against a
// golden picture (OV_WRITE_GOLDEN=1 writes it): a dye grid with a chosen
// swatch and the first one empty, a guild grid in two rows, and item slots
// in their kinds: rarity tints, stack counts, key hints, marks, the faded
// and replaced looks, an empty slot and one whose icon is still downloading.
#include <gtest/gtest.h>

#include <vector>

#include "Fakes/FakeItemCli.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/UiIcon.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"
#include "Tools/UiData/UiData.h"

namespace {

using namespace ctlpicture;

enum : u32 { CODE_BACKDROP = 1, CODE_DIALOG = 2, CODE_FIRST = 10, CODE_CAPTURE = 9000 };
constexpr u32 PICTURE_W = 520, PICTURE_H = 250;
constexpr u32 PREF_FLAG_ITEM_RARITY_COLORS = 88;
constexpr u32 FILE_MISSING = 900001;
constexpr float SLOT_W = 47, SLOT_H = 57, SLOT_STEP = 54;

// The demo items: an icon of the data set each, a rarity and a quantity.
struct DemoItem {
    u32 id;
    u32 icon;  // 1 to UI_DATA_ITEM_ICONS, or 0 for a file the archive lacks
    u32 flags;
    u32 quantity;
};
const DemoItem ITEMS[] = {
    {1, 1, 0, 1},    {2, 2, 0x10, 1},   {3, 4, 0x400000, 25}, {4, 7, 0x20000, 250}, {5, 3, 0x10 | 0x10000000, 1000},
    {6, 8, 0, 3},    {7, 5, 0, 1},      {8, 0, 0, 1},
};

void Send(FrameId id, u32 msg, u32 value) {
    FrameSendMessage(id, msg, (const void*)(unsigned_ptr)value, nullptr);
}

FrameId Slot(FrameId parent, u32* code, u32 item, u32 flags, float x, float y) {
    const GmCtlItemImageCreate create = {flags, 0, item, item ? GM_CTL_ITEM_TYPE_ITEM : GM_CTL_ITEM_TYPE_NONE};
    const FrameId id = FrameCreate(parent, 0, (*code)++, GmCtlItemImageProc, (void*)&create, nullptr);
    FramePlace(id, {x, y}, {SLOT_W, SLOT_H});
    return id;
}

void BuildControls() {
    UiPictureBackdrop(CODE_BACKDROP, 0xFF000000);
    const FrameId dialog = FrameCreate(0, 0, CODE_DIALOG, FrameDefProc, nullptr, nullptr);
    FrameSubclass(dialog, UiCtlDlgProc, 0);
    FramePlace(dialog, {8, 8}, {PICTURE_W - 16.0f, PICTURE_H - 16.0f});
    u32 code = CODE_FIRST;

    // Thirteen dyes in a row, the first one empty, the fifth chosen.
    static const u32 DYES[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    const GmCtlColorPickCreate dyes = {DYES, false, true, 13, 1, 4};
    const FrameId dyePicker = FrameCreate(dialog, 0, code++, GmCtlColorPickProc, (void*)&dyes, nullptr);
    FramePlace(dyePicker, {16, 176}, {13 * 34.0f, 34});
    // Guild colours in two rows of eight, brightening along each row.
    static u32 guild[16];
    for (u32 i = 0; i < 16; ++i)
        guild[i] = (i % 8) * 2 * 16 + (i < 8 ? 15 : 7);
    const GmCtlColorPickCreate guilds = {guild, true, false, 16, 2, -1};
    const FrameId guildPicker = FrameCreate(dialog, 0, code++, GmCtlColorPickProc, (void*)&guilds, nullptr);
    FramePlace(guildPicker, {16, 104}, {8 * 28.0f, 56});

    // Slots: plain, the four rarity tints (with the rarity colours on), the
    // stack counts, a key hint and marks.
    float x = 16;
    const auto next = [&x] {
        const float at = x;
        x += SLOT_STEP;
        return at;
    };
    const u32 counted = GM_CTL_ITEM_FLAG_STACK_COUNT;
    Send(Slot(dialog, &code, 1, 0, next(), 24), GM_CTL_ITEM_MSG_SET_HOTKEY, 35);
    Send(Slot(dialog, &code, 2, 0, next(), 24), GM_CTL_ITEM_MSG_SET_HOTKEY, '3');
    Slot(dialog, &code, 3, counted, next(), 24);
    Slot(dialog, &code, 4, counted, next(), 24);
    Slot(dialog, &code, 5, counted, next(), 24);
    Slot(dialog, &code, 6, counted | GM_CTL_ITEM_FLAG_MARK_4, next(), 24);
    Slot(dialog, &code, 7, GM_CTL_ITEM_FLAG_MARK_5, next(), 24);
    Slot(dialog, &code, 8, 0, next(), 24);
    Slot(dialog, &code, 0, 0, next(), 24);

    // The other looks, to the right of the pickers.
    float y = 104;
    x = 264;
    Slot(dialog, &code, 6, GM_CTL_ITEM_FLAG_FADED, next(), y);
    Slot(dialog, &code, 6, GM_CTL_ITEM_FLAG_REPLACED | GM_CTL_ITEM_FLAG_FRAME_1, next(), y);
    Slot(dialog, &code, 6, GM_CTL_ITEM_FLAG_CELL_3, next(), y);
    Slot(dialog, &code, 6, GM_CTL_ITEM_FLAG_NO_BACKGROUND_A | GM_CTL_ITEM_FLAG_NO_BACKGROUND_B, next(), y);
}

TEST(GmCtlItemPicture, ColourGridsAndItemSlotsMatchTheGoldenPicture) {
    FakeItemCliItems().clear();
    FakeItemCliQuantities().clear();
    for (const DemoItem& item : ITEMS) {
        const u32 file = item.icon ? UI_DATA_ITEM_ICON_FIRST + item.icon - 1 : FILE_MISSING;
        FakeItemCliItems()[item.id] = {file, 2, 0, 0, 0, item.flags};
        FakeItemCliQuantities()[item.id] = item.quantity;
    }
    uipicture::Scene scene;
    ASSERT_TRUE(scene.Start());
    ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
    PrefInitialize();
    PrefSetFlag(PREF_FLAG_ITEM_RARITY_COLORS, 1);
    BuildControls();
    MakeCaptureFrame(CODE_CAPTURE);
    std::vector<u32> pixels;
    // The chosen swatch grows to its full size over a few ticks.
    for (int pass = 0; pass < 12; ++pass)
        pixels = DrawAndCapture();
    // The icon caches hold textures of the device that closes with the scene.
    UiIconShutdown();
    scene.Close();
    ExpectGoldenPart(pixels, 0, 0, PICTURE_W, PICTURE_H, "GmCtlItems.ppm");
}

}  // namespace
