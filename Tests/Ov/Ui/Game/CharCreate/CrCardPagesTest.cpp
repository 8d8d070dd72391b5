// The creation's card pages, name page and mode options on the frame system
// with the pregame's card selection scene faked: which cards each page
// offers and how it greys them, the choices the pages hand to the context,
// the profession texts, the sex cards' pictures and live previews, the name
// page, and the mode options against the context's flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlFile.h"
#include "CrTestFixture.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameLayout.h"
#include "Engine/Text/Text.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeModel.h"
#include "Fakes/FakeUiPregame.h"
#include "Ov/Char/Char.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Download.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/Game/CharCreate/UiCharCreate.h"
#include "Ov/Ui/Pregame/UiPregame.h"
#include "Private/CrLocal.h"
#include "Tests/Ov/Ui/UiFrameDeliver.h"

namespace crcards {

// Codes of the extended notifications that reached a frame running HostProc. It outlives a single
// test, so SetUp clears it.
std::vector<u32> s_notified;

// Stands in for the game frame above a page or a whole creation. It answers each child
// notification itself with 1 and leaves other messages to FrameDefProc.
int HostProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto& notify = *(const FrameMsgNotify*)msg;
        // Codes below FRAME_NOTIFY_EX are answered too but not recorded, so s_notified shows only
        // what a child passed up on purpose as an extended code.
        if (notify.code >= FRAME_NOTIFY_EX)
            s_notified.push_back(notify.code);
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

// Gives the path a file id stands for, the form in which the fake scene logs loaded textures, so
// tests can list plain ids.
std::u16string ArtName(u32 fileId) {
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, name);
    return name;
}

// Keeps the order of the ids. Comparing the result with the fake's log therefore checks the load
// order too, not just which files were loaded.
std::vector<std::u16string> ArtNames(std::initializer_list<u32> fileIds) {
    std::vector<std::u16string> names;
    for (u32 id : fileIds)
        names.push_back(ArtName(id));
    return names;
}

// The lines the fake card selection scene wrote, without the prefix.
std::vector<std::string> CardCalls() {
    // The prefix "pregame cardsel " is 16 characters long, so "pregame cardsel add 1" becomes "add
    // 1". Lines from other fakes are dropped and the order is kept.
    std::vector<std::string> calls;
    for (const std::string& call : FakeCalls())
        if (call.rfind("pregame cardsel ", 0) == 0)
            calls.push_back(call.substr(16));
    return calls;
}

// Counts colour adjustments in the fake scene's texture log. The chapter test expects one for each
// greyed card, so the log must be reset before the page is built.
size_t Adjusted() {
    const auto& log = FakeGrScene().textures;
    return (size_t)std::count_if(log.begin(), log.end(),
                                 [](const std::string& line) { return line.rfind("AdjustColor", 0) == 0; });
}

// Gives each test reset fakes and two root frames, but no context: a test first sets the masks or
// feature bits it needs, then calls Context() and after it Page().
class CrCardPagesTest : public crtest::CrTest {
protected:
    // The fakes are global, so leftovers such as logged textures, card faces or link points would
    // leak from one test into the next without these resets.
    void SetUp() override {
        CrTest::SetUp();
        FakeGrSceneReset();
        FakeUiPregameGet() = {};
        FakeDownloadGet() = {};
        FakeModelGet() = {};
        s_notified.clear();
        host = FrameCreate(0, 0, 91, HostProc, nullptr, nullptr);
        // Pages are created with FRAME_STYLE_FILL_PARENT, so the host needs a real size for them
        // to fill.
        FramePlace(host, {0, 0}, {1024, 768});
        pregame = FrameCreate(0, 0, 92, FrameDefProc, nullptr, nullptr);
    }
    // The frames go before the context, because pages under the host were created with a raw
    // pointer to it. Some tests leave their page for this call to destroy.
    void TearDown() override {
        FrameDestroy(host);
        FrameDestroy(pregame);
        context.reset();
        CrTest::TearDown();
    }
    // Replaces the context, which deletes the previous one. A test that loops over cases must
    // destroy its old page first, or that page would be left with a dangling pointer.
    CrContext& Context(bool pvp) {
        context = std::make_unique<CrContext>(pregame);
        context->Start(pvp);
        return *context;
    }
    // Needs Context() to have run, since the page receives context.get(). The call log is cleared
    // first, so that CardCalls() afterwards holds only what building the page caused.
    FrameId Page(u32 child, FrameProc proc) {
        FakeCalls().clear();
        const FrameId page = FrameCreate(host, FRAME_STYLE_FILL_PARENT, child, proc, context.get(), nullptr);
        return page;
    }
    // The card selection scene tells its page of a choice.
    static void Choose(FrameId page, u32 index, bool activate) {
        // activate 1 means the card was confirmed, 0 that it was merely selected. The note lives
        // on the stack, so it can be read only during the notification, and tests check the
        // outcome straight after.
        UiCardSelectNote note{activate ? 1u : 0u, index};
        FrameNotifyParent(FrameGetChild(page, CR_CARDS_CHILD), CARDSEL_NOTIFY_CHOSEN, index, &note);
    }
    FrameId host = 0, pregame = 0;
    // Owned here, while pages only borrow it.
    std::unique_ptr<CrContext> context;
};

