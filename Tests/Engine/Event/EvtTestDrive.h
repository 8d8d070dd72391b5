// Drives the current thread's event context by hand, for the tests of the
// modules above the event module: events go straight to the context's
// dispatcher, as a pass would deliver them, without the scheduler.
#pragma once

#include "Base/Os/OsInput.h"
#include "Engine/Event/Event.h"

// Whether the current property context has an event context.
bool EventTestHasContext();
// One event through the current context's dispatcher.
void EventTestDispatch(u32 id, u32 bytes, const void* data, void* outData = nullptr);
// A posted event (EVENT_POSTED) of that type and payload through the
// dispatcher; claimed, when given, is the payload size its header says.
void EventTestPost(u32 type, const void* payload, u32 bytes, u32 claimed = 0);
// Delivers what was posted to the current context (EventPost) so far.
void EventTestDeliverPosted();
// Moves the context's game clock on by ms and fires the event timers due, as
// a pass's frame event does.
void EventTestFireTimers(u32 ms);
// One OS input record through the input pump's translator, then each event it
// made through the dispatcher; with updateState the delivered input state
// (EventIsKeyDown, EventIsButtonDown, ...) follows each event first.
void EventTestInput(const OsMsg& msg, bool updateState);
// Releases the device that FrameSystemInit handed to the event module, as the
// end of the interactive context does; nothing when none is held.
void EventTestReleaseGrDevice();
// The pads' states compared with the last ones, as a pass of the input pump
// does, then each event that made through the dispatcher.
void EventTestPumpGamepads(bool updateState);
// Adds context flags (EVT_FLAG_*) to the current context.
void EventTestAddFlags(u32 flags);
