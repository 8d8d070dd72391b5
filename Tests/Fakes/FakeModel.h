// A scripted model module (Engine/Model/Model.h): the expander answers the
// scripted result and goes to FakeCalls; the cache switches do nothing.
#pragma once

#include "Fakes/FakeCalls.h"

#include "Engine/Model/Model.h"

struct FakeModel {
    u32 expandResult = 1;
};
// The script every call reads; reset it with FakeModelGet() = {}.
FakeModel& FakeModelGet();
