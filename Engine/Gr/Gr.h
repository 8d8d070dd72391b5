// The graphics device front end as the engine modules use it: device frames,
// clears, mode metrics, pixel read-back and image memory. A null device means
// the default (current) device.
#pragma once

#include "Base/Rtl/Rtl.h"
#include "Engine/Gr/Img/GrFormat.h"
#include "Engine/Gr/GrPerf.h"

using HGrDevice = HandleRec*;
using HGrTexture = HandleRec*;
using HGrTextureCube = HandleRec*;
using HGrMaterial = HandleRec*;
using HGrMaterialProgram = HandleRec*;
using HGrGeoset = HandleRec*;
using HGrModel = HandleRec*;
using HGrFont = HandleRec*;

enum : u32 {
    GR_MODES = 3,
    GR_METRICS = 26,
};

enum : u32 {
    GR_CLEAR_COLOR = 1,
    GR_CLEAR_DEPTH = 2,
    GR_CLEAR_STENCIL = 4,
};

// Queues a clear; opens a sub-frame when none is open.
void GrDeviceClear(HGrDevice device, u32 clearFlags, const u32* argbColor);
// Closes the device's frame and presents the picture.
void GrDeviceEndFrame(HGrDevice device);
// Sets the hardware mouse cursor (texture null: hides it); hotSpot in picture
// pixels from its top-left corner. Not inside a sub-frame.
void GrDeviceSetCursor(HGrDevice device, HGrTexture texture, const u32 hotSpot[2]);
// Capabilities of the default adapter without a device; nonzero on success.
// Outputs stay 0 on failure; videoMemory may be null.
int GrDeviceQueryCaps(u32 backEnd, u32 adapter, u32 reserved1, const void* reserved2, u32* caps, u32* videoMemory);
enum : u32 {
    GR_CAPS_HARDWARE_CURSOR = 0x40,
};
// Applies the pending settings; nonzero on success.
int GrDeviceValidate(HGrDevice device);
u32 GrDeviceGetModeMetric(HGrDevice device, u32 mode, u32 metric);
// A metric of the current device's current mode; 0 when not reported.
u32 GrDeviceGetMetric(u32 metric);
enum : u32 {
    GR_METRIC_CAPS = 19,
    GR_METRIC_CAPS_LEVEL_P = 20,
    GR_METRIC_CAPS_LEVEL_V = 21,
    GR_METRIC_VIDEO_MEMORY = 25,  // bytes
};
void GrDeviceSetModeMetric(HGrDevice device, u32 mode, u32 metric, u32 value);
void GrDeviceSetMode(HGrDevice device, u32 mode);
// The current mode of the device (null: the current one), pending settings applied.
u32 GrDeviceGetMode(HGrDevice device);
// The frames of about the last second (GrPerf.h).
enum : u32 {
    GR_PERF_COUNTER_FRAMES = GR_COUNTER_FRAMES,
    GR_PERF_PERIOD_LONG = GR_PERIOD_WINDOW,
};

