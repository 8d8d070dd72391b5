// The creation's look steps drawn for real on the OpenGL ES 3 device (Mesa's
// surfaceless llvmpipe) with the data set's art and forms: the appearance
// step with its hair style grid open and the other three faint, then the
// body step with the item colours down the left and the height band on the
// right, its slider where the pregame puts it beside a new character whose
// body is not drawn yet; each held against a golden picture
// (OV_WRITE_GOLDEN=1 writes them).
#include <gtest/gtest.h>

#include "Base/Rtl/RtlRandom.h"
#include "Fakes/FakeComposite.h"
#include "Ov/Ui/Game/CharCreate/CrContext.h"
#include "Ov/Ui/Game/CharCreate/UiCharCreate.h"
#include "Ov/Ui/Pregame/UiPregame.h"
#include "Private/CrLocal.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace crlookpicture {

using namespace ctlpicture;

enum : u32 { CODE_SCREEN = 1, CODE_PREGAME = 2, CODE_CREATE = 3, CODE_BACKDROP = 4, CODE_CAPTURE = 9000 };
// Face and hair style choices by kind: ten hair styles, eight faces.
constexpr u32 KIND_FACES[2] = {11, 10}, KIND_HAIR_STYLES[2] = {13, 12};
constexpr u32 FACES = 8, HAIR_STYLES = 10;
// Enough passes of 16 ms for the half-second fades to end.
constexpr int FADE_PASSES = 80;

const std::vector<std::pair<u32, std::u16string>> TEXTS = {
    {27, u"Back"},        {28, u"Next"},      {346, u"Appearance"}, {347, u"Body"},       {348, u"Campaign"},
    {349, u"Profession"}, {350, u"Name"},     {351, u"Sex"},        {360, u"Choose your look"},
    {361, u"Choose your build and colours"}, {385, u"Head"},        {386, u"Chest"},      {387, u"Legs"},
    {388, u"Hands"},      {389, u"Feet"},     {409, u"Show"},       {415, u"Hair Style"}, {416, u"Hair Colour"},
    {417, u"Skin Colour"}, {418, u"Height"},  {419, u"Face"},       {447, u"Create"},
};

// The pregame with the new character whose body is not drawn: the selection
// reports a free slot and starts creation in it, and creation begins.
FrameId MakePregame(FrameId screen) {
    const FrameId pregame =
        FrameCreate(screen, FRAME_STYLE_FILL_PARENT, CODE_PREGAME, UiPregameProc, nullptr, nullptr);
    // The selection screen, as far as the pregame hears it.
    FrameId selection = FrameGetChild(pregame, PREGAME_CHILD_SELECT);
    if (!selection)
        selection = FrameCreate(pregame, 0, PREGAME_CHILD_SELECT, FrameDefProc, nullptr, nullptr);
    auto fromSelection = [&](u32 code, u32 param, void* data) { FrameNotifyParent(selection, code, param, data); };
    PregameSlotAdd free{nullptr, nullptr};
    fromSelection(PREGAME_SELECT_NOTIFY_ADD_SLOT, 0, &free);
    fromSelection(PREGAME_SELECT_NOTIFY_CREATE, 0, nullptr);
    FrameSendMessage(pregame, PREGAME_MSG_CREATE_BEGIN, nullptr, nullptr);
    return pregame;
}

std::vector<u32> Settle() {
    std::vector<u32> pixels;
    for (int pass = 0; pass < FADE_PASSES; ++pass)
        pixels = DrawAndCapture();
    return pixels;
}

void Next(FrameId create) {
    FrameNotifyParent(FrameGetChild(create, CR_CHILD_NEXT), FRAME_NOTIFY_EX, 0, nullptr);
}

TEST(CrLookPagesPicture, TheAppearanceAndBodyStepsMatchTheGoldenPictures) {
    uipicture::Scene scene;
    uipicture::Text text;
    ASSERT_TRUE(text.Put(scene.Archive(), {{uipicture::DEJAVU, 16}, {uipicture::DEJAVU_BOLD, 24}}, TEXTS))
        << "no DejaVu Sans";
    std::vector<uipicture::Style> styles;
    for (u32 style = 0; style < 16; ++style)
        styles.push_back(uipicture::Style{style, style == 9 ? 1u : 0u, 0xFFFFEAB8});
    FakeCompositeGet() = {};
    for (u32 sex = 0; sex < 2; ++sex) {
        FakeCompositeGet().choiceCounts[KIND_FACES[sex]] = FACES;
        FakeCompositeGet().choiceCounts[KIND_HAIR_STYLES[sex]] = HAIR_STYLES;
    }
    ASSERT_TRUE(scene.Start([&] { text.Install(styles); }));
    FrameLoadFormFile(scene.FormName().c_str());
    RandomSeed(1, 2);
    // The pregame's scene, with the new character, stands behind creation.
    UiPictureBackdrop(CODE_BACKDROP, 0xFF2A3446);
    const FrameId screen = FrameCreate(0, 0, CODE_SCREEN, FrameDefProc, nullptr, nullptr);
    FramePlace(screen, {0, 0}, {WIDTH, HEIGHT});
    const FrameId pregame = MakePregame(screen);
    UiCharCreateParam param = {0, pregame};
    const FrameId create = FrameCreate(screen, FRAME_STYLE_FILL_PARENT, CODE_CREATE, CharCreateProc, &param, nullptr);
    MakeCaptureFrame(CODE_CAPTURE);
    for (int step = 0; step < 3; ++step)
        Next(create);
    const std::vector<u32> appearance = Settle();
    Next(create);
    const std::vector<u32> body = Settle();
    FrameDestroy(create);
    FrameDestroy(pregame);
    scene.Close();
    ExpectGolden(appearance, WIDTH, HEIGHT, "CrAppearance.ppm");
    ExpectGolden(body, WIDTH, HEIGHT, "CrBody.ppm");
}

}  // namespace crlookpicture
