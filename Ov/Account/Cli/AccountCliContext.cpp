// The account client's context: one per property context, in slot 10.
#include "AccountCliContext.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlProp.h"

namespace {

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