TEST_F(CrCardPagesTest, ChapterCardsFollowTheOpenChaptersAndSelectTheLastOpenOne) {
    // Bit n of a mask opens chapter n, and bit 0 belongs to no card. 0xA is bits 1 and 3, so cards
    // 0 and 2 are open, card 1 is grey and card 2, the last open one, is selected. The first row
    // fills the PvP mask to show that a PvE character ignores it.
    const struct {
        bool pvp;
        u32 pveMask, pvpMask;
        std::vector<std::string> adds;
        size_t greyed;
        u32 selected;
    } cases[] = {
        // All closed: three grey cards, and the first stands selected.
        {false, 0, 0x3F, {"add 0", "add 0", "add 0"}, 3, 0},
        {false, 0x2, 0, {"add 1", "add 0", "add 0"}, 2, 0},
        {false, 0x6, 0, {"add 1", "add 1", "add 0"}, 1, 1},
        {false, 0xA, 0, {"add 1", "add 0", "add 1"}, 1, 2},
        // A PvP character reads the PvP mask.
        {true, 0xE, 0x4, {"add 0", "add 1", "add 0"}, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pveMask << "/" << c.pvpMask << (c.pvp ? " PvP" : ""));
        // The masks must be in place before the context and page are made, and the scene log must
        // be empty, or the greyed cards of the previous case would be counted again.
        FakeMissionCliGet().pveChapterMask = c.pveMask;
        FakeMissionCliGet().pvpChapterMask = c.pvpMask;
        FakeGrSceneReset();
        Context(c.pvp);
        const FrameId page = Page(CR_CHILD_CHAPTER, CrChapterProc);
        std::vector<std::string> adds;
        for (const std::string& call : CardCalls())
            if (call.rfind("add", 0) == 0)
                adds.push_back(call);
        EXPECT_EQ(adds, c.adds);
        EXPECT_EQ(Adjusted(), c.greyed);
        EXPECT_EQ(FakeUiPregameGet().cardSelected, (i32)c.selected);
        // Cards count from 0 and chapters from 1, so selected card 2 means chapter 3. With all
        // chapters closed the context still gets chapter 1.
        EXPECT_EQ(context->GetChapter(), c.selected + 1);
        // All three pictures are loaded in card order in every case, so a closed chapter differs
        // by its greying and not by its file.
        EXPECT_EQ(FakeGrScene().fileTextures, ArtNames({164429, 164431, 205456}));
        FrameDestroy(page);
    }
}

