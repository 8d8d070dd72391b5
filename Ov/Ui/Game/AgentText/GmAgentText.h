// Agent texts, compass, inventory and attributes of the in-game windows; for
// now the clock sweep that the skill images lay over a recharging skill.
#pragma once

#include "Engine/Frame/FrameDraw.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Gr/GrScene.h"

// A clock sweep: the part elapsed / total of a full turn around a rectangle's
// centre, from twelve o'clock clockwise, covered in translucent black. Every
// clock shares one material, counted by its users.
class GmClock {
public:
    GmClock();
    ~GmClock();
    GmClock(const GmClock&) = delete;
    GmClock& operator=(const GmClock&) = delete;

    // elapsed <= total.
    void Start(float elapsed, float total);
    // Advances the elapsed time, never past the total; true while it is short of it.
    bool Update(float delta);
    // A model of the sweep over rect on the UI's render layer; the caller closes it.
    HGrModel CreateModel(const FrameRect& rect);

    float Elapsed() const { return m_elapsed; }
    float Total() const { return m_total; }
    // The swept part of the turn, 0 to 1 (1 for a clock without a total).
    float Fraction() const;

private:
    HGrGeoset m_geoset = nullptr;
    float m_elapsed = 0;
    float m_total = 0;
    FrameRect m_rect = {};
};

constexpr u32 GM_CLOCK_COLOR = 0xA0000000;
// At most this many outline points: the start, four corners, the end.
constexpr u32 GM_CLOCK_MAX_POINTS = 6;
// The outline of a sweep of fraction over rect: the points on the rectangle's
// edge from twelve o'clock clockwise to the fraction's angle; the fan from the
// centre through them is the covered part. Returns the count (0 for none).
u32 GmClockSweepOutline(float fraction, const FrameRect& rect, FramePoint points[GM_CLOCK_MAX_POINTS]);

// The agent texts over the scene: every text goes (a new map), the party
// tags go, and the texts follow the camera's elapsed time. For now there are
// no texts, so nothing changes.
void AtReset();
void AtPartyReset();
void AtBaseEdgeUpdate(float elapsed);

// An image over an agent (a gamepad button's glyph, say): the create
// argument of AtImageProc, copied at creation. The image list stays its
// owner's.
struct AtImageRecord {
    u32 agent;
    HFrameImageList imageList;
    u32 index;
    FramePoint size;
    u32 layer;
};
int AtImageProc(const FrameMsgHdr* hdr, const void* msg, void* out);
