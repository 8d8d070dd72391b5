// The card selector: the screen's names turned into the card scene's
// indices and back, the slots that stay when a character goes, the pictures
// of the cards in view, the area art behind a character and the strip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Gr/GrScene.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeGrDdi.h"
#include "Fakes/FakeModel.h"
#include "Fakes/FakeOsInput.h"
#include "Fakes/FakeUiPregame.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Ui/Char/UiChar.h"
#include "TestContext.h"
#include "Tests/Engine/Event/EvtTestDrive.h"
#include "Tests/Ov/Ui/UiFrameDeliver.h"
#include "UiChSelectorLocal.h"

namespace {

// Create writes this bit into the capability metric of each device mode, or 0 there when a test
// wants a device without render targets.
constexpr u32 CAPS_RENDER_TARGETS = 0x100000;

// Holds its own copy of a choice, because the notification's name pointer need not outlive the
// message. A null name is stored as "-", which keeps an empty slot apart from a character whose
// name is an empty string.
struct Chosen {
    std::u16string name;  // "-" for none
    u32 activate;
    i32 slot;
    bool operator==(const Chosen&) const = default;
};

// The list is static because ScreenProc is a plain function with no access to the fixture. It
// therefore lives across tests, and SetUp has to empty it.
std::vector<Chosen>& ChosenNotes() {
    static std::vector<Chosen> s_notes;
    return s_notes;
}

// Each child notification is answered with 1, but only a choice with data attached is recorded. A
// test can thus read an empty list as proof that the selector passed no choice up.
int ScreenProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto* notify = (const FrameMsgNotify*)msg;
        if (notify->code == UI_CH_SELECTOR_NOTIFY_CHOSEN && notify->notifyData) {
            const auto* chosen = (const UiChSelectorChosen*)notify->notifyData;
            ChosenNotes().push_back({chosen->name ? chosen->name : u"-", chosen->activate, chosen->slot});
        }
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

// Builds a character as the network would hand it over: the map goes into a summary, which is
// encoded to bytes and copied into the fixed array. summaryBytes must be the encoded length, since
// readers decode exactly that many bytes. The rest of the record stays zero.
CharacterInfo Info(const char16_t* name, u32 map = 0) {
    CharacterInfo info{};
    StrCopy(info.characterName, name, NET_CHARACTER_NAME_CHARS);
    UiChSummary summary;
    summary.map = map;
    std::vector<u8> bytes;
    summary.Encode(&bytes);
    info.summaryBytes = (u32)bytes.size();
    std::copy(bytes.begin(), bytes.end(), info.summary);
    return info;
}

class UiChSelectorTest : public ::testing::Test {
protected:
    // The order matters. The fakes are reset before anything can call them, the context runs
    // before the device is created, and the frame system needs that device. The size event comes
    // before the screen, so the parent-filling frames have 1280 by 720 to fill.
    void SetUp() override {
        FakeGrDdiReset();
        FakeOsInputInstall();
        FakeUiPregameGet() = {};
        FakeConstMaps().clear();
        FakeCalls().clear();
        ChosenNotes().clear();
        m_prop.Start(PROP_FLAG_INTERACTIVE | TEST_CLOCK_NOW);
        ASSERT_TRUE(EventTestHasContext());
        m_device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
        ASSERT_NE(m_device, nullptr);
        FrameSystemInit(m_device);
        const u32 size[2] = {1280, 720};
        EventTestDispatch(EVENT_SIZE, sizeof(size), size);
        m_screen = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 1, ScreenProc, nullptr, u"Screen");
    }
    // Undoes SetUp from the top down: the frames go while the device still exists, then the device
    // references, then the context. The last reset also drops any failure a test forced on the
    // device, so it can't leak into the next test.
    void TearDown() override {
        FrameSystemShutdown();
        EventTestReleaseGrDevice();
        HandleClose(m_device);
        m_prop.Stop();
        FakeOsInputRemove();
        FakeGrDdiReset();
    }
    // Makes the selector on a device with or without render targets. This is left to each test,
    // not SetUp, because the capability must be in place before the selector exists. The log is
    // emptied last, so expectations start after the calls made during creation.
    void Create(bool renderTargets) {
        for (u32 mode = 0; mode < GR_MODES; ++mode)
            GrDeviceSetModeMetric(m_device, mode, GR_METRIC_CAPS, renderTargets ? CAPS_RENDER_TARGETS : 0);
        // The device reads its metrics in a mode.
        GrDeviceSetMode(m_device, GR_MODE_WINDOWED);
        m_selector = FrameCreate(m_screen, FRAME_STYLE_FILL_PARENT, 21, UiChSelectorProc, nullptr, u"Selector");
        // Prepare hands its message over through UiFrameDeliver, which is why the selector is
        // subclassed with the matching procedure here.
        FrameSubclass(m_selector, UiFrameDeliverProc, 0);
        FakeCalls().clear();
    }
    FrameId Scene() const { return FrameGetChild(m_selector, 0); }
    // Null info asks for an empty slot and brings no model. Otherwise the model is created with
    // one reference, which is released once the message returns, so the selector must hold a
    // reference of its own to draw the model later.
    void Add(const CharacterInfo* info) {
        UiChModel* model = info ? new UiChModel : nullptr;
        const UiChSelectorAdd add{info, model};
        FrameSendMessage(m_selector, UI_CH_SELECTOR_MSG_ADD, &add, nullptr);
        if (model)
            model->Release();
    }
    void Send(u32 msgId, const void* msg = nullptr, void* out = nullptr) const {
        FrameSendMessage(m_selector, msgId, msg, out);
    }
    // The card scene's choice as it reports it.
    void SceneChooses(u32 index, u32 activate) const {
        // The index travels twice, as the notification's parameter and inside the note, while the
        // note's first field carries the activate flag.
        UiCardSelectNote note{activate, index};
        FrameNotifyParent(Scene(), CARDSEL_NOTIFY_CHOSEN, index, &note);
    }
    void Prepare() const {
        const FrameMsgPrepare prepare{0.016f};
        UiFrameDeliver(m_selector, FRAME_MSG_PREPARE, &prepare, nullptr);
    }
    // Swapping leaves the shared log empty, so each expectation covers only the calls made since
    // the previous Take. Tests also call it just to discard the calls of their preparation.
    static std::vector<std::string> Take() {
        std::vector<std::string> calls;
        calls.swap(FakeCalls());
        return calls;
    }

