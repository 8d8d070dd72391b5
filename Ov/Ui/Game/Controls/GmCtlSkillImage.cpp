// The skill image: one skill's icon inside a frame that tells its kind, with
// the overlay children that show its transient states.
#include "Engine/Agent/Agent.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Engine/Gr/GrScene.h"
#include "GmCtlLocal.h"
#include "GmCtlSkillImage.h"
#include "GmCtlTextureCache.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmContext.h"
#include "Ov/Ui/UiServices.h"

namespace Controls::SkillImage {
// These statics are shared by the images of the class: SkillImageClassInit makes them once and
// SkillImageClassTerm closes them. An image borrows them and must not close them from its own
// record.
HGrTexture sm_desaturationFallbackTexture;
HGrTexture sm_framesTexture;
// MakeModel uses this pair directly for an empty slot and leaves Record::material null, so
// DropModel can't close a shared material.
HGrMaterial sm_emptySkillMaterial;
HGrMaterial sm_emptySkillDesaturatedMaterial;
// One unit quad per frame kind, indexed by SkillImageFrameKind. Its first texture set addresses
// the icon and its second the frame art.
HGrGeoset sm_iconGeosets[SKILL_FRAME_KINDS];
}  // namespace Controls::SkillImage

// Names, not the whole namespace: its FrameProc would hide the engine's type
// from the sources compiled after this one.
using Controls::SkillImage::s_iconTextureCache;
using Controls::SkillImage::sm_desaturationFallbackTexture;
using Controls::SkillImage::sm_emptySkillDesaturatedMaterial;
using Controls::SkillImage::sm_emptySkillMaterial;
using Controls::SkillImage::sm_framesTexture;
using Controls::SkillImage::sm_iconGeosets;

