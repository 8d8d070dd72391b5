// The device command stream: the records the graphics front end hands to a back
// end, the back ends' entries and answers, the callbacks a back end may call,
// and the DDI ids by which both sides name front-end objects.
//
// Records lie back to back in a buffer, each a multiple of 4 bytes and
// starting with its size and type. Records that carry pointers hold native
// 64-bit ones, so they may sit at addresses that are only 4-byte aligned:
// they are written and read as whole copies (DdiCommandRead), never through
// a cast pointer.
#pragma once

#include <cstring>
#include <type_traits>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Img/GrFormat.h"

enum : u32 {
    GR_QUEUES = 3,  // 0 id destruction, 1 texture preload and updates, 2 the rest

    // Interface ids; 0 asks for the default interface.
    DDI_INTERFACE_DEFAULT = 0,
    DDI_INTERFACE_DX9 = 1,
    DDI_INTERFACE_GLES3 = 2,
    DDI_INTERFACE_NULL = 3,
    DDI_INTERFACES = 3,  // interface kinds, 1..DDI_INTERFACES
};

enum : u32 {
    DDI_CMD_CLEAR = 0,
    DDI_CMD_SET_CLIP_PLANES = 1,
    DDI_CMD_CLOSE_WINDOW = 2,
    DDI_CMD_COPY_BACK_BUFFER = 3,
    DDI_CMD_SET_CURSOR = 4,
    DDI_CMD_DESTROY_DEVICE = 5,
    DDI_CMD_DISABLE_CAPS = 6,
    DDI_CMD_GET_DESCRIPTION = 7,
    DDI_CMD_GET_WINDOW = 8,
    DDI_CMD_SET_FOG = 9,
    DDI_CMD_SET_FOG_HEIGHT = 10,
    DDI_CMD_WINDOW_COMMAND = 11,
    DDI_CMD_CREATE_DEVICE = 12,
    DDI_CMD_RESET = 13,
    DDI_CMD_SHOW_PERF_HUD = 14,
    DDI_CMD_PRESENT = 15,
    DDI_CMD_READ_BACK_BUFFER = 16,
    DDI_CMD_APPLY_SETTINGS = 17,
    DDI_CMD_SET_RENDER_TARGET = 18,
    // 19: no sender and no handler
    DDI_CMD_SET_VIEWPORT = 20,
    DDI_CMD_DRAW_BATCH = 21,
    DDI_CMD_BATCH_TEXTURES = 22,  // 22..25 only nested in a draw batch
    DDI_CMD_BATCH_DRAW = 23,
    DDI_CMD_BATCH_DRAW_GEOSET = 24,
    DDI_CMD_BATCH_SHADER = 25,
    DDI_CMD_GET_CAPS = 26,
    DDI_CMD_GET_DISPLAY_MODE = 27,
    DDI_CMD_DESTROY_ID = 28,
    DDI_CMD_SET_LIGHT = 29,
    DDI_CMD_PERF_GRAPH = 30,
    // 31: no sender and no handler
    DDI_CMD_VALIDATE_MATERIAL = 32,
    DDI_CMD_PRELOAD_TEXTURES = 33,
    DDI_CMD_UPDATE_TEXTURE = 34,
    DDI_CMDS = 35,
};

// Answers of the entries and of every handler. A flush counts any non-zero
// answer as failure; the entries report 2 and 3 as 0.
enum : u32 {
    DDI_RESULT_OK = 0,
    DDI_RESULT_SETTINGS_FAILED = 1,  // only DDI_CMD_APPLY_SETTINGS: the device is lost
    DDI_RESULT_DEVICE_LOST = 2,
    DDI_RESULT_RESET_PENDING = 3,
    DDI_RESULT_NO_DEVICE = 4,
    DDI_RESULT_NO_API = 5,
    DDI_RESULT_NO_MORE = 6,
    DDI_RESULT_UNSUPPORTED = 7,
    DDI_RESULT_OUT_OF_VIDEO_MEMORY = 8,  // only a render target without a depth surface
    DDI_RESULT_UNKNOWN_COMMAND = 9,
};

