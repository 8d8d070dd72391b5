// Internals of the input pump, for the module and its tests.
#pragma once

#include "Base/Os/OsInput.h"
#include "EvtLocal.h"

// One record into events of the queue; frees the record's payload.
void EventTranslateOsMsg(const OsMsg* osMsg, EvtQueue* queue);
void EventUpdateGamepads(EvtQueue* queue);
// The capture of EventCaptureButton once the context allows it.
void EventInputCapture(u32 button, EvtQueue* queue);
