// The card selection scene: where the cards stand on the path, how far it
// scrolls, the key walk over disabled cards, picking a card with the mouse,
// and what the parent hears.
#include <cmath>

#include "Fakes/FakeCalls.h"
#include "UiCardSelectLocal.h"

#include "Tests/Ov/Ui/UiFrameDeliver.h"
#include "Tests/Ov/Ui/Pregame/UiPregameFixture.h"

namespace {

// Flattens a notification and its note into plain numbers, so nothing points into the message
// afterwards. Value and index read 0 when no note came with it, as a disabled card's report may
// do; its card is then found in param.
struct CardNote {
    u32 code;
    u32 param;
    u32 value;
    u32 index;
};

// Shared by all tests of the fixture. SetUp empties it, and Scene does so again once the cards are
// in place, so a test sees only what its own steps caused.
std::vector<CardNote>& CardNotes() {
    static std::vector<CardNote> s_notes;
    return s_notes;
}

// Records each child notification whatever its code, so that a test can also check that nothing at
// all was reported. Chosen does the filtering.
int CardParentProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto* notify = (const FrameMsgNotify*)msg;
        const auto* note = (const UiCardSelectNote*)notify->notifyData;
        CardNotes().push_back({notify->code, notify->notifyParam, note ? note->value : 0u, note ? note->index : 0u});
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

class UiCardSelectTest : public UiPregameTest {
protected:
    void SetUp() override {
        UiPregameTest::SetUp();
        CardNotes().clear();
        m_host = FrameCreate(m_parent, FRAME_STYLE_FILL_PARENT, 7, CardParentProc, nullptr, u"Host");
        const u32 argb = 0xFF808080;
        m_material = GrMaterialCreateColorDefault(&argb);
    }
    // The host goes first and takes the scene with it, so no card still uses the material when its
    // handle is closed. The base fixture, which owns the host's parent, is torn down last.
    void TearDown() override {
        FrameDestroy(m_host);
        HandleClose(m_material);
        UiPregameTest::TearDown();
    }
    // Builds a scene with the given number of cards, all sharing one material. Bit i of the mask
    // disables card i, so 0b0010 disables card 1; the count must stay below 33 for the shift to be
    // valid.
    FrameId Scene(u32 visible, u32 cards, u32 disabledMask = 0) {
        // The parameters live on this function's stack, so the scene has to copy what it needs
        // while it is being created.
        const UiCardSelectParams params{0.6f, 0.6f, -0.2f, 0, 1.0f, visible};
        m_scene = FrameCreate(m_host, FRAME_STYLE_FILL_PARENT, 2, UiCardSelectProc, (void*)&params, u"Cards");
        for (u32 i = 0; i < cards; ++i) {
            const UiCardSelectAdd add{(disabledMask >> i & 1) ? 0u : 1u, m_material, {0, 0, 1, 1}};
            FrameSendMessage(m_scene, CARDSEL_MSG_ADD, &add, nullptr);
        }
        FrameSubclass(m_scene, UiFrameDeliverProc, 0);
        FrameLayoutPass();
        CardNotes().clear();
        return m_scene;
    }
    // Messages from FRAME_MSG_EX upward are the scene's own and go to it directly. Lower ones
    // belong to the frame system and pass through UiFrameDeliver, for which Scene subclassed the
    // frame.
    int Send(u32 msgId, const void* msg = nullptr, void* out = nullptr) const {
        if (msgId >= FRAME_MSG_EX)
            return FrameSendMessage(m_scene, msgId, msg, out);
        return UiFrameDeliver(m_scene, msgId, msg, out);
    }
    // The index is carried in the message pointer itself, not behind it. Widening to 64 bits first
    // keeps the sign, so -1 arrives as -1.
    int SendIndex(u32 msgId, i32 index, void* out = nullptr) const {
        return Send(msgId, (const void*)(unsigned_ptr)(i64)index, out);
    }
    i32 Selected() const {
        // Starts at -2 so that an unanswered message can't be taken for -1, which means no
        // selection.
        i32 selected = -2;
        Send(CARDSEL_MSG_GET_SELECTED, nullptr, &selected);
        return selected;
    }
    bool Visible(u32 index) const {
        // The start value is neither answer, so a card counts as visible only when the scene
        // actually writes 1.
        u32 visible = 7;
        SendIndex(CARDSEL_MSG_IS_VISIBLE, (i32)index, &visible);
        return visible == 1;
    }
    void Key(u32 key) const {
        const FrameMsgKey msg{key, 0, 0};
        Send(FRAME_MSG_KEY_ACTION, &msg);
    }
    // The simulated time is seconds multiplied by times. Many short steps are used because
    // scrolling and fading advance on prepare messages, not on a real clock.
    void Prepare(float seconds, u32 times) const {
        const FrameMsgPrepare prepare{seconds};
        for (u32 i = 0; i < times; ++i)
            Send(FRAME_MSG_PREPARE, &prepare);
    }
    // The projected centre of the on-screen card nearest to x.
    FramePoint CardCentre(float x) const {
        // Borrows the gamepad navigation query to learn where a card stands. The reply starts
        // without a point, and the result runs from -1 to 1 across the window with 0 in the
        // middle.
        FrameMsgGamepadNavigate msg{{x, 0}};
        FrameGamepadNavigateReply reply{};
        reply.point = {FRAME_GAMEPAD_NO_POINT, FRAME_GAMEPAD_NO_POINT};
        Send(FRAME_MSG_GAMEPAD_NAVIGATE, &msg, &reply);
        return reply.point;
    }
    void Click(FramePoint at, u32 flags) const {
        FrameMouseEvent event{};
        event.button = 0;
        event.flags = flags;
        event.x = at.x;
        event.y = at.y;
        event.under = 1;
        Send(FRAME_MSG_MOUSE_DOWN, &event);
    }
    // The pointer at a point of the window (fractions, origin bottom left).
    static void MouseAt(float x, float y) {
        FrameMouseMove({x, y});
        FrameMouseUpdate();
    }
    std::vector<u32> Chosen() const {
        std::vector<u32> chosen;
        for (const CardNote& note : CardNotes())
            if (note.code == CARDSEL_NOTIFY_CHOSEN)
                chosen.push_back(note.index);
        return chosen;
    }

