// The viewer's composites: a player's body put together from its packed
// appearance and the composite items it wears, or a monster of a class, made
// from the default archive's composite data and finished before it is shown.
#pragma once

#include <vector>

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Model/Model.h"

struct ModelViewCompositeItem {
    u32 id;
    u32 dyeWord;  // with dyeByte non-zero a dye (0: the item's own colours), else a packed colour shift
    u32 dyeByte;
};
struct ModelViewCompositeOrder {
    bool monster = false;
    u32 appearance = 0;  // a player: the packed appearance word
    std::vector<ModelViewCompositeItem> items;
    u32 classId = 0;  // a monster: its class (the character client holds the record)
    u32 agent = 0;    // a monster: the agent whose look word shifts its skin (0: none)
};

// Loads the composite data (once), makes the composite and runs the
// composites' pending work until its model is whole. The composite (close it
// with HandleClose, after the model) and a new handle on its model in *model;
// null when nothing could be made.
HandleRec* ModelViewCompositeMake(const ModelViewCompositeOrder& order, HModel* model);
// Parses "id[:dyeWord[:dyeByte]],..." (decimal or 0x hex; the byte is 1
// when left out); false on a bad entry.
bool ModelViewCompositeParseItems(const char* text, std::vector<ModelViewCompositeItem>* items);
