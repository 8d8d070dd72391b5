// The gadget views: an interactive object of the map with the model of its
// gadget kind, what its triggers do (the projectiles and callbacks that wait
// for the launch, the items it lets out at its activation's execute event),
// and what it shows to picking and labels.
#include "AvChar.h"
#include "AvCharQueue.h"
#include "AvGadget.h"
#include "AvManager.h"
#include "AvProj.h"
#include "AvSeq.h"
#include "AvState.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Ov/Const/Const.h"
#include "Ov/Gadget/GadgetCli.h"

using IAgentView::ActionChar;
using IAgentView::CTrigger;

namespace {

constexpr u32 MODEL_LAYER = 3;
constexpr u32 PLAY_ACTIVE = 7;
constexpr u32 ALTITUDE_REACH = 5;
constexpr u32 LABEL_COLOR = 0xFFFFFF00;
constexpr u32 LABEL_COLOR_NEAR = 0xC0FFFF00;
// The entry flags a gadget must carry to be picked.
constexpr u32 ENTRY_FLAGS_TARGETABLE = 0x6;

struct Release {
    u32 item;
    u32 gadget;
};
// Items waiting for a gadget's activation. AvGadgetAddRelease adds pairs, ReleaseItems takes out
// those of one gadget when its activation trigger fires, and AvGadgetShutdown empties the list.
struct GadgetState {
    TGrowArray<Release> releaseList{};
};

GadgetState& GadgetPart() {
    return AvStateGet<GadgetState>(AV_PART_GADGET);
}

void RemoveRecord(ActionChar* action) {
    AvActionCharFree(action);
}

// Reads the parameters in the layout AvGadgetQueueProjectile wrote: flight seconds in 1, effect id
// in 2, target x, y and plane in 3 to 5. The record stays the caller's: OnTrigger frees it
// afterwards.
void LaunchProjectile(CAvGadget* view, ActionChar* record) {
    const u32 effectId = record->param[2].u;
    // The id is checked against the table size before the lookup, so an id out of range ends in
    // the log line below like an effect without a usable file.
    const ConstEffect* effect = effectId < CONST_EFFECTS ? ConstEffectGet(effectId) : nullptr;
    wchar file[FILE_ID_PATH_CHARS];
    if (effect && AvGadgetFileName(effect->fileId, file)) {
        float start[3];
        AvViewGetActionPoint(view, AV_GADGET_LAUNCH_POINT, start);
        const MapPoint target = {record->param[3].f, record->param[4].f, record->param[5].u, 0};
        const Vec3 from = {start[0], start[1], start[2]};
        const Vec3 to = {target.x, target.y, MapGetAltitude(&target, ALTITUDE_REACH)};
        AvProjCreate(file, &from, &to, record->param[1].f, 0);
    } else {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "AvGadget: gadget %u: no effect %u", view->m_agent,
                         effectId);
    }
    // Added whether or not a projectile could be made. It comes due after the flight time, and
    // FindOrAddTrigger can hang callbacks queued in the meantime on it.
    AvGadgetAddTrigger(view, AV_GADGET_TRIGGER_CALLBACK, record->param[1].f);
}

// Removes by moving the last entry into the gap, so i must not advance after a removal. With
// entries for gadgets A, B, A and a release of A, the last A moves to slot 0, is tested there and
// removed in turn, and B remains. The order of the list is not kept.
void ReleaseItems(u32 gadget) {
    GadgetState& gadgets = GadgetPart();
    for (u32 i = 0; i < gadgets.releaseList.Count();) {
        if (gadgets.releaseList[i].gadget != gadget) {
            ++i;
            continue;
        }
        // An item whose view is gone is skipped, but its entry is dropped all the same.
        if (auto* item = static_cast<CAvItem*>(ManagerFindItem(gadgets.releaseList[i].item)))
            AvItemAppear(item, 1);
        gadgets.releaseList[i] = gadgets.releaseList[gadgets.releaseList.Count() - 1];
        gadgets.releaseList.SetCount(gadgets.releaseList.Count() - 1);
    }
}

}  // namespace

// A missing entry or model file ends the constructor early and leaves a view without a model. The
// object still exists and can be registered, so code that uses m_model has to test it first.
CAvGadget::CAvGadget(u32 agentId, u32 gadgetIndex)
    : CAvAgent(agentId, AV_TYPE_GADGET), m_gadgetIndex(gadgetIndex) {
    m_flags &= ~(AV_GADGET_STATE_ACTIVE_SEQ | (u32)AV_STATE_KIND_1);
    GadgetEntry entry;
    if (!GadgetCliGetGadget(gadgetIndex, &entry)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "AvGadget: gadget %u has no entry %u", agentId, gadgetIndex);
        return;
    }
    m_entryFlags = entry.flags;
    wchar name[FILE_ID_PATH_CHARS];
    if (!AvGadgetFileName(entry.modelFileId, name)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "AvGadget: gadget %u: no model file %u", agentId,
                         entry.modelFileId);
        return;
    }
    ModelCreateParams params = {};
    params.fileName = name;
    params.position = &m_position;
    params.flags = AV_VIEW_MODEL_CREATE_FLAGS;
    if (HModel model = ModelCreate(&params)) {
        AvViewAttachModel(this, model);
        ModelSetLayer(model, MODEL_LAYER);
        // Closes the constructor's own reference; from here on the model is reached through
        // m_model.
        HandleClose(model);
    }
    // The entry holds a percentage: 150 gives a scale of 1.5, and 100 needs no call.
    if (entry.scalePercent != 100)
        AvViewSetScale(this, (float)entry.scalePercent * 0.01f, 1);
    if (m_model)
        ModelPlaySequence(m_model, AV_GADGET_SEQ_ACTIVE, PLAY_ACTIVE);
}

