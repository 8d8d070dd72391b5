#include <gtest/gtest.h>

#include "Engine/Gr/Dx9/Private/Dx9Int.h"
#include "Fakes/FakeD3d9.h"

namespace {

constexpr u32 VENDOR_NVIDIA = 0x10DE;
constexpr u32 VENDOR_INTEL = 0x8086;
constexpr u32 VENDOR_AMD = 0x1002;
constexpr u32 VENDOR_QUALCOMM = 0x4D4F4351;
constexpr u32 WINDOWS_7 = 0x0106;  // in no row of the system table: class 0

struct CompatCase {
    const char* what;
    u32 vendorId;
    u32 deviceId;
    u64 driver;
    u32 versionWord;
    u32 compatFlags;
    u32 level20;
    u32 level21;
    u32 gpuClass;
};

// Every expected word is added up by hand from the rules table.
const CompatCase COMPAT_CASES[] = {
    // 0x1000000 NVIDIA, 0x8 and 0x200 in 5664..5673, 0x400000 below 6177, 0x1.
    {"NVIDIA 0x0324 6.14.10.5670", VENDOR_NVIDIA, 0x0324, FakeD3dDriver(6, 14, 10, 5670), WINDOWS_7, 0x1400209, 0, 1, 47},
    // Equal to the lower bound of the 0x8 and 0x200 rules: they apply.
    {"NVIDIA 0x0324 at 5664", VENDOR_NVIDIA, 0x0324, FakeD3dDriver(6, 14, 10, 5664), WINDOWS_7, 0x1400209, 0, 1, 47},
    // Equal to their upper bound: they do not.
    {"NVIDIA 0x0324 at 5673", VENDOR_NVIDIA, 0x0324, FakeD3dDriver(6, 14, 10, 5673), WINDOWS_7, 0x1400001, 0, 1, 47},
    {"NVIDIA 0x0324 at 6176", VENDOR_NVIDIA, 0x0324, FakeD3dDriver(6, 14, 10, 6176), WINDOWS_7, 0x1400001, 0, 1, 47},
    {"NVIDIA 0x0324 at 6177", VENDOR_NVIDIA, 0x0324, FakeD3dDriver(6, 14, 10, 6177), WINDOWS_7, 0x1000001, 0, 1, 47},
    {"NVIDIA 0x0325 is class 48", VENDOR_NVIDIA, 0x0325, FakeD3dDriver(6, 14, 10, 5670), WINDOWS_7, 0x1400209, 0, 1, 48},
    {"NVIDIA 0x031A is class 46", VENDOR_NVIDIA, 0x031A, FakeD3dDriver(6, 14, 10, 5670), WINDOWS_7, 0x1400209, 1, 1, 46},
    // Below 6.0.0.0 (0x4000), in 5.13.1.1240..1241 (0x100), below 6.13.10.4072 (0x800000).
    {"NVIDIA 5.13.1.1240", VENDOR_NVIDIA, 0x0400, FakeD3dDriver(5, 13, 1, 1240), WINDOWS_7, 0x1804101, 2, 2, 0},
    {"NVIDIA 5.13.1.1241", VENDOR_NVIDIA, 0x0400, FakeD3dDriver(5, 13, 1, 1241), WINDOWS_7, 0x1804001, 2, 2, 0},
    {"NVIDIA 6.0.0.0", VENDOR_NVIDIA, 0x0400, FakeD3dDriver(6, 0, 0, 0), WINDOWS_7, 0x1800001, 2, 2, 0},
    {"NVIDIA 6.14.10.7000", VENDOR_NVIDIA, 0x0400, FakeD3dDriver(6, 14, 10, 7000), WINDOWS_7, 0x1000001, 2, 2, 0},
    // System class 2: 0x2 for NVIDIA and 0x10800 for everyone.
    {"NVIDIA on 0x0A04", VENDOR_NVIDIA, 0x0400, FakeD3dDriver(6, 14, 10, 7000), 0x0A04, 0x1010803, 2, 2, 0},
    {"AMD on 0x0A04", VENDOR_AMD, 0x9999, FakeD3dDriver(8, 0, 0, 0), 0x0A04, 0x10801, 2, 2, 0},
    // System class 6 gives NVIDIA 0x2000; only the low word counts.
    {"NVIDIA on 0x0006", VENDOR_NVIDIA, 0x0400, FakeD3dDriver(6, 14, 10, 7000), 0x0006, 0x1002001, 2, 2, 0},
    {"NVIDIA on 0x12340006", VENDOR_NVIDIA, 0x0400, FakeD3dDriver(6, 14, 10, 7000), 0x12340006, 0x1002001, 2, 2, 0},
    {"AMD on 0x0006", VENDOR_AMD, 0x9999, FakeD3dDriver(8, 0, 0, 0), 0x0006, 0x1, 2, 2, 0},
    // 0x80 Intel, 0x4000040 and 0x10000000 for class 30.
    {"Intel 0x2582", VENDOR_INTEL, 0x2582, FakeD3dDriver(6, 14, 10, 4800), WINDOWS_7, 0x140000C1, 1, 1, 30},
    // 0x80, 0x1000 and 0x8000000 for class 27.
    {"Intel 0x7125", VENDOR_INTEL, 0x7125, FakeD3dDriver(6, 14, 10, 4800), WINDOWS_7, 0x8001081, 0, 0, 27},
    {"Intel 0x7125 on 0x0004", VENDOR_INTEL, 0x7125, FakeD3dDriver(6, 14, 10, 4800), 0x0004, 0x8011881, 0, 0, 27},
    {"Qualcomm", VENDOR_QUALCOMM, 0x0001, FakeD3dDriver(1, 0, 0, 0), WINDOWS_7, 0x20001, 2, 2, 0},
    // 0x10 and 0x40 (6094..6497) for class 13, 0x400000 below 6476.
    {"AMD 0x4237 6.14.10.6094", VENDOR_AMD, 0x4237, FakeD3dDriver(6, 14, 10, 6094), WINDOWS_7, 0x400051, 1, 0, 13},
    {"AMD 0x4237 6.14.10.6476", VENDOR_AMD, 0x4237, FakeD3dDriver(6, 14, 10, 6476), WINDOWS_7, 0x51, 1, 0, 13},
    {"AMD 0x4237 6.14.10.6497", VENDOR_AMD, 0x4237, FakeD3dDriver(6, 14, 10, 6497), WINDOWS_7, 0x11, 1, 0, 13},
    {"AMD 0x4C46 class 9", VENDOR_AMD, 0x4C46, FakeD3dDriver(8, 0, 0, 0), WINDOWS_7, 0x8001, 2, 2, 9},
    {"unknown vendor", 0x1234, 0x0324, FakeD3dDriver(6, 14, 10, 5670), 0x0004, 0x10801, 2, 2, 0},
};

TEST(Dx9Compat, FlagsAndDetailLevelsByAdapterDriverAndSystem) {
    for (const CompatCase& c : COMPAT_CASES) {
        SCOPED_TRACE(c.what);
        const DxCompatResult result = IDxCompatCompute(c.vendorId, c.deviceId, c.driver, c.versionWord);
        EXPECT_EQ(c.compatFlags, result.compatFlags) << std::hex << result.compatFlags;
        EXPECT_EQ(c.level20, result.detailLevel20);
        EXPECT_EQ(c.level21, result.detailLevel21);
        EXPECT_EQ(c.gpuClass, result.gpuClass);
    }
}

TEST(Dx9Compat, VendorNamesByClass) {
    const struct {
        u32 vendorId;
        const char* name;
    } names[] = {{0x3D3D, "3dlabs"}, {VENDOR_AMD, "AMD"},           {VENDOR_INTEL, "Intel"}, {0x102B, "matrox"},
                 {VENDOR_NVIDIA, "NVIDIA"}, {0x12D2, "NVIDIA"},     {VENDOR_QUALCOMM, "Qualcomm"}, {0x5333, "s3"},
                 {0x1039, "sis"},    {0x1234, ""}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        const DxCompatResult result = IDxCompatCompute(n.vendorId, 0, 0, WINDOWS_7);
        EXPECT_STREQ(n.name, IDxCompatVendorName(result.vendorClass));
    }
}

}  // namespace