enum : u32 {
    DDI_CLEAR_COLOR = 1,
    DDI_CLEAR_DEPTH = 2,
    DDI_CLEAR_STENCIL = 4,
    DDI_DISABLE_CAPS_ALLOWED = 0x3008000,  // the only capability bits a device may switch off
    // A capability word with this bit names a reference (software) device,
    // which the default-interface probe never picks.
    GR_DEVCAP_REFERENCE = 0x80000,
};

// Anisotropic filtering the adapter offers.
enum : u32 {
    GR_DEVCAP_ANISOTROPY_4X = 0x2,
    GR_DEVCAP_ANISOTROPY_8X = 0x4,
    GR_DEVCAP_ANISOTROPY_16X = 0x8,
};

// ---------------------------------------------------------------------------
// DDI ids: small integers, dense and reused, unique within their id type.
enum : u32 {
    DDI_ID_TEXTURE_SET = 0,
    DDI_ID_DEVICE = 1,
    DDI_ID_GEOMETRY = 2,
    DDI_ID_VIEW_STATE = 3,
    DDI_ID_GEOSET = 4,
    DDI_ID_MODEL = 5,
    DDI_ID_PERF_GRAPH = 6,
    DDI_ID_SHADER = 7,
    DDI_ID_PROGRAM = 8,
    DDI_ID_PROGRAM2 = 9,
    DDI_ID_TEXTURE = 10,
    DDI_IDS = 11,
    DDI_INVALID_ID = 0xFFFFFFFF,
};

// Texture kinds (DdiTextureGetType) and the texture flags that only back ends read.
enum : u32 {
    DDI_TEXTURE_2D = 0,
    DDI_TEXTURE_CUBE = 2,
    DDI_TEXTURE_RENDER_TARGET = 0x10000,
    // The back end may take the pixels over and free the front end's copy.
    DDI_TEXTURE_TRANSFER_DEVICE = 0x20000,
};

// ---------------------------------------------------------------------------
// Records

struct DdiCommand {
    u32 bytes;  // the whole record, this header included; a multiple of 4, never 0
    u32 type;
};

// A record's bytes as a value: the buffer guarantees only 4-byte alignment.
template <class T>
T DdiCommandRead(const DdiCommand* cmd) {
    static_assert(std::is_trivially_copyable_v<T>);
    ASSERT(cmd->bytes >= sizeof(T));
    T record;
    std::memcpy((void*)&record, (const void*)cmd, sizeof(T));
    return record;
}

