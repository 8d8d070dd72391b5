// A character's hands and what hangs on its body: the weapons it is told
// about give the stance that picks its animation sets and the class of its
// impact sounds; weapon-effect codes of the shown status replace the real
// weapons by fixed models; arrows, auras, props, markers and status models
// hang at link points and may fade out before they go.
#include "AvCharBody.h"

#include "AvAnimData.h"
#include "AvChar.h"
#include "AvCharLook.h"
#include "AvManager.h"
#include "AvMapCache.h"
#include "AvPrefs.h"
#include "AvSound.h"
#include "AvState.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlPool.h"
#include "Base/Rtl/RtlTime.h"
#include "Ov/Char/Char.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Const/Const.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Mission/MissionMsg.h"

using IAgentView::LinkObject;

namespace {

// Every model created in this code to hang on a body, whether a composite part or a link, uses
// these create and link flags.
constexpr u32 LINK_MODEL_CREATE_FLAGS = 2;
constexpr u32 LINK_MODEL_LAYER = 2;
constexpr u32 LINK_FLAGS = 2;
// With the reuse bit set, AvCharAttachLink hands back a live record of the same type and key, so
// calling it again for something already shown does not stack a second model.
constexpr u32 LINK_ATTACH_FLAGS = AV_LINK_FLAG_REUSE | 0x1;
// Class flags that choose the NPC marker's model.
constexpr u32 CLASS_FLAG_MARKER_A = 0x40;
constexpr u32 CLASS_FLAG_MARKER_B = 0x80;

// Composite parts whose id leaves the dye byte out take this one.
constexpr u32 PART_DYE_BYTE_DEFAULT = 43;
// Index of the one part whose value is tried as a model file id first. If that model cannot be
// linked, the value is read as an item like the other parts.
constexpr u32 PART_MODEL_FILE = 2;
constexpr u32 COMPOSITE_PARTS = 5;
// Classes with this flag have 1 instead of 0 passed to AvCharAnimGet, for the own body and the
// replacement alike.
constexpr u32 BODY_CLASS_FLAG_SPECIAL_DATA = 0x200;
constexpr u32 CREATE_FLAGS_OWN = 2;
// Both bounds are exclusive: 0.05 and 20 themselves are already refused by CheckedScale.
constexpr float SCALE_MIN = 0.05f;
constexpr float SCALE_MAX = 20.0f;
constexpr u32 BODY_EFFECT_HURT_FLASH = 8;
constexpr u32 ANIM_TRANSFORM = 15;
constexpr u32 ANIM_REBUILT = 6;
constexpr u32 SEQ_PREVIEW = 0x8985FC38;

// Shared by all characters: BodyPart takes no view, so the pool and the time below are common to
// every body.
struct BodyState {
    // Clock value of the last change of detail on any character; AvCharUpdateBodyDetail uses it to
    // spread rebuilds out.
    u32 lastLodChangeMs{};
    // Storage of the link records. Records come from LinkAlloc and go back through LinkFree, never
    // through plain new and delete.
    CPool linkPool{};
};

BodyState& BodyPart()
{
    return AvStateGet<BodyState>(AV_PART_CHAR_BODY);
}
constexpr const char* LINK_POOL_TAG = "IAgentView::LinkObject";

// Constructs the record in pool memory, so its fields start from their initialisers. LinkFree must
// undo both halves, destructor first and then the pool block.
LinkObject* LinkAlloc()
{
    return new (BodyPart().linkPool.Alloc(sizeof(LinkObject), LINK_POOL_TAG)) LinkObject();
}

void LinkFree(LinkObject* object)
{
    object->~LinkObject();
    BodyPart().linkPool.Free(object);
}

// How many of a record's two model slots AvCharAttachLink fills. A pair type has one model per
// hand: index 0 goes to the off hand and index 1 to the main hand, as AvCharLinkKey maps them.
u32 ModelCount(u32 type)
{
    return type == AV_LINK_HAND_PAIR || type == AV_LINK_EMOTE_PROPS || type == AV_LINK_WEAPON_PAIR ? 2 : 1;
}

// The models leave the body they were hung on (kept with the record, so a
// body rebuilt meanwhile is not asked about models it never had).
void ReleaseLink(LinkObject* object)
{
    // Both slots are looked at whatever the type, because a slot stays null for single models and
    // also when ModelCreate failed.
    for (u32 i = 0; i < 2; ++i) {
        HModel model = object->models[i];
        if (!model)
            continue;
        // The key stored at attach time is used, not a fresh AvCharLinkKey, since the animation
        // set that decided it may have been replaced since then.
        if (object->parent)
            ModelUnlink(object->parent, object->linkKeys[i], model);
        HandleClose(model);
        object->models[i] = nullptr;
    }
    // The parent handle is closed only after the loop, which still needs it for unlinking. The
    // record leaves the view's list before its memory is returned.
    HandleCloseSafe(object->parent);
    object->link.Unlink();
    LinkFree(object);
}

// The longest time any of the record's models still needs after being told to stop emitting; 0
// when it has no models. The longest counts because the record is released as a whole.
float RemainingTime(const LinkObject* object)
{
    float longest = 0.0f;
    for (HModel model : object->models) {
        if (!model)
            continue;
        const float left = ModelStopEmitting(model, false);
        if (left > longest)
            longest = left;
    }
    return longest;
}

// Removes the record at once, or lets its models finish first.
void RemoveOrFade(CAvChar* view, LinkObject* object, bool atOnce)
{
    // When the record must go at once the models are not asked, and the zero leads straight to the
    // release below.
    const float left = atOnce ? 0.0f : RemainingTime(object);
    if (!(left > 0.0f)) {
        ReleaseLink(object);
        return;
    }
    // From here on the record is invisible to reuse and to AvCharRemoveLink, so a new link of the
    // same type and key can be attached while this one finishes.
    object->fading = 1;
    // The trigger carries type and key rather than the record's address, because the record may be
    // released before the time is up. The key travels by value inside the pointer argument.
    AvCharAddTrigger(view, left, AV_CHAR_TRIGGER_LINK_FADE, object->type, (void*)(std::uintptr_t)object->key);
}

u32 Status(const CAvChar* view)
{
    return view->m_dataVisible.status;
}

// The status word packs several codes; shifting and then masking isolates this one. Zero means no
// code, which HasWeaponCodes relies on.
u32 MainCode(const CAvChar* view)
{
    return (Status(view) >> CHAR_STATUS_WEAPON_CODE_SHIFT) & CHAR_STATUS_WEAPON_CODE_MASK;
}

u32 SecondCode(const CAvChar* view)
{
    return (Status(view) >> CHAR_STATUS_SECOND_CODE_SHIFT) & CHAR_STATUS_SECOND_CODE_MASK;
}

bool HasWeaponCodes(const CAvChar* view)
{
    return MainCode(view) || SecondCode(view);
}

// Item 0, an item that fails validation and an item without data all give the same "none" kind, so
// callers need no check of their own.
u32 KindOfItem(u32 itemId)
{
    if (!itemId || !ItemCliValidate(itemId))
        return AV_ITEM_KIND_NONE;
    const ItemData* data = ItemCliGetData(itemId);
    return data ? (u32)data->type : (u32)AV_ITEM_KIND_NONE;
}

// Only the idle and stance animations are restarted for a new stance; anything else being played
// is left to run.
void ReplayBaseAnimation(CAvChar* view)
{
    if (view->m_animation == AV_CHAR_ANIM_IDLE || view->m_animation == AV_CHAR_ANIM_STANCE)
        AvCharChooseAnimation(view, AvCharBaseAnimation(view));
}

// The composites' hand slots: both the body's and the replacement's.
void SetCompositeSlot(HandleRec* composite, u32 slot, u32 itemId)
{
    if (composite)
        CompositeSetSlotItem(composite, slot, itemId, 0);
}

// Writes the item, or 0 to empty the hand, to the own body and to the replacement. Keeping both in
// step means the hands are right when the character changes back.
void SetHandSlot(CAvChar* view, u32 slot, u32 itemId)
{
    SetCompositeSlot(view->m_composite, slot, itemId);
    SetCompositeSlot(view->m_morphComposite, slot, itemId);
}

// The link type decides which hand or hands the model hangs in, the file which model it is.
struct CodeModel {
    u32 type;
    u32 file;
};

// The off-hand code's model by main-hand kind; type 0 file 0: the real item.
CodeModel OffhandCodeModel(u32 kind)
{
    switch (kind) {
    // A sword, for example, gives one model 153621 in the main hand, while a bow's model hangs in
    // the off hand and daggers get two copies of 164529.
    case AV_ITEM_KIND_SWORD: return {AV_LINK_MAINHAND_EFFECT, 153621};
    case AV_ITEM_KIND_BOW: return {AV_LINK_OFFHAND_EFFECT, 153624};
    case 15: return {AV_LINK_OFFHAND_EFFECT, 153627};
    case AV_ITEM_KIND_WAND: return {AV_LINK_MAINHAND_EFFECT, 153630};
    case AV_ITEM_KIND_STAFF: return {AV_LINK_MAINHAND_EFFECT, 153633};
    case AV_ITEM_KIND_AXE: return {AV_LINK_MAINHAND_EFFECT, 153636};
    case AV_ITEM_KIND_DAGGERS: return {AV_LINK_WEAPON_PAIR, 164529};
    case AV_ITEM_KIND_SCYTHE: return {AV_LINK_OFFHAND_EFFECT, 265607};
    case AV_ITEM_KIND_SPEAR: return {AV_LINK_MAINHAND_EFFECT, 265608};
    default: return {0, 0};
    }
}

// Relies on the weapon-effect link types being consecutive between these two. Key 0 is enough
// because weapon models are attached with key 0; they may still fade out.
void RemoveWeaponEffectLinks(CAvChar* view)
{
    for (u32 type = AV_LINK_WEAPON_PAIR; type <= AV_LINK_OFFHAND_SECOND; ++type)
        AvCharRemoveLink(view, type, 0);
}

// The replacement body and its links go; the own body's links stay.
void DropMorph(CAvChar* view)
{
    // Links go at once, without fading, because the body they hang on is about to be replaced.
    AvCharRemoveLinksExcept(view, 1, AV_LINK_KEEP);
    if (view->m_animSetMorph) {
        AvCharAnimRelease(view->m_animSetMorph);
        view->m_animSetMorph = nullptr;
    }
    HandleCloseSafe(view->m_morphComposite);
    view->m_morphComposite = nullptr;
}

// A scale from the data outside what a body can take is logged and left at 1.
float CheckedScale(const CAvChar* view, float scale)
{
    // Written so that a scale that is not a number also fails the comparison and becomes 1.
    if (scale > SCALE_MIN && scale < SCALE_MAX)
        return scale;
    LogMsgA(LOG_ERROR, "(AgentId=%u) body scale %g is outside (%g, %g); 1 is used", view->m_agent, (double)scale,
            (double)SCALE_MIN, (double)SCALE_MAX);
    return 1.0f;
}

// Full detail for the own player, on game maps, or when the preference asks for it; one of the
// three is enough.
u32 WantedLod(const CAvChar* view)
{
    return (view->m_charFlags & AV_CHAR_FLAG_OWN_PLAYER) || AvMapGetMapKind() == MISSION_MAP_GAME ||
                   AvPrefsGet(AV_PREFS_PLAYER_RESOLUTION)
               ? COMPOSITE_RESOLUTION_FULL
               : COMPOSITE_RESOLUTION_HALF;
}

u32 SpecialData(const CAvChar* view)
{
    return (AvCharGetClassFlags(view) & BODY_CLASS_FLAG_SPECIAL_DATA) ? 1 : 0;
}

// A model part of a player's composite, linked at its own key when its file
// is there already; whether it was.
bool LinkPartModel(HModel body, u32 fileId)
{
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, name);
    // A file that cannot be preloaded yet is refused, and the caller then treats the part value as
    // an item.
    if (!ModelPreload(name))
        return false;
    ModelCreateParams params = {};
    params.fileName = name;
    params.flags = LINK_MODEL_CREATE_FLAGS;
    HModel model = ModelCreate(&params);
    if (!model)
        return false;
    ModelLink(body, ModelGetLinkKey(model), model, LINK_FLAGS);
    HandleClose(model);  // the body holds it
    return true;
}

