// The item views: an item lying in the world. It may fall out of a carrier
// with a drop animation, lands with a marker and a sound, shows to whom it is
// reserved, and vanishes into the hands of the character that picks it up.
#include <algorithm>

#include "AvChar.h"
#include "AvGadget.h"
#include "AvManager.h"
#include "AvSeq.h"
#include "AvSound.h"
#include "AvState.h"
#include "AvUtil.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Text/Text.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Const/Const.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Item/ItemCli.h"

using IAgentView::CTrigger;

namespace {

constexpr u32 PLAY_IDLE = 3;
constexpr u32 ITEM_DATA_FLAG_FOREIGN = 0x8;     // never the follower's to take
constexpr u32 LABEL_FOREIGN_COLOR = 0xFF808080;
constexpr u32 DESCRIPTION_MINE = 255;
constexpr u32 DESCRIPTION_OTHERS = 254;
constexpr u32 INFO_TEXT_FLAGS = 255;
constexpr TextId TEXT_RESERVED_FOR = 2502;
// The pick test widens the item's radius by this factor and takes at least PICK_HEIGHT_MIN as its
// height: radius 20 and height 10 are tested as 30 and 25.
constexpr float PICK_RADIUS_SCALE = 1.5f;
constexpr float PICK_HEIGHT_MIN = 25.0f;
// Only these item types stay in sight during a cinematic.
constexpr u32 CINEMATIC_ITEM_TYPES[] = {6, 21};

constexpr u32 SOUND_DROP_DEFAULT = 91607;
constexpr u32 SOUND_PICK_UP_DEFAULT = 91614;
struct SoundRow {
    u32 type;
    u32 drop;
    u32 pickUp;
};
// Types without a row keep the two default sounds. Type 24, for example, gives 91612 for the drop
// and 91613 for the pick-up.
constexpr SoundRow s_sounds[] = {
    {0, 91602, 91603},  {19, 91602, 91603}, {2, 91612, 91613},  {15, 91612, 91613}, {16, 91612, 91613},
    {24, 91612, 91613}, {4, 91617, 91618},  {13, 91617, 91618}, {27, 91617, 91618}, {32, 91617, 91618},
    {5, 91626, 91627},  {26, 91626, 91627}, {7, 91604, 91605},  {10, 91619, 91620}, {20, 91606, 91611},
};

// Pairs an item's agent with the agent about to take it. Both are ids, not pointers, so an entry
// can be looked up after its view is gone.
struct Held {
    u32 item;
    u32 holder;
};
struct ItemState {
    // Agents announced as coming out of a carrier before their view exists. The view's constructor
    // consumes the entry and then leaves the item hidden until AvItemAppear.
    TGrowArray<u32> pending{};
    TGrowArray<Held> held{};
};

ItemState& ItemPart() {
    return AvStateGet<ItemState>(AV_PART_ITEM);
}

CAvItem* FindItem(u32 agentId) {
    return static_cast<CAvItem*>(ManagerFindItem(agentId));
}

// Fills the gap with the last element, so the order is not kept. One match goes per call; a
// duplicate stays for the next one.
template <typename T, typename Pred>
bool RemoveFirst(TGrowArray<T>* array, Pred pred) {
    for (u32 i = 0; i < array->Count(); ++i) {
        if (!pred((*array)[i]))
            continue;
        (*array)[i] = (*array)[array->Count() - 1];
        array->SetCount(array->Count() - 1);
        return true;
    }
    return false;
}

// An unknown item gets 0xFFFFFFFF, which matches neither a sound row nor a cinematic type: it
// sounds like the default and is hidden in cinematics.
u32 ItemType(u32 itemId) {
    const ItemData* data = ItemCliGetData(itemId);
    return data ? data->type : 0xFFFFFFFF;
}

// The sound's handle is closed at once because nothing here steers the sound after it has started.
void PlaySound(const CAvItem* view, bool pickUp) {
    u32 drop = 0;
    u32 take = 0;
    AvItemGetSounds(ItemType(view->m_itemId), &drop, &take);
    wchar file[FILE_ID_PATH_CHARS];
    FileIdToPath(pickUp ? take : drop, file);
    HandleCloseSafe(AvSoundPlayFile(file, &view->m_position, false));
}

// The caller owns the returned handle and must expect null, which also comes back when the file id
// has no name.
HModel CreateModelAt(u32 fileId, const Vec3* position) {
    wchar name[FILE_ID_PATH_CHARS];
    if (!AvGadgetFileName(fileId, name)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "AvItem: no model file %u", fileId);
        return nullptr;
    }
    ModelCreateParams params = {};
    params.fileName = name;
    params.position = position;
    params.flags = AV_VIEW_MODEL_CREATE_FLAGS;
    return ModelCreate(&params);
}

}  // namespace

