// The controls on the whole frame system: the frame tests' input fixture with
// keys pressed end to end through the input pump, an identity key binding,
// and a log that the tests' own procedures write to.
#pragma once

#include <string>

#include "Engine/Controls/Controls.h"
#include "FrInputFixture.h"

namespace ctltest {

using frtest::InputLog;
using frtest::Log;

inline std::string W(u32 value) {
    return std::to_string(value);
}

class CtlTest : public frtest::FrInput {
protected:
    CtlTest() : FrInput({.identityKeys = true}) {}

    static void Down(u32 osKey) { EventTestInput({OS_MSG_KEY_DOWN, 0, 0, osKey, 0, nullptr}, false); }
    static void Up(u32 osKey) { EventTestInput({OS_MSG_KEY_UP, 0, 0, osKey, 0, nullptr}, false); }
    // A key pressed and released with modifier keys (OS_KEY_SHIFT, ...) held.
    static void Press(u32 osKey, std::initializer_list<u32> held = {}) {
        for (u32 key : held)
            Down(key);
        Down(osKey);
        Up(osKey);
        for (u32 key : held)
            Up(key);
    }
};

}  // namespace ctltest