// The composite the character client describes part by part.
HandleRec* CreateDescribedComposite(CAvChar* view, u32 record, HModel* body, float* scale)
{
    const u32 flags = (view->m_charFlags & AV_CHAR_FLAG_OWN_PLAYER) ? CREATE_FLAGS_OWN : 0;
    HandleRec* composite =
        CompositeCreatePlayer(flags, (u32)view->m_compositeLod, record, &view->m_position, body, scale);
    if (!composite)
        return nullptr;
    for (u32 id = 0; id < COMPOSITE_PARTS; ++id) {
        // A part packs the item id in its low 16 bits and the dye byte above them. 0x00050123 is
        // item 0x123 with dye byte 5, while 0x0123 has nothing above and takes 43. A part of 0 is
        // an empty place.
        const u32 part = CharCliAgentGetCompositePart(view->m_agent, id);
        const u32 color = CharCliAgentGetCompositeColor(view->m_agent, id);
        if (!part)
            continue;
        if (id == PART_MODEL_FILE && *body && LinkPartModel(*body, part))
            continue;
        // Parts come from the server: one without its item id is left out.
        if (!(part & 0xFFFF)) {
            LogMsgA(LOG_ERROR, "(AgentId=%u) composite part %u (%08X) names no item; left out", view->m_agent, id,
                    part);
            continue;
        }
        CompositeSetItem(composite, part & 0xFFFF, color, part < 0x10000 ? PART_DYE_BYTE_DEFAULT : part >> 16);
    }
    return composite;
}

}  // namespace

