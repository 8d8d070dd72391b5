/*
 * Replaces the graphics device front end with one shared state that holds both a text log and
 * scripted answers. Calls that would act on a device append a line to the log, while queries read
 * fields that a test has set beforehand. Image memory is real, not just recorded: GrImageAlloc
 * lays out a block, GrImageLoad hands such blocks out and GrImageFree releases them. The random
 * generator keeps its state outside the shared one, so FakeGrDeviceReset does not restart it.
 */
#include "Fakes/FakeGrDevice.h"

#include "Fakes/FakeCalls.h"
#include "Fakes/FakeGrScene.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Gr/GrRand.h"

#include <algorithm>
#include <cstdio>

// Built on first use. The reset assigns into this same object, so a reference taken before a reset
// stays valid and then shows the new state.
FakeGrDeviceState& FakeGrDevice() {
    static FakeGrDeviceState s_state;
    return s_state;
}

// The fake front end has no registries to fill.
void GrStaticInit() {}

// The handle is made on the first call and kept from then on. A reset leaves it alone, so code
// that still holds a reference from an earlier test sees the same device.
HGrDevice FakeGrDeviceHandle() {
    struct Device : CHandleObject {};
    static HGrDevice s_device = HandleCreate(new Device, "HGrDevice", HANDLE_KEY('g', 'r', 'd', 'v'), nullptr, nullptr);
    return s_device;
}

// Assigning a default state empties the log, drops the window hook and puts the scripts back to
// their defaults, for instance validateResult to 1 and interfaceId to 3.
void FakeGrDeviceReset() {
    FakeGrDevice() = FakeGrDeviceState();
}

void GrDeviceClear(HGrDevice, u32 clearFlags, const u32* argbColor) {
    FakeGrDevice().calls.push_back("Clear " + std::to_string(clearFlags) + " " +
                                   std::to_string(argbColor ? *argbColor : 0));
}

// The line is logged before the hook runs, so anything the hook itself causes to be logged follows
// the command that triggered it.
int GrDeviceWindowCommand(HGrDevice, u32 command, u32 value1, u32 value2) {
    FakeGrDevice().calls.push_back("WindowCommand " + std::to_string(command) + " " + std::to_string(value1) + " " +
                                   std::to_string(value2));
    // Calling an empty std::function throws, so a test without a hook must skip this step.
    if (FakeGrDevice().onWindowCommand)
        FakeGrDevice().onWindowCommand(command, value1, value2);
    return 1;
}

// A null colour is logged as 00000000. %g drops trailing zeros: colour 0xFF102030 with 10 and
// 200.5 gives "SetFog ff102030 10 200.5".
void GrDeviceSetFog(HGrDevice, const u32* argbColor, float start, float end) {
    char line[96];
    std::snprintf(line, sizeof line, "SetFog %08x %g %g", argbColor ? *argbColor : 0, start, end);
    FakeGrDevice().calls.push_back(line);
}

void GrDevicePushFog(HGrDevice) {
    FakeGrDevice().calls.push_back("PushFog");
}

void GrDevicePopFog(HGrDevice) {
    FakeGrDevice().calls.push_back("PopFog");
}

void GrDeviceSetFogHeight(HGrDevice, float height1, float height2) {
    char line[64];
    std::snprintf(line, sizeof line, "SetFogHeight %g %g", height1, height2);
    FakeGrDevice().calls.push_back(line);
}

void GrDeviceEndFrame(HGrDevice) {
    FakeGrDevice().calls.push_back("EndFrame");
}

// A texture handle must belong to the scene fake, because its serial is looked up there. A null
// hot spot is logged as 0 0.
void GrDeviceSetCursor(HGrDevice, HGrTexture texture, const u32 hotSpot[2]) {
    const u32 serial = texture ? FakeGrTextureOf(texture)->serial : 0;
    FakeGrDevice().calls.push_back("SetCursor #" + std::to_string(serial) + " " + std::to_string(hotSpot ? hotSpot[0] : 0) + " " +
                                   std::to_string(hotSpot ? hotSpot[1] : 0));
}