TEST_F(CrCardPagesTest, AClosedChapterShowsItsAdvertisementUntilOk) {
    FakeMissionCliGet().pveChapterMask = 0x2;
    Context(false);
    const FrameId page = Page(CR_CHILD_CHAPTER, CrChapterProc);
    // The page has three cards, so index 7 must be ignored and must not open an advertisement.
    FrameNotifyParent(FrameGetChild(page, CR_CARDS_CHILD), CARDSEL_NOTIFY_DISABLED, 7, nullptr);
    EXPECT_FALSE(FrameGetChild(page, CR_CHAPTER_CHILD_AD)) << "no card 7";
    FrameNotifyParent(FrameGetChild(page, CR_CARDS_CHILD), CARDSEL_NOTIFY_DISABLED, 2, nullptr);
    const FrameId ad = FrameGetChild(page, CR_CHAPTER_CHILD_AD);
    ASSERT_TRUE(ad);
    // Child 2 of the advertisement is its OK button. Its activation is sent by hand, as the button
    // would do when clicked.
    const FrameId ok = FrameGetChild(ad, 2);
    ASSERT_TRUE(ok);
    FrameNotifyParent(ok, CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
    EXPECT_FALSE(FrameGetChild(page, CR_CHAPTER_CHILD_AD));
    EXPECT_EQ(context->GetChapter(), 1u) << "a closed card is not chosen";
}

TEST_F(CrCardPagesTest, ProfessionCardsAreThoseOfTheChapter) {
    // Each chapter offers professions 1 to 6 and then two of its own, in this order. The order
    // matters, because a card's index is translated into a profession by its place in the list.
    const struct {
        u32 chapter;
        std::vector<u32> professions;
    } cases[] = {
        {1, {1, 2, 3, 4, 5, 6}},
        {2, {1, 2, 3, 4, 5, 6, 7, 8}},
        {3, {1, 2, 3, 4, 5, 6, 9, 10}},
    };
    // Indexed by profession number. Entry 0 is only a filler, so that profession 1 finds its
    // picture at index 1.
    const u32 ART[11] = {0, 164455, 164451, 164447, 164449, 164445, 164443, 164441, 164453, 205464, 205462};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chapter);
        Context(false);
        context->SetChapter(c.chapter);
        // Reset after SetChapter and right before the page is built, so the texture log covers
        // this page alone.
        FakeGrSceneReset();
        const FrameId page = Page(CR_CHILD_PROFESSION, CrProfessionProc);
        // art is what this chapter should load, all is the ten profession pictures, and loaded is
        // the part of the log found in all. A picture of another chapter's profession would thus
        // still show up in loaded and fail the comparison.
        std::vector<std::u16string> art, all, loaded;
        for (u32 profession : c.professions)
            art.push_back(ArtName(ART[profession]));
        for (u32 profession = 1; profession <= 10; ++profession)
            all.push_back(ArtName(ART[profession]));
        // The tips' chrome loads its own art.
        for (const std::u16string& name : FakeGrScene().fileTextures)
            if (std::find(all.begin(), all.end(), name) != all.end())
                loaded.push_back(name);
        EXPECT_EQ(loaded, art);
        EXPECT_EQ(FakeUiPregameGet().cardSelected, 0);
        // Each card asks for its own profession; the request waits behind
        // the chapter's.
        for (u32 index = 0; index < c.professions.size(); ++index) {
            // Selecting without confirming is already enough to ask for the profession. Card 6
            // asks for 7 in chapter 2 but for 9 in chapter 3.
            Choose(page, index, false);
            EXPECT_EQ(context->GetPendingProfession(), c.professions[index]);
        }
        FrameDestroy(page);
    }
}

TEST_F(CrCardPagesTest, AChapterChangeRebuildsTheProfessionCards) {
    Context(false);
    context->SetChapter(1);
    const FrameId page = Page(CR_CHILD_PROFESSION, CrProfessionProc);
    // Drops the calls of the first build, so the counts below belong to the rebuild that
    // SetChapter(3) sets off.
    FakeCalls().clear();
    context->SetChapter(3);
    const auto calls = CardCalls();
    // Six shared professions and two of chapter 3 make eight cards, none of them grey. The
    // selection has to come last, after the cards exist.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "add 1"), 8);
    EXPECT_EQ(calls.back(), "select 0");
    FrameDestroy(page);
}

