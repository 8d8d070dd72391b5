// The platform link (Steam): its ticket, its id and what it tells of the
// machine. Without the platform every query answers that there is none.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Text/Text.h"

enum : u32 {
    GC_PLATFORM_REPORT_TICKET = 0,
    GC_PLATFORM_REPORT_KEYBOARD = 25,
    GC_PLATFORM_TEXTS = 10,  // GcPlatformGetText codes 0 to 9
};

struct GcPlatformReport {
    u32 code;            // 0 ticket, 25 keyboard dismissed
    const char* ticket;  // lower-case hex, or null when there is none
};
using GcPlatformProc = void (*)(const GcPlatformReport& report, void* arg);

struct GcPlatformInfo {
    u32 memoryMb;
    u32 processors;
    char platformName[16];  // "Steam Deck" or "Linux"
    char userAgent[128];
};

// False when the platform is absent, which is no error unless *needsElevation.
bool GcPlatformInitialize(bool* needsElevation, GcPlatformProc proc, void* arg);
void GcPlatformShutdown();
bool GcPlatformIsRunning();
const char* GcPlatformGetTicket();
const char* GcPlatformGetProviderName();  // "Steam"
const char* GcPlatformGetSteamIdText();   // "" without the platform
bool GcPlatformIsSteamDeck();
void GcPlatformGetInfo(GcPlatformInfo* info);
// The platform's message of code 0 to GC_PLATFORM_TEXTS - 1 (0: empty); the
// codes are the game's own, so any other is a broken caller.
CodedString GcPlatformGetText(u32 code);
void GcPlatformUpdate();
bool GcPlatformIsNativeLogin();
bool GcPlatformCanSaveCredentials();