// With queryCapsResult 0 the outputs are zeroed rather than left alone. The caps pointer is
// written unconditionally, while videoMemory may be null.
int GrDeviceQueryCaps(u32, u32, u32, const void*, u32* caps, u32* videoMemory) {
    const bool ok = FakeGrDevice().queryCapsResult != 0;
    *caps = ok ? FakeGrDevice().caps : 0;
    if (videoMemory)
        *videoMemory = ok ? FakeGrDevice().videoMemory : 0;
    return FakeGrDevice().queryCapsResult;
}

int GrDeviceValidate(HGrDevice) {
    FakeGrDevice().calls.push_back("Validate");
    return FakeGrDevice().validateResult;
}

// Reads the row of currentMode. If a test sets a mode outside the table, the range check in
// GrDeviceGetModeMetric turns the answer into 0.
u32 GrDeviceGetMetric(u32 metric) {
    return GrDeviceGetModeMetric(nullptr, FakeGrDevice().currentMode, metric);
}

u32 GrPerfGetCounter(u32, u32) {
    return FakeGrDevice().perfCounter;
}

// A graph logs its creation, each sample's count of values and its close.
HGrPerfGraph GrPerfGraphCreate(const wchar* title, u32 seriesCount, const wchar* const[], const u32[],
                               const GrPerfRange*, u32, const wchar* const[]) {
    // The close is logged by the destructor, so the line marks the end of the object. A graph that
    // outlives a reset writes its line into the new log.
    struct Graph : CHandleObject {
        ~Graph() override { FakeGrDevice().calls.push_back("PerfGraphClose"); }
    };
    std::string name;
    // A null title gives an empty name. The cast keeps the low byte of each character, which
    // preserves ASCII titles.
    for (const wchar* c = title; c && *c; ++c)
        name += (char)*c;
    FakeGrDevice().calls.push_back("PerfGraphCreate " + name + " " + std::to_string(seriesCount));
    return HandleCreate(new Graph, "HGrPerfGraph", HANDLE_KEY('g', 'r', 'p', 'g'), nullptr, nullptr);
}

void GrPerfGraphAddSample(HGrPerfGraph, const float[]) {
    FakeGrDevice().calls.push_back("PerfGraphAddSample");
}

u32 ImageExpandQtex(u32 bytes, const void*, TGrowArray<u8>* expanded, void** state) {
    FakeGrDeviceState& fake = FakeGrDevice();
    fake.calls.push_back("ImageExpandQtex " + std::to_string(bytes) + (state ? " state" : ""));
    if (state)
        *state = nullptr;  // done in one step
    // The bytes are written whatever expandResult says, so a test of a failing expansion that
    // expects no output leaves expandOutput empty.
    for (const u8 byte : fake.expandOutput)
        *expanded->New() = byte;
    return fake.expandResult;
}

// Reading outside the table gives 0, whereas GrDeviceSetModeMetric asserts on the same indices.
u32 GrDeviceGetModeMetric(HGrDevice, u32 mode, u32 metric) {
    return mode < GR_MODES && metric < GR_METRICS ? FakeGrDevice().metrics[mode][metric] : 0;
}

void GrDeviceSetModeMetric(HGrDevice, u32 mode, u32 metric, u32 value) {
    ASSERT(mode < GR_MODES && metric < GR_METRICS);
    FakeGrDevice().metrics[mode][metric] = value;
    FakeGrDevice().calls.push_back("SetModeMetric " + std::to_string(mode) + " " + std::to_string(metric) + " " +
                                   std::to_string(value));
}

// The fake stands for a device that exists.
int GrDeviceIsCreated() {
    return 1;
}

void* GrDeviceGetWindow(HGrDevice) {
    FakeGrDevice().calls.push_back("GetWindow");
    return FakeGrDevice().window;
}

u32 GrDeviceGetMetric(HGrDevice, u32 metric) {
    return GrDeviceGetMetric(metric);
}

void GrDeviceSetConstant(HGrDevice, u32 constantId, const float*) {
    FakeGrDevice().calls.push_back("SetConstant " + std::to_string(constantId));
}

u32 GrDeviceGetMode(HGrDevice) {
    return FakeGrDevice().currentMode;
}