// --- the body ---

void AvCharBuildBody(CAvChar* view)
{
    // Everything but the kept type is removed first, since the links hang on the model that is
    // about to go.
    AvCharRemoveLinksExcept(view, 1, AV_LINK_KEEP);
    // A detail value of 2 marks a body whose detail was not chosen yet. Once chosen it stays until
    // AvCharUpdateBodyDetail changes it.
    if (view->m_compositeLod == 2)
        view->m_compositeLod = (i32)WantedLod(view);
    if (view->m_animSet) {
        AvCharAnimRelease(view->m_animSet);
        view->m_animSet = nullptr;
    }
    // The own composite is the controlled one: that goes before its handle.
    if (view->m_composite && (view->m_charFlags & AV_CHAR_FLAG_OWN_PLAYER))
        CompositeSetControlledPlayer(nullptr);
    HandleCloseSafe(view->m_composite);
    view->m_composite = nullptr;

    HModel body = nullptr;
    float scale = 1.0f;
    const bool own = (view->m_charFlags & AV_CHAR_FLAG_OWN_PLAYER) != 0;
    // Three sources in order of preference: a composite described by the character client, a
    // player's default look from the class record, and a monster body by class. A player whose
    // class has no record is created with appearance 0.
    if (const u32 record = CharCliAgentGetComposite(view->m_agent)) {
        view->m_composite = CreateDescribedComposite(view, record, &body, &scale);
    } else if (view->m_playerId) {
        const u32* classRecord = AvCharGetClassRecord(view->m_classId);
        const u32 appearance = classRecord ? classRecord[CHAR_CLASS_WORD_APPEARANCE] : 0;
        view->m_composite = CompositeCreatePlayer(own ? CREATE_FLAGS_OWN : 0, (u32)view->m_compositeLod, appearance,
                                                  &view->m_position, &body, &scale);
    } else {
        view->m_composite = CompositeCreateMonster(view->m_agent, view->m_classId, &view->m_position, &body, &scale);
    }
    // Without a model there is nothing to attach or animate, so the view keeps no animation set in
    // that case.
    if (!body)
        return;
    // The scale first: the view measures the model with it.
    if (!view->m_morphComposite) {
        // While a replacement body is shown, the new own body is only prepared. AvCharUnmorph
        // later takes its scale and model from the composite.
        AvViewSetScale(view, CheckedScale(view, scale), 0);
        AvViewAttachModel(view, body);
    }
    // The own set is fetched even while transformed, and it must be there before the team model is
    // attached, because AvCharLinkKey looks the link point up in it.
    view->m_animSet = AvCharAnimGet(body, SpecialData(view));
    HandleClose(body);
    AvCharAttachTeamModel(view);
    if (own && view->m_composite)
        CompositeSetControlledPlayer(view->m_composite);
}

