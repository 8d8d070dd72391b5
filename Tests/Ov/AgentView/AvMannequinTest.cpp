/*
 * Dresses mannequin figures and plants flag markers through the AvMannequin and AvFlag calls, then
 * checks the result in the text lines and counters that the fakes record. A figure is driven by
 * slot: placing stores where it stands, dressing builds it there, and collecting hands over the
 * models near the eye. Flags go by index, each holding at most one ghost. The fakes' state is
 * shared, so tests empty the call list just before the step they judge.
 */
#include "AvMannequin.h"

#include <string>
#include <vector>

#include "AvCharFixture.h"
#include "AvGhost.h"
#include "Fakes/FakeDownload.h"

namespace {

using namespace av_char_test;

// Appears in decimal in the expected CompositeCreatePlayer line: 0x1234 is 4660.
constexpr u32 APPEARANCE = 0x1234;
const u32 ITEMS[2] = {501, 502};
const u32 DYE_WORDS[2] = {7, 0};
// Read in parallel with ITEMS and DYE_WORDS: entry 0 gives item 501 the word 7 and the byte 3,
// hence "CompositeSetItem #1 501 7 3".
const u8 DYE_BYTES[2] = {3, 0};

// Keeps the order of the calls. rfind with position 0 can match only at the start of the line, so
// a prefix found further in does not count.
std::vector<std::string> CallsStarting(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& call : FakeCalls())
        if (call.rfind(prefix, 0) == 0)
            out.push_back(call);
    return out;
}

class Mannequins : public CharViews {
protected:
    void SetUp() override
    {
        CharViews::SetUp();
        FakeDownloadGet() = {};
    }
    void TearDown() override
    {
        // Tests may leave figures dressed, as the distance test does with slots 0 and 1; the count
        // below reaches 0 only if they are released by then.
        AvMannequinShutdown();
        AvFlagShutdown();
        CharViews::TearDown();
        EXPECT_EQ(FakeCompositeLivePlayers(), 0u);
    }
};

TEST_F(Mannequins, DressingStandsTheFigureWhereItWasPlacedAndFetchesItsItems)
{
    // Only item 502 lacks files, and both of its ids must arrive in a single download request.
    FakeCompositeGet().missingFiles[502] = {9001, 9002};
    const float position[3] = {100, 200, 0}, facing[2] = {0, 1};
    // The slot is still empty here, so the placement has to be kept until the figure is dressed.
    AvMannequinPlace(3, position, facing);
    FakeCalls().clear();
    AvMannequinSet(3, APPEARANCE, 2, ITEMS, DYE_WORDS, DYE_BYTES);
    // The composite makes its model where the figure stands.
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{
                               "ModelSetPositionForward #1 100,200,0 0,1,0",
                               "CompositeCreatePlayer #1 2 4660",
                               "CompositeSetItem #1 501 7 3",
                               "CompositeSetItem #1 502 0 0",
                               "ModelSetPositionForward #1 100,200,0 0,1,0",
                               "ModelPlaySequence #1 2307259448 0",
                               "ModelSetScale #1 2.5",
                           }));
    ASSERT_EQ(FakeDownloadGet().requests.size(), 1u);
    EXPECT_EQ(FakeDownloadGet().requests[0].baseIds, (std::vector<u32>{9001, 9002}));
    EXPECT_EQ(FakeDownloadGet().requests[0].flags, (u32)DOWNLOAD_FLAG_HIGH_PRIORITY);

    // Dressing again replaces the figure; clearing takes it away.
    AvMannequinSet(3, APPEARANCE, 1, ITEMS, DYE_WORDS, DYE_BYTES);
    EXPECT_EQ(FakeCompositeLivePlayers(), 1u);
    AvMannequinClear(3);
    EXPECT_EQ(FakeCompositeLivePlayers(), 0u);
    EXPECT_EQ(FakeModelLiveCount(), 0u);
    // Slots never used, within the table or past it, are left alone.
    AvMannequinClear(1);
    AvMannequinClear(40);
}

TEST_F(Mannequins, OnlyFiguresNearerThan5000ToTheEyeAreDrawnAndNotAdvanced)
{
    const float facing[2] = {1, 0};
    // The limit is exclusive: with the eye at the origin, 4999 is drawn and exactly 5000 is not.
    const float nearPoint[3] = {4999, 0, 0}, farPoint[3] = {0, 5000, 0};
    AvMannequinPlace(0, nearPoint, facing);
    AvMannequinPlace(1, farPoint, facing);
    AvMannequinSet(0, APPEARANCE, 0, nullptr, nullptr, nullptr);
    AvMannequinSet(1, APPEARANCE, 0, nullptr, nullptr, nullptr);
    FakeCalls().clear();
    const float eye[3] = {0, 0, 0};
    TGrowArray<HGrModel> models;
    AvMannequinCollectModels(eye, 0.5f, &models);
    EXPECT_EQ(models.Count(), 1u);
    // The 0.5 s given to the collection must not reach the model, which is updated with 0.000; the
    // far figure gets no update at all.
    EXPECT_EQ(CallsStarting("ModelUpdate"), (std::vector<std::string>{"ModelUpdate #1 0.000 0"}));
}

