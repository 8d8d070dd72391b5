// Lights and light zones: which device slots the picks hand out, when a light
// goes to the back end again, and which zones' lights a model sees. The back
// end's light records are read from the recording back end; the scripted
// sequence is a golden log under Golden/ (OV_WRITE_GOLDEN=1 writes it anew).
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Private/GrCloth.h"
#include "Engine/Gr/Private/GrInt.h"
#include "Engine/Gr/Private/GrLight.h"
#include "Engine/Gr/Private/GrMaterial.h"
#include "Fakes/FakeGrDdi.h"
#include "GrMatTestUtil.h"
#include "GrTestGolden.h"

namespace {

constexpr u8 WHITE[3] = {255, 255, 255};

// A light record as the back end received it.
struct Sent {
    u32 slot;
    u32 words[12];  // type, main colour, second colour, vector, near, far
    // Words 1 to 11 hold float bits, and memcpy reads them back without an aliasing breach. Word 0
    // is the type, an integer, and is read straight from words.
    float F(u32 i) const {
        float f;
        std::memcpy(&f, &words[i], 4);
        return f;
    }
};

// half is half the side: BoxAt(12, 20, 3, 1) covers x from 11 to 13.
GrBound BoxAt(float x, float y, float z, float half) {
    GrBound b;
    b.SetBox({x - half, y - half, z - half}, {x + half, y + half, z + half});
    return b;
}

void MoveLight(HGrLight light, float x, float y, float z) {
    const Vec3 pos = {x, y, z};
    GrLightSetPosition(light, &pos, 0);
}

// The cast itself checks nothing, so the handle must be a light's.
CIGrLight* Light(HGrLight light) {
    return static_cast<CIGrLight*>(HandleGetObject(light, GR_KEY_LIGHT));
}

// The material tests' fixture: an interactive context, a device on the
// recording back end and handles closed with the test.
class GrLights : public GrMatTest {
protected:
    // The flush comes before the log is taken, so that anything the device queued while starting
    // is thrown away here and does not turn up in a test's first TakeSent.
    void SetUp() override {
        GrMatTest::SetUp();
        ptr = IGrDeviceResolve(device);
        ASSERT_TRUE(GrDeviceValidate(device));
        IGrDeviceFlushQueues(ptr);
        FakeGrDdiTakeLog();
        // Slots free and in slot order, as after start-up.
        IGrLightResetSlots();
        // Touching slots 0 to 31 in turn leaves 0 the least recently used and 31 the most recent,
        // so a test's first lights get slots 0, 1, 2 and so on. A reset alone frees the slots but
        // keeps the order of use, which would carry over from the test before.
        for (u32 i = 0; i < GR_LIGHT_SLOTS; ++i)
            GrLightSlotMakeMostRecent(GrLightSlotGet(i));
        // The current zone is shared state outside the fixture, and lights created without a zone
        // depend on it.
        GrLightZoneSelectDefault();
    }
    // The base goes first because it closes the kept handles; until then they still hold lights
    // and zones, and the current zone could not be null.
    void TearDown() override {
        GrMatTest::TearDown();
        EXPECT_EQ(GrLightZoneGetCurrent(), nullptr) << "every zone went with its last holder";
    }

    HGrLightZone Zone(u32 mode) { return Keep(GrLightZoneCreate(mode)); }
    // A null zone has to go through GrLightCreate, since GrLightCreateInZone treats a null zone as
    // fatal.
    HGrLight Directional(HGrLightZone zone, const u8 rgb[3] = WHITE) {
        const HGrLight l = zone ? GrLightCreateInZone(zone, GR_LIGHT_DIRECTIONAL, rgb, 1.0f)
                                : GrLightCreate(GR_LIGHT_DIRECTIONAL, rgb, 1.0f);
        return Keep(l);
    }
    // An omni light at (x, y, z) with near distance 1 and the range.
    HGrLight Omni(HGrLightZone zone, float x, float y, float z, float range, const u8 rgb[3] = WHITE) {
        const HGrLight l = zone ? GrLightCreateInZone(zone, GR_LIGHT_OMNI, rgb, 1.0f)
                                : GrLightCreate(GR_LIGHT_OMNI, rgb, 1.0f);
        MoveLight(l, x, y, z);
        GrLightSetRange(l, 1.0f, range);
        return Keep(l);
    }