// Carries the equipment over: the slot items are read from the old composite, the body is built
// anew, and the items are put back. Reading them after AvCharBuildBody would be too late, because
// that closes the old composite.
void AvCharRebuildBody(CAvChar* view)
{
    u32 items[AV_CHAR_EQUIP_SLOTS] = {};
    if (view->m_composite) {
        for (u32 slot = 0; slot < AV_CHAR_EQUIP_SLOTS; ++slot)
            items[slot] = CompositeGetSlotItem(view->m_composite, slot);
    }
    AvCharBuildBody(view);
    for (u32 slot = 0; slot < AV_CHAR_EQUIP_SLOTS; ++slot) {
        if (!items[slot])
            continue;
        SetCompositeSlot(view->m_composite, slot, items[slot]);
        // The replacement body only ever receives the two hands, slots 0 and 1; armour belongs to
        // the own body.
        if (slot < 2)
            SetCompositeSlot(view->m_morphComposite, slot, items[slot]);
    }
    AvCharApplyTeamAppearance(view);
    AvCharChooseAnimation(view, ANIM_REBUILT);
}

// Meant to be called repeatedly: it does nothing until the wanted detail differs from the current
// one. Monsters and views without a composite are passed over.
void AvCharUpdateBodyDetail(CAvChar* view)
{
    if (!view->m_playerId || !view->m_composite)
        return;
    const u32 now = TimeGetMs();
    // At most one character is rebuilt per clock value. If several want a change in the same
    // millisecond, the first gets it and the others wait for a later call.
    if (now == BodyPart().lastLodChangeMs)
        return;
    const i32 wanted = (i32)WantedLod(view);
    if (wanted == view->m_compositeLod)
        return;
    BodyPart().lastLodChangeMs = now;
    // Stored before the rebuild, because AvCharBuildBody creates the composite with this value.
    view->m_compositeLod = wanted;
    AvCharRebuildBody(view);
}

// Shows the body of another class over the own one, whose composite and animation set are kept for
// AvCharUnmorph.
void AvCharMorph(CAvChar* view, u32 classId)
{
    view->m_morphClassId = classId;
    // A character that is already transformed loses its earlier replacement here, so one
    // replacement can follow another directly.
    DropMorph(view);
    view->m_charFlags &= ~AV_CHAR_FLAG_HURT_FLASH;
    if (view->m_model)
        ModelEffectRemove(view->m_model, BODY_EFFECT_HURT_FLASH);
    HModel model = nullptr;
    float scale = 1.0f;
    view->m_morphComposite = CompositeCreateMonster(view->m_agent, classId, &view->m_position, &model, &scale);
    if (!model) {
        // A class the client does not know: the own body stays.
        LogMsgA(LOG_ERROR, "(AgentId=%u) no body for class %08X; not transformed", view->m_agent, classId);
        HandleCloseSafe(view->m_morphComposite);
        view->m_morphComposite = nullptr;
        view->m_morphClassId = 0;
        return;
    }
    AvViewSetScale(view, CheckedScale(view, scale), 0);
    AvViewAttachModel(view, model);
    view->m_animSetMorph = AvCharAnimGet(model, SpecialData(view));
    HandleClose(model);
    // The new composite starts without the hands' items, so both are set from the view's record.
    SetCompositeSlot(view->m_morphComposite, 0, view->m_weaponItem);
    SetCompositeSlot(view->m_morphComposite, 1, view->m_offhandItem);
    u32 sequenceId = 0, sequenceIndex = 0;
    // The transform animation is played only if the new set has it for the current stance;
    // otherwise the body goes to idle.
    if (AvCharAnimLookupSlot(view->m_animSetMorph, view->m_stance, ANIM_TRANSFORM, &sequenceId, &sequenceIndex))
        AvCharChooseAnimation(view, ANIM_TRANSFORM);
    else
        AvCharChooseAnimation(view, AvCharIdleAnimation(view));
    // Codes come last, when the new model and set can take links. The order of the two calls
    // matters: AvCharShowWeaponCodes removes all weapon-effect links and may restore the real
    // weapon, which would undo what AvCharShowOffhandCode had just shown.
    AvCharShowWeaponCodes(view);
    AvCharShowOffhandCode(view);
}

