// The map core on scripted parts: the ground, zones, models and graphics are
// fakes; the map's own chunks are real. The current map goes at the end of
// every test.
#pragma once

#include <gtest/gtest.h>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/Private/MapRecord.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeModel.h"
#include "Fakes/FakeTerrain.h"
#include "Fakes/FakeZones.h"

class MapCore : public ::testing::Test {
protected:
    void SetUp() override {
        FakeTerrainGet() = {};
        FakeZonesGet() = {};
        FakeModelGet() = {};
        FakeGrDeviceReset();
        FakeGrSceneReset();
        FakeCalls().clear();
    }
    void TearDown() override {
        MapDestroy();
        EXPECT_EQ(FakeTerrainGet().live, 0u);
        EXPECT_EQ(FakeZonesGet().live, 0u);
    }
    // The index of the first call with the text, or -1.
    static int CallIndex(const std::string& call) {
        for (size_t i = 0; i < FakeCalls().size(); ++i)
            if (FakeCalls()[i] == call)
                return (int)i;
        return -1;
    }
    static size_t CallCount(const std::string& call) {
        size_t n = 0;
        for (const std::string& c : FakeCalls())
            n += c == call;
        return n;
    }
};
