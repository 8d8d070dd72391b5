// A cinematic script from any bytes, as the server's pieces deliver it:
// parsed, begun, a few tokens bound to agents with views, every track
// started (track 1 first, as the server starts it) and played on in uneven
// steps with the camera read each frame; then stopped and destroyed.
// Nothing asserts, the pending events stay bounded, and the camera stays
// finite.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Fuzz/CinScriptFuzzInit.h"

#include "Base/Os/OsInit.h"
#include "CinScript.h"
#include "Engine/Event/Event.h"
#include "Fakes/FakeAgentView.h"
#include "Fuzz/FuzzFrames.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"
#include "Ov/Cinematic/CinMsg.h"
#include "Ov/Cinematic/CinematicCli.h"

// The script alone: the client's own start-up, without the message tables.
void CinScriptFuzzStaticInit() {
    BaseStaticInit();
    EventStaticInit();
    CinematicCliStaticInit();
}

namespace {

void CheckCamera(CiCliScript* script) {
    float position[3], lookAt[3], fov;
    u32 flags = 0;
    CinematicScriptGetCamera(script, position, lookAt, &fov, &flags);
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(position[i]) || !std::isfinite(lookAt[i]))
            __builtin_trap();
    if (!(fov > 0 && fov < 3.15f) || script->pending.size() > CIN_PENDING_MAX)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFramesStart(1);
    FuzzLogBudget budget;
    FakeAgentViewGet().places[7] = {{100, 200, 0}, 90};
    CiCliScript* script = CinematicScriptCreate(u32(size), data);
    CinematicScriptBegin(script);
    for (u32 token = 0; token < 4; ++token)
        CinematicScriptBindToken(script, token, token == 1 ? 7 : 40 + token, u"Actor");
    const u32 tracks = u32(script->tracks.size());
    if (tracks > 1)
        CinematicScriptStartTrack(script, 1);
    for (u32 track = 0; track < tracks; ++track)
        if (track != 1)
            CinematicScriptStartTrack(script, track);
    for (u32 step = 0; step < 48; ++step) {
        CinematicScriptAdvance(script, 0.05f + float(step % 7) * 0.4f);
        CheckCamera(script);
    }
    CinematicScriptAdvance(script, 1e6f);
    CheckCamera(script);
    CinematicScriptStop(script);
    CinematicScriptRestoreSound(script);
    CinematicScriptDestroy(script);
    FakeAgentViewGet() = {};
    FuzzFramesEndInput();
    return 0;
}
