// The shared records: defaults, users, the unused list's wait and the cache.
#include "Engine/Model/Private/MdlShared.h"

#include <gtest/gtest.h>

#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlTime.h"
#include "Tests/Engine/Model/MdlFileFixture.h"

namespace {

using MdlShared = MdlFileFixture;

CModelSkeleton* NewSkeleton(const wchar* name) {
    CModelSkeleton* skeleton = new CModelSkeleton(name);
    MdlSharedCacheAdd(skeleton);
    return skeleton;
}

// As a loaded 4008 entry: the holder is one of the animation file's users.
void HoldInLineage(CModelSkeleton* holder, CModelSkeleton* anim) {
    MdlSharedAddRef(anim);
    holder->m_lineage = (CModelSkeleton**)MEMALLOC(sizeof(CModelSkeleton*), 0);
    holder->m_lineage[0] = anim;
    holder->m_lineageCount = 1;
}

TEST_F(MdlShared, NewRecordsHaveTheirKindAndDefaultCylinders) {
    CModelGeometry* geometry = new CModelGeometry(u"/m/Box.mdl");
    MdlSharedCacheAdd(geometry);
    CModelSkeleton* skeleton = NewSkeleton(u"/m/Box.mdl");
    EXPECT_EQ(geometry->m_kind, (u32)MDL_SHARED_KIND_GEOMETRY);
    EXPECT_EQ(skeleton->m_kind, (u32)MDL_SHARED_KIND_SKELETON);
    for (const MdlCylinder& cylinder : skeleton->m_data.cylinders) {
        EXPECT_EQ(cylinder.radius, 36.0f);
        EXPECT_EQ(cylinder.top, 72.0f);
        EXPECT_EQ(cylinder.bottom, 0.0f);
    }
    // One name, two kinds; letters match without case.
    EXPECT_EQ(MdlSharedFind(MDL_SHARED_KIND_GEOMETRY, u"/M/BOX.mdl"), geometry);
    EXPECT_EQ(MdlSharedFind(MDL_SHARED_KIND_SKELETON, u"/m/box.MDL"), skeleton);
    EXPECT_EQ(MdlSharedFind(MDL_SHARED_KIND_SKELETON, u"/m/Box2.mdl"), nullptr);
}

// Two users, two releases: the record waits 1,000 ms after the last one.
TEST_F(MdlShared, ARecordLivesAThousandMillisecondsAfterItsLastUser) {
    struct Case {
        u32 purgeAfter;
        bool alive;
    };
    for (const Case& c : {Case{0, true}, Case{999, true}, Case{1000, false}, Case{5000, false}}) {
        CModelSkeleton* skeleton = NewSkeleton(u"a");
        MdlSharedAddRef(skeleton);
        MdlSharedAddRef(skeleton);
        MdlSharedRelease(skeleton, false);
        TimeContextAdvance(300);  // the wait counts from the last release
        MdlSharedRelease(skeleton, false);
        TimeContextAdvance(c.purgeAfter);
        MdlSharedPurgeUnused();
        EXPECT_EQ(MdlSharedFind(MDL_SHARED_KIND_SKELETON, u"a") != nullptr, c.alive) << c.purgeAfter;
        MdlSharedDestroyAll();
    }
}

TEST_F(MdlShared, TheOldestReleaseGoesFirstAndTheWalkStopsAtOneStillWaiting) {
    CModelSkeleton* first = NewSkeleton(u"first");
    CModelSkeleton* second = NewSkeleton(u"second");
    CModelSkeleton* third = NewSkeleton(u"third");
    for (CModelSkeleton* record : {first, second, third})
        MdlSharedAddRef(record);
    MdlSharedRelease(first, false);
    TimeContextAdvance(500);
    MdlSharedRelease(second, false);
    MdlSharedRelease(third, true);  // destroyed at once
    EXPECT_EQ(MdlSharedFind(MDL_SHARED_KIND_SKELETON, u"third"), nullptr);
    TimeContextAdvance(500);
    MdlSharedPurgeUnused();
    EXPECT_EQ(MdlSharedFind(MDL_SHARED_KIND_SKELETON, u"first"), nullptr);
    EXPECT_EQ(MdlSharedFind(MDL_SHARED_KIND_SKELETON, u"second"), second);
    // Taken into use again, it leaves the list and outlives any purge.
    MdlSharedAddRef(second);
    TimeContextAdvance(5000);
    MdlSharedPurgeUnused();
    EXPECT_EQ(MdlSharedFind(MDL_SHARED_KIND_SKELETON, u"second"), second);
    EXPECT_EQ(second->m_instanceCount, 1u);
}

// A skeleton holds its animation files: its reset lets them go.
TEST_F(MdlShared, ResetReleasesTheLineageAndRestoresTheCylinders) {
    CModelSkeleton* anim = NewSkeleton(u"anim");
    CModelSkeleton* holder = NewSkeleton(u"holder");
    HoldInLineage(holder, anim);
    holder->m_data.cylinders[2] = {1, 2, 3};
    holder->Reset();
    EXPECT_EQ(holder->m_lineageCount, 0u);
    EXPECT_EQ(holder->m_data.cylinders[2].top, 72.0f);
    EXPECT_EQ(anim->m_instanceCount, 0u);
    TimeContextAdvance(1000);
    MdlSharedPurgeUnused();
    EXPECT_EQ(MdlSharedFind(MDL_SHARED_KIND_SKELETON, u"anim"), nullptr);
    EXPECT_EQ(MdlSharedFind(MDL_SHARED_KIND_SKELETON, u"holder"), holder);
}

// Shutdown destroys holders and held alike, whatever the cache's order.
TEST_F(MdlShared, DestroyAllTakesHeldRecordsBeforeTheirHolders) {
    CModelSkeleton* anim = NewSkeleton(u"anim");
    CModelSkeleton* holder = NewSkeleton(u"holder");
    HoldInLineage(holder, anim);
    MdlSharedDestroyAll();
    EXPECT_EQ(MdlSharedCount(), 0u);
}

TEST_F(MdlShared, SevenColumnsStepByTheStride) {
    u8 table[7 * 12] = {};
    const u8* columns[7];
    MdlSharedSevenColumns(table, 12, columns);
    for (u32 i = 0; i < 7; ++i)
        EXPECT_EQ(columns[i], table + 12 * i);
}

}  // namespace
