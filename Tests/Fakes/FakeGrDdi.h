// The recording back end: links in place of the null back end (Ov::EngineGrNull),
// table g_nullDdiOps and entry NullDdi, and so answers as interface 3. It walks each buffer as a real back end does
// (shared entry: owning thread, device table, draw batches stepped over whole)
// and writes one line per decoded record, draw-batch contents indented:
//   "#<entry call> dev<index> <COMMAND> <arguments>"
// Arguments are ids and values, never addresses. Every record answers
// DDI_RESULT_OK unless scripted; the capability and display-mode queries
// answer DDI_RESULT_UNSUPPORTED, as the null back end does, until scripted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Engine/Gr/GrDdi.h"

// Forgets the log, the scripts, the hook and the device contexts.
void FakeGrDdiReset();
// The lines written since the last reset or take.
std::string FakeGrDdiTakeLog();
// The answer for every later record of the type.
void FakeGrDdiSetResult(u32 type, u32 result);
// Answers of DDI_CMD_GET_CAPS: 0 with these outputs.
void FakeGrDdiSetCaps(u32 caps, u32 videoMemory, const std::u16string& name);
// Answers of DDI_CMD_GET_DISPLAY_MODE: the mode at the index, past the last
// one DDI_RESULT_NO_MORE.
struct FakeGrDdiMode {
    u32 width, height, colorBits, refreshRate;
};
void FakeGrDdiSetModes(const std::vector<FakeGrDdiMode>& modes);
// Runs inside the back end after each top-level record is logged, as a real
// back end's handler would run: it may call the callbacks or queue records.
using FakeGrDdiHook = std::function<void(u32 deviceIndex, const DdiCommand* cmd)>;
void FakeGrDdiSetHook(FakeGrDdiHook hook);
// The callback table of the last device creation, null before one.
const GrDdiCallbacks* FakeGrDdiCallbacks();
// Device contexts the back end holds now (its table's length).
u32 FakeGrDdiDeviceCount();