// currentMode stays as scripted: a test that wants later queries to see the new mode sets the
// field itself.
void GrDeviceSetMode(HGrDevice, u32 mode) {
    FakeGrDevice().calls.push_back("SetMode " + std::to_string(mode));
}

void GrDeviceReadPixels(HGrDevice, GR_FORMAT format, const u32 dims[2], void*) {
    FakeGrDevice().calls.push_back("ReadPixels " + std::to_string(format) + " " + std::to_string(dims[0]) + "x" +
                                   std::to_string(dims[1]));
}

// Everything lies in one block, so a single GrImageFree releases it. A 4 x 4 DXT1 picture with
// levels 0 gets three levels (4, 2, 1) of one 8-byte block each: three pointers followed by 24
// bytes.
void* GrImageAlloc(GR_FORMAT format, const u32 dims[2], u32 levels, void** palette) {
    if (palette)
        *palette = nullptr;
    FakeGrDevice().calls.push_back("ImageAlloc " + std::to_string(format) + " " + std::to_string(dims[0]) + "x" +
                                   std::to_string(dims[1]));
    // Image memory as the front end lays it out: the level pointers, then the
    // pixels of each level (0 levels: the whole chain), at most four bytes a
    // pixel; compressed levels whole 4 x 4 blocks, one at least.
    if (!levels)
        levels = GrImageCalcLevelCount(dims);
    const bool blocks = format == GR_FORMAT_DXT1 || format == GR_FORMAT_DXT3 || format == GR_FORMAT_DXT5;
    const u32 bytesPerPixel = format == GR_FORMAT_RGB888 ? 3 : 4;
    // Each side is halved per level but never falls below 1: an 8 x 2 ARGB picture at level 2 is 2
    // x 1, so 8 bytes. Block formats round up, so a side of 5 takes two blocks.
    const auto levelBytes = [&](u32 level) {
        const u32 w = std::max(dims[0] >> level, 1u), h = std::max(dims[1] >> level, 1u);
        if (blocks)
            return (std::size_t)((w + 3) / 4) * ((h + 3) / 4) * (format == GR_FORMAT_DXT1 ? 8 : 16);
        return (std::size_t)w * h * bytesPerPixel;
    };
    std::size_t total = 0;
    for (u32 level = 0; level < levels; ++level)
        total += levelBytes(level);
    // Sizes are summed first because the pointer table and the pixels share the allocation. The
    // pointers come first, and the pixels start right behind the last one.
    auto** bits = (u8**)MEMALLOC(sizeof(u8*) * levels + total, 2);
    u8* at = (u8*)(bits + levels);
    for (u32 level = 0; level < levels; ++level) {
        bits[level] = at;
        at += levelBytes(level);
    }
    return bits;
}

// Pictures are not made on the fake: decoding finds none, encoding writes
// none, and mips and rects are only recorded.
void GrImageBltRect(void*, void*, GR_FORMAT destFormat, const u32*, const u32*, const void*, const void*,
                    GR_FORMAT sourceFormat, const u32*, const u32*, u32, u32) {
    // The destination comes first in the parameters, but the log reads from source to destination.
    FakeGrDevice().calls.push_back("ImageBltRect " + std::to_string(sourceFormat) + "->" +
                                   std::to_string(destFormat));
}

void GrImageBuildMips(void*, void*, GR_FORMAT format, const u32*, u32 levelsProvided, u32 levelsWanted, float) {
    FakeGrDevice().calls.push_back("ImageBuildMips " + std::to_string(format) + " " + std::to_string(levelsProvided) +
                                   ".." + std::to_string(levelsWanted));
}

// The outputs are not touched, so a caller has to go by the returned 0.
u32 GrImageDecode(u32, const void*, void**, void**, GR_FORMAT*, u32*, u32*) {
    return 0;
}

// The effects' generator: the same 15-bit sequence for every test.
namespace {
// Each thread has its own state starting at 1, so seeding one thread does not disturb another. A
// thread's sequence runs on from test to test until GrRandSeed is called.
thread_local u32 s_randState = 1;
}  // namespace
// The product wraps modulo 2^32, and the result comes from the upper half of the state. From state
// 1 the new state is 2745024, which shifted right by 16 gives 41.
u32 GrRand() {
    s_randState = s_randState * 214013u + 2531011u;
    return (s_randState >> 16) & GR_RAND_MAX;
}
void GrRandSeed(u32 seed) {
    s_randState = seed;
}

