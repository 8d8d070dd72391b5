// The active state: sound is audible and the frame rate has no cap of the
// client's own while the game window has the focus.
#include "Engine/Gr/Gr.h"
#include "Engine/Sound/Sound.h"
#include "Ov/Main/Main.h"
#include "Ov/Ui/Shell/UiShell.h"
#include "Ov/Ui/UiServices.h"

namespace {

u32 s_active;

void Apply(bool active) {
    SndSetActive(active);
    UiSetFrameRate(active ? 0 : MAIN_INACTIVE_FRAME_RATE);
}

}  // namespace

u32 MainCliGetActive() {
    return s_active;
}

// The value is stored as given and compared with the stored one as 1 or 0.
void MainCliSetActive(u32 value) {
    if (s_active == (value ? 1u : 0u))
        return;
    s_active = value;
    Apply(value != 0);
}

void MainCliOnActivateApp(const EventInfo*, const void* data) {
    // Until the game's device exists (the download windows come first) there
    // is no full screen to follow.
    if (GrDeviceIsCreated() && GrDeviceGetMode(nullptr) == 0)
        MainCliSetActive(*(const u32*)data);
}

void MainCliOnActivate(const EventInfo*, const void*) {
    if (s_active == 1)
        return;
    s_active = 1;
    Apply(true);
}

void MainCliOnDeactivate(const EventInfo*, const void*) {
    if (!s_active)
        return;
    s_active = 0;
    Apply(false);
}
