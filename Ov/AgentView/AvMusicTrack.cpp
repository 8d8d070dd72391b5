// Scripted music: a row of the music table chosen by the server or a
// cinematic. Alone in its file so that binaries taking the service's fake or
// stand-in for it never pull it in.
#include "Engine/Sound/Sound.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Const/Const.h"

void AvMusicSetTrack(u32 index) {
    if (index >= CONST_MUSIC_ROWS)
        return;
    u32 mode, track;
    ConstMusicGetEntry(index, &mode, &track);
    SndSetMusicState((i32)mode, (i32)track);
}
