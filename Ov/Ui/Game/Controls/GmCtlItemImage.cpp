// The item slot: background (tinted by rarity), frame, icon, marks, the hot
// key hint and the stack count, with the item's tooltip and a placeholder
// that covers the slot until the icon file has arrived.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrScene.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Const/Const.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Controls/GmInteract.h"
#include "Ov/Ui/UiIcon.h"
#include "GmCtlLocal.h"

namespace {

// The rarity colours of the item windows' option.
constexpr u32 PREF_FLAG_ITEM_RARITY_COLORS = 88;
// Only GmCtlItemImageRarityColor reads these bits. ITEM_FLAG_RARE_RED has an effect only when
// ITEM_FLAG_RARE is set too.
constexpr u32 ITEM_FLAG_RARE = 0x10, ITEM_FLAG_RARE_RED = 0x10000000, ITEM_FLAG_PURPLE = 0x400000,
              ITEM_FLAG_GOLD = 0x20000;
constexpr u32 COLOR_WHITE = 0xFFFFFFFF;
// The record flag that names the player's composite as the icon's geometry.
constexpr u32 RECORD_FLAG_COMPOSITE = 0x4;

constexpr u32 ART_TEXTURE_FLAGS = 0x30;
constexpr u32 ITEM_MATERIAL_FLAGS = 0x20003E2;
constexpr u32 LAYER_VALUE_TINTED = 0x99a, LAYER_VALUE_PLAIN = 0x19a, ICON_LAYER_VALUE = 410;
// The quads carry their cell's texture rectangle, so no texture transform.
constexpr u32 NO_TEX_TRANSFORM = ~(u32)GR_TEXFLAG_TRANSFORM;

constexpr u32 DRAW_LAYER = 5;
// These order the pieces inside the one draw layer: the icon lies between the background and the
// frame, and the marks and digits come above the frame.
enum : u32 {
    LAYER_BACKGROUND = 1,
    LAYER_ICON = 2,
    LAYER_FRAME = 4,
    LAYER_MARK = 5,
    LAYER_DIGITS = 6,
};
// AddPiece multiplies slot units by the frame height times this factor, so a piece one unit high
// is a ninth taller than the frame.
constexpr float SLOT_SCALE = 1.1111112f;
constexpr u8 FADED_ALPHA = 192;
constexpr u32 PENDING_STYLES = 0x80;
constexpr i32 PENDING_LAYER = 1;

constexpr i32 ITEM_TIMER_POLL = 0;
constexpr float ITEM_POLL_SECONDS = 0.1f, ITEM_FADE_SECONDS = 0.75f;
constexpr u32 TIP_STYLES = 0x1000;
constexpr u32 TIP_ITEM_FLAGS = 255;

// The art of the slot and how it is cut.
struct Art {
    // Two entries may name the same art file: M2 and M7 both cut the marks art and differ only in
    // layerValue, so each has its own material.
    u32 fileId;
    u32 width, height;  // the art
    u32 cellW, cellH;   // its cells
    u32 layerValue;
};
enum : u32 { M1, M2, M3, M4, M5, M6, M7, MATERIALS };
constexpr Art ART[MATERIALS] = {
    {GM_CTL_ART_ITEM_BACKGROUND, 128, 128, 52, 64, LAYER_VALUE_TINTED},
    {GM_CTL_ART_ITEM_MARKS, 128, 64, 20, 20, LAYER_VALUE_PLAIN},
    {GM_CTL_ART_ITEM_KEYS, 128, 128, 24, 24, LAYER_VALUE_TINTED},
    {GM_CTL_ART_ITEM_REPLACED, 64, 64, 64, 64, LAYER_VALUE_PLAIN},
    {GM_CTL_ART_ITEM_MARK_5, 32, 32, 32, 32, LAYER_VALUE_PLAIN},
    {GM_CTL_ART_ITEM_FRAME, 128, 128, 52, 64, LAYER_VALUE_TINTED},
    {GM_CTL_ART_ITEM_MARKS, 128, 64, 20, 20, LAYER_VALUE_TINTED},
};

// Where each piece lies in slot units, x to the right and y down from the
// slot's top edge.
struct SlotRect {
    // A y1 of 1 is not the frame's bottom edge: after SLOT_SCALE it falls a ninth of the frame
    // height below it.
    float x0, y0, x1, y1;
};
constexpr SlotRect BACKGROUND_RECT = {0, 0, 0.734375f, 1};
constexpr SlotRect KEY_RECT = {0.34375f, -0.03125f, 0.84375f, 0.46875f};
constexpr SlotRect ICON_RECT = {0, 0, 0.8125f, 1};
constexpr SlotRect MARK_4_RECT = {0.4375f, 0.0625f, 0.75f, 0.375f};
constexpr SlotRect MARK_5_RECT = {0.3125f, 0, 0.8125f, 0.5f};
// DIGIT_STEP is smaller than DIGIT_W, so neighbouring digits overlap by 0.125 units.
constexpr float DIGIT_Y0 = 0.625f, DIGIT_Y1 = 0.9375f, DIGIT_W = 0.3125f, DIGIT_STEP = 0.1875f;
constexpr u32 MAX_DIGITS = 4;

// Indexed by M1 to M7 in step with ART, and shared by the slots from class init to class term. An
// entry stays null when its art did not load, and AddPiece then leaves that piece out.
HGrMaterial sm_materials[MATERIALS];
HFrameImageList sm_imageList;

struct CellRect {
    float uMin, vMin, uMax, vMax;
};

// Cells are numbered from 0 along each row, then down, and leftover art at the right and bottom is
// not counted. For the keys art, 128 / 24 gives 5 cells a row, so glyph 9 is column 4, row 1, and
// starts at u = 96 / 128 = 0.75 and v = 24 / 128 = 0.1875.
CellRect Cell(const Art& art, u32 imageIndex, bool inset) {
    const u32 perRow = art.width / art.cellW, rows = art.height / art.cellH;
    ASSERTMSG(imageIndex < perRow * rows, "imageIndex < (imageCounts.x * imageCounts.y)");
    const float w = (float)art.width, h = (float)art.height;
    const float uMin = (float)(imageIndex % perRow * art.cellW) / w;
    const float vMin = (float)(imageIndex / perRow * art.cellH) / h;
    CellRect r = {uMin, vMin, uMin + (float)art.cellW / w, vMin + (float)art.cellH / h};
    // The inset pulls each edge in by half a texel, to the centre of the outermost texels, so that
    // filtering does not blend in the neighbouring cell.
    if (inset)
        r = {r.uMin + 0.5f / w, r.vMin + 0.5f / h, r.uMax - 0.5f / w, r.vMax - 0.5f / h};
    return r;
}

HGrMaterial MakeMaterial(HGrTexture texture, u32 layerValue) {
    const u32 ops[1] = {GR_TEXOP_BLEND};
    const u32 flags[1] = {layerValue & NO_TEX_TRANSFORM};
    return GrMaterialCreate(1, &texture, ops, flags, nullptr, nullptr, ITEM_MATERIAL_FLAGS, 0);
}

void ItemImageClassInit() {
    for (u32 i = 0; i < MATERIALS; ++i) {
        // A material still set here would be overwritten and its handle lost, so class init must
        // run only once before each class term.
        ASSERTMSG(!sm_materials[i], "!sm_materials[i]");
        HGrTexture texture = GrTextureCreateFromFile(UiCtlArtName(ART[i].fileId).name, ART_TEXTURE_FLAGS);
        // Missing art is no failure: the entry stays null and the loop goes on with the next one.
        if (!texture)
            continue;
        sm_materials[i] = MakeMaterial(texture, ART[i].layerValue);
        // Only the local texture handle ends here; the material handle stays in sm_materials until
        // ItemImageClassTerm.
        HandleClose(texture);
    }
}

void ItemImageClassTerm() {
    for (HGrMaterial& material : sm_materials)
        if (material) {
            HandleClose(material);
            material = nullptr;
        }
}

// The item's icon texture by kind; null while no icon can be made.
HGrTexture IconTexture(u32 itemId, u32 type, u32 pvpParam) {
    // Only the PvP item kind uses pvpParam. The caller owns the returned handle, and
    // RemakeIconMaterial closes it once the material is made.
    switch (type) {
        case GM_CTL_ITEM_TYPE_ITEM: return UiIconGetItem(itemId);
        case GM_CTL_ITEM_TYPE_PVP_ITEM: return UiIconGetPvpItem(itemId, pvpParam);
        case GM_CTL_ITEM_TYPE_PVP_UNLOCK: return UiIconGetUnlock(itemId);
        default: return nullptr;
    }
}

// The record behind an item: its icon file and its flags. False when the
// kind's table does not hold the id.
bool ItemRecord(u32 itemId, u32 type, u32* fileId, u32* flags) {
    // fileId and flags are written only on success, so callers set them to 0 first. The two PvP
    // tables are indexed directly, which is why the id is checked against the table's count before
    // the lookup.
    switch (type) {
        case GM_CTL_ITEM_TYPE_ITEM:
            if (const ItemData* data = ItemCliGetData(itemId)) {
                *fileId = data->fileId;
                *flags = data->flags;
                return true;
            }
            return false;
        // The PvP tables name no flags word yet: their records show plain.
        case GM_CTL_ITEM_TYPE_PVP_ITEM:
            if (itemId >= ITEM_PVP_ITEM_COUNT)
                return false;
            *fileId = ConstItemPvpGetItem(itemId)->id;
            *flags = 0;
            return true;
        case GM_CTL_ITEM_TYPE_PVP_UNLOCK:
            if (itemId >= ITEM_PVP_UNLOCK_COUNT)
                return false;
            *fileId = ConstItemPvpGetUnlock(itemId)->id;
            *flags = 0;
            return true;
        default: return false;
    }
}

// The icon's file id, through the player's composite where the record asks
// for it; 0 when it does not resolve.
u32 IconFileId(u32 itemId, u32 type) {
    u32 fileId = 0, flags = 0;
    if (!ItemRecord(itemId, type, &fileId, &flags))
        return 0;
    // Here the record's file id is the input of the composite lookup and not the icon file itself.
    // The PvP kinds report flags of 0, so only ordinary items can take this path.
    if (flags & RECORD_FLAG_COMPOSITE)
        fileId = fileId ? CompositeGetGeometry(fileId) : 0;
    return fileId;
}

// After SetItem the slot is in one of two states: a nonzero m_itemId whose m_type has a record in
// its table, or an id of 0 with GM_CTL_ITEM_TYPE_NONE. The drawing, the tooltip and the count rely
// on this through HasItem.
class ItemImage : public CtlInstance {
public:
    void OnCreate(const FrameMsgCreate* create) {
        const auto* param = create ? (const GmCtlItemImageCreate*)create->createParam : nullptr;
        if (!param)
            return;
        // The flags must be in place before SetItem, because its call to UpdateTip reads them to
        // decide whether and where the tooltip is set.
        flags = param->flags;
        SetItem({param->pvpParam, param->m_itemId, param->m_type});
    }

