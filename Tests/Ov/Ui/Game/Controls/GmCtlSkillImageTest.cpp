// The skill image over the synthetic skill table, on the whole frame system
// with the recording graphics fakes: frame kinds and their cells, the icon's
// materials and cache references, the overlay rules, requirement marks, the
// charge's blinking, the duration bar and the recharge clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/Agent/Agent.h"
#include "Engine/Controls/CtlSlider.h"
#include "Engine/Event/Event.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeAgent.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeGmInteract.h"
#include "Fakes/FakeGmView.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeItemCli.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeSkillTable.h"
#include "Fakes/FakeUi.h"
#include "FrInputFixture.h"
#include "GmCtlSkillImage.h"
#include "GmCtlTextureCache.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmControls.h"

namespace {

using namespace Controls::SkillImage;

// The kind table below shows what this style decides: with it a hex gets frame kind 4, without it
// the plain kind 8.
constexpr u32 TYPED = GM_CTL_SKILL_IMAGE_STYLE_TYPED;
// With this style unmet combo and weapon needs count as failed. Tests that leave it out see the
// combo link alone, not failing.
constexpr u32 WARN = GM_CTL_SKILL_IMAGE_STYLE_WARN_ON_FAILED_REQUIREMENTS;
// Two distinct agent ids. Tests make PLAYER the controlled agent, and FOE serves as its target or
// as some other agent whose skills ask nothing.
constexpr u32 PLAYER = 5, FOE = 9;

// Gives each test a live frame system over fakes that are global, so the fixture resets them
// before each test. The helpers drive an image through messages alone and read the result back
// from its child frames or from the model it hands out.
class GmCtlSkillImage : public frtest::FrInput {
protected:
    // The base fixture is set up before images can be made. The fakes outlive a test, so a target,
    // item or observer flag left by one test would change the requirement results of the next
    // unless cleared here.
    void SetUp() override {
        FrInput::SetUp();
        FakeGrSceneReset();
        FakeSkillTableInstall();
        FakeUiGet() = {};
        // Runs after the UI fake is cleared, which would wipe the entries. Each skill from 1 up
        // gets its own icon number, so a reference count in the icon cache can be traced to one
        // skill.
        for (u32 id = 1; id <= FAKE_SKILL_COUNT; ++id)
            FakeUiGet().skillIcons[id] = FAKE_SKILL_ICON_BASE + id;
        FakeCharCliGet() = {};
        FakeAgentGet() = {};
        FakeAgentViewGet() = {};
        FakeMissionCliGet() = {};
        FakeItemCliItems().clear();
        FakeItemCliInventoryGet() = {};
    }
    // With skill 0 no skill message is sent, so the image stays as created, which is the empty
    // slot.
    FrameId Make(u32 styles = TYPED, u32 skill = 0) {
        const FrameId id = MakeAt(Controls::SkillImage::FrameProc, 0, {10, 10, 74, 74}, styles);
        if (skill)
            Send(id, GM_CTL_SKILL_IMAGE_MSG_SKILL, skill);
        return id;
    }
    // The value travels in the pointer argument itself, widened to pointer size first. Messages
    // that read a struct, such as charge, recharge and duration, need its address and so go
    // through FrameSendMessage directly.
    static void Send(FrameId id, u32 msg, u32 value) {
        FrameSendMessage(id, msg, (const void*)(unsigned_ptr)value, nullptr);
    }
    // Gives 0 when there is no such child, so tests use the result as a yes or no. Use it where an
    // overlay must be gone, not just hidden.
    static FrameId Child(FrameId id, u32 code) { return FrameGetChild(id, code); }
    // False means either hidden or absent. The child is looked up first so that visibility is
    // asked only of a frame that exists.
    static bool Shown(FrameId id, u32 code) { return Child(id, code) && FrameIsShown(Child(id, code)); }
    // Moves the frame system on by one step: the tick event goes out first, then the frame event
    // with the same milliseconds.
    static void Step(float seconds) {
        // Adding 0.5 rounds to the nearest millisecond. Without it a product landing just under
        // 300 would be cut to 299.
        const u32 ms = (u32)(seconds * 1000 + 0.5f);
        u8 frameData[8] = {};
        EventTestDispatch(EVENT_TICK, sizeof(ms), &ms);
        EventTestDispatch(EVENT_FRAME, sizeof(ms), &ms, frameData);
    }
    // The icon model the image draws, through its message 86.
    static FakeGrModel* IconModel(FrameId id, HGrModel* owned) {
        // Zeroed so that an image which does not answer yields a null model rather than a stray
        // handle.
        GmCtlSkillImageModel out = {};
        FrameSendMessage(id, GM_CTL_SKILL_IMAGE_MSG_GET_MODEL, nullptr, &out);
        *owned = out.model;
        // The caller must close the handle left in owned. The returned fake is only a view of that
        // model and is null when there is no model.
        return out.model ? FakeGrModelOf(out.model) : nullptr;
    }
    // Finds the kind by matching the model's geoset against the shared one for each kind,
    // comparing the fake objects behind the handles. With no model or no match the result is
    // SKILL_FRAME_KINDS, which is no valid kind.
    static u32 IconKind(FrameId id) {
        HGrModel model = nullptr;
        FakeGrModel* fake = IconModel(id, &model);
        u32 kind = SKILL_FRAME_KINDS;
        for (u32 g = 0; fake && g < SKILL_FRAME_KINDS; ++g)
            if (FakeGrGeosetOf(fake->geoset) == FakeGrGeosetOf(sm_iconGeosets[g]))
                kind = g;
        // Closed only after the loop, which still reads the model's geoset.
        if (model)
            HandleClose(model);
        return kind;
    }
};

// Ties three things together for each kind: the cell lookup, the shared geoset's layout and the
// texture coordinates worked out from the cell.
TEST_F(GmCtlSkillImage, EachFrameKindShowsItsCellOfTheFrameArt) {
    Make();
    // Indexed by frame kind. Cells count row by row, four to a row, so kind 5 uses cell 9, which
    // is row 2, column 1.
    const u32 cells[SKILL_FRAME_KINDS] = {4, 5, 6, 7, 8, 9, 2, 3, 0, 1, 10, 11};
    for (u32 g = 0; g < SKILL_FRAME_KINDS; ++g) {
        // A missing geoset ends the test here, before its vertices are read.
        ASSERT_TRUE(sm_iconGeosets[g]) << g;
        EXPECT_EQ(SkillImageFrameCell(g), cells[g]) << g;
        // Position, icon set, frame set; vertex 0 is the top left, whose
        // frame coordinates are the cell's corner inset by half a texel.
        const FakeGrGeoset* geoset = FakeGrGeosetOf(sm_iconGeosets[g]);
        // Four vertices of seven floats: indices 0 to 2 hold the position, 3 and 4 the icon's u
        // and v, 5 and 6 the frame art's u and v.
        ASSERT_EQ(geoset->vertices.size(), 4u * 7);
        const float* topLeft = &geoset->vertices[0];
        EXPECT_FLOAT_EQ(topLeft[1], 1.0f) << "the top edge is at y 1";
        // The icon is cropped by a sixteenth at each checked edge: 0.0625 is 1/16 and 0.9375 is
        // 15/16.
        EXPECT_FLOAT_EQ(topLeft[3], 0.0625f);
        EXPECT_FLOAT_EQ(topLeft[4], 0.0625f);
        // Cells are 56 texels wide in a 256 texel texture. Cell 9 starts at column 1, so u is (56
        // + 0.5) / 256, about 0.2207.
        EXPECT_FLOAT_EQ(topLeft[5], ((cells[g] % 4) * 56 + 0.5f) / 256) << g;
        EXPECT_FLOAT_EQ(topLeft[6], ((cells[g] / 4) * 56 + 0.5f) / 256) << g;
        // Vertex 3 starts at float 21. Its frame v is inset from the far side, since 55.5 is 56
        // less half a texel: cell 9 ends at (112 + 55.5) / 256, about 0.6543.
        const float* bottomRight = &geoset->vertices[3 * 7];
        EXPECT_FLOAT_EQ(bottomRight[4], 0.9375f) << "the bottom takes the larger v";
        EXPECT_FLOAT_EQ(bottomRight[6], ((cells[g] / 4) * 56 + 55.5f) / 256) << g;
    }
}

// Kinds come in pairs with the elite frame one above the normal one, so a hex is 4 and an elite
// hex 5. An empty slot takes the plain kind 8 even with the typed style.
TEST_F(GmCtlSkillImage, TheFrameKindFollowsTheSkillTypeAndTheEliteFlag) {
    const struct {
        u32 skill, styles, kind;
    } cases[] = {
        {0, TYPED, 8},
        {FAKE_SKILL_SPECIAL, TYPED, 0},
        {FAKE_SKILL_SPECIAL_ELITE, TYPED, 1},
        {FAKE_SKILL_ENCHANTMENT, TYPED, 2},
        {FAKE_SKILL_ENCHANTMENT_ELITE, TYPED, 3},
        {FAKE_SKILL_HEX, TYPED, 4},
        {FAKE_SKILL_HEX_ELITE, TYPED, 5},
        {FAKE_SKILL_SPELL, TYPED, 6},
        {FAKE_SKILL_SPELL_ELITE, TYPED, 7},
        {FAKE_SKILL_WEAPON_SPELL, TYPED, 10},
        {FAKE_SKILL_WEAPON_SPELL_ELITE, TYPED, 11},
        // Without the typed style every skill has the plain frame pair.
        {FAKE_SKILL_HEX, 0, 8},
        {FAKE_SKILL_HEX_ELITE, 0, 9},
    };
    for (const auto& c : cases) {
        // Each case is checked twice, first through the function that picks the kind and then
        // through the geoset a live image really uses.
        EXPECT_EQ(SkillImageFrameKind(c.skill, c.styles), c.kind) << c.skill << " styles " << c.styles;
        const FrameId id = Make(c.styles, c.skill);
        EXPECT_EQ(IconKind(id), c.kind) << c.skill;
        FrameDestroy(id);
    }
}

// Greying is kept by the image, not by the skill: it is switched on for the empty slot and still
// holds once a skill is set.
TEST_F(GmCtlSkillImage, TheEmptySlotAndGreyedIconsUseTheirMaterials) {
    const FrameId id = Make();
    HGrModel model = nullptr;
    EXPECT_EQ(FakeGrMaterialOf(IconModel(id, &model)->material), FakeGrMaterialOf(sm_emptySkillMaterial));
    // IconModel overwrites the handle variable, so each model is closed before the next is asked
    // for.
    HandleClose(model);
    Send(id, GM_CTL_SKILL_IMAGE_MSG_DESATURATED, 1);
    EXPECT_EQ(FakeGrMaterialOf(IconModel(id, &model)->material), FakeGrMaterialOf(sm_emptySkillDesaturatedMaterial));
    HandleClose(model);
    // The greyed material carries one texture more than the normal one, here for the empty slot
    // and below for a skill's own material.
    EXPECT_EQ(FakeGrMaterialOf(sm_emptySkillDesaturatedMaterial)->textures.size(), 3u);
    EXPECT_EQ(FakeGrMaterialOf(sm_emptySkillMaterial)->textures.size(), 2u);
    EXPECT_EQ(FakeGrMaterialOf(sm_emptySkillMaterial)->renderFlags, 0x20003E2u);

    // A skill's own material holds its icon, the frame art and, greyed, the fallback.
    Send(id, GM_CTL_SKILL_IMAGE_MSG_SKILL, FAKE_SKILL_HEX);
    // The image is still greyed from the message above, which is why three textures are expected
    // and not two.
    const FakeGrMaterial* material = FakeGrMaterialOf(IconModel(id, &model)->material);
    HandleClose(model);
    ASSERT_EQ(material->textures.size(), 3u);
    EXPECT_EQ(FakeGrTextureOf(material->textures[1]), FakeGrTextureOf(sm_framesTexture));
    EXPECT_EQ(FakeGrTextureOf(material->textures[2])->color, 0xC0404040u);
}

// Follows the icon cache's reference count through a repeated skill, a change of skill and the
// image's destruction.
TEST_F(GmCtlSkillImage, ANewSkillReleasesTheOldIconAndTheSameSkillChangesNothing) {
    const FrameId id = Make(TYPED, FAKE_SKILL_HEX);
    const u32 hexIcon = FAKE_SKILL_ICON_BASE + FAKE_SKILL_HEX;
    EXPECT_EQ(s_iconTextureCache->ReferenceCount(hexIcon), 1u);
    // Both models are held open together, so the geosets and materials from before and after the
    // repeated message can be compared.
    HGrModel first = nullptr, again = nullptr;
    FakeGrModel* before = IconModel(id, &first);
    Send(id, GM_CTL_SKILL_IMAGE_MSG_SKILL, FAKE_SKILL_HEX);
    FakeGrModel* after = IconModel(id, &again);
    EXPECT_EQ(FakeGrGeosetOf(before->geoset), FakeGrGeosetOf(after->geoset));
    EXPECT_EQ(FakeGrMaterialOf(before->material), FakeGrMaterialOf(after->material)) << "the same skill keeps its material";
    // Still 1: sending the same skill again neither adds a reference nor drops the one held.
    EXPECT_EQ(s_iconTextureCache->ReferenceCount(hexIcon), 1u);
    HandleClose(first);
    HandleClose(again);

    Send(id, GM_CTL_SKILL_IMAGE_MSG_SKILL, FAKE_SKILL_SPECIAL);
    EXPECT_EQ(s_iconTextureCache->ReferenceCount(hexIcon), 0u);
    EXPECT_EQ(s_iconTextureCache->ReferenceCount(FAKE_SKILL_ICON_BASE + FAKE_SKILL_SPECIAL), 1u);
    EXPECT_EQ(IconKind(id), 0u);
    FrameDestroy(id);
    // Destroying the image gives back its last icon reference. A count left above 0 would mean
    // that the icon leaked.
    EXPECT_EQ(s_iconTextureCache->ReferenceCount(FAKE_SKILL_ICON_BASE + FAKE_SKILL_SPECIAL), 0u);
}

TEST_F(GmCtlSkillImage, IdsFromOutsideOutOfRangeAreDroppedWithoutHarm) {
    // Starts from a hex so that the plain frame below proves the image was emptied. Had the bad id
    // merely been ignored, kind 4 would remain.
    const FrameId id = Make(TYPED, FAKE_SKILL_HEX);
    // A skill past the table shows the empty slot.
    Send(id, GM_CTL_SKILL_IMAGE_MSG_SKILL, SKILLS);
    EXPECT_EQ(IconKind(id), SKILL_FRAME_KIND_PLAIN);
    HGrModel model = nullptr;
    EXPECT_EQ(FakeGrMaterialOf(IconModel(id, &model)->material), FakeGrMaterialOf(sm_emptySkillMaterial));
    HandleClose(model);
    // A key action outside the key range makes no key child; one inside does,
    // and 0 removes it.
    for (u32 action : {127u, 298u, 5000u})
        Send(id, GM_CTL_SKILL_IMAGE_MSG_KEY_ACTION, action);
    // 127 is one below 128, the action accepted next, so this pins the lower edge of the range.
    EXPECT_FALSE(Child(id, GM_CTL_SKILL_CHILD_KEY));
    Send(id, GM_CTL_SKILL_IMAGE_MSG_KEY_ACTION, 128);
    EXPECT_TRUE(Child(id, GM_CTL_SKILL_CHILD_KEY));
    Send(id, GM_CTL_SKILL_IMAGE_MSG_KEY_ACTION, 0);
    EXPECT_FALSE(Child(id, GM_CTL_SKILL_CHILD_KEY));
}

TEST_F(GmCtlSkillImage, TheHighDefinitionSwitchSwapsOnlyIconsThatChange) {
    const FrameId hd = Make(TYPED, FAKE_SKILL_HEX);
    const FrameId plain = Make(TYPED, FAKE_SKILL_SPECIAL);
    // Stands in for the switch giving another icon number. Only the hex's number changes, while
    // the other skill's lookup stays as it was.
    FakeUiGet().skillIcons[FAKE_SKILL_HEX] = 777777;
    const PrefUiMsg msg = {PREF_FLAG_HD_UI, 1};
    // The broadcast reaches both images. The hex must take the new icon and release the old one,
    // while the other keeps exactly one reference.
    FrameBroadcastMessage(PREF_UI_MSG_FLAG, &msg, nullptr);
    EXPECT_EQ(s_iconTextureCache->ReferenceCount(777777), 1u);
    EXPECT_EQ(s_iconTextureCache->ReferenceCount(FAKE_SKILL_ICON_BASE + FAKE_SKILL_HEX), 0u);
    EXPECT_EQ(s_iconTextureCache->ReferenceCount(FAKE_SKILL_ICON_BASE + FAKE_SKILL_SPECIAL), 1u);
    FrameDestroy(hd);
    FrameDestroy(plain);
}

TEST_F(GmCtlSkillImage, AFullChargeRemovesTheChargeOverlay) {
    const FrameId id = Make(TYPED, FAKE_SKILL_HEX);
    // Charge and full charge: 1 of 2 needs the overlay, 2 of 2 does not.
    const GmCtlSkillImageCharge half = {1, 2}, full = {2, 2};
    FrameSendMessage(id, GM_CTL_SKILL_IMAGE_MSG_CHARGE, &half, nullptr);
    EXPECT_TRUE(Shown(id, GM_CTL_SKILL_CHILD_CHARGE));
    FrameSendMessage(id, GM_CTL_SKILL_IMAGE_MSG_CHARGE, &full, nullptr);
    EXPECT_FALSE(Child(id, GM_CTL_SKILL_CHILD_CHARGE));
    // Brings the overlay back first. Otherwise its absence after the null message would only
    // repeat the full charge's result.
    FrameSendMessage(id, GM_CTL_SKILL_IMAGE_MSG_CHARGE, &half, nullptr);
    FrameSendMessage(id, GM_CTL_SKILL_IMAGE_MSG_CHARGE, nullptr, nullptr);
    EXPECT_FALSE(Child(id, GM_CTL_SKILL_CHILD_CHARGE)) << "null counts as 0 of 0";
}

TEST_F(GmCtlSkillImage, ACaptureShowsTheRingsOnTopOnce) {
    const FrameId id = Make(TYPED, FAKE_SKILL_HEX);
    Send(id, GM_CTL_SKILL_IMAGE_MSG_CAPTURE, 0);
    const FrameId rings = Child(id, GM_CTL_SKILL_CHILD_CAPTURE);
    ASSERT_TRUE(rings);
    EXPECT_TRUE(FrameIsShown(rings));
    EXPECT_EQ(FrameGetLayer(rings), 14);
    // A second capture restarts the rings rather than stacking another set.
    Send(id, GM_CTL_SKILL_IMAGE_MSG_CAPTURE, 0);
    // Looked up afresh, because the restart may have replaced the frame found before.
    const FrameId again = Child(id, GM_CTL_SKILL_CHILD_CAPTURE);
    ASSERT_TRUE(again);
    EXPECT_EQ(FrameGetLayer(again), 14);
}

// The order of precedence is cover, clock, glow, charge, except that the clock leaves the charge
// alone. A glow that is itself hidden does not hide the charge.
TEST_F(GmCtlSkillImage, TheNotAllowedCoverHidesTheClockTheGlowAndTheCharge) {
    const FrameId id = Make(TYPED, FAKE_SKILL_HEX);
    const GmCtlSkillImageCharge half = {1, 2};
    const GmCtlSkillImageTime recharge = {5, 10};
    FrameSendMessage(id, GM_CTL_SKILL_IMAGE_MSG_CHARGE, &half, nullptr);
    FrameSendMessage(id, GM_CTL_SKILL_IMAGE_MSG_RECHARGE, &recharge, nullptr);
    Send(id, GM_CTL_SKILL_IMAGE_MSG_GLOW, 1);
    // The clock shows, hides the glow, and leaves the charge shown.
    EXPECT_TRUE(Shown(id, GM_CTL_SKILL_CHILD_RECHARGE));
    EXPECT_FALSE(Shown(id, GM_CTL_SKILL_CHILD_GLOW));
    EXPECT_TRUE(Shown(id, GM_CTL_SKILL_CHILD_CHARGE));

    // Hides the other overlays without clearing their state, so they can return below without
    // being sent again.
    Send(id, GM_CTL_SKILL_IMAGE_MSG_NOT_ALLOWED, 1);
    EXPECT_TRUE(Shown(id, GM_CTL_SKILL_CHILD_NOT_ALLOWED));
    EXPECT_FALSE(Shown(id, GM_CTL_SKILL_CHILD_RECHARGE));
    EXPECT_FALSE(Shown(id, GM_CTL_SKILL_CHILD_GLOW));
    EXPECT_FALSE(Shown(id, GM_CTL_SKILL_CHILD_CHARGE));

    Send(id, GM_CTL_SKILL_IMAGE_MSG_NOT_ALLOWED, 0);
    // The cover is removed altogether, while the overlays beneath it were only hidden.
    EXPECT_FALSE(Child(id, GM_CTL_SKILL_CHILD_NOT_ALLOWED));
    EXPECT_TRUE(Shown(id, GM_CTL_SKILL_CHILD_RECHARGE));
    EXPECT_TRUE(Shown(id, GM_CTL_SKILL_CHILD_CHARGE));

    // Without the clock the glow shows, and then hides the charge.
    FrameSendMessage(id, GM_CTL_SKILL_IMAGE_MSG_RECHARGE, nullptr, nullptr);
    // Null ends the recharge. The glow requested at the start was remembered and now shows, which
    // in turn hides the charge.
    EXPECT_TRUE(Shown(id, GM_CTL_SKILL_CHILD_GLOW));
    EXPECT_FALSE(Shown(id, GM_CTL_SKILL_CHILD_CHARGE));
}

TEST_F(GmCtlSkillImage, TheReadyGlowShowsOnlyWhenNothingElseDoes) {
    FakeCharCliGet().controlledAgent = PLAYER;
    FakeAgentGet().agents.push_back({});
    FakeAgentGet().agents.back().id = FOE;
    // Allegiance 3 here and 2 in the combo test both let a target meet a combo, while 1 does not.
    FakeAgentViewGet().chars[FOE].allegiance = 3;
    const FrameId id = Make(TYPED | WARN, FAKE_SKILL_HEX);
    Send(id, GM_CTL_SKILL_IMAGE_MSG_READY, 1);
    // This glow is created and removed rather than hidden, hence the checks on the child itself.
    EXPECT_TRUE(Child(id, GM_CTL_SKILL_CHILD_READY));
    Send(id, GM_CTL_SKILL_IMAGE_MSG_GLOW, 1);
    EXPECT_FALSE(Child(id, GM_CTL_SKILL_CHILD_READY));
    Send(id, GM_CTL_SKILL_IMAGE_MSG_GLOW, 0);
    EXPECT_TRUE(Child(id, GM_CTL_SKILL_CHILD_READY));

    // A combo that fails now removes it; the target's state meeting it brings it back.
    Send(id, GM_CTL_SKILL_IMAGE_MSG_SKILL, FAKE_SKILL_OFF_ATTACK);
    Send(id, GM_CTL_SKILL_IMAGE_MSG_AGENT, PLAYER);
    // There is no target yet, so the off-hand attack's combo need fails, and a failed need
    // outranks readiness.
    EXPECT_TRUE(Child(id, GM_CTL_SKILL_CHILD_REQUIREMENTS));
    EXPECT_FALSE(Child(id, GM_CTL_SKILL_CHILD_READY));
    FakeAgentViewGet().target = FOE;
    FakeAgentViewGet().chars[FOE].stateByte = 1;
    // Changing the fakes alone tells the image nothing. This broadcast makes it weigh the
    // requirement again.
    FrameBroadcastMessage(AV_UI_MSG_CHAR_COMBO_STAGE, nullptr, nullptr);
    // Ready was sent only once, before the skill changed, so the image must have kept it
    // throughout.
    EXPECT_TRUE(Child(id, GM_CTL_SKILL_CHILD_READY));
    Send(id, GM_CTL_SKILL_IMAGE_MSG_READY, 0);
    EXPECT_FALSE(Child(id, GM_CTL_SKILL_CHILD_READY));
}

TEST_F(GmCtlSkillImage, ComboAndWeaponRequirementsPickTheirMarks) {
    FakeCharCliGet().controlledAgent = PLAYER;
    FakeAgentGet().agents.push_back({});
    FakeAgentGet().agents.back().id = FOE;
    FakeAgentViewGet().chars[FOE].allegiance = 2;
    FakeAgentViewGet().target = FOE;
    const struct {
        // The target's stateByte decides links 1 and 2, which need the same number there: a dual
        // attack passes with 2 and fails with 1. Link 3 is decided by flags: 0x80 passes, 0x800
        // fails.
        u32 skill, agent, stateByte, flags;
        u32 link;
        bool failed;
    } combos[] = {
        {FAKE_SKILL_OFF_ATTACK, PLAYER, 0, 0, 1, true},
        {FAKE_SKILL_OFF_ATTACK, PLAYER, 1, 0, 1, false},
        {FAKE_SKILL_DUAL_ATTACK, PLAYER, 2, 0, 2, false},
        {FAKE_SKILL_DUAL_ATTACK, PLAYER, 1, 0, 2, true},
        {FAKE_SKILL_CHAIN, PLAYER, 0, 0x80, 3, false},
        {FAKE_SKILL_CHAIN, PLAYER, 0, 0x800, 3, true},
        // Another agent's skill, or one without a combo need, asks nothing.
        {FAKE_SKILL_OFF_ATTACK, FOE, 0, 0, SKILL_COMBO_LINK_NONE, false},
        {FAKE_SKILL_HEX, PLAYER, 0, 0, SKILL_COMBO_LINK_NONE, false},
    };
    for (const auto& c : combos) {
        FakeAgentViewGet().chars[FOE].stateByte = c.stateByte;
        FakeAgentViewGet().chars[FOE].flags = c.flags;
        // Fresh outputs for each case, so no result can carry over from the one before.
        u32 link = 0;
        bool failed = false;
        SkillImageGetComboRequirement(c.agent, c.skill, &link, &failed);
        EXPECT_EQ(link, c.link) << c.skill;
        EXPECT_EQ(failed, c.failed) << c.skill << " state " << c.stateByte;
    }
    // A friendly target meets no combo.
    FakeAgentViewGet().chars[FOE].allegiance = 1;
    // State 1 met this same attack in the table above, so the failure can come only from the
    // allegiance.
    FakeAgentViewGet().chars[FOE].stateByte = 1;
    u32 link = 0;
    bool failed = false;
    SkillImageGetComboRequirement(PLAYER, FAKE_SKILL_OFF_ATTACK, &link, &failed);
    EXPECT_TRUE(failed);

    // Weapons: the type by the needed bits, failed unless the held item gives one.
    const u32 inventory = 44, axe = 600, sword = 601;
    FakeCharCliGet().controlledAgent = PLAYER;  // its inventory is the own one
    FakeItemCliInventoryGet().owner = inventory;
    // The two items differ only in their second value, 2 against 27, so that is what tells the axe
    // from the sword.
    FakeItemCliItems()[axe] = {1, 2, 0, 0, 0, 0};
    FakeItemCliItems()[sword] = {1, 27, 0, 0, 0, 0};
    const struct {
        // With an empty hand an axe attack fails, but not for an observer. The melee attack, type
        // 4, accepts the sword, which neither the axe attack nor the adrenaline skill does.
        u32 skill, held;
        bool observer;
        u32 type;
        bool failed;
    } weapons[] = {
        {FAKE_SKILL_AXE_ATTACK, axe, false, 0, false},
        {FAKE_SKILL_AXE_ATTACK, sword, false, 0, true},
        {FAKE_SKILL_AXE_ATTACK, 0, false, 0, true},
        {FAKE_SKILL_AXE_ATTACK, 0, true, 0, false},
        {FAKE_SKILL_MELEE_ATTACK, sword, false, 4, false},
        {FAKE_SKILL_ADRENALINE, sword, false, 1, true},
        {FAKE_SKILL_HEX, 0, false, SKILL_WEAPON_TYPE_NONE, false},
    };
    for (const auto& w : weapons) {
        FakeItemCliInventoryGet().equipped[0] = w.held;
        FakeMissionCliGet().observer = w.observer;
        u32 type = 0;
        // failed is not reset between rows. It enters the first row true, and that row expects
        // false, so the call must write it even when the need is met.
        SkillImageGetWeaponRequirement(PLAYER, w.skill, &type, &failed);
        EXPECT_EQ(type, w.type) << w.skill;
        EXPECT_EQ(failed, w.failed) << w.skill << " holding " << w.held;
    }
    // The marks' images.
    const u32 provided[] = {3, 0, 1, 2, 4, 5}, required[] = {3, 0, 1, 2, 4}, weaponImages[] = {3, 0, 4, 2, 5, 7, 8, 6, 1};
    for (u32 i = 0; i < 6; ++i)
        EXPECT_EQ(SkillProvidedLinkImage(i), provided[i]);
    for (u32 i = 0; i < 5; ++i)
        EXPECT_EQ(SkillRequiredLinkImage(i), required[i]);
    for (u32 i = 0; i < 9; ++i)
        EXPECT_EQ(SkillWeaponImage(i), weaponImages[i]);
}

TEST_F(GmCtlSkillImage, WithoutTheWarningStyleAComboLinkShowsButNeverFails) {
    FakeCharCliGet().controlledAgent = PLAYER;
    // An off-hand attack that needs weapon 0x2 as well: only the combo link is kept.
    FakeConstSkills()[FAKE_SKILL_OFF_ATTACK].values2[1] = 0x2;
    const FrameId plain = Make(TYPED, FAKE_SKILL_OFF_ATTACK);
    Send(plain, GM_CTL_SKILL_IMAGE_MSG_AGENT, PLAYER);
    Send(plain, GM_CTL_SKILL_IMAGE_MSG_READY, 1);
    const FrameId marks = Child(plain, GM_CTL_SKILL_CHILD_REQUIREMENTS);
    ASSERT_TRUE(marks);
    // Starts at 7, neither of the expected answers, so a message left unanswered cannot pass as 0.
    u32 failed = 7;
    FrameSendMessage(marks, SKILL_REQ_MSG_GET_FAILED, nullptr, &failed);
    EXPECT_EQ(failed, 0u);
    // There is no target, so the combo is in fact unmet. Without the warning style that does not
    // hold back the ready glow.
    EXPECT_TRUE(Child(plain, GM_CTL_SKILL_CHILD_READY));
    // The same values again change nothing; the weapon type stays none.
    SkillRequirementMsg same = {2, 1, SKILL_WEAPON_TYPE_NONE, 0};
    u32 changed = 7;
    // Reads the marks' state by setting it: the reply is 0 only if the stored values already equal
    // the ones sent.
    FrameSendMessage(marks, SKILL_REQ_MSG_SET, &same, &changed);
    EXPECT_EQ(changed, 0u);

    // With the style the failing needs both show and fail.
    const FrameId warned = Make(TYPED | WARN, FAKE_SKILL_OFF_ATTACK);
    Send(warned, GM_CTL_SKILL_IMAGE_MSG_AGENT, PLAYER);
    FrameSendMessage(Child(warned, GM_CTL_SKILL_CHILD_REQUIREMENTS), SKILL_REQ_MSG_GET_FAILED, nullptr, &failed);
    // Both needs fail here: there is no target for the combo, and setup emptied the inventory, so
    // no weapon is held.
    EXPECT_EQ(failed, 1u);
    SkillRequirementMsg both = {2, 1, 1, 1};
    FrameSendMessage(Child(warned, GM_CTL_SKILL_CHILD_REQUIREMENTS), SKILL_REQ_MSG_SET, &both, &changed);
    EXPECT_EQ(changed, 0u) << "combo link 1 and weapon type 1, both failing";
}

TEST_F(GmCtlSkillImage, AWeaponTakenUpInTheAgentsHandMeetsTheNeed) {
    const u32 inventory = 44, axe = 600, sword = 601;
    FakeCharCliGet().controlledAgent = PLAYER;  // its inventory is the own one
    FakeItemCliInventoryGet().owner = inventory;
    FakeItemCliItems()[axe] = {1, 2, 0, 0, 0, 0};
    FakeItemCliItems()[sword] = {1, 27, 0, 0, 0, 0};
    // The sword does not meet the axe attack's need, so the marks exist before any change is
    // announced.
    FakeItemCliInventoryGet().equipped[0] = sword;
    const FrameId id = Make(TYPED | WARN, FAKE_SKILL_AXE_ATTACK);
    Send(id, GM_CTL_SKILL_IMAGE_MSG_AGENT, PLAYER);
    ASSERT_TRUE(Child(id, GM_CTL_SKILL_CHILD_REQUIREMENTS));
    // Another inventory's or another slot's change is not this agent's weapon.
    FakeItemCliInventoryGet().equipped[0] = axe;
    // Each message holds an inventory, an item and a slot. The first two differ from the agent's
    // hand in just one of these.
    const u32 otherInventory[3] = {45, axe, 0}, otherSlot[3] = {inventory, axe, 1}, hand[3] = {inventory, axe, 0};
    // The axe is already in the fake hand. If either foreign message caused a new check, the marks
    // would vanish and the next check would catch it.
    FrameBroadcastMessage(ITEM_UI_ITEM_EQUIPPED, otherInventory, nullptr);
    FrameBroadcastMessage(ITEM_UI_ITEM_EQUIPPED, otherSlot, nullptr);
    EXPECT_TRUE(Child(id, GM_CTL_SKILL_CHILD_REQUIREMENTS));
    FrameBroadcastMessage(ITEM_UI_ITEM_EQUIPPED, hand, nullptr);
    EXPECT_FALSE(Child(id, GM_CTL_SKILL_CHILD_REQUIREMENTS)) << "nothing is left to show";
}

TEST_F(GmCtlSkillImage, TheChargeBlinksFasterAsItsTimerRunsOutAndEndsCovered) {
    SkillChargeState state;
    state.animFrame = 15;
    // Blinking covers the last 4 s, so a 6 s timer gives its first toggle at about 2 s.
    state.SetTimer(6);
    // No blinking before the last 4 s; each toggle comes sooner than the last.
    std::vector<float> toggles;
    bool covered = false;
    float t = 0;
    // Runs a second past the timer, to show that the charge stays covered once time is up.
    while (t < 7) {
        state.Tick(0.01f);
        t += 0.01f;
        // Only changes are recorded, so the list holds the times of covering and uncovering in
        // turn, beginning with a covering.
        if (state.covered != covered) {
            covered = state.covered;
            toggles.push_back(t);
        }
    }
    // Guards the indexing below and makes sure there are enough gaps to compare.
    ASSERT_GE(toggles.size(), 6u);
    EXPECT_NEAR(toggles[0], 2.0f, 0.02f);
    // Each gap may exceed the one before by at most one 0.01 s step plus rounding, as toggles are
    // seen only at steps. The last toggle is left out, since the timer's end may set it and not
    // the blinking.
    for (size_t i = 2; i + 1 < toggles.size(); ++i)
        EXPECT_LE(toggles[i] - toggles[i - 1], toggles[i - 1] - toggles[i - 2] + 0.011f) << i;
    EXPECT_TRUE(state.covered) << "ends covered";
    EXPECT_EQ(state.ChargedHeight(64), 0.0f);

    // A timer of 0 covers at the next tick; the animation steps 16 times a second.
    SkillChargeState zero;
    zero.fraction = 0.5f;
    zero.SetTimer(0);
    // Setting the timer does not cover by itself, so half the height, 32 of 64, still counts as
    // charged until a tick.
    EXPECT_FALSE(zero.covered);
    EXPECT_EQ(zero.ChargedHeight(64), 32.0f);
    EXPECT_TRUE(zero.Tick(0.001f));
    EXPECT_TRUE(zero.covered);
    SkillChargeState anim;
    anim.animFrame = 15;
    // A step is 1/16 s, or 0.0625 s: 0.06 falls short, and 0.07 in total passes it. Tick returns
    // true when something changed, and frame 15 wraps to 0.
    EXPECT_FALSE(anim.Tick(0.06f));
    EXPECT_TRUE(anim.Tick(0.01f));
    EXPECT_EQ(anim.animFrame, 0u);
}

// Logs the flash bar's flash requests, then lets the bar handle the message.
std::vector<u32>& Flashes() {
    // Static because the spy is a plain function with no object to log into. It outlives a test,
    // so the test clears it first.
    static std::vector<u32> s_flashes;
    return s_flashes;
}
int FlashSpy(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == UI_CTL_PROGRESS_FLASH_MSG_FLASH)
        Flashes().push_back(hdr->frameId);
    return FrameDefProc(hdr, msg, out);
}

