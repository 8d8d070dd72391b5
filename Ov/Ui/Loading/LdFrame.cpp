// The loading screen: the map's picture (or a snapshot of the map the client
// is already in), its name, the download progress with its figures, the game
// server's address, a band along the bottom and the banner; one at a time.
#include "Ov/Ui/Loading/UiLoading.h"

#include <algorithm>
#include <cstring>

#include "Base/Os/OsAddr.h"
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Agent/Agent.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlSlider.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Map.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Download.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Ui/Controls/UiControls.h"

namespace {

constexpr u32 STATE_SHOWN = 0x1;
constexpr u32 STATE_CLOSING = 0x2;
constexpr u32 FRAME_LIMIT = 60;  // device metric 3 while the screen shows
constexpr u32 REDRAW_MS = 100;
constexpr float FADE_SECONDS = 1.5f;
constexpr u32 FADE_FLAGS = 1;
constexpr u32 SNAPSHOT_CAPS = 0x100000;  // device capability: the back buffer reads back
// Larger sides are scaled down to this before the snapshot becomes a texture.
constexpr u32 SNAPSHOT_MAX = 1024;
// 75 degrees in radians.
constexpr float SNAPSHOT_FOV = 1.308997f;
constexpr float SNAPSHOT_DEPTH = 48000;
constexpr u32 TEXTURE_FLAGS = 0x30;
constexpr u32 PICTURE_FLAGS = 16;
constexpr u32 MATERIAL_FLAGS = 0x20003E0;
constexpr u32 STAGE_FLAGS = 0x20612;
constexpr u32 BAND_LAYER_FLAGS = 0x112;
constexpr u32 SERVER_COLOR = 0xFF7F7F7F;
constexpr u32 MISSION_COLOR = 0xFFFFFFFF;
constexpr u32 SERVER_STYLE = 2;
constexpr u32 MISSION_STYLE = 8;
constexpr u32 LINE_FONT_FLAGS = 8;
constexpr u32 ADDRESS_CHARS = 32;
constexpr float BAND_HEIGHT = 0.13020833f;  // 100 / 768 of the screen
constexpr float BAR_WIDTH = 0.8f;
constexpr float LINE_GAP = 4;

enum : u32 {
    STYLE_BAND = FRAME_STYLE_RELAYOUT_PARENT,
    STYLE_PROGRESS = (u32)CTL_PROGRESS_STYLE_PERCENT | FRAME_STYLE_RELAYOUT_PARENT,
    STYLE_MISSION = CTLTEXT_STYLE_CENTER_V | CTLTEXT_STYLE_CENTER_H,
    STYLE_STAGE = (u32)CTLTEXT_STYLE_SINGLELINE | FRAME_STYLE_RELAYOUT_PARENT,
    STYLE_FILES = (u32)CTLTEXT_STYLE_RIGHT | FRAME_STYLE_RELAYOUT_PARENT,
    STYLE_BACKGROUND = (u32)CTL_IMG_STYLE_FILL | FRAME_STYLE_FILL_PARENT,
    STYLE_BANNER = FRAME_STYLE_FILL_PARENT,
};

// State of the one loading screen. OnCreate sets the fields anew, so values left by an earlier
// screen do not matter.
struct LdState {
    // Screens alive now: 0 or 1, checked on create and destroy.
    u32 count = 0;
    FrameId frameId = 0;
    u32 mapId = 0;
    u32 flags = 0;
    u32 savedFrameLimit = 0;
    // Names the download figures last drawn; an equal one means there is nothing new to show.
    u32 lastSignature = 0;
    u32 lastRedrawMs = 0;
};
LdState s_ld;

FrameId Child(u32 code) {
    return FrameGetChild(s_ld.frameId, code);
}

FrameId CreateChild(u32 styles, u32 code, FrameProc proc, const wchar* name, i32 layer) {
    const FrameId id = FrameCreate(s_ld.frameId, styles, code, proc, nullptr, name);
    FrameSetLayer(id, layer);
    return id;
}

// Takes the texture size before its position, while CtlImgSetImage wants the position first; the
// call below swaps them.
void SetImage(FrameId frameId, HGrMaterial material, FramePoint size, FramePoint texSize, FramePoint texPos) {
    const float dims[2] = {size.x, size.y};
    const float size2[2] = {texSize.x, texSize.y};
    const float pos[2] = {texPos.x, texPos.y};
    CtlImgSetImage(frameId, material, dims, pos, size2);
}

// May return null, after logging; callers then fall back to the default picture or leave the name
// unset.
const MissionClientData* ClientData(u32 mapId) {
    const MissionClientData* data = ConstMissionGetClientData(mapId);
    if (!data)
        LogMsgA(LOG_ERROR, "Loading screen: map %u has no client data; the default picture shows", mapId);
    return data;
}

// The map drawn from its stored camera into a texture of at most 1024 x 1024;
// its natural size is the back buffer's.
HGrTexture TakeSnapshot(const u32 dims[2], FramePoint* natural) {
    // Draws into the back buffer, reads it back, scales the copy and makes a texture from it,
    // which the caller must close.
    ASSERTMSG(MapIsCreated(), "MapIsCreated()");
    Vec3 eye = {}, target = {};
    MapGetCamera(&eye, &target);
    const Vec3 up = {0, 0, -1};
    GrTransIdentity(GR_TRANS_PROJECTION);
    // The back buffer's aspect ratio, so its height must not be zero; SetBackground checks that.
    GrTransPerspective(GR_TRANS_PROJECTION, SNAPSHOT_FOV, SNAPSHOT_DEPTH, (float)dims[0] / (float)dims[1], 0);
    GrTransIdentity(GR_TRANS_VIEW);
    GrTransLookAt(GR_TRANS_VIEW, &eye, &target, &up);
    // Agent views stay disabled until the end, so a return added in between would leave them off.
    AvDisable();
    MapRenderFromCamera(&eye, &target, &up, nullptr);
    // Pushes the queued drawing out before the pixels are read, or the copy could miss it.
    GrDeviceFlush(nullptr);
    void** capture = (void**)GrImageAlloc(GR_FORMAT_ARGB8888, dims, 1, nullptr);
    GrDeviceReadPixels(nullptr, GR_FORMAT_ARGB8888, dims, capture);
    u32 size[2];
    LdFrameSnapshotTextureSize(dims, size);
    void** scaled = (void**)GrImageAlloc(GR_FORMAT_ARGB8888, size, 1, nullptr);
    // The sides are scaled separately, so the texture may be distorted; the natural size passed
    // back keeps the true proportions.
    GrImageScale(scaled[0], nullptr, GR_FORMAT_ARGB8888, size, capture[0], nullptr, GR_FORMAT_ARGB8888, dims, 1.0f);
    HGrTexture texture = GrTextureCreate(scaled, GR_FORMAT_ARGB8888, size, 1, TEXTURE_FLAGS);
    // Both images are temporary and are freed once the texture is made.
    GrImageFree(capture);
    GrImageFree(scaled);
    AvEnable();
    *natural = {(float)dims[0], (float)dims[1]};
    return texture;
}

void SetBackground(u32 sameMapLoaded) {
    // The old picture goes first, since the new one takes the same child code.
    if (const FrameId old = Child(LD_FRAME_CHILD_BACKGROUND))
        FrameDestroy(old);
    const FrameId image = CreateChild(STYLE_BACKGROUND, LD_FRAME_CHILD_BACKGROUND, CtlImgProc, nullptr, -1);
    FrameSetHideable(image, false);

    const u32 dims[2] = {GrDeviceGetMetric(GR_METRIC_WIDTH), GrDeviceGetMetric(GR_METRIC_HEIGHT)};
    HGrTexture texture = nullptr;
    FramePoint natural, texSize, texPos;
    // A snapshot needs the map already loaded, a device that can read back and a back buffer with
    // an area. In any other case the stored picture is used.
    if (s_ld.mapId != LD_MAP_NO_SNAPSHOT && sameMapLoaded && (GrDeviceGetMetric(GR_METRIC_CAPS) & SNAPSHOT_CAPS) &&
        dims[0] && dims[1]) {
        texture = TakeSnapshot(dims, &natural);
        texSize = {1, 1};
        texPos = {0, 0};
    } else {
        const MissionClientData* data = ClientData(s_ld.mapId);
        // Missing data passes 0, which selects the default picture.
        const u32 file = LdFramePictureFileId(data ? data->words[CONST_MISSION_WORD_LOADING_PICTURE] : 0);
        texture = GrTextureCreateFromFile(UiCtlArtName(file).name, PICTURE_FLAGS);
        // Half a texel in from each edge of the 1024 x 512 picture.
        texSize = {1 - 1.0f / 1024, 1 - 1.0f / 512};
        texPos = {0.5f / 1024, 0.5f / 512};
        // The texture is 1024 x 512 but is meant to be seen at 4:3, so the natural size differs
        // from the stored one.
        natural = {1024, 768};
    }
    const int bufferOp[1] = {GR_TEXOP_BLEND};
    const unsigned stages[1] = {1};
    const unsigned stageWord[1] = {9};
    const int colorOp[1] = {0}, alphaOp[1] = {0};
    const unsigned stageFlags[1] = {STAGE_FLAGS};
    HGrMaterial material = GrMaterialCreatePasses(1, bufferOp, stages, 1, stageWord, &texture, colorOp, alphaOp,
                                                  stageFlags, nullptr, nullptr, MATERIAL_FLAGS, 0);
    // The texture may be null if it could not be made; the material is built either way, and this
    // gives up the local handle after that.
    if (texture)
        HandleClose(texture);
    ASSERTMSG(GrDeviceValidateMaterial(nullptr, material), "GrDeviceValidateMaterial(NULL, img.material)");
    SetImage(image, material, natural, texSize, texPos);
    HandleClose(material);
}

void ShowContent() {
    const FrameId mission = CreateChild(STYLE_MISSION, LD_FRAME_CHILD_MISSION, CtlTextProc, u"Mission", 1);
    const MissionClientData* data = ClientData(s_ld.mapId);
    // Without client data the name line stays empty, but the rest of the screen is still built.
    if (data)
        CtlTextSetCoded(mission, TextFromId(data->words[CONST_MISSION_WORD_NAME]));
    FrameSetTextStyle(mission, MISSION_STYLE);
    CtlSendValue<CTLTEXT_MSG_SET_COLOR>(mission, MISSION_COLOR);

    const FrameId bar = CreateChild(STYLE_PROGRESS, LD_FRAME_CHILD_PROGRESS, UiCtlProgressActionProc, nullptr, 1);
    CtlSendValue<UI_CTL_PROGRESS_ACTION_MSG_SKIN>(bar, 1);
    // Both lines begin with the waiting text and keep it until OnTick has figures to show.
    for (u32 code : {LD_FRAME_CHILD_STAGE, LD_FRAME_CHILD_FILES}) {
        const FrameId line = CreateChild(code == LD_FRAME_CHILD_STAGE ? STYLE_STAGE : STYLE_FILES, code, CtlTextProc,
                                         nullptr, 1);
        CtlTextSetCoded(line, TextFromId(LD_TEXT_WAITING));
        CtlSendValue<CTLTEXT_MSG_SET_FONT_FLAGS>(line, LINE_FONT_FLAGS);
    }
    FrameCreate(s_ld.frameId, STYLE_BANNER, LD_FRAME_CHILD_BANNER, LdFrameArtProc, nullptr, nullptr);

    HGrTexture texture = GrTextureCreateFromFile(UiCtlArtName(LD_ART_BAND).name, TEXTURE_FLAGS);
    const u32 ops[1] = {GR_TEXOP_BLEND};
    const u32 flags[1] = {BAND_LAYER_FLAGS};
    HGrMaterial material = GrMaterialCreate(1, &texture, ops, flags, nullptr, nullptr, MATERIAL_FLAGS, 0);
    if (texture)
        HandleClose(texture);
    const FrameId band = FrameCreate(s_ld.frameId, STYLE_BAND, LD_FRAME_CHILD_BAND, CtlImgProc, nullptr, nullptr);
    SetImage(band, material, {8, 32}, {1, 1}, {0, 0});
    if (material)
        HandleClose(material);

    // Comes last, when all the children exist for the form to apply to.
    FrameApplyForm(s_ld.frameId, u"Loading");
}

void OnCreate(const FrameMsgHdr* hdr, const FrameMsgCreate* msg) {
    // Counts this screen in and demands that no other is alive.
    ASSERTMSG(!s_ld.count++, "!count++");
    ASSERTMSG(msg && msg->createParam, "msg.createParam");
    const LdFrameCreateParam param = *(const LdFrameCreateParam*)msg->createParam;
    FrameSetMouseFlags(hdr->frameId, 0, 0xFFFFFFFF);
    // Read before the two writes below replace it, as OnDestroy needs the value.
    s_ld.savedFrameLimit = GrDeviceGetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_FRAME_LIMIT);
    GrDeviceSetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_FRAME_LIMIT, FRAME_LIMIT);
    GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_FRAME_LIMIT, FRAME_LIMIT);
    // Must be set before the first CreateChild, which attaches children to this frame.
    s_ld.frameId = hdr->frameId;

    const FrameId server = CreateChild(0, LD_FRAME_CHILD_SERVER, CtlTextProc, u"ServerIp", 2);
    CtlSendValue<CTLTEXT_MSG_SET_COLOR>(server, SERVER_COLOR);
    FrameSetTextStyle(server, SERVER_STYLE);
    // Hidden until ShowServerAddress has an address to put in it.
    FrameShow(server, false);

    s_ld.flags = STATE_SHOWN;
    // Set ahead of SetBackground and ShowContent, which both look the map up here.
    s_ld.mapId = param.mapId;
    SetBackground(param.sameMapLoaded);
    FrameRegisterMessage(hdr->frameId, FRAME_MSG_TICK);
    // Old downloads are cancelled before the new request, which would otherwise be cancelled with
    // them.
    DownloadCancelAll();
    DownloadRequestUiManifests();
    // A new screen shows its first figures at once.
    s_ld.lastSignature = 0;
    // Dated one interval back so the first tick passes the throttle; unsigned wrap keeps this
    // right near a clock value of 0.
    s_ld.lastRedrawMs = TimeGetMs() - REDRAW_MS;
    // Paired with DownloadTrackEnd in OnDestroy.
    DownloadTrackBegin(param.holdProgress, 1);
    ShowContent();
}

