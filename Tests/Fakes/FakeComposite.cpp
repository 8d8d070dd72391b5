// Recording fake of the composite models (Ov/Composite/Composite.h): every
// call goes to FakeCalls ("CompositeStartup", "CompositeReleaseAll", ...).
#include "Fakes/FakeCalls.h"
#include "Ov/Composite/Composite.h"

void CompositeStartup() {
    FakeCalls().push_back("CompositeStartup");
}

void CompositeShutdown() {
    FakeCalls().push_back("CompositeShutdown");
}

void CompositeReleaseAll() {
    FakeCalls().push_back("CompositeReleaseAll");
}