// DDI_CMD_DESTROY_DEVICE, DDI_CMD_RESET, DDI_CMD_CLOSE_WINDOW: no arguments.
struct DdiCmdBare {
    DdiCommand hdr;
};
struct DdiCmdClear {
    DdiCommand hdr;
    u32 flags;  // DDI_CLEAR_*
    u32 color;  // ARGB
};
// Followed by count planes of four floats (a, b, c, d).
struct DdiCmdSetClipPlanes {
    DdiCommand hdr;
    u32 applyNow;
    u32 count;
};
struct DdiCmdCopyBackBuffer {
    DdiCommand hdr;
    u32 texture;
};
struct DdiCmdSetCursor {
    DdiCommand hdr;
    u32 texture;  // DDI_INVALID_ID: no cursor
    u32 hotSpotX;
    u32 hotSpotY;
};
struct DdiCmdDisableCaps {
    DdiCommand hdr;
    u32 caps;  // within DDI_DISABLE_CAPS_ALLOWED
};
struct DdiCmdGetDescription {
    DdiCommand hdr;
    u32* flag;
    u32 capacity;  // characters
    char* text;
};
struct DdiCmdGetWindow {
    DdiCommand hdr;
    void** window;  // receives the native window, null when there is none
};
struct DdiCmdSetFog {
    DdiCommand hdr;
    u32 color;
    float start;
    float end;
    u32 applyNow;
};
struct DdiCmdSetFogHeight {
    DdiCommand hdr;
    float height1;
    float height2;
    u32 applyNow;
};
struct DdiCmdWindowCommand {
    DdiCommand hdr;
    u32 command;  // input-method command 0..6
    u32 value1;
    u32 value2;
};
// Input-method commands on the render window.
enum : u32 {
    DDI_WINDOW_IME_DISABLE = 0,
    DDI_WINDOW_IME_ENABLE = 1,
    DDI_WINDOW_IME_CLOSE_CANDIDATES = 2,     // list
    DDI_WINDOW_IME_SELECT_CANDIDATE = 3,     // list, index
    DDI_WINDOW_IME_SET_CANDIDATE_PAGE = 4,   // list, index
    DDI_WINDOW_IME_CANCEL_COMPOSITION = 5,
    DDI_WINDOW_IME_COMPLETE_COMPOSITION = 6,
};
struct GrDdiCallbacks;
struct GrMatrix;
struct Vec3;
struct DdiCmdCreateDevice {
    DdiCommand hdr;
    u32 value;  // adapter index
    const GrDdiCallbacks* callbacks;
};
struct DdiCmdShowPerfHud {
    DdiCommand hdr;
    u32 show;
};
struct DdiCmdPresent {
    DdiCommand hdr;
    u32 skipPresent;
};
// The front end's row copy that a read-back hands the pixels to: source null
// zero-fills the destination.
using FDdiRowCopy = void (*)(void* destPixels, GR_FORMAT destFormat, const u32 destDims[2], const void* sourcePixels,
                             GR_FORMAT sourceFormat, u32 sourcePitch, const u32 sourceDims[2]);
struct DdiCmdReadBackBuffer {
    DdiCommand hdr;
    FDdiRowCopy rowCopy;
    u32 format;  // GR_FORMAT of the destination
    u32 width;
    u32 height;
    void* pixels;
};
struct DdiCmdApplySettings {
    DdiCommand hdr;
    u32 dirty;
};
struct DdiCmdSetRenderTarget {
    DdiCommand hdr;
    u32 colorTexture;  // DDI_INVALID_ID: the back buffer
    u32 depthTexture;  // DDI_INVALID_ID: none
    u32 useDepthBuffer;
};
struct DdiCmdSetViewport {
    DdiCommand hdr;
    float rect[4];  // x0, y0, x1, y1: fractions of the target
    u32 applyNow;
};
// Followed by its nested records; batchBytes covers them and this record.
struct DdiCmdDrawBatch {
    DdiCommand hdr;
    u32 ambient;
    u32 batchBytes;
};
struct DdiCmdBatchTextures {
    DdiCommand hdr;
    u32 textureSet;
    float nearest;
};
// One of a draw's own shader constants: a constant id (GrMatConstGetId) and its value.
struct DdiDrawConstant {
    u32 id;
    float value[4];
};
// DDI_CMD_BATCH_DRAW (a dynamic vertex set) and DDI_CMD_BATCH_DRAW_GEOSET.
struct DdiCmdBatchDraw {
    DdiCommand hdr;
    u32 model;
    u32 part;
    u32 set;  // dynamic geometry or geometry set
    u32 view;
    u32 drawFlags;
    u32 color;
    u32 group;
    u32 lightMask;
    const DdiDrawConstant* constants;  // sorted by id
    u32 constantCount;
};
struct DdiCmdBatchShader {
    DdiCommand hdr;
    u32 shader;
    u32 shaderFlags;
};
enum : u32 {
    DDI_DRAW_HALF_COLOR = 0x2000,  // draw flag: the model colour goes out halved
    DDI_DRAW_SORT_MASK = 0xE0000,  // draw flags of which any asks particle clouds to sort back to front
};
struct DdiCmdGetCaps {
    DdiCommand hdr;
    u32 adapter;
    u32 nameCapacity;  // characters
    wchar* name;       // or null
    u32* caps;         // or null
    u32* videoMemory;  // bytes, or null
};
struct DdiCmdGetDisplayMode {
    DdiCommand hdr;
    u32 adapter;
    u32 mode;
    u32* width;
    u32* height;
    u32* colorBits;
    u32* refreshRate;
};
struct DdiCmdDestroyId {
    DdiCommand hdr;
    u32 idType;
    u32 id;
};
struct DdiCmdSetLight {
    DdiCommand hdr;
    u32 slot;
    u32 light[12];
};
struct DdiCmdPerfGraph {
    DdiCommand hdr;
    u32 graph;
    const float* sample;  // one value per series, held by the graph
};
struct DdiCmdValidateMaterial {
    DdiCommand hdr;
    u32 shader;
};
// Followed by count words of a bit set of texture ids.
struct DdiCmdPreloadTextures {
    DdiCommand hdr;
    u32 count;
};
struct DdiCmdUpdateTexture {
    DdiCommand hdr;
    u32 texture;
    u32 rect[4];
};

