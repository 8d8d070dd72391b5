/*
 * Checks the device and vendor names that the OpenAL sound device reports before any are set,
 * after SetNames with short, overlong and empty strings, and again after SndStaticInit.
 */
#include <gtest/gtest.h>

#include <string>

#include "Engine/Sound/Sound.h"

namespace {

TEST(SndDeviceName, DefaultsUntilTheDeviceOpensThenCut) {
    CSoundDevice* device = SndGetOpenALDevice();
    EXPECT_EQ(std::string("Unknown Device"), device->GetDeviceName());
    EXPECT_EQ(std::string("Unknown Vendor"), device->GetVendorName());

    const struct {
        std::string device, vendor, expectDevice, expectVendor;
    } cases[] = {
        {"OpenAL Soft", "OpenAL Community", "OpenAL Soft", "OpenAL Community"},
        {std::string(47, 'd'), std::string(48, 'v'), std::string(47, 'd'), std::string(47, 'v')},
        {std::string(200, 'd'), "", std::string(47, 'd'), ""},
    };
    // Each case overwrites the names of the one before, so the last also shows that an empty
    // vendor replaces 47 earlier characters.
    for (const auto& tc : cases) {
        SndGetOpenALDevice()->SetNames(tc.device.c_str(), tc.vendor.c_str());
        EXPECT_EQ(tc.expectDevice, device->GetDeviceName());
        EXPECT_EQ(tc.expectVendor, device->GetVendorName());
    }
    SndStaticInit();
    EXPECT_EQ(std::string("Unknown Device"), device->GetDeviceName());
}

}  // namespace
