// System and CPU information for crash reports and the auth server.
#include <cpuid.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <x86intrin.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsSys.h"

// Builds a fixed-layout record of the machine. OsGetSystemInfo gathers the CPU, kernel and memory
// values anew on each call, and copies the graphics and sound parts from what OsSetGraphicsInfo
// and OsSetSoundInfo last stored, which is zero until they are called. s_infoLock guards those
// stored values between the setters and a report. The offset checks pin the layout, so a field
// that moves stops the build.
static_assert(offsetof(OsSystemInfo, size) == 2);
static_assert(offsetof(OsSystemInfo, cpuVendor) == 12);
static_assert(offsetof(OsSystemInfo, osMajor) == 24);
static_assert(offsetof(OsSystemInfo, osBuild) == 28);
static_assert(offsetof(OsSystemInfo, directXLevel) == 36);
static_assert(offsetof(OsSystemInfo, graphicsWord2) == 40);
static_assert(offsetof(OsSystemInfo, graphicsDescription) == 52);
static_assert(offsetof(OsSystemInfo, graphicsDriver) == 116);
static_assert(offsetof(OsSystemInfo, soundName) == 136);
static_assert(offsetof(OsSystemInfo, soundVendor) == 160);
static_assert(offsetof(OsSystemInfo, soundSettings) == 176);

namespace {
std::mutex s_infoLock;
OsGraphicsInfo s_graphics;
char s_soundName[24];
char s_soundVendor[16];
u32 s_soundSettings;

// Fills all of dst, with zeros after the text, or with zeros alone for a null src. A text as long
// as dst gets no terminator; a caller that needs one passes a byte less, as OsGetKernelVersion
// does.
void CopyText(char* dst, std::size_t dstBytes, const char* src, std::size_t srcBytes) {
    memset(dst, 0, dstBytes);
    if (!src)
        return;
    std::size_t n = strnlen(src, srcBytes);
    if (n > dstBytes)
        n = dstBytes;
    memcpy(dst, src, n);
}

// Counter ticks over at least 100 ms of the millisecond clock, as MHz.
u16 MeasureCpuMhz() {
    const u32 first = ExeTimeGetMs();
    u32 start;
    // Waits for the clock to change, so that the measured span begins at the edge of a millisecond
    // and not somewhere inside it.
    while ((start = ExeTimeGetMs()) == first) {
    }
    const u64 counterStart = __rdtsc();
    u32 now;
    while ((now = ExeTimeGetMs()) - start < 100) {
    }
    const u64 counter = __rdtsc() - counterStart;
    const u64 elapsed = now - start;
    // Ticks per microsecond are MHz. The added term is a tenth of a MHz, which lifts a reading
    // just under a whole number: 299,995,000 ticks in 100 ms would cut down to 2999, but
    // (299,995,000 + 10,000) / 100,000 gives 3000.
    return (u16)((counter + 100 * elapsed) / (1000 * elapsed));
}

// Major and minor have one byte each in the record, so only their low 8 bits are kept.
void KernelVersion(u8* major, u8* minor, u32* build) {
    OsKernelVersion kernel;
    OsGetKernelVersion(&kernel);
    *major = (u8)kernel.major;
    *minor = (u8)kernel.minor;
    *build = kernel.build;
}
}  // namespace

void OsGetKernelVersion(OsKernelVersion* out) {
    ASSERT(out);
    *out = OsKernelVersion{};
    struct utsname names;
    if (uname(&names) != 0)
        return;
    CopyText(out->release, sizeof(out->release) - 1, names.release, sizeof(names.release));
    CopyText(out->version, sizeof(out->version) - 1, names.version, sizeof(names.version));
    char* p = names.release;
    // strtoul leaves p at the first character that is no digit, and the next part is read only if
    // that is a dot. "6.8.0-45-generic" gives 6, 8 and 0; "5.15-rc1" gives 5 and 15, and build
    // stays 0.
    out->major = (u32)strtoul(p, &p, 10);
    if (*p == '.')
        out->minor = (u32)strtoul(p + 1, &p, 10);
    if (*p == '.')
        out->build = (u32)strtoul(p + 1, &p, 10);
}

