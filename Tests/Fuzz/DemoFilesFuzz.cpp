// The local demo's files as the loopback peers read them: any bytes are read
// as an account file and as a state file. A state that is taken is written
// out again and must read back the same, written the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Base/Os/OsInit.h"
#include "Fuzz/FuzzInit.h"
#include "Tools/DemoAccount/DemoAccount.h"
#include "Tools/DemoAccount/DemoState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text((const char*)data, size);
    DemoAccount account;
    std::string error;
    DemoAccountParse(text, &account, &error);
    if (account.characters.size() > DEMO_CHARACTERS_MAX)
        __builtin_trap();

    DemoState state;
    if (!DemoStateParse(text, &state, &error))
        return 0;
    if (state.characters.size() > DEMO_CHARACTERS_MAX || state.accountPrefs.size() > DEMO_STATE_PREFS_MAX_BYTES)
        __builtin_trap();
    const std::string written = DemoStateFormat(state);
    DemoState again;
    if (!DemoStateParse(written, &again, &error) || DemoStateFormat(again) != written ||
        again.characters.size() != state.characters.size())
        __builtin_trap();
    for (size_t i = 0; i < state.characters.size(); ++i) {
        if (again.characters[i].name != state.characters[i].name ||
            again.characters[i].summary != state.characters[i].summary)
            __builtin_trap();
    }
    return 0;
}
