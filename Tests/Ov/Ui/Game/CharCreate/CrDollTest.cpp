// The creation preview under a creation frame, with a frame that stands for
// the pregame and records what the preview tells its creation model: items
// shown only once their files are in the archive, downloads requested one
// file at a time, the download list's icons, and the slots a step hides.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "CrTestFixture.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Frame/FrameLayout.h"
#include "Fakes/FakeArchive.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeGrScene.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/Game/CharCreate/UiCharCreate.h"
#include "Ov/Ui/Pregame/UiPregame.h"
#include "Private/CrLocal.h"
#include "Tests/Ov/Ui/UiFrameDeliver.h"

namespace crdoll {

// Equip slots and the items the server puts on the creation agent.
constexpr u32 EQUIP_MAIN_HAND = 0, EQUIP_BODY = 2, EQUIP_LEGS = 3, EQUIP_HEAD = 4;
// The robe is the one composite item here: its item data names composite 9001, and the fake
// composite lists three missing files for that id. The other known items name their single file
// directly in the first field.
constexpr u32 ROBE = 501, ROBE_COMPOSITE = 9001, ROBE_FILES[3] = {7001, 7002, 7003};
constexpr u32 LEGGINGS = 502, LEGGINGS_FILE = 7010;
constexpr u32 HELM = 503, HELM_FILE = 7020;
constexpr u32 SWORD = 504, SWORD_FILE = 7030;
// Given an equip slot in SetUp but no entry in the item table, so looking up its data must fail.
constexpr u32 UNKNOWN = 777;
const std::u16string ARCHIVE = u"/data/Ov.dat";

// What the pregame's creation model was told, in order.
std::vector<std::string> s_model;

// Records the three creation messages and answers 1 for each; the rest go to the default
// procedure. The equipment message points at two u32, item first and slot second, and is written
// down slot first, so {501, 2} becomes "equip 2 501" and Told can pick a slot by prefix.
int PregameProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case PREGAME_MSG_SET_CREATE_APPEARANCE: s_model.push_back("appearance"); return 1;
        case PREGAME_MSG_SET_CREATE_EQUIPMENT: {
            const auto* itemAndSlot = (const u32*)msg;
            s_model.push_back("equip " + std::to_string(itemAndSlot[1]) + " " + std::to_string(itemAndSlot[0]));
            return 1;
        }
        // The focus flag travels in the message pointer itself, so it is tested for null and not
        // dereferenced.
        case PREGAME_MSG_FOCUS_CREATE: s_model.push_back(msg ? "focus 1" : "focus 0"); return 1;
        default: return FrameDefProc(hdr, msg, out);
    }
}

std::vector<std::string> s_log;
// Keeps errors alone, so a test can compare the whole log without other severities getting in. The
// buffer size bounds the converted text.
void KeepLog(int severity, const wchar* text) {
    char line[256];
    StrToUtf8(line, text, sizeof(line));
    if (severity == LOG_ERROR)
        s_log.emplace_back(line);
}

