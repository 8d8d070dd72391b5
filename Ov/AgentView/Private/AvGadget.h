// The gadget views (interactive objects of the map that are agents) and the
// item views (items lying in the world), with the module tables that tie
// items to the carriers they come out of and the agents that take them.
#pragma once

#include "AvTrigger.h"
#include "AvView.h"
#include "Base/Rtl/RtlArray.h"

// Sequences of gadget and item models.
enum : u32 {
    AV_GADGET_SEQ_ACTIVE = 921722417,
    AV_GADGET_SEQ_ACTIVATION = 904310313,
    AV_GADGET_SEQ_LAUNCH = 1858019780,
    AV_ITEM_SEQ_IDLE = 809390854,
};
// Trigger types of the gadget and item views.
enum : u32 {
    AV_GADGET_TRIGGER_ACTIVATION = 0,  // value: the activation sequence
    AV_GADGET_TRIGGER_CALLBACK = 14,
    AV_GADGET_TRIGGER_LAUNCH = 15,
    AV_ITEM_TRIGGER_DROP_OVER = 20,
};
// View state bits of the kinds.
constexpr u32 AV_GADGET_STATE_ACTIVE_SEQ = AV_STATE_KIND_0;
constexpr u32 AV_GADGET_STATE_UNTARGETABLE = AV_STATE_KIND_2;
constexpr u32 AV_ITEM_STATE_SHOWN = AV_STATE_KIND_0;
constexpr u32 AV_ITEM_STATE_HELD = AV_STATE_KIND_1;
// Files of the item views: the falling model and the marker on a landed item,
// with the drop model's link point that carries the item.
enum : u32 {
    AV_ITEM_FILE_DROP = 84584,
    AV_ITEM_FILE_MARKER = 23098,
    AV_ITEM_DROP_LINK_KEY = 36543,
    AV_GADGET_LAUNCH_POINT = 34894,
};
// Action codes of the gadget views' records.
enum : u32 {
    AV_GADGET_ACTION_PROJECTILE = 11,
    AV_GADGET_ACTION_CALLBACK = 12,
};

class CAvGadget : public CAvAgent {
public:
    CAvGadget(u32 agentId, u32 gadgetIndex);
    ~CAvGadget() override;

    void GetSelectStyle(int strong, AvSelectStyle* out) override;
    void GetTextInfo(AvViewLabel* label, AvViewLabel* targetLabel) override;
    void FlushQueue() override;
    int CollectModels(int culled, float elapsed, TGrowArray<HGrModel>* models) override;
    u32 MatchFilter(u32 mask, float* penalty) override;
    void OnTrigger(IAgentView::CTrigger* trigger) override;

    LIST_DECLARE(IAgentView::ActionChar, queueLink) m_actions;
    u32 m_gadgetIndex;
    u32 m_entryFlags = 0;
    LIST_DECLARE(IAgentView::CTrigger, m_link) m_triggers;
};

class CAvItem : public CAvAgent {
public:
    CAvItem(u32 agentId, u32 itemId);
    ~CAvItem() override;

    void GetSelectStyle(int strong, AvSelectStyle* out) override;
    void GetTextInfo(AvViewLabel* label, AvViewLabel* targetLabel) override;
    void Update(float elapsed) override;
    int HitTestRay(const float origin[3], const float direction[3], float* distance) override;
    int CollectModels(int culled, float elapsed, TGrowArray<HGrModel>* models) override;
    u32 MatchFilter(u32 mask, float* penalty) override;
    void OnTrigger(IAgentView::CTrigger* trigger) override;

    u32 m_assignee = 0;
    u32 m_itemId;
    HModel m_dropModel = nullptr;
    HModel m_markerModel = nullptr;
    TGrowArray<wchar> m_targetText;  // the target label's text, built on demand
};

// The archive name of a file id from the server; false for 0 or an id past
// the archive's names.
bool AvGadgetFileName(u32 fileId, wchar* name /* FILE_ID_PATH_CHARS */);

// A sequence of id 0, else the model's first one; -1 when it has none.
i32 AvGadgetAnySequence(HModel model);

// A pending item (announced for a carrier) is shown: with animate it falls
// out of the drop model, else it lands at once.
void AvItemAppear(CAvItem* view, int animate);
// A trigger of the gadget view, in its list.
IAgentView::CTrigger* AvGadgetAddTrigger(CAvGadget* view, u32 type, float delay);
// The gadget lets the item out at its activation's execute event.
void AvGadgetAddRelease(u32 itemAgent, u32 gadgetAgent);
// The item model built afresh from the item's data (the view has none).
void AvItemBuildModel(CAvItem* view);
// The item agent is announced for a carrier: its view stays hidden.
void AvItemAddPending(u32 itemAgent);
// A character holds the item until its pick-up action.
void AvItemHold(CAvItem* view, u32 holder);
// The drop and pick-up sound files of an item type.
void AvItemGetSounds(u32 itemType, u32* dropFile, u32* pickUpFile);
// The shutdown of the module's tables: the gadget release list, and the
// pending appearances with the held list.
void AvGadgetShutdown();
void AvItemShutdown();
