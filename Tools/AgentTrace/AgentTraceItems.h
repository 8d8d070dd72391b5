// The trace's "items: " lines: what the item, party, trade and mission
// clients hold at the run's end, their coded texts decoded by the text engine
// from the demo data set's English string files. Each call on the client's
// event context, except AgentTraceItemsWriteStrings.
#pragma once

#include <functional>
#include <string>

#include "Base/Rtl/RtlTypes.h"

struct HandleRec;

// Writes language 0's string files of the demo data set into the archive.
bool AgentTraceItemsWriteStrings(HandleRec* archive, std::string* error);
// Points the text engine at those files.
void AgentTraceItemsTextInit();
// Asks for the first round's matches of each tournament, as the tournament
// window does when opened, once the list is there; call it on every tick.
void AgentTraceItemsAskRounds();
// Gathers the lines and asks for their texts.
void AgentTraceItemsBegin(const std::function<void(const std::string&)>& say);
// Moves the text engine on by ms; once every text arrived, or the decodes'
// bound passed (those texts then read "(not decoded)"), says the lines and
// answers true.
bool AgentTraceItemsPoll(u32 ms);