void AvCharUnmorph(CAvChar* view)
{
    DropMorph(view);
    view->m_morphClassId = 0;
    // A body that could not be made leaves nothing to return to.
    if (!view->m_composite) {
        LogMsgA(LOG_ERROR, "(AgentId=%u) has no body to return to", view->m_agent);
        return;
    }
    // The composite kept its model all along, so nothing is rebuilt; the handle taken here is
    // closed again once the view has the model.
    HModel model = CompositeGetModel(view->m_composite);
    AvViewSetScale(view, CheckedScale(view, ModelGetScale(model)), 0);
    AvViewAttachModel(view, model);
    HandleClose(model);
    AvCharAttachTeamModel(view);
    AvCharChooseAnimation(view, AvCharIdleAnimation(view));
    AvCharShowWeaponCodes(view);
    AvCharShowOffhandCode(view);
}

// Makes a separate body at the origin and hands both model and composite to the caller. The scale
// is not asked for, and *model stays null when no body could be made.
void AvCharGetPreviewModel(CAvChar* view, HModel* model, HandleRec** composite)
{
    const Vec3 origin = {0, 0, 0};
    *model = nullptr;
    if (view->m_morphComposite) {
        *composite = CompositeCreateMonster(view->m_agent, view->m_morphClassId, &origin, model, nullptr);
    } else if (view->m_playerId) {
        const u32* classRecord = AvCharGetClassRecord(view->m_classId);
        const u32 appearance = classRecord ? classRecord[CHAR_CLASS_WORD_APPEARANCE] : 0;
        *composite = CompositeCreatePlayer(0, COMPOSITE_RESOLUTION_FULL, appearance, &origin, model, nullptr);
        if (*composite && view->m_composite) {
            // Slots are copied as the composite has them now, so a hand emptied in favour of an
            // effect model is empty in the preview too.
            for (u32 slot = 0; slot < AV_CHAR_EQUIP_SLOTS; ++slot)
                CompositeSetSlotItem(*composite, slot, CompositeGetSlotItem(view->m_composite, slot), 0);
        }
    } else {
        *composite = CompositeCreateMonster(view->m_agent, view->m_classId, &origin, model, nullptr);
    }
    if (*model)
        ModelPlaySequence(*model, SEQ_PREVIEW, 0);
}

void AvCharAttachParts(CAvChar* view)
{
    if (view->m_composite && view->m_agent)
        CompositeAttachAgentParts(view->m_composite, view->m_agent);
}

// --- weapons ---

void AvCharStanceOfKind(u32 kind, u32 itemId, u8* stance, u8* impactClass)
{
    // Kinds not listed keep 0 for both values. Kinds 28 and 42 have a stance but leave the impact
    // class at 0.
    u32 s = 0, c = 0;
    switch (kind) {
    case AV_ITEM_KIND_SWORD: s = 2; c = 2; break;
    case AV_ITEM_KIND_BOW: s = 4; c = 1; break;
    // A bundle's stance depends on its variant: 3 if it has one, 6 otherwise.
    case AV_ITEM_KIND_BUNDLE: s = ItemCliGetBundleVariant(itemId) ? 3 : 6; break;
    case 15: s = 3; c = 3; break;
    case AV_ITEM_KIND_WAND: s = 7; c = AvSoundCategoryOfItemType(ItemCliGetWeaponVariant(itemId)); break;
    case AV_ITEM_KIND_STAFF: s = 8; c = AvSoundCategoryOfItemType(ItemCliGetWeaponVariant(itemId)); break;
    case AV_ITEM_KIND_AXE: s = 2; c = 7; break;
    case 28:
    case 42: s = 5; break;
    case AV_ITEM_KIND_DAGGERS: s = 9; c = 4; break;
    case AV_ITEM_KIND_SCYTHE: s = 10; c = 5; break;
    case AV_ITEM_KIND_SPEAR: s = 11; c = 6; break;
    default: break;
    }
    *stance = (u8)s;
    *impactClass = (u8)c;
}

// Records both hands and derives stance and impact class from the main hand. It touches neither
// composites nor links; callers set the slots themselves.
void AvCharSetWeapons(CAvChar* view, u32 mainItem, u32 offhandItem)
{
    const u32 mainKind = KindOfItem(mainItem);
    const u32 offKind = KindOfItem(offhandItem);
    view->m_weaponKind = (u8)mainKind;
    view->m_offhandKind = (u8)offKind;
    view->m_weaponItem = (u16)mainItem;
    view->m_offhandItem = (u16)offhandItem;
    const u8 before = view->m_stance;
    AvCharStanceOfKind(mainKind, mainItem, &view->m_stance, &view->m_impactSoundClass);
    // A shield forces stance 1 unless a wand or spear is in the main hand. Sword with shield goes
    // from stance 2 to 1 and keeps impact class 2.
    if (offKind == AV_ITEM_KIND_SHIELD && mainKind != AV_ITEM_KIND_WAND && mainKind != AV_ITEM_KIND_SPEAR)
        view->m_stance = 1;
    if (view->m_stance != before)
        ReplayBaseAnimation(view);
}

// Sets a slot on the own body, and on the replacement as well when it is a hand.
void AvCharSetSlot(CAvChar* view, u32 slot, u32 itemId)
{
    SetCompositeSlot(view->m_composite, slot, itemId);
    if (slot < 2)
        SetCompositeSlot(view->m_morphComposite, slot, itemId);
}

