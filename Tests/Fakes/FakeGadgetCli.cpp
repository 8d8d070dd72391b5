/*
 * Answers gadget queries from one scripted record and turns gadget commands into text lines in
 * FakeCalls. A test fills the record through FakeGadgetCliGet before the code under test asks.
 * Commands change nothing in it: a state given to GadgetCliSetState is logged, yet
 * GadgetCliGetState keeps answering the scripted one.
 */
#include "Fakes/FakeGadgetCli.h"

#include <cstdio>

#include "Ov/Gadget/GadgetMsgTable.h"

FakeGadgetCli& FakeGadgetCliGet() {
    static FakeGadgetCli s_fake;
    return s_fake;
}

namespace {

// The format must take a string and two u32 values in that order; text past 95 characters is cut.
void Record(const char* op, u32 agent, u32 value, const char* format) {
    char line[96];
    std::snprintf(line, sizeof(line), format, op, agent, value);
    FakeCalls().push_back(line);
}

}  // namespace

// The tables register; the messages are logged and dropped.
constinit const std::array<MsgHandler, GADGET_MSG_RECV_SPAN> g_gadgetMsgHandlers =
    MsgHandlersNotHandled<GADGET_MSG_RECV_SPAN>();

void GadgetCliRegister() {}

bool GadgetCliGetGadget(u32 index, GadgetEntry* out) {
    const auto& table = FakeGadgetCliGet().table;
    if (index >= table.size()) {
        *out = {};
        return false;
    }
    // The name goes out as a pointer into the table's own string, so it holds only until that
    // entry is changed or the record reset.
    const FakeGadgetEntry& entry = table[index];
    *out = {entry.modelFileId, entry.flags, entry.scalePercent, entry.name.empty() ? nullptr : entry.name.c_str()};
    return true;
}

const wchar* GadgetCliAgentGetName(u32 agent) {
    const auto& names = FakeGadgetCliGet().agentNames;
    const auto found = names.find(agent);
    return found == names.end() ? nullptr : found->second.c_str();
}

void GadgetCliLaunch(u32 agent) {
    FakeCalls().push_back("GadgetCliLaunch " + std::to_string(agent));
}

void GadgetCliSetColor(u32 agent, u32 colorId) {
    Record("GadgetCliSetColor", agent, colorId, "%s %u %u");
}

void GadgetCliSetName(u32 agent, const wchar* name) {
    FakeCalls().push_back("GadgetCliSetName " + std::to_string(agent) + " " + FakeNarrow(name));
}

void GadgetCliSetTeam(u32 agent, u32 teamToken) {
    Record("GadgetCliSetTeam", agent, teamToken, "%s %u 0x%x");
}

void GadgetCliSetState(u32 agent, u32 state) {
    Record("GadgetCliSetState", agent, state, "%s %u 0x%x");
}

u32 GadgetCliGetState(u32 agent) {
    const auto& states = FakeGadgetCliGet().states;
    const auto found = states.find(agent);
    return found == states.end() ? 0 : found->second;
}