namespace {

constexpr u32 DEVICE_METRIC_CAPS = 19;
constexpr u32 FALLBACK_COLOR = 0xC0404040;
constexpr u32 FRAMES_TEXTURE_FLAGS = 0x10;
constexpr u32 ICON_SIZE = 64;
constexpr GR_FORMAT ICON_FORMAT = (GR_FORMAT)15;  // DXT1
constexpr u32 ICON_LAYER = 5;
constexpr u32 UI_RENDER_LAYER = 6;

// The character views' and the item client's broadcasts that can change a
// requirement.
const u32 REQUIREMENT_MESSAGES[] = {AV_UI_MSG_CHAR_STATUS, AV_UI_MSG_CHAR_COMBO_STAGE, AV_UI_TARGETS,
                                    ITEM_UI_ITEM_EQUIPPED, ITEM_UI_ITEM_UNEQUIPPED};

// OnUiMessage reads the equipped and unequipped payloads through this layout, so the field order
// must match what the sender writes.
struct MsgItemSlot {
    u32 inventory, item, slot;
};

// The cell of frame kind g in the frame art.
constexpr u32 FRAME_CELLS[SKILL_FRAME_KINDS] = {4, 5, 6, 7, 8, 9, 2, 3, 0, 1, 10, 11};

// Each overlay child's layer among its siblings and how it is made.
struct OverlayDesc {
    // The cases of Overlay use 0 to 14 once each, so no two overlays share a layer. A new overlay
    // needs a number of its own.
    i32 layer;
    ::FrameProc proc;
};
// The code is also the child's id under the image frame, which is how Child finds it again. The
// plain marks share SkillMarkProc, which picks their procedure from the code.
OverlayDesc Overlay(u32 code) {
    switch (code) {
        case GM_CTL_SKILL_CHILD_CHARGE: return {3, SkillChargeProc};
        case GM_CTL_SKILL_CHILD_CAPTURE: return {14, GmCtlSkCaptureProc};
        case GM_CTL_SKILL_CHILD_DURATION: return {2, SkillDurationProc};
        case GM_CTL_SKILL_CHILD_NOT_ALLOWED: return {11, SkillNotAllowedProc};
        case GM_CTL_SKILL_CHILD_KEY: return {10, SkillKeyProc};
        case GM_CTL_SKILL_CHILD_DOWNLOAD: return {0, SkillDownloadProc};
        case GM_CTL_SKILL_CHILD_GLOW: return {6, SkillGlowProc};
        case GM_CTL_SKILL_CHILD_RECHARGE: return {4, SkillRechargeProc};
        case GM_CTL_SKILL_CHILD_REQUIREMENTS: return {1, SkillRequirementsProc};
        case GM_CTL_SKILL_CHILD_MARK_0: return {8, SkillMarkProc(code)};
        case GM_CTL_SKILL_CHILD_MARK_5: return {12, SkillMarkProc(code)};
        case GM_CTL_SKILL_CHILD_HOVER: return {13, SkillMarkProc(code)};
        case GM_CTL_SKILL_CHILD_MARK_10: return {9, SkillMarkProc(code)};
        case GM_CTL_SKILL_CHILD_READY: return {7, SkillMarkProc(code)};
        case GM_CTL_SKILL_CHILD_SELECTED: return {5, SkillMarkProc(code)};
        default: break;
    }
    ASSERTMSG(false, "No valid case for switch variable 'childCode'");
    return {0, nullptr};
}

// One per image frame: OnCreate allocates it into the frame's param slot and OnDestroy frees it.
// Most overlay state is not kept here, because whether the child frame exists is itself the state.
struct Record {
    FrameId frameId = 0;
    bool desaturated = false;
    // Owned, and filled only for a real skill. It is dropped together with the model.
    HGrMaterial material = nullptr;
    // Built on demand by MakeModel. Null means that the next draw or model request builds it
    // again.
    HGrModel iconModel = nullptr;
    u32 skillId = 0;
    // While this is not 0, the record holds one reference to that file in the icon cache.
    u32 m_skillIconFileId = 0;
    // What the owner asked for, not what is on screen: EvaluateOverlays shows the ready child only
    // while nothing blocks it.
    bool ready = false;
    // The agent whose needs are tested. With 0 no combo or weapon requirement is reported.
    u32 agentId = 0;
    u32 styles = 0;
};

// The param points at the frame's slot, and the slot holds the record. The param itself must not
// be null; FrameProc tests that before its general use.
Record* Rec(const FrameMsgHdr* hdr) {
    return (Record*)*hdr->param;
}

FrameId Child(const Record* rec, u32 code) {
    return FrameGetChild(rec->frameId, code);
}

// Does not look for an existing child, so callers must first check for one or remove it, as
// EnsureOverlay, Draw and the capture message do.
FrameId CreateOverlay(Record* rec, u32 code, void* createParam) {
    const OverlayDesc desc = Overlay(code);
    // The key child is positioned by Place, so it takes the relayout style where the others fill
    // the image.
    const u32 styles = code == GM_CTL_SKILL_CHILD_KEY ? FRAME_STYLE_RELAYOUT_PARENT : FRAME_STYLE_FILL_PARENT;
    const FrameId child = FrameCreate(rec->frameId, styles, code, desc.proc, createParam, nullptr);
    if (child) {
        // Clicks go through to the skill image.
        FrameSetMouseFlags(child, 0, ALL_MOUSE_FLAGS);
        FrameSetLayer(child, desc.layer);
    }
    return child;
}

// Can be repeated without making a second child. It does not apply the hiding rules; a caller that
// adds a child they weigh must run EvaluateOverlays itself.
FrameId EnsureOverlay(Record* rec, u32 code) {
    const FrameId child = Child(rec, code);
    return child ? child : CreateOverlay(rec, code, nullptr);
}

void RemoveOverlay(Record* rec, u32 code) {
    if (const FrameId child = Child(rec, code))
        FrameDestroy(child);
}

// Which overlay hides which: the not-allowed cover hides the clock, the glow
// and the charge; the clock hides the glow; the ready glow shows only alone.
void EvaluateOverlays(Record* rec) {
    // Bits of what counts as visible: 1 charge, 2 not-allowed cover, 4 glow, 8 clock, 0x10 failed
    // requirement. The blocks below run in order of priority, since each one reads the bits set
    // before it.
    u32 shown = 0;
    if (Child(rec, GM_CTL_SKILL_CHILD_NOT_ALLOWED))
        shown = 2;
    // A clock under the cover is hidden and does not set its bit, but it stays alive and returns
    // once the cover is gone.
    if (const FrameId clock = Child(rec, GM_CTL_SKILL_CHILD_RECHARGE)) {
        FrameShow(clock, !shown);
        if (!shown)
            shown = 8;
    }
    if (const FrameId glow = Child(rec, GM_CTL_SKILL_CHILD_GLOW)) {
        FrameShow(glow, !shown);
        if (!shown)
            shown = 4;
    }
    if (const FrameId charge = Child(rec, GM_CTL_SKILL_CHILD_CHARGE)) {
        // The clock's bit is masked out, so a charge may show beside it: 8 & ~8 is 0, and shown
        // becomes 9. The cover (2) or a visible glow (4) still hides the charge.
        const bool show = !(shown & ~8u);
        FrameShow(charge, show);
        if (show)
            shown |= 1;
    }
    // This child is not hidden by the rules. It only reports whether a need fails, and a failure
    // holds back the ready glow.
    if (const FrameId marks = Child(rec, GM_CTL_SKILL_CHILD_REQUIREMENTS)) {
        u32 failed = 0;
        FrameSendMessage(marks, SKILL_REQ_MSG_GET_FAILED, nullptr, &failed);
        if (failed)
            shown |= 0x10;
    }
    // The ready child is made and destroyed rather than hidden. Because rec->ready persists, the
    // glow comes back at the next evaluation that finds nothing in its way.
    if (rec->ready && !shown)
        EnsureOverlay(rec, GM_CTL_SKILL_CHILD_READY);
    else
        RemoveOverlay(rec, GM_CTL_SKILL_CHILD_READY);
}

// Enough alone for marks that the hiding rules ignore. Children that they weigh go through
// SetRuledOverlay.
void ShowOverlay(Record* rec, u32 code, bool show) {
    if (show)
        EnsureOverlay(rec, code);
    else
        RemoveOverlay(rec, code);
}

// Collects the provided link, the required link and the weapon, then creates, updates or removes
// the requirements child to match. It must run again whenever the skill, the agent, the target's
// state or the held weapon changes.
void UpdateRequirements(Record* rec) {
    SkillRequirementMsg msg = {SkillImageProvidedComboLink(rec->skillId), SKILL_COMBO_LINK_NONE,
                               SKILL_WEAPON_TYPE_NONE, 0};
    bool comboFailed = false, weaponFailed = false;
    SkillImageGetComboRequirement(rec->agentId, rec->skillId, &msg.requiredLink, &comboFailed);
    SkillImageGetWeaponRequirement(rec->agentId, rec->skillId, &msg.weaponType, &weaponFailed);
    // Without the warning style both combo links show as plain facts, the weapon is dropped and
    // failed stays 0. With it, only unmet needs remain: if the combo is met but the weapon is
    // wrong, requiredLink becomes NONE, weaponType stays and failed is set.
    if (!(rec->styles & GM_CTL_SKILL_IMAGE_STYLE_WARN_ON_FAILED_REQUIREMENTS)) {
        msg.weaponType = SKILL_WEAPON_TYPE_NONE;
    } else {
        if (!comboFailed)
            msg.requiredLink = SKILL_COMBO_LINK_NONE;
        if (!weaponFailed)
            msg.weaponType = SKILL_WEAPON_TYPE_NONE;
        msg.failed = comboFailed || weaponFailed;
    }
    if (msg.providedLink == SKILL_COMBO_LINK_NONE && msg.requiredLink == SKILL_COMBO_LINK_NONE &&
        msg.weaponType == SKILL_WEAPON_TYPE_NONE) {
        // The rules need another pass only if a child was really removed, since its failure may
        // have been holding back the ready glow.
        if (Child(rec, GM_CTL_SKILL_CHILD_REQUIREMENTS)) {
            RemoveOverlay(rec, GM_CTL_SKILL_CHILD_REQUIREMENTS);
            EvaluateOverlays(rec);
        }
        return;
    }
    const FrameId marks = EnsureOverlay(rec, GM_CTL_SKILL_CHILD_REQUIREMENTS);
    // Starts at 0 and is filled by the child, so the rules run again only when it reports a
    // change.
    u32 changed = 0;
    FrameSendMessage(marks, SKILL_REQ_MSG_SET, &msg, &changed);
    if (changed)
        EvaluateOverlays(rec);
}

// Forces a rebuild at the next MakeModel. The icon's cache reference is kept, so this also serves
// changes that leave the file alone, such as desaturation.
void DropModel(Record* rec) {
    if (rec->iconModel) {
        HandleClose(rec->iconModel);
        rec->iconModel = nullptr;
    }
    if (rec->material) {
        HandleClose(rec->material);
        rec->material = nullptr;
    }
}

// Gives back the one reference that TakeIcon took. Clearing the id makes a second call do nothing.
void ReleaseIcon(Record* rec) {
    if (rec->m_skillIconFileId) {
        s_iconTextureCache->Release(rec->m_skillIconFileId);
        rec->m_skillIconFileId = 0;
    }
}

// Overwrites the id without releasing it, so ReleaseIcon must come first or the old reference is
// lost. File 0 means no icon and takes no reference.
void TakeIcon(Record* rec, u32 fileId) {
    rec->m_skillIconFileId = fileId;
    if (fileId)
        s_iconTextureCache->AddRef(fileId, nullptr);
}

// A new icon file: the model, the placeholder and the old file go.
void SwapIcon(Record* rec, u32 fileId) {
    DropModel(rec);
    // The placeholder was created with the old file's id. Draw makes a new one if the new file is
    // absent too.
    RemoveOverlay(rec, GM_CTL_SKILL_CHILD_DOWNLOAD);
    ReleaseIcon(rec);
    TakeIcon(rec, fileId);
    // Draw skips its work unless this layer is being redrawn, so without the invalidation the old
    // picture could stay.
    FrameInvalidateLayers(rec->frameId, 1u << ICON_LAYER);
}

// Keeps a model that already exists. On failure iconModel stays null, callers must accept that,
// and the next call tries again.
void MakeModel(Record* rec) {
    if (rec->iconModel)
        return;
    HGrMaterial material;
    if (!rec->skillId) {
        material = rec->desaturated ? sm_emptySkillDesaturatedMaterial : sm_emptySkillMaterial;
    } else {
        // A material can already be here without a model if an earlier attempt got this far and
        // then failed; it is reused.
        if (!rec->material) {
            // A skill without an icon of its own shows the empty slot's picture
            // in its own frame.
            const u32 fileId = rec->m_skillIconFileId ? rec->m_skillIconFileId : (u32)GM_CTL_ART_SKILL_EMPTY;
            HGrTexture icon = nullptr;
            s_iconTextureCache->Get(fileId, &icon);
            rec->material =
                SkillImageCreateMaterial(icon, sm_framesTexture, sm_desaturationFallbackTexture, rec->desaturated);
            // Get hands out a handle that must be closed here, apart from the cache reference that
            // the record holds.
            if (icon)
                HandleClose(icon);
        }
        material = rec->material;
    }
    // Greyness lives in the material and the frame kind in the geoset, so the two are chosen
    // independently.
    HGrGeoset geoset = sm_iconGeosets[SkillImageFrameKind(rec->skillId, rec->styles)];
    if (!material || !geoset)
        return;
    // The geoset is shared, so it is not closed here, unlike the private one in
    // SkillImageBuildQuadModel.
    rec->iconModel = GrModelCreate(1, &geoset, &material, nullptr, nullptr);
    if (rec->iconModel)
        GrModelSetLayer(rec->iconModel, UI_RENDER_LAYER);
}

// The order matters: the cache must exist before it is used, its format is set before the first
// icon is requested, and both shared textures must exist before the empty-slot materials that use
// them.
void SkillImageClassInit() {
    ASSERTMSG(!sm_desaturationFallbackTexture, "!sm_desaturationFallbackTexture");
    ASSERTMSG(!sm_framesTexture, "!sm_framesTexture");
    ASSERTMSG(!sm_emptySkillDesaturatedMaterial, "!sm_emptySkillDesaturatedMaterial");
    ASSERTMSG(!sm_emptySkillMaterial, "!sm_emptySkillMaterial");
    SkillImageIconCacheAddRef();
    const u32 caps = GrDeviceGetMetric(DEVICE_METRIC_CAPS);
    // The format is left alone only when 0x8000 is set and 0x200 is clear. So 0x8000 skips this
    // block, while 0x8200 and 0 both enter it.
    if (!((caps & 0x8000) && !(caps & 0x200))) {
        const GmCtlTextureCache::Format format = {ICON_FORMAT, ICON_SIZE, ICON_SIZE};
        s_iconTextureCache->SetFormat(&format);
    }
    const u32 fallback = FALLBACK_COLOR;
    sm_desaturationFallbackTexture = GrTextureCreateColor(&fallback);
    sm_framesTexture = GrTextureCreateFromFile(UiCtlArtName(GM_CTL_ART_SKILL_FRAMES).name, FRAMES_TEXTURE_FLAGS);
    HGrTexture empty = nullptr;
    // This reference lasts until SkillImageClassTerm. It backs the empty-slot materials and the
    // fallback picture in MakeModel.
    s_iconTextureCache->AddRef(GM_CTL_ART_SKILL_EMPTY, &empty);
    sm_emptySkillMaterial = SkillImageCreateMaterial(empty, sm_framesTexture, sm_desaturationFallbackTexture, false);
    sm_emptySkillDesaturatedMaterial =
        SkillImageCreateMaterial(empty, sm_framesTexture, sm_desaturationFallbackTexture, true);
    // Closes the local handle only; the cache reference above remains.
    if (empty)
        HandleClose(empty);
    // The icon set cuts off the outer sixteenth of the icon art; the frame set
    // keeps half a texel inside its cell.
    constexpr float TEXEL = 1.0f / (float)SKILL_FRAME_ART_SIZE;
    constexpr float CELL = (float)SKILL_FRAME_CELL;
    // The icon runs from 1/16 to 1/16 + 14/16 = 15/16. The frame span is one texel less than a
    // cell, which leaves half a texel at each end.
    const FramePoint spans[2] = {{0.875f, 0.875f}, {(CELL - 1) * TEXEL, (CELL - 1) * TEXEL}};
    for (u32 geosetIndex = 0; geosetIndex < SKILL_FRAME_KINDS; ++geosetIndex) {
        ASSERTMSG(!sm_iconGeosets[geosetIndex], "!sm_iconGeosets[geosetIndex]");
        // Cells are counted row by row, four across. Kind 10 is cell 10, so column 2 and row 2,
        // and its u runs from 2 * CELL + 0.5 to 3 * CELL - 0.5 texels.
        const u32 cell = SkillImageFrameCell(geosetIndex);
        const FramePoint origins[2] = {{0.0625f, 0.0625f},
                                       {((float)(cell % 4) * CELL + 0.5f) * TEXEL,
                                        ((float)(cell / 4) * CELL + 0.5f) * TEXEL}};
        // The quad measures 1 by 1, so one geoset serves images of any size; Draw scales it to the
        // frame.
        sm_iconGeosets[geosetIndex] = UiArtCreateMultiTexQuad({1, 1}, 2, spans, origins);
    }
}

// Clears the static after closing it, because SkillImageClassInit asserts that it starts out null.
void CloseStatic(HHandle* handle, const char* name) {
    ASSERTMSG(*handle, name);
    HandleClose(*handle);
    *handle = nullptr;
}

// Undoes SkillImageClassInit: geosets and materials first, then the textures, and the cache last.
void SkillImageClassTerm() {
    for (HGrGeoset& geoset : sm_iconGeosets)
        if (geoset) {
            HandleClose(geoset);
            geoset = nullptr;
        }
    // Made from files and device data: a missing one is logged by its maker
    // and need not be closed.
    if (sm_emptySkillMaterial)
        CloseStatic((HHandle*)&sm_emptySkillMaterial, "sm_emptySkillMaterial");
    if (sm_emptySkillDesaturatedMaterial)
        CloseStatic((HHandle*)&sm_emptySkillDesaturatedMaterial, "sm_emptySkillDesaturatedMaterial");
    CloseStatic((HHandle*)&sm_framesTexture, "sm_framesTexture");
    CloseStatic((HHandle*)&sm_desaturationFallbackTexture, "sm_desaturationFallbackTexture");
    // The empty picture's reference must go back before the class gives up its hold on the cache
    // in the next call.
    s_iconTextureCache->Release(GM_CTL_ART_SKILL_EMPTY);
    SkillImageIconCacheRelease();
}

void Draw(Record* rec, const FrameMsgDraw& draw) {
    if (!(draw.layers & (1u << ICON_LAYER)))
        return;
    MakeModel(rec);
    if (rec->iconModel) {
        // The world transform is global state. It scales the unit quad to the frame, so a 64 by 48
        // frame maps corner (1, 1) to (64, 48). The model takes it over, and the reset below keeps
        // the scale from reaching later drawing.
        GrTransIdentity(GR_TRANS_WORLD);
        const float scale[3] = {draw.width, draw.height, 1}, offset[3] = {0, 0, 0};
        GrTransScaleTranslate(GR_TRANS_WORLD, scale, offset);
        GrModelSetTransform(rec->iconModel, 0);
        FrameContentAddModels(rec->frameId, 1, &rec->iconModel, ICON_LAYER);
        GrTransIdentity(GR_TRANS_WORLD);
    }
    // The placeholder appears only for a skill whose own icon file is not present yet. The child
    // test keeps repeated draws from adding another one.
    if (rec->skillId && rec->m_skillIconFileId && !FileIdExists(nullptr, rec->m_skillIconFileId, 0) &&
        !Child(rec, GM_CTL_SKILL_CHILD_DOWNLOAD))
        CreateOverlay(rec, GM_CTL_SKILL_CHILD_DOWNLOAD, (void*)(unsigned_ptr)rec->m_skillIconFileId);
}

// Skill 0 is the empty slot, and an id past the table is logged and treated as 0. Setting the same
// skill again changes nothing.
void SetSkill(Record* rec, u32 skillId) {
    if (skillId >= SKILLS) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "SkillImage: skill %u is past the skill table", skillId);
        skillId = 0;
    }
    if (skillId == rec->skillId)
        return;
    // Stored before the calls below, because the colour and the requirements are worked out from
    // it.
    rec->skillId = skillId;
    SwapIcon(rec, skillId ? UiGetSkillIconFileId(skillId, true) : 0);
    // A running duration bar survives a change of skill, so its colour has to follow the new one.
    if (const FrameId bar = Child(rec, GM_CTL_SKILL_CHILD_DURATION)) {
        const u32 color = SkillImageGetSkillColor(rec->skillId, rec->styles);
        FrameSendMessage(bar, SKILL_EFFECT_MSG_85, &color, nullptr);
    }
    UpdateRequirements(rec);
}