// --- the device: creation, settings, frames, fog, targets ---
enum : u32 {
    GR_MODE_FULLSCREEN = 0,
    GR_MODE_HIDDEN = 1,
    GR_MODE_WINDOWED = 2,
};
enum : u32 {
    GR_METRIC_COLOR_BITS = 0,
    GR_METRIC_DIALOG_MODE = 2,
    GR_METRIC_FRAME_LIMIT = 3,
    GR_METRIC_GAMMA = 4,
    GR_METRIC_ANTIALIAS = 5,
    GR_METRIC_WINDOW_X = 6,
    GR_METRIC_WINDOW_Y = 7,
    GR_METRIC_REFRESH_RATE = 8,
    GR_METRIC_SHADER_QUALITY = 9,
    GR_METRIC_WIDTH = 10,
    GR_METRIC_HEIGHT = 11,
    GR_METRIC_TEXTURE_FILTER = 12,
    GR_METRIC_TEXTURE_LOD = 13,
    GR_METRIC_TRILINEAR = 14,
    GR_METRIC_VSYNC = 15,
    GR_METRIC_BORDERLESS = 16,
    GR_METRIC_DEVICE_ID = 17,
    GR_METRIC_VENDOR_ID = 18,
    GR_METRIC_DETAIL_LEVEL_1 = GR_METRIC_CAPS_LEVEL_P,
    GR_METRIC_DETAIL_LEVEL_2 = GR_METRIC_CAPS_LEVEL_V,
    GR_METRIC_DESKTOP_REFRESH = 22,
    GR_METRIC_TEXTURE_MAX_CX = 23,  // reported by the back end only
    GR_METRIC_TEXTURE_MAX_CY = 24,
};
// interfaceId 0: the default interface. With a template, its settings, mode
// and title are copied. Null when the back end cannot make the device; the
// first device made becomes the default. Interactive context only.
HGrDevice GrDeviceCreate(u32 interfaceId, u32 value, HGrDevice templateDevice);
void GrDeviceSetDefault(HGrDevice device);
int GrDeviceIsCreated();
u32 GrDeviceGetInterface(HGrDevice device);
u32 GrDeviceGetMetric(HGrDevice device, u32 metric);
// Metric 9 of the device's current mode, 3 when unset.
u32 GrDeviceGetShaderQuality(u32 deviceId);
// caps within DDI_DISABLE_CAPS_ALLOWED; nonzero when the back end agreed.
int GrDeviceDisableCaps(HGrDevice device, u32 caps);
// Sends the queued drawing; nonzero when the back end took it.
int GrDeviceFlush(HGrDevice device);
// Resets the back end's device; owners of render targets watch the count.
void GrDeviceReset(HGrDevice device);
u32 GrDeviceGetResetCount(HGrDevice device);
// Frames presented so far (GrDeviceEndFrame).
u32 GrDeviceGetFrameCount(HGrDevice device);
// End 0 or below start: no fog.
void GrDeviceSetFog(HGrDevice device, const u32* argbColor, float start, float end);
void GrDeviceSetFogHeight(HGrDevice device, float height1, float height2);
void GrDevicePushFog(HGrDevice device);
void GrDevicePopFog(HGrDevice device);
// target null: the back buffer. A depth texture needs useDepthBuffer.
void GrDeviceSetRenderTarget(HGrDevice device, HGrTexture target, int useDepthBuffer, HGrTexture depthTexture);
// count planes of four floats (a, b, c, d); 0 removes them.
void GrDeviceSetClipPlanes(HGrDevice device, u32 count, const float planes[][4]);
// Asks the back end to prepare a material's shader now rather than at its
// first draw; 0 when the material is not ready yet. Not inside a sub-frame.
int GrDeviceValidateMaterial(HGrDevice device, HGrMaterial material);
int GrDeviceCopyBackBuffer(HGrDevice device, HGrTexture texture);
// The native render window, null when there is none. Not inside a sub-frame.
void* GrDeviceGetWindow(HGrDevice device);
// Input-method commands 0..6 on the render window. Not inside a sub-frame.
int GrDeviceWindowCommand(HGrDevice device, u32 command, u32 value1, u32 value2);
void GrDeviceSetTitle(HGrDevice device, const wchar* title);
// Four floats at a named constant id (GrMatConstGetId), read by the back end when it draws.
void GrDeviceSetConstant(HGrDevice device, u32 constantId, const float value[4]);
// The back end creates these textures at the next flush, which this call makes.
void GrDevicePreloadTextures(HGrDevice device, u32 count, const HGrTexture textures[]);
void GrDeviceSetDebugMode(HGrDevice device, u32 mode);
u32 GrDeviceGetDebugMode(HGrDevice device);
// The back end's performance display (its graphs and counters) on or off.
void GrDeviceShowPerf(HGrDevice device, bool on);

