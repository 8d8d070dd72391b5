#include "Tests/Engine/Event/EvtTestDrive.h"

#include "EvtInputLocal.h"

namespace {

EventContext* Context() {
    return PropContextGet() ? (EventContext*)PropGet(EVENT_SLOT) : nullptr;
}

}  // namespace

bool EventTestHasContext() {
    return Context() != nullptr;
}

void EventTestDispatch(u32 id, u32 bytes, const void* data, void* outData) {
    EventGetContext()->dispatcher.Dispatch(0, id, bytes, data, outData);
}

namespace {

void DispatchQueue(EvtQueue& queue, bool updateState) {
    EvtQueueReader reader;
    EvtRecord record;
    queue.Attach(&reader);
    while (queue.Read(&reader, &record)) {
        if (updateState)
            EventInputHook(record.id, record.bytes, record.payload);
        EventTestDispatch(record.id, record.bytes, record.payload);
    }
    queue.Detach(&reader);
}

}  // namespace

void EventTestInput(const OsMsg& msg, bool updateState) {
    EvtQueue queue;
    OsMsg copy = msg;
    EventTranslateOsMsg(&copy, &queue);
    DispatchQueue(queue, updateState);
}

void EventTestPumpGamepads(bool updateState) {
    EvtQueue queue;
    EventUpdateGamepads(&queue);
    DispatchQueue(queue, updateState);
}

void EventTestReleaseGrDevice() {
    if (EventHoldsGrDevice())
        EventReleaseGrDevice();
}

void EventTestAddFlags(u32 flags) {
    EventGetContext()->flags |= flags;
}

void EventTestFireTimers(u32 ms) {
    EventContext* context = EventGetContext();
    context->gameMs += ms;
    EventFireTimers(context, context->gameMs);
}