// Action 0 removes the label. An action outside the half-open range from FIRST to TERM is logged
// and leaves the present label as it was.
void SetKeyAction(Record* rec, u32 action) {
    if (!action) {
        RemoveOverlay(rec, GM_CTL_SKILL_CHILD_KEY);
        return;
    }
    if (action < CONST_KEY_FIRST || action >= CONST_KEY_TERM) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "SkillImage: key action %u is out of range", action);
        return;
    }
    // What this message carries depends on the child: here the action itself in the pointer, for
    // the charge a fraction, for the duration a colour and for the clock a time.
    FrameSendMessage(EnsureOverlay(rec, GM_CTL_SKILL_CHILD_KEY), SKILL_EFFECT_MSG_85, (const void*)(unsigned_ptr)action,
                     nullptr);
}

void SetCharge(Record* rec, const GmCtlSkillImageCharge* charge) {
    // Null becomes 0 of 0, which fails the test below and removes the overlay without reaching the
    // division.
    const GmCtlSkillImageCharge value = charge ? *charge : GmCtlSkillImageCharge{0, 0};
    // Only a partial charge shows: 2 of 5 sends 0.4, while 5 of 5 removes the child.
    if (value.charge < value.max) {
        // Must be read before EnsureOverlay creates the child. The rules weigh its presence, not
        // its fraction, so later updates skip them.
        const bool made = !Child(rec, GM_CTL_SKILL_CHILD_CHARGE);
        const float fraction = (float)value.charge / (float)value.max;
        FrameSendMessage(EnsureOverlay(rec, GM_CTL_SKILL_CHILD_CHARGE), SKILL_EFFECT_MSG_85, &fraction, nullptr);
        if (made)
            EvaluateOverlays(rec);
    } else if (Child(rec, GM_CTL_SKILL_CHILD_CHARGE)) {
        RemoveOverlay(rec, GM_CTL_SKILL_CHILD_CHARGE);
        EvaluateOverlays(rec);
    }
}

