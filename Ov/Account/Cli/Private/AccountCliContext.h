// Inside the account client: the per-thread context in property slot 10.
#pragma once

#include "AccountCliTemplate.h"

struct AccountCliContext {
    AcctCliTemplate templates;
};

// The calling thread's context; fatal when the thread's property context has
// none.
AccountCliContext* AccountCliGetContext();
// Registers the slot's create and destroy procedures (start-up only).
void AccountCliContextStaticInit();