    TestContext m_prop;
    HGrDevice m_device = nullptr;
    FrameId m_screen = 0;
    FrameId m_selector = 0;
};

TEST_F(UiChSelectorTest, TheCardSceneIsMadeWithEightCardsInView) {
    FakeCalls().clear();
    Create(false);
    ASSERT_TRUE(Scene());
    // Hiding must log nothing and showing must log one reveal, since the whole log is compared
    // with a single entry.
    FrameShow(m_selector, false);
    FrameShow(m_selector, true);
    EXPECT_EQ(Take(), std::vector<std::string>{"pregame cardsel reveal"});
}

TEST_F(UiChSelectorTest, NamesBecomeIndicesAndTheFirstMatchWins) {
    Create(false);
    const CharacterInfo ada = Info(u"Ada Vane"), bran = Info(u"Bran Holt"), twin = Info(u"Ada Vane");
    // The slots become 0 Ada, 1 empty, 2 Bran and 3 the second Ada. The empty one counts, so Bran
    // is found at 2 and not at 1, and Ada resolves to 0 and never to 3.
    Add(&ada);
    Add(nullptr);
    Add(&bran);
    Add(&twin);
    EXPECT_EQ(Take(), (std::vector<std::string>{"pregame cardsel add 1", "pregame cardsel add 1",
                                                "pregame cardsel add 1", "pregame cardsel add 1"}));
    Send(UI_CH_SELECTOR_MSG_SELECT, u"Bran Holt");
    Send(UI_CH_SELECTOR_MSG_SELECT, u"Ada Vane");
    // Exact, case-sensitive names; no match sends nothing.
    Send(UI_CH_SELECTOR_MSG_SELECT, u"ada vane");
    Send(UI_CH_SELECTOR_MSG_SELECT, u"Nobody");
    // A null name is different from an unknown one: it clears the selection by sending -1, whereas
    // the two misses before it send nothing. That is why five messages give three calls.
    Send(UI_CH_SELECTOR_MSG_SELECT, nullptr);
    EXPECT_EQ(Take(), (std::vector<std::string>{"pregame cardsel select 2", "pregame cardsel select 0",
                                                "pregame cardsel select -1"}));
    FakeUiPregameGet().cardSelected = 3;
    // The start value is neither a slot nor the -1 for no selection, so a message left unanswered
    // would show up in the comparison.
    i32 selected = -7;
    Send(UI_CH_SELECTOR_MSG_GET_SELECTED, nullptr, &selected);
    EXPECT_EQ(selected, 3);
}

