/*
 * Runs the graphics back end without drawing: commands are written to a text log and answered from
 * scripted results. NullDdi passes a buffer to DdiBackEndRun with FakeDispatch as its handler,
 * while FakeCreate and FakeDestroy, listed in g_nullDdiOps, cover a device's lifetime. All three
 * log first and then call Answer, which runs the hook and picks the result. The log, the scripts
 * and the back end are statics shared by all devices, so tests call FakeGrDdiReset to start from a
 * known state.
 */
#include "Fakes/FakeGrDdi.h"

#include <cstdarg>
#include <cstdio>
#include <map>

#include "Engine/Gr/BackEnd/BackEnd.h"

namespace {

// One is kept for a created device in s_backEnd.devices, which is why the reset can cast the
// entries back to this type.
struct FakeContext {
    u32 reserved;
    u32 deviceId;
};

// Indexed by command type, so the order must follow the command numbers; the entries "19" and "31"
// hold the places of two types without a name.
const char* const s_names[DDI_CMDS] = {
    "CLEAR", "SET_CLIP_PLANES", "CLOSE_WINDOW", "COPY_BACK_BUFFER", "SET_CURSOR", "DESTROY_DEVICE",
    "DISABLE_CAPS", "GET_DESCRIPTION", "GET_WINDOW", "SET_FOG", "SET_FOG_HEIGHT", "WINDOW_COMMAND",
    "CREATE_DEVICE", "RESET", "SHOW_PERF_HUD", "PRESENT", "READ_BACK_BUFFER", "APPLY_SETTINGS",
    "SET_RENDER_TARGET", "19", "SET_VIEWPORT", "DRAW_BATCH", "BATCH_TEXTURES", "BATCH_DRAW",
    "BATCH_DRAW_GEOSET", "BATCH_SHADER", "GET_CAPS", "GET_DISPLAY_MODE", "DESTROY_ID", "SET_LIGHT",
    "PERF_GRAPH", "31", "VALIDATE_MATERIAL", "PRELOAD_TEXTURES", "UPDATE_TEXTURE",
};

DdiBackEnd s_backEnd;
std::string s_log;
u32 s_calls;
// Results by command type; an entry here outranks the answer the fake would otherwise give.
std::map<u32, u32> s_results;
// Tells caps scripted as 0 from caps never scripted, which answer DDI_RESULT_UNSUPPORTED.
bool s_haveCaps;
u32 s_caps, s_videoMemory;
std::u16string s_adapterName;
bool s_haveModes;
std::vector<FakeGrDdiMode> s_modes;
FakeGrDdiHook s_hook;
bool s_created;

// One call adds at most 255 characters; longer text is cut, so long records are logged in several
// calls.
void Append(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    s_log += text;
}

// The arguments of a record after its name; ids print signed so that
// DDI_INVALID_ID reads -1.
void LogArguments(const DdiCommand* cmd) {
    const u32* w = (const u32*)cmd;  // the records' words are 4-byte aligned
    switch (cmd->type) {
        case DDI_CMD_CLEAR: {
            const auto c = DdiCommandRead<DdiCmdClear>(cmd);
            Append(" %u 0x%08x", c.flags, c.color);
            break;
        }
        case DDI_CMD_SET_CLIP_PLANES: {
            const auto c = DdiCommandRead<DdiCmdSetClipPlanes>(cmd);
            Append(" apply=%u n=%u", c.applyNow, c.count);
            const u8* planes = (const u8*)cmd + sizeof c;
            // The planes follow the fixed part of the record, four floats each, so a count of 2
            // prints eight numbers. The second condition stops at the record's own size when the
            // count promises more than it holds.
            for (u32 i = 0; i < c.count * 4 && sizeof c + (i + 1) * 4 <= cmd->bytes; ++i) {
                float v;
                // Copying the bytes reads the float without assuming anything about the alignment
                // or type of the memory.
                std::memcpy(&v, planes + i * 4, 4);
                Append(" %g", v);
            }
            break;
        }
        case DDI_CMD_COPY_BACK_BUFFER:
            Append(" %d", (i32)DdiCommandRead<DdiCmdCopyBackBuffer>(cmd).texture);
            break;
        case DDI_CMD_SET_CURSOR: {
            const auto c = DdiCommandRead<DdiCmdSetCursor>(cmd);
            Append(" %d %u %u", (i32)c.texture, c.hotSpotX, c.hotSpotY);
            break;
        }
        case DDI_CMD_DISABLE_CAPS:
            Append(" 0x%x", DdiCommandRead<DdiCmdDisableCaps>(cmd).caps);
            break;
        case DDI_CMD_GET_DESCRIPTION:
            Append(" %u", DdiCommandRead<DdiCmdGetDescription>(cmd).capacity);
            break;
        case DDI_CMD_SET_FOG: {
            const auto c = DdiCommandRead<DdiCmdSetFog>(cmd);
            Append(" 0x%08x %g %g apply=%u", c.color, c.start, c.end, c.applyNow);
            break;
        }
        case DDI_CMD_SET_FOG_HEIGHT: {
            const auto c = DdiCommandRead<DdiCmdSetFogHeight>(cmd);
            Append(" %g %g apply=%u", c.height1, c.height2, c.applyNow);
            break;
        }
        case DDI_CMD_WINDOW_COMMAND: {
            const auto c = DdiCommandRead<DdiCmdWindowCommand>(cmd);
            Append(" %u %u %u", c.command, c.value1, c.value2);
            break;
        }
        case DDI_CMD_CREATE_DEVICE:
            Append(" %u", DdiCommandRead<DdiCmdCreateDevice>(cmd).value);
            break;
        case DDI_CMD_SHOW_PERF_HUD:
            Append(" %u", DdiCommandRead<DdiCmdShowPerfHud>(cmd).show);
            break;
        case DDI_CMD_PRESENT:
            Append(" skip=%u", DdiCommandRead<DdiCmdPresent>(cmd).skipPresent);
            break;
        case DDI_CMD_READ_BACK_BUFFER: {
            const auto c = DdiCommandRead<DdiCmdReadBackBuffer>(cmd);
            Append(" format=%u %ux%u", c.format, c.width, c.height);
            break;
        }
        case DDI_CMD_APPLY_SETTINGS:
            Append(" 0x%08x", DdiCommandRead<DdiCmdApplySettings>(cmd).dirty);
            break;
        case DDI_CMD_SET_RENDER_TARGET: {
            const auto c = DdiCommandRead<DdiCmdSetRenderTarget>(cmd);
            Append(" %d %d depth=%u", (i32)c.colorTexture, (i32)c.depthTexture, c.useDepthBuffer);
            break;
        }
        case DDI_CMD_SET_VIEWPORT: {
            const auto c = DdiCommandRead<DdiCmdSetViewport>(cmd);
            Append(" %g %g %g %g apply=%u", c.rect[0], c.rect[1], c.rect[2], c.rect[3], c.applyNow);
            break;
        }
        case DDI_CMD_DRAW_BATCH: {
            const auto c = DdiCommandRead<DdiCmdDrawBatch>(cmd);
            Append(" 0x%08x bytes=%u", c.ambient, c.batchBytes);
            break;
        }
        case DDI_CMD_BATCH_TEXTURES: {
            const auto c = DdiCommandRead<DdiCmdBatchTextures>(cmd);
            Append(" %d %g", (i32)c.textureSet, c.nearest);
            break;
        }
        case DDI_CMD_BATCH_DRAW:
        case DDI_CMD_BATCH_DRAW_GEOSET: {
            // Both draw commands are read through this one struct, so its fields must suit either
            // record. Only the number of constants is logged, not their values.
            const auto c = DdiCommandRead<DdiCmdBatchDraw>(cmd);
            Append(" model=%d part=%u set=%d view=%d flags=0x%x color=0x%08x group=%u lights=0x%x constants=%u",
                   (i32)c.model, c.part, (i32)c.set, (i32)c.view, c.drawFlags, c.color, c.group, c.lightMask,
                   c.constantCount);
            break;
        }
        case DDI_CMD_BATCH_SHADER: {
            const auto c = DdiCommandRead<DdiCmdBatchShader>(cmd);
            Append(" %d 0x%x", (i32)c.shader, c.shaderFlags);
            break;
        }
        case DDI_CMD_GET_CAPS: {
            const auto c = DdiCommandRead<DdiCmdGetCaps>(cmd);
            Append(" adapter=%u name=%u", c.adapter, c.nameCapacity);
            break;
        }
        case DDI_CMD_GET_DISPLAY_MODE: {
            const auto c = DdiCommandRead<DdiCmdGetDisplayMode>(cmd);
            Append(" adapter=%u mode=%u", c.adapter, c.mode);
            break;
        }
        case DDI_CMD_DESTROY_ID: {
            const auto c = DdiCommandRead<DdiCmdDestroyId>(cmd);
            Append(" %u %d", c.idType, (i32)c.id);
            break;
        }
        case DDI_CMD_SET_LIGHT: {
            const auto c = DdiCommandRead<DdiCmdSetLight>(cmd);
            Append(" %u", c.slot);
            for (u32 word : c.light)
                Append(" 0x%x", word);
            break;
        }
        case DDI_CMD_PERF_GRAPH:
            Append(" %d", (i32)DdiCommandRead<DdiCmdPerfGraph>(cmd).graph);
            break;
        case DDI_CMD_VALIDATE_MATERIAL:
            Append(" %d", (i32)DdiCommandRead<DdiCmdValidateMaterial>(cmd).shader);
            break;
        case DDI_CMD_PRELOAD_TEXTURES: {
            const auto c = DdiCommandRead<DdiCmdPreloadTextures>(cmd);
            Append(" %u", c.count);
            // Bounded by the record's size like the clip planes; dividing sizeof c by 4 turns the
            // byte size of the fixed part into an index into w.
            for (u32 i = 0; i < c.count && sizeof c + (i + 1) * 4 <= cmd->bytes; ++i)
                Append(" 0x%x", w[sizeof c / 4 + i]);
            break;
        }
        case DDI_CMD_UPDATE_TEXTURE: {
            const auto c = DdiCommandRead<DdiCmdUpdateTexture>(cmd);
            Append(" %d %u %u %u %u", (i32)c.texture, c.rect[0], c.rect[1], c.rect[2], c.rect[3]);
            break;
        }
        default:
            break;
    }
}

// Writes one line, such as "#3 dev0 PRESENT skip=0". The number is the count of NullDdi calls so
// far, so commands sent in one buffer share it; records nested in a batch are set in by two more
// spaces.
void LogRecord(u32 deviceIndex, const DdiCommand* cmd, const char* indent) {
    Append("#%u dev%u %s", s_calls, deviceIndex, indent);
    // A type beyond the name table is printed as a number, so an unknown command still leaves a
    // line.
    if (cmd->type < DDI_CMDS)
        Append("%s", s_names[cmd->type]);
    else
        Append("%u", cmd->type);
    LogArguments(cmd);
    s_log += '\n';
}

// Types 19 and 31 have no sender, and a batch's shader record only means
// something nested.
bool HasHandler(u32 type) {
    return type < DDI_CMDS && type != 19 && type != 31 && type != DDI_CMD_BATCH_SHADER;
}

// Handles just the two query commands: whatever is not GET_CAPS is read as GET_DISPLAY_MODE, so
// Answer checks the type before calling.
u32 AnswerQuery(const DdiCommand* cmd) {
    if (cmd->type == DDI_CMD_GET_CAPS) {
        if (!s_haveCaps)
            return DDI_RESULT_UNSUPPORTED;
        const auto c = DdiCommandRead<DdiCmdGetCaps>(cmd);
        // The caps outputs are optional, so a caller may pass null for those it does not want.
        if (c.caps)
            *c.caps = s_caps;
        if (c.videoMemory)
            *c.videoMemory = s_videoMemory;
        // Copies at most nameCapacity - 1 units: a capacity of 4 takes three, a capacity of 0 or 1
        // none. Adding 1 to i, rather than subtracting it from the unsigned capacity, keeps 0 from
        // wrapping round.
        for (u32 i = 0; c.name && i + 1 < c.nameCapacity && i < s_adapterName.size(); ++i)
            c.name[i] = s_adapterName[i];
        return DDI_RESULT_OK;
    }
    if (!s_haveModes)
        return DDI_RESULT_UNSUPPORTED;
    const auto c = DdiCommandRead<DdiCmdGetDisplayMode>(cmd);
    // Lets a caller count up from mode 0 until the list ends: with two modes scripted, mode 2
    // answers DDI_RESULT_NO_MORE. An empty scripted list does so at mode 0, whereas a list never
    // scripted is unsupported.
    if (c.mode >= s_modes.size())
        return DDI_RESULT_NO_MORE;
    // Unlike the caps outputs, all four pointers are written without a test, so the sender must
    // supply each of them.
    const FakeGrDdiMode& m = s_modes[c.mode];
    *c.width = m.width;
    *c.height = m.height;
    *c.colorBits = m.colorBits;
    *c.refreshRate = m.refreshRate;
    return DDI_RESULT_OK;
}

// After the record is logged: the hook, then the scripted answer.
u32 Answer(u32 deviceIndex, const DdiCommand* cmd) {
    // The hook runs before the lookup, so it can call FakeGrDdiSetResult and still decide the
    // answer to this very command.
    if (s_hook)
        s_hook(deviceIndex, cmd);
    // A scripted result for a query returns before AnswerQuery, so the caller's outputs stay
    // untouched.
    if (const auto it = s_results.find(cmd->type); it != s_results.end())
        return it->second;
    if (cmd->type == DDI_CMD_GET_CAPS || cmd->type == DDI_CMD_GET_DISPLAY_MODE)
        return AnswerQuery(cmd);
    return HasHandler(cmd->type) ? DDI_RESULT_OK : DDI_RESULT_UNKNOWN_COMMAND;
}

u32 FakeCreate(u32 deviceIndex, const DdiCommand* cmd) {
    LogRecord(deviceIndex, cmd, "");
    // The context is made before Answer, so the hook already finds the device. A scripted failure
    // changes only the returned value; the context stays.
    DdiBackEndCreateContext<FakeContext>(&s_backEnd, deviceIndex, cmd);
    s_created = true;
    return Answer(deviceIndex, cmd);
}

u32 FakeDestroy(u32 deviceIndex, const DdiCommand* cmd) {
    LogRecord(deviceIndex, cmd, "");
    // Noted before the hook runs. The context is destroyed only after Answer, so the hook still
    // sees the device; without a context the command is just logged and answered.
    const bool hadContext = DdiBackEndGetContext(&s_backEnd, deviceIndex);
    const u32 result = Answer(deviceIndex, cmd);
    if (hadContext)
        DdiBackEndDestroyContext<FakeContext>(&s_backEnd, deviceIndex);
    return result;
}

u32 FakeDispatch(DdiBackEnd* backEnd, u32 deviceIndex, void*, const DdiCommand* cmd, u32* size) {
    *size = cmd->bytes;
    // These draw commands are fatal on their own because they belong inside a batch. BATCH_SHADER
    // lies outside this range: sent alone it is logged and, unless scripted, answers
    // DDI_RESULT_UNKNOWN_COMMAND.
    if (cmd->type >= DDI_CMD_BATCH_TEXTURES && cmd->type <= DDI_CMD_BATCH_DRAW_GEOSET)
        ErrFatal("Encountered draw command outside of draw batch", __FILE__, __LINE__);
    LogRecord(deviceIndex, cmd, "");
    if (cmd->type == DDI_CMD_DRAW_BATCH) {
        *size = DdiCommandRead<DdiCmdDrawBatch>(cmd).batchBytes;
        // batchBytes counts from the start of the batch record, header included. With a header of
        // 16 bytes and a batch of 64, two nested records of 24 are logged at offsets 16 and 40,
        // and the walk ends at 64. Each nested record's own size moves the offset on, so it must
        // be filled in.
        for (u32 at = cmd->bytes; at < *size;) {
            const DdiCommand* nested = (const DdiCommand*)((const u8*)cmd + at);
            LogRecord(deviceIndex, nested, "  ");
            at += nested->bytes;
        }
    }
    // Answer runs once for the whole batch: the hook gets the batch record, and results scripted
    // for nested types play no part.
    const u32 result = Answer(deviceIndex, cmd);
    if (cmd->type == DDI_CMD_GET_CAPS)
        DdiBackEndTrim(backEnd);
    return result;
}

}  // namespace

