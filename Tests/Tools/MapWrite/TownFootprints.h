// Where a walk on the town square as the map writer writes it may never put
// the agent, and the walks held toward it. Her body (the demo's people are
// 24 in radius) keeps clear of what each prop stands on: the fountain's
// kerbs, the houses' walls, the stalls, crates, lanterns, tree trunks and the
// tower, placed as the town's description places them; and her centre stays
// out of the pond inside its bank.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "Tools/DemoWorld/DemoWorld.h"

constexpr float TOWN_BODY_RADIUS = 24;
// What the placement's whole-unit rounding of a footprint's corners and a
// scale code a little under 1 take off the clearance.
constexpr float TOWN_BODY_TOLERANCE = 1;

// What a prop stands on, in its model's frame: a box, or a regular polygon
// of corner radius r (sides > 0) with its first corner turned from +x.
struct TownShape {
    float x0, x1, y0, y1;
    u32 sides = 0;
    float r = 0, turn = 0;
};
constexpr float TOWN_PI = 3.14159265f;
inline const TownShape TOWN_FOUNTAIN = {0, 0, 0, 0, 8, 160 / 0.92387953f, TOWN_PI / 8};
inline const TownShape TOWN_HOUSE = {-120, 120, -100, 100};
inline const TownShape TOWN_ROOF_HOUSE = {-120, 120, -120, 120};
inline const TownShape TOWN_STALL = {-82, 82, -50, 52};
inline const TownShape TOWN_CRATES = {-64, 70, -26, 52};
inline const TownShape TOWN_LANTERN = {-10, 10, -10, 10};
inline const TownShape TOWN_TREE = {0, 0, 0, 0, 8, 15};
inline const TownShape TOWN_TOWER = {0, 0, 0, 0, 12, 112};

struct TownProp {
    const TownShape* shape;
    float x, y, degrees = 0, scale = 1;
};
inline const TownProp TOWN_PROPS[] = {
    {&TOWN_FOUNTAIN, 0, 0},
    {&TOWN_LANTERN, 420, 300},
    {&TOWN_LANTERN, -420, 300},
    {&TOWN_LANTERN, 0, -480, 180},
    {&TOWN_STALL, -1800, 1120, 180},
    {&TOWN_STALL, -1500, 1120, 180},
    {&TOWN_STALL, -1200, 1120, 180},
    {&TOWN_STALL, -1700, 680},
    {&TOWN_STALL, -1350, 680},
    {&TOWN_CRATES, -1040, 640, 20},
    {&TOWN_CRATES, -2040, 1150, -70},
    {&TOWN_TREE, 1600, -250},
    {&TOWN_TREE, 1900, -650, 40, 1.15f},
    {&TOWN_TREE, 2100, -300, 110, 0.9f},
    {&TOWN_TREE, 1750, -880, 200},
    {&TOWN_TREE, 2250, -720, 300, 1.05f},
    {&TOWN_TREE, 1420, -600, 75, 0.85f},
    {&TOWN_HOUSE, -700, 2000, 180},
    {&TOWN_HOUSE, 0, 2120, 180, 1.1f},
    {&TOWN_HOUSE, 700, 2000, 180},
    {&TOWN_HOUSE, -800, -2000},
    {&TOWN_HOUSE, 800, -2100, 10},
    {&TOWN_ROOF_HOUSE, -2600, -1400, 90},
    {&TOWN_TREE, 1950, -2150, 15},
    {&TOWN_TREE, 3250, -2230, 160, 0.95f},
    {&TOWN_TREE, 3380, -3050, 250, 1.2f},
    {&TOWN_TREE, 2000, -3050, 320},
    {&TOWN_TOWER, 3800, 3800},
};

// The prop's outline on the ground, placed as the props' path sources place
// a model's points: turned by the placement's angle steps of pi / 128 and
// scaled by its scale code.
inline std::vector<DemoWorldPoint> TownOutline(const TownProp& prop) {
    const TownShape& s = *prop.shape;
    std::vector<DemoWorldPoint> model;
    if (s.sides) {
        for (u32 k = 0; k < s.sides; ++k) {
            const float a = s.turn + 2 * TOWN_PI * (float)k / (float)s.sides;
            model.push_back({s.r * std::cos(a), s.r * std::sin(a)});
        }
    } else {
        model = {{s.x0, s.y0}, {s.x1, s.y0}, {s.x1, s.y1}, {s.x0, s.y1}};
    }
    const float steps = std::round(prop.degrees * 128 / 180);
    const float a = steps * TOWN_PI / 128, fx = std::sin(a), fy = std::cos(a);
    const float code = std::round((prop.scale - 0.0078125f) / 0.007781982421875f);
    const float scale = code * 0.007781982421875f + 0.0078125f;
    std::vector<DemoWorldPoint> placed;
    for (const DemoWorldPoint& q : model)
        placed.push_back({scale * (q.y * fx + fy * q.x) + prop.x, scale * (fy * q.y - q.x * fx) + prop.y});
    return placed;
}

// How far a point lies outside a convex outline; negative inside.
inline float TownOutside(const std::vector<DemoWorldPoint>& outline, float x, float y) {
    float nearest = INFINITY;
    bool inside = true;
    for (size_t i = 0; i < outline.size(); ++i) {
        const DemoWorldPoint a = outline[i], b = outline[(i + 1) % outline.size()];
        const float ex = b.x - a.x, ey = b.y - a.y, px = x - a.x, py = y - a.y;
        // Clockwise or not, a point outside lies on the other side of some edge than the centre.
        const float side = ex * py - ey * px, centreSide = ex * (outline[(i + 2) % outline.size()].y - a.y) -
                                                           ey * (outline[(i + 2) % outline.size()].x - a.x);
        inside = inside && side * centreSide >= 0;
        const float t = std::fmax(0.0f, std::fmin(1.0f, (px * ex + py * ey) / (ex * ex + ey * ey)));
        nearest = std::fmin(nearest, std::hypot(px - t * ex, py - t * ey));
    }
    return inside ? -nearest : nearest;
}

inline const std::vector<std::vector<DemoWorldPoint>>& TownOutlines() {
    static const std::vector<std::vector<DemoWorldPoint>> outlines = [] {
        std::vector<std::vector<DemoWorldPoint>> all;
        for (const TownProp& prop : TOWN_PROPS)
            all.push_back(TownOutline(prop));
        return all;
    }();
    return outlines;
}

// Whether an agent standing at the point reaches into a prop or stands in the pond.
inline bool TownInFootprint(float x, float y) {
    for (const std::vector<DemoWorldPoint>& outline : TownOutlines()) {
        if (TownOutside(outline, x, y) < TOWN_BODY_RADIUS - TOWN_BODY_TOLERANCE)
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
