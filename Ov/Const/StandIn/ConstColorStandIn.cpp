// Until the colour tables are built: eight team colours spread around the
// hue circle.
#include "Base/Os/OsErr.h"
#include "Ov/Const/Const.h"

void ConstColorGetTeamColorShift(u32 teamColor, float shift[5]) {
    ASSERT(teamColor < CONST_TEAM_COLORS);
    ASSERT(shift);
    shift[0] = 0;
    shift[1] = 1;
    shift[2] = (float)teamColor / CONST_TEAM_COLORS;
    shift[3] = 1;
    shift[4] = 1;
}