TEST_F(UiChSelectorTest, ARemovedCharacterLeavesAnEmptySlotWithTheBlankFace) {
    Create(false);
    const CharacterInfo ada = Info(u"Ada Vane"), bran = Info(u"Bran Holt");
    Add(&ada);
    Add(&bran);
    Add(&ada);
    // No picture has been drawn yet, so the face that card 0 got when it was added is the blank
    // one. It is then overwritten with null, so that only a real write by the removal can bring it
    // back.
    const HGrMaterial blank = FakeUiPregameGet().cardFaces[0];
    FakeUiPregameGet().cardFaces[0] = nullptr;
    Take();
    Send(UI_CH_SELECTOR_MSG_REMOVE, u"Ada Vane");
    Send(UI_CH_SELECTOR_MSG_REMOVE, u"Nobody");
    EXPECT_EQ(Take(), std::vector<std::string>{"pregame cardsel face 0"});
    // The slot count stays at three. If the card were taken out, the indices after it would shift
    // and no longer match the scene's.
    EXPECT_EQ(FakeUiPregameGet().cardFaces.size(), 3u);
    EXPECT_EQ(FakeUiPregameGet().cardFaces[0], blank);
    // The slot is empty now: its choice carries no name, and the second
    // card of that name is the one found.
    SceneChooses(0, 1);
    Send(UI_CH_SELECTOR_MSG_SELECT, u"Ada Vane");
    EXPECT_EQ(Take(), std::vector<std::string>{"pregame cardsel select 2"});
    SceneChooses(1, 0);
    // Bran still answers to index 1 after the removal. The select message in between adds no
    // entry, because only choices coming from the scene are passed up.
    EXPECT_EQ(ChosenNotes(), (std::vector<Chosen>{{u"-", 1, 0}, {u"Bran Holt", 0, 1}}));
}

TEST_F(UiChSelectorTest, ARenameCopiesAtMostTheNameBuffer) {
    Create(false);
    const CharacterInfo ada = Info(u"Ada Vane");
    Add(&ada);
    Add(&ada);
    UiChRename rename{};
    StrCopy(rename.oldName, u"Ada Vane", PREGAME_NAME_CHARS);
    // A new name that fills the buffer without a terminator.
    for (u32 i = 0; i < PREGAME_NAME_CHARS; ++i)
        rename.newName[i] = (wchar)(u'a' + i);
    // The new name has no terminator, so the copy has to stop by itself. It keeps 19 letters, a to
    // s, and leaves room for the terminator.
    Send(UI_CH_SELECTOR_MSG_RENAME, &rename);
    // Stored names can't be read directly, so both slots are chosen and the names are taken from
    // the notifications. Only the first of the two equal names may have changed.
    SceneChooses(0, 0);
    SceneChooses(1, 0);
    ASSERT_EQ(ChosenNotes().size(), 2u);
    EXPECT_EQ(ChosenNotes()[0].name, u"abcdefghijklmnopqrs");
    EXPECT_EQ(ChosenNotes()[1].name, u"Ada Vane");
    // No match: nothing changes.
    StrCopy(rename.oldName, u"Nobody", PREGAME_NAME_CHARS);
    Send(UI_CH_SELECTOR_MSG_RENAME, &rename);
    SceneChooses(1, 1);
    EXPECT_EQ(ChosenNotes().back(), (Chosen{u"Ada Vane", 1, 1}));
}

TEST_F(UiChSelectorTest, ClearEmptiesTheSlotsAndOnlyChoicesArePassedOn) {
    Create(false);
    const CharacterInfo ada = Info(u"Ada Vane");
    Add(&ada);
    Take();
    Send(UI_CH_SELECTOR_MSG_CLEAR);
    EXPECT_EQ(Take(), std::vector<std::string>{"pregame cardsel clear"});
    Send(UI_CH_SELECTOR_MSG_SELECT, u"Ada Vane");
    EXPECT_TRUE(Take().empty());
    // An empty slot gives the scene index 0 again, so the notifications below refer to a slot that
    // exists.
    Add(nullptr);
    // The value 1 would read as an activation if a hot note were mistaken for a choice.
    UiCardSelectNote hot{1, 0};
    FrameNotifyParent(Scene(), CARDSEL_NOTIFY_HOT, 0, &hot);
    FrameNotifyParent(Scene(), CARDSEL_NOTIFY_DISABLED, 0, nullptr);
    EXPECT_TRUE(ChosenNotes().empty());
    SceneChooses(0, 1);
    EXPECT_EQ(ChosenNotes(), (std::vector<Chosen>{{u"-", 1, 0}}));
}

