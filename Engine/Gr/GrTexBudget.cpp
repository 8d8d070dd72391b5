// The texture modification budget: the work that texture operations may
// start between two frame ends, so that expensive changes spread over frames.
#include "Engine/Gr/Private/GrTexOp.h"

namespace {

u32 s_budgetUsed = 0;
u32 s_budgetLimit = GR_TEXMOD_BUDGET;

}  // namespace

void IGrTextureResetBudget() {
    s_budgetUsed = 0;
}

// The limit is checked before each operation, so a frame may overshoot by one
// operation's cost.
bool IGrTextureBudgetExhausted() {
    return s_budgetUsed >= s_budgetLimit;
}

void IGrTextureBudgetSpend(u32 cost) {
    s_budgetUsed += cost;
}

void GrTextureLimitModifications(u32 limited) {
    s_budgetLimit = limited ? (u32)GR_TEXMOD_BUDGET : (u32)GR_TEXMOD_UNLIMITED;
}