    // batchMask goes in and out: it brings the slots the batch already uses and comes back with
    // this pick's added. The caller zeroes it to begin a new batch. A null zone stands for the
    // current zone, and a null second for none.
    u32 Pick(HGrLightZone zone, const GrBound& bound, u32* mask, u32* batchMask, HGrLightZone second = nullptr,
             u32 allowOmni = 1) {
        return IGrLightPick(ptr->GetId(), IGrLightZoneResolve(zone), IGrLightZoneResolve(second), &bound, allowOmni,
                            mask, batchMask);
    }
    // The slot bits the lights own now.
    static u32 Bits(const std::vector<HGrLight>& of) {
        u32 bits = 0;
        for (HGrLight l : of) {
            const CIGrLight* light = Light(l);
            if (IGrLightSlotOwner(light->m_slot) == light)
                bits |= 1u << light->m_slot;
        }
        return bits;
    }
    // The light records queued since the last call, as the back end got them.
    std::vector<Sent> TakeSent() {
        // Picks only queue their records; without the flush the log would not have them yet.
        IGrDeviceFlushQueues(ptr);
        std::vector<Sent> sent;
        std::istringstream lines(FakeGrDdiTakeLog());
        for (std::string line; std::getline(lines, line);) {
            const size_t at = line.find(" SET_LIGHT ");
            if (at == std::string::npos)
                continue;
            Sent s = {};
            // 11 is the length of " SET_LIGHT " with both its spaces. The slot is read as decimal
            // before std::hex switches the stream over for the twelve words.
            std::istringstream words(line.substr(at + 11));
            words >> s.slot >> std::hex;
            for (u32& w : s.words)
                words >> w;
            sent.push_back(s);
        }
        return sent;
    }

    CIGrDevice* ptr = nullptr;
};

// The floats are compared exactly, so the order of rounding matters: 0.3f * 51.0 / 255 is worked
// out in double and rounded to float once at the end. Arithmetic in float could differ in the last
// bit.
TEST_F(GrLights, ColoursAreIntensityTimesByteOver255InDoublePrecision) {
    struct Case {
        u8 rgb[3];
        float intensity;
        float expect[3];
    };
    const Case cases[] = {
        {{255, 128, 0}, 2.0f, {2.0f, 1.0039216f, 0.0f}},
        {{1, 254, 255}, 1.0f, {(float)(1 / 255.0), (float)(254 / 255.0), 1.0f}},
        {{51, 102, 204}, 0.3f, {(float)(0.3f * 51.0 / 255), (float)(0.3f * 102.0 / 255), (float)(0.3f * 204.0 / 255)}},
    };
    const HGrLightZone zone = Zone(0);
    for (const Case& c : cases) {
        const HGrLight l = Keep(GrLightCreateInZone(zone, GR_LIGHT_OMNI, c.rgb, c.intensity));
        // Creation has set only the main colour from these arguments; the same values given to the
        // second colour show that both follow one formula.
        GrLightSetAmbient(l, c.rgb, c.intensity);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Light(l)->m_diffuse[i], c.expect[i]) << i;
            EXPECT_EQ(Light(l)->m_ambient[i], c.expect[i]) << i;
        }
    }
}

