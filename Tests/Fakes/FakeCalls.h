// One log of the calls that the fakes of the game's services take, in order
// across the services, so that a test can check the sequence of a start or
// a teardown.
#pragma once

#include <string>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

inline std::vector<std::string>& FakeCalls() {
    static std::vector<std::string> s_calls;
    return s_calls;
}

// Wide text as the fakes record it: ASCII kept, anything else as '?'.
inline std::string FakeNarrow(const wchar* text) {
    std::string out;
    for (; text && *text; ++text)
        out += *text < 0x80 ? (char)*text : '?';
    return out;
}
