// Calls between the shell's own files, and the seams its tests use.
#pragma once

#include "Engine/Gr/Gr.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Shell/UiShell.h"

// --- the device ---
// Makes the device in the mode the preferences and options ask for, with the
// display-mode fallbacks; false (and no device) when none validates.
bool UiCreateDevice(HGrDevice* device, bool safeMode, const UiMockDevice* mockDevice);
// The full-screen size and refresh the preferences ask for, among the modes
// the adapter offers: 800 x 600 at any refresh (0) when the size is not
// offered or in safe mode, any refresh when the refresh is not offered.
struct UiDisplayMode {
    u32 width, height, colorBits, refreshRate;
};
void UiChooseFullscreenMode(const UiDisplayMode* modes, u32 modeCount, u32 wantWidth, u32 wantHeight,
                            u32 wantRefresh, bool safeMode, u32* width, u32* height, u32* refresh);

// Video cards known to run the game badly, by PCI vendor and device id.
enum : u32 {
    UI_CARD_OK = 0,
    UI_CARD_ALWAYS_WARN = 1,  // warned at every start
    UI_CARD_WARN_ONCE = 2,    // warned when the card is new to this installation
};
u32 UiCardClassify(u32 vendorId, u32 deviceId);
// The check of UiCreate: the card's class, with the once-only warning kept to
// a card that differs from the last one seen (remembered in LastDevice).
// True when the player must be asked.
bool UiCardNeedsWarning(u32 vendorId, u32 deviceId);

// False without a display to open the game window on (a server, a test):
// the UI then stays closed and the rest of the client runs headless.
bool UiHasWindow();
// The device kind UiCreateDevice asks for: OpenGL ES 3; tests give the
// recording back end's kind.
void IUiSetDeviceInterface(u32 interfaceId);
// The yes/no question of a weak card; true to go on. Without an answerer the
// question is logged and answered no.
using UiAskProc = bool (*)(const wchar* title, const wchar* question);
void IUiSetAskProc(UiAskProc proc);
bool UiAsk(const wchar* title, const wchar* question);

// --- the root ---
// The window buttons: a button drawn from the window-button art.
int UiWindowButtonProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The network's flush interval from the server's "MsgQueueFlushMs", kept to 1..1000 ms.
u32 UiRootFlushInterval(u32 tuningValue);
// Where the window size goes: ScreenSizeX/Y in full screen, WindowSizeX/Y otherwise.
void UiRootStoreWindowPrefs(u32 mode, u32 borderless, u32 width, u32 height);

// The network graph: a toggle shows or hides the device's performance display
// and, the first time, makes the graphs and starts their once-a-second feed;
// the root's end stops the feed and closes the graphs.
void UiNetGraphToggle();
bool UiNetGraphIsShown();
void UiNetGraphDestroy();
// The styles of the root's restore and minimise buttons (UiWindowButtonProc).
constexpr u32 UI_WINDOW_BUTTON_RESTORE = 0x2000000;
constexpr u32 UI_WINDOW_BUTTON_MIN = 0x1000000;
// The root's timers: the hourly rating notice and the play-time reminder.
enum : i32 {
    UI_ROOT_TIMER_RATING = 0,
    UI_ROOT_TIMER_PLAY_TIME = 1,
};
// The chat of a game session: its log, the messages that add lines to it, and
// the play-time reminder of the root's timer.
void UiRootChatRegister(FrameId root);
bool UiRootChatMessage(FrameId root, u32 msgId, const void* msg);
void UiRootPlayTimeTick(FrameId root);
// The hourly rating notice of the root's timer: shown to accounts of the
// territory that asks for it while the player wants it.
void UiRootRatingTick(FrameId root);
int UiRatingNoticeProc(const FrameMsgHdr* hdr, const void* msg, void* out);
