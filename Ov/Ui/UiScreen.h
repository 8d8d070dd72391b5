// Screenshots.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// The screenshot key's first step: hides the cursor and, without keepUi, the
// interface and the agent views; raises the detail settings so that the next
// rendered frame shows the scene at its best. Nothing while a shot waits.
void UiScreenPrepare(bool keepUi);
// After that frame is rendered: writes the back buffer to the next numbered
// file of the user's "Screens" folder (JPEG, or BMP with the option "bmp" or
// when the JPEG cannot be written), says so in the chat, and restores what
// UiScreenPrepare changed. A shot must wait.
void UiScreenCapture();
// The next file name: "ov%03u.jpg" numbered one past the highest "ov???.???"
// of the folder, or the first free number from 1 when that passes 999; false
// when the folder cannot be made or every number is taken.
bool UiScreenMakePath(u32 chars, wchar* path);