void OnDestroy(const FrameMsgHdr* hdr) {
    ASSERTMSG(!--s_ld.count, "!--count");
    GrDeviceSetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_FRAME_LIMIT, s_ld.savedFrameLimit);
    GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_FRAME_LIMIT, s_ld.savedFrameLimit);
    DownloadTrackEnd();
    FrameUnregisterMessage(hdr->frameId, FRAME_MSG_TICK);
    s_ld.frameId = 0;
}

void OnPlace(const FrameMsgPlace& place) {
    const float w = place.clientWidth, h = place.clientHeight;
    const FrameId bar = Child(LD_FRAME_CHILD_PROGRESS);
    const FrameId stage = Child(LD_FRAME_CHILD_STAGE);
    const FrameId files = Child(LD_FRAME_CHILD_FILES);
    // A layout can run before ShowContent has made all three children; the progress block then
    // waits for a later one.
    if (bar && stage && files) {
        // The bar may take at most 80% of the width; the huge height leaves that side unlimited.
        const FramePoint b = FrameMeasure(bar, {BAR_WIDTH * w, 1e9f});
        const float x = (w - b.x) / 2;
        FramePlace(bar, {x, h / 48}, b);
        const FramePoint s = FrameMeasure(stage, {w, h});
        const FramePoint f = FrameMeasure(files, {w, h});
        // At a height of 768 the bar starts at 16; if it is 20 high, the lines start at 40.
        const float y = h / 48 + b.y + LINE_GAP;
        FramePlace(stage, {x, y}, s);
        // The two lines never overlap: the files line gives way.
        const float right = x + b.x;
        const bool fits = right - f.x >= x + s.x;
        FrameShow(files, fits);
        if (fits)
            FramePlace(files, {right - f.x, y}, f);
    }
    if (const FrameId band = Child(LD_FRAME_CHILD_BAND))
        FramePlace(band, {0, 0}, {w, h * BAND_HEIGHT});
}

