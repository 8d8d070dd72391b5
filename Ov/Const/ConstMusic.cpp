// The music table: the tracks that scripts and the server select by row.
#include <iterator>

#include "Base/Os/OsErr.h"
#include "Ov/Const/Const.h"

namespace {

constexpr u32 MUSIC_MODE_NORMAL = 0;
constexpr u32 MUSIC_MODE_SCRIPTED = 4;

struct MusicRow {
    u32 mode;
    u32 track;
};

// Each scripted row plays its own track; the last returns to the map's music.
constexpr MusicRow s_music[CONST_MUSIC_ROWS] = {
    {MUSIC_MODE_SCRIPTED, 1},  {MUSIC_MODE_SCRIPTED, 2},  {MUSIC_MODE_SCRIPTED, 3},  {MUSIC_MODE_SCRIPTED, 4},
    {MUSIC_MODE_SCRIPTED, 5},  {MUSIC_MODE_SCRIPTED, 6},  {MUSIC_MODE_SCRIPTED, 7},  {MUSIC_MODE_SCRIPTED, 8},
    {MUSIC_MODE_SCRIPTED, 9},  {MUSIC_MODE_SCRIPTED, 10}, {MUSIC_MODE_SCRIPTED, 11}, {MUSIC_MODE_SCRIPTED, 12},
    {MUSIC_MODE_SCRIPTED, 13}, {MUSIC_MODE_SCRIPTED, 14}, {MUSIC_MODE_SCRIPTED, 15}, {MUSIC_MODE_SCRIPTED, 16},
    {MUSIC_MODE_SCRIPTED, 17}, {MUSIC_MODE_SCRIPTED, 18}, {MUSIC_MODE_SCRIPTED, 19}, {MUSIC_MODE_SCRIPTED, 20},
    {MUSIC_MODE_SCRIPTED, 21}, {MUSIC_MODE_SCRIPTED, 22}, {MUSIC_MODE_NORMAL, 0},
};

}  // namespace

void ConstMusicGetEntry(u32 index, u32* mode, u32* track) {
    ASSERTMSG(index < std::size(s_music), "index < arrsize(s_music)");
    *mode = s_music[index].mode;
    *track = s_music[index].track;
}