// Serves both the constructor and AvItemRefresh. On an unknown item or a failed creation it
// returns without attaching anything, so the other methods must cope with a null m_model.
void AvItemBuildModel(CAvItem* view) {
    const ItemData* data = ItemCliGetData(view->m_itemId);
    if (!data) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "AvItem: item %u of agent %u is unknown", view->m_itemId,
                         view->m_agent);
        return;
    }
    HModel model = nullptr;
    if (data->flags & ITEM_DATA_FLAG_COMPOSITE) {
        model = CompositeCreateItemModel(view->m_itemId, &view->m_position);
    } else {
        model = CreateModelAt(data->fileId, &view->m_position);
        // Dye is applied to models loaded from a file; composite models skip this branch. The
        // texture handle fetched for it belongs to this block and is closed here.
        if (model && !ConstItemColorIsDefault(data->dyeColor, data->flags)) {
            ColorShift shift{};
            ConstItemColorUnpack(data->dyeColor, data->flags, data->dyeVariant, &shift);
            HGrTexture texture = nullptr;
            ModelGetTexture(model, 1, &texture, nullptr);
            if (texture) {
                GrTextureAdjustColor(texture, shift.brightness, shift.amount, shift.hue, shift.saturation,
                                     shift.value);
                HandleClose(texture);
            }
        }
    }
    if (!model)
        return;
    AvViewAttachModel(view, model);
    // The local handle ends here, so the lines below go through view->m_model.
    HandleClose(model);
    ModelPlaySequence(view->m_model, AV_ITEM_SEQ_IDLE, PLAY_IDLE);
    // The facing is flattened to the ground plane, so the item does not tilt with it.
    const Vec3 forward = {view->m_facing.x, view->m_facing.y, 0};
    ModelSetPositionForward(view->m_model, &view->m_position, &forward);
}

namespace {

// The common end of all three ways into the world: created without a carrier, appearing without
// animation, or the drop animation running out.
void Land(CAvItem* view) {
    const ItemData* data = ItemCliGetData(view->m_itemId);
    // An existing marker is kept, so landing twice makes no second one. Items with the pick-up
    // flag get none, while an item without data does.
    if (!view->m_markerModel && !(data && (data->flags & ITEM_DATA_FLAG_PICK_UP)))
        view->m_markerModel = CreateModelAt(AV_ITEM_FILE_MARKER, &view->m_position);
    PlaySound(view, false);
    AvItemRefreshOwnership(view);
}

bool IsMine(const CAvItem* view) {
    // An assignee that no longer validates counts as no reservation. With no followed view
    // ManagerGetViewAgent gives 0, so every valid assignee is then someone else.
    return !view->m_assignee || !AgentValidate(view->m_assignee) || view->m_assignee == ManagerGetViewAgent();
}

// Rebuilds the text from empty and leaves it without a terminator, which GetTextInfo adds
// afterwards.
void BuildTargetText(CAvItem* view) {
    view->m_targetText.SetCount(0);
    if (const wchar* info = ItemCliGetInfoText(view->m_itemId, INFO_TEXT_FLAGS, 0)) {
        const u32 length = (u32)std::char_traits<wchar>::length(info);
        view->m_targetText.Append(info, length);
    }
    if (!view->m_assignee)
        return;
    if (!AgentValidate(view->m_assignee)) {
        // A vanished assignee is forgotten for good, so asking for the text can change the view's
        // reservation.
        view->m_assignee = 0;
        return;
    }
    u32 kind = 0;
    void* object = nullptr;
    if (!AgentGetDef(view->m_assignee, &kind, &object) || kind != OV_AGENTDEF_CHAR)
        return;
    const wchar* name = CharCliAgentGetName(view->m_assignee);
    // The line break is needed only between the item's info and the reservation, not when the
    // reservation stands alone.
    if (view->m_targetText.Count())
        TextAppendIdTo(&view->m_targetText, CONST_TEXT_ID_LINE_BREAK);
    TextAppendFormatTo(&view->m_targetText, TEXT_RESERVED_FOR, TEXT_PARAM_CODED1, name ? name : u"",
                       TEXT_PARAM_END);
}

}  // namespace

// Both outputs get the defaults first, so they are set even when no row matches.
void AvItemGetSounds(u32 itemType, u32* dropFile, u32* pickUpFile) {
    *dropFile = SOUND_DROP_DEFAULT;
    *pickUpFile = SOUND_PICK_UP_DEFAULT;
    for (const SoundRow& row : s_sounds)
        if (row.type == itemType) {
            *dropFile = row.drop;
            *pickUpFile = row.pickUp;
        }
}