void ShowServerAddress() {
    const FrameId server = Child(LD_FRAME_CHILD_SERVER);
    // Once shown the line is final, so later ticks leave here at once.
    if (!server || FrameIsShown(server))
        return;
    u32 words[6] = {};
    MissionCliGetServerAddress(words);
    ExeAddress address;
    static_assert(sizeof(address) == sizeof(words));
    // Copied as bytes because the words and the address are unrelated types; the assert above
    // keeps their sizes equal.
    std::memcpy(&address, words, sizeof(address));
    // A zero first byte means there is no address yet, and the next tick tries again.
    if (!(words[0] & 0xFF))
        return;
    wchar text[ADDRESS_CHARS];
    AddrToString(address, text, ADDRESS_CHARS, 0);
    CtlTextSetCoded(server, TextFormat(LD_TEXT_SERVER, TEXT_PARAM_STR1, text, TEXT_PARAM_END));
    FrameShow(server, true);
}

void OnTick() {
    // Figures freeze while the screen fades out.
    if (s_ld.flags & STATE_CLOSING)
        return;
    ShowServerAddress();
    u32 signature = 0, percent = 0, stage = 0, rate = 0, files = 0;
    u64 bytes = 0;
    DownloadGetStatus(&signature, &percent, &stage, &bytes, &rate, &files);
    const u32 now = TimeGetMs();
    // At most ten redraws a second, and none without a change. A change that comes too early is
    // not lost: the stored signature stays old, so a later tick still sees the difference.
    if (now - s_ld.lastRedrawMs < REDRAW_MS || signature == s_ld.lastSignature)
        return;
    s_ld.lastSignature = signature;
    s_ld.lastRedrawMs = now;
    CtlSendValue<CTL_PROGRESS_MSG_SET_PERCENT>(Child(LD_FRAME_CHILD_PROGRESS), percent);
    const LdFrameStageLine line = LdFrameStageLineOf(stage, bytes, rate);
    const u32* n = line.numbers;
    // The number of arguments must match the text's placeholders; LdFrameStageLineOf yields 0, 2
    // or 3 numbers.
    const wchar* coded = line.numberCount == 3 ? TextFormat(line.textId, TEXT_PARAM_NUM1, n[0], TEXT_PARAM_NUM2, n[1],
                                                            TEXT_PARAM_NUM3, n[2], TEXT_PARAM_END)
                         : line.numberCount == 2
                             ? TextFormat(line.textId, TEXT_PARAM_NUM1, n[0], TEXT_PARAM_NUM2, n[1], TEXT_PARAM_END)
                             : TextFromId(line.textId);
    CtlTextSetCoded(Child(LD_FRAME_CHILD_STAGE), coded);
    CtlTextSetCoded(Child(LD_FRAME_CHILD_FILES), files == DOWNLOAD_FILES_UNKNOWN
                                                     ? TextFromId(LD_TEXT_FILES_UNKNOWN)
                                                     : TextFormat(LD_TEXT_FILES, TEXT_PARAM_NUM1, files, TEXT_PARAM_END));
}

