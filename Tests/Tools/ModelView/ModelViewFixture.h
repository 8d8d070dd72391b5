// What the viewer's picture tests share: a GLES device on llvmpipe with a
// seeded, stepped clock and materials made before the first draw, model files
// written into the test's folder, and a drawn scene read back as RGB.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/GrRand.h"
#include "Tools/ModelView/ModelView.h"

constexpr u32 MODEL_VIEW_TEST_WIDTH = 320;
constexpr u32 MODEL_VIEW_TEST_HEIGHT = 240;
// llvmpipe's rounding of interpolated colours moves by a step between Mesa releases.
constexpr unsigned MODEL_VIEW_TEST_TOLERANCE = 3;

inline void ModelViewTestWriteFile(const std::string& path, const std::vector<u8>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
    ASSERT_TRUE(out.good()) << path;
}

class ModelViewFixture : public ::testing::Test {
protected:
    // folder: under the test's root, for the model files this test writes.
    void SetUpPictures(const char* folder) {
        ASSERT_TRUE(m_device.Ok());
        GrRandSeed(11);
        TimeUseContextClock();
        TimeContextSet(ExeTimeGetFileTime(), 0);
        // One-off pictures: materials are made before the first draw.
        ModelForceMaterialLoad(true);
        m_folder = std::string(std::getenv("OV_TEST_ROOT")) + "/" + folder;
    }
    void TearDown() override {
        ModelForceMaterialLoad(false);
        ModelShutdown();
    }

    // The scene with its shot played, drawn and read back as RGB.
    std::vector<std::uint8_t> Shoot(ModelViewScene& scene, const ModelViewShot& shot) {
        scene.Play(shot);
        scene.Draw();
        return Capture();
    }
    // What the frame drawn so far shows, read back as RGB; the frame ends.
    std::vector<std::uint8_t> Capture() {
        GrDeviceFlush(m_device.Handle());
        const std::vector<u32> pixels = m_device.Capture();
        GrDeviceEndFrame(m_device.Handle());
        std::vector<std::uint8_t> rgb;
        for (u32 argb : pixels)
            rgb.insert(rgb.end(), {(std::uint8_t)(argb >> 16), (std::uint8_t)(argb >> 8), (std::uint8_t)argb});
        return rgb;
    }

    GlTestDevice m_device{MODEL_VIEW_TEST_WIDTH, MODEL_VIEW_TEST_HEIGHT};
    std::string m_folder;
};