TEST_F(CrCardPagesTest, WithoutRenderTargetsTheSexCardsShowThePictures) {
    // Either obstacle alone must lead to the pictures: the first case lacks the capability
    // although a flush would succeed, the second has it but the flush fails.
    const struct {
        const char* name;
        u32 caps;
        int flush;
    } cases[] = {
        {"no render to texture", 0, 1},
        {"a target that cannot be bound", 0x100000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGrDeviceReset();
        FakeGrSceneReset();
        // Set before the page is created, since its card faces are checked right after creation.
        // The resets above keep one case's device settings out of the next.
        FakeGrDevice().metrics[0][GR_METRIC_CAPS] = c.caps;
        FakeGrDevice().flushResult = c.flush;
        Context(false);
        context->SetSex(1);
        const FrameId page = Page(CR_CHILD_SEX, CrSexProc);
        FrameSubclass(page, UiFrameDeliverProc, 0);
        ASSERT_EQ(FakeUiPregameGet().cardFaces.size(), 2u);
        // cardFaces is indexed by sex, and each face has exactly one texture, whose file name
        // tells which picture the card shows.
        for (u32 sex = 0; sex < 2; ++sex) {
            const FakeGrMaterial* face = FakeGrMaterialOf(FakeUiPregameGet().cardFaces[sex]);
            ASSERT_EQ(face->textures.size(), 1u);
            EXPECT_EQ(FakeGrTextureOf(face->textures[0])->wideFile, ArtName(sex ? 164465 : 164467));
        }
        // The sex was set to 1 before the page was built, so the page has to take its selection
        // from the context and not start at card 0.
        EXPECT_EQ(FakeUiPregameGet().cardSelected, 1);
        const auto calls = CardCalls();
        EXPECT_NE(std::find(calls.begin(), calls.end(), "select 1"), calls.end());
        // Without targets nothing is drawn into textures.
        FakeGrDevice().calls.clear();
        const FrameMsgPrepare prepare{0.02f};
        UiFrameDeliver(page, FRAME_MSG_PREPARE, &prepare, nullptr);
        EXPECT_EQ(std::count(FakeGrDevice().calls.begin(), FakeGrDevice().calls.end(), "SetRenderTarget texture depth"),
                  0);
        FrameDestroy(page);
    }
}

TEST_F(CrCardPagesTest, ALoadedPreviewReplacesItsPicture) {
    FakeGrDevice().metrics[0][GR_METRIC_CAPS] = 0x100000;
    Context(false);
    const FrameId page = Page(CR_CHILD_SEX, CrSexProc);
    FrameSubclass(page, UiFrameDeliverProc, 0);
    const FrameMsgPrepare prepare{0.02f};
    // A model without its camera point has nothing to show yet.
    UiFrameDeliver(page, FRAME_MSG_PREPARE, &prepare, nullptr);
    // Neither card may get a new face yet, so the pictures stay until there is something to draw.
    auto calls = CardCalls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& s) { return s.rfind("face", 0) == 0; }),
              0);
    // Supplies the camera point only now, between the two prepare messages. The second message is
    // then the first that can draw the models.
    FakeModelGet().linkPoints[36543] = {{Vec3{0, 0, -60}}, {}};
    FakeGrDevice().calls.clear();
    UiFrameDeliver(page, FRAME_MSG_PREPARE, &prepare, nullptr);
    calls = CardCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "face 0"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "face 1"), calls.end());
    // One bind for each sex card, since each preview is drawn into a target of its own.
    EXPECT_EQ(std::count(FakeGrDevice().calls.begin(), FakeGrDevice().calls.end(), "SetRenderTarget texture depth"),
              2);
    for (u32 sex = 0; sex < 2; ++sex) {
        const FakeGrMaterial* face = FakeGrMaterialOf(FakeUiPregameGet().cardFaces[sex]);
        // A picture's texture carries its file name and a render target has none, so an empty name
        // proves the swap.
        EXPECT_TRUE(FakeGrTextureOf(face->textures[0])->wideFile.empty()) << "the render target";
    }
    FrameDestroy(page);
}

