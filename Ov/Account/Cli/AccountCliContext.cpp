// The account client's context: one per property context, in slot 10, and
// the bit sets its unlocks are kept in.
#include "AccountCliContext.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlProp.h"

namespace {

// Creates and destroys the account state through callbacks on a property slot, and offers the
// growable bit sets for its unlocks. AccountCliContextStaticInit has to register the callbacks
// before a context is made, because AccountCliGetContext asserts that the slot is filled.
void* Create() {
    return new AccountCliContext;
}

void Destroy(void* object) {
    delete static_cast<AccountCliContext*>(object);
}

}  // namespace

AccountCliContext* AccountCliGetContext() {
    auto* context = static_cast<AccountCliContext*>(PropGet(PROP_SLOT_ACCOUNT));
    ASSERTMSG(context, "context");
    return context;
}

void AccountCliContextStaticInit() {
    PropRegisterCreateProc(PROP_SLOT_ACCOUNT, Create);
    PropRegisterDestroyProc(PROP_SLOT_ACCOUNT, Destroy);
}

void AccountCliReset() {
    AccountCliContext* context = AccountCliGetContext();
    // Swapping with an empty vector releases the storage, which clear() would keep.
    std::vector<AccountCliFeature>().swap(context->features);
    context->unlocks.pending = {};
    context->promotions.clear();
}

bool AccountCliBitGet(const AccountCliBits& bits, u32 n) {
    // Bits past the end read as clear, so a short set is valid.
    return n / 32 < bits.size() && (bits[n / 32] >> (n % 32) & 1);
}

void AccountCliBitSet(AccountCliBits* bits, u32 n) {
    // Bit 70 lies in word 2, so the set grows to 3 words.
    if (n / 32 >= bits->size())
        bits->resize(n / 32 + 1);
    (*bits)[n / 32] |= 1u << (n % 32);
}

void AccountCliBitClear(AccountCliBits* bits, u32 n) {
    if (n / 32 >= bits->size())
        return;
    (*bits)[n / 32] &= ~(1u << (n % 32));
    // Trailing zero words are dropped, so a set with no bits left has no words.
    while (!bits->empty() && bits->back() == 0)
        bits->pop_back();
}
