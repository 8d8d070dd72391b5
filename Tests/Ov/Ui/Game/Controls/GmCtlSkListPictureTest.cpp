// A skill list drawn for real on the OpenGL ES 3 device (Mesa's surfaceless
// llvmpipe) with the data set's art, in the game's dialog chrome, in each of
// its three views with the selected skill on its card; held against golden
// pictures (OV_WRITE_GOLDEN=1 writes them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeGmInteract.h"
#include "Fakes/FakeSkillTable.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace sklistpicture {

using namespace ctlpicture;

// Builds one skill list inside a dialog over a backdrop, fills it with eight skills, and captures
// the drawn window once for each view. The view is switched through the stored preference while
// the list stays alive, so entries and selection carry over from one capture to the next. Captures
// are kept in memory, and the comparison with the golden files comes only after the scene is
// closed and the shared skill table and parameter flag are put back.
constexpr u32 TEXT_STYLES = 16;
constexpr u32 TEXT_COLOUR = 0xFFE8E0D0;
enum : u32 { CODE_DIALOG = 1, CODE_BACKDROP = 2, CODE_CAPTURE = 9000 };
constexpr u32 PICTURE_W = 320, PICTURE_H = 480;
constexpr u32 SORT_BY_ELITE = 3;

// Ids of 1000 plus a skill are names, 2000 plus a skill a description. Only the hex has a
// description here, since it is the one skill the test selects for the card.
constexpr uipicture::IdText TEXTS[] = {
    {1, u""},
    {4, u"%num1%"},
    {5, u"-%num1%"},
    {8, u"%str1%"},
    {858, u"%str1%%"},
    {59833, u"%str1% (%num2%)"},
    {59869, u"Elite Skills"},
    {59870, u"Skills"},
    {1000 + FAKE_SKILL_SPECIAL, u"Rally"},
    {1000 + FAKE_SKILL_SPECIAL_ELITE, u"Battle Standard"},
    {1000 + FAKE_SKILL_ENCHANTMENT, u"Stone Skin"},
    {1000 + FAKE_SKILL_ENCHANTMENT_ELITE, u"Aegis of Dawn"},
    {1000 + FAKE_SKILL_HEX, u"Withering Curse"},
    {1000 + FAKE_SKILL_HEX_ELITE, u"Night Shroud"},
    {1000 + FAKE_SKILL_SPELL, u"Ember Bolt"},
    {1000 + FAKE_SKILL_SPELL_ELITE, u"Meteor"},
    {2000 + FAKE_SKILL_HEX, u"Hex. Target foe loses %num1%...%num2% Health each second."},
};

TEST(GmCtlSkListPicture, AListInEachViewWithItsCardMatchesTheGoldenPictures) {
    FakeConstSkills().clear();
    FakeSkillTableInstall();
    for (auto& [id, skill] : FakeConstSkills())
        skill.timeA = 1;  // whole seconds: the picture's font holds no fraction characters
    FakeGmSkReset();
    uipicture::Scene scene;
    ASSERT_TRUE(uipicture::StartWithTexts(&scene, TEXTS, TEXT_STYLES, TEXT_COLOUR));
    FrameLoadFormFile(scene.FormName().c_str());
    ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
    PrefInitialize();
    // Sort method 3 splits the list in two, with elite skills under key 0 and the others under key
    // 1, so both heading texts are needed.
    PrefSetValue(PREF_VALUE_SKILL_LIST_SORT, SORT_BY_ELITE);
    PrefSetValue(PREF_VALUE_SKILL_LIST_VIEW, SKILL_LIST_VIEW_ROWS);
    UiPictureBackdrop(CODE_BACKDROP, 0xFF101318);
    const FrameId dialog = FrameCreate(0, 0, CODE_DIALOG, FrameDefProc, nullptr, nullptr);
    FrameSubclass(dialog, UiCtlDlgProc, 0);
    FramePlace(dialog, {8, 8}, {PICTURE_W - 16.0f, PICTURE_H - 16.0f});
    const FrameId list = FrameCreate(dialog, 0, 10, GmCtlSkListProc, nullptr, nullptr);
    FramePlace(list, {12, 12}, {PICTURE_W - 40.0f, PICTURE_H - 60.0f});
    for (u32 id : {FAKE_SKILL_SPECIAL, FAKE_SKILL_SPECIAL_ELITE, FAKE_SKILL_ENCHANTMENT, FAKE_SKILL_ENCHANTMENT_ELITE,
                   FAKE_SKILL_HEX, FAKE_SKILL_HEX_ELITE, FAKE_SKILL_SPELL, FAKE_SKILL_SPELL_ELITE}) {
        const GmSkListEntry entry = {id, 0};
        FrameSendMessage(list, GM_SK_LIST_MSG_ADD, &entry, nullptr);
    }
    // The first skill added to an empty list becomes its selection, so the hex has to be chosen
    // explicitly to bring its description onto the card.
    CtlSendValue<GM_SK_LIST_MSG_SELECT>(list, FAKE_SKILL_HEX);
    MakeCaptureFrame(CODE_CAPTURE);
    std::vector<u32> pixels[SKILL_LIST_VIEW_MODES];
    for (u32 view : {SKILL_LIST_VIEW_ROWS, SKILL_LIST_VIEW_SMALL, SKILL_LIST_VIEW_LARGE}) {
        // The view value is also the index into pixels and the number in the golden file's name,
        // so renumbering the views would pair captures with the wrong pictures.
        PrefSetValue(PREF_VALUE_SKILL_LIST_VIEW, view);
        // The string files are read as the first decode asks for them.
        for (int pass = 0; pass < 4; ++pass)
            pixels[view] = DrawAndCapture();
    }
    scene.Close();
    FakeConstSkills().clear();
    ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 0);
    for (u32 view = 0; view < SKILL_LIST_VIEW_MODES; ++view)
        ExpectGoldenPart(pixels[view], 0, 0, PICTURE_W, PICTURE_H,
                         ("GmCtlSkList" + std::to_string(view) + ".ppm").c_str());
}

}  // namespace sklistpicture
