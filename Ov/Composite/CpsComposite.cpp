// The composite base object shared by every kind: equipment slots, costume
// parts, the four links, the list of all composites and the pending list
// worked off once a frame; and the service's public operations.
#include "Ov/Composite/Private/CpsComposite.h"

#include <algorithm>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/Model.h"
#include "Ov/Composite/Private/CpsData.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Composite/Private/CpsTexture.h"
#include "Ov/Const/Const.h"
#include "Ov/Mission/MissionMsg.h"

namespace {

// The link points of a composite's model, in link order.
constexpr u32 s_actionPoint[COMPOSITE_LINKS] = {0x0932B878, 0x5F19EA9B, 0x00009A20, 0x002AE38F};
constexpr u32 LINK_MODEL_FLAGS = 2;
// Linked items are scaled to bodies outside this height band.
constexpr float LINK_HEIGHT_LOW = 48, LINK_HEIGHT_HIGH = 96, LINK_HEIGHT_UNIT = 72;
constexpr float LINK_SCALE_MIN = 0.8f, LINK_SCALE_MAX = 1.2f;

// The composites alive and those queued for an update, which register
// themselves, and the controlled player's, which CompositeDestroy lets go.
struct Composites {
    std::vector<CCompositeBase*> all;
    // Holds a composite at most once; its m_queued is true exactly while it is in here.
    std::vector<CCompositeBase*> pending;
    // A duplicated handle, so this reference alone keeps the composite alive until it is closed.
    HandleRec* controlledPlayer = nullptr;
};
Composites s_composites;

// The handle must be non-null and carry COMPOSITE_HANDLE_KEY, the key CompositeMakeHandle creates
// it with.
CCompositeBase* Resolve(HandleRec* handle) {
    ASSERTMSG(handle, "composite");
    auto* composite = static_cast<CCompositeBase*>(HandleGetObject(handle, COMPOSITE_HANDLE_KEY));
    ASSERTMSG(composite, "composite");
    return composite;
}

// The cast yields null for a composite of another kind, which the assertion turns into an error at
// the call.
CICompositePlayer* ResolvePlayer(HandleRec* handle) {
    auto* player = dynamic_cast<CICompositePlayer*>(Resolve(handle));
    ASSERTMSG(player, "composite is a player composite");
    return player;
}

// The composite given, else the controlled player's; null with neither.
CICompositePlayer* PlayerOrControlled(HandleRec* handle) {
    return handle ? ResolvePlayer(handle) : CompositeControlledPlayer();
}

// The part of a costume set that covers each body slot (by slot; 4 = none).
constexpr u32 s_costumeBodyPart[COMPOSITE_SLOTS] = {4, 4, 3, 1, 4, 0, 2, 4, 4};

// Finds the costume file that overrides a slot, or 0 when the item's own file counts. The costume
// slots give their own item's file; the body slots and the head look up the set worn in the
// matching costume slot. For example, slot 5 maps to part 0 of the body set and slot 2 to part 3.
u32 CostumePartOf(CCompositeBase* composite, u32 slot, const ItemData* item) {
    const u32 profession = composite->GetProfession();
    if (!CompositeIsProfession(profession))
        return 0;
    if (slot == COMPOSITE_SLOT_COSTUME_BODY || slot == COMPOSITE_SLOT_COSTUME_HEAD)
        return item ? item->fileId : 0;
    // An entry of 4 marks a slot that no body costume covers.
    if (s_costumeBodyPart[slot] < 4) {
        if (!composite->m_slotItemId[COMPOSITE_SLOT_COSTUME_BODY])
            return 0;
        const u32 set = ConstCostumeFindBody(composite->m_slotItemData[COMPOSITE_SLOT_COSTUME_BODY].fileId, 0);
        // The profession number counts from 1 and the lookup takes an index, hence the minus one.
        return set ? ConstCostumeGetBodyItem(set, s_costumeBodyPart[slot], profession - 1) : 0;
    }
    if (slot == COMPOSITE_SLOT_HEAD) {
        if (!composite->m_slotItemId[COMPOSITE_SLOT_COSTUME_HEAD])
            return 0;
        const u32 set = ConstCostumeFindHat(composite->m_slotItemData[COMPOSITE_SLOT_COSTUME_HEAD].fileId, 0);
        return set ? ConstCostumeGetHatItem(set, profession - 1) : 0;
    }
    return 0;
}

// Copies color and variant but leaves the flags, so the caller decides whether the block counts as
// dyed.
void TakeDye(ItemData* block, const ItemData& from) {
    block->dyeColor = from.dyeColor;
    block->dyeVariant = from.dyeVariant;
}

// Declared ahead because SetSlot and ReapplyDependants call each other. The recursion ends after
// one level, since the dependants are never costume slots themselves.
void SetSlot(CCompositeBase* composite, u32 slot, u32 itemId, u32 dyeWord);

// Slots whose costume part follows the costume slot that changed.
void ReapplyDependants(CCompositeBase* composite, u32 slot) {
    if (slot == COMPOSITE_SLOT_COSTUME_BODY) {
        // These are the four slots with a part below 4 in s_costumeBodyPart. Setting each to the
        // item it already has makes SetSlot work out its part and dye anew.
        for (u32 dependant : {5u, 3u, 6u, 2u})
            SetSlot(composite, dependant, composite->m_slotItemId[dependant], 0);
        if (MissionCliConfigGet(u"CostumeRefreshFix", 1))
            SetSlot(composite, COMPOSITE_SLOT_HEAD, composite->m_slotItemId[COMPOSITE_SLOT_HEAD], 0);
    } else if (slot == COMPOSITE_SLOT_COSTUME_HEAD) {
        SetSlot(composite, COMPOSITE_SLOT_HEAD, composite->m_slotItemId[COMPOSITE_SLOT_HEAD], 0);
    }
}

// Puts an item in a slot, or empties it for itemId 0, and settles which file and dye it shows. A
// dyeWord of 0 means the item's own dye. An unknown item leaves the slot as it was.
void SetSlot(CCompositeBase* composite, u32 slot, u32 itemId, u32 dyeWord) {
    ASSERTMSG(slot < COMPOSITE_SLOTS, "slot < arrsize(m_slotItemId)");
    const ItemData* item = nullptr;
    if (itemId) {
        item = ItemCliGetData(itemId);
        if (!item) {
            LogMsgA(LOG_ERROR, "CompositeSetSlotItem(): item %u is not known; slot %u unchanged", itemId, slot);
            return;
        }
    }
    const u32 part = CostumePartOf(composite, slot, item);
    // False only when there was no part and there is none now. A covered slot therefore always
    // goes through remove and attach, even with the same item, and so picks up the costume's
    // current dye.
    const bool costumeChanged = part != composite->m_costumePart[slot] || part;
    composite->m_costumePart[slot] = part;

    // With no item but a costume part the block starts empty and receives the part's file below,
    // so a bare slot still shows the costume.
    ItemData block = item ? *item : ItemData{};
    ItemData& stored = composite->m_slotItemData[slot];
    if (!item && !part) {
        if (!composite->m_slotItemId[slot] && !stored.fileId && !costumeChanged)
            return;
        // Must come before the stored data is cleared: LinkRemove reads the item type from it to
        // find the links to free.
        composite->RemoveItem(slot);
        stored = {};
        composite->m_slotItemId[slot] = 0;
        if (costumeChanged)
            ReapplyDependants(composite, slot);
        return;
    }
    // Only the file and flags are overridden; m_slotItemId keeps the real item, so the item's look
    // returns when the costume comes off.
    if (part) {
        block.fileId = part;
        block.flags |= COMPOSITE_ITEM_FLAGS_COSTUME;
        if (slot == COMPOSITE_SLOT_COSTUME_BODY || slot == COMPOSITE_SLOT_COSTUME_HEAD) {
            if (dyeWord)
                block.dyeColor = (u16)dyeWord;
        } else if (slot == COMPOSITE_SLOT_HEAD) {
            // Covered slots wear the dye of the costume slot, not that of the item beneath.
            TakeDye(&block, composite->m_slotItemData[COMPOSITE_SLOT_COSTUME_HEAD]);
        } else {
            TakeDye(&block, composite->m_slotItemData[COMPOSITE_SLOT_COSTUME_BODY]);
        }
    } else if (dyeWord) {
        block.flags |= COMPOSITE_ITEM_FLAG_DYED;
        block.dyeColor = (u16)dyeWord;
    }
    const bool lookChanged =
        ((block.flags ^ stored.flags) & COMPOSITE_ITEM_FLAG_DYED) || block.dyeColor != stored.dyeColor;
    const bool sameItem = itemId == composite->m_slotItemId[slot];
    // The same item without a costume needs a refresh at most, and nothing at all when its dye is
    // unchanged too.
    if (sameItem && !costumeChanged) {
        if (!lookChanged)
            return;
        stored = block;
        composite->RefreshItem(slot);
        return;
    }
    // The old item leaves while its data is still stored. Replacing a type 24 item (link 3) with a
    // type 16 item (link 2), a removal after the overwrite would look at link 2 and leave link 3
    // held.
    if (composite->m_slotItemId[slot] || stored.fileId)
        composite->RemoveItem(slot);
    composite->m_slotItemId[slot] = itemId;
    stored = block;
    composite->AttachItem(slot);
    // Runs last because the dependants read this slot's new item id, file and dye.
    if (costumeChanged)
        ReapplyDependants(composite, slot);
}

// Reads the item's data again after it changed. The costume part is reapplied from m_costumePart
// rather than looked up again, and the slot keeps its item id.
void RefreshSlot(CCompositeBase* composite, u32 slot, u32 itemId) {
    const ItemData* item = ItemCliGetData(itemId);
    if (!item) {
        LogMsgA(LOG_ERROR, "CompositeRefreshItem(): item %u is no longer known; slot %u kept", itemId, slot);
        return;
    }
    ItemData& block = composite->m_slotItemData[slot];
    block = *item;
    if (composite->m_costumePart[slot]) {
        block.fileId = composite->m_costumePart[slot];
        block.flags |= COMPOSITE_ITEM_FLAGS_COSTUME;
        if (slot == COMPOSITE_SLOT_HEAD) {
            TakeDye(&block, composite->m_slotItemData[COMPOSITE_SLOT_COSTUME_HEAD]);
        } else if (slot == COMPOSITE_SLOT_COSTUME_BODY) {
            // The covered slots hold copies of the costume's dye, so a changed costume item has to
            // hand its dye on to them.
            for (u32 dependant : {5u, 3u, 6u, 2u}) {
                TakeDye(&composite->m_slotItemData[dependant], block);
                composite->RefreshItem(dependant);
            }
        } else if (slot == COMPOSITE_SLOT_COSTUME_HEAD) {
            TakeDye(&composite->m_slotItemData[COMPOSITE_SLOT_HEAD], block);
            composite->RefreshItem(COMPOSITE_SLOT_HEAD);
        } else {
            TakeDye(&block, composite->m_slotItemData[COMPOSITE_SLOT_COSTUME_BODY]);
        }
    }
    composite->RefreshItem(slot);
}

// Dyes a linked model's armour texture, within its mask when it has one.
void ColorLink(HModel link, const ItemData& block) {
    // A default dye leaves the model's texture untouched.
    if (ConstItemColorIsDefault(block.dyeColor, block.flags))
        return;
    HGrTexture texture = nullptr, mask = nullptr;
    ModelGetTexture(link, COMPOSITE_BLIT_ARMOR, &texture, &mask);
    if (!texture) {
        LogMsgA(LOG_ERROR,
                "Linked item specifies a custom color but uses a model file %xthat does not define an armor texture.",
                block.fileId);
        HandleCloseSafe(mask);
        return;
    }
    ColorShift shift;
    ConstItemColorUnpack(block.dyeColor, block.flags, block.dyeVariant, &shift);
    // Without a mask the whole texture is shifted in place.
    if (!mask) {
        GrTextureAdjustColor(texture, shift.brightness, shift.amount, shift.hue, shift.saturation, shift.value);
        HandleClose(texture);
        return;
    }
    // The dye is applied to a copy, the mask becomes that copy's alpha, and the copy is blended
    // over the original. Only masked areas change color, and the original keeps its own alpha.
    HGrTexture dyed = GrTextureDuplicate(texture);
    GrTextureAdjustColor(dyed, shift.brightness, shift.amount, shift.hue, shift.saturation, shift.value);
    const i32 origin[2] = {0, 0};
    GrTextureCopy(dyed, origin, mask, COMPOSITE_BLT_ALPHA_ONLY);
    GrTextureCopy(texture, origin, dyed, COMPOSITE_BLT_BLEND_KEEP_ALPHA);
    HandleClose(dyed);
    HandleClose(mask);
    HandleClose(texture);
}

}  // namespace

