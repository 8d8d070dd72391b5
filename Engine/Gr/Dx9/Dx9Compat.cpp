// Driver compatibility flags and detail levels by vendor, GPU, system and driver.
#include "Engine/Gr/Dx9/Private/Dx9Int.h"

#include <cstring>

namespace {

// a.b.c.d as the 64-bit driver version.
constexpr u64 CompatDriver(u64 a, u64 b, u64 c, u64 d) {
    // Each part must fit 16 bits or it would spill into its neighbour. With the first part
    // highest, plain integer comparison orders versions: 6.14.10.5664 becomes 0x0006000E000A1620
    // and sorts above every 4.x and 5.x version.
    return a << 48 | b << 32 | c << 16 | d;
}
// With all bits set, it is compared by value as a marker and never as a real limit, so even the
// highest version passes an open rule.
constexpr u64 COMPAT_DRIVER_ANY = ~(u64)0;  // an open upper bound

// Maps a PCI vendor id to the small class the other tables use. Several ids may share a class, as
// 0x10DE and 0x12D2 both give 6.
struct CompatVendorRow {
    u32 vendorId;
    u32 vendorClass;
};
constexpr CompatVendorRow s_compatVendors[] = {
    {0x3D3D, 2}, {0x1002, 3}, {0x8086, 4}, {0x102B, 5}, {0x10DE, 6},
    {0x12D2, 6}, {0x4D4F4351, 7}, {0x5333, 8}, {0x1039, 9},
};

// Keyed by class rather than by vendor id, so vendor ids that share a class also share the name.
struct CompatVendorNameRow {
    u32 vendorClass;
    const char* name;
};
constexpr CompatVendorNameRow s_compatVendorNames[] = {
    {2, "3dlabs"}, {3, "AMD"}, {4, "Intel"}, {5, "matrox"}, {6, "NVIDIA"}, {7, "Qualcomm"}, {8, "s3"}, {9, "sis"},
};

// One inclusive device range of a GPU class; a class's ranges lie together,
// classes in table order, so the first matching row is the class.
struct CompatGpuRow {
    // Class numbers are unique across vendors, so the detail table can be keyed by this alone.
    // They must agree with the numbers used in the rule and detail tables.
    u32 gpuClass;
    u32 vendorId;
    u32 first;
    u32 last;
};
// Row order matters where ranges meet: device 0x0324 of vendor 0x10DE lies in the ranges of both
// 47 and 48 and gets 47, the earlier row.
constexpr CompatGpuRow s_compatGpus[] = {
    {8, 0x1002, 0x4742, 0x4750}, {8, 0x1002, 0x4C47, 0x4C54},
    {9, 0x1002, 0x5041, 0x5058}, {9, 0x1002, 0x5245, 0x534E}, {9, 0x1002, 0x4C46, 0x4C46},
    {10, 0x1002, 0x4335, 0x4337},
    {13, 0x1002, 0x4237, 0x4237}, {13, 0x1002, 0x4437, 0x4437}, {13, 0x1002, 0x5159, 0x515A},
    {13, 0x1002, 0xCAB3, 0xCAB3},
    {14, 0x1002, 0x5144, 0x5144},
    {15, 0x1002, 0x5157, 0x5157},
    {16, 0x1002, 0x4242, 0x4242}, {16, 0x1002, 0x5148, 0x5155},
    {17, 0x1002, 0x4966, 0x496F}, {17, 0x1002, 0x4C64, 0x4C64}, {17, 0x1002, 0x4C66, 0x4C66},
    {17, 0x1002, 0x4C67, 0x4C6F},
    {18, 0x1002, 0x514D, 0x516D}, {18, 0x1002, 0x5833, 0x5838}, {18, 0x1002, 0x7834, 0x7834},
    {19, 0x1002, 0x5960, 0x5964}, {19, 0x1002, 0x5940, 0x5942}, {19, 0x1002, 0x5D44, 0x5D44},
    {19, 0x1002, 0x5C41, 0x5C41}, {19, 0x1002, 0x5C43, 0x5C43}, {19, 0x1002, 0x5C61, 0x5C63},
    {20, 0x1002, 0x4150, 0x4152},
    {21, 0x1002, 0x4E44, 0x4E45}, {21, 0x1002, 0x4E64, 0x4E65}, {21, 0x1002, 0x4E50, 0x4E50},
    {22, 0x1002, 0x4148, 0x4148}, {22, 0x1002, 0x4168, 0x4168}, {22, 0x1002, 0x4E48, 0x4E4B},
    {22, 0x1002, 0x4E68, 0x4E6B},
    {23, 0x1002, 0x5B60, 0x5B60}, {23, 0x1002, 0x5B70, 0x5B70}, {23, 0x1002, 0x5B64, 0x5B64},
    {23, 0x1002, 0x5B74, 0x5B74},
    {24, 0x1002, 0x3E50, 0x3E50}, {24, 0x1002, 0x3E70, 0x3E70}, {24, 0x1002, 0x3E54, 0x3E54},
    {24, 0x1002, 0x3E74, 0x3E74},
    {26, 0x8086, 0x7800, 0x7800},
    {27, 0x8086, 0x7120, 0x712A},
    {28, 0x8086, 0x1132, 0x1132},
    {29, 0x8086, 0x2562, 0x2562},
    {30, 0x8086, 0x2582, 0x2582}, {30, 0x8086, 0x2782, 0x2782}, {30, 0x8086, 0x2592, 0x2592},
    {30, 0x8086, 0x2792, 0x2792},
    {31, 0x8086, 0x2772, 0x2772}, {31, 0x8086, 0x2776, 0x2776}, {31, 0x8086, 0x27A2, 0x27A2},
    {31, 0x8086, 0x27A6, 0x27A6}, {31, 0x8086, 0x2972, 0x2973},
    {32, 0x8086, 0x29A2, 0x29A3}, {32, 0x8086, 0x2A02, 0x2A03}, {32, 0x8086, 0x2992, 0x2993},
    {38, 0x12D2, 0x0018, 0x0019},
    {39, 0x10DE, 0x0020, 0x0020},
    {40, 0x10DE, 0x0028, 0x002F}, {40, 0x10DE, 0x00A0, 0x00A0},
    {41, 0x10DE, 0x0100, 0x010F},
    {42, 0x10DE, 0x0110, 0x011F}, {42, 0x10DE, 0x0150, 0x015F}, {42, 0x10DE, 0x0170, 0x0173},
    {42, 0x10DE, 0x0180, 0x018F},
    {43, 0x10DE, 0x0200, 0x020F},
    {44, 0x10DE, 0x0250, 0x025F}, {44, 0x10DE, 0x0280, 0x028F},
    {45, 0x10DE, 0x0174, 0x017C},
    {46, 0x10DE, 0x0300, 0x031F}, {46, 0x10DE, 0x0330, 0x0338}, {46, 0x10DE, 0x0341, 0x0343},
    {47, 0x10DE, 0x0321, 0x0324},
    {48, 0x10DE, 0x0324, 0x032C},
    {49, 0x10DE, 0x014F, 0x014F}, {49, 0x10DE, 0x0221, 0x0221}, {49, 0x10DE, 0x00F3, 0x00F3},
    {49, 0x10DE, 0x0161, 0x0162}, {49, 0x10DE, 0x0164, 0x0164}, {49, 0x10DE, 0x0167, 0x0167},
};

// Classes of 0 match any adapter; every applying rule adds its flags.
struct CompatRuleRow {
    // All three classes must match at once, and 0 leaves that test open. An adapter whose own
    // class is 0 is therefore reached only by rules that have 0 in that field.
    u32 vendorClass;
    u32 gpuClass;
    u32 osClass;
    // The lower bound is inclusive and the upper one exclusive, so a rule from 4.13.1.1240 to
    // below 4.13.1.1241 hits exactly one driver.
    u64 from;
    u64 below;
    u32 flags;
};
// Flags are combined with OR, so the order of rows does not matter and one adapter may collect
// from many. Ranges often come in pairs, such as 4.14.10.x and 6.14.10.x, because the leading part
// differs while the last parts run alike.
constexpr CompatRuleRow s_compatRules[] = {
    {3, 8, 0, 0, COMPAT_DRIVER_ANY, 0x8000},
    {3, 9, 0, 0, COMPAT_DRIVER_ANY, 0x8000},
    {6, 38, 0, 0, COMPAT_DRIVER_ANY, 0x20},
    {6, 0, 0, 0, CompatDriver(6, 0, 0, 0), 0x4000},
    {6, 0, 0, CompatDriver(4, 13, 1, 1240), CompatDriver(4, 13, 1, 1241), 0x100},
    {6, 0, 0, CompatDriver(5, 13, 1, 1240), CompatDriver(5, 13, 1, 1241), 0x100},
    {6, 0, 0, 0, CompatDriver(6, 13, 10, 4072), 0x800000},
    {6, 41, 0, 0, COMPAT_DRIVER_ANY, 0x200000},
    {6, 42, 0, 0, COMPAT_DRIVER_ANY, 0x200000},
    {6, 43, 0, 0, COMPAT_DRIVER_ANY, 0x200000},
    {6, 43, 0, 0, COMPAT_DRIVER_ANY, 0x400},
    {6, 0, 0, 0, COMPAT_DRIVER_ANY, 0x1000000},
    {3, 13, 0, 0, COMPAT_DRIVER_ANY, 0x10},
    {3, 14, 0, 0, COMPAT_DRIVER_ANY, 0x10},
    {3, 15, 0, 0, COMPAT_DRIVER_ANY, 0x10},
    {6, 46, 0, CompatDriver(4, 14, 10, 5664), CompatDriver(4, 14, 10, 5673), 0x8},
    {6, 46, 0, CompatDriver(6, 14, 10, 5664), CompatDriver(6, 14, 10, 5673), 0x8},
    {6, 47, 0, CompatDriver(4, 14, 10, 5664), CompatDriver(4, 14, 10, 5673), 0x8},
    {6, 47, 0, CompatDriver(6, 14, 10, 5664), CompatDriver(6, 14, 10, 5673), 0x8},
    {6, 48, 0, CompatDriver(4, 14, 10, 5664), CompatDriver(4, 14, 10, 5673), 0x8},
    {6, 48, 0, CompatDriver(6, 14, 10, 5664), CompatDriver(6, 14, 10, 5673), 0x8},
    {4, 0, 0, 0, COMPAT_DRIVER_ANY, 0x80},
    {6, 0, 2, 0, COMPAT_DRIVER_ANY, 0x2},
    {6, 0, 3, 0, COMPAT_DRIVER_ANY, 0x2},
    {3, 13, 0, CompatDriver(4, 14, 10, 6094), CompatDriver(4, 14, 10, 6497), 0x40},
    {3, 13, 0, CompatDriver(6, 14, 10, 6094), CompatDriver(6, 14, 10, 6497), 0x40},
    {3, 10, 0, CompatDriver(4, 14, 10, 6094), CompatDriver(4, 14, 10, 6497), 0x40},
    {3, 10, 0, CompatDriver(6, 14, 10, 6094), CompatDriver(6, 14, 10, 6497), 0x40},
    {4, 27, 0, 0, COMPAT_DRIVER_ANY, 0x1000},
    {6, 39, 0, 0, COMPAT_DRIVER_ANY, 0x1000},
    {6, 40, 0, 0, COMPAT_DRIVER_ANY, 0x1000},
    {6, 0, 0, CompatDriver(4, 14, 10, 5664), CompatDriver(4, 14, 10, 5673), 0x200},
    {6, 0, 0, CompatDriver(6, 14, 10, 5664), CompatDriver(6, 14, 10, 5673), 0x200},
    {3, 16, 0, 0, COMPAT_DRIVER_ANY, 0x20000},
    {3, 17, 0, 0, COMPAT_DRIVER_ANY, 0x20000},
    {3, 18, 0, 0, COMPAT_DRIVER_ANY, 0x20000},
    {3, 19, 0, 0, COMPAT_DRIVER_ANY, 0x20000},
    {4, 30, 0, 0, COMPAT_DRIVER_ANY, 0x4000040},
    {4, 31, 0, 0, COMPAT_DRIVER_ANY, 0x4000040},
    {4, 32, 0, 0, COMPAT_DRIVER_ANY, 0x4000040},
    {4, 26, 0, 0, COMPAT_DRIVER_ANY, 0x8000000},
    {4, 27, 0, 0, COMPAT_DRIVER_ANY, 0x8000000},
    {4, 28, 0, 0, COMPAT_DRIVER_ANY, 0x8000000},
    {4, 29, 0, 0, COMPAT_DRIVER_ANY, 0x8000000},
    {4, 30, 0, 0, COMPAT_DRIVER_ANY, 0x10000000},
    {4, 31, 0, 0, COMPAT_DRIVER_ANY, 0x10000000},
    {4, 32, 0, 0, COMPAT_DRIVER_ANY, 0x10000000},
    {0, 0, 1, 0, COMPAT_DRIVER_ANY, 0x10800},
    {0, 0, 2, 0, COMPAT_DRIVER_ANY, 0x10800},
    {0, 0, 3, 0, COMPAT_DRIVER_ANY, 0x10800},
    {6, 0, 6, 0, COMPAT_DRIVER_ANY, 0x2000},
    {3, 0, 0, CompatDriver(4, 14, 10, 0), CompatDriver(4, 14, 10, 9138), 0x400000},
    {3, 0, 0, CompatDriver(6, 14, 10, 0), CompatDriver(6, 14, 10, 6476), 0x400000},
    {6, 0, 0, CompatDriver(4, 14, 10, 0), CompatDriver(4, 14, 10, 6176), 0x400000},
    {6, 0, 0, CompatDriver(6, 14, 10, 0), CompatDriver(6, 14, 10, 6177), 0x400000},
    {7, 0, 0, 0, COMPAT_DRIVER_ANY, 0x20000},
};

// Later rows of a class overwrite earlier ones.
struct CompatDetailRow {
    // A class without a row, such as 18 or the unknown class 0, keeps the starting level of 2 for
    // both.
    u32 gpuClass;
    u32 level20;
    u32 level21;
};
constexpr CompatDetailRow s_compatDetails[] = {
    {13, 1, 0}, {14, 1, 0}, {15, 1, 0},
    {16, 1, 1}, {17, 1, 1}, {19, 1, 1}, {20, 1, 1}, {21, 1, 1}, {22, 1, 1}, {23, 1, 1}, {24, 1, 1},
    {26, 0, 0}, {27, 0, 0}, {28, 0, 0}, {29, 0, 0},
    {30, 1, 1}, {31, 1, 1}, {32, 1, 1},
    {38, 0, 0}, {39, 0, 0}, {40, 0, 0}, {41, 0, 0}, {42, 0, 0},
    {43, 1, 1}, {44, 1, 1},
    {45, 0, 1},
    {46, 1, 1},
    {47, 0, 1}, {48, 0, 1},
    {49, 1, 1},
};

u32 CompatVendorClass(u32 vendorId) {
    for (const CompatVendorRow& row : s_compatVendors)
        if (row.vendorId == vendorId)
            return row.vendorClass;
    // An unknown vendor gets 0, which shuts out the rules written for one vendor but not those
    // that depend on the system alone.
    return 0;
}

// Both ends of a range count, and the vendor must match as well, because device ids are unique
// only within a vendor.
u32 CompatGpuClass(u32 vendorId, u32 deviceId) {
    for (const CompatGpuRow& row : s_compatGpus)
        if (row.vendorId == vendorId && row.first <= deviceId && deviceId <= row.last)
            return row.gpuClass;
    return 0;
}

// From the low word of the system's version (minor << 8 | major).
u32 CompatOsClass(u32 versionWord) {
    // Only the low word is compared; the build bits above it are masked away. Version 4.10 reads
    // as 0x0A04 and gives 2, while 5.1 reads as 0x0105 and gives 0, so no system rule applies to
    // it.
    switch (versionWord & 0xFFFF) {
        case 0x0004:
            return 1;
        case 0x0A04:
            return 2;
        case 0x5A04:
            return 3;
        case 0x0006:
            return 6;
        default:
            return 0;
    }
}

// Not symmetric: 0 is a wildcard on the rule's side only. An adapter class of 0 does not match a
// rule that names a class.
bool CompatClassMatches(u32 ruleClass, u32 adapterClass) {
    return ruleClass == 0 || ruleClass == adapterClass;
}

}  // namespace

