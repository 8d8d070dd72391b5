// The game view's HUD: one table of frames, built once per map in its
// order; a row whose window does not exist yet is passed over.
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"

#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Text/Text.h"
#include "Ov/Param/Param.h"
#include "Ov/Ui/Frames/UiFrames.h"
#include "Ov/Ui/UiClock.h"
#include "Ov/Ui/UiPlace.h"

namespace {

// When a row is built.
enum : u32 {
    HUD_PLAYING = 0x1,
    HUD_OBSERVING = 0x2,
    HUD_ALWAYS = HUD_PLAYING | HUD_OBSERVING,
    HUD_MOBILE_ONLY = 0x4,
    HUD_NOT_MOBILE = 0x8,
    HUD_UNNAMED_IN_MOBILE = 0x10,
    HUD_PERF = 0x20,  // with the command-line flag perf
    HUD_QUEUE = 0x40,  // a frame queue; createArg holds its priority and list
};

// An in-game window with no behaviour of its own: the input guide is
// embedded by the windows that show it.
int GmViewNothingProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}

struct HudRow {
    u32 code;
    const wchar* name;
    u32 style;
    FrameProc proc;  // null: the window is not built yet
    u32 title;       // 0: none
    i32 layer;
    u32 when;
    UiFrameQueueCreate queue;
};

constexpr u32 TITLE_NONE = 0;
constexpr i32 LAYER_NONE = 0;

