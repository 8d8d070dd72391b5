// A scripted file client (Net/FileCli/FileCli.h): requests get sequences 1, 2,
// ... and go to FakeCalls with their ids and flags ("FcRequestFiles 1 2 3 /
// 0x21"), as do cancels and mode changes; request states, the progress record
// and the connection state are what the test sets.
#pragma once

#include <functional>
#include <map>

#include "Fakes/FakeCalls.h"

#include "Net/FileCli/FileCli.h"

struct FakeFileCli {
    u32 nextSequence = 1;
    // FcGetRequestState: the state of a sequence, else requestState.
    std::map<u32, u32> requestStates;
    u32 requestState = FILECLI_STATE_CONNECTED;
    // FcGetProgress fills progress and answers state.
    FcProgress progress = {};
    u32 state = FILECLI_STATE_CONNECTED;
    u32 programFileId = 0;
    unsigned polls = 0;
    // Called by each FcPoll after counting it: a script that moves the client on
    // as the caller's loop polls it.
    std::function<void()> onPoll;
};
// The script every call reads; reset it with FakeFileCliGet() = {}.
FakeFileCli& FakeFileCliGet();
