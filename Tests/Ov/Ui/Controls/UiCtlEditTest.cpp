// The game's edit box typed into end to end through the input pump: its
// field, caret, selection and text colours, the Caps Lock warning, the input
// method's indicator and windows, the auto-complete edit's suggestion list,
// and the edit with a label.
#include <cstring>
#include <vector>

#include "Base/Os/OsIme.h"
#include "CtlEditFixture.h"
#include "Engine/Event/Event.h"
#include "UiCtlArtProbe.h"

namespace {

using ctltest::EDIT_RECT;
using ctltest::Log;
using uictltest::ArtFiles;
using uictltest::LayerArt;

constexpr u32 CARET = 0xFFF0F0F0, SELECTION = 0x60A096DC, TEXT = 0xFFF0F0F0, TEXT_DIM = 0xFFA0A0A0;


// The colour of a colour quad, or of a text model.
u32 ModelColor(HGrModel model) {
    const FakeGrModel* m = FakeGrModelOf(model);
    const FakeGrMaterial* material = m->material ? FakeGrMaterialOf(m->material) : nullptr;
    if (material && material->textures.size() == 1 && FakeGrTextureOf(material->textures[0])->wideFile.empty())
        return FakeGrTextureOf(material->textures[0])->color;
    return m->color;
}

// The colours the text models of `text` were built in, from the font log.
std::vector<u32> TextColors(const std::string& text) {
    std::vector<u32> colors;
    for (const std::string& line : FakeGrScene().fonts) {
        const size_t flags = line.find(" flags ");
        if (line.find("'" + text + "'") != std::string::npos && flags != std::string::npos && flags >= 8)
            colors.push_back((u32)std::stoul(line.substr(flags - 8, 8), nullptr, 16));
    }
    FakeGrScene().fonts.clear();
    return colors;
}

std::vector<u32> LayerColors(FrameId id, u32 layer) {
    std::vector<u32> colors;
    const auto& layers = FrameFromId(id)->content.layers;
    if (layer < layers.Count())
        for (HGrModel model : layers[layer])
            colors.push_back(ModelColor(model));
    return colors;
}

class UiCtlEdit : public ctltest::CtlEditTest {
protected:
    void TearDown() override {
        EventSetImeLanguage(IME_LANG_NONE);
        CtlEditTest::TearDown();
    }
    FrameId MakeGame(u32 styles = 0) { return MakeControl(&UiCtlEditProc, styles, nullptr, EDIT_RECT); }
    Log Drawn(FrameId id) {
        FrameInvalidate(id);
        Step(16);
        return Take();
    }
};

TEST_F(UiCtlEdit, TheFieldLightsOnlyWhileTheEditTakesTyping) {
    struct Case {
        bool focus, readOnly;
        u32 art;
        size_t carets;
    };
    const Case cases[] = {
        {false, false, UI_CTL_ART_EDIT, 0},
        {true, false, UI_CTL_ART_EDIT_FOCUS, 1},
        {true, true, UI_CTL_ART_EDIT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus * 2 + c.readOnly);
        const FrameId id = MakeGame();
        CtlSendValue<CTL_EDIT_MSG_SET_READ_ONLY>(id, c.readOnly);
        FrameSetFocus(c.focus ? id : 0);
        Drawn(id);
        EXPECT_EQ(LayerArt(id, 0), ArtFiles({c.art}));
        EXPECT_EQ(LayerColors(id, CTL_EDIT_LAYER_BLINKING), std::vector<u32>(c.carets, CARET));
        uictltest::ExpectRect(FrameGetInsets(id), {6, 3, 6, 3});
        FrameDestroy(id);
    }
}

TEST_F(UiCtlEdit, TypedTextIsLightItsSelectionTranslucentAndADisabledEditGrey) {
    const FrameId id = MakeGame();
    FrameSetFocus(id);
    Type(u"abc");
    EXPECT_EQ(Text(id), u"abc");
    Ctrl(OS_KEY_A);
    FakeGrScene().fonts.clear();
    Drawn(id);
    EXPECT_EQ(LayerColors(id, CTL_EDIT_LAYER_SELECTION), std::vector<u32>({SELECTION}));
    EXPECT_EQ(TextColors("abc"), std::vector<u32>({TEXT}));
    FrameEnable(id, false);
    Drawn(id);
    EXPECT_EQ(TextColors("abc"), std::vector<u32>({TEXT_DIM}));
}

TEST_F(UiCtlEdit, APasswordWarnsOfCapsLockInATip) {
    m_input->keyToggled[OS_KEY_CAPS_LOCK] = true;
    const FrameId id = MakeGame(CTL_EDIT_STYLE_PASSWORD);
    FrameSetFocus(id);
    const FrameId warning = FrameGetChild(id, CTL_EDIT_CHILD_CAPS_WARNING);
    ASSERT_NE(warning, 0u);
    EXPECT_TRUE(FrameHasClass(warning, &UiCtlTipProc));
}

TEST_F(UiCtlEdit, TheIndicatorShowsTheLanguageOrTheConversionMode) {
    struct Case {
        bool focused;
        u32 lang, mode;
        i32 image;
    };
    const Case cases[] = {
        {false, IME_LANG_CHS, 1, -1},
        {true, IME_LANG_NONE, 1, -1},
        {true, UI_IME_LANG_NO_INDICATOR, 1, -1},
        {true, IME_LANG_CHT, 0, 0},
        {true, IME_LANG_KOR, 1, IME_LANG_KOR},
        {true, IME_LANG_CHT, 1, IME_LANG_CHT},
        {true, IME_LANG_CHT, 0x30000, 7},
        {true, IME_LANG_CHS, 0x30000, 18},
        {true, IME_LANG_CHS, 0x80000, 23},
        // From the system's input method: past the pictures, or a mode of a
        // language with none, draws nothing.
        {true, IME_LANG_CHS, 0x90000, -1},
        {true, IME_LANG_KOR, 0x20000, -1},
        {true, IME_LANG_CHT, 0xFFFF0000, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UiCtlEditImeIndicatorImage(c.focused, c.lang, c.mode), c.image)
            << c.focused << " " << c.lang << " " << c.mode;

    // From the input method's status record through the event layer.
    const FrameId id = MakeGame(CTL_EDIT_STYLE_ENABLE_IME);
    FrameSetFocus(id);
    for (u32 lang : {(u32)IME_LANG_CHS, UI_IME_LANG_NO_INDICATOR}) {
        EventSetImeLanguage(lang);
        const u32 status[3] = {0, 1, 0x30000};
        EventTestDispatch(EVENT_IME_STATUS, sizeof(status), status);
        Drawn(id);
        EXPECT_EQ(LayerArt(id, CTL_EDIT_LAYER_IME_INDICATOR),
                  lang == IME_LANG_CHS ? ArtFiles({UI_CTL_ART_IME_MODES}) : ArtFiles({}))
            << lang;
    }
}

// The candidates record of the event layer: 8 header words, then the strings.
std::vector<u8> CandidatesRecord(const std::u16string& strings, u32 count) {
    const u32 header[8] = {1, count, 1, 0, 0, 10, count, (u32)(strings.size() * 2)};
    std::vector<u8> bytes(sizeof(header) + strings.size() * 2);
    std::memcpy(bytes.data(), header, sizeof(header));
    std::memcpy(bytes.data() + sizeof(header), strings.data(), strings.size() * 2);
    return bytes;
}

TEST_F(UiCtlEdit, TheCandidateListIsAGamePanelWithTheGamesRowsAndButtons) {
    // Laid out by the frame system, which places the window by the caret.
    FrameFromId(m_parent)->state.Change(FRAME_STATE_LAID_OUT, 0, 0);
    const FrameId id = FrameCreate(m_parent, CTL_EDIT_STYLE_ENABLE_IME, 2, &UiCtlEditProc, nullptr, nullptr);
    FramePlace(id, {100, 300}, {200, 20});
    Step(16);
    FrameSetFocus(id);
    const std::u16string strings(u"ka\0kan\0kanji\0", 13);
    const std::vector<u8> record = CandidatesRecord(strings, 3);
    EventTestDispatch(EVENT_IME_CANDIDATES_OPENED, (u32)record.size(), record.data());
    const FrameId cand = FrameGetChild(id, CTL_EDIT_CHILD_CANDIDATES);
    ASSERT_NE(cand, 0u);
    EXPECT_TRUE(FrameHasClass(cand, &UiCtlImeCandProc));
    EXPECT_TRUE(FrameHasClass(cand, &UiCtlPanelProc));
    const FrameId row = FrameGetChild(cand, CTL_IMECAND_CHILD_ROW_FIRST);
    ASSERT_NE(row, 0u);
    EXPECT_TRUE(FrameHasClass(row, &UiCtlImeEntryProc));
    // A panel draws the window; the engine's own background stays away.
    const FrameId alone = MakeControl(&UiCtlImeCandProc, 0, nullptr, {400, 300, 500, 400});
    EXPECT_EQ(LayerArt(alone, 0), ArtFiles({UI_CTL_ART_PANEL_LIGHT}));
    const FrameId reading = MakeControl(&UiCtlImeReadingProc, 0, nullptr, {400, 200, 500, 240});
    EXPECT_EQ(LayerArt(reading, 0), ArtFiles({UI_CTL_ART_PANEL_LIGHT}));
    // The look the window reads.
    CtlImeCandLook look = {};
    FrameSendMessage(cand, CTL_IMECAND_MSG_GET_LOOK, nullptr, &look);
    EXPECT_EQ(look.nextProc, &UiCtlImeNextProc);
    EXPECT_EQ(look.prevProc, &UiCtlImePrevProc);
    EXPECT_EQ(look.pageTextProc, &UiCtlImeTextProc);
    EXPECT_EQ(look.minWidthColumn, 60);
    // The page buttons: flat until pushed, their labels set.
    const FrameId next = MakeControl(&UiCtlImeNextProc, 0, nullptr, {400, 400, 440, 430});
    uictltest::ExpectRect(FrameGetInsets(next), {4, 4, 4, 4});
    EXPECT_TRUE(LayerArt(next, 0).empty());
    EventTestDispatch(EVENT_IME_CANDIDATES_CLOSED, 0, nullptr);
    EXPECT_EQ(FrameGetChild(id, CTL_EDIT_CHILD_CANDIDATES), 0u);
}

class UiCtlAutoComplete : public ctltest::CtlEditTest {
protected:
    FrameId List() const { return FrameGetChild(m_ac, CTL_EDITAUTO_CHILD_LIST); }
    void Make(float y) {
        FrameFromId(m_parent)->state.Change(FRAME_STATE_LAID_OUT, 0, 0);
        m_ac = FrameCreate(m_parent, 0, 2, &UiCtlEditAutoCompleteProc, nullptr, nullptr);
        const std::u16string strings(u"\x100" u"alpha\0\x100" u"alps\0\x100" u"beta\0", 18);
        CtlEditAutoCompleteSetCandidates(m_ac, strings.c_str(), (u32)strings.size());
        FramePlace(m_ac, {100, y}, {200, 20});
        FrameSetFocus(m_ac);
    }
    FrameId m_ac = 0;
};

TEST_F(UiCtlAutoComplete, TypingCompletesAndTheListOpensUpwardNearTheBottom) {
    for (float y : {400.0f, 10.0f}) {
        SCOPED_TRACE(y);
        Make(y);
        Type(u"a");
        FakeTextDeliverAll();
        Type(u"l");
        EXPECT_EQ(Text(m_ac), u"alpha");  // "pha" selected
        ASSERT_NE(List(), 0u);
        Step(16);
        Step(16);
        const bool upward = y < 50;
        const FrameRect list = FrameGetFrameRect(List());
        EXPECT_EQ(list.bottom >= y + 20, upward);
        // One unit in from each side of the edit.
        EXPECT_EQ(list.left, 101);
        EXPECT_EQ(list.right, 299);
        uictltest::ExpectRect(FrameGetInsets(List()), upward ? FrameRect{4, 2, 4, 4} : FrameRect{4, 4, 4, 2});
        ASSERT_GT(FrameFromId(List())->content.layers.Count(), 0u);
        const auto& layer = FrameFromId(List())->content.layers[0];
        ASSERT_EQ(layer.Count(), 1u);
        EXPECT_EQ(LayerArt(List(), 0), ArtFiles({UI_CTL_ART_SUGGESTIONS}));
        // Upside down when it opened upward: the art's top row at the bottom.
        const std::vector<float>& v = FakeGrGeosetOf(FakeGrModelOf(layer[0])->geoset)->vertices;
        size_t lowest = 0;
        for (size_t i = 0; i + 4 < v.size(); i += 5)
            if (v[i + 1] < v[lowest + 1])
                lowest = i;
        EXPECT_EQ(v[lowest + 4] > 0.5f, !upward);
        // Down steps to the next candidate, whose item is the game's.
        Press(OS_KEY_DOWN);
        EXPECT_EQ(Text(m_ac), u"alpha");
        Press(OS_KEY_DOWN);
        EXPECT_EQ(Text(m_ac), u"alps");
        u32 code = 0;
        ASSERT_TRUE(CtlFrameListGetSelection(List(), &code));
        const FrameId item = CtlFrameListGetItemFrameId(List(), code);
        EXPECT_TRUE(FrameHasClass(item, &UiCtlSuggestionItemProc));
        Step(16);
        EXPECT_EQ(LayerArt(item, CTL_LAYER_IMAGE), ArtFiles({UI_ART_HIGHLIGHT_SELECTED}));
        FrameDestroy(m_ac);
        Step(16);
    }
}

TEST_F(UiCtlEdit, ALabelEditLinesItsLabelUpAndPassesTheEditsNotificationsOn) {
    FrameFromId(m_parent)->state.Change(FRAME_STATE_LAID_OUT, 0, 0);
    const UiCtlLabelEditCreate create = {CTL_EDIT_STYLE_ALPHA, u"\x108\x101Name"};
    const FrameId id = FrameCreate(m_parent, 0, 3, &UiCtlLabelEditProc, (void*)&create, nullptr);
    FramePlace(id, {100, 300}, {300, 30});
    FakeTextDeliverAll();
    Step(16);
    const FrameId edit = FrameGetChild(id, UI_LABELEDIT_CHILD_EDIT);
    const FrameId label = FrameGetChild(id, UI_LABELEDIT_CHILD_LABEL);
    ASSERT_NE(edit, 0u);
    ASSERT_NE(label, 0u);
    EXPECT_TRUE(FrameTestStyles(edit, CTL_EDIT_STYLE_ALPHA));
    FramePoint size = {};
    UiCtlLabelEditGetLabelSize(&size, id);
    EXPECT_GT(size.x, 0);
    // Label at the left, vertically centred on the edit; the edit after a gap
    // of half a line fills the rest.
    const FrameRect l = FrameGetFrameRect(label), e = FrameGetFrameRect(edit);
    EXPECT_EQ(l.left, 100);
    EXPECT_EQ(e.left, l.right + FrameGetFontHeight(id) / 2);
    EXPECT_EQ(e.right, 400);
    EXPECT_EQ(l.top + l.bottom, e.top + e.bottom);
    // Edit messages go to the edit; its notifications come from the label edit.
    Take();
    FrameSetFocus(edit);
    Type(u"Ab1");
    EXPECT_EQ(Text(edit), u"Ab");
    const u32 length = 0;
    FrameSendMessage(id, CTL_EDIT_MSG_GET_TEXT_LENGTH, nullptr, (void*)&length);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(Take(), Log({"notify 8 0", "notify 7 0", "notify 7 0"}));
}

}  // namespace