    FrameId m_host = 0;
    FrameId m_scene = 0;
    HGrMaterial m_material = nullptr;
};

TEST(UiCardSelectPath, CardsStandAroundTheMiddleAndScrollOnlyWhenTheyOverflow) {
    struct Case {
        u32 visible, count, index;
        float t, limit;
    };
    // Neighbouring cards stand 1/(visible - 1) apart around 0.5. With 8 in view, the last of 12 is
    // 5.5 steps of 1/7 past the middle, which gives 1.2857. The limit is in the same units: 0.5
    // there is 3.5 steps. Two cards of four can't scroll at all, but three of four may move by one
    // step.
    const Case cases[] = {
        {4, 2, 0, 0.3333f, 0},   {4, 2, 1, 0.6667f, 0}, {4, 1, 0, 0.5f, 0},
        {8, 8, 0, 0, 0.21428f},  {8, 8, 7, 1, 0.21428f}, {8, 12, 11, 1.2857f, 0.5f},
        {4, 3, 1, 0.5f, 0.33333f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(UiCardSelectPathPos(c.index, c.count, c.visible, 0), c.t, 1e-4f)
            << c.visible << " " << c.count << " " << c.index;
        EXPECT_NEAR(UiCardSelectScrollLimit(c.count, c.visible), c.limit, 1e-4f) << c.visible << " " << c.count;
    }
}

TEST(UiCardSelectCaption, AWordWiderThanTheCardShrinksTheCaptionInsteadOfBeingCut) {
    // Every character 10 wide: the fit is the width over the widest piece
    // that may not be cut.
    struct Case {
        const char16_t* caption;
        float width;
        float fit;
    };
    // "Spiritbinder" has 12 characters and measures 120, so a width of 60 gives 0.5. In "Greywater
    // Isles" the 9 characters of the first word decide: 45 over 90. The result never exceeds 1, so
    // a short caption is not enlarged, and a caption of blanks alone stays at 1 even when the
    // width is 0.
    const Case cases[] = {
        {u"Vanguard", 100, 1},                // fits whole
        {u"Vanguard", 80, 1},                 // exactly
        {u"Spiritbinder", 60, 0.5f},          // one long word
        {u"Greywater Isles", 100, 1},         // wraps between the words
        {u"Greywater Isles", 45, 0.5f},       // the longer word decides
        {u"  Mender  ", 30, 0.5f},            // blanks are not part of a word
        {u"Gate\nkeeper", 60, 1},            // a line break ends a word
        {u"\u6218\u58EB\u6CD5\u5E08", 10, 1},  // each ideograph may stand alone
        {u"Ab\u6218\u58EBcd", 10, 0.5f},    // Latin runs between them stay whole
        {u"", 10, 1},
        {u"   ", 0, 1},
        {u"Lancer", 0, 0},
    };
    const auto measure = [](const wchar*, u32 chars) { return 10.0f * (float)chars; };
    for (size_t i = 0; i < arrsize(cases); ++i) {
        const std::u16string caption = cases[i].caption;
        EXPECT_NEAR(UiCardCaptionFit(caption.c_str(), (u32)caption.size(), cases[i].width, measure), cases[i].fit,
                    1e-5f)
            << "case " << i;
    }
}

TEST_F(UiCardSelectTest, TwoCardsOfFourStayPinned) {
    Scene(4, 2);
    SendIndex(CARDSEL_MSG_SELECT, 1);
    EXPECT_EQ(Selected(), 1);
    // The pointer at either edge for seconds: nothing scrolls.
    for (float x : {0.995f, 0.005f}) {
        MouseAt(x, 0.5f);
        // Without this the checks below would also pass if the pointer had missed the scene and
        // scrolling had never been attempted.
        ASSERT_TRUE(FrameIsMouseOver(m_scene));
        Prepare(0.1f, 30);
        EXPECT_TRUE(Visible(0));
        EXPECT_TRUE(Visible(1));
    }
    EXPECT_TRUE(Chosen().empty());
}

TEST_F(UiCardSelectTest, ThePointerAtAnEdgeScrollsAlongARowLongerThanTheView) {
    Scene(4, 12);
    EXPECT_FALSE(Visible(11));
    MouseAt(0.995f, 0.5f);
    // Ten seconds in all, enough to run from one end of the row to the other. Checking both end
    // cards shows that the row really moved and came back.
    Prepare(0.05f, 200);
    EXPECT_TRUE(Visible(11));
    EXPECT_FALSE(Visible(0));
    MouseAt(0.005f, 0.5f);
    Prepare(0.05f, 200);
    EXPECT_TRUE(Visible(0));
    EXPECT_FALSE(Visible(11));
}

TEST_F(UiCardSelectTest, SelectingAFarCardScrollsItIntoViewWithinTheLimit) {
    Scene(4, 12);
    EXPECT_FALSE(Visible(11));
    SendIndex(CARDSEL_MSG_SELECT, 11);
    Prepare(0.1f, 200);
    EXPECT_TRUE(Visible(11));
    EXPECT_FALSE(Visible(0));
    // No notification for a selection the parent made.
    EXPECT_TRUE(Chosen().empty());
    // An index of -1 takes the selection away again.
    SendIndex(CARDSEL_MSG_SELECT, -1);
    EXPECT_EQ(Selected(), -1);
}

TEST_F(UiCardSelectTest, KeysWalkOverDisabledCardsAndWrap) {
    Scene(8, 4, 0b0010);
    Key(30);  // nothing selected: the first card
    Key(30);  // card 1 is disabled
    Key(28);
    Key(29);  // wraps back to the last card
    Key(31);  // and forward again to the first
    // Keys 30 and 31 step forward, 28 and 29 back. From card 0 the second press skips 1 and lands
    // on 2, 28 skips 1 again on the way back to 0, 29 wraps to 3 and 31 wraps to 0.
    EXPECT_EQ(Chosen(), (std::vector<u32>{0, 2, 0, 3, 0}));
    for (const CardNote& note : CardNotes())
        EXPECT_EQ(note.value, 0u) << "a key step never activates";
    EXPECT_EQ(Selected(), 0);
}

TEST_F(UiCardSelectTest, WithNoEnabledCardNothingIsChosen) {
    Scene(8, 3, 0b111);
    Key(30);
    Key(28);
    EXPECT_TRUE(Chosen().empty());
    EXPECT_EQ(Selected(), -1);
    // No cards at all: the keys do nothing either.
    Send(CARDSEL_MSG_CLEAR);
    Key(30);
    EXPECT_TRUE(Chosen().empty());
}

TEST_F(UiCardSelectTest, DisablingTheSelectedCardMovesToTheNextEnabledOne) {
    Scene(8, 4, 0b0100);
    SendIndex(CARDSEL_MSG_SELECT, 1);
    // Card 2 is disabled too, so the selection passes over it to 3. The parent did not pick that
    // card itself, so this move is reported, but with value 0 and thus without activating.
    SendIndex(CARDSEL_MSG_DISABLE, 1);
    EXPECT_EQ(Selected(), 3);
    ASSERT_EQ(Chosen(), std::vector<u32>{3});
    EXPECT_EQ(CardNotes().back().value, 0u);
    // Past the end: ignored.
    SendIndex(CARDSEL_MSG_DISABLE, 9);
    SendIndex(CARDSEL_MSG_ENABLE, 9);
    u32 visible = 5;
    SendIndex(CARDSEL_MSG_IS_VISIBLE, 9, &visible);
    // An index past the end leaves the caller's variable untouched, so it still holds the 5 it
    // started with.
    EXPECT_EQ(visible, 5u);
}

TEST_F(UiCardSelectTest, ClicksChooseEnabledCardsAndReportDisabledOnes) {
    Scene(4, 2, 0b10);
    Prepare(0.25f, 20);  // every card faded in and placed
    const FramePoint left = CardCentre(-0.5f), right = CardCentre(0.5f);
    // Makes sure the two queries found different cards, one on each side of the middle, before
    // anything is clicked.
    ASSERT_LT(left.x, 0);
    ASSERT_GT(right.x, 0);
    Click(left, 0);
    ASSERT_EQ(Chosen(), std::vector<u32>{0});
    EXPECT_EQ(CardNotes().back().value, 0u);
    EXPECT_EQ(Selected(), 0);
    Click(left, FRAME_MOUSE_EVENT_DOUBLE_CLICK);
    // Card 0 was already selected, yet the double click reports it a second time, because the
    // parent needs the activation.
    EXPECT_EQ(Chosen(), (std::vector<u32>{0, 0}));
    EXPECT_EQ(CardNotes().back().value, 1u) << "a double click activates";
    Click(right, 0);
    EXPECT_EQ(CardNotes().back().code, (u32)CARDSEL_NOTIFY_DISABLED);
    EXPECT_EQ(CardNotes().back().param, 1u);
    // A click on a disabled card is reported with its index but leaves the selection where it was.
    EXPECT_EQ(Selected(), 0);
    // Beside the cards: nothing.
    const size_t notes = CardNotes().size();
    Click({0, 0.95f}, 0);
    EXPECT_EQ(CardNotes().size(), notes);
}

TEST_F(UiCardSelectTest, ThePointerOverACardMakesItHotUntilItLeaves) {
    Scene(4, 2);
    Prepare(0.25f, 20);
    const FramePoint centre = CardCentre(-0.5f);
    // Card centres run from -1 to 1 while the pointer takes fractions from 0 to 1, so a centre of
    // -0.5 becomes 0.25.
    MouseAt((centre.x + 1) / 2, (centre.y + 1) / 2);
    Prepare(0.05f, 1);
    ASSERT_EQ(CardNotes().size(), 1u);
    EXPECT_EQ(CardNotes()[0].code, (u32)CARDSEL_NOTIFY_HOT);
    EXPECT_EQ(CardNotes()[0].value, 1u);
    EXPECT_EQ(CardNotes()[0].index, 0u);
    // Hovering by mouse never chooses.
    EXPECT_EQ(Selected(), -1);
    MouseAt(0.5f, 0.99f);
    Prepare(0.05f, 1);
    ASSERT_EQ(CardNotes().size(), 2u);
    EXPECT_EQ(CardNotes()[1].code, (u32)CARDSEL_NOTIFY_HOT);
    EXPECT_EQ(CardNotes()[1].value, 0u);
    // The leaving note still names the card that was left, with value 0 in place of 1.
    EXPECT_EQ(CardNotes()[1].index, 0u);
}

TEST_F(UiCardSelectTest, CardsFadeInOneByOneAndAgainWhenTheRevealRestarts) {
    Scene(8, 3);
    // Counts the logged plays that begin with this sound's name. The log is not emptied between
    // the checks, so the numbers add up over the test.
    auto sounds = [](u32 fileId) {
        const std::string line = "SndPlay " + SoundName(fileId);
        u32 n = 0;
        for (const std::string& call : FakeCalls())
            n += call.rfind(line, 0) == 0;
        return n;
    };
    FakeCalls().clear();
    Prepare(0.1f, 2);
    // The last card waits half a second.
    Prepare(0.2f, 1);
    // After 0.4 seconds only one of the three cards has begun. At 0.8 all three have, and a
    // further second adds nothing, so each card sounds once per reveal.
    EXPECT_EQ(sounds(175326), 1u);
    Prepare(0.2f, 2);
    EXPECT_EQ(sounds(175326), 3u);
    Prepare(0.2f, 5);
    EXPECT_EQ(sounds(175326), 3u);
    Send(CARDSEL_MSG_RESTART_REVEAL);
    Prepare(0.2f, 10);
    EXPECT_EQ(sounds(175326), 6u);
    // Every choice sounds.
    Key(30);
    Key(30);
    EXPECT_EQ(sounds(175330), 2u);
}

TEST_F(UiCardSelectTest, AParentMayDestroyTheSceneOnAChoice) {
    Scene(8, 3);
    // The scenes share the card frame: a second one and a clear keep it right.
    const UiCardSelectParams params{0.4f, 0.4f, 0, 1, 1, 8};
    const FrameId other = FrameCreate(m_host, 0, 3, UiCardSelectProc, (void*)&params, nullptr);
    const UiCardSelectAdd add{1, m_material, {0, 0, 1, 1}};
    FrameSendMessage(other, CARDSEL_MSG_ADD, &add, nullptr);
    // Clears the first scene while the second still holds a card, then restarts and destroys the
    // second. The first must still take new cards and reveal them afterwards.
    Send(CARDSEL_MSG_CLEAR);
    FrameSendMessage(other, CARDSEL_MSG_RESTART_REVEAL, nullptr, nullptr);
    FrameDestroy(other);
    for (u32 i = 0; i < 3; ++i)
        Send(CARDSEL_MSG_ADD, &add);
    Send(CARDSEL_MSG_RESTART_REVEAL);
    Prepare(0.25f, 10);
    Key(30);
    EXPECT_EQ(Chosen(), std::vector<u32>{0});
    // The scene goes before its host here, so TearDown later destroys a host whose child is
    // already gone.
    FrameDestroy(m_scene);
    EXPECT_FALSE(FrameIsValid(m_scene));
}

}  // namespace
