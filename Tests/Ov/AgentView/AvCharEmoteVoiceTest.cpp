// Effects that wait for their files, the voice with its lip sync, and
// footsteps, against the model, sound, map and mission fakes.
#include "AvCharFixture.h"

#include <algorithm>

#include "AvCharVoice.h"
#include "AvGhost.h"
#include "AvSound.h"
#include "Base/Rtl/RtlFile.h"
#include "Fakes/FakeSound.h"

namespace {

using namespace av_char_test;

// The effect file the tests attach by hand. Footsteps create a different one, 9167, so
// createdFiles shows which of the two paths made a model.
constexpr u32 EFFECT_FILE = 9190;
// The call log prints this id in decimal, so the tests build the expected text with std::to_string
// instead of searching for the hex form.
constexpr u32 LIP_SYNC = 0x339EC012;

// Adds the sound fake to what CharViews resets, and requires after each test that no effect is
// left waiting for its file.
class CharEffectFiles : public CharViews {
protected:
    // The base SetUp leaves the sound fake alone, so its record of plays and its handle numbers
    // are reset here. The voice test counts on this: it expects its first sound to be logged as
    // number 1.
    void SetUp() override
    {
        CharViews::SetUp();
        FakeSoundGet() = {};
        FakeSoundResetHandles();
    }
    void TearDown() override
    {
        CharViews::TearDown();
        // Read after the base has shut the module down, so a waiting effect that survives
        // AvShutdown fails the test that queued it.
        EXPECT_EQ(AvCharPendingCount(), 0u);
    }