// Copies the back buffer into the caller's image memory (uncompressed formats);
// what lies outside the back buffer is left as it was, and all of it is zeroed
// when the back end cannot read it.
void GrDeviceCaptureScreen(HGrDevice device, GR_FORMAT format, const u32 dims[2], void* bits);
// The same.
void GrDeviceReadPixels(HGrDevice device, GR_FORMAT format, const u32 dims[2], void* bits);

// Image memory of a format, size and level count: one block holding the
// level pointers (level 0 the largest), the 256 ARGB entries of a P 8
// palette, then the levels. levels 0 is the full chain down to 1 x 1 here
// and below; one conversion takes at most 12 levels.
void* GrImageAlloc(GR_FORMAT format, const u32 dims[2], u32 levels, void** palette);
void GrImageFree(void* bits);
u32 GrImageCalcLevelCount(const u32 dims[2]);
void GrImageBlt(void* destBits, void* destPalette, GR_FORMAT destFormat, const void* sourceBits,
                const void* sourcePalette, GR_FORMAT sourceFormat, const u32 dims[2], u32 levels, u32 flags);
// sourceRect {x0, y0, x1, y1} to destPos over the levels both images have;
// positions and sizes are multiples of a compressed destination's blocks.
void GrImageBltRect(void* destBits, void* destPalette, GR_FORMAT destFormat, const u32 destPos[2],
                    const u32 destDims[2], const void* sourceBits, const void* sourcePalette, GR_FORMAT sourceFormat,
                    const u32 sourceRect[4], const u32 sourceDims[2], u32 levels, u32 flags);
enum : u32 {
    GR_IMAGE_FLIP_X = 1,  // left and right
    GR_IMAGE_FLIP_Y = 2,  // top and bottom
};
void GrImageFlip(void* bits, GR_FORMAT format, const u32 dims[2], u32 levels, u32 flags);
// Scales levels levelsProvided .. levelsWanted - 1 from the level above each;
// bits must have room for them.
void GrImageBuildMips(void* bits, void* palette, GR_FORMAT format, const u32 dims[2], u32 levelsProvided,
                      u32 levelsWanted, float sharpness);
// One level; the pixel pointers are the levels' pixels, not level arrays.
void GrImageScale(void* destPixels, void* destPalette, GR_FORMAT destFormat, const u32 destDims[2],
                  const void* sourcePixels, const void* sourcePalette, GR_FORMAT sourceFormat,
                  const u32 sourceDims[2], float sharpness);
// Image file data (qtex, DDS, BMP, DCX, PCX, PSD, TGA): 1 with the outputs
// asked for, 0 when the data is no image or is damaged. Without a palette
// output a paletted image comes back as RGB 888, or ARGB 8888 when its
// palette has alpha; without bits only the header is read. The memory has
// room for the full chain; levels gives the levels the file holds.
u32 GrImageDecode(u32 bytes, const void* data, void** bits, void** palette, GR_FORMAT* format, u32 dims[2],
                  u32* levels);
u32 GrImageLoad(const wchar* fileName, void** bits, void** palette, GR_FORMAT* format, u32 dims[2], u32* levels);
// A DDS cube map; faces gets six level-pointer arrays in one block.
u32 GrImageDecodeCube(u32 bytes, const void* data, void** faces, GR_FORMAT* format, u32 dims[2], u32* levels);
// Gives a "QTEX" file its full mip chain in out, one step a call while state
// is kept (see ImgQtexRebuild); 0 for other data.
struct QtexRebuildState;
u32 GrImageDecodeQtex(u32 bytes, const void* data, QtexRebuildState** state, TGrowArray<u8>* out);
// The file type is the name's extension, or the whole name without one:
// qtex, qttx, bmp, dcx, dds, jpg, pcx, psd, raw, rle (run-length BMP), tga.
// 0 for another type or a format the type does not hold.
u32 GrImageEncode(TGrowArray<u8>* fileData, const wchar* fileName, const void* bits, const void* palette,
                  GR_FORMAT format, const u32 dims[2], u32 levels);