    ~ItemImage() override {
        // The icon material belongs to this instance, even when it is a duplicate of a shared one;
        // the sm_materials entries are left for class term.
        if (iconMaterial)
            HandleClose(iconMaterial);
    }

    bool HasItem() const { return m_itemId && m_type < GM_CTL_ITEM_TYPES; }

    // Items named by the servers may be unknown here: they show as an empty slot.
    void SetItem(const GmCtlItemImageItem& item) {
        // The new values are stored first and then checked. Each check that fails only zeroes
        // m_itemId, and the kind is brought in line once at the end.
        m_itemId = item.m_itemId;
        m_type = item.m_type;
        pvpParam = item.pvpParam;
        // An id of 0 together with GM_CTL_ITEM_TYPES is the ordinary way to clear the slot and is
        // not logged; a kind above that is logged even without an id.
        if (m_type > GM_CTL_ITEM_TYPES || (m_itemId && m_type == GM_CTL_ITEM_TYPES)) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ItemImage: item kind %u is unknown", m_type);
            m_itemId = 0;
        }
        u32 fileId = 0, recordFlags = 0;
        if (m_itemId && !ItemRecord(m_itemId, m_type, &fileId, &recordFlags)) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ItemImage: item %u of kind %u is not in its table",
                             m_itemId, m_type);
            m_itemId = 0;
        }
        // A PvP item whose icon file id comes out as 0 also becomes an empty slot, without a log
        // line. The other kinds keep their item in that case.
        if (m_itemId && m_type == GM_CTL_ITEM_TYPE_PVP_ITEM && !IconFileId(m_itemId, m_type))
            m_itemId = 0;
        if (!m_itemId)
            m_type = GM_CTL_ITEM_TYPE_NONE;
        // The placeholder holds its own copy of the old item's id and kind and would go on polling
        // for that icon. Draw creates a new one if the new item's icon is not ready either.
        if (const FrameId pending = FrameGetChild(frameId, GM_CTL_ITEM_CHILD_PENDING))
            FrameDestroy(pending);
        FrameInvalidate(frameId);
        UpdateTip();
    }

    u32 StackCount() const {
        // GM_CTL_ITEM_STACK_ITEM means that no override is set. Any other value, 0 included, wins
        // over the real quantity, even for an empty slot.
        if (m_stackCountOverride != GM_CTL_ITEM_STACK_ITEM)
            return m_stackCountOverride;
        return HasItem() && m_type == GM_CTL_ITEM_TYPE_ITEM ? ItemCliGetQuantity(m_itemId) : 0;
    }

    u32 ItemFlags() const {
        u32 fileId = 0, recordFlags = 0;
        return HasItem() && ItemRecord(m_itemId, m_type, &fileId, &recordFlags) ? recordFlags : 0;
    }

    void UpdateTip() {
        // With either flag set the tooltip is left exactly as it stands: it is neither set nor
        // removed.
        if (flags & (GM_CTL_ITEM_FLAG_FADED | GM_CTL_ITEM_FLAG_NO_TIP))
            return;
        if (!HasItem()) {
            FrameRemoveTip(frameId);
            return;
        }
        // An overridden count needs the counted record, so that the tooltip gets the same number
        // as the slot. Only ordinary items have this form; the PvP kinds use the plain record
        // whatever the override is.
        if (m_type == GM_CTL_ITEM_TYPE_ITEM && m_stackCountOverride != GM_CTL_ITEM_STACK_ITEM) {
            ItemTipCountedRecord record = {m_itemId, m_stackCountOverride, TIP_ITEM_FLAGS};
            FrameSetTip(frameId, TIP_STYLES, ItemTipCountedProc, &record, sizeof(record));
        } else {
            ItemTipRecord record = {m_itemId, TIP_ITEM_FLAGS};
            const FrameProc proc = m_type == GM_CTL_ITEM_TYPE_ITEM       ? ItemTipProc
                                   : m_type == GM_CTL_ITEM_TYPE_PVP_ITEM ? PvpItemTipProc
                                                                          : PvpUnlockTipProc;
            FrameSetTip(frameId, TIP_STYLES, proc, &record, sizeof(record));
        }
        if (flags & GM_CTL_ITEM_FLAG_TIP_BESIDE)
            FrameSetTipPlacement(frameId, 10, 5, {0, 0});
        else
            FrameSetTipPlacement(frameId, 12, 3, {0, 0});
    }

    // The icon material anew at every draw, so that a changed icon shows at once.
    void RemakeIconMaterial() {
        // The old handle is closed and cleared before a new one is made. If no icon can be had,
        // iconMaterial therefore stays null and AddPiece skips the icon instead of using a closed
        // handle.
        if (iconMaterial) {
            HandleClose(iconMaterial);
            iconMaterial = nullptr;
        }
        if (flags & GM_CTL_ITEM_FLAG_REPLACED) {
            // The shared material is duplicated so that iconMaterial can be closed here and in the
            // destructor like an icon made for this slot, while the entry in sm_materials stays
            // open.
            if (sm_materials[M4])
                iconMaterial = (HGrMaterial)HandleDuplicate(sm_materials[M4]);
            return;
        }
        if (HGrTexture icon = IconTexture(m_itemId, m_type, pvpParam)) {
            iconMaterial = MakeMaterial(icon, ICON_LAYER_VALUE);
            HandleClose(icon);
        }
    }

    // One piece: rect in slot units, the texture rectangle of its art, the tint.
    void AddPiece(const FrameMsgDraw& draw, const SlotRect& at, HGrMaterial material, const CellRect& tex, u32 layer,
                  u32 color, u8 alpha) {
        // A null material is the normal sign of art or an icon that did not load; the remaining
        // pieces are still drawn.
        if (!material)
            return;
        // Slot units run down from the top, frame coordinates up from the bottom, so y is flipped
        // and y1 becomes the lower edge. With a frame height of 90, s is about 100, and a digit
        // from 0.625 to 0.9375 spans y from 27.5 down to -3.75.
        const float s = draw.height * SLOT_SCALE, h = draw.height;
        const FrameRect rect = {at.x0 * s, h - at.y1 * s, at.x1 * s, h - at.y0 * s};
        HGrModel model = nullptr;
        // The quad takes the texture rectangle as a size and an origin, not as two corners. The
        // model handle is asked for only to set the tint and alpha, and is closed afterwards.
        FrameContentAddQuad(frameId, rect, material, {tex.uMax - tex.uMin, tex.vMax - tex.vMin}, {tex.uMin, tex.vMin},
                            layer, &model);
        if (!model)
            return;
        if (color != COLOR_WHITE)
            GrModelSetColor(model, &color);
        if (alpha != 0xFF)
            GrModelSetAlpha(model, alpha);
        HandleClose(model);
    }

    // A background or frame cell: the size of cell 0 moved to cell n.
    static CellRect SlotCell(const Art& art, u32 n) {
        // Both cells are inset, so a cell of the 52 by 64 art is 51 by 63 texels. Cell 3 lies in
        // column 1, row 1, and starts at u = 52.5 / 128.
        const CellRect size = Cell(art, 0, true), at = Cell(art, n, true);
        return {at.uMin, at.vMin, at.uMin + size.uMax - size.uMin, at.vMin + size.vMax - size.vMin};
    }

    void Draw(const FrameMsgDraw& draw) {
        // Pieces are added only when layer 5 is being redrawn; a draw of other layers must not add
        // them or remake the icon.
        if (!(draw.layers & (1u << DRAW_LAYER)))
            return;
        const bool item = HasItem();
        if (item)
            RemakeIconMaterial();
        // Either of the two flags hides the background. If both cell flags are set, cell 2 wins
        // over cell 3, and the rarity tint applies only to cell 0 of a slot that holds an item.
        if (!(flags & (GM_CTL_ITEM_FLAG_NO_BACKGROUND_A | GM_CTL_ITEM_FLAG_NO_BACKGROUND_B))) {
            const u32 cell = flags & GM_CTL_ITEM_FLAG_BACKGROUND_2 ? 2 : flags & GM_CTL_ITEM_FLAG_CELL_3 ? 3 : 0;
            u32 color = COLOR_WHITE;
            if (item && cell == 0 && PrefGetFlag((PrefId)PREF_FLAG_ITEM_RARITY_COLORS))
                color = GmCtlItemImageRarityColor(ItemFlags());
            AddPiece(draw, BACKGROUND_RECT, sm_materials[M1], SlotCell(ART[M1], cell), LAYER_BACKGROUND, color, 0xFF);
        }
        // The first match wins: cell 3 comes before the faded frame, which comes before frame 1.
        // This order is separate from that of the background, so the two can show different cells.
        const u32 frameCell = flags & GM_CTL_ITEM_FLAG_CELL_3     ? 3
                              : flags & GM_CTL_ITEM_FLAG_FADED    ? 2
                              : flags & GM_CTL_ITEM_FLAG_FRAME_1  ? 1
                                                                  : 0;
        AddPiece(draw, BACKGROUND_RECT, sm_materials[M6], SlotCell(ART[M6], frameCell), LAYER_FRAME, COLOR_WHITE,
                 0xFF);
        // An empty slot ends here with background and frame only: no marks, key hint, count or
        // placeholder.
        if (!item)
            return;
        // Only the left 0.8125 of the icon texture is shown, the same width to height ratio as
        // ICON_RECT, so a square icon is cropped and not squeezed.
        AddPiece(draw, ICON_RECT, iconMaterial, {0, 0, 0.8125f, 1}, LAYER_ICON, COLOR_WHITE,
                 flags & GM_CTL_ITEM_FLAG_FADED ? FADED_ALPHA : 0xFF);
        // There is room for one mark in the corner, and mark 5 hides mark 4 when both flags are
        // set.
        if (flags & GM_CTL_ITEM_FLAG_MARK_5)
            AddPiece(draw, MARK_5_RECT, sm_materials[M5], {0, 0, 1, 1}, LAYER_MARK, COLOR_WHITE, 0xFF);
        else if (flags & GM_CTL_ITEM_FLAG_MARK_4)
            AddPiece(draw, MARK_4_RECT, sm_materials[M2], Cell(ART[M2], GM_CTL_ITEM_MARK_4_CELL, false), LAYER_MARK,
                     COLOR_WHITE, 0xFF);
        const u32 glyph = GmCtlItemImageKeyGlyph(hotkey);
        if (glyph != GM_CTL_ITEM_NO_GLYPH) {
            // The whole cell, moved by half a texel as the slot's cells are.
            const CellRect at = Cell(ART[M3], glyph, true), size = Cell(ART[M3], glyph, false);
            AddPiece(draw, KEY_RECT, sm_materials[M3],
                     {at.uMin, at.vMin, at.uMin + size.uMax - size.uMin, at.vMin + size.vMax - size.vMin}, LAYER_MARK,
                     COLOR_WHITE, 0xFF);
        }
        if (flags & GM_CTL_ITEM_FLAG_STACK_COUNT) {
            u32 digits[MAX_DIGITS];
            // Digits run left to right from the slot's left edge. A count of 250 gives three, at x
            // = 0, 0.1875 and 0.375; a count below 2 gives none.
            const u32 count = GmCtlItemImageDigits(StackCount(), digits);
            for (u32 i = 0; i < count; ++i) {
                const float x = DIGIT_STEP * (float)i;
                AddPiece(draw, {x, DIGIT_Y0, x + DIGIT_W, DIGIT_Y1}, sm_materials[M7], Cell(ART[M7], digits[i], false),
                         LAYER_DIGITS, COLOR_WHITE, 0xFF);
            }
        }
        // The child is looked up first, so repeated draws make one placeholder at most, and the
        // file is not tested while one exists. The local record need not outlive the creation,
        // because the child's create handler copies both fields.
        if (!FrameGetChild(frameId, GM_CTL_ITEM_CHILD_PENDING) && !GmCtlItemImageIsIconReady(m_itemId, m_type)) {
            const GmCtlItemImagePending pending = {m_itemId, m_type};
            const FrameId child = FrameCreate(frameId, PENDING_STYLES, GM_CTL_ITEM_CHILD_PENDING,
                                              GmCtlItemImagePendingProc, (void*)&pending, nullptr);
            if (child) {
                FrameSetLayer(child, PENDING_LAYER);
                // Clears the child's mouse flags, so that the placeholder does not take mouse
                // input meant for the slot beneath it.
                FrameSetMouseFlags(child, 0, ALL_MOUSE_FLAGS);
            }
        }
    }

    u32 flags = 0;
    // A key code, turned into a glyph only at draw time. 0 has no glyph, so a slot without a key
    // shows no hint.
    u32 hotkey = 0;
    HGrMaterial iconMaterial = nullptr;
    u32 m_itemId = 0;
    // Reported as the slot's measure until GM_CTL_ITEM_MSG_SET_DEFAULT_SIZE replaces it.
    FramePoint defaultSize = {1, 1};
    u32 pvpParam = 0;
    u32 m_stackCountOverride = GM_CTL_ITEM_STACK_ITEM;
    u32 m_type = GM_CTL_ITEM_TYPE_NONE;
};