void OnFadeOut() {
    // Set first, so that no tick changes the screen during the 1.5 s fade.
    s_ld.flags |= STATE_CLOSING;
    if (s_ld.flags & STATE_SHOWN)
        FrameAnimateOpacity(s_ld.frameId, 1.0f, 0.0f, FADE_SECONDS, FADE_FLAGS);
}

}  // namespace

u32 LdFramePictureFileId(u32 value) {
    // Index 0 and anything past the table give the default, so unchecked map data can be passed
    // in.
    return value >= 1 && value < LD_PICTURES ? LD_PICTURE_FILE_IDS[value] : LD_PICTURE_DEFAULT;
}

// Rounds each side up to a power of two and caps it at 1024: 300 becomes 512, 600 becomes 1024,
// and 1920 would become 2048 but is capped.
void LdFrameSnapshotTextureSize(const u32 backBuffer[2], u32 texture[2]) {
    for (u32 i = 0; i < 2; ++i) {
        u32 side = backBuffer[i];
        // True when more than one bit is set. Powers of two stay as they are, and so does 0, for
        // which the search below would find no bit.
        if (side & (side - 1)) {
            u32 bit = 31;
            while (!(side >> bit))
                --bit;
            // For the highest bit the shift would overflow to 0, so very large sides go straight
            // to the cap.
            side = bit >= 30 ? SNAPSHOT_MAX : 2u << bit;
        }
        texture[i] = std::min(side, SNAPSHOT_MAX);
    }
}