// Records without pointers keep the sizes that the back ends walk by.
static_assert(sizeof(DdiCmdClear) == 16 && sizeof(DdiCmdSetClipPlanes) == 16 && sizeof(DdiCmdCopyBackBuffer) == 12);
static_assert(sizeof(DdiCmdSetCursor) == 20 && sizeof(DdiCmdDisableCaps) == 12 && sizeof(DdiCmdSetFog) == 24);
static_assert(sizeof(DdiCmdSetFogHeight) == 20 && sizeof(DdiCmdWindowCommand) == 20);
static_assert(sizeof(DdiCmdShowPerfHud) == 12 && sizeof(DdiCmdPresent) == 12 && sizeof(DdiCmdApplySettings) == 12);
static_assert(sizeof(DdiCmdSetRenderTarget) == 20 && sizeof(DdiCmdSetViewport) == 28);
static_assert(sizeof(DdiCmdDrawBatch) == 16 && sizeof(DdiCmdBatchTextures) == 16 && sizeof(DdiCmdBatchShader) == 16);
static_assert(sizeof(DdiCmdDestroyId) == 16 && sizeof(DdiCmdSetLight) == 60 && sizeof(DdiCmdValidateMaterial) == 12);
static_assert(sizeof(DdiCmdPreloadTextures) == 12 && sizeof(DdiCmdUpdateTexture) == 28);

// ---------------------------------------------------------------------------
// Material passes: the back ends receive a pass as an array of stage records,
// the texture stages in order and then the pass record (alphaOp 24), whose
// colorOp blends the pass into the frame buffer.
struct DdiStageDef {
    i32 argBits;        // inputs the stage's ops read
    i32 colorOp;        // GR_TEXOP_*, 24 none; pass record: the frame-buffer op
    i32 alphaOp;        // 16 keeps the current alpha; 24 marks the pass record
    i32 texFlags;       // GR_TEXFLAG_* of the layer and the bits carried through the pass
    i32 texLayer;       // index in the texture set, -1 for none
    i32 texArray;       // texture-coordinate set, negative procedural, INT_MAX without a texture
    i32 texTransform;   // texture-transform index or -1
    i32 program;        // DDI id of the pass's pixel program, else -1
    i32 secondProgram;  // DDI id of the pass's second program, else -1
};
static_assert(sizeof(DdiStageDef) == 36 && std::is_trivially_copyable_v<DdiStageDef>);

