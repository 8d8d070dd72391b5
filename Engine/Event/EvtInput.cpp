// Stand-in for the input pump until the OS input translation is built: no
// window messages, gamepads or platform input reach the queue yet.
#include "EvtLocal.h"

void EventPumpOsInput(EvtQueue* queue) {
    (void)queue;
}

void EventInputHook(u32 id, const void* data) {
    (void)id;
    (void)data;
}