// Works from its arguments and the tables alone, without a device. Vendor 0x8086 with device
// 0x27A2 on system 5.1 gives classes 4 and 31; the rules add 0x80, 0x4000040 and 0x10000000,
// together 0x140000C0, and the detail levels become 1 and 1.
DxCompatResult IDxCompatCompute(u32 vendorId, u32 deviceId, u64 driverVersion, u32 versionWord) {
    DxCompatResult result = {0, 2, 2, CompatVendorClass(vendorId), CompatGpuClass(vendorId, deviceId)};
    const u32 osClass = CompatOsClass(versionWord);
    for (const CompatRuleRow& rule : s_compatRules) {
        if (!CompatClassMatches(rule.vendorClass, result.vendorClass) || !CompatClassMatches(rule.gpuClass, result.gpuClass) ||
            !CompatClassMatches(rule.osClass, osClass))
            continue;
        // The open upper bound is tested by value first, since a plain comparison would refuse a
        // driver whose version has all bits set.
        if (driverVersion < rule.from || (rule.below != COMPAT_DRIVER_ANY && driverVersion >= rule.below))
            continue;
        result.compatFlags |= rule.flags;
    }
    // Set for whatever adapter is asked about, whether or not a rule matched.
    result.compatFlags |= COMPAT_NO_USER_CLIP_PLANES;
    for (const CompatDetailRow& row : s_compatDetails) {
        if (row.gpuClass == result.gpuClass) {
            result.detailLevel20 = row.level20;
            result.detailLevel21 = row.level21;
        }
    }
    return result;
}