// --- the base object ---

u32 CompositeLinksOfType(u32 itemType) {
    // Gives the links an item type occupies as a bit mask, bit n for link n. Type 32 takes links 0
    // and 1, so its mask is 3; 0 means the type is not linked at all.
    switch (itemType) {
    case 1: case 2: case 6: case 22: case 26: case 27: case 28: case 36: case 42:
        return 1u << 1;
    case 5: case 12: case 15: case 35:
        return 1u << 0;
    case 16:
        return 1u << 2;
    case 24:
        return 1u << 3;
    case 32:
        return 1u << 0 | 1u << 1;
    default:
        return 0;
    }
}

// The links must start as COMPOSITE_SLOT_NONE because 0 is a valid slot.
CCompositeBase::CCompositeBase() {
    std::fill(std::begin(m_linkSlot), std::end(m_linkSlot), (u8)COMPOSITE_SLOT_NONE);
    CompositeListAdd(this);
}

// Takes the object out of both lists, which hold plain pointers, so neither keeps one to a dead
// composite.
CCompositeBase::~CCompositeBase() {
    HandleCloseSafe(m_model);
    for (u32 link = 0; link < COMPOSITE_LINKS; ++link) {
        if (m_linkModels[link])
            HandleClose(m_linkModels[link]);
    }
    Unqueue();
    CompositeListRemove(this);
    // The texture cache lives as long as there is a composite; the last one to go empties it. A
    // derived class's destructor has already run by then.
    if (s_composites.all.empty())
        CompositeCacheClear();
}

