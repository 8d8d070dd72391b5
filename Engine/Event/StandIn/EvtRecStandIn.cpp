// Stand-in for event recording and playback until they are built: the
// recorder keeps nothing and writes no file; playback has no stream, so a
// playback context quits at its first pass.
#include "EvtLocal.h"

int EventRecAppend(EvtRec* recorder, u32 id, u32 bytes, const void* data, bool source) {
    (void)recorder;
    (void)id;
    (void)bytes;
    (void)data;
    (void)source;
    return 1;
}

int EventRecWriteFile(EvtRec* recorder, const wchar* filename) {
    ASSERT(filename);
    (void)recorder;
    LogMsgA(LOG_ERROR, "Event recording is not available; no record file written");
    return 0;
}

void EventRecFree(EvtRec* recorder) {
    recorder->bytes = 0;
}

EvtStreamSource* EventFileCreate(const wchar* path) {
    (void)path;
    LogMsgA(LOG_ERROR, "Event playback is not available; nothing to replay");
    return nullptr;
}

void EventRunStream(EventContext* context) {
    // Without a reader nothing feeds the stream queue; drop what a source left behind.
    delete context->streamSource;
    context->streamSource = nullptr;
}
