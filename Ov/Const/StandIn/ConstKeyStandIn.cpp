// Until the key tables are built every OS key stands for itself, as the
// frame system's own table does.
#include "Ov/Const/Const.h"

namespace {

struct DefaultBindings {
    u32 codes[CONST_KEY_BINDINGS];
    constexpr DefaultBindings() : codes() {
        for (u32 key = 0; key < CONST_KEY_BINDINGS; ++key)
            codes[key] = key;
    }
};

constexpr DefaultBindings s_defaults;

}  // namespace

const u32* ConstKeyGetDefaultBindings() {
    return s_defaults.codes;
}
