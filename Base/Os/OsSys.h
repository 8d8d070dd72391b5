// Small OS services: time forms, the high-resolution counter, system and CPU
// information, locale defaults, the saved login credential, GUIDs, names, a
// memory wipe that is never optimised away, and the program's byte hash.
#pragma once

#include <cstddef>

#include "Base/Rtl/RtlTypes.h"

//============================================================================
// Time
//============================================================================
// File times count 100 ns units since 1601-01-01 UTC.
struct OsTimeDesc {
    u32 year;
    u32 month;      // 1-12
    u32 day;
    u32 dayOfWeek;  // 0 = Sunday
    u32 hour;
    u32 minute;
    u32 second;
};

void OsTimeToDesc(u64 fileTime, OsTimeDesc* desc);
void OsTimeToLocalDesc(u64 fileTime, OsTimeDesc* desc);
// The desc as UTC (dayOfWeek ignored); 0 when the date is invalid.
u64 OsDescToFileTime(const OsTimeDesc& desc);
// Low 16 bits: days since 1900-01-01; high 16 bits: minutes.
u64 OsTimePackedToFileTime(u32 packed);

enum : u32 {
    TIME_FORMAT_24_HOUR = 1,
    TIME_FORMAT_AM_PM = 2,
    TIME_FORMAT_TWO_DIGIT_HOUR = 4,
};
// From the time format of the user's LC_TIME locale.
u32 OsGetTimeFormatFlags();

// The performance counter: it follows the clocks' test seam (ExeTimeTestStep, OsExe.h).
u64 OsTimeGetTicks();
u64 OsTimeTicksToMs(u64 ticks);
u32 OsTimeTicksToUs(u64 ticks);

//============================================================================
// System information
//============================================================================
enum : u16 {
    CPU_FEATURE_3DNOW = 0x0001,
    CPU_FEATURE_CMOV = 0x0002,
    CPU_FEATURE_ECX7 = 0x0004,
    CPU_FEATURE_HTT = 0x0008,
    CPU_FEATURE_MMX = 0x0010,
    CPU_FEATURE_PSN = 0x0020,
    CPU_FEATURE_SSE = 0x0040,
    CPU_FEATURE_SSE2 = 0x0080,
    CPU_FEATURE_SSE3 = 0x0100,
    CPU_FEATURE_TSC = 0x0200,
};

// 180 bytes; goes into crash reports and to the auth server (little-endian).
struct OsSystemInfo {
    u8 version;  // 3
    u8 pad0;
    u16 size;  // 180
    u16 processors;
    u16 cpuFeatures;  // CPU_FEATURE_*
    u16 cpuMhz;       // 0 without a time-stamp counter
    u16 cpuSignature; // bits 0-3 stepping, 4-7 model, 8-11 family
    char cpuVendor[12];  // not terminated
    u8 osMajor;
    u8 osMinor;
    u8 pad1[2];
    u32 osBuild;
    u32 memoryMb;
    u16 directXLevel;
    u8 pad2[2];
    u32 graphicsWord2;
    u32 graphicsWord1;
    u32 videoMemoryMb;
    char graphicsDescription[64];
    char graphicsDriver[20];
    char soundName[24];
    char soundVendor[16];
    u32 soundSettings;  // bits 0-3 EAX level, 4-15 channels, 16-27 3-D channels
};
static_assert(sizeof(OsSystemInfo) == 180);

struct OsGraphicsInfo {
    u32 word1;
    u32 word2;
    u32 videoMemoryMb;
    char description[64];
    char driver[16];
};

void OsGetSystemInfo(OsSystemInfo* info);

// The running kernel as uname names it: the numbers that lead its release
// ("6.1.0-18-amd64" gives 6, 1, 0), the release and the version text; zeros
// and empty texts when it cannot be read.
struct OsKernelVersion {
    u32 major;
    u32 minor;
    u32 build;
    char release[65];
    char version[65];
};
void OsGetKernelVersion(OsKernelVersion* out);
void OsSetGraphicsInfo(const OsGraphicsInfo& block);
void OsSetSoundInfo(const char* name, const char* vendor, unsigned maxChannels,
                    unsigned max3dChannels, unsigned eaxLevel);