TEST_F(CrCardPagesTest, AConfirmedCardTakesTheCreationToTheNextStep) {
    FakeMissionCliGet().pveChapterMask = 0xE;
    // This test needs the whole creation, not one page. HostProc sits above it, so any extended
    // code the creation lets through would land in s_notified.
    const FrameId game = FrameCreate(0, 0, 93, HostProc, nullptr, nullptr);
    UiCharCreateParam param{0, pregame};
    const FrameId create = FrameCreate(game, 128, 3, UiCharCreateProc, &param, nullptr);
    // Here the creation makes its own context. The test borrows it from the doll child's user data
    // and must not use it once the game frame is destroyed.
    auto* ctx = (CrContext*)FrameGetUserData(FrameGetChild(create, CR_CHILD_DOLL));
    ASSERT_NE(ctx, nullptr);
    // Mask 0xE opens chapters 1 to 3, and the last open one is selected at the start.
    EXPECT_EQ(ctx->GetChapter(), 3u);
    // The steps run in order on one creation, each from the state the last one left. A plain
    // selection keeps the state, while a confirmed card moves it on by one step.
    const struct {
        u32 child;
        u32 index;
        bool activate;
        u32 state;
    } steps[] = {
        {CR_CHILD_CHAPTER, 1, false, CR_STATE_CHAPTER},
        {CR_CHILD_CHAPTER, 1, true, CR_STATE_PROFESSION},
        {CR_CHILD_PROFESSION, 7, true, CR_STATE_SEX},
        {CR_CHILD_SEX, 0, false, CR_STATE_SEX},
        {CR_CHILD_SEX, 1, true, CR_STATE_APPEARANCE},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.child << " " << step.index);
        Choose(FrameGetChild(create, step.child), step.index, step.activate);
        EXPECT_EQ(ctx->GetState(), step.state);
    }
    EXPECT_EQ(ctx->GetChapter(), 2u);
    EXPECT_EQ(ctx->GetPendingProfession(), 8u) << "the last card of chapter 2";
    EXPECT_EQ(ctx->GetSex(), 1u);
    EXPECT_TRUE(s_notified.empty()) << "the creation keeps the page's code 7 to itself";
    FrameDestroy(game);
}

