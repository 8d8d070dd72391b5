// Account features, promotions and their countdown warnings, and the
// server's account texts.
#include <algorithm>

#include "AccountCliContext.h"
#include "AccountCliMsgHandlers.h"

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrameMsg.h"
#include "Ov/Const/Const.h"

namespace {

// Applies the server's feature and promotion messages to the account context and broadcasts the
// results to the UI. Features are a vector sorted by signed id, searched and extended through the
// lower bound found here. Promotions stay in order of arrival and the front one is the one
// announced; the start of a later one is stored without a broadcast. The handlers return 1 even
// for a message they drop.
std::vector<AccountCliFeature>::iterator FindFeature(AccountCliContext* context, i32 id) {
    return std::lower_bound(context->features.begin(), context->features.end(), id,
                            [](const AccountCliFeature& feature, i32 key) { return feature.id < key; });
}

// The lower bound may be the next larger id, so the id is compared again. The pointer holds only
// until the next insertion into the vector.
const AccountCliFeature* GetFeature(u32 feature) {
    AccountCliContext* context = AccountCliGetContext();
    const auto it = FindFeature(context, (i32)feature);
    return it != context->features.end() && it->id == (i32)feature ? &*it : nullptr;
}

// Index of the promotion, or the list's size.
size_t FindPromotion(const AccountCliContext* context, u32 id) {
    size_t i = 0;
    while (i < context->promotions.size() && context->promotions[i].id != id)
        ++i;
    return i;
}

// The seconds of the countdown that entry index shows.
u32 SecondsLeft(const AccountCliPromotion& promotion, size_t index, u32 now) {
    // The front entry counts down to the earlier of its two ends. A waiting entry shows its full
    // duration until less than that remains: with duration 600 and an end 1000 seconds away it
    // shows 600, with an end 200 seconds away 200.
    if (index == 0) {
        const u32 end = std::min(promotion.displayEnd, promotion.end);
        return end > now ? end - now : 0;
    }
    const u32 left = promotion.end > now ? promotion.end - now : 0;
    return std::min(left, promotion.duration);
}

bool PromotionIdValid(const u32* record) {
    if (record[1] < ACCOUNT_PROMOTIONS)
        return true;
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                     "AccountCli: message %u for promotion %u dropped (no such promotion)", record[0], record[1]);
    return false;
}

}  // namespace

u32 AccountCliFeatureGetRemaining(u32 feature) {
    const AccountCliFeature* found = GetFeature(feature);
    // The comparison comes first because the unsigned result would wrap: count 3 with 5 used gives
    // 0.
    return found && found->used < found->count ? u32(found->count - found->used) : 0;
}

u32 AccountCliFeatureGetCount(u32 feature) {
    const AccountCliFeature* found = GetFeature(feature);
    return found ? (u32)found->count : 0;
}

u32 AccountCliGetPromotion() {
    const AccountCliContext* context = AccountCliGetContext();
    return context->promotions.empty() ? ACCOUNT_PROMOTIONS : context->promotions.front().id;
}

u32 AccountCliOnFeature(const u32* record, void*) {
    AccountCliContext* context = AccountCliGetContext();
    const i32 id = (i32)record[1];
    auto it = FindFeature(context, id);
    // Inserting at the lower bound keeps the vector sorted, which later searches depend on.
    if (it == context->features.end() || it->id != id)
        it = context->features.insert(it, AccountCliFeature{id, 0, 0});
    it->count = (i32)record[2];
    it->used = (i32)record[3];
    const u32 payload[] = {record[1], record[2], record[3]};
    FrameBroadcastMessage(UI_MSG_ACCOUNT_FEATURE, payload, nullptr);
    return 1;
}

