// The five kinds of unlock that the interface counts, and the account
// features behind each.
#include "Ov/Ui/UiAccountFeature.h"

#include "Base/Os/OsErr.h"
#include "Ov/Account/Cli/AccountCli.h"

namespace {

// Features, first and second (0: none), and the name text of each type.
struct UnlockType {
    u32 features[2];
    TextId name;
};
constexpr UnlockType UNLOCK_TYPES[UI_UNLOCK_TYPES] = {
    {{5, 0}, 2076}, {{36, 0}, 78987}, {{4, 0}, 2077}, {{44, 2}, 2074}, {{45, 3}, 2075},
};

const UnlockType& TypeOf(u32 unlockType) {
    ASSERTMSG(unlockType < UI_UNLOCK_TYPES, "No valid case for switch variable '\"\"'");
    return UNLOCK_TYPES[unlockType];
}

}  // namespace

TextId UiAccountFeatureGetNameTextId(u32 unlockType) {
    return TypeOf(unlockType).name;
}

u32 UiAccountFeatureGetCount(u32 unlockType) {
    u32 count = 0;
    for (u32 feature : TypeOf(unlockType).features) {
        if (feature)
            count += AccountCliFeatureGetRemaining(feature);
    }
    return count;
}

u32 UiAccountFeatureGetUnlockType(u32 feature) {
    for (u32 type = 0; type < UI_UNLOCK_TYPES; ++type) {
        for (u32 f : UNLOCK_TYPES[type].features) {
            if (f && f == feature)
                return type;
        }
    }
    return UI_UNLOCK_TYPE_NONE;
}