// Unqueueing first keeps the entry single and moves a composite already waiting to the end of the
// list.
void CCompositeBase::Queue() {
    Unqueue();
    s_composites.pending.push_back(this);
    m_queued = true;
}

void CCompositeBase::Unqueue() {
    if (!m_queued)
        return;
    // m_queued guarantees that the search finds an entry, so the result is erased without a check.
    s_composites.pending.erase(std::find(s_composites.pending.begin(), s_composites.pending.end(), this));
    m_queued = false;
}

// Answers from the first link of the slot that has a model, and 0 while LinkUpdate has not made
// one.
u32 CCompositeBase::LinkClassFlags(u32 slot) {
    for (u32 link = 0; link < COMPOSITE_LINKS; ++link) {
        if (m_linkSlot[link] == slot && m_linkModels[link])
            return ModelGetFileFlags(m_linkModels[link]);
    }
    return 0;
}

// Only records who holds which link and marks it dirty; LinkUpdate does the model work when the
// pending list is polled. A type 32 item in slot 0 sets both m_linkSlot[0] and m_linkSlot[1] to 0
// and adds 3 to the dirty mask.
void CCompositeBase::LinkAttach(u32 slot, u32 linkSlot) {
    const u32 links = CompositeLinksOfType(m_slotItemData[slot].type);
    for (u32 link = 0; link < COMPOSITE_LINKS; ++link) {
        if (!(links >> link & 1))
            continue;
        // An item leaving frees only the links it holds, never the ones a
        // later item of another slot took over.
        if (linkSlot == COMPOSITE_SLOT_NONE && m_linkSlot[link] != slot)
            continue;
        m_linkDirty |= 1u << link;
        m_linkSlot[link] = (u8)linkSlot;
    }
    Queue();
}

