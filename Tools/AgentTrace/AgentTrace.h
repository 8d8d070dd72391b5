// The agent trace: the mission client and the agent simulation run headless
// against an in-process loopback game server that plays a demo world's map
// road, on a clock stepped by hand, so that a run is the same every time and
// takes far less wall time than the time it covers. It writes one line for
// each road step (what the client tells the server, what the mission client
// does), every AGENT_TRACE_LINE_MS of the clock one line for each agent, the
// errors the client logs, and a summary at the end.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Base/Rtl/RtlTypes.h"
#include "Tools/DemoWorld/DemoWorld.h"

constexpr u32 AGENT_TRACE_DEFAULT_MS = 10000;
constexpr u32 AGENT_TRACE_MAX_MS = 3600000;
constexpr u32 AGENT_TRACE_LINE_MS = 250;
// The clock moves on in steps of this many ms, each seen by the client.
constexpr u32 AGENT_TRACE_STEP_MS = 10;

// The program's exit codes.
constexpr int AGENT_TRACE_EXIT_OK = 0;
constexpr int AGENT_TRACE_EXIT_FAILED = 1;  // the world does not parse, or the run failed
constexpr int AGENT_TRACE_EXIT_USAGE = 2;

constexpr const char* AGENT_TRACE_USAGE = "usage: OvAgentTrace -world <file> [-ms n] [-items]";

struct AgentTraceOptions {
    std::string worldPath;
    u32 ms = AGENT_TRACE_DEFAULT_MS;
    // At the run's end, what the item, party, trade and tournament clients
    // hold, their coded texts decoded ("items: " lines).
    bool items = false;
};

// False, with why, for arguments that are not "-world <file> [-ms n]
// [-items]" with n from 1 to AGENT_TRACE_MAX_MS, in any order, each at most
// once.
bool AgentTraceParseArgs(int argc, const char* const* argv, AgentTraceOptions* out, std::string* error);

// What a run saw.
struct AgentTraceSummary {
    bool readySent = false;  // the server saw the client's ready (0x91)
    bool mapReady = false;   // the mission client reached map ready
    u32 agentsSeen = 0;      // distinct agents on the agent lines
    u32 agentLines = 0;
    // The largest distance of an NPC from its route on an agent line.
    float npcFarthest = 0.0f;
    u32 errorsLogged = 0;  // error and fatal lines of the client
    u32 outOfSync = 0;     // position check mismatches logged
};

// The distance of (x, y) from the route walked from its first point to its
// last and back to the first.
float AgentTraceRouteDistance(const std::vector<DemoWorldPoint>& route, float x, float y);

// The program's steps before the run: the event and message layers and the
// game channel's tables on both of its ends.
void AgentTraceStaticInit();

// Reads the world and runs the trace, each line to out (from more than one
// thread, never at once). Once a process: the event loop's quit is the
// process's. Returns an exit code; a world that does not parse gives out the
// parser's error and AGENT_TRACE_EXIT_FAILED.
int AgentTraceRun(const AgentTraceOptions& options, const std::function<void(const std::string&)>& out,
                  AgentTraceSummary* summary);

// The program: arguments, the run, lines on standard output, errors and the
// usage line on standard error.
int AgentTraceMain(int argc, const char* const* argv);