LdFrameStageLine LdFrameStageLineOf(u32 stage, u64 bytes, u32 bytesPerSecond) {
    switch (stage) {
        case DOWNLOAD_PHASE_CONNECTING:
            return {LD_TEXT_WAITING, 0, {}};
        case DOWNLOAD_PHASE_DOWNLOADING: {
            const u64 kb = bytes / 1024;
            // Rounded to the nearest kilobyte: 1500 bytes a second show as 1 and 1536 as 2. The
            // sum is made in 64 bits so that the added half cannot overflow.
            const u32 rate = (u32)(((u64)bytesPerSecond + 512) / 1024);
            if (kb < 1000)
                return {LD_TEXT_KILOBYTES, 2, {(u32)kb, rate, 0}};
            // Megabytes count 1000 KB and carry one cut-off decimal: 2621440 bytes are 2560 KB,
            // shown from the numbers 2 and 5. The cap keeps a huge total from wrapping in the
            // 32-bit field.
            return {LD_TEXT_MEGABYTES, 3, {(u32)std::min<u64>(kb / 1000, 0xFFFFFFFFu), (u32)(kb / 100 % 10), rate}};
        }
        case DOWNLOAD_PHASE_EXPANDING:
            return {LD_TEXT_EXPANDING, 0, {}};
        case DOWNLOAD_PHASE_DONE:
            return {LD_TEXT_DONE, 0, {}};
        case DOWNLOAD_PHASE_FAILED:
            return {LD_TEXT_FAILED, 0, {}};
        default:
            // A stage without a case here is fatal, so a new download phase needs its own line
            // first.
            ErrFatal("No valid case for switch variable 'progress'", __FILE__, __LINE__);
    }
}

int LdFrameProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE:
            OnCreate(hdr, (const FrameMsgCreate*)msg);
            return 1;
        case FRAME_MSG_DESTROY:
            OnDestroy(hdr);
            return 1;
        case FRAME_MSG_PLACE:
            OnPlace(*(const FrameMsgPlace*)msg);
            return 1;
        case FRAME_MSG_TICK:
            OnTick();
            return 1;
        case FRAME_MSG_CHILD_NOTIFY: {
            // A progress line's new text has a new width: place the lines again.
            const auto& notify = *(const FrameMsgNotify*)msg;
            // The decoded width decides whether the files line fits, so placing has to wait for
            // this notice.
            if (notify.code == CTL_TEXT_NOTIFY_DECODED &&
                (notify.controlId == LD_FRAME_CHILD_STAGE || notify.controlId == LD_FRAME_CHILD_FILES))
                FrameInvalidateLayout(hdr->frameId);
            return 1;
        }
        case LD_FRAME_MSG_FADE_OUT:
            OnFadeOut();
            return 1;
        default:
            return FrameDefProc(hdr, msg, out);
    }
}

int LdFrameArtProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_DRAW: {
            const auto& draw = *(const FrameMsgDraw*)msg;
            // The banner is drawn in the pass for the lowest layer bit alone, so a draw message
            // for other layers does not repeat it.
            if (draw.layers & 1)
                UiArtAddLoadingBanner(hdr->frameId, {draw.width, draw.height}, 0);
            break;
        }
        case FRAME_MSG_CREATE:
            FrameSetMouseFlags(hdr->frameId, 0, 0xFFFFFFFF);
            break;
        default:
            break;
    }
    // The default handling runs for every message, including the two treated above.
    return FrameDefProc(hdr, msg, out);
}

// The row through which the screen table creates this frame, with LdFrameProc as its procedure.
const UiScreenRow g_ldScreenRow = {UI_SCREEN_VERSION, "Loading", UiScreenCreateFrame<LdFrameProc>, nullptr, nullptr,
                                   nullptr};