// The placeholder's state, allocated on create, held in the frame's param and deleted on destroy.
struct Pending {
    FrameId frameId;
    u32 m_itemId;
    u32 m_type;
};

}  // namespace

u32 GmCtlItemImageKeyGlyph(u32 keyCode) {
    // The result is a cell of the keys art: '1' to '9' give 0 to 8, '0' gives 9, and codes 32 to
    // 43 give 10 to 21. Codes 96 to 104 share cells 0 to 8 with the digits, and 95 shares cell 9.
    // The art has 25 cells, so each result passes the range check in Cell.
    if (keyCode >= '1' && keyCode <= '9')
        return keyCode - '1';
    if (keyCode == '0' || keyCode == 95)
        return 9;
    if (keyCode >= 32 && keyCode <= 43)
        return keyCode - 22;
    if (keyCode >= 96 && keyCode <= 104)
        return keyCode - 96;
    return GM_CTL_ITEM_NO_GLYPH;
}

u32 GmCtlItemImageDigits(u32 n, u32 digits[4]) {
    // A count of 0 or 1 yields no digits, so single items show no number. Above 9999 only the last
    // four digits remain: 12345 gives 2, 3, 4, 5.
    const u32 count = n >= 1000 ? 4 : n >= 100 ? 3 : n >= 10 ? 2 : n >= 2 ? 1 : 0;
    // Filled from the end, so digits[0] is the most significant; entries from count on are not
    // written.
    for (u32 i = count; i-- > 0; n /= 10)
        digits[i] = n % 10;
    return count;
}