CAvGadget::~CAvGadget() {
    // The manager flushed the queue; whatever is left only unlinks.
    m_actions.UnlinkAll();
    m_triggers.UnlinkAll();
}

void CAvGadget::GetSelectStyle(int strong, AvSelectStyle* out) {
    AvViewObjectSelectStyle(strong, out);
}

void CAvGadget::GetTextInfo(AvViewLabel* label, AvViewLabel* targetLabel) {
    if (label)
        *label = {GadgetCliAgentGetName(m_agent), 0, LABEL_COLOR, LABEL_COLOR_NEAR, 0};
    if (targetLabel)
        *targetLabel = {};
}

// Settles what is pending in three passes: triggers are fired or cancelled by type, then the
// remaining records are freed, then the remaining triggers are cancelled. The last pass is needed
// because firing can add triggers, as a launch does through LaunchProjectile.
void CAvGadget::FlushQueue() {
    for (CTrigger* t = m_triggers.Head(); t;) {
        // Fetched first, because firing or cancelling t may take it off the list.
        CTrigger* next = m_triggers.Next(t);
        if (AvCharTriggerFiresOnFlush(t->GetType()))
            AvTriggerFire(t);
        else
            AvTriggerCancel(t);
        t = next;
    }
    // Ends only because freeing a record also takes it off the list; the trigger loop below relies
    // on the same of AvTriggerCancel.
    while (ActionChar* action = m_actions.Head())
        RemoveRecord(action);
    while (CTrigger* t = m_triggers.Head())
        AvTriggerCancel(t);
}

int CAvGadget::CollectModels(int culled, float elapsed, TGrowArray<HGrModel>* models) {
    if (culled)
        return 0;
    // The fade is brought up to date before m_alpha is tested, so a view that has just become
    // visible is drawn in this frame.
    AvViewUpdateFade(this);
    if (!m_alpha || !m_model)
        return 0;
    ModelUpdate(m_model, elapsed, models, 0);
    // Tells others that the model was animated; ghosts use a view's link points only when this
    // flag is set.
    m_flags |= AV_STATE_DREW;
    return 1;
}

u32 CAvGadget::MatchFilter(u32 mask, float* penalty) {
    *penalty = 0;
    // Either of the two entry bits is enough: flags 0x2 or 0x4 pass, 0x1 does not. The
    // untargetable state overrides them both.
    if (!(m_entryFlags & ENTRY_FLAGS_TARGETABLE) || (m_flags & AV_GADGET_STATE_UNTARGETABLE))
        return 0;
    return mask & AV_TYPE_GADGET;
}

void CAvGadget::OnTrigger(CTrigger* trigger) {
    switch (trigger->GetType()) {
        // Every record the trigger carries is done: records queued while it
        // was pending share it.
        case AV_GADGET_TRIGGER_CALLBACK:
            while (ActionChar* record = trigger->m_actions.Head()) {
                AvCharCancelCallback(record->param[0].proc);
                RemoveRecord(record);
            }
            break;
        case AV_GADGET_TRIGGER_LAUNCH:
            while (ActionChar* record = trigger->m_actions.Head()) {
                LaunchProjectile(this, record);
                RemoveRecord(record);
            }
            break;
        case AV_GADGET_TRIGGER_ACTIVATION:
            // The trigger's data is the sequence id AvGadgetActivate gave it; with another value
            // no items are let out.
            if (trigger->m_data == AV_GADGET_SEQ_ACTIVATION)
                ReleaseItems(m_agent);
            break;
        default:
            break;
    }
}

// Links the trigger to the view so that FlushQueue can find it. Each call makes a new one, even if
// one of the same type is pending; FindOrAddTrigger is the way to share.
CTrigger* AvGadgetAddTrigger(CAvGadget* view, u32 type, float delay) {
    CTrigger* trigger = AvTriggerCreateForAgent(type, delay, 0, nullptr, view->m_agent);
    view->m_triggers.Link(trigger);
    return trigger;
}

// Id 0 and ids above FILE_ID_MAX are refused, and name is then left unwritten, so callers must
// test the result before they use it. The buffer needs FILE_ID_PATH_CHARS characters.
bool AvGadgetFileName(u32 fileId, wchar* name) {
    if (!fileId || fileId > FILE_ID_MAX)
        return false;
    FileIdToPath(fileId, name);
    return true;
}

// Falls back to index 0 when the pick fails but the model has at least one sequence. The result is
// -1 for a model with none, and callers take a negative index as nothing to play.
i32 AvGadgetAnySequence(HModel model) {
    const i32 index = AvSeqPick(model, 0, 0);
    if (index >= 0)
        return index;
    TGrowArray<u32> ids;
    ModelGetSequenceIds(model, &ids);
    return ids.Count() ? 0 : -1;
}

// --- the release list ---

void AvGadgetAddRelease(u32 itemAgent, u32 gadgetAgent) {
    GadgetPart().releaseList.Add({itemAgent, gadgetAgent});
}

void AvGadgetShutdown() {
    GadgetPart().releaseList.Clear();
}
