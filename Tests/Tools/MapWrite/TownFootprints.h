// Where a walk on the town square as the map writer writes it may never put
// the agent, and the walks held toward it. The footprints: the fountain's octagon (a slide runs on its wall, a little
// inside the circle through the wall's middles), the north houses' boxes
// (unit scale, facing south), and the pond inside its bank.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "Tools/DemoWorld/DemoWorld.h"

inline bool TownInFootprint(float x, float y) {
    if (std::hypot(x, y) < 146)
        return true;
    for (float cx : {-700.0f, 700.0f}) {
        if (std::fabs(x - cx) < 120 && std::fabs(y - 2000) < 100)
            return true;
    }
    const float px = (x - 2600) / 800, py = (y + 2600) / 220;
    return std::fabs(x - 2600) > 60 && px * px + py * py < 0.8f;
}

// Whether none of the points lies in a footprint; *where names the first that does.
inline bool TownPointsKeepOut(const std::vector<DemoWorldPoint>& points, std::string* where) {
    for (const DemoWorldPoint& p : points) {
        if (TownInFootprint(p.x, p.y)) {
            *where = std::to_string(p.x) + ", " + std::to_string(p.y);
            return false;
        }
    }
    return true;
}

// Whether a walk of legs from a point keeps out of every footprint, looked
// at every 4 units.
inline bool TownKeepsOut(DemoWorldPoint from, const std::vector<DemoWorldPoint>& legs, std::string* where) {
    std::vector<DemoWorldPoint> points;
    for (const DemoWorldPoint& to : legs) {
        const float length = std::hypot(to.x - from.x, to.y - from.y);
        for (float t = 0; t <= length; t += 4) {
            const float f = length > 0 ? t / length : 0;
            points.push_back({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        }
        from = to;
    }
    return TownPointsKeepOut(points, where);
}

// Walks held from a point toward the fountain, the nearest north house and
// the pond, straight and slanting, and into the map's east edge, each about
// the length a held key asks for: something stands in the way of each.
struct TownHeldWalk {
    const char* label;
    DemoWorldPoint from, delta;
};
inline const TownHeldWalk TOWN_HELD_WALKS[] = {
    {"at the fountain", {0, 700}, {0, -768}},
    {"at the fountain, slanting", {300, 600}, {-400, -660}},
    {"at the house", {700, 1500}, {0, 768}},
    {"at the house's corner", {500, 1500}, {250, 700}},
    {"across the pond", {2200, -1900}, {0, -768}},
    {"across the pond, from the east", {3600, -2600}, {-768, 0}},
    {"at the map's edge", {5700, 300}, {768, 0}},
};