// ---------------------------------------------------------------------------
// Back-end entries: (device index, bytes, buffer) → result. Each walks the
// buffer record by record and answers the last record's result. The null back
// end answers DDI_RESULT_UNSUPPORTED to everything and reads nothing.
using FDdiEntry = u32 (*)(u32 deviceIndex, u32 bytes, const void* buffer);
u32 Dx9Ddi(u32 deviceIndex, u32 bytes, const void* buffer);
u32 GlDdi(u32 deviceIndex, u32 bytes, const void* buffer);
u32 NullDdi(u32 deviceIndex, u32 bytes, const void* buffer);

// Each back end is one table of operations. The front end keeps the tables in
// interface order and uses none whose version word is not its own.
enum : u32 {
    // Raised with every change to the records, the answers or the callback
    // slots: a back end built against another contract is refused.
    DDI_VERSION = 1,
};
// A device's creation or destruction record, which the shared walk
// (BackEnd.h) hands to the table instead of the dispatcher.
using FDdiDeviceRecord = u32 (*)(u32 deviceIndex, const DdiCommand* cmd);
struct DdiBackEndOps {
    u32 version;  // DDI_VERSION as the back end was built
    const char* name;
    // The capability query that picks the default interface: DDI_RESULT_OK
    // with the capability word of adapter 0, or not this interface.
    u32 (*probe)(u32* caps);
    FDdiDeviceRecord create;   // DDI_CMD_CREATE_DEVICE
    FDdiDeviceRecord destroy;  // DDI_CMD_DESTROY_DEVICE
    FDdiEntry entry;           // every buffer, whatever its records
};
extern const DdiBackEndOps g_dx9DdiOps;
extern const DdiBackEndOps g_glDdiOps;
extern const DdiBackEndOps g_nullDdiOps;  // or the recording back end of the tests

// The OpenGL ES driver's vendor, renderer and version strings (and EGL's), one
// "name: value" line each, from a context of its own on the calling thread;
// else one line saying which step failed, and false.
bool GlDdiDriverReport(char* dst, u32 bytes);

// The probe of a back end that answers the capability query in its entry.
template <FDdiEntry Entry>
u32 DdiProbeEntry(u32* caps) {
    const DdiCmdGetCaps cmd = {{sizeof cmd, DDI_CMD_GET_CAPS}, 0, 0, nullptr, caps, nullptr};
    return Entry(0, sizeof cmd, &cmd);
}

