// Fake of the cinematic client (Ov/Cinematic/CinematicCli.h): an update
// ends the cinematic at once.
#pragma once

// What CinematicCliIsPlaying answers; false until a test sets it.
bool& FakeCinematicCliPlaying();