// Goes by the current holder instead of the item type, so a link taken over by another slot is
// left alone.
void CCompositeBase::LinkRefresh(u32 slot) {
    for (u32 link = 0; link < COMPOSITE_LINKS; ++link) {
        if (m_linkSlot[link] == slot)
            m_linkDirty |= 1u << link;
    }
    Queue();
}

// The leaving item's data must still be in m_slotItemData, since its type selects the links.
void CCompositeBase::LinkRemove(u32 slot) {
    LinkAttach(slot, COMPOSITE_SLOT_NONE);
}

// Brings the linked models in line with m_linkSlot. The result 1 tells CompositePollPending that
// the composite is done.
int CCompositeBase::LinkUpdate() {
    // The mask is shifted down as the links advance, so it ends at 0. With 10 (binary 1010), links
    // 0 and 2 are skipped and links 1 and 3 rebuilt. A link given up by a continue is not tried
    // again until something marks it dirty.
    for (u32 link = 0; m_linkDirty; ++link, m_linkDirty >>= 1) {
        ASSERTMSG(link < COMPOSITE_LINKS, "!m_linkInvalid");
        if (!(m_linkDirty & 1))
            continue;
        // The old model goes first in every case, so a link set to COMPOSITE_SLOT_NONE ends up
        // empty.
        if (m_linkModels[link]) {
            ModelUnlink(m_model, s_actionPoint[link], m_linkModels[link]);
            HandleClose(m_linkModels[link]);
            m_linkModels[link] = nullptr;
        }
        const u32 slot = m_linkSlot[link];
        if (slot == COMPOSITE_SLOT_NONE)
            continue;
        const ItemData& block = m_slotItemData[slot];
        if (!block.fileId || block.fileId > FILE_ID_MAX)
            continue;
        wchar path[FILE_ID_PATH_CHARS];
        FileIdToPath(block.fileId, path);
        if (!FileExistsPath(nullptr, path))
            continue;  // linked once a refresh of the slot finds it
        ModelCreateParams params = {};
        params.fileName = path;
        params.flags = LINK_MODEL_FLAGS;
        HModel linkModel = ModelCreate(&params);
        if (!linkModel) {
            LogMsgA(LOG_ERROR, "Composite: model file 0x%x of slot %u could not be made", block.fileId, slot);
            continue;
        }
        // Asked only once the model exists; a refused model is closed here, as nothing else holds
        // it.
        if (!CanLink(linkModel)) {
            HandleClose(linkModel);
            continue;
        }
        // A scale set in the file wins; only a file scale of exactly 1 is fitted to the body.
        float scale = ModelGetFileScale(linkModel);
        if (scale == 1.0f) {
            float a = 0, b = 0, c = 0;
            ModelGetBoundPoint(m_model, 0, &a, &b, &c);
            const float height = (b - c) * ModelGetScale(m_model);
            // A height of 40 gives 0.56 and is raised to 0.8; 100 gives 1.39 and is cut to 1.2.
            // With these constants every height outside the band ends at one of the two limits,
            // and inside it the scale stays 1.
            if (height < LINK_HEIGHT_LOW || height > LINK_HEIGHT_HIGH)
                scale = std::clamp(height / LINK_HEIGHT_UNIT, LINK_SCALE_MIN, LINK_SCALE_MAX);
        }
        ModelSetScale(linkModel, scale);
        ModelLink(m_model, s_actionPoint[link], linkModel, 0);
        // The array now owns the handle; the next rebuild of this link or the destructor closes
        // it.
        m_linkModels[link] = linkModel;
        ColorLink(linkModel, block);
    }
    return 1;
}