void AvCharEquip(CAvChar* view, u32 slot, u32 itemId)
{
    if (slot >= AV_CHAR_EQUIP_SLOTS) {
        LogMsgA(LOG_ERROR, "(AgentId=%u) equipment slot %u is past the last; ignored", view->m_agent, slot);
        return;
    }
    if (!itemId || !ItemCliValidate(itemId)) {
        const wchar* name = CharCliAgentGetName(view->m_agent);
        LogMsgA(LOG_ERROR, "%S(AgentId=%d) equipped unreported item #%d", name ? name : u"", (int)view->m_agent,
                (int)itemId);
        return;
    }
    // The hands are recorded before any code is looked at, because the effect models are chosen by
    // the kind of the weapon now held.
    if (slot == 0)
        AvCharSetWeapons(view, itemId, view->m_offhandItem);
    else if (slot == 1)
        AvCharSetWeapons(view, view->m_weaponItem, itemId);
    if (slot < 2) {
        // With codes active, AvCharShowWeaponCodes decides whether the hand shows the real item or
        // a model, so the slot must not be written directly here.
        if (HasWeaponCodes(view)) {
            AvCharShowWeaponCodes(view);
            return;
        }
        // The off-hand code replaces the main-hand item, so only a change of slot 0 has to go
        // through it.
        if (slot == 0 && (Status(view) & CHAR_STATUS_OFFHAND_CODE)) {
            AvCharShowOffhandCode(view);
            return;
        }
    }
    AvCharSetSlot(view, slot, itemId);
}

void AvCharUnequip(CAvChar* view, u32 slot)
{
    if (slot >= AV_CHAR_EQUIP_SLOTS) {
        LogMsgA(LOG_ERROR, "(AgentId=%u) equipment slot %u is past the last; ignored", view->m_agent, slot);
        return;
    }
    // The records are updated only if something was held, and a stance change replays the base
    // animation from inside AvCharSetWeapons.
    if (slot == 1 && view->m_offhandItem)
        AvCharSetWeapons(view, view->m_weaponItem, 0);
    else if (slot == 0 && view->m_weaponItem)
        AvCharSetWeapons(view, 0, view->m_offhandItem);
    // The codes stand in for the hands only: armour taken off always goes.
    if (slot < 2 && HasWeaponCodes(view)) {
        AvCharShowWeaponCodes(view);
        // AvCharShowWeaponCodes can return early when both hands are empty, leaving the slot
        // untouched, so the emptied hand is cleared explicitly.
        if (slot == 0 && !view->m_weaponItem)
            AvCharSetSlot(view, 0, 0);
        if (slot == 1 && !view->m_offhandItem)
            AvCharSetSlot(view, 1, 0);
        return;
    }
    if (slot == 0 && (Status(view) & CHAR_STATUS_OFFHAND_CODE)) {
        AvCharShowOffhandCode(view);
        // Here too the call above returns without writing the slot when no weapon is left.
        if (!view->m_weaponItem)
            AvCharSetSlot(view, 0, 0);
        return;
    }
    AvCharSetSlot(view, slot, 0);
}

// Rebuilds the look of both hands from status and held items. Old effect models go first, then
// each hand gets either its real item or an effect model with an empty slot, never both.
void AvCharShowWeaponCodes(CAvChar* view)
{
    RemoveWeaponEffectLinks(view);
    const u32 main = MainCode(view), second = SecondCode(view);
    // Empty hands show nothing for a code, except code 5, which gives a weapon model without any
    // item.
    if (!view->m_weaponItem && !view->m_offhandItem && main != 5)
        return;
    // Bundles are shown as they are whatever the codes say. The same path undoes ended codes: real
    // items return to the slots, and AvCharSetWeapons derives the stance from them again.
    if (view->m_weaponKind == AV_ITEM_KIND_BUNDLE || !HasWeaponCodes(view)) {
        SetHandSlot(view, 0, view->m_weaponItem);
        SetHandSlot(view, 1, view->m_offhandItem);
        AvCharSetWeapons(view, view->m_weaponItem, view->m_offhandItem);
        return;
    }
    // Minus one means that no code asks for a stance and the current one stays.
    i32 stance = -1;
    u32 mainFile = 0;
    CodeModel off = {0, 0};
    switch (main) {
    case 1: stance = 11; mainFile = 369360; break;
    // Code 2 fills both hands: model 369359 in the main hand, 369356 at the second off-hand point,
    // stance 1.
    case 2: stance = 1; mainFile = 369359; off = {AV_LINK_OFFHAND_SECOND, 369356}; break;
    case 3:
        // Only swords and axes show this code.
        if (view->m_weaponKind == AV_ITEM_KIND_SWORD || view->m_weaponKind == AV_ITEM_KIND_AXE) {
            stance = 1;
            mainFile = 14392;
        }
        break;
    case 4: stance = 9; mainFile = 14392; off = {AV_LINK_OFFHAND_EFFECT, 158394}; break;
    case 5: stance = 2; mainFile = 14392; break;
    default: break;
    }
    // The second code is applied after the main one and overrides its off-hand model. Main code 2
    // with second code 1 keeps stance 1 and 369359 but shows 175885 in the off hand.
    if (second == 1) {
        off = {AV_LINK_OFFHAND_EFFECT, 175885};
    } else if (second == 2 && view->m_weaponKind == AV_ITEM_KIND_SWORD) {
        stance = 9;
        off = {AV_LINK_OFFHAND_EFFECT, 230701};
    }
    // The slot is emptied before the model is hung, otherwise weapon and effect would overlap in
    // one hand.
    if (mainFile) {
        SetHandSlot(view, 0, 0);
        AvCharAttachLink(view, AV_LINK_MAINHAND_EFFECT, 0, mainFile, 1.0f, LINK_ATTACH_FLAGS);
    } else {
        SetHandSlot(view, 0, view->m_weaponItem);
    }
    if (off.file) {
        SetHandSlot(view, 1, 0);
        AvCharAttachLink(view, off.type, 0, off.file, 1.0f, LINK_ATTACH_FLAGS);
    } else {
        SetHandSlot(view, 1, view->m_offhandItem);
    }
    if (stance >= 0) {
        // Written directly rather than through AvCharSetWeapons, so the impact class still follows
        // the real weapon.
        view->m_stance = (u8)stance;
        ReplayBaseAnimation(view);
    }
}