// Serves the duration and the recharge clock. Null or no remaining time removes the child.
void SetTimed(Record* rec, u32 code, const GmCtlSkillImageTime* time) {
    if (time && time->remaining > 0) {
        const bool made = !Child(rec, code);
        const FrameId child = EnsureOverlay(rec, code);
        // A new bar has no skill colour yet. Later changes of skill are handled in SetSkill.
        if (made && code == GM_CTL_SKILL_CHILD_DURATION) {
            const u32 color = SkillImageGetSkillColor(rec->skillId, rec->styles);
            FrameSendMessage(child, SKILL_EFFECT_MSG_85, &color, nullptr);
        }
        // The duration bar takes its time in message 86 because 85 already carries its colour; the
        // clock takes it in 85.
        FrameSendMessage(child, code == GM_CTL_SKILL_CHILD_DURATION ? SKILL_EFFECT_MSG_86 : SKILL_EFFECT_MSG_85, time,
                         nullptr);
        // The clock is weighed by the hiding rules and the duration bar is not, so only the clock
        // triggers them.
        if (made && code == GM_CTL_SKILL_CHILD_RECHARGE)
            EvaluateOverlays(rec);
    } else if (Child(rec, code)) {
        RemoveOverlay(rec, code);
        if (code == GM_CTL_SKILL_CHILD_RECHARGE)
            EvaluateOverlays(rec);
    }
}