u32 GrImageSaveFile(const wchar* fileName, const void* bits, const void* palette, GR_FORMAT format,
                    const u32 dims[2], u32 levels);
// The file format follows the path's extension ("bmp"); true on success.
bool GrImageSave(const wchar* path, const void* bits, const void* palette, GR_FORMAT format, const u32 dims[2],
                 u32 levels);

// --- start-up ---
// Fills the front end's registries (vertex converters, cloth writers and light
// slots, glyph converters, material files, shader constants) after the image
// library's start-up; first thing of the program, every test and fuzz target
// that uses the front end. Runs once.
void GrStaticInit();

// --- vertex formats ---
// GR_FVF: the components a vertex carries, back to back in this order.
enum : u32 {
    GR_FVF_POSITION = 0x1,        // x, y, z floats
    GR_FVF_GROUP = 0x2,           // low byte: index of the vertex's matrix
    GR_FVF_NORMAL = 0x4,          // three floats
    GR_FVF_DIFFUSE = 0x8,         // ARGB word
    GR_FVF_TANGENT = 0x10,        // three floats
    GR_FVF_BITANGENT = 0x20,      // three floats
    GR_FVF_TANGENT_FRAME = 0x40,  // three packed unit vectors: normal, tangent, bitangent
    GR_FVF_TEXCOORDS_MASK = 0xFF00,  // texture-coordinate sets 0..7, two floats each
};
// The mask of the first n texture-coordinate sets.
constexpr u32 GR_FVF_TEXCOORDS(u32 n) {
    return ((1u << n) - 1) << 8;
}
// Sets counted up to the highest set bit: the sets of a format are the low ones.
constexpr u32 GR_FVF_TEXCOORD_COUNT(u32 fvf) {
    u32 sets = (fvf & GR_FVF_TEXCOORDS_MASK) >> 8;
    u32 count = 0;
    for (; sets; sets >>= 1)
        ++count;
    return count;
}
// An affine transform and its kind (GrScene.h).
struct GrMatrix;
// Bytes per vertex of the format. Diffuse lies right after the normal, before
// tangent and bitangent, in every format: both back ends' vertex
// declarations and attribute bindings read it there.
u32 GrFvfGetVertexSize(u32 fvf);
// Position, texCoordCount sets, a normal when asked, a group when there is
// more than one.
void GrFvfCompose(bool normal, u32 texCoordCount, u32 groupCount, u32* fvf, u32* vertexSize);
// count vertices from source into dest from vertex destFirstVertex on. With
// transform (or when the source's group is dropped) positions and directions
// go through transforms[group], else transforms[0]; transforms may be null
// when nothing is transformed.
void ConvertFvf(void* dest, u32 destFirstVertex, u32 destFvf, const void* source, u32 sourceFvf, u32 count,
                const GrMatrix* transforms, bool transform);
// Texture set texCoord of count vertices from firstVertex on, in place.
void GrFvfTransformTexCoords(void* vertices, u32 firstVertex, u32 fvf, u32 texCoord, u32 count, const GrMatrix* m);

// Dynasets: caller-filled vertices of one format and 16-bit indices that the
// back end pulls when it draws them. Closed with HandleClose.
using HGrDynaset = HandleRec*;
// transformIndex: the matrix the vertices use (0). Interactive context only.
HGrDynaset GrDynasetCreate(u32 fvf, u32 transformIndex);
// Room for count vertices, valid until the next lock.
void* GrDynasetLockVertices(HGrDynaset dynaset, u32 count);
void GrDynasetUnlockVertices(HGrDynaset dynaset, const float boundsMin[3], const float boundsMax[3]);
u16* GrDynasetLockIndices(HGrDynaset dynaset, u32 count);
void GrDynasetUnlockIndices(HGrDynaset dynaset);
// A copy of the indices without a lock; count 0 frees them.
void GrDynasetSetIndices(HGrDynaset dynaset, u32 count, const u16 indices[]);