TEST_F(UiChSelectorTest, CardsInViewGetPicturesFromARingOfEight) {
    Create(true);
    const CharacterInfo ada = Info(u"Ada Vane");
    // Slot 1 stays empty and the other ten share one character record, each with a model of its
    // own. Bit 10 of the hidden mask then takes the last card out of view, which leaves nine cards
    // to draw.
    for (u32 i = 0; i < 11; ++i)
        Add(i == 1 ? nullptr : &ada);
    FakeUiPregameGet().hiddenCards = 1u << 10;
    const HGrMaterial blank = FakeUiPregameGet().cardFaces[0];
    Take();
    Prepare();
    // The empty slot and the card off the path keep their faces.
    std::vector<std::string> faces;
    for (u32 i : {0, 2, 3, 4, 5, 6, 7, 8, 9})
        faces.push_back("pregame cardsel face " + std::to_string(i));
    EXPECT_EQ(Take(), faces);
    const std::vector<HGrMaterial>& shown = FakeUiPregameGet().cardFaces;
    EXPECT_EQ(shown[1], blank);
    EXPECT_EQ(shown[10], blank);
    // Eight distinct pictures, then the ring comes round again.
    std::vector<HGrMaterial> used = {shown[0], shown[2], shown[3], shown[4], shown[5], shown[6], shown[7], shown[8]};
    for (size_t a = 0; a < used.size(); ++a) {
        EXPECT_NE(used[a], blank);
        for (size_t b = a + 1; b < used.size(); ++b)
            EXPECT_NE(used[a], used[b]) << a << " " << b;
    }
    // The cards drawn are 0 and 2 to 9, so card 9 is the ninth and takes the first picture again,
    // the one card 0 already shows. More than eight cards in view therefore share pictures.
    EXPECT_EQ(shown[9], shown[0]);
    // A hidden selector draws nothing.
    FrameShow(m_selector, false);
    Take();
    Prepare();
    EXPECT_TRUE(Take().empty());
}

// A model without its files draws the model system's placeholder: the
// picture holds the card's area alone until the model is loaded.
TEST_F(UiChSelectorTest, APictureShowsTheCharacterOnceItsModelIsLoaded) {
    Create(true);
    const CharacterInfo ada = Info(u"Ada Vane");
    // The test keeps its own reference until the end, because it goes on updating the model after
    // the selector has received it.
    UiChModel* model = new UiChModel;
    model->SetAppearance(1);
    const UiChSelectorAdd add{&ada, model};
    FrameSendMessage(m_selector, UI_CH_SELECTOR_MSG_ADD, &add, nullptr);
    // The fake model's cube stands where the picture's camera looks, with or
    // without the model's own camera point.
    const Vec3 target{0, 0, -60};
    FakeModelGet().linkPoints[39456] = {{target}, {}};
    // Counts the draw batches of one prepare step with the model's files present or absent. The
    // model is updated first so that it sees the new flag, and its graphics are then placed at the
    // target under a world transform that is pushed and popped around them.
    const auto draws = [&](u32 loaded) {
        FakeModelGet().loaded = loaded;
        model->Update(0.016f, nullptr);
        TGrowArray<HGrModel> cube;
        model->GetModels(&cube);
        const float offset[3] = {target.x, target.y, target.z};
        GrTransPush(GR_TRANS_WORLD);
        GrTransIdentity(GR_TRANS_WORLD);
        GrTransTranslate(GR_TRANS_WORLD, offset);
        for (HGrModel graphics : cube)
            GrModelSetTransform(graphics, 0);
        GrTransPop(GR_TRANS_WORLD, 1);
        // Drops what the device logged so far, so that only the drawing done by Prepare is
        // counted.
        FakeGrDdiTakeLog();
        Prepare();
        const std::string log = FakeGrDdiTakeLog();
        u32 count = 0;
        for (size_t at = log.find("BATCH_DRAW"); at != std::string::npos; at = log.find("BATCH_DRAW", at + 1))
            ++count;
        return count;
    };
    const u32 backdropOnly = draws(0);
    EXPECT_EQ(backdropOnly, 1u);
    // Only an increase over the single backdrop batch is required, so the number of batches a
    // loaded model needs may change freely.
    EXPECT_GT(draws(1), backdropOnly);
    // SetUp does not reset the model fake, so the loaded flag and the link points are put back by
    // hand for later tests.
    FakeModelGet().loaded = 1;
    FakeModelGet().linkPoints.clear();
    model->Release();
}