    // createdFiles grows until a test clears it, so a second question about the same file needs a
    // clear in between or the earlier creation answers it.
    static bool Created(u32 fileId)
    {
        const std::vector<u32>& files = FakeModelGet().createdFiles;
        return std::find(files.begin(), files.end(), fileId) != files.end();
    }
    static u32 CountCalls(const std::string& prefix)
    {
        u32 count = 0;
        // rfind with position 0 matches at the start of the call only, and the bool adds 0 or 1. A
        // prefix ending in a space matches one call name exactly; without the space it also takes
        // longer names that begin the same way.
        for (const std::string& call : FakeCalls())
            count += call.rfind(prefix, 0) == 0;
        return count;
    }
};

TEST_F(CharEffectFiles, AnEffectWaitsForItsFileAndIsMadeOnceItArrives)
{
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    // Ghosts are compared by difference, so those alive before the test started do not matter.
    const u32 ghosts = AvGhostLiveCount();

    // Loaded already: made at once, never listed.
    AvCharAttachEffectFile(view, EFFECT_FILE, 0);
    EXPECT_TRUE(Created(EFFECT_FILE));
    EXPECT_EQ(AvCharPendingCount(), 0u);
    EXPECT_EQ(AvGhostLiveCount(), ghosts + 1);

    FakeModelGet().createdFiles.clear();
    FakeModelGet().loadingFiles = {EFFECT_FILE};
    AvCharAttachEffectFile(view, EFFECT_FILE, 0);
    // File id 0 asks for no effect. Of the two attachments made here only the first is listed,
    // hence a pending count of 1.
    AvCharAttachEffectFile(view, 0, 0);
    EXPECT_EQ(AvCharPendingCount(), 1u);
    Frame();
    EXPECT_FALSE(Created(EFFECT_FILE));
    FakeModelGet().loadingFiles.clear();
    Frame();
    EXPECT_TRUE(Created(EFFECT_FILE));
    EXPECT_EQ(AvCharPendingCount(), 0u);
    // One creation, after two frames and two requests: neither the wait nor the id 0 made a model
    // of its own.
    EXPECT_EQ(FakeModelGet().createdFiles.size(), 1u);
}

// A file that is in but has nothing to show makes no effect: its stand-in
// would never end.
TEST_F(CharEffectFiles, AnEffectFileWithNothingToShowMakesNoEffect)
{
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    const u32 ghosts = AvGhostLiveCount();
    // The file is not among loadingFiles, so it does not wait. The model is created, found to hold
    // nothing, and given no ghost.
    FakeModelGet().loaded = 0;
    AvCharAttachEffectFile(view, EFFECT_FILE, 0);
    EXPECT_TRUE(Created(EFFECT_FILE));
    EXPECT_EQ(AvGhostLiveCount(), ghosts);
    EXPECT_EQ(AvCharPendingCount(), 0u);
    // The same file with content makes its ghost, so the refusal above is not remembered against
    // the file id.
    FakeModelGet().loaded = 1;
    AvCharAttachEffectFile(view, EFFECT_FILE, 0);
    EXPECT_EQ(AvGhostLiveCount(), ghosts + 1);
}

// A file in no archive would make the model's white stand-in, which never
// loads: its ghost would stand where it was made for good, one more with
// every step.
TEST_F(CharEffectFiles, AnEffectWhoseFileIsInNoArchiveMakesNothing)
{
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    // A followed character on map 880 and surface 4 is the case in which a step makes file 9167.
    // Without this setup the footstep would make nothing anyway, and the missing file would go
    // untested.
    AvCharSetFollowed(view, 1);
    FakeMissionCliGet().map = 880;
    FakeMapGet().surface = 4;
    FakeModelGet().missingFiles = {EFFECT_FILE, 9167};
    const u32 ghosts = AvGhostLiveCount();

    AvCharAttachEffectFile(view, EFFECT_FILE, 0);
    AvCharFootstep(view, 0);
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(EFFECT_FILE, name);
    const float at[3] = {};
    // Creating a ghost by path must refuse as well, with the no-preload flag and without it.
    EXPECT_FALSE(AvGhostCreateFromFile(name, 0, 0.0f, at, GHOST_FLAG_NO_PRELOAD));
    EXPECT_FALSE(AvGhostCreateFromFile(name, 0, 0.0f, at, 0));
    // No model is even asked for, unlike a file with nothing to show, which is created first and
    // then gets no ghost.
    EXPECT_TRUE(FakeModelGet().createdFiles.empty());
    EXPECT_EQ(AvCharPendingCount(), 0u);
    EXPECT_EQ(AvGhostLiveCount(), ghosts);

    // Once the archive has it, the step kicks it up.
    FakeModelGet().missingFiles = {EFFECT_FILE};
    AvCharFootstep(view, 1);
    EXPECT_TRUE(Created(9167));
    EXPECT_EQ(AvGhostLiveCount(), ghosts + 1);
}

TEST_F(CharEffectFiles, WaitingEffectsGoWithTheirViewOrTarget)
{
    // Four effects wait: one at a map point on the world view, one on a, one on b aimed at a, and
    // one on b alone. Destroying a takes its own and the one aimed at it, 4 to 2; destroying b
    // takes one more, leaving 1.
    CAvChar* a = Make(5);
    CAvChar* b = Make(6, 300);
    ASSERT_TRUE(a && b);
    FakeModelGet().loadingFiles = {EFFECT_FILE};
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(EFFECT_FILE, name);
    // AvCharNewPending only prepares the record. The position is filled in before
    // AvCharSubmitPending puts it on the waiting list.
    IAgentView::PendingGhost* atPoint =
        AvCharNewPending(AvCharGetWorldView(), name, 0, 0.0f, PENDING_MODE_AT_POSITION);
    atPoint->position[0] = 50;
    AvCharSubmitPending(atPoint);
    AvCharAttachEffectFile(a, EFFECT_FILE, 0);
    AvCharAttachEffectFile(b, EFFECT_FILE, 5);  // aimed at a
    AvCharAttachEffectFile(b, EFFECT_FILE, 0);
    ASSERT_EQ(AvCharPendingCount(), 4u);
    AvCharDestroy(5);
    EXPECT_EQ(AvCharPendingCount(), 2u);
    AvCharDestroy(6);
    EXPECT_EQ(AvCharPendingCount(), 1u);

    // The one at a map point outlives every character view.
    FakeModelGet().loadingFiles.clear();
    Frame();
    EXPECT_EQ(AvCharPendingCount(), 0u);
    // Only the map point's effect is made once the file is in; the three dropped with their views
    // do not come back.
    ASSERT_EQ(FakeModelGet().createdFiles.size(), 1u);
}

TEST_F(CharEffectFiles, AnEffectWithALinkKeyHangsOnTheBody)
{
    // The link key read from the model decides between hanging the effect on the body and making a
    // ghost, and the file flags can overrule it.
    struct Row {
        u32 linkKey, fileFlags;
        u32 links;  // ModelLink calls; 0: a ghost instead
        u32 firstKey, secondKey;
    };
    const Row rows[] = {
        {0, 0, 0, 0, 0},
        {0x1234, 0, 1, 0x1234, 0},
        {0x1D0CF4FE, 0, 2, 0x5F19EA9B, 0x932B878},  // both hands: a twin in the right
        {0x1234, 0x200, 0, 0, 0},                    // a beam never hangs on the body
    };
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(EFFECT_FILE, name);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.linkKey);
        FakeModelGet().linkKey = row.linkKey;
        // The fake keeps its file records by path, not by id, hence the FileIdToPath above.
        FakeModelGet().files[name].fileFlags = row.fileFlags;
        FakeCalls().clear();
        const u32 ghosts = AvGhostLiveCount();
        AvCharAttachEffectFile(view, EFFECT_FILE, 0);
        EXPECT_EQ(CountCalls("ModelLink "), row.links);
        // An effect linked to the body adds no ghost; one that is not linked adds exactly one.
        EXPECT_EQ(AvGhostLiveCount(), ghosts + (row.links ? 0 : 1));
        std::vector<std::string> links;
        for (const std::string& call : FakeCalls())
            if (call.rfind("ModelLink ", 0) == 0)
                links.push_back(call);
        if (row.links >= 1) {
            // The spaces on both sides keep the key from matching inside a longer number: 0x1234
            // is looked for as " 4660 ".
            EXPECT_NE(links[0].find(" " + std::to_string(row.firstKey) + " "), std::string::npos) << links[0];
        }
        if (row.links >= 2) {
            EXPECT_NE(links[1].find(" " + std::to_string(row.secondKey) + " "), std::string::npos) << links[1];
        }
    }
}