class CrDollTest : public crtest::CrTest {
protected:
    // The fakes and the two records are globals that outlive a test, so they are reset before any
    // frame exists. The item data and equip slots are filled before the creation frame is made, so
    // it starts with the tables complete.
    void SetUp() override {
        CrTest::SetUp();
        FakeDownloadGet() = {};
        FakeGrSceneReset();
        FakeItemCliItems().clear();
        FakeArchiveReset();
        u32 error = 0;
        archive = FileArchiveOpen(ARCHIVE.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
        ASSERT_TRUE(archive);
        SetDefaultArchive(archive);
        s_model.clear();
        s_log.clear();
        LogAddHandler(KeepLog);

        FakeItemCliItems()[ROBE] = {ROBE_COMPOSITE, 0, 0, 0, 0, ITEM_DATA_FLAG_COMPOSITE};
        FakeCompositeGet().missingFiles[ROBE_COMPOSITE] = {ROBE_FILES[0], ROBE_FILES[1], ROBE_FILES[2]};
        FakeItemCliItems()[LEGGINGS] = {LEGGINGS_FILE, 0, 0, 0, 0, 0};
        FakeItemCliItems()[HELM] = {HELM_FILE, 0, 0, 0, 0, 0};
        FakeItemCliItems()[SWORD] = {SWORD_FILE, 0, 0, 0, 0, 0};
        // The robe and the unknown item share the body slot, so Told(EQUIP_BODY) reports on
        // either. An equip message carries just the item id; the slot has to come from this table.
        FakeItemCliEquipSlots() = {
            {ROBE, EQUIP_BODY}, {LEGGINGS, EQUIP_LEGS}, {HELM, EQUIP_HEAD}, {SWORD, EQUIP_MAIN_HAND}, {UNKNOWN, EQUIP_BODY}};

        game = FrameCreate(0, 0, 91, FrameDefProc, nullptr, nullptr);
        pregame = FrameCreate(0, 0, 92, PregameProc, nullptr, nullptr);
        // The pregame frame goes in as the creation parameter, which is how the preview's model
        // messages end up in PregameProc.
        UiCharCreateParam param{0, pregame};
        create = FrameCreate(game, 128, 3, UiCharCreateProc, &param, nullptr);
        doll = FrameGetChild(create, CR_CHILD_DOLL);
        context = (CrContext*)FrameGetUserData(doll);
        ASSERT_NE(context, nullptr);
        AnswerProfession(*context);
        list = FrameGetChild(doll, CR_DOLL_CHILD_DOWNLOAD);
        ASSERT_TRUE(list);
        // The doll and its list get the delivering procedure so that UiFrameDeliver can hand each
        // of them a prepare message directly, without a full frame pass.
        FrameSubclass(doll, UiFrameDeliverProc, 0);
        FrameSubclass(list, UiFrameDeliverProc, 0);
        // Creating the frames and answering the profession may already have told the model
        // something; dropping it lets tests compare the record from its first line.
        s_model.clear();
    }
    // The creation frame goes before the pregame it was given, and the archive stops being the
    // default before its handle is closed. A test that destroys the creation frame itself must
    // leave create at 0.
    void TearDown() override {
        if (create)
            FrameDestroy(create);
        FrameDestroy(pregame);
        FrameDestroy(game);
        LogRemoveHandler(KeepLog);
        SetDefaultArchive(nullptr);
        HandleClose(archive);
        CrTest::TearDown();
    }
    // The default archive is set outside the frame system's context.
    void SetDefaultArchive(HArchive value) {
        // The default is stored with no property context selected. The fixture's own context has
        // to be put back afterwards, since the frame calls that follow run inside it.
        PropContextSet(nullptr);
        FileArchiveSetDefault(value);
        PropContextSet(m_prop.Get());
    }
    // Puts the file in the archive and does no more; a test follows with Prepare, an equip or a
    // step change for the preview to notice it.
    static void Arrive(u32 fileId) { FakeArchivePut(FakeArchiveGet(ARCHIVE), fileId, 0, "model"); }
    static void Equip(u32 item) {
        const ItemUiItemMsg msg{item};
        FrameBroadcastMessage(ITEM_UI_SLOT_EQUIPPED, &msg, nullptr);
    }
    static void Unequip(u32 item) {
        const ItemUiItemMsg msg{item};
        FrameBroadcastMessage(ITEM_UI_SLOT_REMOVED, &msg, nullptr);
    }
    // A frame's preparation, as the frame system hands it to the preview and its list.
    void Prepare(float seconds) const {
        // The doll is prepared before its list, so a slot that became ready in this frame has
        // already been handled when the icons are moved.
        const FrameMsgPrepare prepare{seconds};
        UiFrameDeliver(doll, FRAME_MSG_PREPARE, &prepare, nullptr);
        UiFrameDeliver(list, FRAME_MSG_PREPARE, &prepare, nullptr);
    }
    // Returns one inner list per request, so {{7001}, {7002}} means two requests of one file while
    // {{7001, 7002}} would be a single request of two. Each call also checks that the requests so
    // far were high priority.
    static std::vector<std::vector<u32>> Requested() {
        std::vector<std::vector<u32>> ids;
        for (const FakeDownload::Request& request : FakeDownloadGet().requests) {
            EXPECT_EQ(request.flags, (u32)DOWNLOAD_FLAG_HIGH_PRIORITY);
            ids.push_back(request.baseIds);
        }
        return ids;
    }
    // What the model was told about one equip slot, in order.
    static std::vector<std::string> Told(u32 equip) {
        // Gives the item ids told for one slot, with 0 for bare: "equip 2 501" yields "501" for
        // slot 2. The space ending the prefix keeps slot 1 from matching a slot 10, and rfind at
        // position 0 tests the start of the line alone.
        std::vector<std::string> told;
        const std::string prefix = "equip " + std::to_string(equip) + " ";
        for (const std::string& line : s_model) {
            if (line.rfind(prefix, 0) == 0)
                told.push_back(line.substr(prefix.size()));
        }
        return told;
    }
    // List children are numbered from 1, one above the equip slot, so the legs (3) are child 4.
    // The result is 0 while the slot has no icon.
    FrameId Icon(u32 equip) const { return FrameGetChild(list, equip + 1); }
    float IconX(u32 equip) const {
        FramePosition position;
        FrameGetPosition(Icon(equip), &position);
        return position.x1;
    }
    HArchive archive = nullptr;
    FrameId game = 0, pregame = 0, create = 0, doll = 0, list = 0;
    // Borrowed from the doll frame's user data and not deleted here, so it must not be used once
    // the creation frame is destroyed.
    CrContext* context = nullptr;
};

using Strings = std::vector<std::string>;

// The second and third files are present from the start, which shows that the first missing file
// alone holds the item back.
TEST_F(CrDollTest, AComposedItemWaitsForItsFilesOneAtATime) {
    Arrive(ROBE_FILES[1]);
    Arrive(ROBE_FILES[2]);
    Equip(ROBE);
    EXPECT_EQ(Told(EQUIP_BODY), Strings{"0"}) << "bare while the first file is missing";
    EXPECT_EQ(Requested(), (std::vector<std::vector<u32>>{{ROBE_FILES[0]}}));
    EXPECT_TRUE(Icon(EQUIP_BODY));
    // Three frames in which nothing arrives must neither repeat the request nor tell the model
    // again.
    for (int frame = 0; frame < 3; ++frame)
        Prepare(0.1f);
    EXPECT_EQ(Told(EQUIP_BODY), Strings{"0"});
    EXPECT_EQ(Requested().size(), 1u) << "the missing file is asked for once, the others not before it";

    Arrive(ROBE_FILES[0]);
    Prepare(0.1f);
    EXPECT_EQ(Told(EQUIP_BODY), (Strings{"0", std::to_string(ROBE)})) << "dressed in the frame the file arrives";
    // With 7001 ready the check moves on through 7002 and 7003 in the same frame. Each gets its
    // own request although both are already in the archive.
    EXPECT_EQ(Requested(), (std::vector<std::vector<u32>>{{ROBE_FILES[0]}, {ROBE_FILES[1]}, {ROBE_FILES[2]}}));
    // Ready files are remembered: dressing again asks for nothing more.
    const size_t requests = Requested().size();
    // A change of step dresses the model again, which is what would expose a repeated request.
    context->SetState(CR_STATE_APPEARANCE);
    EXPECT_EQ(Told(EQUIP_BODY).back(), std::to_string(ROBE));
    EXPECT_EQ(Requested().size(), requests);
}

TEST_F(CrDollTest, WeaponsAndHeadgearShowOnlyInTheBodyStep) {
    // Both files are in place before the items are equipped, so a 0 below can come from the step
    // or the headgear flag and not from a download.
    for (u32 file : {HELM_FILE, SWORD_FILE})
        Arrive(file);
    Equip(HELM);
    Equip(SWORD);
    const struct {
        u32 state;
        bool headgear;
        u32 head, mainHand;
    } cases[] = {
        {CR_STATE_BODY, true, HELM, SWORD},
        {CR_STATE_BODY, false, 0, SWORD},
        {CR_STATE_NAME, true, 0, 0},  // the name step keeps the head bare whatever was chosen
        {CR_STATE_APPEARANCE, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        if (c.headgear)
            context->SetFlags(CR_FLAG_SHOW_HEADGEAR);
        else
            context->ClearFlags(CR_FLAG_SHOW_HEADGEAR);
        context->SetState(c.state);
        // Compares the last thing told, since changing the flag and then the step may each send
        // something for the slot.
        EXPECT_EQ(Told(EQUIP_HEAD).back(), std::to_string(c.head));
        EXPECT_EQ(Told(EQUIP_MAIN_HAND).back(), std::to_string(c.mainHand));
    }
    // Shown and hidden with its steps, the preview focuses the model or lets go.
    s_model.clear();
    // The sex step hides the preview and the body step shows it. The search for "focus 1" starts
    // at the "focus 0" found, so the two must come in that order.
    context->SetState(CR_STATE_SEX);
    context->SetState(CR_STATE_BODY);
    const auto hidden = std::find(s_model.begin(), s_model.end(), "focus 0");
    EXPECT_NE(hidden, s_model.end());
    EXPECT_NE(std::find(hidden, s_model.end(), "focus 1"), s_model.end());
}

TEST_F(CrDollTest, WaitingSlotsListIconsThatSlideTogetherWhenOneLeaves) {
    // No file has arrived, so all three items are waiting when the icons are checked.
    Equip(ROBE);
    Equip(LEGGINGS);
    Equip(SWORD);
    ASSERT_TRUE(Icon(EQUIP_BODY));
    ASSERT_TRUE(Icon(EQUIP_LEGS));
    EXPECT_FALSE(Icon(EQUIP_MAIN_HAND)) << "weapons have no download icon";
    const float first = IconX(EQUIP_BODY);
    // Neighbouring icons stand 28 apart, and body comes before legs.
    EXPECT_FLOAT_EQ(IconX(EQUIP_LEGS), first + 28);

    for (u32 file : ROBE_FILES)
        Arrive(file);
    // A frame of zero seconds lets the robe be noticed and its icon leave while the slide has had
    // no time to move, so the leggings icon must still be at its old place.
    Prepare(0);
    EXPECT_EQ(Told(EQUIP_BODY).back(), std::to_string(ROBE));
    EXPECT_FLOAT_EQ(IconX(EQUIP_LEGS), first + 28) << "it slides from where it was";
    // The slide is linear at 28 a second: two quarter seconds cover 14, and the half second after
    // them covers the other 14. Any further time must not carry the icon past the first place.
    Prepare(0.25f);
    Prepare(0.25f);
    EXPECT_FLOAT_EQ(IconX(EQUIP_LEGS), first + 14);
    Prepare(0.5f);
    EXPECT_FLOAT_EQ(IconX(EQUIP_LEGS), first);
    Prepare(0.5f);
    EXPECT_FLOAT_EQ(IconX(EQUIP_LEGS), first) << "and stays";

    // A waiting item taken away leaves nothing to wait for.
    Unequip(LEGGINGS);
    // The leggings file never arrived, so the slot has been bare all along. After the removal the
    // preview must also stop checking it, which the empty record one frame later shows.
    EXPECT_EQ(Told(EQUIP_LEGS).back(), "0");
    s_model.clear();
    Prepare(0.1f);
    EXPECT_TRUE(Told(EQUIP_LEGS).empty()) << "the bare slot is not dressed again every frame";
}

// Walks creation up to the point where the new character exists but is not yet current: a valid
// name, the create button, then the message that a character of the same name was created.
TEST_F(CrDollTest, NothingIsDressedOrFetchedWhileTheNewCharacterIsMadeCurrent) {
    context->SetState(CR_STATE_NAME);
    CtlEditSetText(FrameGetChild(FrameGetChild(FrameGetChild(create, CR_CHILD_NAME), 1), UI_NAME_CHILD_EDIT), u"Testa Name");
    context->SetNameValid(true);
    FrameNotifyParent(FrameGetChild(create, CR_CHILD_CREATE), FRAME_NOTIFY_EX, 0, nullptr);
    MissionUiCharCreated created{};
    StrCopy(created.name, u"Testa Name", MISSION_CHAR_NAME_CHARS);
    FrameBroadcastMessage(MISSION_UI_CHAR_CREATED, &created, nullptr);
    u32 pending = 0;
    FrameSendMessage(create, UI_MSG_CHAR_CREATE_PENDING, nullptr, &pending);
    // The rest of the test means nothing unless creation is really pending, so it stops here
    // otherwise.
    ASSERT_EQ(pending, 1u);

    // The leggings are ready and the robe is not, so one item would be dressed and the other
    // requested if the preview were still working.
    Arrive(LEGGINGS_FILE);
    FakeCalls().clear();
    s_model.clear();
    Equip(ROBE);
    Equip(LEGGINGS);
    Prepare(0.1f);
    EXPECT_TRUE(Requested().empty());
    // Stripping a slot is still allowed, so lines ending in 0 pass. This tells dressed from bare
    // because none of the item ids used here ends in 0: "equip 3 502" would fail.
    for (const std::string& line : s_model)
        EXPECT_EQ(line.back(), '0') << line;
    for (const std::string& call : FakeCalls())
        EXPECT_TRUE(call != "CompositePollPending" && call.rfind("ModelFrameUpdate", 0) != 0) << call;
}

TEST_F(CrDollTest, ANewSexProfessionOrRaceStripsTheModelAndDressesItAgain) {
    Arrive(LEGGINGS_FILE);
    Equip(LEGGINGS);
    FrameBroadcastMessage(CR_MSG_APPEARANCE, nullptr, nullptr);  // the first look is always new
    s_model.clear();
    FrameBroadcastMessage(CR_MSG_APPEARANCE, nullptr, nullptr);
    EXPECT_EQ(s_model, Strings{"appearance"}) << "the same model takes a new look in place";

    Strings fresh;
    // A new model starts with slots 0 to 8 told bare and then the appearance, ten lines in all.
    // Dressing follows at index 10 with the head and 11 with the body, which puts the legs at 12.
    for (u32 equip = 0; equip < 9; ++equip)
        fresh.push_back("equip " + std::to_string(equip) + " 0");
    fresh.push_back("appearance");
    const u32 leggingsAt = (u32)fresh.size() + 2;  // after head and body, in creation slot order
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"sex", [&] { context->SetSex(1 - context->GetSex()); }},
        {"profession", [&] { context->OnProfessionChanged(context->GetProfession() + 1); }},
        {"race", [&] {
             // The chapter is changed and the same profession announced again, so the strip can't
             // be put down to a new profession.
             context->SetChapter(2);
             context->OnProfessionChanged(context->GetProfession());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s_model.clear();
        c.change();
        // Stops a short record from being indexed past its end in the two comparisons below.
        ASSERT_GT(s_model.size(), leggingsAt);
        EXPECT_EQ(Strings(s_model.begin(), s_model.begin() + (long)fresh.size()), fresh);
        EXPECT_EQ(s_model[leggingsAt], "equip 3 " + std::to_string(LEGGINGS));
    }
}

TEST_F(CrDollTest, AnItemTheTableDoesNotKnowShowsTheSlotBare) {
    Equip(UNKNOWN);
    EXPECT_EQ(Told(EQUIP_BODY), Strings{"0"});
    EXPECT_TRUE(Requested().empty());
    // Comparing the whole log also shows that the error is reported just once, with the item id
    // and its equip slot.
    EXPECT_EQ(s_log, Strings{"Invalid item id 777 set on slot 2"});
}

TEST_F(CrDollTest, AFileBeingReadIsNotReadyAndTheClassEndForgetsEveryFile) {
    // While this is on, a file put in the archive can be opened but its data has not finished
    // arriving, which is a different state from missing.
    FakeArchiveSetReading(true);
    Arrive(LEGGINGS_FILE);
    EXPECT_FALSE(CrDollIsFileReady(LEGGINGS_FILE, true)) << "asked for and opened, but still arriving";
    EXPECT_FALSE(CrDollIsFileReady(LEGGINGS_FILE, true));
    FakeArchiveSetReading(false);
    EXPECT_TRUE(CrDollIsFileReady(LEGGINGS_FILE, true));
    EXPECT_EQ(FakeArchiveOpenStreams(FakeArchiveGet(ARCHIVE)), 0u) << "closed once read";
    // Asked again after the stream is closed, the answer comes from what the preview remembers, so
    // no second request appears below.
    EXPECT_TRUE(CrDollIsFileReady(LEGGINGS_FILE, true));
    EXPECT_EQ(Requested(), (std::vector<std::vector<u32>>{{LEGGINGS_FILE}})) << "asked for once";

    // The class message concerns no frame, so the rest of the header stays zero. It empties the
    // list of known files, and the next question counts as the first: the file is still in the
    // archive, yet a second request is made.
    FrameMsgHdr classEnd{};
    classEnd.msgId = FRAME_MSG_CLASS_TERM;
    CrDollProc(&classEnd, nullptr, nullptr);
    EXPECT_TRUE(CrDollIsFileReady(LEGGINGS_FILE, true));
    EXPECT_EQ(Requested().size(), 2u) << "a forgotten file is asked for again";
}

TEST_F(CrDollTest, TheTextureWorkLimitIsLiftedWhileThePreviewLives) {
    // Picks the texture limit calls out of the fake scene's log by prefix and leaves other texture
    // work aside. SetUp clears that log, so the first line comes from this test's own preview.
    const auto limits = [] {
        Strings seen;
        for (const std::string& line : FakeGrScene().textures)
            if (line.rfind("LimitModifications", 0) == 0)
                seen.push_back(line);
        return seen;
    };
    EXPECT_EQ(limits(), Strings{"LimitModifications 0"});
    FrameDestroy(create);
    // Keeps TearDown from destroying the same frame a second time.
    create = 0;
    EXPECT_EQ(limits(), (Strings{"LimitModifications 0", "LimitModifications 1"}));
}

}  // namespace crdoll
