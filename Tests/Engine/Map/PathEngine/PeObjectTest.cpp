// The link's life on the scripted engine: opening the library, loading and
// replacing a mesh, the error handler, closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Map/PathEngine/Private/PeObject.h"
#include "Fakes/FakePathEngine.h"

namespace {

// Drives a PeObject through its life against the scripted engine and reads the fake's counters to
// see what was made, prepared and released. Each test scripts the fake first, since creating the
// object is what opens the library. After the object is destroyed, or its creation has failed,
// ExpectNothingLive checks that no engine object is left and that library loads and frees balance.
class PeObjectTest : public ::testing::Test {
protected:
    void SetUp() override { FakePathEngineReset(); }
    static void ExpectNothingLive() {
        const FakePathEngine& f = FakePathEngineGet();
        EXPECT_EQ(f.liveMeshes + f.liveShapes + f.liveCollisions + f.livePaths, 0u);
        EXPECT_EQ(f.libraryLoads, f.libraryFrees);
    }
};

// An array, so sizeof counts the closing zero too: 11 bytes for 10 letters and spaces.
const char MESH[] = "mesh bytes";

TEST_F(PeObjectTest, WithoutTheLibraryOrItsEntryTheObjectStaysInactive) {
    struct Case {
        const char* name;
        bool present, hasEntry, hasEngine;
    };
    const Case cases[] = {
        {"no library", false, true, true},
        {"no entry point", true, false, true},
        {"no engine", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePathEngineReset();
        FakePathEngine& f = FakePathEngineGet();
        f.present = c.present;
        f.hasEntry = c.hasEntry;
        f.hasEngine = c.hasEngine;
        SvcLogCapture log;
        // The create succeeds in all three cases, though mesh bytes are given: the engine is
        // optional, and the bytes are passed over without a log line.
        PeObject* pe = PeCreateFromData(sizeof MESH, MESH);
        ASSERT_TRUE(pe);
        EXPECT_EQ(f.loadedName, u"PathEngine.dll");
        EXPECT_FALSE(PeHasMesh(pe));
        // With an entry point but no engine the library is still held here; PeDestroy frees it, as
        // the balance check after it shows.
        EXPECT_TRUE(f.meshBytes.empty());
        // Without an entry point the library goes at once.
        EXPECT_EQ(f.libraryFrees, c.present && !c.hasEntry ? 1u : 0u);
        PeDestroy(pe);
        ExpectNothingLive();
        EXPECT_EQ(log.Total(), 0u);
    }
}

TEST_F(PeObjectTest, AMeshLoadsInItsFormatPreparedForTheHexagonalAgent) {
    FakePathEngine& f = FakePathEngineGet();
    f.present = true;
    PeObject* pe = PeCreateFromData(sizeof MESH, MESH);
    ASSERT_TRUE(pe);
    EXPECT_TRUE(PeHasMesh(pe));
    EXPECT_EQ(f.format, "tok");
    // The length is given because the bytes include the closing zero, which a plain conversion
    // from MESH would drop.
    EXPECT_EQ(f.meshBytes, std::string(MESH, sizeof MESH));
    // Six x, y pairs, going round from the top point (0, 10) by way of (10, 3) and (10, -3) to
    // (-10, 3).
    EXPECT_EQ(f.shapeCoords, (std::vector<i32>{0, 10, 10, 3, 10, -3, 0, -10, -10, -3, -10, 3}));
    EXPECT_EQ(f.collisionPrepared, 1u);
    EXPECT_EQ(f.pathfindingPrepared, 1u);
    PeDestroy(pe);
    EXPECT_EQ(f.deleteAlls, 1u);
    ExpectNothingLive();
}

TEST_F(PeObjectTest, NoBytesLoadNoMeshAndSucceed) {
    FakePathEngine& f = FakePathEngineGet();
    f.present = true;
    PeObject* pe = PeCreateFromData(0, nullptr);
    ASSERT_TRUE(pe);
    EXPECT_FALSE(PeHasMesh(pe));
    // No mesh means nothing to prepare, yet the create still returns an object.
    EXPECT_EQ(f.collisionPrepared, 0u);
    PeDestroy(pe);
    ExpectNothingLive();
}

TEST_F(PeObjectTest, ARefusedMeshFailsTheCreateWithTheEnginesErrorsLogged) {
    FakePathEngine& f = FakePathEngineGet();
    f.present = true;
    f.meshLoads = false;
    f.loadErrors = {{"NonFatal", "bad token"}, {"Fatal", "not a mesh"}};
    SvcLogCapture log;
    // Nothing is returned to destroy, so the failed create must itself release the engine and the
    // library.
    EXPECT_FALSE(PeCreateFromData(sizeof MESH, MESH));
    EXPECT_EQ(log.Count(u"Path error (NonFatal): bad token", 2), 1u);
    EXPECT_EQ(log.Count(u"Path error (Fatal): not a mesh", 2), 1u);
    ExpectNothingLive();
}

TEST_F(PeObjectTest, ErrorsWithoutTextAreLoggedEmpty) {
    FakePathEngine& f = FakePathEngineGet();
    f.present = true;
    // The handler is already in place without any mesh, so the test can call it directly. Null
    // texts must come out as empty ones in the log line.
    PeObject* pe = PeCreate();
    SvcLogCapture log;
    ASSERT_TRUE(f.handler);
    EXPECT_EQ(f.handler->handle(f.handler, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(log.Count(u"Path error (): ", 2), 1u);
    PeDestroy(pe);
}

TEST_F(PeObjectTest, ASecondMeshReleasesTheFirstAndGetsAShapeOfItsOwn) {
    FakePathEngine& f = FakePathEngineGet();
    f.present = true;
    PeObject* pe = PeCreateFromData(sizeof MESH, MESH);
    ASSERT_TRUE(pe);
    // The release takes the shape too: the fake refuses a released shape, so
    // the second mesh's preparation and query show the shape is new.
    ASSERT_TRUE(PeLoadMesh(pe, 4, "next"));
    // Two shapes were made but one is live, so the first went with its mesh and was not reused.
    EXPECT_EQ(f.deleteAlls, 1u);
    EXPECT_EQ(f.shapesMade, 2u);
    EXPECT_EQ(f.liveMeshes, 1u);
    EXPECT_EQ(f.liveShapes, 1u);
    EXPECT_EQ(f.collisionPrepared, 2u);
    const MapPoint from = {0, 0, 0, 0};
    const float v[2] = {10, 0};
    MapPoint out[2];
    u32 count = 0;
    PeMove(pe, &from, v, 0, 2, &count, out);
    // No walls are scripted, so the move gives a single point although there is room for two.
    EXPECT_EQ(count, 1u);
    // An empty buffer leaves the object without a mesh.
    ASSERT_TRUE(PeLoadMesh(pe, 0, nullptr));
    EXPECT_FALSE(PeHasMesh(pe));
    PeDestroy(pe);
    ExpectNothingLive();
}

}  // namespace