TEST_F(GrLights, APickReturns0WhenItsLightsOutnumberTheSlotsLeftToTheBatch) {
    // Directional lights touch every bound; each zone is exclusive, so only its own lights count.
    struct Case {
        u32 batchLights;  // taken by an earlier submodel of the batch
        u32 lights;       // this submodel's
        u32 result;
        u32 placed;  // bits set for this submodel
    };
    // A pick that runs out of slots still places what fits. With 20 slots taken by the batch, 13
    // more lights fill the 12 left, the thirteenth finds none, and the result is 0 with 12 bits
    // set.
    const Case cases[] = {
        {0, 1, 1, 1}, {0, 32, 1, 32}, {0, 33, 0, 32}, {20, 12, 1, 12}, {20, 13, 0, 12}, {31, 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.batchLights << " + " << c.lights);
        const HGrLightZone earlier = Zone(GR_LIGHT_ZONE_EXCLUSIVE), zone = Zone(GR_LIGHT_ZONE_EXCLUSIVE);
        std::vector<HGrLight> mine;
        for (u32 i = 0; i < c.batchLights; ++i)
            Directional(earlier);
        for (u32 i = 0; i < c.lights; ++i)
            mine.push_back(Directional(zone));
        const GrBound bound = BoxAt(0, 0, 0, 1);
        u32 mask = 0, batchMask = 0, earlierMask = 0;
        // With no earlier lights there is no earlier pick, and earlierMask stays 0 for the checks
        // below.
        if (c.batchLights) {
            ASSERT_EQ(Pick(earlier, bound, &earlierMask, &batchMask), 1u);
        }
        EXPECT_EQ(Pick(zone, bound, &mask, &batchMask), c.result);
        EXPECT_EQ((u32)std::popcount(mask), c.placed);
        EXPECT_EQ(mask & earlierMask, 0u) << "the batch's lights keep their slots";
        EXPECT_EQ(batchMask, mask | earlierMask);
        EXPECT_EQ(Bits(mine), mask);
        EXPECT_EQ(TakeSent().size(), (size_t)(c.batchLights + c.placed)) << "each newly placed light sent once";
        // The next batch starts empty and may take the earlier submodel's slots.
        if (c.lights <= GR_LIGHT_SLOTS) {
            // 33 lights cannot fit even an empty batch, hence the limit above. For 20 + 13, the 12
            // lights already placed keep their slots and only the one left over is sent, 13 - 12 =
            // 1.
            batchMask = 0;
            EXPECT_EQ(Pick(zone, bound, &mask, &batchMask), 1u);
            EXPECT_EQ(Bits(mine), mask);
            EXPECT_EQ(TakeSent().size(), (size_t)(c.lights - c.placed));
        }
        // This case's lights live until the test ends, so their slots are freed here for the next
        // case.
        IGrLightResetSlots();
    }
}

TEST_F(GrLights, SlotsAreReusedLeastRecentlyUsedFirstAndNeverFromTheBatch) {
    // Light i at x = 100 i with range 10: a bound over x in [100 a, 100 b] needs lights a..b.
    const HGrLightZone zone = Zone(GR_LIGHT_ZONE_EXCLUSIVE);
    std::vector<HGrLight> all;
    for (u32 i = 0; i < 36; ++i)
        all.push_back(Omni(zone, 100.0f * (float)i, 0, 0, 10.0f));
    struct Step {
        bool newBatch;
        bool resetSlots;  // a device sub-frame ended first
        i32 changed;      // a light whose colour changed first, or -1
        u32 first, last;  // the lights needed
        u32 result;
        const char* sent;  // "light@slot" in the order sent
    };
    // The steps build on each other, since slot owners and order of use carry over. After the
    // first step slot 0 is the oldest; light 32 takes it, and light 0, back in the same batch, has
    // to go to slot 1. A light that lost its slot tries its old number first and takes the least
    // recently used slot only if that one has an owner.
    const Step steps[] = {
        {true, false, -1, 0, 31, 1,
         "0@0 1@1 2@2 3@3 4@4 5@5 6@6 7@7 8@8 9@9 10@10 11@11 12@12 13@13 14@14 15@15 16@16 17@17 18@18 19@19 20@20 "
         "21@21 22@22 23@23 24@24 25@25 26@26 27@27 28@28 29@29 30@30 31@31 "},
        {true, false, -1, 32, 32, 1, "32@0 "},       // the least recently used slot
        {false, false, -1, 0, 0, 1, "0@1 "},         // slot 0 serves the batch: the next one
        {true, false, -1, 2, 3, 1, ""},              // still owned: nothing sent
        {true, false, -1, 33, 34, 1, "33@4 34@5 "},  // 2 and 3 were used lately
        {false, false, -1, 4, 4, 1, "4@6 "},         //
        {true, true, -1, 5, 5, 1, "5@5 "},           // a reset frees every slot: 5 takes its own again
        {true, false, -1, 35, 35, 1, "35@0 "},       // a new light's slot 0 is free after the reset
        {false, false, -1, 1, 2, 1, "1@1 2@2 "},     //
        // 33 lights for one batch: 4 finds its slot 6 free, 6 then loses its
        // own and takes the least recently used, and so on down the line; 32
        // finds every slot serving the batch.
        {false, false, -1, 3, 32, 0,
         "3@3 4@6 6@7 7@8 8@9 9@10 10@11 11@12 12@13 13@14 14@15 15@16 16@17 17@18 18@19 19@20 20@21 21@22 22@23 "
         "23@24 24@25 25@26 26@27 27@28 28@29 29@30 30@31 31@4 "},
        // A changed light's slot is the least recently used one.
        {true, false, 20, 32, 32, 1, "32@21 "},
    };
    // Kept outside the loop so that a step without newBatch goes on with the batch of the step
    // before.
    u32 batchMask = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "lights " << s.first << ".." << s.last);
        // The reset and the colour change come before the pick because both alter which slots it
        // finds free or oldest. In the last step slot 0 would be the oldest, but changing light 20
        // moves its slot 21 ahead of it.
        if (s.resetSlots)
            IGrLightResetSlots();
        if (s.changed >= 0)
            GrLightSetDiffuse(all[(u32)s.changed], WHITE, 0.5f);
        if (s.newBatch)
            batchMask = 0;
        u32 mask = 0;
        // The box reaches 1 unit past the outer lights. For 33..34 the centre is 3350 and the half
        // size 51, so x runs from 3299 to 3401; light 32 reaches only to 3210 and light 35 begins
        // at 3490.
        const GrBound bound = BoxAt(50.0f * (float)(s.first + s.last), 0, 0, 50.0f * (float)(s.last - s.first) + 1);
        EXPECT_EQ(Pick(zone, bound, &mask, &batchMask), s.result);
        std::string sent;
        // Word 7 is the light's x, which gives its index back: 3200 / 100 is light 32. A light
        // that still owns its slot leaves no entry, as light 5 does in the long step.
        for (const Sent& r : TakeSent())
            sent += std::to_string((u32)(r.F(7) / 100)) + "@" + std::to_string(r.slot) + " ";
        EXPECT_EQ(sent, s.sent);
        const std::vector<HGrLight> needed(all.begin() + s.first, all.begin() + s.last + 1);
        // This holds for the failed pick too: light 32 got no slot, and its old slot 0 belongs to
        // light 35, so it adds no bit.
        EXPECT_EQ(Bits(needed), mask) << "the bits of the lights it placed";
    }
}