u32 CCompositeBase::GetItemClassFlags(u32 slot) {
    return LinkClassFlags(slot);
}

// The base treats an item purely as a model on link points: attaching, refreshing and removing
// only mark links and queue the composite.
void CCompositeBase::AttachItem(u32 slot) {
    LinkAttach(slot, slot);
}

void CCompositeBase::RefreshItem(u32 slot) {
    LinkRefresh(slot);
}

void CCompositeBase::RemoveItem(u32 slot) {
    LinkRemove(slot);
}

// A nonzero result takes the composite off the pending list; 0 leaves it there for the next poll.
int CCompositeBase::Update() {
    return LinkUpdate();
}

int CCompositeBase::CanLink(HModel) {
    return 1;
}

u32 CCompositeBase::GetProfession() {
    return COMPOSITE_PROFESSION_NONE;
}

// --- module state ---

void CompositeListAdd(CCompositeBase* composite) {
    s_composites.all.push_back(composite);
}

void CompositeListRemove(CCompositeBase* composite) {
    // A composite that is not in the list is tolerated.
    const auto found = std::find(s_composites.all.begin(), s_composites.all.end(), composite);
    if (found != s_composites.all.end())
        s_composites.all.erase(found);
}

HandleRec* CompositeMakeHandle(CCompositeBase* composite, const char* typeName) {
    return HandleCreate(composite, typeName, COMPOSITE_HANDLE_KEY, nullptr, nullptr);
}

CICompositePlayer* CompositeControlledPlayer() {
    return s_composites.controlledPlayer ? ResolvePlayer(s_composites.controlledPlayer) : nullptr;
}

// --- equipment ---

void CompositeSetSlotItem(HComposite composite, u32 slot, u32 itemId, u32 dyeWord) {
    SetSlot(Resolve(composite), slot, itemId, dyeWord);
}

u32 CompositeGetSlotItem(HComposite composite, u32 slot) {
    ASSERTMSG(slot < COMPOSITE_SLOTS, "slot < arrsize(m_slotItemId)");
    return Resolve(composite)->m_slotItemId[slot];
}

// Returns a duplicate that the caller has to close, or null. linkChoice matters only for an item
// on both links 0 and 1: 0 picks link 0, any other value link 1. The holder is checked as well,
// because another slot may have taken the link over.
HModel CompositeGetSlotLinkModel(HComposite composite, u32 slot, u32 linkChoice) {
    ASSERTMSG(slot < COMPOSITE_SLOTS, "slot < arrsize(m_slotItemId)");
    CCompositeBase* base = Resolve(composite);
    u32 links = CompositeLinksOfType(base->m_slotItemData[slot].type);
    if (links == (1u << 0 | 1u << 1))
        links = linkChoice == 0 ? 1u << 0 : 1u << 1;
    for (u32 link = 0; link < COMPOSITE_LINKS; ++link) {
        if ((links >> link & 1) && base->m_linkSlot[link] == slot && base->m_linkModels[link])
            return HandleDuplicate(base->m_linkModels[link]);
    }
    return nullptr;
}

u32 CompositeGetSlotClassFlags(HComposite composite, u32 slot) {
    ASSERTMSG(slot < COMPOSITE_SLOTS, "slot < arrsize(m_slotItemId)");
    return Resolve(composite)->GetItemClassFlags(slot);
}

void CompositeRefreshItem(u32 itemId) {
    ASSERTMSG(itemId, "itemId");
    // A refresh may queue composites, never make or end them.
    for (CCompositeBase* composite : s_composites.all) {
        for (u32 slot = 0; slot < COMPOSITE_SLOTS; ++slot) {
            // Compares the real item id, so an item hidden under a costume is refreshed too; one
            // item may match in several slots and composites.
            if (composite->m_slotItemId[slot] == itemId)
                RefreshSlot(composite, slot, itemId);
        }
    }
}

// The caller owns the duplicate and closes it.
HModel CompositeGetModel(HComposite composite) {
    return HandleDuplicate(Resolve(composite)->m_model);
}

