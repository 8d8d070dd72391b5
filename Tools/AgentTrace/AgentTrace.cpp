// The trace's arguments, the routes' geometry and the program's entry.
#include "AgentTrace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>


namespace {

// A whole decimal number from 1 to max, nothing after it.
bool ParseMs(const char* text, u32* out) {
    // strtoull skips leading blanks and takes a sign, so it would read " 5" and turn "-1" into a
    // huge number. Asking for a digit first refuses both.
    if (!*text || *text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // The range is checked in 64 bits, before the cast could cut the value down. A number too long
    // for strtoull comes back as its largest value and fails here too. "10s" leaves end on the 's'
    // and is refused.
    if (*end || value == 0 || value > AGENT_TRACE_MAX_MS)
        return false;
    *out = (u32)value;
    return true;
}

float SegmentDistance(const DemoWorldPoint& a, const DemoWorldPoint& b, float x, float y) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    // t is how far along the segment the nearest point lies, 0 at a and 1 at b. Where a and b are
    // the same point it stays 0, which avoids a division by zero. From (0,0) to (10,0) with the
    // point (13,4), t is 130/100, clamped to 1, and the distance is 5.
    float t = length2 > 0.0f ? ((x - a.x) * dx + (y - a.y) * dy) / length2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float px = a.x + t * dx - x, py = a.y + t * dy - y;
    return std::sqrt(px * px + py * py);
}

}  // namespace

bool AgentTraceParseArgs(int argc, const char* const* argv, AgentTraceOptions* out, std::string* error) {
    // Filled here and copied to out at the end, so a failed parse leaves the caller's options
    // untouched.
    AgentTraceOptions options;
    bool world = false, ms = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // A second -items does not match here and goes on as an option with a value, which ends in
        // one of the two errors below.
        if (!std::strcmp(arg, "-items") && !options.items) {
            options.items = true;
            continue;
        }
        if (i + 1 >= argc) {
            *error = std::string("no value after ") + arg;
            return false;
        }
        const char* value = argv[++i];
        if (!std::strcmp(arg, "-world") && !world && *value) {
            options.worldPath = value;
            world = true;
        } else if (!std::strcmp(arg, "-ms") && !ms) {
            if (!ParseMs(value, &options.ms)) {
                *error = std::string("-ms takes 1 to ") + std::to_string(AGENT_TRACE_MAX_MS) + ", not " + value;
                return false;
            }
            ms = true;
        } else {
            *error = std::string("unexpected ") + arg;
            return false;
        }
    }
    if (!world) {
        *error = "no -world";
        return false;
    }
    *out = options;
    return true;
}

float AgentTraceRouteDistance(const std::vector<DemoWorldPoint>& route, float x, float y) {
    if (route.empty())
        return INFINITY;
    // The first point as a segment of no length gives best a finite start. The modulo below then
    // joins the last point back to the first.
    float best = SegmentDistance(route[0], route[0], x, y);
    for (size_t i = 0; i < route.size(); ++i)
        best = std::min(best, SegmentDistance(route[i], route[(i + 1) % route.size()], x, y));
    return best;
}

int AgentTraceMain(int argc, const char* const* argv) {
    AgentTraceOptions options;
    std::string error;
    if (!AgentTraceParseArgs(argc, argv, &options, &error)) {
        std::fprintf(stderr, "OvAgentTrace: %s\n%s\n", error.c_str(), AGENT_TRACE_USAGE);
        return AGENT_TRACE_EXIT_USAGE;
    }
    return AgentTraceRun(
        options,
        [&](const std::string& line) {
            // Lines of the run start with their time; anything else is why it could not start.
            if (line.rfind("t=", 0) == 0) {
                std::printf("%s\n", line.c_str());
                // Flushed line by line, so a reader on a pipe gets each line while the run goes
                // on.
                std::fflush(stdout);
            } else {
                std::fprintf(stderr, "OvAgentTrace: %s\n", line.c_str());
            }
        },
        nullptr);
}