TEST_F(CharEffectFiles, ASecondVoiceWhileTheFirstPlaysIsIgnored)
{
    // The mission's player id and the view's player are both 9, which makes this the player's own
    // character. That is why the important flag is expected on its voice.
    FakeMissionCliGet().playerId = 9;
    CAvChar* view = Make(5, 100, 100, PLAYER_CLASS, 9);
    ASSERT_TRUE(view);
    // The caller asks for no handle, yet the flag is gone from the recorded play: the view needs
    // the handle to move the sound and to notice its end.
    EXPECT_TRUE(AvCharPlayVoice(view, u"hello", (u32)SND_FLAG_NO_HANDLE | (u32)SND_TYPE_DIALOG));
    EXPECT_FALSE(AvCharPlayVoice(view, u"again", SND_TYPE_DIALOG));
    ASSERT_EQ(FakeSoundGet().plays3d.size(), 1u);
    EXPECT_EQ(FakeSoundGet().plays3d[0].flags, (u32)SND_TYPE_DIALOG | (u32)SND_FLAG_IMPORTANT);

    // It follows the character, and is let go once it ends.
    view->m_position = {150, 100, 0};
    FakeCalls().clear();
    AvCharUpdateVoice(view);
    EXPECT_EQ(CountCalls("SndSetPosition 1 150 100 0"), 1u);
    // The end is noticed only in AvCharUpdateVoice. That call clears m_voiceSound, and from then
    // on a new voice is accepted.
    FakeSoundGet().soundsEnded = true;
    AvCharUpdateVoice(view);
    EXPECT_FALSE(view->m_voiceSound);
    FakeSoundGet().soundsEnded = false;
    EXPECT_TRUE(AvCharPlayVoice(view, u"again", SND_TYPE_DIALOG));
    EXPECT_EQ(FakeSoundGet().plays3d.size(), 2u);
}

TEST_F(CharEffectFiles, TheMouthFollowsTheVoiceUntilItEnds)
{
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    FakeCalls().clear();
    // The meter flag is what starts the lip sync: the deform sequence begins with the sound, and
    // its position is then driven by the measured level.
    ASSERT_TRUE(AvCharPlayVoice(view, u"hello", (u32)SND_TYPE_DIALOG | (u32)SND_FLAG_METER));
    EXPECT_EQ(FakeSoundGet().plays3d[0].flags, (u32)SND_TYPE_DIALOG | (u32)SND_FLAG_METER);  // no player: not important
    EXPECT_TRUE(view->m_lipSyncSound);
    EXPECT_EQ(CountCalls("ModelDeformSequence #1 " + std::to_string(LIP_SYNC) + " 1 0"), 1u) << FakeCalls()[0];

    // A level of 0.4 is passed on as it is, while 3.0 is held at 1, the top of the mouth's range.
    FakeSoundGet().level = 0.4f;
    AvCharUpdateLipSync(view);
    FakeSoundGet().level = 3.0f;
    AvCharUpdateLipSync(view);
    EXPECT_EQ(CountCalls("ModelDeformSetPosition #1 " + std::to_string(LIP_SYNC) + " 0.4"), 1u);
    EXPECT_EQ(CountCalls("ModelDeformSetPosition #1 " + std::to_string(LIP_SYNC) + " 1"), 1u);

    // When the sound ends by itself the deformation stops and the handle is dropped, with no
    // SndStop.
    FakeSoundGet().soundsEnded = true;
    AvCharUpdateLipSync(view);
    EXPECT_FALSE(view->m_lipSyncSound);
    EXPECT_EQ(CountCalls("ModelDeformStop #1 " + std::to_string(LIP_SYNC)), 1u);
    EXPECT_EQ(CountCalls("SndStop"), 0u);

    // Stopped while it speaks, the sound stops at once.
    FakeSoundGet().soundsEnded = false;
    // AvCharUpdateVoice was not called while the sound counted as ended, so m_voiceSound is still
    // held and can start the lip sync a second time.
    AvCharUpdateVoice(view);
    AvCharStartLipSync(view, view->m_voiceSound);
    AvCharStopLipSync(view);
    EXPECT_EQ(CountCalls("SndStop "), 1u);
}