TEST_F(GmCtlSkillImage, TheDurationBarFlashesOnlyWhenItRises) {
    Flashes().clear();
    const FrameId id = Make(TYPED, FAKE_SKILL_HEX);
    const GmCtlSkillImageTime half = {5, 10};
    FrameSendMessage(id, GM_CTL_SKILL_IMAGE_MSG_DURATION, &half, nullptr);
    const FrameId bar = Child(Child(id, GM_CTL_SKILL_CHILD_DURATION), 0);
    ASSERT_TRUE(bar);
    // Hooked in after the first duration is set, so a flash from the bar's creation would not be
    // counted.
    FrameSubclass(bar, FlashSpy, 0);
    // 5 of 10 s on a scale of 10000 gives 5000.
    EXPECT_EQ(CtlQueryMsg<CTL_PROGRESS_MSG_GET_CURR>(bar), 5000u);
    EXPECT_EQ(CtlQueryMsg<CTL_PROGRESS_MSG_GET_MAX>(bar), SKILL_DURATION_MAX);

    // From 5000 the bar goes to 4000, then 9000, then full at 10000. Only the last two are rises,
    // so two flashes are expected in all.
    const GmCtlSkillImageTime lower = {4, 10}, refreshed = {9, 10}, endless = {INFINITY, 10};
    FrameSendMessage(id, GM_CTL_SKILL_IMAGE_MSG_DURATION, &lower, nullptr);
    EXPECT_TRUE(Flashes().empty());
    FrameSendMessage(id, GM_CTL_SKILL_IMAGE_MSG_DURATION, &refreshed, nullptr);
    EXPECT_EQ(Flashes().size(), 1u);
    FrameSendMessage(id, GM_CTL_SKILL_IMAGE_MSG_DURATION, &endless, nullptr);
    EXPECT_EQ(CtlQueryMsg<CTL_PROGRESS_MSG_GET_CURR>(bar), SKILL_DURATION_MAX);
    EXPECT_EQ(Flashes().size(), 2u);

    // The rate is in bar units per second: 10000 over 10 s gives -1000. Endless time is full and
    // does not move, and a total of 0 gives an empty, still bar instead of a division by zero.
    const struct {
        float remaining, total;
        u32 value;
        float rate;
    } cases[] = {{INFINITY, 10, 10000, 0}, {2.5f, 10, 2500, -1000}, {3, 0, 0, 0}, {10, 10, 10000, -1000}};
    for (const auto& c : cases) {
        u32 value = 0;
        // Starts at 1, which no case expects, so a rate left unwritten shows up.
        float rate = 1;
        SkillDurationValue(c.remaining, c.total, SKILL_DURATION_MAX, &value, &rate);
        EXPECT_EQ(value, c.value) << c.remaining;
        EXPECT_EQ(rate, c.rate) << c.remaining;
    }
    // No remaining time removes the bar.
    const GmCtlSkillImageTime over = {0, 10};
    FrameSendMessage(id, GM_CTL_SKILL_IMAGE_MSG_DURATION, &over, nullptr);
    EXPECT_FALSE(Child(id, GM_CTL_SKILL_CHILD_DURATION));
}

