// Inside the account client: the template store, a member of the context.
#pragma once

#include "Ov/Account/Cli/AccountCli.h"

class AcctCliTemplate {
public:
    AcctCliTemplate();
    ~AcctCliTemplate();
    AcctCliTemplate(const AcctCliTemplate&) = delete;
    AcctCliTemplate& operator=(const AcctCliTemplate&) = delete;

    // Forgets every folder and template of both types.
    void Clear();
};