u32 AccountCliOnPromotionStart(const u32* record, void*) {
    if (!PromotionIdValid(record))
        return 1;
    AccountCliContext* context = AccountCliGetContext();
    const u32 id = record[1], duration = record[2], remaining = record[3];
    const size_t i = FindPromotion(context, id);
    // A repeated start overwrites the entry where it stands, so the promotion keeps its place in
    // the order.
    if (i == context->promotions.size())
        context->promotions.push_back({});
    const u32 now = TimeGetSeconds();
    AccountCliPromotion& promotion = context->promotions[i];
    promotion = {id, duration, now + duration, now + remaining, 0};
    const u32 left = SecondsLeft(promotion, i, now);
    // Thresholds already passed at the start are marked as warned, so the next update does not
    // announce them. The loop ends at the first threshold not above left, which relies on the
    // thresholds falling from entry to entry.
    for (u32 j = 0; j < ACCOUNT_PROMOTION_WARNINGS && left < ACCOUNTCLI_PROMOTION_THRESHOLDS[j]; ++j)
        promotion.warned |= 1u << j;
    if (i == 0) {
        const u32 payload[] = {id, left, remaining, promotion.end};
        FrameBroadcastMessage(UI_MSG_PROMOTION_STARTED, payload, nullptr);
    }
    return 1;
}

u32 AccountCliOnPromotionEnd(const u32* record, void*) {
    if (!PromotionIdValid(record))
        return 1;
    AccountCliContext* context = AccountCliGetContext();
    const size_t i = FindPromotion(context, record[1]);
    if (i == context->promotions.size())
        return 1;
    // Erased before the broadcast, so a receiver that asks for the current promotion no longer
    // gets this one.
    context->promotions.erase(context->promotions.begin() + (ptrdiff_t)i);
    const u32 ended[] = {record[1]};
    FrameBroadcastMessage(UI_MSG_PROMOTION_ENDED, ended, nullptr);
    if (context->promotions.empty())
        return 1;
    const u32 now = TimeGetSeconds();
    AccountCliPromotion& first = context->promotions.front();
    // The display time is counted from this moment, not from the arrival of the start message.
    first.displayEnd = now + first.duration;
    // An end already past reads as nothing left, not as a wrapped count.
    const u32 remaining = first.end > now ? first.end - now : 0;
    const u32 payload[] = {first.id, first.duration, remaining, first.end};
    FrameBroadcastMessage(UI_MSG_PROMOTION_STARTED, payload, nullptr);
    return 1;
}

u32 AccountCliOnPromotionUpdate(const u32* record, void*) {
    if (!PromotionIdValid(record))
        return 1;
    AccountCliContext* context = AccountCliGetContext();
    const u32 id = record[1], duration = record[2];
    const size_t i = FindPromotion(context, id);
    if (i == context->promotions.size())
        return 1;
    const u32 now = TimeGetSeconds();
    AccountCliPromotion& promotion = context->promotions[i];
    // An update can only bring the display end forward: with 100 seconds left, a duration of 30 is
    // taken and one of 200 is ignored.
    if (now + duration < promotion.displayEnd) {
        promotion.duration = duration;
        promotion.displayEnd = now + duration;
    }
    const u32 left = SecondsLeft(promotion, i, now);
    // Each threshold has one bit in warned, so it is announced once. One update can announce
    // several if the time left has dropped past them together.
    for (u32 j = 0; j < ACCOUNT_PROMOTION_WARNINGS; ++j) {
        if (promotion.warned & (1u << j))
            continue;
        if (left >= ACCOUNTCLI_PROMOTION_THRESHOLDS[j])
            break;
        promotion.warned |= 1u << j;
        const u32 payload[] = {id, left, 0};
        FrameBroadcastMessage(UI_MSG_PROMOTION_WARNING, payload, nullptr);
    }
    return 1;
}

u32 AccountCliOnText(const u32* record, void*) {
    // The text begins right after the message id in the first word.
    FrameBroadcastMessage(UI_MSG_ACCOUNT_TEXT, record + 1, nullptr);
    return 1;
}