// A flag that shows or removes a child the overlay rules weigh.
void SetRuledOverlay(Record* rec, u32 code, bool show) {
    // Repeating the current state neither rebuilds the child nor runs the rules.
    if (show == (Child(rec, code) != 0))
        return;
    ShowOverlay(rec, code, show);
    EvaluateOverlays(rec);
}

void OnUiMessage(Record* rec, u32 msgId, const void* msg) {
    // Handled ahead of the assertion because every image registers for preferences, while the
    // other broadcasts are registered only with the warning style.
    if (msgId == PREF_UI_MSG_FLAG) {
        if (!msg)
            return;
        const PrefUiMsg& pref = *(const PrefUiMsg*)msg;
        if (pref.pref != PREF_FLAG_HD_UI || !rec->skillId)
            return;
        // The preference can select another file for the same skill. The model is rebuilt only if
        // the id really differs.
        const u32 fileId = UiGetSkillIconFileId(rec->skillId, true);
        if (fileId != rec->m_skillIconFileId)
            SwapIcon(rec, fileId);
        return;
    }
    ASSERTMSG(rec->styles & GM_CTL_SKILL_IMAGE_STYLE_WARN_ON_FAILED_REQUIREMENTS,
              "GM_CTL_SKILL_IMAGE_STYLE_WARN_ON_FAILED_REQUIREMENTS");
    switch (msgId) {
        case AV_UI_MSG_CHAR_STATUS: {
            // Combo needs are tested against the current target, so a status change of another
            // agent is ignored, as is a null payload.
            const u32 agent = msg ? ((const AvCharStatusMsg*)msg)->agentId : 0;
            if (agent && agent == AvGetTarget())
                UpdateRequirements(rec);
            break;
        }
        case ITEM_UI_ITEM_EQUIPPED:
        case ITEM_UI_ITEM_UNEQUIPPED: {
            if (!msg)
                break;
            const MsgItemSlot& slot = *(const MsgItemSlot*)msg;
            // Only slot 0, the one that HeldWeaponBit reads, in this agent's own inventory can
            // change the weapon result.
            if (rec->agentId && slot.slot == 0 && slot.inventory == GmItemGetAgentInventory(rec->agentId))
                UpdateRequirements(rec);
            break;
        }
        default:
            // Combo stage and target broadcasts are not filtered; each one triggers a full
            // recheck.
            UpdateRequirements(rec);
            break;
    }
}