HModel CompositeCreateItemModel(u32 itemId, const Vec3* position) {
    ASSERTMSG(itemId, "itemId");
    return CICompositePlayer::CreateItemModel(CompositeControlledPlayer(), itemId, position);
}

// --- player composites ---

u32 CompositeSetItem(HCompositePlayer composite, u32 id, u32 dyeWord, u32 dyeByte) {
    CICompositePlayer* player = PlayerOrControlled(composite);
    if (!player)
        return 0;
    // Any nonzero dyeByte marks the item as dyed; with 0 the flags passed on are 0.
    return player->SetItem(id, dyeWord, dyeByte ? (u32)COMPOSITE_ITEM_FLAG_DYED : 0u, dyeByte);
}

void CompositeClearItems(HCompositePlayer composite) {
    if (CICompositePlayer* player = PlayerOrControlled(composite))
        player->ClearItems();
}

u32 CompositeSetAppearance(HCompositePlayer composite, u32 appearance, float* scale) {
    CICompositePlayer* player = PlayerOrControlled(composite);
    // Unlike CompositeSetItem, which returns 0, this one requires a player composite to be there.
    ASSERTMSG(player, "composite || s_controlledPlayer");
    return player->SetAppearance(appearance, scale);
}

void CompositeSetVisibility(HCompositePlayer composite, u32 baseSet, u32 baseClear, u32 itemSet, u32 itemClear) {
    ResolvePlayer(composite)->SetVisibility(baseSet, baseClear, itemSet, itemClear);
}

// Sets the team color without a cape, so unlike CompositeSetEmblem it insists on a nonzero id.
void CompositeSetTeamColor(HCompositePlayer composite, u32 teamColorId) {
    ASSERTMSG(teamColorId, "teamColorId");
    ResolvePlayer(composite)->SetEmblem(teamColorId, nullptr);
}

void CompositeSetEmblem(HCompositePlayer composite, u32 teamColorId, const GuildCape* tabard) {
    ResolvePlayer(composite)->SetEmblem(teamColorId, tabard);
}

void CompositeClearEmblem(HCompositePlayer composite) {
    ResolvePlayer(composite)->ClearEmblem();
}

u32 CompositeGetSummary(HCompositePlayer composite, CompositeSummary* summary) {
    ASSERTMSG(summary, "summary");
    // GetSummary is handed only a pointer to the appearance member, so the size check stops the
    // build if the structure stops being 17 words long.
    static_assert(sizeof(CompositeSummary) == 17 * sizeof(u32));
    *summary = {};
    const CICompositePlayer* player = PlayerOrControlled(composite);
    if (!player)
        return 0;
    player->GetSummary(&summary->appearance);
    return 1;
}

void CompositeSetControlledPlayer(HCompositePlayer composite) {
    // Called only for its checks: the handle must be that of a player composite before it is
    // stored.
    if (composite)
        ResolvePlayer(composite);
    HandleRec* previous = s_composites.controlledPlayer;
    // The new reference is taken before the old one is closed, so setting the same composite again
    // cannot end it.
    s_composites.controlledPlayer = composite ? HandleDuplicate(composite) : nullptr;
    // The previous composite's owner normally still holds it; when not, this
    // was its last reference and it ends here.
    if (previous)
        HandleClose(previous);
}

void CompositeAttachAgentParts(HComposite composite, u32 agent) {
    ASSERTMSG(agent, "agentId");
    CCompositeBase* base = Resolve(composite);
    u32 ids[8];
    // With no geometry collected the model keeps the ids it has.
    if (const u32 count = CompositeCollectAgentGeometry(agent, ids))
        ModelSetGeometryIds(base->m_model, count, ids, nullptr);
}

// --- composite data ---

void CompositeDataLoad() {
    // The item client reports changed items, and asks for the files of
    // composite items, from now on.
    ItemCliSetCompositeRefresh(CompositeRefreshItem);
    ItemCliSetCompositeManifestQuery(CompositeGetManifestFiles);
    // This is the overload that takes a file id, not a call back into this function.
    CompositeDataLoad(COMPOSITE_DATA_FILE_ID);
}

u32 CompositeGetItemType(u32 id) {
    const CompositeRecord* record = CompositeDataGetRecord(id);
    // COMPOSITE_TYPES is the answer for an unknown id, which callers must tell apart from a real
    // type.
    return record ? CompositeDataRecordType(*record) : (u32)COMPOSITE_TYPES;
}

bool CompositeIsItem(u32 id) {
    const CompositeRecord* record = CompositeDataGetRecord(id);
    return record && CompositeDataRecordType(*record) >= COMPOSITE_TYPE_FIRST_ITEM;
}

bool CompositeItemMatches(u32 id, u32 profession, u32 type) {
    const CompositeRecord* record = CompositeDataGetRecord(id);
    return record && CompositeDataRecordType(*record) == type && CompositeDataRecordProfession(*record) == profession;
}

