// What the model and model-rendering tests share: an interactive context
// with a device on the recording back end, a camera at the origin looking
// along +z (far plane at 1000), the world transform the identity, triangles,
// and handles closed with the test, the last kept first.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Private/GrInt.h"
#include "Fakes/FakeGrDdi.h"
#include "GrTestDevice.h"

class GrSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        testDevice.emplace();
        device = testDevice->Handle();
        ASSERT_NE(device, nullptr);
        ptr = IGrDeviceResolve(device);
        deviceId = ptr->GetId();
        GrTransIdentity(GR_TRANSFORM_PROJECTION);
        GrTransPerspective(GR_TRANSFORM_PROJECTION, 1.0f, 1000.0f, 1.0f, GR_PERSPECTIVE_HORIZONTAL);
        GrTransIdentity(GR_TRANSFORM_VIEW);
        GrTransIdentity(GR_TRANSFORM_WORLD);
        FakeGrDdiTakeLog();
    }
    void TearDown() override {
        // The flush lets go of the models that render queues hold.
        GrDeviceFlush(device);
        for (size_t i = handles.size(); i--;)
            HandleClose(handles[i]);
        handles.clear();
        testDevice.reset();
    }
    HHandle Keep(HHandle handle) {
        handles.push_back(handle);
        return handle;
    }
    // A triangle around (x, y) at depth z in the format: position first, then
    // texture set k of vertex v at (10 (2k + 1) + v, 10 (2k + 2) + v).
    HGrGeoset Triangle(float x, float y, float z, u32 fvf = GR_FVF_POSITION) {
        const u32 floats = GrFvfGetVertexSize(fvf) / 4;
        std::vector<float> vertices(3 * floats);
        const float corners[3][2] = {{-1, -1}, {1, -1}, {0, 1}};
        for (u32 v = 0; v < 3; ++v) {
            float* vertex = &vertices[v * floats];
            vertex[0] = x + corners[v][0];
            vertex[1] = y + corners[v][1];
            vertex[2] = z;
            for (u32 f = 3; f < floats; ++f)
                vertex[f] = (float)(10 * (f - 2) + v);
        }
        const u16 indices[3] = {0, 1, 2};
        return Keep(GrGeosetCreate(3, fvf, vertices.data(), 3, indices, 0));
    }

    std::optional<GrTestDevice> testDevice;
    HGrDevice device = nullptr;
    CIGrDevice* ptr = nullptr;
    u32 deviceId = 0;
    std::vector<HHandle> handles;
};
