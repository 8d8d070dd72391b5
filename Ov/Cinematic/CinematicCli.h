// The cinematic client as the other client modules use it.
#pragma once

// Stops what plays and forgets the map's cinematics (leaving a map).
void CinematicCliReset();
// Whether a cinematic is playing (the character views hold their idle
// variants meanwhile).
bool CinematicCliIsPlaying();
