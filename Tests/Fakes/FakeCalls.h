// One log of the calls that the fakes of the game's services take, in order
// across the services, so that a test can check the sequence of a start or
// a teardown.
#pragma once

#include <string>
#include <vector>

inline std::vector<std::string>& FakeCalls() {
    static std::vector<std::string> s_calls;
    return s_calls;
}
