// What the graphics page and its advanced panel share: settings written to
// both display modes, post-processing started and stopped as the player
// wants it, and the gamma slider's scale.
#include <algorithm>
#include <cmath>

#include "Engine/Gr/Gr.h"
#include "Engine/Services/PostProc/PostProc.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "DlgLocal.h"

namespace {

// The slider runs over gammas 0.5 to 3.5.
constexpr double GAMMA_LOW = 0.5;
constexpr double GAMMA_SPAN = 3.0;
constexpr double GAMMA_ONE = 65536;

}  // namespace

void DlgGrSetBothModes(u32 metric, u32 value) {
    GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, metric, value);
    GrDeviceSetModeMetric(nullptr, GR_MODE_FULLSCREEN, metric, value);
}

void DlgGrPostProcess(bool on, bool restart) {
    const bool running = PostProcIsInitialized();
    if (running && (!on || restart))
        PostProcShutdown();
    if (on && (!running || restart))
        PostProcInit(PrefGetPostProcessMask());
}

i32 DlgOptGrGammaSlider(u32 gamma16) {
    const double gamma = gamma16 ? gamma16 / GAMMA_ONE : 1.0;
    const double slider = std::floor((gamma - GAMMA_LOW) / GAMMA_SPAN * DLG_OPT_GR_GAMMA_STEPS);
    return (i32)std::clamp(slider, 0.0, (double)DLG_OPT_GR_GAMMA_STEPS);
}

u32 DlgOptGrGammaValue(i32 slider) {
    const double gamma =
        (double)std::clamp(slider, 0, DLG_OPT_GR_GAMMA_STEPS) / DLG_OPT_GR_GAMMA_STEPS * GAMMA_SPAN + GAMMA_LOW;
    return (u32)std::lround(gamma * GAMMA_ONE);
}