TEST_F(CrCardPagesTest, TheNamePageHandsItsNameAndItsValidityOn) {
    Context(false);
    const FrameId page = Page(CR_CHILD_NAME, CrNameProc);
    const FrameId edit = FrameGetChild(FrameGetChild(page, 1), UI_NAME_CHILD_EDIT);
    ASSERT_TRUE(edit);
    EXPECT_TRUE(FrameHasFocus(edit));
    // The text is set by code, so the change notification is sent by hand to make the page judge
    // the name as it would after typing.
    const auto type = [&](const wchar* text) {
        CtlEditSetText(edit, text);
        FrameNotifyParent(edit, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
    };
    type(u"Testa Name");
    EXPECT_TRUE(context->CanCreate());
    // Room for 20 characters, while "Testa Name" needs 10 and its terminator.
    wchar name[20] = {};
    FrameSendMessage(page, CR_NAME_MSG_GET, nullptr, name);
    EXPECT_EQ(std::u16string(name), u"Testa Name");
    // A single letter is no valid name, so the page has to take back the validity it reported
    // before.
    type(u"x");
    EXPECT_FALSE(context->CanCreate());
    FrameSendMessage(page, CR_NAME_MSG_CREATED, nullptr, nullptr);
    EXPECT_FALSE(FrameHasFocus(edit));
    FrameDestroy(page);
}

TEST_F(CrCardPagesTest, ModeOptionsDependOnKindChapterAndAccount) {
    // Option 0 is there for every PvE character, option 1 needs the account's self-found feature,
    // and option 2 exists in chapter 1 only.
    const struct {
        bool pvp;
        u32 chapter;
        bool selfFound;
        std::vector<u32> options;
    } cases[] = {
        // A PvP character's name page has no mode options.
        {true, 1, true, {}},
        {false, 1, false, {0, 2}},
        {false, 1, true, {0, 1, 2}},
        {false, 2, true, {0, 1}},
        {false, 3, false, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chapter << (c.pvp ? " PvP" : "") << (c.selfFound ? " self-found" : ""));
        FakeDownloadGet().featureMask = c.selfFound ? 1u << CLIENT_FEATURE_CHAR_SELF_FOUND_MODE : 0;
        Context(c.pvp);
        context->SetChapter(c.chapter);
        const FrameId page = Page(CR_CHILD_MODES, CrModesProc);
        std::vector<u32> options;
        // The option number is also the child id, so a missing child means the option is not
        // offered.
        for (u32 option = 0; option < 3; ++option)
            if (FrameGetChild(page, option))
                options.push_back(option);
        EXPECT_EQ(options, c.options);
        FrameDestroy(page);
    }
}

TEST_F(CrCardPagesTest, AModeOptionTogglesItsBitAndARebuiltOptionShowsTheContextsBit) {
    // The feature bit and chapter 1 together make all three options exist.
    FakeDownloadGet().featureMask = 1u << CLIENT_FEATURE_CHAR_SELF_FOUND_MODE;
    Context(false);
    context->SetChapter(1);
    const FrameId page = Page(CR_CHILD_MODES, CrModesProc);
    const auto checked = [&](u32 option) {
        // 99 is neither 0 nor 1, so a button that is missing or does not answer cannot pass for an
        // unchecked one. The child is looked up on each call because a rebuild replaces the
        // frames.
        u32 on = 99;
        FrameSendMessage(FrameGetChild(page, option), CTL_BTN_MSG_GET_CHECKED, nullptr, &on);
        return on;
    };
    const struct {
        u32 option, flag;
    } options[] = {{0, CR_FLAG_MODE_0}, {1, CR_FLAG_MODE_1}, {2, CR_FLAG_MODE_2}};
    for (const auto& o : options) {
        SCOPED_TRACE(o.option);
        const FrameId button = FrameGetChild(page, o.option);
        FrameSendMessage(button, CTL_BTN_MSG_PRESS, nullptr, nullptr);
        // Compares all mode bits, so a press that also touched another option's bit would fail.
        // The second press clears the bit again before the next option's turn.
        EXPECT_EQ(context->TestFlags(CR_FLAG_MODES), o.flag);
        EXPECT_EQ(FrameGetChild(page, o.option), button) << "its own change does not rebuild the page";
        FrameSendMessage(button, CTL_BTN_MSG_PRESS, nullptr, nullptr);
        EXPECT_EQ(context->TestFlags(CR_FLAG_MODES), 0u);
    }
    // Changes from elsewhere rebuild the options, each checked as the context holds it.
    context->SetFlags(CR_FLAG_MODE_1 | CR_FLAG_MODE_2);
    EXPECT_EQ(checked(0), 0u);
    EXPECT_EQ(checked(1), 1u);
    EXPECT_EQ(checked(2), 1u);
    // Another chapter drops option 2 and its bit.
    context->SetChapter(2);
    EXPECT_FALSE(FrameGetChild(page, 2));
    EXPECT_EQ(checked(1), 1u);
    EXPECT_EQ(context->TestFlags(CR_FLAG_MODES), (u32)CR_FLAG_MODE_1);
    FrameDestroy(page);
}

TEST_F(CrCardPagesTest, TheProfessionTextsFollowTheConfirmedProfession) {
    Context(false);
    context->SetChapter(2);
    const FrameId page = Page(CR_CHILD_PROFESSION, CrProfessionProc);
    // Reads a text child's coded string and drops a trailing terminator if there is one. The count
    // is tested first, so an empty array is never indexed.
    const auto coded = [&](u32 child) {
        TGrowArray<wchar> text;
        CtlTextGetCoded(FrameGetChild(page, child), &text);
        return std::u16string(text.Ptr(), text.Count() && !text[text.Count() - 1] ? text.Count() - 1 : text.Count());
    };
    // Builds the description the way the page should, with the profession's name put in as coded
    // text. The name is held in a local string so its pointer stays valid during TextFormat.
    const auto expected = [](TextId description, u32 profession) {
        const std::u16string name = TextFromId(ConstCharGetProfessionName(profession));
        return std::u16string(TextFormat(description, TEXT_PARAM_CODED1, name.c_str(), TEXT_PARAM_END));
    };
    EXPECT_EQ(coded(1), expected(425, 1));
    // A request is not a change: the texts wait for the server's answer.
    Choose(page, 6, false);
    EXPECT_EQ(coded(1), expected(425, 1));
    // The test plays the server's part here. Card 6 of chapter 2 is profession 7, and only this
    // confirmation switches the description from text 425 to 426.
    context->OnProfessionChanged(7);
    EXPECT_EQ(coded(1), expected(426, 7));
    EXPECT_EQ(coded(2), std::u16string(TextFromId(ConstCharGetProfessionName(7))));
    FrameDestroy(page);
}

}  // namespace crcards