u32 GmCtlItemImageRarityColor(u32 itemFlags) {
    // The order of the tests is the priority. Flags of 0x10000010 give red, 0x10 alone gives
    // green, and 0x420000, with both purple and gold set, gives purple.
    if (itemFlags & ITEM_FLAG_RARE)
        return itemFlags & ITEM_FLAG_RARE_RED ? 0xFFED1C24 : 0xFF00FF00;
    if (itemFlags & ITEM_FLAG_PURPLE)
        return 0xFFAF78FF;
    if (itemFlags & ITEM_FLAG_GOLD)
        return 0xFFFFD232;
    return COLOR_WHITE;
}

bool GmCtlItemImageIsIconReady(u32 itemId, u32 type) {
    // A file id of 0 counts as not ready. Draw uses this to decide on the placeholder, and the
    // placeholder's timer uses it to decide when to go.
    const u32 fileId = IconFileId(itemId, type);
    return fileId && FileIdExists(nullptr, fileId, 0);
}

int GmCtlItemImageProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_INIT: ItemImageClassInit(); break;
        case FRAME_MSG_CLASS_TERM: ItemImageClassTerm(); break;
        case FRAME_MSG_DRAW: CtlInstanceGet<ItemImage>(hdr)->Draw(*(const FrameMsgDraw*)msg); break;
        case FRAME_MSG_CHILD_NOTIFY:
            if (((const FrameMsgNotify*)msg)->code == GM_CTL_ITEM_PENDING_NOTIFY_DONE) {
                // The icon file has arrived, so the slot must be drawn again for
                // RemakeIconMaterial to pick it up.
                FrameInvalidate(hdr->frameId);
                return 1;
            }
            break;
        case FRAME_MSG_MEASURE: {
            // The default handling runs first and its size is then overwritten, so defaultSize has
            // the last word.
            const int result = CtlInstanceProc<ItemImage>(hdr, msg, out);
            const auto& measure = *(const FrameMsgMeasure*)msg;
            if (measure.out)
                *measure.out = CtlInstanceGet<ItemImage>(hdr)->defaultSize;
            return result;
        }
        case GM_CTL_ITEM_MSG_GET_ITEM:
            if (out)
                *(u32*)out = CtlInstanceGet<ItemImage>(hdr)->m_itemId;
            return 1;
        case GM_CTL_ITEM_MSG_GET_STACK_COUNT:
            if (out)
                *(u32*)out = CtlInstanceGet<ItemImage>(hdr)->StackCount();
            return 1;
        case GM_CTL_ITEM_MSG_SET_STACK_COUNT: {
            // The count travels in the message pointer itself, not behind it, so 0 is a valid
            // value here. GM_CTL_ITEM_STACK_ITEM goes back to the real quantity.
            const u32 count = (u32)(unsigned_ptr)msg;
            ASSERTMSG(count <= ITEM_STACK_SIZE_MAX || count == GM_CTL_ITEM_STACK_ITEM,
                      "count <= ITEM_STACK_SIZE_MAX || count == -1");
            ItemImage* image = CtlInstanceGet<ItemImage>(hdr);
            image->m_stackCountOverride = count;
            FrameInvalidate(hdr->frameId);
            // The count also decides which kind of tooltip is set, so a redraw alone would leave
            // the tooltip with the old number.
            image->UpdateTip();
            return 1;
        }
        case GM_CTL_ITEM_MSG_SET_FLAGS:
            // The whole word is replaced, so a caller must pass the flags it wants to keep as
            // well.
            CtlInstanceGet<ItemImage>(hdr)->flags = (u32)(unsigned_ptr)msg;
            FrameInvalidate(hdr->frameId);
            return 1;
        case GM_CTL_ITEM_MSG_SET_HOTKEY:
            CtlInstanceGet<ItemImage>(hdr)->hotkey = (u32)(unsigned_ptr)msg;
            FrameInvalidate(hdr->frameId);
            return 1;
        case GM_CTL_ITEM_MSG_SET_ITEM:
            ASSERTMSG(msg, "data");
            CtlInstanceGet<ItemImage>(hdr)->SetItem(*(const GmCtlItemImageItem*)msg);
            return 1;
        case GM_CTL_ITEM_MSG_SET_DEFAULT_SIZE:
            ASSERTMSG(msg, "data");
            CtlInstanceGet<ItemImage>(hdr)->defaultSize = *(const FramePoint*)msg;
            // The new size counts only once the frame is measured again, hence a layout update and
            // not just a redraw.
            FrameUpdateLayout(hdr->frameId);
            return 1;
        default: break;
    }
    return CtlInstanceProc<ItemImage>(hdr, msg, out);
}

