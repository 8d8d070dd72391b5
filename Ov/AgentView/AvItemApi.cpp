// The item views' entries as the item client calls them: creation, the
// carriers items come out of, assignees, refreshing and picking up. They
// stand apart from the views themselves: a binary that takes the service's
// stand-in for them never pulls them in.
#include "AvChar.h"
#include "AvGadget.h"
#include "AvManager.h"
#include "Base/Rtl/RtlLog.h"
#include "Ov/AgentView/Api/AgentView.h"

namespace {

CAvItem* FindItem(u32 agentId) {
    return static_cast<CAvItem*>(ManagerFindItem(agentId));
}

}  // namespace

void AvCreateItemView(u32 agentId, u32 itemId) {
    // The server's agents may come while no map is up: nowhere to put a view.
    if (!ManagerIsStarted()) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "AvCreateItemView: agent %u arrived while the views are shut down; no view", agentId);
        return;
    }
    if (CAvAgent* old = ManagerFindAgent(agentId)) {
        LogMsgA(LOG_ERROR, "Agentview type %d replaced by item", (int)old->m_kind);
        ManagerDestroyView(old);
    }
    auto* view = new CAvItem(agentId, itemId);
    if (!ManagerRegisterView(view))
        delete view;
}

void AvAgentItemEvent(u32 itemAgent, u32 carrierAgent) {
    CAvAgent* carrier = ManagerFindAgent(carrierAgent);
    if (!carrier)
        return;
    AvItemAddPending(itemAgent);
    if (carrier->m_kind == AV_TYPE_CHAR)
        AvCharCarryItem(itemAgent, carrierAgent);
    else if (carrier->m_kind == AV_TYPE_GADGET)
        AvGadgetAddRelease(itemAgent, carrierAgent);
}

void AvItemSetAssignee(u32 agentId, u32 assignee) {
    CAvItem* view = FindItem(agentId);
    if (!view || view->m_assignee == assignee)
        return;
    view->m_assignee = assignee;
    SelectRefreshAgent(agentId);
    if (view->m_flags & AV_ITEM_STATE_SHOWN)
        AvItemRefreshOwnership(view);
}

u32 AvItemGetItemId(u32 agentId) {
    const CAvItem* view = FindItem(agentId);
    return view ? view->m_itemId : 0;
}

void AvItemRefresh(u32 agentId) {
    CAvItem* view = FindItem(agentId);
    if (!view)
        return;
    if (view->m_dropModel && view->m_model)
        ModelUnlink(view->m_dropModel, AV_ITEM_DROP_LINK_KEY, view->m_model);
    AvViewReleaseModel(view);
    AvItemBuildModel(view);
    if (view->m_dropModel && view->m_model)
        ModelLink(view->m_dropModel, AV_ITEM_DROP_LINK_KEY, view->m_model, 0);
}

void AvItemRelease(u32 agentId) {
    CAvItem* view = FindItem(agentId);
    if (view && !(view->m_flags & AV_ITEM_STATE_HELD))
        ManagerDestroyView(view);
}

void AvItemPickUp(u32 agentId, u32 picker) {
    CAvItem* view = FindItem(agentId);
    if (!view)
        return;
    if (!ManagerFindChar(picker)) {
        AvItemRelease(agentId);
        return;
    }
    AvItemHold(view, picker);
}