TEST_F(GmCtlSkillImage, TheRechargeClockGoesWhenItHasRunOut) {
    const FrameId id = Make(TYPED, FAKE_SKILL_HEX);
    Send(id, GM_CTL_SKILL_IMAGE_MSG_GLOW, 1);
    // Half a second is left of two. The first step leaves 0.2 s, and the second brings the total
    // to 0.6 s, past the end.
    const GmCtlSkillImageTime recharge = {0.5f, 2};
    FrameSendMessage(id, GM_CTL_SKILL_IMAGE_MSG_RECHARGE, &recharge, nullptr);
    EXPECT_FALSE(Shown(id, GM_CTL_SKILL_CHILD_GLOW));
    Step(0.3f);
    EXPECT_TRUE(Child(id, GM_CTL_SKILL_CHILD_RECHARGE));
    Step(0.3f);
    // The clock removes itself as time passes, with no message sent to end it.
    EXPECT_FALSE(Child(id, GM_CTL_SKILL_CHILD_RECHARGE));
    EXPECT_TRUE(Shown(id, GM_CTL_SKILL_CHILD_GLOW)) << "the overlays are weighed again";
}

TEST_F(GmCtlSkillImage, AnIconStillDownloadingGetsThePlaceholder) {
    const FrameId id = Make(TYPED, FAKE_SKILL_HEX);
    // The placeholder is decided when the image draws, so a step must pass before it can appear.
    Step(0.02f);
    EXPECT_TRUE(Child(id, GM_CTL_SKILL_CHILD_DOWNLOAD)) << "the test archive has no icons";
    // A new skill takes the placeholder away until the next draw.
    Send(id, GM_CTL_SKILL_IMAGE_MSG_SKILL, FAKE_SKILL_SPECIAL);
    // Checked without a step in between, so the skill message itself must remove the placeholder.
    EXPECT_FALSE(Child(id, GM_CTL_SKILL_CHILD_DOWNLOAD));
    // The empty slot needs none.
    Send(id, GM_CTL_SKILL_IMAGE_MSG_SKILL, 0);
    // The draw gets its chance to add a placeholder. Without this step the check would pass merely
    // because nothing had been drawn.
    Step(0.02f);
    EXPECT_FALSE(Child(id, GM_CTL_SKILL_CHILD_DOWNLOAD));
}

}  // namespace
