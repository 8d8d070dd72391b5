// The platform link (Steam): its ticket, its id and what it tells of the
// machine. Without the platform every query answers that there is none.
#pragma once

#include "Base/Rtl/RtlTypes.h"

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
void GcPlatformUpdate();
bool GcPlatformIsNativeLogin();
bool GcPlatformCanSaveCredentials();
