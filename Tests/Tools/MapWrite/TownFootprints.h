// Where a walk on the town square as the map writer writes it may never put
// the agent: the fountain's octagon (a slide runs on its wall, a little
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

// Whether a walk of legs from a point keeps out of every footprint, looked
// at every 4 units.
inline bool TownKeepsOut(DemoWorldPoint from, const std::vector<DemoWorldPoint>& legs, std::string* where) {
    for (const DemoWorldPoint& to : legs) {
        const float length = std::hypot(to.x - from.x, to.y - from.y);
        for (float t = 0; t <= length; t += 4) {
            const float f = length > 0 ? t / length : 0;
            const float x = from.x + (to.x - from.x) * f, y = from.y + (to.y - from.y) * f;
            if (TownInFootprint(x, y)) {
                *where = std::to_string(x) + ", " + std::to_string(y);
                return false;
            }
        }
        from = to;
    }
    return true;
}