TEST_F(UiChSelectorTest, WithoutRenderTargetsTheCardsKeepTheBlankFace) {
    for (bool failing : {false, true}) {
        // Without the device's capability, or with targets it cannot make.
        if (failing)
            FakeGrDdiSetResult(DDI_CMD_SET_RENDER_TARGET, DDI_RESULT_OUT_OF_VIDEO_MEMORY);
        Create(failing);
        const CharacterInfo ada = Info(u"Ada Vane");
        Add(&ada);
        Take();
        Prepare();
        EXPECT_TRUE(Take().empty()) << failing;
        // The next round creates a selector with the same id under the same screen, so this one
        // has to go first.
        FrameDestroy(m_selector);
    }
}

TEST(UiChSelectorArt, TheAreaOfTheCharactersMapPicksTheArt) {
    FakeConstMaps().clear();
    MissionClientData near{}, far{}, unknown{};
    near.words[CONST_MISSION_WORD_REGION] = 3;
    far.words[CONST_MISSION_WORD_REGION] = 21;
    unknown.words[CONST_MISSION_WORD_REGION] = 27;
    FakeConstMaps()[10] = near;
    FakeConstMaps()[11] = far;
    FakeConstMaps()[12] = unknown;
    struct Case {
        u32 map;
        u32 art;
    };
    // Maps 10 to 12 reach their art through the region in the map table. Map 0 has no entry and
    // gets art of its own, while 880, also without an entry, falls back to 164404 just like the
    // unlisted region 27.
    for (const Case& c : {Case{10, 164418}, Case{11, 293931}, Case{12, 164404}, Case{0, 164400}, Case{880, 164404}}) {
        const CharacterInfo info = Info(u"Ada", c.map);
        EXPECT_EQ(UiChSelectorAreaArt(info.summaryBytes, info.summary), c.art) << c.map;
    }
    // A summary that does not decode.
    const u8 garbage[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(UiChSelectorAreaArt(sizeof(garbage), garbage), 164404u);
    EXPECT_EQ(UiChSelectorAreaArt(0, nullptr), 164404u);
}

TEST(UiChSelectorArt, ANarrowFrameHalvesTheStripsCaps) {
    struct Case {
        float width;
        float cap, uCap;
    };
    // A cap is 502 wide or half the frame, whichever is less. At 1280 half would be 640, so 502
    // holds; at 1004 the two caps just meet; at 800 each shrinks to 400.
    for (const Case& c : {Case{1280, 502, 0.98046875f}, Case{1004, 502, 0.98046875f}, Case{1000, 500, 500.0f / 502},
                          Case{800, 400, 400.0f / 502}}) {
        float v[UI_CH_SELECTOR_STRIP_VERTICES][5];
        UiChSelectorStripVertices(c.width, 700, v);
        EXPECT_FLOAT_EQ(v[2][0], c.cap) << c.width;
        EXPECT_FLOAT_EQ(v[4][0], c.width - c.cap) << c.width;
        EXPECT_FLOAT_EQ(v[2][3], c.uCap) << c.width;
        EXPECT_FLOAT_EQ(v[5][3], c.uCap) << c.width;
        // The last vertices lie on the right edge, where the texture coordinate has run back to 0
        // from the cap's inner value.
        EXPECT_FLOAT_EQ(v[6][0], c.width);
        EXPECT_FLOAT_EQ(v[6][3], 0);
        EXPECT_FLOAT_EQ(v[0][1], 700);
        // The strip hangs 256 down from the given height, so here it spans 444 to 700.
        EXPECT_FLOAT_EQ(v[1][1], 700 - 256);
    }
}

}  // namespace
