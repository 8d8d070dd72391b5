// What the material tests share: an interactive context with a device on the
// recording back end, colour textures closed with the test, and the back
// end's view of a material.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Gr/Private/GrMaterial.h"
#include "Fakes/FakeGrDdi.h"
#include "GrTestDevice.h"

class GrMatTest : public ::testing::Test {
protected:
    void SetUp() override {
        testDevice.emplace();
        device = testDevice->Handle();
        ASSERT_NE(device, nullptr);
        deviceId = testDevice->Id();
    }
    void TearDown() override {
        for (HHandle handle : handles)
            HandleClose(handle);
        handles.clear();
        testDevice.reset();
    }
    // Closed with the test.
    HHandle Keep(HHandle handle) {
        handles.push_back(handle);
        return handle;
    }
    // A new colour texture each call (the colours differ).
    HGrTexture Texture() {
        ++nextColor;
        return Keep(GrTextureCreateColor(&nextColor));
    }
    static CIGrMaterial* Of(HGrMaterial material) { return IGrMaterialResolve(material); }

    struct DrawInfo {
        u32 shaderId, shaderFlags, textureSetId, materialFlags, sortOrder;
    };
    static DrawInfo Info(HGrMaterial material) {
        DrawInfo info;
        IGrMaterialGetDrawInfo(Of(material), &info.shaderId, &info.shaderFlags, &info.textureSetId,
                               &info.materialFlags, &info.sortOrder);
        return info;
    }
    // Every pass of the shader as the back end reads them through slot 23:
    // one line per record, "argBits colorOp alphaOp texFlags(hex) texLayer
    // texArray texTransform program second" (INT_MAX as M), passes split by '|'.
    static std::string Passes(u32 shaderId, u32 capacity = 8) {
        const GrDdiCallbacks* callbacks = IGrDdiCallbacks();
        std::string out;
        u32 stageCount[8] = {};
        u32 lastPass = 0;
        for (u32 pass = 0; pass < 8 && !lastPass; ++pass) {
            DdiStageDef stages[8];
            stageCount[pass] = capacity;
            u32 flags = 0, targets = 0;
            const u32 done =
                callbacks->MaterialGetPass(shaderId, pass, stageCount, stages, &flags, &targets, &lastPass);
            if (pass)
                out += "| ";
            if (!done)
                out += "fallback ";
            for (u32 i = 0; i < stageCount[pass]; ++i) {
                const DdiStageDef& r = stages[i];
                const i32 fields[] = {r.argBits, r.colorOp, r.alphaOp, r.texFlags, r.texLayer,
                                      r.texArray, r.texTransform, r.program, r.secondProgram};
                for (u32 f = 0; f < 9; ++f) {
                    char text[16];
                    if (fields[f] == 0x7FFFFFFF)
                        std::snprintf(text, sizeof text, "M");
                    else
                        std::snprintf(text, sizeof text, f == 3 ? "%x" : "%d", fields[f]);
                    out += text;
                    out += f < 8 ? " " : "; ";
                }
            }
            if (!done)
                break;
        }
        return out;
    }

    std::optional<GrTestDevice> testDevice;
    HGrDevice device = nullptr;
    u32 deviceId = 0;
    u32 nextColor = 0xFF102030;
    std::vector<HHandle> handles;
};