void AvCharShowOffhandCode(CAvChar* view)
{
    // The weapon codes take precedence. Leaving before the links are removed keeps the models
    // AvCharShowWeaponCodes has hung.
    if (HasWeaponCodes(view))
        return;
    RemoveWeaponEffectLinks(view);
    if (!view->m_weaponItem)
        return;
    const CodeModel model = OffhandCodeModel(view->m_weaponKind);
    // The weapon is replaced only if the status asks for it and its kind has a model; otherwise
    // the real item is put back below.
    if ((Status(view) & CHAR_STATUS_OFFHAND_CODE) && view->m_weaponKind != AV_ITEM_KIND_BUNDLE && model.file) {
        SetHandSlot(view, 0, 0);
        AvCharAttachLink(view, model.type, 0, model.file, 1.0f, LINK_ATTACH_FLAGS);
        return;
    }
    SetHandSlot(view, 0, view->m_weaponItem);
}

// --- linked models ---

u32 AvCharLinkKey(CAvChar* view, u32 type, HModel model, u32 index)
{
    u32 key;
    switch (type) {
    case AV_LINK_ARROW:
    case AV_LINK_MAINHAND_EFFECT: key = AV_LINK_KEY_MAINHAND; break;
    case AV_LINK_TEAM: key = AV_LINK_KEY_TEAM; break;
    case AV_LINK_NPC_MARKER: key = AV_LINK_KEY_OVERHEAD; break;
    case AV_LINK_HAND_PAIR:
    case AV_LINK_EMOTE_PROPS:
    case AV_LINK_WEAPON_PAIR: key = index ? AV_LINK_KEY_MAINHAND : AV_LINK_KEY_OFFHAND; break;
    case AV_LINK_OFFHAND_EFFECT: key = AV_LINK_KEY_OFFHAND; break;
    case AV_LINK_OFFHAND_SECOND: key = AV_LINK_KEY_OFFHAND_SECOND; break;
    // Types without a fixed place use the point named by the model itself.
    default: key = model ? ModelGetLinkKey(model) : 0; break;
    }
    // The set of the body on show decides: the replacement's if there is one, else the own. A
    // point its skeleton lacks, or a missing set, falls back to overhead.
    CharAnimData* data = view->m_animSetMorph ? view->m_animSetMorph : view->m_animSet;
    if (!data || !AvCharAnimHasSkeletonId(data, key))
        return AV_LINK_KEY_OVERHEAD;
    return key;
}

// Creates a record with its models and hangs them on the body on show. It returns null for a body
// shown dead, without a model or file, or when preloading fails and the flags do not allow any
// time.
LinkObject* AvCharAttachLink(CAvChar* view, u32 type, u32 key, u32 fileId, float scale, u32 flags)
{
    if ((view->m_charFlags & AV_CHAR_FLAG_SHOWN_DEAD) || !view->m_model || !fileId)
        return nullptr;
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, name);
    if (!(flags & AV_LINK_FLAG_ANY_TIME) && !ModelPreload(name))
        return nullptr;
    // Only type and key are compared, not the file, and a fading record never counts as a match.
    if (flags & AV_LINK_FLAG_REUSE) {
        for (LinkObject* object = view->m_linkObjects.Head(); object; object = view->m_linkObjects.Next(object)) {
            if (object->type == type && object->key == key && !object->fading)
                return object;
        }
    }
    // A body scale other than 1 replaces the requested scale instead of multiplying it: body 1.5
    // and request 2 give 1.5, body 1 and request 2 give 2.
    const float bodyScale = ModelGetScale(view->m_model);
    const float attachScale = bodyScale != 1.0f ? bodyScale : scale;
    LinkObject* object = LinkAlloc();
    object->type = type;
    object->key = key;
    // The record holds its own handle to the body, so ReleaseLink can still unlink after the view
    // has switched models.
    object->parent = HandleDuplicate(view->m_model);
    view->m_linkObjects.Link(object);
    for (u32 i = 0; i < ModelCount(type); ++i) {
        ModelCreateParams params = {};
        params.fileName = name;
        params.flags = LINK_MODEL_CREATE_FLAGS;
        HModel model = ModelCreate(&params);
        // A model that fails leaves its slot null; the record is still listed and returned, and
        // the other model of a pair can still appear.
        if (!model)
            continue;
        if (attachScale != 1.0f)
            ModelSetScale(model, attachScale);
        ModelSetLayer(model, LINK_MODEL_LAYER);
        object->linkKeys[i] = AvCharLinkKey(view, type, model, i);
        ModelLink(view->m_model, object->linkKeys[i], model, LINK_FLAGS);
        object->models[i] = model;
    }
    return object;
}