// The model is built before the pending check, so that AvItemAppear later has something to drop.
// An item that was not pending is shown and lands right here.
CAvItem::CAvItem(u32 agentId, u32 itemId) : CAvAgent(agentId, AV_TYPE_ITEM), m_itemId(itemId) {
    AvItemBuildModel(this);
    if (RemoveFirst(&ItemPart().pending, [agentId](u32 pending) { return pending == agentId; }))
        return;
    m_flags |= AV_ITEM_STATE_SHOWN;
    Land(this);
}

CAvItem::~CAvItem() {
    // The HELD flag and the entry in the held list go together; without this removal the list
    // would keep an entry for a dead view.
    if (m_flags & AV_ITEM_STATE_HELD)
        RemoveFirst(&ItemPart().held, [this](const Held& held) { return held.item == m_agent; });
    // The view can die in mid-drop. The item's model is unlinked from the drop model before that
    // handle is closed.
    if (m_dropModel) {
        if (m_model)
            ModelUnlink(m_dropModel, AV_ITEM_DROP_LINK_KEY, m_model);
        HandleClose(m_dropModel);
    }
    HandleCloseSafe(m_markerModel);
}

void CAvItem::GetSelectStyle(int strong, AvSelectStyle* out) {
    AvViewObjectSelectStyle(strong, out);
}

// Either output may be null. Each one given is cleared first, so an invalid item yields an empty
// label.
void CAvItem::GetTextInfo(AvViewLabel* label, AvViewLabel* targetLabel) {
    const bool valid = ItemCliValidate(m_itemId);
    const bool mine = IsMine(this);
    if (label) {
        *label = {};
        if (valid) {
            label->text = ItemCliGetDescription(m_itemId, mine ? DESCRIPTION_MINE : DESCRIPTION_OTHERS, 0);
            label->always = 1;
            label->color = label->colorNear = mine ? 0 : LABEL_FOREIGN_COLOR;
        }
    }
    if (targetLabel) {
        *targetLabel = {};
        if (valid) {
            BuildTargetText(this);
            m_targetText.Add(0);
            // The terminator counts as one element, so a count of 1 means no text. The pointer
            // leads into m_targetText and holds only until the next rebuild.
            targetLabel->text = m_targetText.Count() > 1 ? m_targetText.Ptr() : nullptr;
        }
    }
}

void CAvItem::Update(float elapsed) {
    // A held item skips the base update while it waits for AvItemOnPickUpAction to destroy it.
    if (!(m_flags & AV_ITEM_STATE_HELD))
        CAvAgent::Update(elapsed);
}

int CAvItem::HitTestRay(const float origin[3], const float direction[3], float* distance) {
    if (!m_alpha)
        return 0;
    // The cylinder runs from the position towards smaller z: at z 100 with height 10 it covers 75
    // to 100.
    const float height = std::max(Height(), PICK_HEIGHT_MIN);
    return (int)AvUtilRayCylinder(m_position.x, m_position.y, Radius() * PICK_RADIUS_SCALE, m_position.z - height,
                                  m_position.z, origin, direction, distance);
}

int CAvItem::CollectModels(int culled, float elapsed, TGrowArray<HGrModel>* models) {
    if (culled)
        return 0;
    if (ManagerTestMode(AV_MODE_CINEMATIC)) {
        const u32 type = ItemType(m_itemId);
        if (std::find(std::begin(CINEMATIC_ITEM_TYPES), std::end(CINEMATIC_ITEM_TYPES), type) ==
            std::end(CINEMATIC_ITEM_TYPES))
            return 0;
    }
    // The fade moves on only past the culling and cinematic tests, so it pauses while the item is
    // out of view.
    AvViewUpdateFade(this);
    if (!(m_flags & AV_ITEM_STATE_SHOWN) || !m_alpha)
        return 0;
    // During the drop the item's model hangs on the drop model, so only the drop model is updated
    // here.
    if (m_dropModel)
        ModelUpdate(m_dropModel, elapsed, models, 0);
    else if (m_model)
        ModelUpdate(m_model, elapsed, models, 0);
    if (m_markerModel)
        ModelUpdate(m_markerModel, elapsed, models, 0);
    m_flags |= AV_STATE_DREW;
    return 1;
}

