// UI messages: frames register for message ids and every broadcast reaches
// them synchronously, in registration order.
#include "FrLocal.h"

namespace {

struct FrameSubscriberList : THashKeyVal<u32> {
    THashLink<FrameSubscriberList> hashLink;
    LIST_DECLARE(FrameSubscription, listLink) subscriptions;
};

using SubscriberTable = HASH_DECLARE(FrameSubscriberList, THashKeyVal<u32>, hashLink);

// Made on first use: the table allocates its slots, which must not happen
// before the program's start-up.
SubscriberTable& Subscribers() {
    static SubscriberTable s_subscribers;
    return s_subscribers;
}

FrameSubscription* FindRegistration(CMsg& msg, u32 msgId) {
    for (FrameSubscription* sub = msg.m_registrations.Head(); sub; sub = msg.m_registrations.Next(sub)) {
        if (sub->msgId == msgId)
            return sub;
    }
    return nullptr;
}

}  // namespace

void FrameRegisterMessage(FrameId frameId, u32 msgId) {
    ASSERTMSG(frameId, "frameId");
    CMsg& msg = FrameFromId(frameId)->msg;
    if (FindRegistration(msg, msgId))
        return;
    FrameSubscriberList* list = Subscribers().Find(msgId);
    if (!list) {
        list = new FrameSubscriberList;
        list->SetValue(msgId);
        Subscribers().Add(list);
    }
    FrameSubscription* sub = new FrameSubscription{&msg, msgId, {}, {}};
    list->subscriptions.Link(sub, LIST_LINK_BEFORE, nullptr);
    msg.m_registrations.Link(sub, LIST_LINK_BEFORE, nullptr);
}

void FrameUnregisterMessage(FrameId frameId, u32 msgId) {
    ASSERTMSG(frameId, "frameId");
    // Its links leave both lists as it goes.
    delete FindRegistration(FrameFromId(frameId)->msg, msgId);
}

void FrameBroadcast(u32 msgId, const void* msg, void* out) {
    FrameSubscriberList* list = Subscribers().Find(msgId);
    if (!list)
        return;
    // Receivers may register, unregister, die or broadcast again: whoever is
    // still waiting sits in this list, the others are back in the message's,
    // served ones before the marker, registrations made since after it, so the
    // list keeps registration order. Markers have no message part.
    LIST_DECLARE(FrameSubscription, listLink) waiting;
    waiting.MoveRange(&list->subscriptions, nullptr, nullptr, LIST_LINK_BEFORE, nullptr);
    FrameSubscription marker = {nullptr, msgId, {}, {}};
    list->subscriptions.Link(&marker, LIST_LINK_BEFORE, nullptr);
    while (FrameSubscription* sub = waiting.Head()) {
        ASSERTMSG(sub->msgId == list->GetValue(), "node->id == GetValue()");
        list->subscriptions.Link(sub, LIST_LINK_BEFORE, &marker);
        if (!sub->msg)
            continue;  // an outer broadcast's marker
        ASSERTMSG(msgId != FRAME_MSG_CREATE, "msgId != FRAME_MSG_CREATE");
        ASSERTMSG(msgId != FRAME_MSG_DESTROY, "msgId != FRAME_MSG_DESTROY");
        // A frame whose chain is being built or torn down has no dispatchable class.
        sub->msg->Send(msgId, msg, out);
    }
    list->subscriptions.Unlink(&marker);
}

void FrameBroadcastMessage(u32 msgId, const void* msg, void* out) {
    ASSERTMSG(msgId >= FRAME_MSG_EX, "msgId >= FRAME_MSG_EX");
    FrameBroadcast(msgId, msg, out);
}

void FrameBroadcastShutdown() {
    while (FrameSubscriberList* list = Subscribers().Head()) {
        while (FrameSubscription* sub = list->subscriptions.Head())
            delete sub;
        Subscribers().Remove(list);
        delete list;
    }
}