// --- materials ---
enum : u32 {
    GR_SORTS = 17,  // sort groups; 0 (GR_SORT_DEFAULT) lets the material choose
    GR_SORT_DEFAULT = 0,
};
// Texture ops: how a layer combines with the result so far.
enum : u32 {
    GR_TEXOP_LOAD = 0,
    GR_TEXOP_CUTOUT = 1,
    GR_TEXOP_CUTOUT_INVERSE = 2,
    GR_TEXOP_ADD = 3,
    GR_TEXOP_ADD_ALPHA = 4,
    GR_TEXOP_ADD_MODULATE_ALPHA = 5,
    GR_TEXOP_ADD_SMOOTH = 6,
    GR_TEXOP_BLEND = 7,
    GR_TEXOP_BLEND_INVERSE = 8,
    GR_TEXOP_BLEND_COLOR = 9,
    GR_TEXOP_BLEND_COLOR_INVERSE = 10,
    GR_TEXOP_BLEND_PREMULTIPLIED = 11,
    GR_TEXOP_BLEND_PREMULTIPLIED_INVERSE = 12,
    GR_TEXOP_MODULATE = 13,
    GR_TEXOP_MODULATE_2X = 14,
    GR_TEXOP_MODULATE_INVERSE = 15,
    GR_TEXOP_FIRST_EFFECT = 16,  // also: keep the current value
    GR_TEXOP_CUTOUT_INVERSE_REVERSED = 17,
    GR_TEXOP_CUTOUT_REVERSED = 18,
    GR_TEXOP_ADD_MODULATE_ALPHA_REVERSED = 19,
    GR_TEXOP_ADD_ALPHA_REVERSED = 20,
    GR_TEXOP_BLEND_INVERSE_REVERSED = 21,
    GR_TEXOP_BLEND_REVERSED = 22,
    GR_TEXOP_BUMP_ENV_MAP = 23,
    GR_TEXOPS = 24,  // none
};
// Texture flags of a layer or stage.
enum : u32 {
    GR_TEXFLAG_ADD_ARG = 0x1,
    GR_TEXFLAG_MODULATE_ARG = 0x2,
    GR_TEXFLAG_MODULATE_2X_ARG = 0x4,
    GR_TEXFLAG_OP_ARG_MASK = 0x7,
    GR_TEXFLAG_ARG_CONSTANT_COLOR = 0x8,
    GR_TEXFLAG_ARG_CONSTANT_ALPHA = 0x10,
    GR_TEXFLAG_ARG_DIFFUSE_COLOR = 0x20,
    GR_TEXFLAG_ARG_DIFFUSE_ALPHA = 0x40,
    GR_TEXFLAG_ARG_COLOR_MASK = 0x28,
    GR_TEXFLAG_ARG_ALPHA_MASK = 0x50,
    GR_TEXFLAG_CLAMP_U = 0x80,
    GR_TEXFLAG_CLAMP_V = 0x100,
    GR_TEXFLAG_TRANSFORM = 0x800,
    GR_TEXFLAG_PROCEDURAL = 0x1000,
    GR_TEXFLAG_ANISOTROPIC = 0x2000,
    GR_TEXFLAG_MIP_BIAS_UP = 0x4000,
    GR_TEXFLAG_MIP_BIAS_DOWN = 0x8000,
    GR_TEXFLAG_MIP_POINT = 0x10000,
    GR_TEXFLAG_MIP_LINEAR = 0x20000,
    GR_TEXFLAG_ALPHA_TEST = 0x40000,
    GR_TEXFLAG_DXTL = 0x100000,
    GR_TEXFLAG_TEXTURE_IDENTITY = 0x200000,
    GR_TEXFLAG_WIREFRAME = 0x400000,
    DDI_TEXFLAG_PROCEDURAL_3D = 0x1000000,
};
enum : u32 {
    GR_MATERIAL_DISABLE_CULLING = 0x80,
};
// Passes of stages given one by one: stageCount[p] stages per pass, each with
// its arguments (texArg), texture (null: none) and colour and alpha ops below
// GR_TEXOPS; bufferOp[p] blends the pass into the frame buffer. texFlags,
// texArray and texTransform may be null.
HGrMaterial GrMaterialCreatePasses(u32 passCount, const int bufferOp[], const unsigned stageCount[],
                                   u32 stageTotalCount, const unsigned texArg[], const HGrTexture texture[],
                                   const int texColorOp[], const int texAlphaOp[], const unsigned texFlags[],
                                   const int texArray[], const int texTransform[], u32 flags, u32 sortOrder);