TEST_F(CharEffectFiles, FootstepsSoundTheSurfaceAndSplashTheFollowedCharacter)
{
    struct Row {
        bool water, deep;
        u32 mapId, mapSurface, plane;
        // Only this id has a sound file while its row runs, so one play of "step" shows that the
        // footstep worked out exactly this id.
        u32 soundId;  // the step sound's id for the tile type, foot 0, variant 2
        u32 splash;   // 0: none
    };
    const Row rows[] = {
        {false, false, 880, 4, 0, 0xD5197636, 9167},
        {true, false, 880, 4, 0, 0x36EB9BA1, 0},      // water: surface 32
        {true, true, 880, 4, 0, 0x5475D6EC, 0},       // deep: 36
        {true, true, 677, 4, 0, 0xD5197636, 9167},    // that map's water sounds as its ground
        {false, false, 880, 0, 0, 0xD5197636, 0},     // unknown ground on the plane 0
        {false, false, 880, 0, 2, 0x9F2F09D7, 0},     // and raised
    };
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    AvCharSetFollowed(view, 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.water << row.deep << " " << row.mapId << " " << row.mapSurface);
        FakeMissionCliGet().map = row.mapId;
        FakeMapGet().surface = row.mapSurface;
        view->m_plane = row.plane;
        // One view serves all rows, so both water flags are cleared first or a wet row would leak
        // into the dry ones after it.
        view->m_charFlags &= ~(AV_CHAR_FLAG_IN_WATER | AV_CHAR_FLAG_DEEP_WATER);
        if (row.water)
            view->m_charFlags |= AV_CHAR_FLAG_IN_WATER;
        if (row.deep)
            view->m_charFlags |= AV_CHAR_FLAG_DEEP_WATER;
        FakeModelGet().soundFiles = {{row.soundId, {u"step"}}};
        FakeModelGet().createdFiles.clear();
        FakeSoundGet().plays3d.clear();
        AvCharFootstep(view, 0);
        ASSERT_EQ(FakeSoundGet().plays3d.size(), 1u);
        EXPECT_EQ(FakeSoundGet().plays3d[0].file, u"step");
        EXPECT_EQ(FakeSoundGet().plays3d[0].flags & SND_FLAG_IMPORTANT, (u32)SND_FLAG_IMPORTANT);
        EXPECT_EQ(Created(9167), row.splash != 0);
    }
    // The feet and legs worn rustle or clank with the step.
    FakeCompositeGet().slotClassFlags = {{3, 0x200}, {2, 0x40}};
    // The last row's ground and sound file still apply, so play 0 is the step and play 1 the worn
    // piece. With both slots filled only one extra sound is heard.
    FakeSoundGet().plays3d.clear();
    AvCharFootstep(view, 0);
    ASSERT_EQ(FakeSoundGet().plays3d.size(), 2u);
    EXPECT_EQ(FakeSoundGet().plays3d[1].file, AvSoundFileRefOf(0x010386D9).chars);  // 0x200 comes first
    FakeCompositeGet().slotClassFlags = {{3, 0x40}};
    AvCharFootstep(view, 0);
    // The list was not cleared: two plays from before plus two new ones, the worn piece's sound
    // being the last, at index 3.
    ASSERT_EQ(FakeSoundGet().plays3d.size(), 4u);
    EXPECT_EQ(FakeSoundGet().plays3d[3].file, AvSoundFileRefOf(0x010386B8).chars);
    FakeCompositeGet().slotClassFlags.clear();

    // Others' steps kick up nothing and are not important.
    AvCharSetFollowed(view, 0);
    // Back to the ground of the first row, which did splash, so only the loss of the follow can
    // explain the missing splash and flag.
    FakeMissionCliGet().map = 880;
    FakeMapGet().surface = 4;
    view->m_charFlags &= ~(AV_CHAR_FLAG_IN_WATER | AV_CHAR_FLAG_DEEP_WATER);
    view->m_plane = 0;
    FakeModelGet().soundFiles = {{0xD5197636, {u"step"}}};
    FakeModelGet().createdFiles.clear();
    FakeSoundGet().plays3d.clear();
    AvCharFootstep(view, 0);
    ASSERT_EQ(FakeSoundGet().plays3d.size(), 1u);
    EXPECT_FALSE(FakeSoundGet().plays3d[0].flags & SND_FLAG_IMPORTANT);
    EXPECT_TRUE(FakeModelGet().createdFiles.empty());
}

}  // namespace