// {ms, ls}: major << 16 | minor, build << 16 | revision.
struct OsFileVersion {
    u32 ms;
    u32 ls;
};
// Program files here carry no version block: always {0, 0}.
void OsGetFileVersion(const wchar* fileName, OsFileVersion* out);
// True when version has the given major part and is not below major.minor.build.revision.
bool OsVersionAtLeast(const OsFileVersion& version, unsigned major, unsigned minor,
                      unsigned build, unsigned revision);

// vendor: 12 characters, not terminated.
void OsGetCpuInfo(u16* features, char* vendor, u16* signature);

//============================================================================
// Locale defaults (from LC_ALL, LC_MESSAGES / LC_TIME, LANG)
//============================================================================
enum : u32 {
    OS_LANGUAGE_DEFAULT = 0,
    OS_LANGUAGE_KOREAN = 1,
    OS_LANGUAGE_FRENCH = 2,
    OS_LANGUAGE_GERMAN = 3,
    OS_LANGUAGE_ITALIAN = 4,
    OS_LANGUAGE_SPANISH = 5,
    OS_LANGUAGE_CHINESE_TRADITIONAL = 6,
    OS_LANGUAGE_CHINESE_SIMPLIFIED = 7,
    OS_LANGUAGE_JAPANESE = 8,
    OS_LANGUAGE_POLISH = 9,
    OS_LANGUAGE_RUSSIAN = 10,
};
u32 OsGetDefaultLanguage();
// Narrow text is UTF-8 here, which has no id of its own: 0.
u32 OsGetCodePageId();
// 0 for North America (calling code 1), 1 for Korea (82), else -1.
int OsGetDefaultCountry();

//============================================================================
// Saved login credential: one per product title, in a private file (0600) of
// the settings folder.
//============================================================================
struct OsCred {
    const wchar* userName;
    const wchar* secret;
};
// result of OsCredWrite / OsCredDelete is the callback's, or whether it worked.
using OsCredResultProc = int (*)(bool done, void* userData);
// cred is null when nothing is saved or the file is unreadable. The secret is
// wiped as soon as the callback returns.
using OsCredReadProc = void (*)(const OsCred* cred, void* userData);

int OsCredWrite(const wchar* userName, const wchar* secretText, OsCredResultProc callback,
                void* userData);
void OsCredRead(OsCredReadProc callback, void* userData);
int OsCredDelete(OsCredResultProc callback, void* userData);

//============================================================================
// This process
//============================================================================
// The arguments as the system keeps them: UTF-8 strings, each ended by a zero
// byte. A MEMALLOC block that the caller frees; bytes is 0 when they cannot be read.
char* OsGetProcessArgs(std::size_t* bytes);
bool OsIsDebuggerPresent();

//============================================================================
// GUIDs, names, memory, files
//============================================================================
// A random (version 4) GUID; on failure 16 zero bytes and false.
bool OsCreateGuid(u8* out16);
void OsGetComputerName(unsigned chars, wchar* dst);
void OsGetUserName(unsigned chars, wchar* dst);
void OsSecureZeroMemory(void* buffer, std::size_t bytes);
// Files stay private to the user here: nothing is made writable by others.
void OsFileGrantAll(const wchar* path);

//============================================================================
// Hashes
//============================================================================
// Over g_hashTable of HashDword (Base/Rtl/RtlHash.h).
// h = 0x325D1EAE; for each byte b: h += T[h >> 24] ^ T[b] ^ (h >> 6).
void HashBytes(u32* hash, const void* data, std::size_t bytes);

//============================================================================
// Input helpers
//============================================================================
void Vec2Mul(float* out, const float* a, const float* b);
void Vec2Div(float* out, const float* a, const float* b);