// Passes drawn by material programs: textureCount[p] textures per pass (all
// valid), frameBlend[p] the pass's frame-buffer op; secondProgram and its
// entries may be null.
HGrMaterial GrMaterialCreateWithProgram(u32 passCount, const HGrMaterialProgram pixelProgram[],
                                        const HGrMaterialProgram secondProgram[], const unsigned textureCount[],
                                        const HGrTexture texture[], const unsigned texFlags[], const int texArray[],
                                        const int texTransform[], const int frameBlend[], u32 flags, u32 sortOrder);
// Nonzero when the material can be drawn as meant; with material flag 0x2 it
// waits for its textures.
int GrMaterialIsReady(HGrMaterial material);
// A program in a back end's binary form (kind 0: pixel programs) with the
// names of its constants; equal programs are shared.
HGrMaterialProgram GrMaterialProgramCreate(u32 kind, u32 size, const void* data, u32 constantCount,
                                           const char* const constants[]);
// Named shader constants: ids stay valid for the life of the process.
// Registering a known name with another register count logs it and keeps the
// smaller count. Graphics thread only.
u32 GrMatConstRegister(const char* name, u32 registerCount);
// The id of a name (one register when new).
u32 GrMatConstGetId(const char* name);
// "" for an id never handed out.
const char* GrMatConstGetName(u32 id);
// Materials authored as QMAT data. texTransform[i] is the caller's transform
// index for the data's transform i. From data in memory (copied; equal data
// is shared), or from a material file found by name and read in the
// background; a file that cannot be read gives an invalid material.
HGrMaterial GrMaterialCreateFromData(u32 bytes, const void* data, u32 textureCount, const HGrTexture texture[],
                                     u32 texTransformCount, const int texTransform[], u32 flags);
HGrMaterial GrMaterialCreateFromFile(const wchar* filename, u32 textureCount, const HGrTexture texture[],
                                     u32 texTransformCount, const int texTransform[], u32 flags);

// --- models, materials and textures ---
// Flags of GrDeviceRenderModels; the model layer applies all but the first.
enum : u32 {
    GR_RENDER_KEEP_NEAREST = 0x1,  // the previous call's nearest distances stand
    GR_RENDER_GROUP_16_ONLY = 0x2,  // without it, group 16 is left out
    GR_RENDER_ONLY_GROUPS_1_TO_3 = 0x4,
    GR_RENDER_SKIP_GROUPS_1_TO_3 = 0x8,
};
// Draws the models this frame in the current viewport with the current transforms.
void GrDeviceRenderModels(HGrDevice device, u32 count, const HGrModel models[], u32 flags);
// rect {x0, y0, x1, y1}: fractions 0..1 of the render target.
void GrDeviceSetViewport(HGrDevice device, const float rect[4]);
// The material holds its own references to the textures. texOps are
// GR_TEXOP_* below GR_TEXOP_FIRST_EFFECT; texFlags (GR_TEXFLAG_*), texArray
// (texture-coordinate set, negative: procedural) and texTransform may be null.
HGrMaterial GrMaterialCreate(u32 layerCount, const HGrTexture textures[], const u32 texOps[], const u32 texFlags[],
                             const int texArray[], const int texTransform[], u32 flags, u32 sortOrder);