u32 CompositeGetGeometry(u32 id) {
    return CICompositePlayer::GetCompositeGeometry(id, CompositeControlledPlayer());
}

namespace {
// Adds a record's files, leaving out empty entries and built-in files. With twins set, a texture
// is listed under the next id, so texture 1000 is added as 1001, while a file that is not a
// texture keeps its own id.
void AppendFiles(const CompositeRecord& record, bool twins, TGrowArray<u32>* files) {
    for (u32 file = 0; file < COMPOSITE_FILES; ++file) {
        const u32 fileId = record.file[file];
        if (!fileId || CompositeDataIsBuiltIn(fileId))
            continue;
        files->Add(twins && CompositeDataFileIsTexture(file) ? fileId + 1 : fileId);
    }
}
}  // namespace

void CompositeGetManifestFiles(u32 count, const u32* ids, TGrowArray<u32>* files) {
    ASSERTMSG(!count || ids, "!idCount || ids");
    ASSERTMSG(files, "files");
    for (u32 i = 0; i < count; ++i) {
        const CompositeRecord* record = CompositeDataGetRecord(ids[i]);
        if (!record) {
            LogMsgA(LOG_PERF, "Non-item composite %u requested for manifest", ids[i]);
            continue;
        }
        // Only logged: the record's files are still added below, unlike those of an unknown id.
        if (CompositeDataRecordType(*record) < COMPOSITE_TYPE_FIRST_ITEM)
            LogMsgA(LOG_PERF, "Non-item composite %u requested for manifest", ids[i]);
        if (!(record->word & COMPOSITE_WORD_DEV_BIT))
            AppendFiles(*record, false, files);
    }
}

void CompositeGetMissingFiles(TGrowArray<u32>* files) {
    ASSERTMSG(files, "files");
    u32 count = 0;
    const CompositeRecord* records = CompositeDataGetRecords(&count);
    // Starts at 1 because id 0 means no composite. Files are listed whether or not they are
    // present; nothing is looked up on disk here.
    for (u32 id = 1; id < count; ++id) {
        if (!(records[id].word & COMPOSITE_WORD_DEV_BIT))
            AppendFiles(records[id], true, files);
    }
}

// --- frame and lifetime ---

void CompositePollPending() {
    // Composites queued while this runs wait for the next frame.
    const std::vector<CCompositeBase*> pending = s_composites.pending;
    for (CCompositeBase* composite : pending) {
        // An update earlier in this pass may have taken this composite off the list, in which case
        // its turn is skipped.
        if (!composite->IsQueued())
            continue;
        if (composite->Update())
            composite->Unqueue();
    }
}

void CompositeDestroy() {
    CompositeCacheClear();
    HandleRec* controlled = s_composites.controlledPlayer;
    // Cleared before the close, because closing the last reference runs the composite's
    // destructor, and nothing should then find the old handle here.
    s_composites.controlledPlayer = nullptr;
    if (controlled)
        HandleClose(controlled);
}

// --- UI textures ---

namespace {

constexpr u32 UI_TEXTURE_FLAGS = 112;
constexpr u32 UI_MASK_FLAGS = 2;
constexpr u32 UI_DEFAULT_TEXTURE = 54560;
constexpr u32 UI_DEFAULT_MASK = 54561;
constexpr u32 UI_PLAIN_COLOR = 0xFFFFFFFF;
constexpr u32 UI_DYED_SIDE = 64;

// Returns null for an id of 0 or one beyond FILE_ID_MAX, without trying to load.
HGrTexture LoadTextureFile(u32 fileId, u32 flags) {
    if (!fileId || fileId > FILE_ID_MAX)
        return nullptr;
    wchar path[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, path);
    return GrTextureCreateFromFile(path, flags);
}

}  // namespace

