// The character models' shared pieces: the character lights' users, the
// equipment rule for the hands and the hidden slots, and the stance chosen by
// the item in the hands.
#include <algorithm>

#include "Base/Rtl/RtlHandle.h"
#include "UiPregameFixture.h"

namespace {

using UiCharModelTest = UiPregameTest;

// Only the handle total is used, and the chunk count is dropped. The total covers handles the
// fixture already holds, so a test compares it with an earlier reading instead of expecting a
// fixed number.
u32 LiveHandles() {
    u32 handles = 0, chunks = 0;
    HandleGetCounts(&handles, &chunks);
    return handles;
}

// Returns the slot and stance calls in the order they were made, so a test can check sequence as
// well as content. It empties the whole log, including calls it filters out, so each use reports
// just what happened since the log was last cleared.
std::vector<std::string> SlotCalls() {
    std::vector<std::string> out;
    for (const std::string& call : FakeCalls()) {
        // With a start position of 0, rfind can match only at the beginning of the string, which
        // makes this a prefix test.
        if (call.rfind("CompositeSetSlotItem", 0) == 0 || call.rfind("ModelPlaySequenceIndex", 0) == 0)
            out.push_back(call);
    }
    FakeCalls().clear();
    return out;
}

TEST_F(UiCharModelTest, TheLightsLastAsLongAsTheirLastUser) {
    const u32 before = LiveHandles();
    UiCharLightsAcquire();
    const u32 made = LiveHandles();
    EXPECT_EQ(made, before + 3);  // the zone and its two lights
    UiCharLightsAcquire();
    // Two acquires and one release leave one user, so the three handles must survive.
    UiCharLightsRelease();
    EXPECT_EQ(UiCharLightsGetUsers(), 1u);
    EXPECT_EQ(LiveHandles(), made);
    HModel model = FakeModelCreateBare();
    HGrModel graphics = FakeModelGraphics(model);
    UiCharLightsApply(1, &graphics);
    // A death test runs its statement in a child process, so the user count here is unchanged and
    // the next release still brings it to zero.
    EXPECT_DEATH(UiCharLightsApply(0, &graphics), "count && models");
    UiCharLightsRelease();
    EXPECT_EQ(UiCharLightsGetUsers(), 0u);
    // The bare model has a handle of its own, which must be closed before the total can match the
    // first reading.
    HandleClose(model);
    EXPECT_EQ(LiveHandles(), before);
    EXPECT_DEATH(UiCharLightsRelease(), "s_charLightRefCount");
}

TEST_F(UiCharModelTest, StanceLettersNameTheirAnimations) {
    // The ids are not one offset from the letter: 'a' to 'j' spans nine, but 'k' shares the id of
    // 'j', and 'v' lies below 'u'. Zero and a capital letter both give the same fallback id.
    EXPECT_EQ(UiCharStanceSequence('a'), 0x8985FC25u);
    EXPECT_EQ(UiCharStanceSequence('j'), 0x8985FC2Eu);
    EXPECT_EQ(UiCharStanceSequence('k'), 0x8985FC2Eu);
    EXPECT_EQ(UiCharStanceSequence('u'), 0x8985FC38u);
    EXPECT_EQ(UiCharStanceSequence('v'), 0x8985FC34u);
    EXPECT_EQ(UiCharStanceSequence('y'), 0x8985FC3Bu);
    EXPECT_EQ(UiCharStanceSequence('z'), 0x8985FC3Au);
    EXPECT_EQ(UiCharStanceSequence(0), 0x33E46F23u);
    EXPECT_EQ(UiCharStanceSequence('A'), 0x33E46F23u);
}

TEST_F(UiCharModelTest, TheStanceIsTheFirstOfTheItemsListThatTheModelHas) {
    FakeItemCliItems() = {{10, {100, 5, 0, 0, 0, 0}}, {11, {101, 99, 0, 0, 0, 0}}};
    // The model has the stances 'u' (index 0) and 'w' (index 1), numbered by id.
    FakeModelGet().sequences = {{UiCharStanceSequence('w'), {1.0f}}, {UiCharStanceSequence('u'), {1.0f}}};
    HModel model = FakeModelCreateBare();
    struct Case {
        u32 item;
        bool hold;
        std::string played;
    };
    // The last number of the expected call is 16 without hold and 18 with it. For item 10, 'b' and
    // 's' are absent from the model, so 'w' at index 1 is played.
    const Case cases[] = {
        {10, false, "ModelPlaySequenceIndex #1 1 16"},  // a bow: "bswuhcr", 'w' first present
        {11, true, "ModelPlaySequenceIndex #1 0 18"},   // an unlisted type: "usthbcr"
        {0, false, "ModelPlaySequenceIndex #1 0 16"},   // empty hands
        {12, false, "ModelPlaySequenceIndex #1 0 16"},  // not in the table: empty hands
    };
    for (const Case& c : cases) {
        UiCharModelPlayStance(model, c.item, c.hold);
        EXPECT_EQ(FakeCalls().back(), c.played) << c.item;
    }
    // None of the list: index 0.
    FakeModelGet().sequences.clear();
    // A model without any listed stance still gets a play call; the request is not skipped.
    UiCharModelPlayStance(model, 10, false);
    EXPECT_EQ(FakeCalls().back(), "ModelPlaySequenceIndex #1 0 16");
    HandleClose(model);
    EXPECT_DEATH(UiCharModelPlayStance(nullptr, 0, false), "model");
}

TEST_F(UiCharModelTest, HandsAreSetTogetherAndATwoHandedItemEmptiesTheOffHand) {
    constexpr u32 SWORD = 20, SHIELD = 21, STAFF = 22;
    FakeItemCliItems() = {{SWORD, {1, 2, 0, 0, 0, 0}},
                          {SHIELD, {2, 24, 0, 0, 0, 0}},
                          {STAFF, {3, 26, 0, 0, 0, ITEM_DATA_FLAG_TWO_HANDED}}};
    FakeModelGet().sequences = {{UiCharStanceSequence('w'), {1.0f}}, {UiCharStanceSequence('s'), {1.0f}},
                                {UiCharStanceSequence('c'), {1.0f}}};
    HModel model = FakeModelCreateBare();
    HModel body = nullptr;
    HCompositePlayer composite = CompositeCreatePlayer(3, 0, 0, nullptr, &body, 0);
    const u32 colors[UI_CHAR_EQUIP_SLOTS] = {7, 8, 0, 0, 0, 0, 0, 0, 0};
    FakeCalls().clear();

    u32 items[UI_CHAR_EQUIP_SLOTS] = {STAFF, SHIELD};
    // Index 1 names the off hand, yet both hands are set, the off hand first. The staff turns the
    // shield's slot into item 0 with colour 0, although the array still holds the shield and its
    // colour 8.
    UiCharModelApplyEquipment(composite, model, items, colors, 1, 0);
    // 'c' leads a staff's list: index 0 ('c' < 's' < 'w' by id).
    const std::vector<std::string> twoHanded = {"CompositeSetSlotItem #1 1 0 0", "CompositeSetSlotItem #1 0 22 7",
                                                "ModelPlaySequenceIndex #1 0 16"};
    EXPECT_EQ(SlotCalls(), twoHanded);

    // One-handed: the off hand is set, and its stance gives way to the main hand's.
    items[0] = SWORD;
    // Both hands play a stance here: the shield's 's' at index 1, then the sword's 'w' at index 2.
    // The order matters because the later call is the one that stands.
    UiCharModelApplyEquipment(composite, model, items, colors, 1, UI_CHAR_EQUIP_HOLD);
    const std::vector<std::string> oneHanded = {"CompositeSetSlotItem #1 1 21 8", "CompositeSetSlotItem #1 0 20 7",
                                                "ModelPlaySequenceIndex #1 1 18", "ModelPlaySequenceIndex #1 2 18"};
    EXPECT_EQ(SlotCalls(), oneHanded);
    HandleClose(model);
    // Creating the player also filled in this handle, so it is closed separately from the
    // composite.
    HandleClose(body);
    HandleClose(composite);
}

TEST_F(UiCharModelTest, HiddenSlotsAreEmptiedAndUnknownItemsLeaveASlotEmpty) {
    FakeItemCliItems() = {{30, {1, 1, 0, 0, 0, 0}}};
    HModel body = nullptr;
    HCompositePlayer composite = CompositeCreatePlayer(3, 0, 0, nullptr, &body, 0);
    FakeCalls().clear();
    const u32 items[UI_CHAR_EQUIP_SLOTS] = {0, 0, 0, 0, 30, 0, 0, 30, 30};
    struct Case {
        u32 index, flags;
        std::string set;
    };
    // The fourth case pairs slot 4 with the flag for slot 7, showing that a flag leaves other
    // slots alone.
    const Case cases[] = {
        {4, UI_CHAR_EQUIP_HIDE_4, "CompositeSetSlotItem #1 4 0 0"},
        {7, UI_CHAR_EQUIP_HIDE_7, "CompositeSetSlotItem #1 7 0 0"},
        {8, UI_CHAR_EQUIP_HIDE_8, "CompositeSetSlotItem #1 8 0 0"},
        {4, UI_CHAR_EQUIP_HIDE_7, "CompositeSetSlotItem #1 4 30 0"},
        {8, 0, "CompositeSetSlotItem #1 8 30 0"},
    };
    for (const Case& c : cases) {
        // With no model no stance call may appear, and with no colour array the colour is 0. The
        // comparison covers the full list, so an extra call would fail it.
        UiCharModelApplyEquipment(composite, nullptr, items, nullptr, c.index, c.flags);
        EXPECT_EQ(SlotCalls(), std::vector<std::string>{c.set}) << c.index << " " << c.flags;
    }
    // Item 55 is not in the item table. The slot must be set to 0 explicitly, otherwise it would
    // go on showing what it held before.
    const u32 unknown[UI_CHAR_EQUIP_SLOTS] = {0, 0, 0, 55};
    UiCharModelApplyEquipment(composite, nullptr, unknown, nullptr, 3, 0);
    EXPECT_EQ(SlotCalls(), std::vector<std::string>{"CompositeSetSlotItem #1 3 0 0"});
    HandleClose(body);
    HandleClose(composite);
}

}  // namespace