// Never returns null, so the result can go straight into the string conversion even for an unknown
// vendor.
const char* IDxCompatVendorName(u32 vendorClass) {
    for (const CompatVendorNameRow& row : s_compatVendorNames)
        if (row.vendorClass == vendorClass)
            return row.name;
    return "";
}

void IDxCompatInit(DxAdapter* adapter) {
    // The defaults are written before the device type is tested, because an adapter of another
    // type leaves early and must still hold defined values. Its ids, description and vendor name
    // are not touched here.
    adapter->compatFlags = 0;
    adapter->detailLevel20 = 2;
    adapter->detailLevel21 = 2;
    if (adapter->devType != D3DDEVTYPE_HAL)
        return;

    D3d9* d3d = IDxBindGetD3d();
    ASSERTMSG(d3d, "d3d");
    D3dAdapterIdentifier id = {};
    DX_ASSERT_RESULT(d3d->GetAdapterIdentifier(adapter->adapter, 0, &id));
    adapter->deviceId = id.deviceId;
    adapter->vendorId = id.vendorId;
    // The driver's text need not end within its field.
    StrFromUtf8N(adapter->description, id.description, (unsigned)arrsize(adapter->description),
                 (unsigned)strnlen(id.description, sizeof id.description));
    // The version is one 64-bit number with four 16-bit parts, highest first. High and low halves
    // of 0x0006000E and 0x000A1620 print as 6.14.10.5664.
    const u32 high = (u32)(id.driverVersion >> 32);
    const u32 low = (u32)id.driverVersion;
    StrPrintf(adapter->driverVersion, (unsigned)arrsize(adapter->driverVersion), u"%u.%u.%u.%u", high >> 16, high & 0xFFFF,
              low >> 16, low & 0xFFFF);

    // The compatibility flags must be in place before a device is created, because creation reads
    // them to choose the vertex processing, depth format and antialiasing.
    const DxCompatResult compat = IDxCompatCompute(id.vendorId, id.deviceId, id.driverVersion, D3dGetVersion());
    adapter->compatFlags = compat.compatFlags;
    adapter->detailLevel20 = compat.detailLevel20;
    adapter->detailLevel21 = compat.detailLevel21;
    StrFromUtf8(adapter->vendorName, IDxCompatVendorName(compat.vendorClass), (unsigned)arrsize(adapter->vendorName));
}