u32 NullDdi(u32 deviceIndex, u32 bytes, const void* buffer) {
    ++s_calls;
    return DdiBackEndRun(&s_backEnd, g_nullDdiOps, deviceIndex, bytes, buffer, FakeDispatch);
}

const DdiBackEndOps g_nullDdiOps = {DDI_VERSION, "Null (recording)", DdiProbeEntry<NullDdi>, FakeCreate, FakeDestroy,
                                    NullDdi};

// Deletes the contexts directly, so a reset adds no log lines and runs no hook. The caps values
// and the adapter name keep their old contents, but cannot be read while s_haveCaps is false.
void FakeGrDdiReset() {
    for (u32 i = 0; i < s_backEnd.devices.Count(); ++i) {
        delete static_cast<FakeContext*>(s_backEnd.devices[i]);
        // Cleared before the trim below, so that the trim meets no pointer to a deleted context.
        s_backEnd.devices[i] = nullptr;
    }
    DdiBackEndTrim(&s_backEnd);
    s_log.clear();
    s_calls = 0;
    s_results.clear();
    s_haveCaps = s_haveModes = false;
    s_modes.clear();
    s_hook = nullptr;
    s_created = false;
}

std::string FakeGrDdiTakeLog() {
    std::string log;
    // The swap leaves s_log empty, so the next call returns only what was logged since this one.
    log.swap(s_log);
    return log;
}

// Holds for every later command of this type until the reset; a second call for the type replaces
// the first.
void FakeGrDdiSetResult(u32 type, u32 result) {
    s_results[type] = result;
}

void FakeGrDdiSetCaps(u32 caps, u32 videoMemory, const std::u16string& name) {
    s_haveCaps = true;
    s_caps = caps;
    s_videoMemory = videoMemory;
    s_adapterName = name;
}

void FakeGrDdiSetModes(const std::vector<FakeGrDdiMode>& modes) {
    s_haveModes = true;
    s_modes = modes;
}

void FakeGrDdiSetHook(FakeGrDdiHook hook) {
    s_hook = std::move(hook);
}

// Null until FakeCreate has run. Destroying a device does not clear s_created, so the callbacks
// stay available until the reset.
const GrDdiCallbacks* FakeGrDdiCallbacks() {
    return s_created ? &s_backEnd.callbacks : nullptr;
}

u32 FakeGrDdiDeviceCount() {
    return s_backEnd.devices.Count();
}
