// The vendor dialog's replies. Every reply goes out as one record whose first
// four words name the kind, the vendor and whether the dialog just opened.
#include "CharCliContext.h"
#include "CharCliPlayer.h"

#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameMsg.h"

namespace {

constexpr u32 VENDOR_KIND_FLAGS = 10;
// CharCliOnVendorCost lets only these two kinds through, the first with three values and the
// second with two.
constexpr u32 VENDOR_KIND_COST3 = 12;
constexpr u32 VENDOR_KIND_COST2 = 13;
constexpr u32 VENDOR_UNLOCK_KIND = 15;

struct VendorState {
    u32 agent;   // the vendor of the dialog last opened
    u32 opened;  // 1 until the first reply after the opening went out
};

// Each thread has its own zeroed copy. The opening and its replies must arrive on one thread, or a
// reply would carry agent 0.
VendorState& Vendor() {
    static thread_local VendorState s_vendor;
    return s_vendor;
}

// The record starts zeroed, so fields that a kind does not fill reach the receivers as 0 or null.
CharVendorReply MakeReply(u32 kind, u32 value) {
    CharVendorReply reply{};
    reply.kind = kind;
    reply.agent = Vendor().agent;
    reply.value = value;
    reply.opened = Vendor().opened;
    return reply;
}

// The flag drops only once a reply went out. After an opening the first reply has opened 1 and the
// next 0; a dropped reply leaves the 1 for its successor.
void SendReply(const CharVendorReply& reply) {
    FrameBroadcastMessage(UI_MSG_CHAR_VENDOR_REPLY, &reply, nullptr);
    Vendor().opened = 0;
}

}  // namespace

void CharCliOnVendorOpen(u32 agent) {
    CharCliControlledFace(agent);
    Vendor().agent = agent;
    Vendor().opened = 1;
}

void CharCliOnVendorReply(u32 kind, u32 value) {
    SendReply(MakeReply(kind, value));
}

// Takes the words gathered beforehand in accumIntList[0]. From 7, 20, 21 the reply gets first 7,
// count 2 and words pointing at 20.
void CharCliOnVendorQuote(u32 kind, const wchar* text) {
    TGrowArray<u32>& list = CharCliGetContext()->accumIntList[0];
    // With no words there is no first one, and Count() - 1 would wrap to the largest u32.
    if (!list.Count()) {
        LogMsgA(LOG_ERROR, "CharCliOnVendorQuote: kind %u with an empty word list; dropped", kind);
        return;
    }
    CharVendorReply reply = MakeReply(kind, 0);
    reply.amount = 1.0f;
    reply.count = list.Count() - 1;
    reply.words = list.Ptr() + 1;
    reply.text = text;
    reply.first = list[0];
    SendReply(reply);
    // The reply points into the list, so clearing must follow the broadcast. It also keeps these
    // words out of the next message.
    list.Clear();
}

void CharCliOnVendorItems(u32 kind, u32 value, u32 count, const u32* items) {
    CharVendorReply reply = MakeReply(kind, value);
    reply.count = count;
    reply.words = items;
    SendReply(reply);
}

void CharCliOnVendorPrice(u32 kind, u32 value1, u32 value2) {
    CharVendorReply reply = MakeReply(kind, 0);
    reply.values[0] = value1;
    reply.values[1] = value2;
    SendReply(reply);
}

void CharCliOnVendorState(u32 kind, u32 value) {
    CharVendorReply reply = MakeReply(kind, 0);
    reply.values[0] = value;
    SendReply(reply);
}

// An empty list is valid here and goes out with count 0. The value travels as a float, which is
// exact for every integer only up to 16777216.
void CharCliOnVendorList(u32 kind, u32 value) {
    TGrowArray<u32>& list = CharCliGetContext()->accumIntList[0];
    CharVendorReply reply = MakeReply(kind, 0);
    reply.amount = (float)value;
    reply.count = list.Count();
    reply.words = list.Ptr();
    SendReply(reply);
    list.Clear();
}

void CharCliOnVendorFlags(u32 kind) {
    TGrowArray<u32>& list = CharCliGetContext()->accumIntList[0];
    if (kind == VENDOR_KIND_FLAGS) {
        // Each word splits into its value and its top bit.
        TArray<u32> pairs;
        pairs.SetCountExact(list.Count() * 2);
        for (u32 i = 0; i < list.Count(); ++i) {
            // The word 0x80000005 becomes the pair 5, 1 and 0x00000005 becomes 5, 0.
            pairs[2 * i] = list[i] & 0x7FFFFFFF;
            pairs[2 * i + 1] = list[i] >> 31;
        }
        CharVendorReply reply = MakeReply(VENDOR_KIND_FLAGS, 0);
        // The count is in pairs, so words holds twice as many entries.
        reply.count = list.Count();
        reply.words = pairs.Ptr();
        SendReply(reply);
    }
    // Any other kind sends nothing, but its words are still discarded.
    list.Clear();
}

void CharCliOnVendorCost(u32 kind, u32 value1, u32 value2, u32 value3) {
    if (kind != VENDOR_KIND_COST3 && kind != VENDOR_KIND_COST2)
        return;
    CharVendorReply reply = MakeReply(kind, 0);
    reply.values[0] = value1;
    reply.values[1] = value2;
    // The two-value kind sends 0 here whatever the caller passed as value3.
    reply.values[2] = kind == VENDOR_KIND_COST3 ? value3 : 0;
    SendReply(reply);
}

// This and the messages below bypass SendReply: they carry no vendor agent and leave the opened
// flag as it is.
void CharCliOnVendorResult(u32 a, u32 b) {
    const u32 msg[2] = {a, b};
    FrameBroadcastMessage(UI_MSG_CHAR_VENDOR_RESULT, msg, nullptr);
}

void CharCliOnVendorClose(u32 value) {
    const u32 msg[1] = {value};
    FrameBroadcastMessage(UI_MSG_CHAR_VENDOR_CLOSE, msg, nullptr);
}

void CharCliOnVendorUnlock(u32 a, u32 b) {
    const u32 msg[3] = {VENDOR_UNLOCK_KIND, a, b};
    FrameBroadcastMessage(UI_MSG_CHAR_VENDOR_UNLOCK, msg, nullptr);
}

void CharCliOnVendorBalance(u32 a, u32 b) {
    const u32 msg[2] = {a, b};
    FrameBroadcastMessage(UI_MSG_CHAR_VENDOR_BALANCE, msg, nullptr);
}

// The offers are passed by pointer and not copied here, so they must stay valid through the
// broadcast.
void CharCliOnHeroOffers(u32 count, const void* offers, u32 value) {
    CharHeroOffersMsg msg{count, offers, value};
    FrameBroadcastMessage(UI_MSG_CHAR_HERO_OFFERS, &msg, nullptr);
}
