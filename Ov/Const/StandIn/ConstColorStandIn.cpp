// Until the colour tables are built: the seven team colours spread around
// the hue circle.
#include "Base/Os/OsErr.h"
#include "Ov/Const/Const.h"

namespace {

struct TeamShifts {
    ColorShift shift[CONST_TEAM_COLORS];
    constexpr TeamShifts() : shift() {
        for (u32 id = 0; id < CONST_TEAM_COLORS; ++id)
            shift[id] = {0, 1, 6.2831855f * (float)id / CONST_TEAM_COLORS, 1, 1};
    }
};

constexpr TeamShifts s_team;

}  // namespace

const ColorShift* ConstColorGetTeamColorShift(u32 id) {
    ASSERTMSG(id, "colorId");
    return &s_team.shift[id < CONST_TEAM_COLORS ? id : CONST_TEAM_COLORS - 1];
}
