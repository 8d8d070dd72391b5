// The template store: the player's template files under the data folder.
#include "AccountCliTemplate.h"

AcctCliTemplate::AcctCliTemplate() = default;

AcctCliTemplate::~AcctCliTemplate() {
    Clear();
}

void AcctCliTemplate::Clear() {}
