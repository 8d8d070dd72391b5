// Inside the gadget client: its slot object and the steps the message
// handlers take on it.
#pragma once

#include <string>
#include <vector>

#include "Ov/Gadget/GadgetCli.h"

namespace GadgetClient {

struct Entry {
    u32 modelFileId = 0;
    u32 flags = 0;
    u32 scalePercent = 0;
    std::u16string name;
};

struct Context {
    std::vector<Entry> table;
    std::u16string text;  // dialog text gathered until it is shown
};

// The current thread's context, made on first use.
Context* GetContext();
// The table grown to hold index (new entries zero); null, with a log line,
// for an index at or past GADGET_TABLE_MAX.
Entry* GrowTo(Context* context, u32 index);

}  // namespace GadgetClient
