// Sound scripts from any bytes, run on the mute device for a bounded number
// of passes on the stepped clock. An even first byte gives the rest as the
// whole script file; an odd one as the code of a file with a small string
// table, so that most inputs reach the instructions.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Sound/Sound.h"
#include "Fuzz/FuzzInit.h"
#include "SndInt.h"
#include "Tools/SoundScript/SoundScript.h"

namespace {

constexpr u32 MAX_PASSES = 64;

void StartOnce() {
    static bool s_started = false;
    if (s_started)
        return;
    s_started = true;
    static PropContext* s_previous = PropContextGet();
    static PropContext* s_props = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(s_props);
    // The program checks at exit that the default context is back.
    std::atexit([] {
        SndShutdown();
        PropContextSet(s_previous);
        PropContextDestroy(s_props);
    });
    TimeUseContextClock();
    TimeContextSet(1, 1000);
    SndThreadSetManual(true);
    SndSetDeviceChoice(SND_DEVICE_MUTE);
    SndInitialize(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!size)
        return 0;
    StartOnce();
    std::vector<u8> file;
    if (data[0] % 2 == 0)
        file.assign(data + 1, data + size);
    else
        file = SoundScriptFile({u"a.pcm", u"../b.pcm", u"/c.pcm", u""}, std::vector<u8>(data + 1, data + size));
    CSndScriptCode* code = SndScriptCodeBuild(file.data(), (u32)file.size(), u"Fuzz/s.scr");
    if (!code)
        return 0;
    SndPlayInfo info;
    SndScriptContext* context = SndScriptCreate(code, info, data[0] & 2 ? SND_FLAG_UNOWNED : 0);
    for (u32 pass = 0; pass < MAX_PASSES; ++pass) {
        const u32 wait = SndScriptRun(context);
        const i32 pc = SndScriptGetPc(context);
        if (pc != -1 && (pc < 0 || SndScriptStackDepth(context) > SND_SCRIPT_STACK))
            __builtin_trap();
        if (!wait)
            break;
        SndThreadRunPass();
        SndUpdate();
        TimeContextAdvance(std::min<u32>(wait, 1000));
    }
    SndScriptDelete(context);
    SndScriptCodeFree(code);
    SndStopAll(0);
    SndUpdate();
    return 0;
}