TEST_F(GrLights, OnlyARealChangeSendsTheLightAgain) {
    const u8 red[3] = {255, 0, 0};
    struct Case {
        const char* change;
        bool directional;
        std::function<void(HGrLight)> apply;
        bool sentAgain;
    };
    // Position and range are compared with the values held, and equal ones change nothing. The
    // colour is not compared: setting the same one again still gives up the slot and costs another
    // send.
    const Case cases[] = {
        {"same position", false, [](HGrLight l) { MoveLight(l, 5, 6, 7); }, false},
        {"same range", false, [](HGrLight l) { GrLightSetRange(l, 1.0f, 10.0f); }, false},
        {"same colour", false, [](HGrLight l) { GrLightSetDiffuse(l, WHITE, 1.0f); }, true},
        {"new position", false, [](HGrLight l) { MoveLight(l, 5, 6, 8); }, true},
        {"new range", false, [](HGrLight l) { GrLightSetRange(l, 1.0f, 12.0f); }, true},
        {"new colour", false, [&](HGrLight l) { GrLightSetDiffuse(l, red, 1.0f); }, true},
        {"second colour", false, [&](HGrLight l) { GrLightSetAmbient(l, red, 1.0f); }, true},
        {"off and on", false, [](HGrLight l) { GrLightDisable(l), GrLightEnable(l); }, true},
        {"direction", true, [](HGrLight l) { const Vec3 down = {0, 0, -2}; GrLightSetDirection(l, &down, 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const HGrLightZone zone = Zone(GR_LIGHT_ZONE_EXCLUSIVE);
        const HGrLight l = c.directional ? Directional(zone) : Omni(zone, 5, 6, 7, 10.0f);
        const GrBound bound = BoxAt(5, 6, 7, 1);
        u32 mask = 0, batchMask = 0;
        ASSERT_EQ(Pick(zone, bound, &mask, &batchMask), 1u);
        // Besides checking the first send, this empties the log, so the count at the end covers
        // only what followed the change.
        ASSERT_EQ(TakeSent().size(), 1u);
        c.apply(l);
        // Checked before the next pick, because the change itself gives the slot up; the pick
        // would hand the light a slot again and hide that.
        EXPECT_EQ(IGrLightSlotOwner(Light(l)->m_slot) != Light(l), c.sentAgain) << "the slot is given up";
        batchMask = 0;
        ASSERT_EQ(Pick(zone, bound, &mask, &batchMask), 1u);
        EXPECT_EQ(TakeSent().size(), c.sentAgain ? 1u : 0u);
    }
}

TEST_F(GrLights, AModelSeesItsZonesAndTheDefaultZoneUnlessItsZoneIsExclusive) {
    // SetUp selected the default zone, so a light created without a zone lands there.
    const HGrLight inDefault = Directional(nullptr);
    const HGrLightZone exclusive = Zone(GR_LIGHT_ZONE_EXCLUSIVE), open = Zone(0);
    const HGrLight inExclusive = Directional(exclusive), inOpen = Directional(open);
    struct Case {
        const char* name;
        HGrLightZone zone, second, current;  // current: null selects the default zone
        std::vector<HGrLight> lit;
    };
    // Only the mode of the model's own zone, or of the current zone standing in for it, decides
    // whether the default zone's lights join. An exclusive second zone does not keep them out, and
    // an open second zone does not let them in beside an exclusive first one.
    const Case cases[] = {
        {"exclusive zone", exclusive, nullptr, nullptr, {inExclusive}},
        {"open zone", open, nullptr, nullptr, {inOpen, inDefault}},
        {"no zone: the current (default)", nullptr, nullptr, nullptr, {inDefault}},
        {"no zone: the current (exclusive)", nullptr, nullptr, exclusive, {inExclusive}},
        {"no zone: the current (open)", nullptr, nullptr, open, {inOpen, inDefault}},
        {"open second zone, exclusive zone", exclusive, open, nullptr, {inOpen, inExclusive}},
        {"exclusive second zone, open zone", open, exclusive, nullptr, {inExclusive, inOpen, inDefault}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.current)
            GrLightZoneSelect(c.current);
        else
            GrLightZoneSelectDefault();
        // Slots still owned from the case before would let Bits count lights that this pick did
        // not place.
        IGrLightResetSlots();
        u32 mask = 0, batchMask = 0;
        EXPECT_EQ(Pick(c.zone, BoxAt(0, 0, 0, 1), &mask, &batchMask, c.second), 1u);
        EXPECT_EQ(Bits(c.lit), mask);
        // Bits passes over a light without a slot, so the equality above would hold even if a
        // wanted light were missing; the count rules that out.
        EXPECT_EQ(std::popcount(mask), (int)c.lit.size());
    }
    GrLightZoneSelectDefault();
}

TEST_F(GrLights, PartitionedOmniLightsLightOnlyBoundsOverlappingTheirCube) {
    const HGrLightZone zone = Zone(GR_LIGHT_ZONE_EXCLUSIVE);
    const HGrLight near = Omni(zone, 1000, 1000, 50, 10.0f);
    const HGrLight unattenuated = Omni(zone, 5000, 5000, 0, 10.0f);
    GrLightSetRange(unattenuated, UNATTENUATING_NEAR_DIST, UNATTENUATING_NEAR_DIST);
    const PartitionRect area = {0, 0, 6144, 6144};
    // The partition is made after both lights have their ranges, so it can sort them: the finite
    // one goes into cells and the infinite one stays in the zone's list.
    GrLightZoneCreatePartition(zone, &area, 16);  // 4 x 4 cells of 1536 units
    const CIGrLightZone* z = IGrLightZoneResolve(zone);
    EXPECT_FALSE(Light(near)->m_zoneLink.IsLinked()) << "in the partition, out of the list";
    EXPECT_TRUE(Light(unattenuated)->m_zoneLink.IsLinked()) << "an infinite range stays in the list";
    EXPECT_EQ(z->m_lights.Head(), Light(unattenuated));

    struct Case {
        float dx, dy, dz, half;  // bound centre from the light, half size
        u32 allowOmni;
        bool lit;
    };
    // The light's cube reaches 10 units each way and touching it is not enough. At dx 10.5 a box
    // of half size 1 starts at 9.5 and is lit; at dx 11 it starts at exactly 10 and is not. At (9,
    // 9, 9) the nearest corner is about 14.7 away, beyond the range as a sphere but inside the
    // cube.
    const Case cases[] = {
        {0, 0, 0, 1, 1, true},       {10.5f, 0, 0, 1, 1, true},    {0, -10.5f, 0, 1, 1, true},
        {11, 0, 0, 1, 1, false},     {11.5f, 0, 0, 1, 1, false},   {0, 0, 11.5f, 1, 1, false},
        {9, 9, 9, 0.5f, 1, true},    {-12, 12, 0, 0.5f, 1, false}, {0, 0, 0, 1, 0, false},
        {3000, 3000, 0, 1, 1, false}, {0, 0, -40, 35, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy << " " << c.dz << " half " << c.half);
        // Without the reset the light would still own its slot from an earlier case and look lit
        // where the pick left it out.
        IGrLightResetSlots();
        u32 mask = 0, batchMask = 0;
        EXPECT_EQ(Pick(zone, BoxAt(1000 + c.dx, 1000 + c.dy, 50 + c.dz, c.half), &mask, &batchMask, nullptr,
                       c.allowOmni),
                  1u);
        EXPECT_EQ(Bits({near}) != 0, c.lit);
        // Turning omni lights off leaves out the one with infinite range as well, though it sits
        // in the list and not in a cell.
        EXPECT_EQ(Bits({unattenuated}) != 0, c.allowOmni != 0) << "lights every bound";
    }

    // Moving the light out of range of the bound, disabling it and making the
    // partition anew each keep the picks right.
    const GrBound bound = BoxAt(1000, 1000, 50, 1);
    struct Change {
        const char* name;
        std::function<void()> apply;
        bool lit;
    };
    // Each change starts from the state the one before left. After "moved back" the light is at x
    // 1005 and its cube covers 995 to 1015, which overlaps the bound's 999 to 1001.
    const Change changes[] = {
        {"moved away", [&] { MoveLight(near, 3000, 3000, 50); }, false},
        {"moved back", [&] { MoveLight(near, 1005, 1000, 50); }, true},
        {"disabled", [&] { GrLightDisable(near); }, false},
        {"enabled", [&] { GrLightEnable(near); }, true},
        {"partition made anew", [&] { GrLightZoneCreatePartition(zone, &area, 32); }, true},
        {"infinite range", [&] { GrLightSetRange(near, 1, UNATTENUATING_NEAR_DIST); }, true},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        IGrLightResetSlots();
        u32 mask = 0, batchMask = 0;
        EXPECT_EQ(Pick(zone, bound, &mask, &batchMask), 1u);
        EXPECT_EQ(Bits({near}) != 0, c.lit);
    }
}

TEST_F(GrLights, ZonesOutliveTheirLightsAndTheCurrentZoneFallsBackToTheDefault) {
    // This light lives until teardown and keeps the default zone alive, so defaultZone stays good
    // for the last comparison.
    const HGrLight inDefault = Directional(nullptr);
    const CIGrLightZone* defaultZone = GrLightZoneGetCurrent();
    ASSERT_NE(defaultZone, nullptr) << "the first light makes the default zone current";

    // Neither the zone nor its light goes through Keep, because the test closes both handles
    // itself.
    HGrLightZone zone = GrLightZoneCreate(0);
    const HGrLight l = GrLightCreateInZone(zone, GR_LIGHT_OMNI, WHITE, 1.0f);
    GrLightZoneSelect(zone);
    CIGrLightZone* z = IGrLightZoneResolve(zone);
    HandleClose(zone);  // the light still holds it
    EXPECT_EQ(GrLightZoneGetCurrent(), z);
    u32 mask = 0, batchMask = 0;
    const GrBound bound = BoxAt(0, 0, 0, 1);
    // The zone's handle is closed by now, so the pick takes the object pointer instead of going
    // through the fixture's Pick.
    EXPECT_EQ(IGrLightPick(ptr->GetId(), z, nullptr, &bound, 1, &mask, &batchMask), 1u);
    // The slot number is saved while the light still exists; once its handle is closed it can no
    // longer be asked.
    const u32 slot = Light(l)->m_slot;
    ASSERT_EQ(IGrLightSlotOwner(slot), Light(l));
    // The light was the zone's last holder, so closing it ends the zone too. Being current does
    // not keep a zone alive, and the selection returns to the default one.
    HandleClose(l);
    EXPECT_EQ(IGrLightSlotOwner(slot), nullptr) << "a light that goes gives its slot up";
    EXPECT_EQ(GrLightZoneGetCurrent(), defaultZone);
    (void)inDefault;
}

TEST_F(GrLights, AClonedZoneLightsWhatItsSourceLights) {
    const u8 rgb[3] = {10, 20, 30};
    const HGrLightZone zone = Zone(GR_LIGHT_ZONE_EXCLUSIVE);
    // The three lights cover the ways a zone finds its lights: a directional one and an infinite
    // omni in the list, and a finite omni in the partition.
    Directional(zone, rgb);
    Omni(zone, 200, 200, 0, 20.0f, rgb);
    const HGrLight everywhere = Omni(zone, 0, 0, 0, 5.0f, rgb);
    GrLightSetRange(everywhere, UNATTENUATING_NEAR_DIST, UNATTENUATING_NEAR_DIST);
    const PartitionRect area = {0, 0, 3072, 3072};
    GrLightZoneCreatePartition(zone, &area, 8);

    CIGrLightZone* clone = IGrLightZoneResolve(zone)->Clone();
    // This reference is the test's own hold on the clone, which has no handle, and the release at
    // the end drops it.
    IGrObjectAddRef(clone);
    EXPECT_EQ(clone->m_mode, (u32)GR_LIGHT_ZONE_EXCLUSIVE);
    ASSERT_NE(clone->m_partition, nullptr);
    // The first bound lies within reach of the finite omni light; the second, at 900, is far
    // beyond its range of 20 and gets only the other two.
    for (const GrBound& bound : {BoxAt(200, 200, 0, 1), BoxAt(900, 900, 0, 1)}) {
        u32 mask = 0, batchMask = 0;
        // A light that still owns its slot is not sent, so the slots are freed before both picks;
        // otherwise the source's records would be missing on the second bound.
        IGrLightResetSlots();
        ASSERT_EQ(Pick(zone, bound, &mask, &batchMask), 1u);
        const std::vector<Sent> source = TakeSent();
        IGrLightResetSlots();
        batchMask = 0;
        ASSERT_EQ(IGrLightPick(ptr->GetId(), clone, nullptr, &bound, 1, &mask, &batchMask), 1u);
        const std::vector<Sent> cloned = TakeSent();
        ASSERT_EQ(cloned.size(), source.size());
        // Only the words are compared, since the clone's lights may get other slots. The records
        // must come in the same order, though.
        for (size_t i = 0; i < source.size(); ++i)
            EXPECT_EQ(std::memcmp(cloned[i].words, source[i].words, sizeof source[i].words), 0) << i;
    }
    IGrObjectRelease(clone);  // its lights go with it
}

TEST_F(GrLights, ContractBreachesAreFatal) {
    const HGrLightZone zone = Zone(0);
    const HGrLight directional = Directional(zone);
    const HGrLight omni = Omni(zone, 0, 0, 0, 1);
    const Vec3 v = {1, 0, 0};
    // EXPECT_DEATH runs its statement in a child process, so the lights stay usable for the lines
    // after it. The second argument is matched against the failure text, which ties each case to
    // one particular check.
    EXPECT_DEATH(GrLightSetRange(directional, 1, 2), "m_type != GR_LIGHT_DIRECTIONAL");
    EXPECT_DEATH(GrLightSetPosition(directional, &v, 0), "m_type != GR_LIGHT_DIRECTIONAL");
    EXPECT_DEATH(GrLightSetDirection(omni, &v, 0), "m_type == GR_LIGHT_DIRECTIONAL");
    EXPECT_DEATH(GrLightCreate(GR_LIGHTTYPES, WHITE, 1), "type < GR_LIGHTTYPES");
    EXPECT_DEATH(GrLightSetDiffuse(nullptr, WHITE, 1), "ptr");
    EXPECT_DEATH(GrLightCreateInZone(nullptr, GR_LIGHT_OMNI, WHITE, 1), "zonePtr");
}

// The light records a device receives for a scripted sequence of picks.
TEST_F(GrLights, BackEndLightRecords) {
    std::string log;
    auto note = [&](const char* what) { log += std::string("# ") + what + "\n"; };
    // Logs the result and masks of one pick and then the records it caused. Nine significant
    // digits are enough to tell any two floats apart, so a change in the last bit shows in the
    // golden log.
    auto pick = [&](HGrLightZone zone, const GrBound& bound, u32* batchMask) {
        u32 mask = 0;
        const u32 result = Pick(zone, bound, &mask, batchMask);
        char line[64];
        std::snprintf(line, sizeof line, "pick %u mask=0x%x batch=0x%x\n", result, mask, *batchMask);
        log += line;
        for (const Sent& s : TakeSent()) {
            char rec[256];
            std::snprintf(rec, sizeof rec,
                          "SET_LIGHT slot=%u type=%u main=(%.9g %.9g %.9g) second=(%.9g %.9g %.9g) "
                          "vector=(%.9g %.9g %.9g) near=%.9g far=%.9g\n",
                          s.slot, s.words[0], s.F(1), s.F(2), s.F(3), s.F(4), s.F(5), s.F(6), s.F(7), s.F(8), s.F(9),
                          s.F(10), s.F(11));
            log += rec;
        }
    };
    const u8 sun[3] = {255, 240, 200}, torch[3] = {255, 128, 0}, blue[3] = {0, 0, 255};
    const HGrLight sunLight = Directional(nullptr, sun);
    const Vec3 down = {1, 1, -1};
    GrTransPush(GR_TRANSFORM_WORLD);
    // The scale makes the direction (3, 3, -3), of length about 5.196; normalising brings each
    // component back to about 0.577 in size, so the scale must not show in the record.
    GrTransScale(GR_TRANSFORM_WORLD, 3.0f);  // scaled, then normalised
    GrLightSetDirection(sunLight, &down, 1);
    GrTransPop(GR_TRANSFORM_WORLD, 1);
    GrLightSetAmbient(sunLight, blue, 0.25f);
    const HGrLightZone room = Zone(0);
    const HGrLight torchLight = Omni(room, 10, 20, 3, 8.0f, torch);
    const HGrLight lamp = Omni(room, 40, 20, 3, 8.0f, blue);

    u32 batch = 0;
    note("batch 1: a model by the torch, one by the lamp");
    // The room is an open zone, so the sun from the default zone counts along with the torch. The
    // lamp covers x 32 to 48 and misses this box at 11 to 13.
    pick(room, BoxAt(12, 20, 3, 1), &batch);
    // The batch mask is carried on from the first model, so the lamp cannot take a slot that model
    // uses, and the sun keeps the slot it has.
    pick(room, BoxAt(40, 22, 3, 1), &batch);
    note("batch 2: the same models keep their slots");
    batch = 0;
    pick(room, BoxAt(12, 20, 3, 1), &batch);
    pick(room, BoxAt(40, 22, 3, 1), &batch);
    note("the torch burns brighter: sent again into the slot it held");
    GrLightSetDiffuse(torchLight, torch, 2.0f);
    pick(room, BoxAt(12, 20, 3, 1), &batch);
    note("the lamp moves to the same place: nothing is sent");
    const Vec3 same = {40, 20, 3};
    GrLightSetPosition(lamp, &same, 0);
    pick(room, BoxAt(40, 22, 3, 1), &batch);
    note("sub-frame end: every light is sent again");
    IGrLightResetSlots();
    batch = 0;
    // One box over x 5 to 45 reaches the torch (2 to 18) and the lamp (32 to 48), so a single pick
    // sends all three lights again.
    pick(room, BoxAt(25, 20, 3, 20), &batch);
    ExpectGolden("LightRecords", log);
}

TEST_F(GrLights, TheFrameCounterGetsTheMostLightsOneCollectionTook) {
    const HGrLightZone zone = Zone(GR_LIGHT_ZONE_EXCLUSIVE);
    for (int i = 0; i < 3; ++i)
        Omni(zone, 10.0f * (float)i, 0, 0, 4.0f);
    // Ends the frame first, so that nothing collected earlier counts towards the maximum measured
    // below.
    IGrLightEndFrame();
    const u32 before = GrPerfGetCounter(GR_COUNTER_LIGHTS, GR_PERIOD_CURRENT);
    u32 mask = 0, batchMask = 0;
    // The first box covers x from -2 to 22 and takes all three lights; the second reaches only the
    // light at 0. The counter must grow by 3, the larger of the two, and not by their sum of 4.
    Pick(zone, BoxAt(10, 0, 0, 12), &mask, &batchMask);
    Pick(zone, BoxAt(0, 0, 0, 1), &mask, &batchMask);
    IGrLightEndFrame();
    EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_LIGHTS, GR_PERIOD_CURRENT), before + 3);
    // A frame without picks adds nothing, which shows that the maximum does not carry over from
    // the frame before.
    IGrLightEndFrame();
    EXPECT_EQ(GrPerfGetCounter(GR_COUNTER_LIGHTS, GR_PERIOD_CURRENT), before + 3) << "started again at 0";
    EXPECT_EQ(IGrLightGetBatchWord(), 0u);
}

}  // namespace
