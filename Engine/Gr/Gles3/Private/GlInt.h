// The OpenGL ES 3 back end's internal declarations: the shared EGL display,
// the device context every command of a device runs against, and the handlers
// each part of the back end owns. EGL and GL types stop here.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include "Base/Os/OsInput.h"
#include "Base/Rtl/Rtl.h"
#include "Engine/Gr/BackEnd/BackEnd.h"
#include "Engine/Gr/Gles3/Private/GlShaderState.h"

class Win32Window;

// What the parts of the back end add to it: records and their functions.
// Each part reopens the namespace in its own header.
namespace IGles3 {
struct GlBufferAlloc;
struct GlBufferAllocator;
struct GlVertexArray;
struct GlTexture;
struct GlProgram;
struct GlShader;
}  // namespace IGles3

struct GlFragmentRenderState;
struct IGlProgramState;
struct IGlTextureState;

enum : u32 {
    // The capability word, the same on every machine; 0x40000 and 0x400000
    // say the HD bloom, FXAA and occlusion passes run here.
    GL_DEVICE_CAPS = 0x07B3C1F1 | 0x40000 | 0x400000,
    GL_LIGHTS = 32,
    GL_HARDWARE_BONE_LIMIT = 0x43,
    GL_SHADER_LEVEL_DEFAULT = 3,
    GL_VIDEO_MEMORY = 0x4000000,  // reported for every mode
};

// One light as the draw batches read it: type, vector, colour, ambient,
// range factor, range.
struct IGlLight {
    u32 type;
    float vector[3];
    float color[4];
    float ambient[4];
    float rangeFactor;
    float range;
};

// The draw batch's caches of what GL holds; reset on every surface build.
struct IGlBatchState {
    float cameraPos[4];
    const void* textureSet;
    u32 colorMask;
    u32 textureFactor;
    float depthBias;
    GLenum depthFunc;
    u8 depthMask;
    u8 depthTest;
    u32 viewState;
    const void* drawRecord;
    float lightAccum[4];
    u32 dirCount;
    i32 dirLights[8];
    u32 pointCount;
    i32 pointLights[8];
    u32 drawFlags;
    float projection[16];
    float view[16];
    float viewProj[16];
    // The last draw's world and its products under the view above; which
    // of the products are current (WORLD_PRODUCT_*), none after a new view.
    float world[16];
    float worldView[16];
    float worldViewProj[16];
    u32 worldProducts;
    u32 pass;
    IGles3::GlProgram* program;
    IGles3::GlShader* shader;
    const void* shaderRecord;
    u32 passTextures;
    u32 passCoords;
    i32 registerMap[54];  // (count << 16) | uniform location, or -1
};

struct IGlDeviceContext {
    u32 clipPlanes;  // planes in effect: the draw allows 0 or 1
    u32 deviceId;    // second word: the shared entry writes it
    bool depthDisabled;
    u32 caps;
    bool drawInBatch;
    u32 frameNumber;  // 1.., wraps past 0
    u32 textureBytesFrame;
    float fogColorVec[4];  // grHazeColor
    u32 fogColor;          // ARGB
    bool fogOn;
    float heightFogVec[4];  // grHazeHeight
    bool heightFogOn;
    float fogRangeVec[4];  // grHazeParams
    IGlLight lights[GL_LIGHTS];
    u32 hardwareBoneLimit;
    u32 shaderLevel;
    bool trilinear;  // setting 14 is not 0
    float maxAnisotropy;
    bool readBgra;  // glReadPixels takes GL_BGRA_EXT: the colour buffer's own order on Mesa

    // Buffers and vertex arrays: owned by the buffer code.
    GLuint bufferActiveArray;
    IGles3::GlBufferAllocator* bufferAllocator;
    TGrowArray<IGles3::GlVertexArray*> dynasetArrays;
    TGrowArray<IGles3::GlVertexArray*> geosetArrays;

    TGrowArray<float> clipPlaneArray;  // four floats per plane
    u32 clipViewState;                 // -1 after every change of planes

    u32 cursorHotSpot[2];
    u32 cursorTexture;  // DDI_INVALID_ID: the default cursor

    GLuint framebuffer;       // generated on first use
    GLuint boundFramebuffer;  // 0: the window
    GLuint copyFramebuffer;   // the back buffer's copies draw through it; generated on first use
    GLuint depthTexture;      // of the last render target with depth, kept while the window is drawn
    u32 depthWidth;
    u32 depthHeight;

    u32 devMode;  // GR_MODE_*
    OsRect windowRect;
    u32 renderTarget;  // texture DDI id, DDI_INVALID_ID for the window
    float viewport[4];  // x0, y0, x1, y1 as fractions of the target
    i32 windowMonitor;
    Win32Window* devWindow;
    u32 pendingDirty;

    EGLConfig devConfig;
    EGLSurface devSurface;
    u32 surfaceWidth;
    u32 surfaceHeight;
    EGLContext devContext;

    IGlBatchState batch;
    // Programs and fixed-function state: owned by the program code.
    IGlProgramState* programState;
    GlFragmentRenderState* fragmentState;
    // Textures: texArray by texture id; the rest owned by the texture code.
    TGrowArray<IGles3::GlTexture*> texArray;
    IGlTextureState* textureState;

    // Shader objects and the state caches: owned by the shader code.
    IGlShaderState shaders;
};

// ---------------------------------------------------------------------------
// The shared display (one per process, counted by device).