u32 GrImageEncode(TGrowArray<u8>*, const wchar* fileName, const void*, const void*, GR_FORMAT format, const u32*,
                  u32) {
    FakeGrDevice().calls.push_back("ImageEncode " + FakeNarrow(fileName) + " " + std::to_string(format));
    return 0;
}

// The first entry with the same name wins, and a miss leaves the outputs untouched. The load
// writes no line of its own, but asking for bits logs an ImageAlloc, and the caller then owns the
// block and frees it with GrImageFree.
u32 GrImageLoad(const wchar* fileName, void** bits, void**, GR_FORMAT* format, u32 dims[2], u32* levels) {
    for (const auto& [name, size] : FakeGrDevice().imageDims)
        if (name == fileName) {
            // A local copy gives the allocation its dimensions even when the caller passed null
            // for dims.
            const u32 found[2] = {size[0], size[1]};
            if (format)
                *format = GR_FORMAT_ARGB8888;
            if (dims) {
                dims[0] = found[0];
                dims[1] = found[1];
            }
            if (levels)
                *levels = 1;
            if (bits)
                *bits = GrImageAlloc(GR_FORMAT_ARGB8888, found, 1, nullptr);
            return 1;
        }
    return 0;
}

void GrImageFree(void* bits) {
    FakeGrDevice().calls.push_back("ImageFree");
    MemFree(bits);
}

void GrImageBlt(void*, void*, GR_FORMAT destFormat, const void*, const void*, GR_FORMAT sourceFormat, const u32*,
                u32, u32) {
    FakeGrDevice().calls.push_back("ImageBlt " + std::to_string(sourceFormat) + "->" + std::to_string(destFormat));
}

// No file is written; the answer is the scripted saveResult.
bool GrImageSave(const wchar* path, const void*, const void*, GR_FORMAT format, const u32*, u32) {
    FakeGrDevice().calls.push_back("ImageSave " + FakeNarrow(path) + " " + std::to_string(format));
    return FakeGrDevice().saveResult;
}

int GrDeviceFlush(HGrDevice) {
    FakeGrDevice().calls.push_back("Flush");
    return FakeGrDevice().flushResult;
}

int GrDeviceValidateMaterial(HGrDevice, HGrMaterial) {
    FakeGrDevice().calls.push_back("ValidateMaterial");
    return FakeGrDevice().validateResult;
}

u32 GrDeviceGetInterface(HGrDevice) {
    return FakeGrDevice().interfaceId;
}

// An index past the list returns 0 and zeroes the four outputs: with two modes, index 2 is the
// first to fail. The output pointers must not be null.
int GrDeviceEnumDisplayMode(u32, u32, u32 mode, u32* width, u32* height, u32* colorBits, u32* refreshRate) {
    const auto& modes = FakeGrDevice().displayModes;
    const std::array<u32, 4> found = mode < modes.size() ? modes[mode] : std::array<u32, 4>{};
    *width = found[0];
    *height = found[1];
    *colorBits = found[2];
    *refreshRate = found[3];
    return mode < modes.size();
}

// The log tells a texture from the back buffer but does not name the texture, for example
// "SetRenderTarget texture depth".
void GrDeviceSetRenderTarget(HGrDevice, HGrTexture target, int useDepthBuffer, HGrTexture) {
    FakeGrDevice().calls.push_back(std::string("SetRenderTarget ") + (target ? "texture" : "back buffer") +
                                   (useDepthBuffer ? " depth" : ""));
}

void GrDeviceSetClipPlanes(HGrDevice, u32 count, const float[][4]) {
    FakeGrDevice().calls.push_back("SetClipPlanes " + std::to_string(count));
}

void GrDevicePreloadTextures(HGrDevice, u32 count, const HGrTexture[]) {
    FakeGrDevice().calls.push_back("PreloadTextures " + std::to_string(count));
}