// ---------------------------------------------------------------------------
// The front-end functions a back end may call while it executes a buffer, in
// slot order; the creation record carries the table and the back end keeps a
// copy. Every function that takes an id stops the program on an unknown id or
// one of another type, except PerfGraphGetInfo and TextureExists, which test
// first. Slots whose owners are not built yet carry the placeholder type; each
// takes its own signature with its owner.
using FDdiCallback = void (*)();
struct GrDdiCallbacks {
    void (*TextureSetGetTextures)(u32 textureSetId, u32* count, const u32** ids);  // 0: the layers' texture ids
    void (*DebugMsg)(const char* format, ...);                  // 1: does nothing
    const float* (*DeviceGetConstants)(u32 deviceId, u32* count);  // 2: four floats per constant id
    u32 (*DeviceGetMetric)(u32 deviceId, u32 metric, u32* value);  // 3: 1 when set for the current mode
    u32 (*DeviceGetMode)(u32 deviceId, u32* mode);              // 4: 1 when the device has a mode
    void* (*DeviceGetParentWindow)(u32 deviceId);               // 5: always null here
    const char* (*DeviceGetTitle)(u32 deviceId);                // 6: "Untitled" when none was set
    void (*DeviceSetMetric)(u32 deviceId, u32 mode, u32 metric, u32 value, u32 markDirty);  // 7
    void (*DeviceSetMode)(u32 deviceId, u32 mode, u32 markDirty);  // 8
    void (*DeviceNotifyReset)(u32 deviceId);                    // 9
    u32 (*GeometryGetVertexFvf)(u32 geometryId);                // 10
    u32 (*GeometryGetIndexCount)(u32 geometryId);               // 11
    u32 (*GeometryGetVertexCount)(u32 geometryId);              // 12
    // 13: the counts and format asked for by 10 to 12; *outFlag nonzero when
    // the vertices come already transformed.
    void (*GeometryOutput)(u32 vertexCount, void* vertices, u32 vertexFvf, u32 indexCount, u16* indices,
                           u32 geometryId, u32 viewStateId, const GrMatrix* transforms, u32* outFlag, u32 extra);
    // 14: out[i] = vector . (position, 1), the vector of the vertex's group.
    void (*FvfComputeDepths)(float* out, const void* vertices, u32 fvf, u32 count, const float (*vectors)[4]);
    // 15: ConvertFvf from vertex 0 without a requested transform.
    void (*FvfConvert)(void* dest, u32 destFvf, const void* source, u32 sourceFvf, u32 count,
                       const GrMatrix* transforms);
    // 16 and 17: a geometry set's (id type 4) indices with the count of
    // vertices in use, and its whole vertex block with its format.
    void (*GeosetGetIndices)(u32 geosetId, u32* indexCount, const u16** indices, u32* vertexCountInUse);
    void (*GeosetGetVertices)(u32 geosetId, u32* vertexCount, const void** vertices, u32* fvf);
    void (*IdMarkRealised)(u32 deviceId, u32 idType, u32 id);   // 18
    u32 (*ModelGetDebugId)(u32 modelId);                        // 19
    void (*PerfAddCounter)(u32 counter, u32 amount);            // 20
    // 21: a graph that no longer exists answers null texts and counts of 0.
    void (*PerfGraphGetInfo)(u32 graphId, const wchar** title, const wchar* const** seriesNames, u32* seriesCount,
                             const u32** seriesColors, float range[2], u32* toggleCount,
                             const wchar* const** toggleNames, u32* toggleMask);
    void (*PerfGraphSetToggleMask)(u32 graphId, u32 mask);      // 22
    // 23: the records of one pass; 0 with the fallback pass written.
    u32 (*MaterialGetPass)(u32 shaderId, u32 pass, u32 stageCount[], DdiStageDef stages[], u32* shaderFlags,
                           u32* renderTargetBits, u32* lastPass);
    u32 (*MatConstRegister)(const char* name, u32 registerCount);  // 24: the constant's id
    const char* (*MatConstGetName)(u32 id);                     // 25: "" for an unknown id
    // 26: the first chunk with the tag of a binary shader's data (its tag), or null.
    const void* (*MaterialGetChunk)(u32 shaderId, u32 tag, u32* shaderFlags, u32* renderTargetBits,
                                    u32* transformCount, const int** transformTable);
    // 27 (program id type 8) and 28 (type 9): bytes and constant names (0 and null without).
    void (*MaterialProgramGetData)(u32 programId, u32* bytes, const void** data, u32* constantCount,
                                   const char* const** constantNames);
    void (*MaterialProgramGetData2)(u32 programId, u32* bytes, const void** data, u32* constantCount,
                                    const char* const** constantNames);
    u32 (*MaterialIsBinary)(u32 shaderId);                      // 29
    void (*TextureReleaseBits)(u32 textureId);                  // 30
    // 31: one level into the destination's pixels at its row pitch.
    void (*TextureBlt)(u32 textureId, void* destBits, GR_FORMAT destFormat, u32 destPitch, u32 level);
    // 32: sourceRect {x0, y0, x1, y1} of the levels to destPos in the
    // destination's level pointers; an id no longer in use is ignored.
    void (*TextureBltRect)(u32 textureId, void* const* destBits, GR_FORMAT destFormat, const u32 destPos[2],
                           const u32 destDims[2], const u32* destPitches, const u32 sourceRect[4], u32 levels);
    // 33: one level of one face.
    void (*TextureCubeBlt)(u32 textureId, u32 face, void* destBits, GR_FORMAT destFormat, u32 destPitch, u32 level);
    void (*TextureGetInfo)(u32 textureId, u32 dims[2], u32* levels, u32* flags);  // 34
    // 35: candidate index of the formats the texture may be held in; 0 past the last.
    u32 (*TextureGetFormat)(u32 textureId, u32 index, GR_FORMAT* format, u32* bitsPerPixel);
    u32 (*TextureGetType)(u32 textureId);                       // 36
    u32 (*TextureExists)(u32 textureId);                        // 37
    // 38 to 43: matrices of view states (id type 3) and models (id type 5)
    // in the back ends' form. Arrays belong to the service and are reused
    // by its next call.
    // 38: view and projection as sixteen floats each, and the eye in world space.
    void (*TransGetViewStateMatrices)(u32 viewStateId, float view[16], float proj[16], Vec3* eye);
    // 39: one row per transform of the submodel; row . (x, y, z, 1) is a
    // model-space vertex's w (orthographic: its depth).
    void (*TransGetModelDepthRows)(u32 viewStateId, u32 modelId, u32 submodel, const float (**rows)[4]);
    // 40: the submodel's transforms themselves.
    void (*TransGetModelTransforms)(u32 modelId, u32 submodel, const GrMatrix** transforms);
    // 41: the submodel's transforms as sixteen floats each.
    void (*TransGetModelMatrices4x4)(u32 modelId, u32 submodel, u32* count, const float (**matrices)[16]);
    // 42: per entry the 2x2 part (m00, m10, m01, m11) of the model's texture
    // transform indices[i] & 0xFF; an index of -1 leaves its entry unwritten.
    void (*TransGetModelTexTransforms2x2)(u32 modelId, u32 count, const u32* indices, const float (**out)[4]);
    // 43: the same as sixteen floats each, the 2-D form where is3d[i] is 0.
    void (*TransGetModelTexTransforms4x4)(u32 modelId, u32 count, const u32* indices, const u32* is3d,
                                          const float (**out)[16]);
};
enum : u32 { DDI_CALLBACKS = 44 };
static_assert(sizeof(GrDdiCallbacks) == DDI_CALLBACKS * sizeof(void*));