TEST_F(Mannequins, ServerSlotsPastTheTableAndMissingFiguresAreDropped)
{
    // A figure that cannot be made leaves the own player's clothes alone:
    // a missing composite must not stand for the controlled one.
    float scale;
    HModel ownModel = nullptr;
    const Vec3 origin = {};
    HCompositePlayer own = CompositeCreatePlayer(0, 0, 1, &origin, &ownModel, &scale);
    CompositeSetControlledPlayer(own);
    // Set only after the own player exists, so that just the mannequin's composite fails.
    FakeCompositeGet().failCreate = true;
    FakeCalls().clear();
    AvMannequinSet(2, APPEARANCE, 2, ITEMS, DYE_WORDS, DYE_BYTES);
    EXPECT_TRUE(CallsStarting("CompositeSetItem").empty());
    EXPECT_EQ(CountLines("mannequin 2 stays empty"), 1);
    FakeCompositeGet().failCreate = false;

    const float position[3] = {1, 2, 3}, facing[2] = {1, 0};
    AvMannequinPlace(AV_MANNEQUINS, position, facing);
    AvMannequinSet(AV_MANNEQUINS, APPEARANCE, 2, ITEMS, DYE_WORDS, DYE_BYTES);
    AvMannequinSet(0xFFFFFFFF, APPEARANCE, 2, ITEMS, DYE_WORDS, DYE_BYTES);
    // One line for the placement and one for each of the two dressings; the clear further down
    // comes after this count.
    EXPECT_EQ(CountLines("mannequin slot"), 3);
    EXPECT_EQ(FakeCompositeLivePlayers(), 1u);  // the own one alone
    AvMannequinClear(AV_MANNEQUINS);

    // The controlled player is unset before its handle is closed, and both handles must go or
    // TearDown still counts a live player.
    CompositeSetControlledPlayer(nullptr);
    HandleClose(own);
    HandleClose(ownModel);
}

TEST_F(Mannequins, FlagsArePlantedOnTheGroundReplacedAndRemoved)
{
    // The planted point gives only x and y; the marker's height comes from the map, so each ghost
    // must stand at -7.
    FakeMapGet().altitude = -7;
    // Flags 0 to 3 have their own model, 4 to 7 share that of flag 1.
    const u32 files[AV_FLAGS] = {254690, 254695, 254696, 254697, 254695, 254695, 254695, 254695};
    for (u32 flag = 0; flag < AV_FLAGS; ++flag) {
        const MapPoint point = {10.0f * (float)flag, 20, 0, 0};
        // Emptied on each round, so the list compared below holds just this flag's file.
        FakeModelGet().createdFiles.clear();
        AvFlagSet(flag, &point);
        EXPECT_EQ(FakeModelGet().createdFiles, (std::vector<u32>{files[flag]})) << flag;
        const AvGhost* ghost = AvFlagGetGhost(flag);
        ASSERT_TRUE(ghost);
        EXPECT_EQ(ghost->position[0], 10.0f * (float)flag);
        EXPECT_EQ(ghost->position[2], -7.0f);
    }
    EXPECT_EQ(AvGhostLiveCount(), AV_FLAGS);

    // Planting flag 2 again moves it: one marker still.
    const MapPoint moved = {500, 600, 0, 0};
    AvFlagSet(2, &moved);
    EXPECT_EQ(AvGhostLiveCount(), AV_FLAGS);
    EXPECT_EQ(AvFlagGetGhost(2)->position[0], 500.0f);

    AvFlagClear(2);
    // Clearing a flag already gone must change nothing: the count below drops by one, not two.
    AvFlagClear(2);
    EXPECT_FALSE(AvFlagGetGhost(2));
    EXPECT_EQ(AvGhostLiveCount(), AV_FLAGS - 1);

    // With the views disabled planting only removes the old marker.
    ManagerDisable();
    // Flag 2 is already gone, so losing flag 1 as well leaves AV_FLAGS - 2 once the views are
    // enabled again.
    AvFlagSet(1, &moved);
    ManagerEnable();
    EXPECT_FALSE(AvFlagGetGhost(1));
    EXPECT_EQ(AvGhostLiveCount(), AV_FLAGS - 2);
}

TEST_F(Mannequins, AFlagWhoseMarkerEndsOrCannotBeMadeIsNoLongerHeld)
{
    const MapPoint point = {10, 20, 0, 0};
    AvFlagSet(5, &point);
    AvGhost* ghost = AvFlagGetGhost(5);
    ASSERT_TRUE(ghost);
    // The ghost ends by itself after 0.5 s, within the 1 s run. The flag must then give null
    // instead of the old pointer, and clearing it afterwards must be harmless.
    AvGhostDestroyDelayed(ghost, 0.5f);
    Run(1.0f);
    EXPECT_FALSE(AvFlagGetGhost(5));
    AvFlagClear(5);

    // The model comes from the archive: a missing one is logged, not held.
    FakeModelGet().failCreate = true;
    AvFlagSet(6, &point);
    EXPECT_FALSE(AvFlagGetGhost(6));
    EXPECT_EQ(CountLines("no model for flag 6"), 1);
}

}  // namespace