HGrTexture GrTextureCreate(const void* bits, GR_FORMAT format, const u32 dims[2], u32 levels, u32 flags);
// A small texture of one colour.
HGrTexture GrTextureCreateColorEx(const u32* argbColor, u32 flags);
// Shared by file name (without regard to case); a file that cannot be read
// shows transparent black.
HGrTexture GrTextureCreateFromFile(const wchar* fileName, u32 flags);
// One layer on a solid colour (texture op 0 when opaque, else 7).
HGrMaterial GrMaterialCreateColor(const u32* argbColor, u32 materialFlags, u32 textureFlags);
// The same with both flag words 0.
HGrMaterial GrMaterialCreateColorDefault(const u32* argbColor);
// A modifiable texture without bits; levels 0 lets the flags decide.
HGrTexture GrTextureCreateEmpty(GR_FORMAT format, const u32 dims[2], u32 levels, u32 flags);
// A new handle; a modifiable texture is copied on its next write.
HGrTexture GrTextureDuplicate(HGrTexture texture);
// Copies sourceRect {x0, y0, x1, y1} of the source's level levelOffset into
// dest at destPos; bltFlags are GR_BLT_*.
void GrTextureBlt(HGrTexture dest, const u32 destPos[2], HGrTexture source, const u32 sourceRect[4], u32 levelOffset,
                  u32 bltFlags);
// The whole source picture into dest at destPos.
void GrTextureCopy(HGrTexture dest, const i32 destPos[2], HGrTexture source, u32 bltFlags);
// Colour adjustment of a modifiable texture; 0, 1, 0, 1, 1 change nothing.
void GrTextureAdjustColor(HGrTexture texture, float brightness, float contrast, float hue, float saturation,
                          float value);
// Drops the largest level; notify nonzero announces the change to the back ends.
void GrTextureRemoveLevel(HGrTexture texture, u32 notify);
// Expands one of the two 7-bit masks packed in the alpha (variant 0 or 1).
void GrTextureUnpack(HGrTexture texture, u32 variant);
// Nonzero: at most about 60 units of texture work start per frame; zero: no limit.
void GrTextureLimitModifications(u32 limited);

// Rectangle sheets: exact-size rectangles handed out from one texture;
// closing a rectangle's texture gives the rectangle back. Closed with
// HandleClose; pictures outlive their sheet.
using HGrTextureSheet = HandleRec*;
// A render-target sheet (ARGB 8888).
HGrTextureSheet GrTextureSheetCreate(const u32 dims[2]);
// A texture on the whole sheet for a new dims rectangle (rect {x0, y0, x1, y1}),
// or null when none fits.
HGrTexture GrTextureSheetAlloc(HGrTextureSheet sheet, const u32 dims[2], u32 rect[4]);
int GrTextureSheetCanFit(HGrTextureSheet sheet, const u32 dims[2]);
HGrTexture GrTextureSheetGetTexture(HGrTextureSheet sheet);
int GrTextureSheetIsFull(HGrTextureSheet sheet);