// ---------------------------------------------------------------------------
// Front end

// A new record of bytes (its size word written) in a queue of the device with
// that DDI id; the caller writes the rest before it allocates the next one.
void* GrDeviceQueueCommand(u32 deviceId, u32 queue, u32 bytes);
// Queues a whole record (type and size filled in here).
template <class T>
void GrDeviceQueueRecord(u32 deviceId, u32 queue, u32 type, T record) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 4 == 0);
    record.hdr = {(u32)sizeof(T), type};
    std::memcpy(GrDeviceQueueCommand(deviceId, queue, sizeof(T)), (const void*)&record, sizeof(T));
}
// The default device's DDI id, or DDI_INVALID_ID.
u32 GrDeviceGetDefaultId();
// A model's (DDI id type 5) submodel transforms as three rows of four floats
// each, in an array that the next call reuses.
void GrTransGetModelMatrices(u32 modelId, u32 submodel, u32* count, const float (**matrices)[12]);
// Calls the entry of an interface (1..3); a refused back end answers
// DDI_RESULT_NO_API.
u32 GrDeviceDdi(u32 interfaceId, u32 deviceIndex, u32 bytes, const void* buffer);
// 1, 2 or 3; probed once per process.
u32 GrDeviceGetDefaultInterface();
// Adapter name, capabilities and video memory; 1 when the back end answered.
// Given outputs are zeroed first (the name only with a capacity).
int GrDeviceQueryAdapter(u32 interfaceId, u32 adapter, u32 nameCapacity, wchar* name, u32* caps, u32* videoMemory);
// 1 when the mode exists; all outputs are required and zeroed first. Callers
// count mode indices up from 0 until it answers 0.
int GrDeviceEnumDisplayMode(u32 interfaceId, u32 adapter, u32 mode, u32* width, u32* height, u32* colorBits,
                            u32* refreshRate);