void OnCreate(const FrameMsgHdr* hdr) {
    Record* rec = new Record;
    rec->frameId = hdr->frameId;
    rec->styles = hdr->styles;
    *hdr->param = rec;
    UpdateRequirements(rec);
    if (rec->styles & GM_CTL_SKILL_IMAGE_STYLE_WARN_ON_FAILED_REQUIREMENTS)
        for (u32 msgId : REQUIREMENT_MESSAGES)
            FrameRegisterMessage(rec->frameId, msgId);
    FrameRegisterMessage(rec->frameId, PREF_UI_MSG_FLAG);
}

void OnDestroy(const FrameMsgHdr* hdr) {
    Record* rec = Rec(hdr);
    if (!rec)
        return;
    // The model, the material and the cache reference are not freed by deleting the record, so
    // they must go first. Clearing the slot afterwards makes FrameProc ignore later messages.
    DropModel(rec);
    ReleaseIcon(rec);
    delete rec;
    *hdr->param = nullptr;
}

// Puts the key child in the image's top right corner. The other overlays fill the image and need
// no placement.
void Place(Record* rec) {
    const FrameId key = Child(rec, GM_CTL_SKILL_CHILD_KEY);
    if (!key)
        return;
    FramePoint pos, dims, parentDims;
    FrameGetPlacement(rec->frameId, &pos, &dims, &parentDims, nullptr);
    // The margins start at 0, 0 because the child is placed in the image's own coordinates, not
    // its parent's.
    FrameRect margins = {0, 0, dims.x, dims.y};
    FramePlaceInMargins(key, FRAME_PLACE_TOP | FRAME_PLACE_RIGHT, &margins, nullptr);
}