void AvCharRemoveLink(CAvChar* view, u32 type, u32 key)
{
    LinkObject* next;
    for (LinkObject* object = view->m_linkObjects.Head(); object; object = next) {
        // The next record is read before the removal, because RemoveOrFade may free the current
        // one.
        next = view->m_linkObjects.Next(object);
        if (object->type == type && object->key == key && !object->fading)
            RemoveOrFade(view, object, false);
    }
}

// With atOnce set, fading records go too; without it, the rest get time to fade. Records of
// keepType stay in either case.
void AvCharRemoveLinksExcept(CAvChar* view, int atOnce, u32 keepType)
{
    LinkObject* next;
    for (LinkObject* object = view->m_linkObjects.Head(); object; object = next) {
        next = view->m_linkObjects.Next(object);
        if (object->type == keepType)
            continue;
        // A record already fading waits for its trigger unless it must go now.
        if (object->fading && !atOnce)
            continue;
        RemoveOrFade(view, object, atOnce != 0);
    }
}

// Ends a fade that RemoveOrFade started. Live records of the same type and key are spared, and if
// the record was already released nothing happens.
void AvCharOnLinkFade(CAvChar* view, u32 type, u32 key)
{
    LinkObject* next;
    for (LinkObject* object = view->m_linkObjects.Head(); object; object = next) {
        next = view->m_linkObjects.Next(object);
        if (object->type == type && object->key == key && object->fading)
            ReleaseLink(object);
    }
}

// Fading records are counted too, as they stay in the list until released.
u32 AvCharLinkCount(const CAvChar* view)
{
    u32 count = 0;
    for (const LinkObject* object = view->m_linkObjects.Head(); object; object = view->m_linkObjects.Next(object))
        ++count;
    return count;
}

// Players only, and only for the two team map types. Reuse makes repeated calls harmless, so each
// body change can simply call it.
void AvCharAttachTeamModel(CAvChar* view)
{
    if (!view->m_playerId)
        return;
    const u32 type = AvMapGetClientType();
    if (type == AV_MAP_TYPE_TEAM_A || type == AV_MAP_TYPE_TEAM_B)
        AvCharAttachLink(view, AV_LINK_TEAM, 0, AV_TEAM_MODEL_FILE, 1.0f, LINK_ATTACH_FLAGS);
}

void AvCharShowNpcMarker(CAvChar* view, u32 markerId)
{
    // Marker ids come from the server.
    const ConstNpcBang* marker = markerId < CONST_NPC_BANGS ? ConstNpcBangGet(markerId) : nullptr;
    if (!marker) {
        LogMsgA(LOG_ERROR, "(AgentId=%u) NPC marker %u is not in the table; ignored", view->m_agent, markerId);
        return;
    }
    const u32 classFlags = AvCharGetClassFlags(view);
    // Flag A is tested first and wins if a class has both; a class with neither takes the third
    // model.
    const u32 file = (classFlags & CLASS_FLAG_MARKER_A)   ? marker->fileId[0]
                     : (classFlags & CLASS_FLAG_MARKER_B) ? marker->fileId[1]
                                                          : marker->fileId[2];
    LinkObject* next;
    for (LinkObject* object = view->m_linkObjects.Head(); object; object = next) {
        next = view->m_linkObjects.Next(object);
        // The marker id serves as the link key. Other markers fade out, while the same marker
        // stays and is found again by the attach below.
        if (object->type == AV_LINK_NPC_MARKER && object->key != markerId && !object->fading)
            RemoveOrFade(view, object, false);
    }
    AvCharAttachLink(view, AV_LINK_NPC_MARKER, markerId, file, 1.0f, LINK_ATTACH_FLAGS);
    // The flag is set before the filters run, so that they see the new state; AvCharHideNpcMarker
    // keeps the same order when clearing it.
    view->m_charFlags |= AV_CHAR_FLAG_NPC_MARKER;
    ManagerApplyFilters(view);
}

void AvCharHideNpcMarker(CAvChar* view)
{
    LinkObject* next;
    for (LinkObject* object = view->m_linkObjects.Head(); object; object = next) {
        next = view->m_linkObjects.Next(object);
        // Takes down the marker whatever its id, which AvCharRemoveLink could not do without
        // knowing the key.
        if (object->type == AV_LINK_NPC_MARKER && !object->fading)
            RemoveOrFade(view, object, false);
    }
    view->m_charFlags &= ~AV_CHAR_FLAG_NPC_MARKER;
    ManagerApplyFilters(view);
}

void AvCharBodyShutdown()
{
    // Goes straight to the pool and not through ReleaseLink, so handles held by records have to be
    // given back earlier by the removal functions.
    BodyPart().linkPool.FreeAll(LINK_POOL_TAG);
}
