// The connection status icon's switch and the quality its colour shows.
#include "Ov/Ui/Ui.h"

namespace {

constexpr u32 PING_GOOD_BELOW = 250;
constexpr u32 PING_MEDIUM_BELOW = 750;
enum : u32 {
    STATE_GOOD = 0,
    STATE_MEDIUM = 1,
    STATE_BAD = 2,
    STATE_UNKNOWN = 3,
};

bool s_dnStatEnabled;

}  // namespace

void UiDnStatEnable(bool enable) {
    s_dnStatEnabled = enable;
}

bool UiDnStatIsEnabled() {
    return s_dnStatEnabled;
}

u32 UiDnStatStateFromPing(u32 lastPing, u32 averagePing) {
    // A ping is known once a sample came in: the last one, or an average
    // that differs from it.
    if (!lastPing && lastPing == averagePing)
        return STATE_UNKNOWN;
    if (lastPing < PING_GOOD_BELOW)
        return STATE_GOOD;
    return lastPing < PING_MEDIUM_BELOW ? STATE_MEDIUM : STATE_BAD;
}