// Switch messages carry their value in the pointer itself, so it must not be dereferenced.
bool Flag(const void* msg) {
    return (unsigned_ptr)msg != 0;
}

}  // namespace

u32 SkillImageFrameCell(u32 kind) {
    ASSERTMSG(kind < SKILL_FRAME_KINDS, "kind < SKILL_FRAME_KINDS");
    return FRAME_CELLS[kind];
}

int Controls::SkillImage::FrameProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Class messages have no record, and create and destroy manage it, so these four come before
    // the record test.
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_INIT: SkillImageClassInit(); return 0;
        case FRAME_MSG_CLASS_TERM: SkillImageClassTerm(); return 0;
        case FRAME_MSG_CREATE: OnCreate(hdr); return 0;
        case FRAME_MSG_DESTROY: OnDestroy(hdr); return 0;
        default: break;
    }
    Record* rec = hdr->param ? Rec(hdr) : nullptr;
    if (!rec)
        return 0;
    switch (hdr->msgId) {
        case FRAME_MSG_DRAW: Draw(rec, *(const FrameMsgDraw*)msg); break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameMsgNotify& notify = *(const FrameMsgNotify*)msg;
            if (notify.controlId == GM_CTL_SKILL_CHILD_RECHARGE && notify.code == SKILL_RECHARGE_NOTIFY_DONE) {
                // A finished clock only reports itself; it is removed here, and the rules then let
                // the glows it was hiding return.
                FrameDestroy(notify.frameId);
                EvaluateOverlays(rec);
            }
            break;
        }
        case FRAME_MSG_PLACE: Place(rec); break;
        case GM_CTL_SKILL_IMAGE_MSG_CAPTURE:
            // A new capture restarts the rings rather than stacking a second set.
            RemoveOverlay(rec, GM_CTL_SKILL_CHILD_CAPTURE);
            CreateOverlay(rec, GM_CTL_SKILL_CHILD_CAPTURE, nullptr);
            break;
        case GM_CTL_SKILL_IMAGE_MSG_GET_MODEL: {
            ASSERTMSG(out, "iconModel");
            auto& result = *(GmCtlSkillImageModel*)out;
            // The image may not have been drawn yet, so the model is built on request. The caller
            // gets a duplicate, or null on failure, and the record keeps its own handle.
            MakeModel(rec);
            result = {rec->iconModel ? GrModelDuplicate(rec->iconModel) : nullptr, 0, 0, 1, 1};
            break;
        }
        case GM_CTL_SKILL_IMAGE_MSG_AGENT: {
            const u32 agent = (u32)(unsigned_ptr)msg;
            if (agent != rec->agentId) {
                rec->agentId = agent;
                UpdateRequirements(rec);
            }
            break;
        }
        case GM_CTL_SKILL_IMAGE_MSG_CHARGE: SetCharge(rec, (const GmCtlSkillImageCharge*)msg); break;
        case GM_CTL_SKILL_IMAGE_MSG_CHARGE_TIMER:
            ASSERTMSG(msg, "msg");
            // Timing applies only to a charge already on display; without that child the message
            // is dropped.
            if (const FrameId charge = Child(rec, GM_CTL_SKILL_CHILD_CHARGE))
                FrameSendMessage(charge, SKILL_EFFECT_MSG_86, msg, nullptr);
            break;
        case GM_CTL_SKILL_IMAGE_MSG_MARK_0: ShowOverlay(rec, GM_CTL_SKILL_CHILD_MARK_0, Flag(msg)); break;
        case GM_CTL_SKILL_IMAGE_MSG_DESATURATED:
            if (Flag(msg) != rec->desaturated) {
                rec->desaturated = Flag(msg);
                // Desaturation is part of the material, so the model and the material must both be
                // rebuilt.
                DropModel(rec);
                FrameInvalidateLayers(rec->frameId, 1u << ICON_LAYER);
            }
            break;
        case GM_CTL_SKILL_IMAGE_MSG_DURATION:
            SetTimed(rec, GM_CTL_SKILL_CHILD_DURATION, (const GmCtlSkillImageTime*)msg);
            break;
        case GM_CTL_SKILL_IMAGE_MSG_NOT_ALLOWED: SetRuledOverlay(rec, GM_CTL_SKILL_CHILD_NOT_ALLOWED, Flag(msg)); break;
        case GM_CTL_SKILL_IMAGE_MSG_MARK_5: ShowOverlay(rec, GM_CTL_SKILL_CHILD_MARK_5, Flag(msg)); break;
        case GM_CTL_SKILL_IMAGE_MSG_KEY_ACTION: SetKeyAction(rec, (u32)(unsigned_ptr)msg); break;
        case GM_CTL_SKILL_IMAGE_MSG_HOVER: ShowOverlay(rec, GM_CTL_SKILL_CHILD_HOVER, Flag(msg)); break;
        case GM_CTL_SKILL_IMAGE_MSG_GLOW: SetRuledOverlay(rec, GM_CTL_SKILL_CHILD_GLOW, Flag(msg)); break;
        case GM_CTL_SKILL_IMAGE_MSG_MARK_10: ShowOverlay(rec, GM_CTL_SKILL_CHILD_MARK_10, Flag(msg)); break;
        case GM_CTL_SKILL_IMAGE_MSG_RECHARGE:
            SetTimed(rec, GM_CTL_SKILL_CHILD_RECHARGE, (const GmCtlSkillImageTime*)msg);
            break;
        case GM_CTL_SKILL_IMAGE_MSG_SELECTED: ShowOverlay(rec, GM_CTL_SKILL_CHILD_SELECTED, Flag(msg)); break;
        case GM_CTL_SKILL_IMAGE_MSG_READY:
            rec->ready = Flag(msg);
            EvaluateOverlays(rec);
            break;
        case GM_CTL_SKILL_IMAGE_MSG_SKILL: SetSkill(rec, (u32)(unsigned_ptr)msg); break;
        case AV_UI_MSG_CHAR_STATUS:
        case AV_UI_MSG_CHAR_COMBO_STAGE:
        case AV_UI_TARGETS:
        case ITEM_UI_ITEM_EQUIPPED:
        case ITEM_UI_ITEM_UNEQUIPPED:
        case PREF_UI_MSG_FLAG: OnUiMessage(rec, hdr->msgId, msg); break;
        default: break;
    }
    return 0;
}