// Finds an icon in steps: the file's UI image with its mask, then the file itself as a picture,
// then the default pair. It is dyed only when there is a mask and the dye is not the default. The
// caller owns the result, which is null if even the default picture fails.
HGrTexture LoadUiTexture(u32 id, u32 itemFlags, u32 dyeWord, u32 dyeByte) {
    u32 fileId = id;
    // With this flag the id names a composite record, not a file, and its geometry file supplies
    // the icon. The controlled player is passed along and may be null.
    if (itemFlags & COMPOSITE_ITEM_FLAG_COMPOSITE) {
        fileId = CICompositePlayer::GetCompositeGeometry(id, CompositeControlledPlayer());
        if (!fileId) {
            LogMsgA(LOG_ERROR, "LoadUiTexture(): Composite %u does not have geometry.", id);
            return GrTextureCreateColor(&UI_PLAIN_COLOR);
        }
    }
    // The icon of a model file is its UI image with its mask; a file that is
    // a picture, as some tests' items name, is its own icon without one.
    HGrTexture texture = nullptr;
    HGrTexture mask = nullptr;
    if (fileId && fileId <= FILE_ID_MAX) {
        wchar path[FILE_ID_PATH_CHARS];
        FileIdToPath(fileId, path);
        LoadUiTextureFiles(path, &texture, UI_TEXTURE_FLAGS, &mask, UI_MASK_FLAGS);
        if (!texture) {
            // A mask without its image is dropped, so the picture loaded next is not dyed through
            // it.
            HandleCloseSafe(mask);
            mask = nullptr;
            texture = LoadTextureFile(fileId, UI_TEXTURE_FLAGS);
        }
    }
    if (!texture) {
        LogMsgA(LOG_ERROR, "LoadUiTexture(): Model (fileId = 0x%x) missing ui texture.", fileId);
        texture = LoadTextureFile(UI_DEFAULT_TEXTURE, UI_TEXTURE_FLAGS);
        mask = LoadTextureFile(UI_DEFAULT_MASK, UI_TEXTURE_FLAGS);
        if (!texture) {
            HandleCloseSafe(mask);
            return nullptr;
        }
    }
    if (!mask)
        return texture;
    HGrTexture result = texture;
    if (!ConstItemColorIsDefault(dyeWord, itemFlags)) {
        ColorShift shift;
        ConstItemColorUnpack(dyeWord, itemFlags, dyeByte, &shift);
        // The plain texture is still needed as the base, so the dye goes on a copy whose alpha is
        // then taken from the mask.
        HGrTexture dyed = GrTextureDuplicate(texture);
        GrTextureAdjustColor(dyed, shift.brightness, shift.amount, shift.hue, shift.saturation, shift.value);
        const i32 origin[2] = {0, 0};
        GrTextureCopy(dyed, origin, mask, COMPOSITE_BLT_ALPHA_ONLY);
        const u32 dims[2] = {UI_DYED_SIDE, UI_DYED_SIDE};
        // The dyed icon is put together in a new 64 by 64 texture: the plain image first, then the
        // dyed copy blended through its alpha. Each source is closed after its last use.
        result = GrTextureCreateEmpty(GR_FORMAT_DXT3, dims, 1, UI_TEXTURE_FLAGS);
        GrTextureCopy(result, origin, texture, COMPOSITE_BLT_REPLACE);
        HandleClose(texture);
        GrTextureCopy(result, origin, dyed, COMPOSITE_BLT_BLEND_KEEP_ALPHA);
        HandleClose(dyed);
    }
    HandleClose(mask);
    return result;
}

HGrTexture CompositeLoadItemUiTexture(u32 itemId) {
    // Item ids come from the servers' data: 0 is no item, not a broken caller.
    const ItemData* data = itemId ? ItemCliGetData(itemId) : nullptr;
    if (!data) {
        LogMsgA(LOG_ERROR, "CompositeLoadItemUiTexture(): item %u is not known", itemId);
        return nullptr;
    }
    return LoadUiTexture(data->fileId, data->flags, data->dyeColor, data->dyeVariant);
}

HGrTexture CompositeLoadUiTexture(u32 fileId, u32 itemFlags) {
    // An id of 0 is allowed for a plain file and ends in the default icon; a composite needs a
    // real id.
    ASSERTMSG(fileId || !(itemFlags & COMPOSITE_ITEM_FLAG_COMPOSITE), "fileId || !(itemFlags & ITEM_FLAG_COMPOSITE)");
    return LoadUiTexture(fileId, itemFlags | COMPOSITE_ITEM_FLAG_DYED, 0, 0);
}

HGrTexture CompositeLoadUiTextureDyed(u32 fileId, u32 itemFlags, u32 dyeWord, u32 dyeByte) {
    ASSERTMSG(fileId || !(itemFlags & COMPOSITE_ITEM_FLAG_COMPOSITE), "fileId || !(itemFlags & ITEM_FLAG_COMPOSITE)");
    return LoadUiTexture(fileId, itemFlags | COMPOSITE_ITEM_FLAG_DYED, dyeWord, dyeByte);
}

HGrTexture CompositeLoadUiTextureById(u32 fileId) {
    // Stricter than CompositeLoadUiTexture: 0 is refused here even though the id is taken as a
    // plain file.
    ASSERTMSG(fileId, "fileId");
    return LoadUiTexture(fileId, COMPOSITE_ITEM_FLAG_DYED, 0, 0);
}

// PvP items and unlocks have no pictures of their own.
HGrTexture CompositeCreatePvpItemIcon(u32, u32) {
    // Callers get null and have to cope without an icon.
    return nullptr;
}

HGrTexture CompositeCreateUnlockIcon(u32) {
    return nullptr;
}