void OsGetCpuInfo(u16* features, char* vendor, u16* signature) {
    ASSERT(features);
    ASSERT(vendor);
    ASSERT(signature);
    *features = 0;
    *signature = 0;
    memset(vendor, 0, 12);
    // The ID flag of EFLAGS always toggles on x86-64: CPUID is present.
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx))
        return;
    // CPUID spreads the vendor text over EBX, EDX and ECX in that order. The 12 bytes have no
    // terminator, so compare them with memcmp.
    memcpy(vendor + 0, &ebx, 4);
    memcpy(vendor + 4, &edx, 4);
    memcpy(vendor + 8, &ecx, 4);
    const unsigned maxLeaf = eax;
    if (maxLeaf >= 1 && __get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        *signature = (u16)(eax & 0xfff);
        u16 bits = 0;
        if (edx & (1u << 15))
            bits |= CPU_FEATURE_CMOV;
        if (ecx & (1u << 7))
            bits |= CPU_FEATURE_ECX7;
        if (edx & (1u << 28))
            bits |= CPU_FEATURE_HTT;
        if (edx & (1u << 23))
            bits |= CPU_FEATURE_MMX;
        if (edx & (1u << 18))
            bits |= CPU_FEATURE_PSN;
        if (edx & (1u << 25))
            bits |= CPU_FEATURE_SSE;
        if (edx & (1u << 26))
            bits |= CPU_FEATURE_SSE2;
        if (ecx & 1u)
            bits |= CPU_FEATURE_SSE3;
        if (edx & (1u << 4))
            bits |= CPU_FEATURE_TSC;
        *features = bits;
    }
    // __get_cpuid checks leaf 0x80000000 before reading an extended leaf.
    if (!memcmp(vendor, "AuthenticAMD", 12) && __get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) &&
        (edx & (1u << 31)))
        *features |= CPU_FEATURE_3DNOW;
}

// Busy-waits for at least 100 ms when the CPU has a time stamp counter, because the clock rate is
// measured on every call.
void OsGetSystemInfo(OsSystemInfo* info) {
    ASSERT(info);
    memset(info, 0, sizeof(*info));
    info->version = 3;
    info->size = sizeof(OsSystemInfo);
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 on failure; the record then says one processor.
    info->processors = (u16)(processors > 0 ? processors : 1);

    char vendor[12];
    OsGetCpuInfo(&info->cpuFeatures, vendor, &info->cpuSignature);
    memcpy(info->cpuVendor, vendor, sizeof(vendor));
    // Priorities are left as they are: raising them needs privileges here.
    if (info->cpuFeatures & CPU_FEATURE_TSC)
        info->cpuMhz = MeasureCpuMhz();

    KernelVersion(&info->osMajor, &info->osMinor, &info->osBuild);

    struct sysinfo sys;
    // totalram counts units of mem_unit bytes; the product is taken in 64 bits, as it passes 32
    // bits from 4 GB on.
    if (sysinfo(&sys) == 0)
        info->memoryMb = (u32)((u64)sys.totalram * sys.mem_unit / (1024 * 1024));

    {
        // Taken only after the slow measurement, so a setter on another thread is not held up by
        // it.
        std::lock_guard<std::mutex> lock(s_infoLock);
        info->graphicsWord1 = s_graphics.word1;
        info->graphicsWord2 = s_graphics.word2;
        info->videoMemoryMb = s_graphics.videoMemoryMb;
        CopyText(info->graphicsDescription, sizeof(info->graphicsDescription),
                 s_graphics.description, sizeof(s_graphics.description));
        CopyText(info->graphicsDriver, sizeof(info->graphicsDriver), s_graphics.driver,
                 sizeof(s_graphics.driver));
        memcpy(info->soundName, s_soundName, sizeof(info->soundName));
        memcpy(info->soundVendor, s_soundVendor, sizeof(info->soundVendor));
        info->soundSettings = s_soundSettings;
    }
    // No Direct3D or DirectDraw library exists here: level 0.
    info->directXLevel = 0;
}

void OsSetGraphicsInfo(const OsGraphicsInfo& block) {
    std::lock_guard<std::mutex> lock(s_infoLock);
    s_graphics = block;
}

void OsSetSoundInfo(const char* name, const char* vendor, unsigned maxChannels,
                    unsigned max3dChannels, unsigned eaxLevel) {
    std::lock_guard<std::mutex> lock(s_infoLock);
    CopyText(s_soundName, sizeof(s_soundName), name, sizeof(s_soundName));
    CopyText(s_soundVendor, sizeof(s_soundVendor), vendor, sizeof(s_soundVendor));
    // Bits 0-3 hold the EAX level, 4-15 the channels and 16-27 the 3D channels; larger values lose
    // their high bits. Level 2 with 128 channels and 32 3D channels gives 0x200802.
    s_soundSettings = (eaxLevel & 0xf) | ((maxChannels & 0xfff) << 4) | ((max3dChannels & 0xfff) << 16);
}

void OsGetFileVersion(const wchar* fileName, OsFileVersion* out) {
    ASSERT(out);
    (void)fileName;
    out->ms = 0;
    out->ls = 0;
}

bool OsVersionAtLeast(const OsFileVersion& version, unsigned major, unsigned minor,
                      unsigned build, unsigned revision) {
    if ((version.ms >> 16) != major)
        return false;
    const u64 have = ((u64)version.ms << 32) | version.ls;
    const u64 want = ((u64)(major & 0xffff) << 48) | ((u64)(minor & 0xffff) << 32) |
                     ((u64)(build & 0xffff) << 16) | (revision & 0xffff);
    return have >= want;
}

void Vec2Mul(float* out, const float* a, const float* b) {
    out[0] = a[0] * b[0];
    out[1] = a[1] * b[1];
}

void Vec2Div(float* out, const float* a, const float* b) {
    out[0] = a[0] / b[0];
    out[1] = a[1] / b[1];
}
