// The mouse cursor: six system cursors and the frames' own cursors, each a
// 32 x 32 picture with a hot spot, shown through the device's hardware cursor
// or as a software model drawn over the frames; and the drag frame that
// follows the pointer.
#include "Engine/Gr/GrScene.h"
#include "FrLocal.h"
#include "FrRectLocal.h"

struct CursorArt {
    u32 hotSpot[2] = {};
    HGrMaterial material = nullptr;  // made on first use by the software cursor
    HGrTexture texture = nullptr;    // a modifiable copy of the picture
    u32 dirty = 0;                   // the hardware cursor must get it again
    u32 isDefault = 0;               // system cursor 0 or a copy of it
};

namespace {

constexpr u32 CURSOR_DIMS = 32;
constexpr u32 CURSOR_TEXTURE_FLAGS = 68;
constexpr u32 CURSOR_RENDER_FLAGS = 0x20003E0;
constexpr u32 CURSOR_SORT_ORDER = 11;
constexpr u32 CURSOR_TEX_OP = 7;  // the picture's alpha blends
constexpr u32 RENDER_MODELS_NOW = 1;
constexpr i32 DRAG_FRAME_CODE = -2;

// The built-in picture, DXT1 in three-colour mode: black (0), white (1), grey
// (2) and transparent (3) texels, an arrow whose tip is the top-left texel.
constexpr u32 BUILTIN_BLOCKS = (CURSOR_DIMS / 4) * (CURSOR_DIMS / 4);
constexpr u32 ARROW_ROWS = 22;

constexpr u32 ArrowTexel(u32 x, u32 y) {
    if (y >= ARROW_ROWS)
        return 3;
    const u32 edge = y * 2 / 3;
    if (x > edge)
        return 3;
    return x == 0 || x == edge || y == ARROW_ROWS - 1 ? 0 : 1;
}

struct BuiltinTable {
    u32 words[BUILTIN_BLOCKS];
};

constexpr BuiltinTable MakeBuiltinTable() {
    BuiltinTable table = {};
    for (u32 block = 0; block < BUILTIN_BLOCKS; ++block) {
        const u32 bx = block % (CURSOR_DIMS / 4) * 4;
        const u32 by = block / (CURSOR_DIMS / 4) * 4;
        u32 word = 0;
        for (u32 texel = 0; texel < 16; ++texel)
            word |= ArrowTexel(bx + texel % 4, by + texel / 4) << (2 * texel);
        table.words[block] = word;
    }
    return table;
}

constexpr BuiltinTable BUILTIN_PICTURE = MakeBuiltinTable();

struct ArtFile : CHashKeyStrPtrI {
    THashLink<ArtFile> link;
    HGrTexture texture = nullptr;
};

CursorArt s_sysArt[FRAME_CURSORS];
u32 s_cursorCount;
CursorArt* s_activeArt;
CCursor* s_activeFrame;
u32 s_sysCursor;
// The device has no hardware cursor; the model is made on the interactive
// context, which the geometry needs.
bool s_software;
HGrModel s_swCursorModel;
i32 s_showCount;
FramePoint s_mousePos;
FrameId s_dragFrame;
FramePoint s_dragHotSpot;

// Never destroyed: a frame system taken down at exit, after the statics, still
// finds the files it must close.
HASH_DECLARE(ArtFile, CHashKeyStrPtrI, link) & ArtFiles() {
    static auto* s_table = new HASH_DECLARE(ArtFile, CHashKeyStrPtrI, link);
    return *s_table;
}

bool IsShown() {
    return s_showCount >= 0;
}

HGrTexture CreateBuiltinPicture() {
    struct Block {
        u16 color0, color1;
        u32 indices;
    };
    static_assert(sizeof(Block) == 8, "a DXT1 block");
    Block blocks[BUILTIN_BLOCKS];
    for (u32 i = 0; i < BUILTIN_BLOCKS; ++i)
        blocks[i] = {0x0000, 0xFFFF, BUILTIN_PICTURE.words[i]};
    const u32 dims[2] = {CURSOR_DIMS, CURSOR_DIMS};
    const void* const levels[1] = {blocks};
    return GrTextureCreate(levels, GR_FORMAT_DXT1, dims, 1, CURSOR_TEXTURE_FLAGS);
}

// Null when the art file cannot be loaded: a missing picture comes from data,
// not from our code, and leaves the cursor as it was.
HGrTexture LoadArt(const wchar* fileName) {
    auto& table = ArtFiles();
    ArtFile* entry = table.Find(fileName);
    if (!entry) {
        HGrTexture texture = GrTextureCreateFromFile(fileName, CURSOR_TEXTURE_FLAGS);
        if (!texture) {
            LogMsgThrottled(LOG_ERROR, __FILE__, __LINE__, u"Frame: cursor art %s not loaded", fileName);
            return nullptr;
        }
        entry = new ArtFile;
        entry->SetString(StrDup(fileName));
        entry->texture = texture;
        table.Add(entry);
    }
    return entry->texture;
}

void FreeArtFiles() {
    auto& table = ArtFiles();
    while (ArtFile* entry = table.Head()) {
        table.Remove(entry);
        HandleClose(entry->texture);
        MemFree((void*)entry->GetString());
        delete entry;
    }
}

void FreeArt(CursorArt* art) {
    HandleCloseSafe(art->material);
    HandleCloseSafe(art->texture);
    *art = CursorArt();
}

// The picture goes into the art's own texture.
void CopyPicture(CursorArt* art, HGrTexture picture) {
    if (!art->texture) {
        art->texture = GrTextureDuplicate(picture);
        return;
    }
    const i32 origin[2] = {0, 0};
    GrTextureCopy(art->texture, origin, picture, 0);
}

float CursorSize() {
    return (float)CURSOR_DIMS * FrameGetPixelSize();
}

void ApplyArt(const CursorArt* constArt) {
    ASSERTMSG(s_swCursorModel, "s_swCursorModel");
    CursorArt* art = const_cast<CursorArt*>(constArt);
    ASSERTMSG(art->texture, "m_texture");
    if (!art->material) {
        const u32 texOp = CURSOR_TEX_OP;
        art->material = GrMaterialCreate(1, &art->texture, &texOp, nullptr, nullptr, nullptr, CURSOR_RENDER_FLAGS,
                                         CURSOR_SORT_ORDER);
    }
    GrModelSetMaterial(s_swCursorModel, 0, art->material);
    // The centre of the hot-spot texel lies on the model's origin.
    const float size = CursorSize();
    const float texel = 1.0f / (2 * CURSOR_DIMS);
    const float offset[3] = {-((float)art->hotSpot[0] / CURSOR_DIMS + texel) * size,
                             -(1 - (float)art->hotSpot[1] / CURSOR_DIMS - texel) * size, 0};
    GrTransIdentity(GR_TRANS_WORLD);
    GrTransTranslate(GR_TRANS_WORLD, offset);
    GrModelSetTransform(s_swCursorModel, 0);
}

void PlaceModel() {
    if (!s_swCursorModel)
        return;
    FrameGetRoot()->rect.BeginDrawClipped();
    const FramePoint root = FrRootDims();
    const float at[3] = {s_mousePos.x * root.x, s_mousePos.y * root.y, 0};
    GrTransTranslate(GR_TRANS_VIEW, at);
    GrModelAttachViewState(s_swCursorModel);
}

// True when a software model exists (made now when it can be).
bool MakeModel() {
    if (!s_software)
        return false;
    if (s_swCursorModel)
        return true;
    if (!PropIsInteractive())
        return false;
    const float size = CursorSize();
    const float rect[4] = {0, 0, size, size};
    const float texMin[2] = {0, 0};
    const float texMax[2] = {1, 1};
    s_swCursorModel = FrameMakeQuadModel(rect, texMin, texMax, nullptr);
    // The cursor's draw is a list of its own that holds the model.
    GrModelCache(1, &s_swCursorModel);
    ApplyArt(s_activeArt ? s_activeArt : &s_sysArt[0]);
    return true;
}

// As MakeModel; a model made now goes where the pointer is.
bool EnsureModel() {
    const bool had = s_swCursorModel != nullptr;
    if (!MakeModel())
        return false;
    if (!had)
        PlaceModel();
    return true;
}

void Select(CCursor* part, CursorArt* art) {
    if (art != s_activeArt) {
        s_activeArt = art;
        if (EnsureModel())
            ApplyArt(art);
        else
            art->dirty = 1;
        FrameGamepadSetCursorPicture(art->isDefault ? nullptr : art->texture);
    }
    s_activeFrame = part;
}

void SelectSystem() {
    Select(nullptr, &s_sysArt[s_sysCursor]);
}

void CreateSystemCursors() {
    HGrTexture builtin = CreateBuiltinPicture();
    for (CursorArt& art : s_sysArt) {
        art.texture = GrTextureDuplicate(builtin);
        art.hotSpot[0] = art.hotSpot[1] = 0;
        art.dirty = 1;
        art.isDefault = 1;
    }
    HandleClose(builtin);
    u32 caps = 0;
    GrDeviceQueryCaps(0, 0, 0, nullptr, &caps, nullptr);
    s_software = !(caps & GR_CAPS_HARDWARE_CURSOR);
    s_activeArt = nullptr;
    // The root is still being made: the model waits for the pointer to move.
    MakeModel();
    SelectSystem();
}

void FreeModel() {
    if (!s_swCursorModel)
        return;
    GrModelUncache(1, &s_swCursorModel);
    HandleClose(s_swCursorModel);
    s_swCursorModel = nullptr;
}

void FreeSystemCursors() {
    FreeModel();
    for (CursorArt& art : s_sysArt)
        FreeArt(&art);
    FreeArtFiles();
    s_activeArt = nullptr;
    s_activeFrame = nullptr;
    s_software = false;
    // The next frame system starts with a visible cursor, as the mouse part assumes.
    s_showCount = 0;
}

// A frame art changed: shown again, and mirrored by the gamepad cursor.
void ArtChanged(CursorArt* art) {
    art->dirty = 1;
    if (art != s_activeArt)
        return;
    if (EnsureModel())
        ApplyArt(art);
    FrameGamepadSetCursorPicture(art->isDefault ? nullptr : art->texture);
}

CursorArt* SysArt(u32 cursor) {
    ASSERTMSG(cursor < arrsize(s_sysArt), "cursor < arrsize(s_sysArt)");
    return &s_sysArt[cursor];
}

CCursor* PartOf(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    return &FrameFromId(frameId)->cursor;
}

Frame* DragFrame() {
    return s_dragFrame && FrameIdIsLive(s_dragFrame) ? FrameFromId(s_dragFrame) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Cursor parts
// ---------------------------------------------------------------------------
CCursor::CCursor() {
    if (s_cursorCount++ == 0)
        CreateSystemCursors();
}

CCursor::~CCursor() {
    if (s_activeFrame == this) {
        s_activeFrame = nullptr;
        SelectSystem();
    }
    if (art) {
        FreeArt(art);
        delete art;
        art = nullptr;
    }
    ASSERTMSG(s_cursorCount, "s_cursorCount");
    if (--s_cursorCount == 0)
        FreeSystemCursors();
}

void CCursor::Reselect() {
    if (s_activeFrame == this)
        Select(this, art ? art : &s_sysArt[0]);
}

void FrameSelectCursor(CCursor* part) {
    if (!part)
        SelectSystem();
    else
        Select(part, part->art ? part->art : &s_sysArt[0]);
}

void FrameSetNonclientCursor(u32 cursor) {
    SysArt(cursor);
    s_sysCursor = cursor;
    if (s_activeFrame)
        return;
    SelectSystem();
}

void FrameCursorMouseMoved(FramePoint point) {
    s_mousePos = point;
    PlaceModel();
    if (Frame* drag = DragFrame()) {
        const FramePoint root = FrRootDims();
        drag->rect.Move({point.x * root.x - s_dragHotSpot.x, point.y * root.y - s_dragHotSpot.y});
    }
}

void FrameCursorOnScreenSize() {
    if (!s_swCursorModel)
        return;
    FreeModel();
    EnsureModel();
}

void FrameCursorUpload() {
    if (s_software || !IsShown())
        return;
    ASSERTMSG(s_activeArt, "s_activeArt");
    if (!s_activeArt->dirty)
        return;
    GrDeviceSetCursor(nullptr, s_activeArt->texture, s_activeArt->hotSpot);
    s_activeArt->dirty = 0;
}

void FrameCursorDraw() {
    if (!IsShown() || !EnsureModel())
        return;
    GrDeviceRenderModels(nullptr, 1, &s_swCursorModel, RENDER_MODELS_NOW);
}

// ---------------------------------------------------------------------------
// API
// ---------------------------------------------------------------------------
void FrameSetCursor(FrameId frameId, u32 cursor) {
    CCursor* part = PartOf(frameId);
    const CursorArt* source = SysArt(cursor);
    const bool created = !part->art;
    if (created)
        part->art = new CursorArt;
    CursorArt* art = part->art;
    CopyPicture(art, source->texture);
    art->hotSpot[0] = source->hotSpot[0];
    art->hotSpot[1] = source->hotSpot[1];
    art->dirty = source->dirty;
    art->isDefault = cursor == 0;
    if (created)
        part->Reselect();
    else
        ArtChanged(art);
}

void FrameSetCursorArt(FrameId frameId, const wchar* artFilename, const u32 hotSpot[2]) {
    ASSERTMSG(artFilename, "filename");
    ASSERTMSG(hotSpot, "hotSpot");
    CCursor* part = PartOf(frameId);
    HGrTexture picture = LoadArt(artFilename);
    if (!picture)
        return;
    const bool created = !part->art;
    if (created)
        part->art = new CursorArt;
    CopyPicture(part->art, picture);
    part->art->hotSpot[0] = hotSpot[0];
    part->art->hotSpot[1] = hotSpot[1];
    part->art->isDefault = 0;
    if (created) {
        part->art->dirty = 1;
        part->Reselect();
    } else {
        ArtChanged(part->art);
    }
}

void FrameReplaceCursorArt(FrameId frameId, const wchar* artFilename) {
    ASSERTMSG(artFilename, "filename");
    CCursor* part = PartOf(frameId);
    ASSERTMSG(part->art && part->art->texture, "m_texture");
    if (HGrTexture picture = LoadArt(artFilename)) {
        CopyPicture(part->art, picture);
        part->art->isDefault = 0;
        ArtChanged(part->art);
    }
}

void FrameReplaceCursorPicture(FrameId frameId, HGrTexture texture) {
    ASSERTMSG(texture, "texture");
    CCursor* part = PartOf(frameId);
    ASSERTMSG(part->art && part->art->texture, "m_texture");
    CopyPicture(part->art, texture);
    part->art->isDefault = 0;
    ArtChanged(part->art);
}

void FrameResetCursor(FrameId frameId) {
    CCursor* part = PartOf(frameId);
    CursorArt* art = part->art;
    if (!art)
        return;
    part->art = nullptr;
    if (s_activeArt == art)
        part->Reselect();
    FreeArt(art);
    delete art;
}

void FrameSetSystemCursorArt(u32 cursor, const wchar* artFilename, const u32 hotSpot[2]) {
    ASSERTMSG(cursor < FRAME_CURSORS, "cursor < FRAME_CURSORS");
    ASSERTMSG(artFilename, "filename");
    ASSERTMSG(hotSpot, "hotSpot");
    CursorArt* art = SysArt(cursor);
    HGrTexture picture = LoadArt(artFilename);
    if (!picture)
        return;
    CopyPicture(art, picture);
    art->hotSpot[0] = hotSpot[0];
    art->hotSpot[1] = hotSpot[1];
    // Only the default arrow goes unmirrored; the resize cursors' pictures show.
    art->isDefault = cursor == 0;
    ArtChanged(art);
}

void FrameShowCursor(bool show) {
    const bool before = IsShown();
    s_showCount += show ? 1 : -1;
    if (s_software || IsShown() == before)
        return;
    if (IsShown()) {
        if (s_activeArt)
            s_activeArt->dirty = 1;
    } else {
        const u32 none[2] = {0, 0};
        GrDeviceSetCursor(nullptr, nullptr, none);
    }
    const u32 shown = IsShown() ? 1 : 0;
    FrameBroadcast(FRAME_MSG_CURSOR_SHOW, &shown, nullptr);
}

bool FrameIsCursorShown() {
    return IsShown();
}

// ---------------------------------------------------------------------------
// The drag frame
// ---------------------------------------------------------------------------
FrameId FrameCreateDragFrame(u32 styles, FrameProc frameProc, void* createParam, FramePoint dims,
                             FramePoint hotSpot) {
    ASSERTMSG(frameProc && !DragFrame(), "frameProc && !s_dragFrame");
    Frame* frame = FrameCreateRecord(FrameGetRoot(), styles | FRAME_STYLE_POPUP, (u32)DRAG_FRAME_CODE, frameProc,
                                     createParam, nullptr);
    if (!frame)
        return 0;
    s_dragFrame = frame->Id();
    s_dragHotSpot = hotSpot;
    // It never takes the pointer.
    frame->mouse.m_flags = 0;
    const FramePoint root = FrRootDims();
    frame->rect.Place({s_mousePos.x * root.x - hotSpot.x, s_mousePos.y * root.y - hotSpot.y}, dims,
                      FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM);
    return s_dragFrame;
}

void FrameDestroyDragFrame() {
    Frame* frame = DragFrame();
    s_dragFrame = 0;
    if (frame)
        FrameCloseRecord(frame);
}