int GmCtlItemImagePendingProc(const FrameMsgHdr* hdr, const void* msg, void*) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_INIT: {
            ASSERTMSG(!sm_imageList, "!sm_imageList");
            const u32 cell[2] = {56, 56}, dims[2] = {64, 64};
            sm_imageList = FrameImageListCreateFromArt(GR_FORMAT_DXT5, GR_TEXOP_BLEND, LAYER_VALUE_PLAIN, cell, dims,
                                                       UiCtlArtName(GM_CTL_ART_ITEM_PENDING).name, 1);
            break;
        }
        case FRAME_MSG_CLASS_TERM:
            if (sm_imageList) {
                HandleClose(sm_imageList);
                sm_imageList = nullptr;
            }
            break;
        case FRAME_MSG_CREATE: {
            // Unlike the slot, the placeholder cannot do without its create parameter: the item it
            // waits for comes from there and never changes afterwards.
            const auto* create = (const FrameMsgCreate*)msg;
            ASSERTMSG(create && create->createParam, "msg.createParam");
            const auto& param = *(const GmCtlItemImagePending*)create->createParam;
            ASSERTMSG(param.m_type < GM_CTL_ITEM_TYPES, "m_type < GM_CTL_ITEM_TYPES");
            *hdr->param = new Pending{hdr->frameId, param.m_itemId, param.m_type};
            FrameSetTimer(hdr->frameId, ITEM_TIMER_POLL, ITEM_POLL_SECONDS);
            break;
        }
        case FRAME_MSG_DESTROY:
            delete (Pending*)*hdr->param;
            *hdr->param = nullptr;
            break;
        case FRAME_MSG_TIMER: {
            const Pending* rec = (const Pending*)*hdr->param;
            if (!rec)
                break;
            // The poll lives on by setting the timer again after each miss, every 0.1 seconds.
            // Once the icon is ready it is not set again; the placeholder fades out over 0.75
            // seconds while the parent already redraws beneath it.
            if (GmCtlItemImageIsIconReady(rec->m_itemId, rec->m_type)) {
                FrameAnimateOpacity(hdr->frameId, 1, 0, ITEM_FADE_SECONDS, FRAME_FADE_FREE);
                FrameNotifyParent(hdr->frameId, GM_CTL_ITEM_PENDING_NOTIFY_DONE, 0, nullptr);
            } else {
                FrameSetTimer(hdr->frameId, ITEM_TIMER_POLL, ITEM_POLL_SECONDS);
            }
            break;
        }
        case FRAME_MSG_DRAW: {
            const auto& draw = *(const FrameMsgDraw*)msg;
            // Without the image list the placeholder draws nothing but still polls, so the slot is
            // refreshed all the same.
            if ((draw.layers & 1) && sm_imageList)
                FrameContentAddImage(hdr->frameId, {0, 0, draw.width, draw.height}, sm_imageList, 0, 0, nullptr);
            break;
        }
        default: break;
    }
    return 0;
}