u32 CAvItem::MatchFilter(u32 mask, float* penalty) {
    *penalty = 0;
    // A held item answers no filter, which takes it out of picking, cycling and enumeration before
    // its view is destroyed.
    if (m_flags & AV_ITEM_STATE_HELD)
        return 0;
    if ((mask & AV_FILTER_NO_FOREIGN_ITEMS) && m_assignee && AgentValidate(m_assignee) &&
        m_assignee != ManagerGetViewAgent())
        return 0;
    return mask & AV_TYPE_ITEM;
}

// Ends the drop begun in AvItemAppear. Without a drop model there is nothing to end, and a second
// landing is avoided.
void CAvItem::OnTrigger(CTrigger* trigger) {
    if (trigger->GetType() != AV_ITEM_TRIGGER_DROP_OVER || !m_dropModel)
        return;
    if (m_model)
        ModelUnlink(m_dropModel, AV_ITEM_DROP_LINK_KEY, m_model);
    HandleClose(m_dropModel);
    // Cleared so that CollectModels turns to the item's own model and the destructor does not
    // close the handle again.
    m_dropModel = nullptr;
    Land(this);
}

// Meant for views whose constructor left them hidden. Each branch shows the item, but landing
// waits for the trigger if a drop animation plays.
void AvItemAppear(CAvItem* view, int animate) {
    view->m_flags |= AV_ITEM_STATE_SHOWN;
    if (!animate || !view->m_model) {
        Land(view);
        return;
    }
    view->m_dropModel = CreateModelAt(AV_ITEM_FILE_DROP, &view->m_position);
    const i32 index = view->m_dropModel ? AvGadgetAnySequence(view->m_dropModel) : -1;
    // Covers both a missing drop model and one without a sequence; the item then lands at once
    // instead of waiting for a trigger.
    if (index < 0) {
        HandleCloseSafe(view->m_dropModel);
        view->m_dropModel = nullptr;
        Land(view);
        return;
    }
    ModelPlaySequenceIndex(view->m_dropModel, (u32)index, 0);
    ModelLink(view->m_dropModel, AV_ITEM_DROP_LINK_KEY, view->m_model, 0);
    // The trigger is timed with the sequence's length, so OnTrigger lands the item when the
    // animation is over.
    AvTriggerCreateForAgent(AV_ITEM_TRIGGER_DROP_OVER, AvSeqGetLength(view->m_dropModel, index), 0, nullptr,
                            view->m_agent);
}

void AvItemRefreshOwnership(CAvAgent* itemView) {
    // The manager hands over every view of the item kind; only an item view
    // has an item whose ownership shows.
    auto* view = dynamic_cast<CAvItem*>(itemView);
    if (!view)
        return;
    const ItemData* data = ItemCliValidate(view->m_itemId) ? ItemCliGetData(view->m_itemId) : nullptr;
    // The result depends on the followed agent, so the manager calls this again for all items
    // whenever that agent changes.
    const bool foreign = (data && (data->flags & ITEM_DATA_FLAG_FOREIGN)) ||
                         (view->m_assignee && view->m_assignee != ManagerGetViewAgent());
    AvViewSetState(view, AV_STATE_OWNERSHIP, foreign ? 1 : 0);
}

void AvItemOnPickUpAction(u32 holder) {
    ItemState& items = ItemPart();
    for (u32 i = 0; i < items.held.Count();) {
        if (items.held[i].holder != holder) {
            ++i;
            continue;
        }
        const u32 agent = items.held[i].item;
        // The last entry moves into the gap and i stays put, so it is tested next: removing the
        // first of a, b, c leaves c, b.
        items.held[i] = items.held[items.held.Count() - 1];
        items.held.SetCount(items.held.Count() - 1);
        CAvItem* view = FindItem(agent);
        if (!view)
            continue;
        if (holder == ManagerGetViewAgent()) {
            PlaySound(view, true);
            u32 itemId = view->m_itemId;
            FrameBroadcastMessage(AV_UI_ITEM_PICKED_UP, &itemId, nullptr);
        }
        // The entry is already gone, so the flag is cleared to spare the destructor a second
        // search.
        view->m_flags &= ~AV_ITEM_STATE_HELD;
        ManagerDestroyView(view);
    }
}

void AvItemAddPending(u32 itemAgent) {
    ItemPart().pending.Add(itemAgent);
}

// The first holder wins: a second call neither changes the holder nor adds a duplicate entry.
void AvItemHold(CAvItem* view, u32 holder) {
    if (view->m_flags & AV_ITEM_STATE_HELD)
        return;
    ItemPart().held.Add({view->m_agent, holder});
    view->m_flags |= AV_ITEM_STATE_HELD;
}

void AvItemShutdown() {
    ItemPart().pending.Clear();
    ItemPart().held.Clear();
}
