/*
 * Feeds events by hand into the current context's dispatcher with mode 0, so they carry neither
 * the source nor the stream flag. Input and gamepad calls fill a local queue, while posted events
 * wait in the context's own; DispatchQueue drains either one in order through EventTestDispatch.
 */
#include "Tests/Engine/Event/EvtTestDrive.h"

#include <cstring>
#include <vector>

#include "EvtInputLocal.h"

namespace {

// PropGet is reached only when a property context is current, so a thread without one gets null.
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

// A claimed size of 0 stands for the true size, so a false claim of zero bytes cannot be made.
void EventTestPost(u32 type, const void* payload, u32 bytes, u32 claimed) {
    std::vector<u8> record(sizeof(EventPostHeader) + bytes);
    const EventPostHeader header{type, 0, claimed ? claimed : bytes};
    std::memcpy(record.data(), &header, sizeof(header));
    if (bytes)
        std::memcpy(record.data() + sizeof(header), payload, bytes);
    EventTestDispatch(EVENT_POSTED, (u32)record.size(), record.data());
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
    // The reader lives on the stack, while the context's posted queue outlives this call, so it
    // must not stay attached.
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

void EventTestDeliverPosted() {
    DispatchQueue(EventGetContext()->posted, false);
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