// The observer's own rows come first, then the player's, then both.
const HudRow HUD_ROWS[] = {
    {97, u"ObserveAuto", 0, nullptr, 743, LAYER_NONE, HUD_OBSERVING, {}},
    {99, u"ObservedPartiesHud", 0, nullptr, 744, -4, HUD_OBSERVING, {}},
    {104, u"NpcDialogue1", 0, UiFrameQueueProc, 731, LAYER_NONE, HUD_PLAYING | HUD_QUEUE, {3, 0}},
    {105, u"NpcDialogue2", 0, UiFrameQueueProc, 732, LAYER_NONE, HUD_PLAYING | HUD_QUEUE, {3, 0}},
    {11, u"Bundle", 0, nullptr, 734, 2, HUD_PLAYING, {}},
    {84, u"JoystickRegion", 0, nullptr, TITLE_NONE, -1, HUD_PLAYING | HUD_MOBILE_ONLY, {}},
    {12, u"CameraSwipeZone", 0, nullptr, TITLE_NONE, -1, HUD_PLAYING | HUD_MOBILE_ONLY, {}},
    {93, u"MobileActionCluster", 0, nullptr, TITLE_NONE, LAYER_NONE, HUD_PLAYING | HUD_MOBILE_ONLY, {}},
    {95, u"MobileWeaponCluster", 0, nullptr, TITLE_NONE, LAYER_NONE, HUD_PLAYING | HUD_MOBILE_ONLY, {}},
    {14, u"Compass", 0, nullptr, 735, -1, HUD_PLAYING | HUD_UNNAMED_IN_MOBILE, {}},
    {77, u"Effects", 0x1000, nullptr, 737, -3, HUD_PLAYING | HUD_UNNAMED_IN_MOBILE, {}},
    {107, u"Hint", 0, UiFrameQueueProc, 741, LAYER_NONE, HUD_PLAYING | HUD_QUEUE, {2, 1}},
    {85, u"LevelProgress", 0, nullptr, 739, LAYER_NONE, HUD_PLAYING | HUD_UNNAMED_IN_MOBILE, {}},
    {90, u"MissionProgress", 0, nullptr, 742, LAYER_NONE, HUD_PLAYING | HUD_UNNAMED_IN_MOBILE, {}},
    {113, u"SkillBar", 0xC000, nullptr, 745, LAYER_NONE, HUD_PLAYING | HUD_NOT_MOBILE, {}},
    {116, u"SkillWarmup", 0, nullptr, 747, 1, HUD_PLAYING, {}},
    {115, u"SkillUpkeep", 0x3000, nullptr, 748, LAYER_NONE, HUD_PLAYING | HUD_UNNAMED_IN_MOBILE, {}},
    {120, u"StatEnergy", 0x92000, nullptr, 738, 1, HUD_PLAYING | HUD_UNNAMED_IN_MOBILE, {}},
    {121, u"StatHealth", 0xA2000, nullptr, 740, 1, HUD_PLAYING | HUD_UNNAMED_IN_MOBILE, {}},
    {125, u"BtnTrade", 0x40000, nullptr, 39368, LAYER_NONE, HUD_PLAYING, {}},
    {126, u"WeaponBar", 0, nullptr, 752, LAYER_NONE, HUD_PLAYING | HUD_NOT_MOBILE, {}},
    {124, u"TaskTracker", 0, nullptr, 79570, -1, HUD_PLAYING, {}},
    {82, u"InputGuide", 0, GmViewNothingProc, 79568, LAYER_NONE, HUD_PLAYING, {}},
    {106, u"Blurb", 0, UiFrameQueueProc, 733, LAYER_NONE, HUD_ALWAYS | HUD_QUEUE, {0, 0}},
    {13, u"Chat", 0, nullptr, 845, LAYER_NONE, HUD_ALWAYS | HUD_UNNAMED_IN_MOBILE, {}},
    {15, u"DamageMonitor", 0, nullptr, 51742, 1, HUD_ALWAYS, {}},
    {78, u"District", 0x2000, nullptr, 736, LAYER_NONE, HUD_ALWAYS | HUD_NOT_MOBILE, {}},
    {79, u"DnStat", 0, UiDnStatProc, 57883, LAYER_NONE, HUD_ALWAYS, {}},
    {16, u"StClock", 0x800, UiClockProc, 78872, 10, HUD_ALWAYS, {}},
    {91, u"MissionStatus", 0, nullptr, 59866, 4, HUD_ALWAYS, {}},
    {108, u"NotifyText", 0, UiFrameQueueProc, 51771, LAYER_NONE, HUD_ALWAYS | HUD_QUEUE, {0, 0}},
    {7, u"Perf", 0, nullptr, TITLE_NONE, 9, HUD_ALWAYS | HUD_PERF, {}},
    {114, u"SkillMonitor", 0, nullptr, 746, 1, HUD_ALWAYS | HUD_UNNAMED_IN_MOBILE, {}},
    {96, nullptr, 0, nullptr, TITLE_NONE, 8, HUD_ALWAYS | HUD_MOBILE_ONLY, {}},
    {94, nullptr, 0, nullptr, TITLE_NONE, 8, HUD_ALWAYS | HUD_MOBILE_ONLY, {}},
    {122, u"StartMenuBar", 0x20, nullptr, 749, 8, HUD_ALWAYS | HUD_NOT_MOBILE, {}},
    {123, u"Target", 0, nullptr, 750, LAYER_NONE, HUD_ALWAYS | HUD_UNNAMED_IN_MOBILE, {}},
};

bool RowApplies(const HudRow& row, const GmViewState& view) {
    if (!(row.when & (view.observing ? HUD_OBSERVING : HUD_PLAYING)))
        return false;
    if ((row.when & HUD_MOBILE_ONLY) && !view.mobile)
        return false;
    if ((row.when & HUD_NOT_MOBILE) && view.mobile)
        return false;
    if ((row.when & HUD_PERF) && !ParamGetFlag(PARAM_FLAG_PERF))
        return false;
    return row.proc != nullptr;
}

}  // namespace

void GmViewBuildHud(FrameId view) {
    const GmViewState& state = GmViewGetState();
    for (const HudRow& row : HUD_ROWS) {
        if (!RowApplies(row, state))
            continue;
        const wchar* name = (state.mobile && (row.when & HUD_UNNAMED_IN_MOBILE)) ? nullptr : row.name;
        void* param = (row.when & HUD_QUEUE) ? (void*)&row.queue : nullptr;
        const FrameId child = FrameCreate(view, row.style, row.code, row.proc, param, name);
        if (row.title != TITLE_NONE)
            FrameSetTitle(child, TextFromId(row.title));
        if (row.layer != LAYER_NONE)
            FrameSetLayer(child, row.layer);
    }
}