enum : u32 {
    // Creation only: the texture takes the caller's bits (copied and freed
    // when they are not image memory of the right layout).
    GR_TEXTURE_TRANSFER_OWNERSHIP = 0x1,
    GR_TEXTURE_BLIT_SOURCE = 0x2,  // read by blits: the bits stay in the front end
    GR_TEXTURE_CURSOR = 0x4,       // exactly GR_TEXTURE_CURSOR_DIM square
    GR_TEXTURE_NO_LOD = 0x10,
    GR_TEXTURE_SINGLE_LEVEL = 0x20,
    GR_TEXTURE_ENABLE_MODIFICATION = 0x40,  // changed after creation, copied on write
    GR_TEXTURE_FORCE_MIP_LEVELS = 0x100,    // the level count given is kept
    GR_TEXTURE_PRELOAD = 0x200,
    GR_TEXTURE_CURSOR_DIM = 32,
};
// A render target of ARGB 8888 (alpha nonzero) or XRGB 8888; no pixels in the front end.
HGrTexture GrTextureCreateRenderTarget(const u32 dims[2], u32 alpha);
HGrTexture GrTextureCreateRenderTargetEx(const u32 dims[2], GR_FORMAT format, u32 preload);
// The devices re-create the target at its next use.
void GrTextureResizeRenderTarget(HGrTexture texture, const u32 dims[2], GR_FORMAT format);
// 4 x 4 of one colour with three levels.
HGrTexture GrTextureCreateColor(const u32* argbColor);
// The alpha at uv (0..1) of a level (past the last: the last), read from
// DXT5 pixels; other textures answer 255.
u32 GrTextureSampleAlpha(HGrTexture texture, const float uv[2], u32 level);
// Six faces of level-pointer arrays, in the order of a DDS cube file.
HGrTextureCube GrTextureCubeCreate(const void* faces, GR_FORMAT format, const u32 dims[2], u32 levels, u32 flags);
// A DDS cube file, shared by name.
HGrTextureCube GrTextureCubeCreateFromFile(const wchar* fileName, u32 flags);
HGrTextureCube GrTextureCubeCreateColor(const u32* argbColor, u32 flags);

// --- fonts ---
// Text flags of GrFontMeasureText (low byte) and GrFontBuildModel.
enum : u32 {
    GR_FONT_BOLD = 0x1,
    GR_FONT_MARK_UNDERLINE = 0x2,  // an underscore underlines the next character and is not drawn
    GR_FONT_INVERTED = 0x4,
    GR_FONT_GLOW = 0x8,
    GR_FONT_SHADOW_UP_LEFT = 0x10,
    GR_FONT_SHADOW_DOWN_RIGHT = 0x20,
    GR_FONT_WIDE_GLOW = 0x40,
    GR_FONT_STRIKE = 0x80,     // a line through the middle row
    GR_FONT_UNDERLINE = 0x100,  // a line under the whole text
};
// An empty font whose glyph cells measure metrics {maxGlyphWidth, cellHeight}
// pixels; interactive context only.
HGrFont GrFontCreate(bool autoLevels, const u32 metrics[2]);
// The built-in font; interactive context only.
HGrFont GrFontCreateDefault();
// The archive file fileName supplies the glyphs of firstChar up to, but not
// including, termChar; they load when first drawn.
void GrFontAddRange(HGrFont font, u16 firstChar, u16 termChar, const wchar* fileName);
// out {maxGlyphWidth, cellHeight}.
u32* GrFontGetMetrics(u32 out[2], HGrFont font);
// How many of the first length characters fit in maxWidth, and their width;
// maxWidth and width are in the units in which height is the cell height.
// One of chars and width may be null.
void GrFontMeasureText(HGrFont font, const wchar* text, u32 length, float maxWidth, float height, u32 flags,
                       u32* chars, float* width);
// A model drawing the run at origin with the given cell height, clipped to
// clip {minX, minY, maxX, maxY}; the caller owns it. Interactive context only.
HGrModel GrFontBuildModel(HGrFont font, const wchar* text, u32 length, float height, const float origin[3],
                          const float clip[4], const u32* argbColor, u32 flags);
// Drops the glyphs of file ranges unused for five minutes; they load again
// when next drawn.
void GrFontPurgeRanges();

// Expands a fetched "QTEX" image into expanded (left empty when the file needs
// no expanded copy); 0 when the file is refused. state is the incremental
// expansion's state or null; it stays
// non-null while the expansion is unfinished.
u32 ImageExpandQtex(u32 bytes, const void* data, TGrowArray<u8>* expanded, void** state);