bool IGlDisplayAcquire();
// The display without a reference; initialises it when there is none. Null
// when initialisation fails.
EGLDisplay IGlDisplayGet();
// The display as it is, never initialising it.
EGLDisplay IGlDisplayPeek();
void IGlDisplayRelease();
// References held; for tests.
u32 IGlDisplayRefCount();
// Name of an EGL error code ("EGL_NOT_INITIALIZED"), "EGL_UNKNOWN" for others.
const char* IGlEglErrorName(EGLint error);
// The waits between tries of a window display whose X server did not answer;
// tests replace the sleep to read the milliseconds (null: ExeSleep).
inline constexpr u32 GL_DISPLAY_RETRY_MS[] = {25, 50, 100, 200};
using FGlSleep = void (*)(u32 ms);
void IGlSetSleep(FGlSleep sleep);

// Headless devices: with a size set, devices made from now on get no render
// window and draw into a pbuffer of that size on Mesa's surfaceless platform.
// 0 x 0 goes back to windows. Set before the first display exists.
void IGlSetSurfaceless(u32 width, u32 height);
bool IGlIsSurfaceless();
void IGlSurfacelessSize(u32 size[2]);

// Stops the program with "result != GL_NO_ERROR, result = 0x%04x" unless
// result is GL_NO_ERROR.
void IGlCheckError(GLenum result, const char* file, int line);
#define GL_CHECK_ERROR() IGlCheckError(glGetError(), __FILE__, __LINE__)

// ---------------------------------------------------------------------------
// The device (commands 0..20 of the stream, its settings and window).

// The device's own commands; false when the command is not one of them.
bool IGlDeviceCommand(IGlDeviceContext* context, const DdiCommand* cmd, u32* result);
u32 IGlDeviceCreate(IGlDeviceContext* context, const DdiCommand* cmd);
u32 IGlDeviceDestroy(IGlDeviceContext* context);
u32 IGlDeviceApplySettings(IGlDeviceContext* context, u32 dirty);
u32 IGlDeviceReset(IGlDeviceContext* context);
// Rebuilds the window surface (a pbuffer on a headless device) and makes the
// context current on it; false when either step failed.
bool IGlDeviceBuildSurface(IGlDeviceContext* context);
void IGlDeviceApplyViewport(IGlDeviceContext* context);
void IGlDeviceApplyCursor(IGlDeviceContext* context);
u32 IGlDeviceGetRenderTarget(const IGlDeviceContext* context);
struct Win32WindowEvent;
void IGlDeviceWindowEvent(const Win32WindowEvent* event, IGlDeviceContext* context);
// The context of a device by its DDI id, null when there is none; for tests.
IGlDeviceContext* IGlDeviceGetContext(u32 deviceId);
// The front end's callbacks of the back end that runs the device.
const GrDdiCallbacks& IGlCallbacks();

// ---------------------------------------------------------------------------
// Handlers other parts own.

// Buffers and vertex attributes.
void IGlBufferEndFrame(IGlDeviceContext* context);
void IGlBufferDestroyAll(IGlDeviceContext* context);
void IGlBufferDestroyGeoset(IGlDeviceContext* context, u32 geosetId);

// Textures and render targets.
void IGlTexturePreload(IGlDeviceContext* context, const DdiCommand* cmd);
void IGlTextureUpdate(IGlDeviceContext* context, const DdiCommand* cmd);
void IGlTextureDestroy(IGlDeviceContext* context, u32 textureId);
void IGlTextureDestroyAll(IGlDeviceContext* context, bool all);
// Recomputes the supported formats and re-creates the textures without a GL texture.
void IGlTextureRebuild(IGlDeviceContext* context);
bool IGlTextureGetSize(IGlDeviceContext* context, u32 textureId, u32* width, u32* height);
struct IGlRenderTarget {
    GR_FORMAT format;
    u32 width;
    u32 height;
    GLuint color;
    GLuint depth;  // 0 without
};
u32 IGlTexturePrepareRenderTarget(IGlDeviceContext* context, u32 textureId, bool needDepth, IGlRenderTarget* out);
void IGlTextureSetDetail(IGlDeviceContext* context, u32 value);

// Programs, uniforms and fixed-function states. The program state is made
// with the device (before its first surface; it sets the GL state sink) and
// freed with it.
void IGlProgramInit(IGlDeviceContext* context);
void IGlProgramFree(IGlDeviceContext* context);
void IGlProgramResetState(IGlDeviceContext* context);
void IGlProgramDestroyAll(IGlDeviceContext* context);
void IGlProgramCreateAll(IGlDeviceContext* context);
u32 IGlShaderDestroy(IGlDeviceContext* context, u32 shaderId);
u32 IGlShaderValidate(IGlDeviceContext* context, const DdiCommand* cmd);
u32 IGlSetLight(IGlDeviceContext* context, const DdiCommand* cmd);

// The per-draw vertex shader: selects and binds it for the draw, fills the
// batch's register map and uploads the draw's own constants.
void IGlShaderSelectVertexShader(IGlDeviceContext* context, u32 shaderId, const DdiCmdBatchDraw& draw, u32 pass,
                                 u32 fvf);

// Draw batches: *size receives the batch's bytes.
void IGlDrawResetState(IGlDeviceContext* context);
u32 IGlDrawBatch(IGlDeviceContext* context, const DdiCommand* cmd, u32* size);