// The caller owns the returned model, which is null if the geoset or the model can't be made. The
// rectangle is used as it stands, without the scaling that Draw applies.
HGrModel SkillImageBuildQuadModel(const FrameRect& rect, HGrMaterial material, FramePoint texPos, FramePoint texSize) {
    ASSERTMSG(material, "material");
    // Top left, top right, bottom left, bottom right: the bottom takes the larger v.
    const float vertices[4][5] = {
        {rect.left, rect.top, 0, texPos.x, texPos.y},
        {rect.right, rect.top, 0, texPos.x + texSize.x, texPos.y},
        {rect.left, rect.bottom, 0, texPos.x, texPos.y + texSize.y},
        {rect.right, rect.bottom, 0, texPos.x + texSize.x, texPos.y + texSize.y},
    };
    // Two triangles share the edge between corners 1 and 2 and wind the same way: 0, 1, 2 and 1,
    // 3, 2.
    static const u16 INDICES[6] = {0, 1, 2, 1, 3, 2};
    HGrGeoset geoset = GrGeosetCreate(4, GR_FVF_XYZ_TEX1, vertices, 6, INDICES, 0);
    if (!geoset)
        return nullptr;
    HGrModel model = GrModelCreate(1, &geoset, &material, nullptr, nullptr);
    // The local handle is closed whether or not the model was made, so the failure path leaks
    // nothing.
    HandleClose(geoset);
    if (model) {
        GrModelSetLayer(model, UI_RENDER_LAYER);
        GrTransIdentity(GR_TRANS_WORLD);
        GrModelSetTransform(model, 0);
    }
    return model;
}
