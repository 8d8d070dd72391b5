// What the account's and the state's readers share.
#pragma once

#include <string>

// Sets the reason, where the caller wants one, and gives false.
inline bool DemoFail(std::string* error, const std::string& text) {
    if (error)
        *error = text;
    return false;
}
