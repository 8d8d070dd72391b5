// Stand-in for the account client's state until that client is built: the
// server has told of no account features, so none has a use left.
#include "Ov/Account/Cli/AccountCli.h"

u32 AccountCliFeatureGetRemaining(u32) {
    return 0;
}
